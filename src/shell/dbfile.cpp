// The database-file commands: create, open, show the folder, save as, copy to and restore from a disk, compact,
// archive, mail and check, each falling back to the previous file on failure; and the offer when the file is gone.
#include "dbfile.h"
#include "filegoneoffer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "archivemail.h"
#include "childwindow.h"
#include "clearbd.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/longcommand.h"
#include "data/openbd.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmMain.h"
#include "platform/compat/vberror.h"
#include "platform/db/asidefile.h"
#include "platform/db/db.h"
#include "platform/db/filegone.h"
#include "platform/db/filehold.h"
#include "platform/shell/shell.h"
#include "platform/ui/questions.h"
#include "platform/ui/ui.h"

namespace dbfile {

namespace {

Hooks g_hooks;

const QString kFilter = QStringLiteral("База данных (*.db)");

QString q(const QString& s) { return QStringLiteral("\"") + s + QStringLiteral("\""); }
QString fileName(const QString& path) { return QFileInfo(path).fileName(); }
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString withExtension(QString path) {
    if (!path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive)) path += QStringLiteral(".db");
    return QFileInfo(path).absoluteFilePath();
}

QString startFolder() { return PathBD.isEmpty() ? shell::AppPath() : QFileInfo(PathBD).absolutePath(); }

// The same name, whatever is at it now: a file gone from its path is still named by it.
bool sameName(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The same file however it is reached (a link, another spelling of its folder), as the hold knows it.
bool samePath(const QString& a, const QString& b) { return dao::SameFile(a, b); }

// Why a file that a command would write over cannot be replaced: another process (another copy of the program)
// has it. Empty when it is free or not there; the write itself looks again, under its own hold.
QString heldElsewhere(const QString& path) {
    if (!QFileInfo::exists(path) || dao::HoldsFile(path)) return {};
    try {
        const dao::FileHold probe(path);
    } catch (const vb::RuntimeError& e) {
        if (e.number() == 3051 || e.number() == 3045) return e.description();
    } catch (...) {
        // Anything else is the write's to find and tell.
    }
    return {};
}

// Refuses a command whose target another process holds, before it does anything: the status line and the usage log
// say what was not done, the message why ("<failed> "<file>": <the hold's refusal>"). False when the target is free.
bool refusedAsHeld(const QString& target, const QString& notDone, const QString& failed) {
    const QString held = heldElsewhere(target);
    if (held.isEmpty()) return false;
    WriteLog(notDone + u' ' + held);
    SetStatusText(notDone);
    ui::MsgBox(failed + q(native(target)) + QStringLiteral(": ") + held, ui::vbCritical);
    return true;
}

QString errorText() {
    try {
        throw;
    } catch (const vb::RuntimeError& e) {
        return QString::number(e.number()) + u' ' + e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Any other exception is named by a general text.
        return QStringLiteral("неизвестная ошибка");
    }
}

void updateTitle() {
    if (frmMain* m = frmMain::instance()) {
        QString title = m->AppTitleText();
        if (!PathBD.isEmpty()) title += QStringLiteral(" (") + fileName(PathBD) + QStringLiteral(")");
        m->setWindowTitle(title);
        // The status bar shows the working date of the file now open, not of the one before it.
        try {
            m->ShowWorkingDate();
        } catch (...) {
            LogPassedError();
        }
    }
}

// Opens the file exclusively as DB (or goes on with the opening's own connection, `kept`) and loads the working
// state; throws on failure, leaving nothing open.
// Undo and Redo start unavailable, as at start-up: what was done in this window belongs to the file before,
// or to the file as it was before it was closed and opened again.
void openAndLoad(const QString& path, std::unique_ptr<dao::Database> kept = nullptr) {
    try {
        ResetUndoRedo();
        DB = kept ? std::move(kept) : dao::OpenDatabase(path, true);
        PathBD = QFileInfo(path).absoluteFilePath();
        if (g_hooks.loadWorkingState) {
            g_hooks.loadWorkingState();
        } else {
            CloseRs(rsRasp);
            rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
            OpenJournal();
        }
    } catch (...) {
        CloseDatabase();
        throw;
    }
}

// The record sets of the settings row and the journal again on the same file, the journal where it was, so that
// the next operation cuts only the groups that were undone. Undo and Redo offer what they offered before (the
// file is the same, and so is its history): the step the builder's compaction follows can still be taken back.
void reopenRecordsets(qint64 journalPosition, const UndoRedoState& offered) {
    CloseRs(rsRasp);
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    CloseRs(rsLast);
    ReopenJournal(journalPosition);
    ReofferUndoRedo(offered);
}

// Back to the file that was open before a command failed on another one.
// told: the user has already read why the new file was refused; when the previous file opens again, the status line
// says so and no second message follows.
void reopenPrevious(const QString& previous, const QString& reason, bool told = false) {
    if (previous.isEmpty()) {
        // Nothing to go back to: nothing goes on naming the refused file as the open one (the folder command, the
        // dialogs' starting folder). A refusal the opening has already told the user is not told twice.
        PathBD.clear();
        if (!told) ui::MsgBox(reason, ui::vbCritical);
        return;
    }
    try {
        openAndLoad(previous);
        updateTitle();
        if (told) return;
        ui::MsgBox(reason + QStringLiteral(" Программа продолжает работать с прежним файлом базы данных ") +
                       q(fileName(previous)) + u'.',
                   ui::vbExclamation);
    } catch (...) {
        // No file is open now: the title and the status line no longer name one.
        const QString why = errorText();
        PathBD.clear();
        updateTitle();
        SetStatusText(QStringLiteral("База данных не открыта."));
        ui::MsgBox(reason + QStringLiteral(" Не удалось открыть и прежний файл базы данных ") + q(native(previous)) +
                       QStringLiteral(": ") + why + QStringLiteral(" База данных не открыта."),
                   ui::vbCritical);
    }
}

// A plain copy of a file written aside; false when it could not be written. The copy is a new file of this
// program, writable whatever the source's attributes (a file from a read-only medium is read-only), and is written
// straight under the aside name: no temporary file of its own is left when the program is killed meanwhile.
bool copyAside(const QString& source, const dao::AsideFile& aside) {
    QFile in(source);
    QFile out(aside.path());
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty()) return in.atEnd() && out.flush();
        if (out.write(chunk) != chunk.size()) return false;
    }
}

