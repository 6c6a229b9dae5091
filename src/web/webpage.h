#pragma once
// The page files of the published site: reading a page template, filling its placeholders and writing the
// page in Windows-1251 or UTF-8, the footer's year range, and the small texts every section shares (the
// lesson-number cell, the update stamp). Each function that can fail returns its failure text, empty on
// success; the caller logs it and goes on.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace web {

// The two choices of the publishing window that shape every page file as it is written.
struct PageFormat {
    bool utf8 = false;         // "UTF-8" chosen instead of Windows-1251
    bool lessonTimes = false;  // "Выводить время занятий в расписание" ticked
};

// The clock of the update stamp and of the footer's end year; nullptr restores the system clock.
void setClock(std::function<QDateTime()> clock);
QDateTime Now();

// The path with every folder and file name after `base` found without regard to letter case: the name that
// exists on the disk where one matches, the name as given from the first one that does not.
QString FindNoCase(const QString& base, const QString& relative);

// Reads the template file (Windows-1251) into `text`; `text` keeps its value on failure.
QString ReadTemplate(const QString& path, QString& text);

// Fills placeholder i (any letter case, every occurrence) with value i for i = 0, 1, … in turn, brings the
// footer up to date and writes the page file at `path`, replacing it. `folder` must exist.
QString WritePage(const QString& tpl, const QString& path, const QStringList& placeholders, const QStringList& values,
                  const QString& folder, const PageFormat& format);

// The page with the footer's year range ending in the current year (the notice appended when the page has
// none) and, with lesson times shown, the lesson-number header cell widened.
QString TimeControl(const QString& ss, bool lessonTimes);

// The page as the bytes of its file: UTF-8, or Windows-1251 where a character that code page lacks is
// written as the character reference "&#N;".
QByteArray EncodePage(const QString& text, bool utf8);

// The lesson-number cell's text: the label, "<br>", and the first two words of the lesson-time text with
// "<br>" between them (the time text escaped for HTML).
QString BrInHTML(const QString& urok, const QString& Number);

// "Обновлено: dd.MM.yyyy в hh:mm." at the clock's current time.
QString UpdatedStamp();

// A text from the database as it may stand in a page: <, >, & and " written as entities.
QString Html(const QString& text);

}  // namespace web
