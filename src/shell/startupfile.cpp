// Start-up's database file: the file used last, or the sample in the program folder, and the clean close at exit.
#include "startupfile.h"

#include <QDir>
#include <QFileInfo>

#include "data/globals.h"
#include "data/lognote.h"
#include "data/openbd.h"
#include "platform/compat/vberror.h"
#include "platform/db/asidefile.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/files/ownfiles.h"
#include "platform/files/pathkind.h"
#include "platform/files/ownsites.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"

namespace {

StartupFileHooks g_hooks;

const QString kUser = QStringLiteral("User");

// Loads the working state of the file just opened as DB; without the subsystem that loads it, the file cannot be
// worked on, and the start says so rather than showing windows over an empty mirror.
void loadOpenedFile() {
    if (!g_hooks.loadWorkingState)
        throw vb::RuntimeError(3000, QStringLiteral("Не подключена загрузка рабочего состояния базы данных"));
    g_hooks.loadWorkingState();
}

enum class Opened { Yes, Refused, Failed };

QString sentence(QString text) {
    text = text.trimmed();
    if (!text.endsWith(u'.')) text += u'.';
    return text;
}

// Refused: the file cannot be used as it is; it was left as it was, and the user has been told why unless the
// opening was quiet. Failed: another program holds it.
Opened openExisting(const QString& path, bool quiet) {
    CloseProgramDatabase();
    // The opening's own connection goes on as the program's: the file is not opened a second time.
    std::unique_ptr<dao::Database> kept;
    if (quiet) {
        if (!OpenBDQuietlyKeeping(path, &kept)) return Opened::Refused;
    } else {
        OpenBDFailure failure = OpenBDFailure::None;
        if (!OpenBDKeeping(path, &failure, &kept))
            return failure == OpenBDFailure::Refused ? Opened::Refused : Opened::Failed;
    }
    try {
        DB = kept ? std::move(kept) : dao::OpenDatabase(path, true);
        PathBD = QFileInfo(path).absoluteFilePath();
        loadOpenedFile();
        return Opened::Yes;
    } catch (...) {
        // A file whose working state cannot be loaded (a settings table without its row, say) is refused as
        // Файл - Открыть refuses it: it must not end every start.
        const vb::CaughtError e = vb::CurrentError();
        CloseProgramDatabase();
        PathBD.clear();
        if (!quiet)
            ui::MsgBox(QStringLiteral("Не удалось открыть базу данных \"") + QDir::toNativeSeparators(path) +
                           QStringLiteral("\": ") + QString::number(e.number) + u' ' + sentence(e.description) +
                           QStringLiteral(" Файл оставлен как есть."),
                       ui::vbCritical);
        return Opened::Refused;
    }
}

// The sample is written aside and appears under its name only complete, so that a start cut short leaves no
// file to be opened by mistake later. The working state the builder loaded stays; only the connection is opened
// again under the final name.
bool createSample(const QString& path, QString& why) {
    // The sample goes into the program folder, which every start clears of what an unfinished write left there.
    dao::AsideFile aside(path, false, false);
    if (!g_hooks.buildSample) {
        why = QStringLiteral("Не подключено создание примера базы данных");
        return false;
    }
    if (!g_hooks.buildSample(aside.path(), &why)) {
        CloseProgramDatabase();
        return false;
    }
    try {
        CloseProgramDatabase();
        // Remembered before the rename: a start cut short between the two finds either no file under the
        // remembered name (and builds the sample again under it) or the whole sample, never a complete sample
        // that no setting names, which would make the next start build "Пример (1).db" beside it.
        settings::SaveSetting(kUser, LastDatabaseKey(), QFileInfo(path).absoluteFilePath());
        // "Пример.db" the next start finds by itself; a sample under another name must be named on the disk first.
        if (QFileInfo(path).fileName() != QStringLiteral("Пример.db")) settings::Flush();
        const QString closedAside = dao::CleanSignature(aside.path());
        aside.commit();
        // The same bytes under the final name: what was checked as the sample was built need not be read again.
        const QString renamed = dao::FileSignature(path);
        if (!closedAside.isEmpty() && renamed.section(u':', -1) == closedAside.section(u':', -1))
            dao::TrustCleanFile(path, renamed);
        DB = dao::OpenDatabase(path, true);
        PathBD = QFileInfo(path).absoluteFilePath();
        if (g_hooks.reopenWorkingRecords) g_hooks.reopenWorkingRecords();
        return true;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        CloseProgramDatabase();
        why = e.text();
        return false;
    }
}

// The site folder the publishing window names (relative to the program folder unless it is a full path).
QString siteFolder() {
    QString folder = settings::GetSetting(kUser, QStringLiteral("www_path"), QStringLiteral("www")).trimmed();
    folder.replace(u'\\', u'/');
    if (folder.isEmpty()) return {};
    return QDir::cleanPath(folder.startsWith(u'/') ? folder : shell::AppPath() + u'/' + folder);
}

// What an interrupted write left aside: database copies in the program folder, its archive, the folder of the file
// used last and every folder a write was going on in when the program ended; a print's book in «Документы»; a page
// in the site folder. Only the program's own names go, and only with the content their writers write.
void removeLeftovers(const QString& last) {
    // Each file the cleanup takes away, now and whenever a later write clears its folder, is named in the usage log.
    ownfiles::setRemovalNote([](const QString& path) {
        LogNote(QStringLiteral("Удалён файл, оставшийся от прерванной записи: ") + QDir::toNativeSeparators(path));
    });
    dao::RemoveRecordedAsideLeftovers();
    dao::RemoveAsideLeftovers(shell::AppPath());
    dao::RemoveAsideLeftovers(shell::InAppPath(QStringLiteral("Архив")));
    if (!last.isEmpty()) dao::RemoveAsideLeftovers(QFileInfo(last).absolutePath());
    ownfiles::RemoveLeftovers(shell::InAppPath(QStringLiteral("Документы")), ownfiles::Kind::Workbook);
    ownfiles::RemoveLeftovers(shell::InAppPath(QStringLiteral("www")), ownfiles::Kind::WebPage);
    ownfiles::RemoveLeftovers(siteFolder(), ownfiles::Kind::WebPage);
    ownfiles::RemoveLeftoverSites(shell::AppPath());
    if (!siteFolder().isEmpty()) ownfiles::RemoveLeftoverSites(QFileInfo(siteFolder()).absolutePath());
}

}  // namespace