// Whether the file opens as a database and holds the program's settings and lessons tables; the full check is the
// opening's. Used on a copy: opening may write the layer's catalog into the file.
bool isProgramDatabase(const QString& path) {
    try {
        dao::Database db;
        db.Open(path, dao::dbExclusive);
        const bool ours =
            db.TableDefs.contains(QStringLiteral("RASP")) && db.TableDefs.contains(QStringLiteral("UROKI"));
        db.Close();
        return ours;
    } catch (...) {
        // A file the engine will not open is no database of the program; the caller says so.
        return false;
    }
}

// The same, put in place of `target` at once; false when the target stayed as it was. The copy is held before it
// takes the target's place (`hold`), so that the program opens it before any other program can.
bool copyInPlace(const QString& source, const QString& target, dao::FileHold* hold) {
    dao::AsideFile aside(target, true);
    if (!copyAside(source, aside)) return false;
    try {
        *hold = dao::FileHold(aside.path());
        aside.commit();
        return true;
    } catch (...) {
        LogPassedError();
        return false;
    }
}

// The status line after a file was refused: the file that stays open is named, so that the line does not say
// that no database is open while the previous one is.
void sayNotOpened() {
    if (DB && !PathBD.isEmpty())
        SetStatusText(QStringLiteral("База данных не открыта. Открыта прежняя база данных ") + fileName(PathBD) + u'.');
    else
        SetStatusText(QStringLiteral("База данных не открыта."));
}

bool g_goneOfferPending = false;
// Save as runs as the offer made inside a command whose write the lost file refused.
bool g_saveAsOffered = false;

}  // namespace

