// Clearing chosen parts of the database after a backup copy beside the program: the copy's name and free space,
// the other windows closed, the deletions and the recount, and the command. The choice itself is frmUrDial's.
#include "clearbd.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QStorageInfo>

#include "data/globals.h"
#include "data/journal.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmMain.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

namespace {

// Empties chosen parts of the database and leaves the program working on the same file. The
// command takes the choice from the installed chooser by way of a setting, has it confirmed,
// checks the file and the free space, writes the backup copy and only then calls ClearBD. ClearBD
// closes the other windows and runs the deletions and the recount in one transaction. The open
// database and its two record sets are globals shared with the rest of the program, so success and
// failure each have to bring the record sets back before the command ends.
std::function<bool()> g_chooser;
std::function<void()> g_recalc;
std::function<qint64(const QString&)> g_freeSpace;

const QString kNotDone = QStringLiteral("Очистка базы данных не была выполнена.");

qint64 freeSpace(const QString& folder) {
    if (g_freeSpace) return g_freeSpace(folder);
    return QStorageInfo(folder).bytesAvailable();
}

QString driveOf(const QString& folder) {
    const QStorageInfo info(folder);
    // Without a recognised volume the folder itself is named, so the message about space still
    // points somewhere.
    return info.isValid() ? QDir::toNativeSeparators(info.rootPath()) : QDir::toNativeSeparators(folder);
}

void closeOtherWindows() {
    frmMain* main = frmMain::instance();
    try {
        if (main) main->MDIArea->closeAllSubWindows();
    } catch (...) {
        LogPassedError();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        try {
            // Without a main window `main` is null and no window is spared for it. Hidden windows
            // and menus are left alone.
            if (w != main && w->isVisible() && !w->inherits("QMenu")) w->close();
        } catch (...) {
            LogPassedError();
        }
    }
}

// Opens only a record set that is missing: a journal that ClearBD has already reopened at its old
// position is not started afresh.
void notDone() {
    try {
        if (DB && !rsRasp) rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
        if (DB && !rsLast) OpenJournal();
    } catch (...) {
        LogPassedError();
    }
    SetStatusText(kNotDone);
    ui::MsgBox(kNotDone, ui::vbInformation);
}

}  // namespace

void setClearingChooser(std::function<bool()> chooser) { g_chooser = std::move(chooser); }
void setClearingRecalc(std::function<void()> recalc) { g_recalc = std::move(recalc); }
void setFreeSpaceProbe(std::function<qint64(const QString&)> probe) { g_freeSpace = std::move(probe); }

void CloseBD() {
    try {
        if (DB) DB->Close();
    } catch (...) {
        LogPassedError();
    }
    // Stands after the handler, so DB ends up null even when Close throws.
    DB.reset();
}

QString BackupCopyName(const QString& folder, const QString& baseName) {
    // With "school_copy(0).db" and "school_copy(2).db" in the folder the result is
    // "school_copy(1).db": a gap in the numbers is filled first. Nothing is created here, so the
    // name is free only as of this check.
    for (int n = 0;; ++n) {
        const QString path = QDir(folder).absoluteFilePath(baseName + QStringLiteral("_copy(") + QString::number(n) +
                                                           QStringLiteral(").db"));
        if (!QFileInfo::exists(path)) return path;
    }
}

bool ClearBD(const QString& choice) {
    closeOtherWindows();
    // Positions count from 1. For "01", position 2 gives "1" and is chosen, while position 3 lies
    // past the end, gives an empty string and counts as not chosen.
    const auto chosen = [&](int position) { return choice.mid(position - 1, 1) == QStringLiteral("1"); };
    QStringList statements;
    if (chosen(1)) statements << QStringLiteral("DELETE UROKI.* From UROKI where idr=0;");
    if (chosen(2)) statements << QStringLiteral("DELETE UROKI.* From UROKI where idr>0;");
    // This part removes every lesson, whatever its idr, so parts 1 and 2 add nothing when it is
    // chosen too.
    if (chosen(3))
        statements << QStringLiteral("DELETE UROKI.* From UROKI;") << QStringLiteral("DELETE sprasp.* From sprasp;");
    // The lessons must go first: they are found by joining with spnagr, and once that table is
    // empty the join would match none of them.
    if (chosen(4))
        statements << QStringLiteral("DELETE UROKI.* From UROKI, spnagr where UROKI.idn=spnagr.idn ;")
                   << QStringLiteral("DELETE spnagr.* From spnagr;");
    try {
        // The parts go together or not at all; the journal's rows about the deleted lessons go with them, so
        // that Undo can never bring back a lesson of a workload or project that no longer exists.
        const qint64 position = JournalPosition();
        // The position is read before this close because the rollback path needs it to put the
        // journal back.
        CloseRs(rsLast);
        // Outside the inner try: when no transaction could be started there is none to roll back,
        // and the outer handler reports the failure.
        DB->BeginTrans();
        try {
            for (const QString& sql : statements) DB->Execute(sql);
            // Runs whatever was chosen, so even "0000" would empty the journal; the command turns
            // such a choice away before it gets here.
            DB->Execute(QStringLiteral("DELETE LAST.* FROM LAST;"));
            // The workload figures follow the deleted lessons in the same step: a crash never leaves them
            // counting lessons that are gone.
            if (g_recalc) g_recalc();
            DB->CommitTrans();
        } catch (...) {
            DB->Rollback();
            // Nothing was cleared: the journal goes on where it stood, what this run may undo with it.
            SkipOnError([&] { ReopenJournal(position); });
            // Passed on to the outer handler, which shows the message and returns false; an
            // exception from the recount takes this way too and undoes the deletions.
            throw;
        }
    } catch (...) {
        SetStatusText(QStringLiteral("Произошла ошибка при очистке базы данных."));
        ui::MsgBox(QStringLiteral("Произошла ошибка при очистке базы данных."), ui::vbExclamation);
        return false;
    }
    // The journal's record set is not reopened here after a success; the caller does that.
    SetStatusText(QStringLiteral("База данных очищена."));
    return true;
}