void setStartupFileHooks(StartupFileHooks hooks) { g_hooks = std::move(hooks); }

QString LastDatabaseKey() { return QStringLiteral("LastBD"); }

namespace {
// "<full path>|<the file's signature as the program closed it>", followed by "|settled" when its content was read
// seconds after its last change (the next start then judges it by its times alone); gone while the program runs.
const QString kCleanKey = QStringLiteral("CleanBD");
const QString kSettledMark = QStringLiteral("|settled");
}  // namespace

void CloseDatabaseAtExit() {
    const QString path = DB ? PathBD : QString();
    CloseProgramDatabase();
    if (path.isEmpty()) return;
    const QString signature = dao::CleanSignature(path);
    if (!signature.isEmpty())
        settings::SaveSetting(kUser, kCleanKey,
                              path + u'|' + signature + (dao::SettledSignature(signature) ? kSettledMark : QString()));
}

namespace {

// The sample in the program folder: "Пример.db" when it is a sound database of the program (an earlier start made
// it), so that refusals and missing files do not pile up copies; otherwise a new one under the first free name.
bool openSample(QString& made, QString& why) {
    const QString usual = shell::InAppPath(QStringLiteral("Пример.db"));
    // A program folder the user may not enter holds no sample to find and takes none: that is what is said.
    if (files::KindAt(usual) == files::PathKind::Closed) {
        made = usual;
        why = files::NotAFileReason(usual);
        return false;
    }
    if (QFileInfo(usual).isFile() && openExisting(usual, true) == Opened::Yes) return true;
    CloseProgramDatabase();
    PathBD.clear();
    made = shell::FirstFreeFileName(usual);
    return createSample(made, why);
}

// When the sample cannot be made (the program folder full or closed for writing), the user is told why and may
// choose a file of his own; the start ends only when he chooses none.
bool openChosenFile(const QString& sample, const QString& why) {
    ui::MsgBox(QStringLiteral("Не удалось создать пример базы данных \"") + QDir::toNativeSeparators(sample) +
                   QStringLiteral("\": ") + sentence(why) +
                   QStringLiteral(" Выберите файл базы данных, с которым будет работать программа."),
               ui::vbExclamation);
    QString folder = QFileInfo(sample).absolutePath();
    for (;;) {
        const QString path =
            ui::GetOpenFileName(QStringLiteral("Открыть базу данных"), folder, QStringLiteral("База данных (*.db)"));
        if (path.isEmpty()) return false;
        folder = QFileInfo(path).absolutePath();
        if (openExisting(path, false) == Opened::Yes) return true;
        CloseProgramDatabase();
    }
}

}  // namespace