void OfferToSaveElsewhere(const QString& path) {
    SetStatusText(QStringLiteral("Файл базы данных недоступен: изменения не записываются."));
    WriteLog(QStringLiteral("Файл базы данных недоступен: ") + native(path));
    const int answer = ui::MsgBox(
        QStringLiteral("Файл базы данных ") + q(native(path)) +
            QStringLiteral(" недоступен: диск или сетевая папка, где он находится, отключены, либо файл перемещён или "
                           "заменён другим. Программа больше не записывает в него изменения.\n\nСохранить открытую "
                           "базу данных в другом месте (Сохранить как)? Всё, что было записано до этого, сохранится "
                           "в новом файле."),
        ui::vbYesNo + ui::vbExclamation);
    if (answer != ui::vbYes || !DB || !sameName(DB->Name(), path)) return;
    // Offered inside the command whose write failed, whose window Save as closes: no turn of the event loop until
    // that command has returned.
    const LongCommand::HoldTurns held;
    g_saveAsOffered = true;
    const auto offered = qScopeGuard([] { g_saveAsOffered = false; });
    SaveAsCommand();
}

bool FileStillThere() {
    if (!DB || dao::StillAtPath(*DB)) return true;
    OfferToSaveElsewhere(DB->Name());
    return false;
}

namespace {
// The offer follows the command's own failure: a message box the command shows about it (a record that could not
// be stored) is answered first, and the offer never comes up on top of it.
void offerOnceTold(const QString& path) {
    if (ui::MessageOpen()) {
        QTimer::singleShot(100, qApp, [path] { offerOnceTold(path); });
        return;
    }
    g_goneOfferPending = false;
    if (DB && sameName(DB->Name(), path) && !dao::StillAtPath(*DB)) OfferToSaveElsewhere(path);
}
}  // namespace

void InstallFileGoneOffer() {
    // A refused write reports the file's loss from inside the engine's commit: the offer waits until the command
    // that wrote has finished and told its own failure, and comes once however many writes were refused.
    dao::setFileGoneHandler([](const QString& path) {
        if (g_goneOfferPending) return;
        g_goneOfferPending = true;
        QTimer::singleShot(0, qApp, [path] { offerOnceTold(path); });
    });
}

void setHooks(Hooks hooks) { g_hooks = std::move(hooks); }

void CloseDatabase() { CloseProgramDatabase(); }

bool CloseChildWindows() {
    frmMain* m = frmMain::instance();
    if (!m) return true;
    // Every window that reads the database goes, inside the main window and beside it (the current and the main
    // timetable, the timesheet, the monthly hours); one that refuses to close keeps the file open. A window with
    // nothing of the file (the calendar, the assistant, a text or a page to read) stays.
    for (QMdiSubWindow* sub : m->MDIArea->subWindowList())
        if (dynamic_cast<RestorableView*>(sub->widget()) && !sub->close()) return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != m && w->isVisible() && dynamic_cast<RestorableView*>(w) && !qobject_cast<ChildWindow*>(w) &&
            !w->close())
            return false;
    return true;
}

bool SwitchTo(const QString& path, bool verify) {
    const QString previous = PathBD;
    const QString target = QFileInfo(path).absoluteFilePath();
    // The file open now is kept from other programs until the new one is open: the program goes back to it when
    // the new one is refused.
    dao::FileHold keepPrevious;
    if (!previous.isEmpty()) {
        try {
            keepPrevious = dao::FileHold(previous);
        } catch (...) {
            LogPassedError();
        }
    }
    CloseDatabase();
    // The opening routine tells the user itself what is wrong with a file it refuses; its connection goes on as the
    // program's, so that the file is not left between the check and the work.
    std::unique_ptr<dao::Database> kept;
    if (verify && !OpenBDKeeping(target, nullptr, &kept)) {
        reopenPrevious(previous, QStringLiteral("Не удалось открыть базу данных ") + q(native(target)) + u'.', true);
        return false;
    }
    try {
        openAndLoad(target, std::move(kept));
    } catch (...) {
        const QString why = errorText();
        reopenPrevious(previous, QStringLiteral("Не удалось открыть базу данных ") + q(native(target)) +
                                     QStringLiteral(": ") + EndSentence(why));
        return false;
    }
    if (g_hooks.rememberFile) g_hooks.rememberFile(PathBD);
    updateTitle();
    return true;
}

