// The usage log (its entries, the passed-over errors of a command, the backup of a full log) and the small text, file
// and check-box helpers the windows share. The settings readers are settingvalues.cpp; the status line is status.cpp.
#include "utils.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QToolBar>
#include <QVariant>
#include <QWidget>
#include <filesystem>

#include "lognote.h"
#include "platform/compat/lazylib.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/shell/shell.h"

namespace {
std::function<QDateTime()> g_clock;
constexpr double kLogLimitMb = 15.0;

// Puts the full log in the backup's place in one step: the old backup is replaced only by a complete
// new one, and when the step fails both files stay as they were and the next write tries again.
bool renameOver(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    return !ec;
}

std::function<bool(const QString&, const QString&)> g_moveLog = renameOver;
}  // namespace

void setLogClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

void setLogMover(std::function<bool(const QString& from, const QString& to)> move) {
    g_moveLog = move ? std::move(move) : renameOver;
}

QString LogEntry(const QDateTime& when, const QString& action) {
    return vb::DateText(when.date()) + QStringLiteral(" (") + vb::TimeText(when.time()) + QStringLiteral("): ") +
           action + u'\n';
}

double LogSizeMb(qint64 bytes) { return vb::RoundHalfEven(static_cast<double>(bytes) / 1048576.0, 2); }

namespace {
// The command now running, as its own log line names it, and the errors already logged as passed over
// under it: a step that fails in a loop leaves one line, not one per pass.
QString g_command;
QSet<QString> g_passedOver;

void appendLog(const QString& action);
}  // namespace

QString EndSentence(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.endsWith(u'.') || trimmed.endsWith(u'!') || trimmed.endsWith(u'?') ||
        trimmed.endsWith(QChar(0x2026)))
        return trimmed;
    return trimmed + u'.';
}

void WriteLog(const QString& action) {
    g_command = action;
    g_passedOver.clear();
    appendLog(action);
}

void LogNote(const QString& text) { appendLog(text); }

// A library loaded at its first use that cannot be loaded is told in the usage log.
[[maybe_unused]] const bool g_libraryNotes = (lazylib::setLogSink(&LogNote), true);

void LogPassedError(const std::source_location& where) {
    const vb::CaughtError e = vb::CurrentError();
    const QString text = e.text();
    if (g_passedOver.contains(text)) return;
    g_passedOver.insert(text);
    const QString step = QFileInfo(QString::fromUtf8(where.file_name())).fileName() + u':' +
                         QString::number(where.line());
    appendLog(QStringLiteral("Пропущена ошибка (команда \"") +
              (g_command.isEmpty() ? QStringLiteral("запуск программы") : g_command) +
              QStringLiteral("\", шаг ") + step + QStringLiteral("): ") + text);
}

namespace {
void appendLog(const QString& action) {
    const QString logPath = shell::InAppPath(QStringLiteral("logger"));
    {
        QFile f(logPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
        const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
        f.write(LogEntry(now, action).toUtf8());
    }
    const qint64 size = QFileInfo(logPath).size();
    if (LogSizeMb(size) > kLogLimitMb) g_moveLog(logPath, shell::InAppPath(QStringLiteral("logger_backup")));
}
}  // namespace

void LogToolButton(const QAction* button, const QString& windowCaption) {
    QString name;
    if (button) {
        name = button->text().isEmpty() ? button->toolTip() : button->text();
        name.remove(u'&');
    }
    WriteLog(QStringLiteral("Кнопка тулбара ") + name + QStringLiteral(" (") + windowCaption + u')');
}

void LogToolButton(const QToolBar* bar, const QString& key, const QString& windowCaption) {
    const QAction* button = nullptr;
    if (bar)
        for (const QAction* a : bar->actions())
            if (a->objectName() == key) {
                button = a;
                break;
            }
    LogToolButton(button, windowCaption);
}

QString ProgramKind() { return QStringLiteral("ВУЗ"); }
QString ProgramName() { return QStringLiteral("Ливорта-расписание ") + ProgramKind(); }

QString Term(const QString& text, int, int) { return text; }

QString TagToggled(const QString& tag, int button, int n) {
    int v = static_cast<int>(vb::Val(tag));
    v += button == 1 ? 1 : -1;
    if (v > 2 - n) v = 0;
    if (v < 0) v = 2 - n;
    return QString::number(v);
}

void TagToggle(QWidget* label, int button, int n) {
    label->setProperty("Tag", TagToggled(label->property("Tag").toString(), button, n));
}

QString VinPad(QString& text) {
    if (text.endsWith(u'а')) {
        text.chop(1);
        text.append(u'у');
    }
    return text;
}

bool SetCurDir(const QString& path) {
    if (path.isEmpty()) return true;
    return QDir::setCurrent(path);
}

QString Left31(const QString& text) { return text.left(31); }

QString CleanFileName(QString& name, const QString& suffix) {
    QString cleaned;
    for (QChar c : name)
        if (c != u'/' && c != u'\\' && c != u'?' && c != u':' && c != u'*') cleaned.append(c);
    const int room = 31 - static_cast<int>(suffix.size());
    if (cleaned.size() > room) cleaned = cleaned.left(std::max(room, 0));
    name = cleaned;
    return cleaned + suffix;
}

QString ShiftChars(const QString& text) {
    QString out;
    for (QChar c : text) {
        QStringEncoder enc("windows-1251");
        const QByteArray b = enc.encode(QString(c));
        if (enc.hasError() || b.size() != 1) continue;
        int code = static_cast<unsigned char>(b[0]);
        if (code > 33) ++code;
        if (code > 255) continue;
        QStringDecoder dec("windows-1251");
        out += dec.decode(QByteArray(1, static_cast<char>(code)));
    }
    return out;
}

int BoxValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
    }
}

void SetBoxValue(QCheckBox* box, const QString& stored) {
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    if (!ok) throw vb::RuntimeError(13, QStringLiteral("Несоответствие типов"));
    SetBoxValue(box, v);
}

void SetBoxValue(QCheckBox* box, int state) {
    if (state < 0 || state > 2) throw vb::RuntimeError(380, QStringLiteral("Недопустимое значение свойства"));
    if (state == 2) box->setTristate(true);
    box->setCheckState(state == 0 ? Qt::Unchecked : state == 1 ? Qt::Checked : Qt::PartiallyChecked);
}
