// The program folder, documents and pages opened with the desktop's programs (recorded instead under test), a
// failure told beside the user's work and in the usage log, and the first free file name.
#include "shell.h"

#include "opener.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <memory>


#include "platform/ui/questions.h"
#include "platform/ui/ui.h"

namespace shell {

namespace {
QString g_appPath;
void (*g_recorder)(const QString&) = nullptr;
bool g_recordedResult = true;
int g_openersAtWork = 0;

bool isAddress(const QString& pathOrUrl) {
    return pathOrUrl.contains(QLatin1String("://")) ||
           pathOrUrl.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}
}  // namespace

QString AppPath() {
    if (!g_appPath.isEmpty()) return g_appPath;
    return QCoreApplication::applicationDirPath();
}

void setAppPath(const QString& path) { g_appPath = QDir::cleanPath(path); }

QString InAppPath(const QString& name) { return AppPath() + u'/' + name; }

void OpenDocument(const QString& pathOrUrl, std::function<void(bool)> done) {
    if (g_recorder) {
        g_recorder(pathOrUrl);
        if (done) done(g_recordedResult);
        return;
    }
    const QUrl url = isAddress(pathOrUrl) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    // The desktop's opener says by its exit status whether it found a program for the file or page; Qt's own
    // call reports only that the opener started, so a file that nothing opens would pass for opened.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(url);
        if (done) done(opened);
        return;
    }
    // The opener may take seconds to find that nothing opens the file, or run on with the program it started
    // until the user closes it; the program goes on meanwhile and hears the outcome when the opener ends.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto told = std::make_shared<bool>(false);
    ++g_openersAtWork;
    const auto tell = [process, told, done](bool opened) {
        if (*told) return;
        *told = true;
        process->deleteLater();
        if (done) done(opened);
        --g_openersAtWork;
    };
    QObject::connect(process, &QProcess::finished, process, [tell](int code, QProcess::ExitStatus status) {
        tell(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [tell](QProcess::ProcessError error) {
        // A crash is followed by the end of the process, which tells; a start that failed has no end.
        if (error == QProcess::FailedToStart) tell(false);
    });
    process->start();
}

int OpenersAtWork() { return g_openersAtWork; }
void setOpenRecorder(void (*recorder)(const QString&)) { g_recorder = recorder; }
void setOpenResult(bool opened) { g_recordedResult = opened; }

QString CannotOpenText(const QString& pathOrUrl, const QString& what) {
    const QString nothingOpens = QStringLiteral(
        ". В системе не найдена программа, которая открывает файлы, папки и веб-страницы (пакет xdg-utils), или для "
        "этого вида файлов не назначена программа.");
    if (isAddress(pathOrUrl))
        return QStringLiteral("Не удалось открыть ") + what + QStringLiteral(" \"") + pathOrUrl + u'"' + nothingOpens;
    const QFileInfo file(pathOrUrl);
    if (file.isDir())
        return QStringLiteral("Не удалось открыть ") + what + QStringLiteral(" \"") +
               QDir::toNativeSeparators(pathOrUrl) + u'"' + nothingOpens;
    // A file is named with the folder it lies in, so that the user can find it and open it by hand.
    return QStringLiteral("Не удалось открыть ") + what + QStringLiteral(" \"") + file.fileName() + u'"' +
           nothingOpens + QStringLiteral(" Файл находится в папке \"") + QDir::toNativeSeparators(file.absolutePath()) +
           QStringLiteral("\": откройте его оттуда вручную.");
}

void OpenDocumentOrSay(const QString& pathOrUrl, const QString& what) {
    const QString shown = isAddress(pathOrUrl) ? pathOrUrl : QFileInfo(pathOrUrl).fileName();
    OpenDocumentWatched(pathOrUrl, QStringLiteral("Идет открытие \"") + shown + QStringLiteral("\"..."),
                        CannotOpenText(pathOrUrl, what));
}

namespace {
// Set from another file's static initialisation: made on first use.
StatusHook& statusHook() {
    static StatusHook f;
    return f;
}
LogHook& logHook() {
    static LogHook f;
    return f;
}
QSet<QString> g_opening;  // documents whose opener has not answered, or whose failure is not yet shown
int g_failuresToTell = 0;  // failures heard of and not yet shown

// The questions open when an opening was asked: the one the user asked it from (F1 in a dialog) may have the
// failure's message over it; one that came up after it is the user's business of the moment, and the message waits
// until it has been answered.
struct AskedFrom {
    int questions = 0;
    QPointer<QWidget> modal;
};

bool newerQuestionOpen(const AskedFrom& asked) {
    if (ui::OpenQuestions() > asked.questions) return true;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != asked.modal;
}

// The failure's box comes beside the user's work without taking the keyboard or locking the windows, so it need
// not wait for a pause in the user's typing or clicking (a click under way ends where it began): only for a newer
// question to be answered. Until then it looks again a moment later.
void sayWhenFree(const QString& pathOrUrl, const QString& text, const AskedFrom& asked) {
    if (newerQuestionOpen(asked)) {
        QTimer::singleShot(100, QCoreApplication::instance(),
                           [pathOrUrl, text, asked] { sayWhenFree(pathOrUrl, text, asked); });
        return;
    }
    --g_failuresToTell;
    g_opening.remove(pathOrUrl);
    ui::Notice(text, ui::vbExclamation);
}
}  // namespace

void setStatusHook(StatusHook hook) { statusHook() = std::move(hook); }
void setLogHook(LogHook hook) { logHook() = std::move(hook); }

void LogNotOpened(const QString& line) {
    if (logHook())
        logHook()(line);
    else
        qWarning().noquote() << line;
}

int FailuresToTell() { return g_failuresToTell; }

void OpenDocumentWatched(const QString& pathOrUrl, const QString& opening, const QString& failureText) {
    // Asked again while the first request has not been answered: that one answers for both.
    if (g_opening.contains(pathOrUrl)) return;
    g_opening.insert(pathOrUrl);
    // What the line said before (a print's outcome, say) comes back once the opener has answered.
    const std::function<void()> putBack = statusHook() ? statusHook()(opening) : std::function<void()>();
    // The pointer is busy until the opener answers, and for a few seconds at most: an opener that runs on with the
    // program it started answers only when that program is closed.
    auto busy = std::make_shared<bool>(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr);
    if (*busy) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    AskedFrom asked;
    asked.questions = ui::OpenQuestions();
    asked.modal = QApplication::activeModalWidget();
    // The line says it is opening until the opener answers or is given up: an opener that runs on with the program
    // it started would otherwise leave it there until that program is closed.
    auto waiting = std::make_shared<bool>(true);
    const auto idle = [busy, waiting, putBack] {
        if (*waiting) {
            *waiting = false;
            if (putBack) putBack();
        }
        if (!*busy) return;
        *busy = false;
        QGuiApplication::restoreOverrideCursor();
    };
    QTimer::singleShot(5000, QCoreApplication::instance(), idle);
    OpenDocument(pathOrUrl, [pathOrUrl, failureText, idle, asked](bool opened) {
        idle();
        if (opened) {
            g_opening.remove(pathOrUrl);
            return;
        }
        // Told at once, whatever the user is doing: the status line says what could not be opened, the usage log
        // keeps the whole message; the box follows.
        const QString shown = isAddress(pathOrUrl) ? pathOrUrl : QFileInfo(pathOrUrl).fileName();
        if (statusHook()) (void)statusHook()(QStringLiteral("Не удалось открыть \"") + shown + QStringLiteral("\"."));
        if (logHook()) logHook()(failureText);
        ++g_failuresToTell;
        sayWhenFree(pathOrUrl, failureText, asked);
    });
}

QString FirstFreeFileName(const QString& path) {
    if (!QFileInfo::exists(path)) return path;
    const QFileInfo fi(path);
    const QString dir = fi.path();
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = dir + u'/' + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

}  // namespace shell