// ---- Create, open, folder ----

void CreateDatabaseCommand() {
    QString path = ui::GetSaveFileName(QStringLiteral("Создать базу данных"),
                                       startFolder() + QStringLiteral("/Новая база данных.db"), kFilter);
    if (path.isEmpty()) return;
    path = withExtension(path);
    // A new database never replaces a file that is already there.
    if (QFileInfo::exists(path)) {
        ui::MsgBox(QStringLiteral("Файл ") + q(native(path)) +
                       QStringLiteral(" уже существует. Для новой базы данных укажите другое имя файла."),
                   ui::vbExclamation);
        return;
    }
    SetStatusText(QStringLiteral("Выполняется создание базы данных..."));
    // The new file is made and completed aside on a connection of its own, and gets its name only when
    // complete; the open database is untouched until then.
    // Held from its creation until the program opens it under its name.
    dao::FileHold keepCreated;
    {
        dao::AsideFile created(path);
        try {
            if (!OpenBD(created.path(), true)) {
                SetStatusText(QStringLiteral("База данных не создана."));
                return;
            }
            keepCreated = dao::FileHold(created.path());
            if (!OpenBD(created.path(), false)) {
                SetStatusText(QStringLiteral("База данных не создана."));
                return;
            }
            created.commit();
        } catch (...) {
            ui::MsgBox(QStringLiteral("Не удалось создать базу данных ") + q(native(path)) + QStringLiteral(": ") +
                           errorText(),
                       ui::vbCritical);
            SetStatusText(QStringLiteral("База данных не создана."));
            return;
        }
    }
    if (!CloseChildWindows()) {
        SetStatusText(QStringLiteral("База данных создана, но не открыта: закройте открытые окна."));
        return;
    }
    if (SwitchTo(path, false)) {
        SetStatusText(QStringLiteral("Создана база данных ") + fileName(path));
    } else {
        sayNotOpened();
    }
}

void OpenDatabaseCommand() {
    const QString path = ui::GetOpenFileName(QStringLiteral("Открыть базу данных"), startFolder(), kFilter);
    if (path.isEmpty()) return;
    if (!CloseChildWindows()) return;
    SetStatusText(QStringLiteral("Выполняется открытие базы данных..."));
    if (SwitchTo(path))
        SetStatusText(QStringLiteral("Открыта база данных ") + fileName(PathBD));
    else
        sayNotOpened();
}

void OpenLocationCommand() {
    if (PathBD.isEmpty()) return;
    shell::OpenDocumentOrSay(QFileInfo(PathBD).absolutePath(), QStringLiteral("папку базы данных"));
}

// ---- Copies ----