bool OpenStartupDatabase() {
    const QString last = settings::GetSetting(kUser, LastDatabaseKey(), QString());
    // A file the last run closed cleanly and nobody has touched since is not read whole for the check again. The
    // note goes now: a run that does not end cleanly leaves the next start to check.
    QString clean = settings::GetSetting(kUser, kCleanKey, QString());
    settings::DeleteSetting(kUser, kCleanKey);
    const bool settled = clean.endsWith(kSettledMark);
    if (settled) clean.chop(kSettledMark.size());
    if (!last.isEmpty() && clean.section(u'|', 0, -2) == last)
        dao::TrustCleanFile(last, clean.section(u'|', -1), settled);
    removeLeftovers(last);
    // A last file that is not there (a removable disk not plugged in, a network folder not yet mounted, a link that
    // leads nowhere, something else in its place, a folder on the way closed to the user) is named to the user: the
    // sample that opens instead must not be taken for the office's file.
    QString missing;
    if (!last.isEmpty()) {
        if (QFileInfo(last).isFile()) {
            switch (openExisting(last, false)) {
                case Opened::Yes: settings::SaveSetting(kUser, LastDatabaseKey(), PathBD); return true;
                case Opened::Failed: return false;
                // A file that can never be used as it is (damaged, another program's, read-only, unreadable, its
                // working state not loadable) must not end every start: the start goes on with the sample, and
                // the file stays as it was for Файл - Открыть or Восстановить.
                case Opened::Refused: CloseProgramDatabase(); break;
            }
        } else {
            missing = last;
        }
    }
    QString made, why;
    bool chosen = false;
    if (!openSample(made, why)) {
        if (!openChosenFile(made, why)) return false;
        chosen = true;
    }
    settings::SaveSetting(kUser, LastDatabaseKey(), PathBD);
    if (!missing.isEmpty() && !chosen) {
        // Something other than the file in its place (a folder, a pipe, a device, links round in a circle, a folder
        // on the way closed to the user) is told as what it is: connecting a disk would not help there.
        const QString reason = files::NotAFileReason(missing);
        if (reason.isEmpty())
            ui::MsgBox(QStringLiteral("Не найден файл базы данных \"") + QDir::toNativeSeparators(missing) +
                           QStringLiteral("\", с которым программа работала в прошлый раз. Вместо него открыт пример "
                                          "базы данных \"") +
                           QDir::toNativeSeparators(PathBD) +
                           QStringLiteral("\". Если файл находится на съёмном диске или в сетевой папке, подключите "
                                          "их и откройте файл командой Файл - Открыть."),
                       ui::vbExclamation);
        else
            ui::MsgBox(QStringLiteral("Не открыт файл базы данных \"") + QDir::toNativeSeparators(missing) +
                           QStringLiteral("\", с которым программа работала в прошлый раз: ") + reason +
                           QStringLiteral(". Вместо него открыт пример базы данных \"") +
                           QDir::toNativeSeparators(PathBD) +
                           QStringLiteral("\". Откройте файл базы данных командой Файл - Открыть."),
                       ui::vbExclamation);
    }
    return true;
}