void ClearDatabaseCommand() {
    WriteLog(QStringLiteral("Очистить базу данных"));
    DialOK = false;
    // With no chooser installed the command ends as if the user had cancelled.
    const bool ok = g_chooser ? g_chooser() : false;
    if (!ok) {
        SetStatusText(kNotDone);
        return;
    }
    const QString choice =
        FlagSetting(QStringLiteral("User"), QStringLiteral("MnuDel"), QStringLiteral("1111"));
    if (!choice.contains(u'1')) {
        SetStatusText(kNotDone);
        return;
    }
    if (ui::MsgBox(
            QStringLiteral("Перед выполнением этой операции рекомендуется создать копию базы данных. Продолжить? "
                           "\"Да\" - продолжение операции очистки базы данных, \"Нет\" - отмена операции."),
            ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton1) != ui::vbYes)
        return;
    try {
        if (PathBD.isEmpty() || !QFileInfo(PathBD).isFile() || !AppStarted || !DB) {
            ui::MsgBox(QStringLiteral("Нет открытой базы данных."), ui::vbCritical);
            notDone();
            return;
        }
        // The last three characters are compared in lower case: "Base.DB" gives ".db" and passes,
        // "base.mdb" gives "mdb" and is refused.
        if (!PathBD.right(3).toLower().endsWith(QStringLiteral(".db"))) {
            ui::MsgBox(QStringLiteral("Расширение файла базы данных не \".DB\"."), ui::vbCritical);
            notDone();
            return;
        }
        SetStatusText(QStringLiteral("Идет сжатие и восстановление базы данных..."));
        const QString folder = shell::AppPath();
        if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
        const QFileInfo file(PathBD);
        // The free space must exceed the file's size; an equal figure is refused, and so is the -1
        // that QStorageInfo gives for an invalid volume.
        if (freeSpace(folder) <= file.size()) {
            ui::MsgBox(QStringLiteral("Недостаточно памяти на диске ") + driveOf(folder) +
                           QStringLiteral(" для создания копии базы данных. Освободите место на диске и повторите "
                                          "операцию."),
                       ui::vbCritical);
            notDone();
            return;
        }
        // The layer writes a consistent copy of the open file, so the file need not be closed for it.
        const QString backup = BackupCopyName(folder, file.completeBaseName());
        // An exception here skips ClearBD, so nothing is deleted unless the copy was written.
        DB->CopyTo(backup);
        ui::MsgBox(QStringLiteral("Копия базы данных создана под именем ") + u'"' + QFileInfo(backup).fileName() +
                       u'"' + QStringLiteral(" в ") + QDir::toNativeSeparators(folder) +
                       QStringLiteral(", а программа продолжает работать с прежним файлом базы данных ") + u'"' +
                       file.fileName() + u'"',
                   ui::vbInformation);
        // ClearBD has already shown its own error; notDone then restores what is closed and sets
        // the final status text.
        if (!ClearBD(choice)) {
            notDone();
            return;
        }
        CloseRs(rsRasp);
        rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
        // Opened anew rather than at a saved position: the clearing has emptied the journal's
        // table, so the old position means nothing, and Undo and Redo are reset for the same
        // reason.
        OpenJournal();
        ResetUndoRedo();
        ui::MsgBox(QStringLiteral("Очистка базы данных выполнена."), ui::vbInformation);
    } catch (...) {
        LogPassedError();
        notDone();
    }
}