void SaveAsCommand() {
    if (!DB || PathBD.isEmpty()) return;
    QString path = ui::GetSaveFileName(QStringLiteral("Сохранить базу данных как"),
                                       startFolder() + u'/' + fileName(PathBD), kFilter);
    if (path.isEmpty()) return;
    path = withExtension(path);
    // The open file itself, however its path is spelt: every change is in it already.
    if (samePath(path, PathBD)) return;
    // A file another copy of the program works on is never written over: refused before any window closes.
    if (refusedAsHeld(path, QStringLiteral("База данных не сохранена."),
                      QStringLiteral("Не удалось сохранить базу данных в файл ")))
        return;
    // The windows go first: what a window writes as it closes (its changes, saved at the user's word) belongs in the
    // file the user goes on with. A window the user keeps open stops the command before anything is written; when
    // the command fails afterwards, the windows come back as they were.
    frmMain* main = frmMain::instance();
    const QList<frmMain::ChildWindowRecord> windows =
        main ? main->OpenChildWindows() : QList<frmMain::ChildWindowRecord>();
    if (!CloseChildWindows()) return;
    // Not inside the command whose failed write offered Save as: its window is still at work on the stack.
    const auto windowsBack = [&] {
        if (main && DB && !g_saveAsOffered) {
            const frmMain::ReopeningScope reopening;
            main->ReopenChildWindows(windows);
        }
    };
    bool switched = false;
    {
        // The copy and the opening of the copy read the whole file, seconds on a large one: the window is painted
        // on the way. The copy is the program's from before it has its name until the program works on it.
        const LongCommand busy(QStringLiteral("Выполняется сохранение базы данных..."));
        dao::FileHold keepCopy;
        try {
            DB->CopyTo(
                path, [] { LongCommand::Turn(); }, &keepCopy);
        } catch (...) {
            const QString why = errorText();
            WriteLog(QStringLiteral("База данных не сохранена в файл ") + native(path) + QStringLiteral(": ") + why);
            // The waiting text gives way to what came of it.
            SetStatusText(QStringLiteral("База данных не сохранена."));
            windowsBack();
            ui::MsgBox(QStringLiteral("Не удалось сохранить базу данных в файл ") + q(native(path)) +
                           QStringLiteral(": ") + why,
                       ui::vbCritical);
            return;
        }
        switched = SwitchTo(path, false);
    }
    if (switched) {
        SetStatusText(QStringLiteral("База данных сохранена как ") + fileName(path));
    } else if (DB) {
        WriteLog(QStringLiteral("База данных сохранена в файл ") + native(path) +
                 QStringLiteral(", но не открыта: программа продолжает работать с файлом ") + native(PathBD));
        SetStatusText(QStringLiteral("Открыта база данных ") + fileName(PathBD) + u'.');
        windowsBack();
    }
}

