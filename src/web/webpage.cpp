// One page file: a template read, its placeholders filled, the text encoded in Windows-1251 or UTF-8 and written;
// and the small texts every section shares. Which pages a run writes is decided in webrun.cpp.
#include "webpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/ownfiles.h"
#include "webfooter.h"

namespace web {

namespace {

std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> c;
    return c;
}

QString fileError(int number, const QString& description) {
    return QStringLiteral("Ошибка: ") + QString::number(number) + u' ' + description;
}

// Windows-1251 byte of each character that code page has.
const QHash<char16_t, char>& cp1251Bytes() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString ch = decoder.decode(QByteArrayView(&byte, 1));
            if (ch.size() == 1 && ch[0] != QChar::ReplacementCharacter) t.insert(ch[0].unicode(), byte);
        }
        return t;
    }();
    return table;
}

bool isWordEnd(QChar c) { return c == u' ' || c == u'\r'; }

// Every occurrence of `what` (any letter case) replaced by `with`, as QString::replace does it. A placeholder that
// opens with a character without letter case (the markup comments) is looked for by that character first, which is
// many times quicker over a page holding a large table than a search that folds the case of every character.
void replaceNoCase(QString& page, const QString& what, const QString& with) {
    const QChar first = what.front();
    if (first.toLower() != first.toUpper()) {
        page.replace(what, with, Qt::CaseInsensitive);
        return;
    }
    const QStringView text(page);
    qsizetype at = text.indexOf(first);
    QString out;
    qsizetype done = 0;
    while (at >= 0 && at + what.size() <= text.size()) {
        if (text.mid(at, what.size()).compare(what, Qt::CaseInsensitive) == 0) {
            if (done == 0) out.reserve(page.size() + with.size());
            out.append(text.mid(done, at - done)).append(with);
            done = at + what.size();
            at = text.indexOf(first, done);
        } else {
            at = text.indexOf(first, at + 1);
        }
    }
    if (done == 0) return;
    out.append(text.mid(done));
    page = std::move(out);
}

}  // namespace

void setClock(std::function<QDateTime()> c) { clock() = std::move(c); }

QDateTime Now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

QString FindNoCase(const QString& base, const QString& relative) {
    QString path = base;
    bool found = true;
    for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
        QString actual = name;
        if (found && !QFileInfo::exists(path + u'/' + name)) {
            found = false;
            const QStringList entries =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    actual = entry;
                    found = true;
                    break;
                }
            }
        }
        path += u'/' + actual;
    }
    return path;
}

QString ReadTemplate(const QString& path, QString& text) {
    const QFileInfo given(path);
    const QString real = FindNoCase(given.path(), given.fileName());
    if (!QFileInfo::exists(real)) return QStringLiteral("Файл шаблона не найден: ") + path;
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) return fileError(75, file.errorString() + QStringLiteral(": ") + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return fileError(57, file.errorString() + QStringLiteral(": ") + path);
    // A template without a single character is no page.
    if (bytes.isEmpty()) return fileError(62, QStringLiteral("Файл шаблона пуст: ") + path);
    QStringDecoder decoder("windows-1251");
    text = decoder.decode(bytes);
    return {};
}

QString WritePage(const QString& tpl, const QString& path, const QStringList& placeholders, const QStringList& values,
                  const QString& folder, const PageFormat& format) {
    QString page = tpl;
    for (qsizetype i = 0; i < placeholders.size(); ++i) {
        if (placeholders[i].isEmpty()) continue;
        replaceNoCase(page, placeholders[i], values.value(i));
    }
    page = TimeControl(page, format.lessonTimes);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Путь (папка) для размещения веб-страниц не существует: ") + folder;
    if (format.utf8) {
        const QString declared = QStringLiteral("charset=windows-1251");
        const qsizetype at = page.indexOf(declared, 0, Qt::CaseInsensitive);
        if (at >= 0) page.replace(at, declared.size(), QStringLiteral("charset=UTF-8"));
    }
    // The page appears whole or not at all: it is written beside its place and renamed over the old page, so a
    // reader of the site never sees half a page. Pages are not forced to disk one by one: a run writes thousands,
    // and the site is made again from the database by the next run.
    // Under a hidden name only this program makes: what a kill leaves is not published with the site, and the next
    // start removes it.
    const QString temporary = ownfiles::TempPath(path, ownfiles::Kind::WebPage);
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileError(75, file.errorString() + QStringLiteral(": ") + path);
    const QByteArray bytes = EncodePage(page, format.utf8);
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString error = file.errorString();
    file.close();
    if (!written || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = written ? QString::fromLocal8Bit(std::strerror(errno)) : error;
        QFile::remove(temporary);
        return fileError(75, reason + QStringLiteral(": ") + path);
    }
    return {};
}

QString TimeControl(const QString& ss, bool lessonTimes) {
    if (ss.isEmpty()) return ss;
    static const QString marker = QString::fromUtf8(kFooterMarker);
    const QString range =
        QString::number(kFooterStartYear) + u'-' + QStringLiteral("%1").arg(Now().date().year(), 4, 10, QChar(u'0'));
    // Each marker takes the range in place of the nine characters after it; a page without one gets the notice at
    // its end. Built in one pass over the page: it may be a large table.
    const QStringView text(ss);
    QString out;
    qsizetype at = text.indexOf(marker);
    if (at < 0) {
        out = ss + marker + range;
    } else {
        out.reserve(ss.size() + 32);
        out.append(text.left(at));
        while (at >= 0) {
            out.append(marker).append(range);
            const qsizetype after = at + marker.size();
            at = text.indexOf(marker, after);
            const QStringView part = text.mid(after, (at < 0 ? text.size() : at) - after);
            if (part.size() > 9) out.append(part.mid(9));
        }
    }
    if (lessonTimes)
        out.replace(QStringLiteral("<td class=hd width=\"2%\">Пара</td>"),
                    QStringLiteral("<td class=hd align=center width=\"15%\">Пара</td>"), Qt::CaseInsensitive);
    return out;
}

QByteArray EncodePage(const QString& text, bool utf8) {
    if (utf8) return text.toUtf8();
    const QHash<char16_t, char>& bytes = cp1251Bytes();
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A page is markup and Russian words: those two ranges are found without a look-up.
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        if (u >= 0x410 && u <= 0x44F) {
            out.append(static_cast<char>(0xC0 + (u - 0x410)));
            continue;
        }
        if (const auto it = bytes.constFind(u); it != bytes.constEnd()) {
            out.append(*it);
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text[++i]);
        out.append("&#" + QByteArray::number(static_cast<quint32>(code)) + ';');
    }
    return out;
}

QString BrInHTML(const QString& urok, const QString& Number) {
    qsizetype end = 0;
    while (end < urok.size() && !isWordEnd(urok[end])) ++end;
    QString words = Html(urok.left(end));
    if (end < urok.size()) {
        qsizetype second = end + 1;
        while (second < urok.size() && !isWordEnd(urok[second])) ++second;
        words += QStringLiteral("<br>") + Html(urok.mid(end + 1, second - end - 1));
    }
    return Number + QStringLiteral("<br>") + words;
}

QString UpdatedStamp() {
    const QDateTime now = Now();
    return QStringLiteral("Обновлено: ") + now.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" в ") +
           now.time().toString(QStringLiteral("HH:mm")) + u'.';
}

QString Html(const QString& text) { return text.toHtmlEscaped(); }

}  // namespace web
