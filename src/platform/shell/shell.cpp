#include "shell.h"

#include "opener.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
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
QSet<QString> g_opening;  // documents whose opener has not answered, or whose failure is not yet shown
int g_failuresToTell = 0;  // failures heard of and not yet shown

// When the user last pressed a key or a mouse button, on one clock that runs from the first opening on: a failure
// that comes while the user is at work in a window takes none of the keys meant for it.
class InputWatch : public QObject {
public:
    static InputWatch& instance() {
        static InputWatch* watch = [] {
            auto* w = new InputWatch;
            w->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(w);
            w->clock_.start();
            return w;
        }();
        return *watch;
    }
    qint64 now() const { return clock_.elapsed(); }
    // True while the user has pressed a key or a button since `since` and not yet paused for a moment.
    bool busySince(qint64 since) const { return last_ > since && clock_.elapsed() - last_ < kPauseMs; }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: last_ = clock_.elapsed(); break;
            default: break;
        }
        return false;
    }

private:
    // Shorter than any pause between the command that opens and the opener's answer, longer than one between keys.
    static constexpr qint64 kPauseMs = 500;
    QElapsedTimer clock_;
    qint64 last_ = -1;
};

// The failure is shown once no question is open, at once as a rule. Only when it comes while the user, who has gone
// on since the opening began, is typing or clicking in a window, does it wait for the user's pause: a box that came
// up then would take the next key. Until then it looks again a moment later.
void sayWhenFree(const QString& pathOrUrl, const QString& text, qint64 started) {
    if (ui::QuestionOpen() || InputWatch::instance().busySince(started)) {
        QTimer::singleShot(100, QCoreApplication::instance(),
                           [pathOrUrl, text, started] { sayWhenFree(pathOrUrl, text, started); });
        return;
    }
    --g_failuresToTell;
    ui::MsgBox(text, ui::vbExclamation);
    g_opening.remove(pathOrUrl);
}
}  // namespace

void setStatusHook(StatusHook hook) { statusHook() = std::move(hook); }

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
    const qint64 started = InputWatch::instance().now();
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
    OpenDocument(pathOrUrl, [pathOrUrl, failureText, idle, started](bool opened) {
        idle();
        if (opened) {
            g_opening.remove(pathOrUrl);
            return;
        }
        ++g_failuresToTell;
        sayWhenFree(pathOrUrl, failureText, started);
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