void CopyToDiskCommand() {
    if (!DB || PathBD.isEmpty()) return;
    const QString folder =
        ui::GetFolder(QStringLiteral("Скопировать на съемный диск"), SelDrive.isEmpty() ? QDir::homePath() : SelDrive);
    if (folder.isEmpty()) return;
    SelDrive = folder;
    const QString target = QDir(folder).absoluteFilePath(fileName(PathBD));
    if (samePath(target, PathBD)) {
        ui::MsgBox(QStringLiteral("Выберите другую папку: база данных уже находится в ней."), ui::vbExclamation);
        return;
    }
    if (refusedAsHeld(target, QStringLiteral("Копия базы данных не записана."),
                      QStringLiteral("Не удалось скопировать базу данных в ")))
        return;
    if (QFileInfo::exists(target) &&
        ui::MsgBox(QStringLiteral("Файл ") + q(native(target)) + QStringLiteral(" уже существует. Заменить его?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    try {
        const LongCommand busy(QStringLiteral("Выполняется копирование базы данных..."));
        DB->CopyTo(target, [] { LongCommand::Turn(); });
    } catch (...) {
        SetStatusText(QStringLiteral("Копия базы данных не записана."));
        ui::MsgBox(QStringLiteral("Не удалось скопировать базу данных в ") + q(native(target)) + QStringLiteral(": ") +
                       errorText(),
                   ui::vbCritical);
        return;
    }
    SetStatusText(QStringLiteral("Копия базы данных записана в ") + native(target));
    ui::MsgBox(QStringLiteral("Копия базы данных записана в файл ") + q(native(target)) + u'.', ui::vbInformation);
}

void RestoreFromDiskCommand() {
    if (!DB || PathBD.isEmpty()) return;
    const QString source = ui::GetOpenFileName(QStringLiteral("Восстановить со съемного диска"),
                                               SelDrive.isEmpty() ? QDir::homePath() : SelDrive, kFilter);
    if (source.isEmpty()) return;
    if (samePath(source, PathBD)) return;
    if (ui::MsgBox(QStringLiteral("База данных ") + q(fileName(PathBD)) + QStringLiteral(" будет заменена файлом ") +
                       q(native(source)) +
                       QStringLiteral(". Перед заменой будет сделана копия текущей базы данных. Продолжить?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return;
    SelDrive = QFileInfo(source).absolutePath();
    const QString current = PathBD;
    const QString backup = BackupCopyName(shell::AppPath(), QFileInfo(current).completeBaseName());
    // The file under the current name is kept from other programs through the whole replacement: the restored one
    // is held before it takes the name, and so is the old one brought back.
    dao::FileHold keepRestored;
    // The old file brought back when the new one fails: the backup made for it is then spare and goes.
    const auto putBack = [&](const QString& reason) {
        dao::FileHold keepBack;
        CloseDatabase();
        if (!copyInPlace(backup, current, &keepBack)) {
            // The name still holds the file just refused: it is not opened again as though it were the previous
            // one. The previous file is whole in its copy, and the user is told where.
            keepRestored.release();
            PathBD.clear();
            updateTitle();
            SetStatusText(QStringLiteral("База данных не открыта."));
            ui::MsgBox(reason + QStringLiteral(" Не удалось вернуть прежний файл базы данных на место: он сохранён под "
                                               "именем ") +
                           q(native(backup)) + QStringLiteral(". База данных не открыта."),
                       ui::vbCritical);
            return;
        }
        QFile::remove(backup);
        keepRestored.release();
        reopenPrevious(current, reason);
    };
    {
        // The restored file is written aside and takes the current file's place in one step: a failure or a
        // crash leaves one whole file under the current name. It is read before anything else is done, so that a
        // file that is no database of the program is refused by its own name and nothing is left on the disk.
        dao::AsideFile restored(current, true);
        if (!copyAside(source, restored)) {
            ui::MsgBox(QStringLiteral("Не удалось заменить файл базы данных. Программа продолжает работать с прежним "
                                      "файлом базы данных ") +
                           q(fileName(current)) + u'.',
                       ui::vbExclamation);
            return;
        }
        if (!isProgramDatabase(restored.path())) {
            ui::MsgBox(QStringLiteral("Файл ") + q(native(source)) +
                           QStringLiteral(" не является базой данных программы или повреждён. База данных не "
                                          "восстановлена."),
                       ui::vbCritical);
            return;
        }
        try {
            DB->CopyTo(backup);
        } catch (...) {
            ui::MsgBox(QStringLiteral("Не удалось создать копию текущей базы данных: ") + errorText() +
                           QStringLiteral(". База данных не восстановлена."),
                       ui::vbCritical);
            return;
        }
        if (!CloseChildWindows()) {
            QFile::remove(backup);
            return;
        }
        // The current file too stays held until the restored one has its name.
        dao::FileHold keepCurrent;
        try {
            keepRestored = dao::FileHold(restored.path());
            keepCurrent = dao::FileHold(current);
        } catch (...) {
            ui::MsgBox(QStringLiteral("Не удалось заменить файл базы данных: ") + errorText() +
                           QStringLiteral(" Программа продолжает работать с прежним файлом базы данных ") +
                           q(fileName(current)) + u'.',
                       ui::vbExclamation);
            QFile::remove(backup);
            return;
        }
        CloseDatabase();
        try {
            restored.commit();
        } catch (...) {
            keepRestored.release();
            reopenPrevious(current, QStringLiteral("Не удалось заменить файл базы данных."));
            return;
        }
    }
    std::unique_ptr<dao::Database> kept;
    if (!OpenBDKeeping(current, nullptr, &kept)) {
        putBack(QStringLiteral("Файл ") + q(native(source)) + QStringLiteral(" не является рабочей базой данных."));
        return;
    }
    try {
        openAndLoad(current, std::move(kept));
    } catch (...) {
        putBack(QStringLiteral("Не удалось открыть восстановленную базу данных: ") + EndSentence(errorText()));
        return;
    }
    updateTitle();
    SetStatusText(QStringLiteral("База данных восстановлена."));
    ui::MsgBox(QStringLiteral("База данных восстановлена из файла ") + q(native(source)) +
                   QStringLiteral(". Копия прежней базы данных сохранена под именем ") + q(native(backup)) + u'.',
               ui::vbInformation);
}

// ---- Service ----

void CompactCommand() {
    if (!DB || PathBD.isEmpty()) return;
    if (!FileStillThere()) {
        SetStatusText(QStringLiteral("Сжатие базы данных не выполнено."));
        return;
    }
    SetStatusText(QStringLiteral("Выполняется сжатие базы данных..."));
    const qint64 position = JournalPosition();
    const UndoRedoState offered = UndoRedo();
    const qint64 before = QFileInfo(PathBD).size();
    CloseRs(rsRasp);
    CloseRs(rsLast);
    QString failure;
    try {
        DB->Compact();
    } catch (...) {
        failure = errorText();
    }
    try {
        reopenRecordsets(position, offered);
    } catch (...) {
        // The file itself is fine; opening it again from scratch restores the working state. It stays the
        // program's across the gap.
        const QString path = PathBD;
        dao::FileHold keep;
        try {
            keep = dao::FileHold(path);
        } catch (...) {
            LogPassedError();
        }
        CloseChildWindows();
        CloseDatabase();
        reopenPrevious(path, QStringLiteral("Не удалось продолжить работу после сжатия базы данных."));
        return;
    }
    if (!failure.isEmpty()) {
        SetStatusText(QStringLiteral("Сжатие базы данных не выполнено."));
        ui::MsgBox(QStringLiteral("Не удалось сжать базу данных: ") + failure, ui::vbExclamation);
        return;
    }
    const qint64 after = QFileInfo(PathBD).size();
    SetStatusText(QStringLiteral("Сжатие базы данных выполнено: ") + QString::number(before / 1024) +
                  QStringLiteral(" КБ -> ") + QString::number(after / 1024) + QStringLiteral(" КБ."));
}

void ArchiveCommand() {
    QString error;
    const QString path = WriteArchiveCopy(&error);
    if (path.isEmpty()) {
        ui::MsgBox(QStringLiteral("Архивная копия базы данных не создана: ") + error, ui::vbCritical);
        return;
    }
    SetStatusText(QStringLiteral("Архивная копия базы данных создана."));
    ui::MsgBox(QStringLiteral("Архивная копия базы данных записана в файл ") + q(native(path)) + u'.',
               ui::vbInformation);
}

void MailCommand() { MailArchiveCopy(); }

QStringList IntegrityProblemsOfFile(const QString& path) {
    std::unique_ptr<dao::Database> file;
    try {
        file = dao::OpenDatabase(path);
    } catch (...) {
        return {errorText()};
    }
    QStringList problems;
    const auto run = [&](const QString& check) {
        try {
            for (const QVariantList& row : file->ExecuteNative(check)) {
                const QString line = row.value(0).toString();
                if (line != QStringLiteral("ok") && !problems.contains(line)) problems << line;
            }
        } catch (...) {
            // A check the engine could not finish is itself a finding.
            const QString why = errorText();
            if (!problems.contains(why)) problems << why;
        }
    };
    // The engine walks the pages it checks in one step that nothing interrupts, and the first walk reads them from
    // the disk: the whole check is made table by table (each table with its indexes), which walks one table's pages
    // at a time, and then the quick look at the whole file, which finds its pages read, adds what only a look at
    // every page finds (pages no table uses, the list of free pages).
    QStringList tables;
    try {
        for (const QVariantList& row :
             file->ExecuteNative(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;")))
            tables << row.value(0).toString();
    } catch (...) {
        problems << errorText();
    }
    // The check of one table with its indexes is a single step of the engine that nothing interrupts, seconds on
    // a large file: it runs beside the painted window, on this connection of its own, which nothing the window does
    // can reach.
    LongCommand::Beside([&] {
        for (const QString& table : tables)
            run(QStringLiteral("PRAGMA integrity_check(\"") + QString(table).replace(u'"', QStringLiteral("\"\"")) +
                QStringLiteral("\");"));
        run(QStringLiteral("PRAGMA quick_check;"));
    });
    return problems;
}

void CheckCommand() {
    if (!DB || PathBD.isEmpty()) return;
    // The check opens the file again by its path: a file gone from there would be lost with the connection.
    if (!FileStillThere()) {
        SetStatusText(QStringLiteral("Проверка базы данных не выполнена."));
        return;
    }
    // The check works on the same file: the windows it closes come back as they were once it is done, before
    // its verdict is shown.
    frmMain* main = frmMain::instance();
    // Windows close and open again under the user's hands: a window that goes when another one takes the
    // activation (the calendar) is left where it was. The windows the check leaves open stay over the ones it
    // opens again, and the window that was active is active again once the windows are back, and once more after
    // the verdict's box has handed the activation on.
    struct GiveBackPlaces {
        QList<QPointer<QWidget>> staying;
        QPointer<QWidget> active;
        const QWidget* main = nullptr;
        void operator()() const {
            for (const QPointer<QWidget>& w : staying)
                if (w && w->isVisible()) w->raise();
            if (active) {
                // The main window stays under the windows of its own.
                if (active != main) active->raise();
                active->activateWindow();
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        ~GiveBackPlaces() { (*this)(); }
    };
    const frmMain::ReopeningScope reopening;
    GiveBackPlaces giveBack;
    giveBack.active = QApplication::activeWindow();
    giveBack.main = main;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !w->inherits("QMenu") && !dynamic_cast<RestorableView*>(w))
            giveBack.staying << w;
    const QList<frmMain::ChildWindowRecord> windows =
        main ? main->OpenChildWindows() : QList<frmMain::ChildWindowRecord>();
    if (!CloseChildWindows()) return;
    const auto reopen = [&] {
        if (main && DB) main->ReopenChildWindows(windows);
        giveBack();
    };
    const QString path = PathBD;
    bool structureOk = false;
    QStringList problems;
    // The check closes the file and opens it again three times: it stays the program's across every gap.
    dao::FileHold keep;
    try {
        keep = dao::FileHold(path);
    } catch (...) {
        // The program's own connection has the file: a hold can only fail where the file is gone from its path.
        LogPassedError();
    }
    {
        // The check reads the whole file, seconds on a large one: the window is painted while it goes on.
        const LongCommand busy(QStringLiteral("Выполняется проверка базы данных..."));
        const qint64 position = JournalPosition();
        const UndoRedoState offered = UndoRedo();
        CloseDatabase();
        LongCommand::Turn();
        // The opening routine checks every table, column and index and says itself what it found wrong.
        structureOk = OpenBD(path, false);
        LongCommand::Turn();
        // While the program's own connection is closed.
        problems = IntegrityProblemsOfFile(path);
        LongCommand::Turn();
        try {
            DB = dao::OpenDatabase(path, true);
            PathBD = path;
            reopenRecordsets(position, offered);
        } catch (...) {
            CloseDatabase();
            reopenPrevious(path, QStringLiteral("Не удалось открыть базу данных после проверки."));
            // The status line says which file is open now, not the check that was going on.
            SetStatusText(DB ? QStringLiteral("Проверка базы данных не завершена. Открыта база данных ") +
                                   fileName(PathBD) + u'.'
                             : QStringLiteral("Проверка базы данных не завершена. База данных не открыта."));
            reopen();
            return;
        }
    }
    reopen();
    if (structureOk && problems.isEmpty()) {
        SetStatusText(QStringLiteral("Проверка базы данных завершена: ошибок не найдено."));
        ui::MsgBox(QStringLiteral("Проверка базы данных завершена. Ошибок не найдено."), ui::vbInformation);
        return;
    }
    SetStatusText(QStringLiteral("Проверка базы данных обнаружила ошибки."));
    QString text = QStringLiteral("Проверка базы данных обнаружила ошибки.");
    if (!structureOk) text += QStringLiteral("\nСтруктура базы данных не соответствует программе.");
    if (!problems.isEmpty())
        text += QStringLiteral("\nЦелостность файла нарушена:\n") + problems.mid(0, 20).join(u'\n') +
                QStringLiteral("\nВосстановите базу данных из копии.");
    ui::MsgBox(text, ui::vbCritical);
}

}  // namespace dbfile
