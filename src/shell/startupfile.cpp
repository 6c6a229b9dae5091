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

// Why a file was refused, in words: the refusal the user was shown, or, declined (a newer program's file the user,
// asked, did not want opened), the fact the question told.
struct Refusal {
    QString why;
    bool declined = false;
};

QString sentence(QString text) {
    text = text.trimmed();
    if (!text.endsWith(u'.')) text += u'.';
    return text;
}

// Refused: the file cannot be used as it is; it was left as it was, and the user has been told why unless the
// opening was quiet (or the user declined a newer program's file); `refusal` gets why. Failed: another program holds
// it.
Opened openExisting(const QString& path, bool quiet, Refusal* refusal = nullptr) {
    CloseProgramDatabase();
    // The opening's own connection goes on as the program's: the file is not opened a second time.
    std::unique_ptr<dao::Database> kept;
    if (quiet) {
        if (!OpenBDQuietlyKeeping(path, &kept)) return Opened::Refused;
    } else {
        OpenBDFailure failure = OpenBDFailure::None;
        QString why;
        if (!OpenBDKeeping(path, &failure, &kept, &why)) {
            if (failure == OpenBDFailure::Locked) return Opened::Failed;
            if (refusal) *refusal = {why, failure == OpenBDFailure::Declined};
            return Opened::Refused;
        }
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
        if (!quiet) {
            const QString said = QStringLiteral("Не удалось открыть базу данных \"") + QDir::toNativeSeparators(path) +
                                 QStringLiteral("\": ") + QString::number(e.number) + u' ' + sentence(e.description) +
                                 QStringLiteral(" Файл оставлен как есть.");
            ui::MsgBox(said, ui::vbCritical);
            if (refusal) *refusal = {said, false};
        }
        return Opened::Refused;
    }
}

// The sample is written aside and appears under its name only complete, so that a start cut short leaves no
// file to be opened by mistake later. The working state the builder loaded stays; only the connection is opened
// again under the final name.
// `key` is the setting that remembers it: the file used last, or, while a file used last that the start could not
// open stays remembered, the sample that stands in for it.
bool createSample(const QString& path, QString& why, const QString& key) {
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
        settings::SaveSetting(kUser, key, QFileInfo(path).absoluteFilePath());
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
// The sample made under a name of its own ("Пример (1).db") at a start that kept its file used last.
const QString kSampleKey = QStringLiteral("SampleBD");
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
// it), or the sample an earlier start made under a name of its own in place of the file used last, so that refusals
// and missing files do not pile up copies; otherwise a new one under the first free name, remembered under `key`.
bool openSample(QString& made, QString& why, const QString& key) {
    const QString usual = shell::InAppPath(QStringLiteral("Пример.db"));
    // A program folder the user may not enter holds no sample to find and takes none: that is what is said.
    if (files::KindAt(usual) == files::PathKind::Closed) {
        made = usual;
        why = files::NotAFileReason(usual);
        return false;
    }
    if (QFileInfo(usual).isFile() && openExisting(usual, true) == Opened::Yes) return true;
    const QString earlier = settings::GetSetting(kUser, kSampleKey, QString());
    if (!earlier.isEmpty() && QFileInfo(earlier).absolutePath() == QFileInfo(usual).absolutePath() &&
        QFileInfo(earlier).fileName() != QFileInfo(usual).fileName() && QFileInfo(earlier).isFile() &&
        openExisting(earlier, true) == Opened::Yes)
        return true;
    CloseProgramDatabase();
    PathBD.clear();
    made = shell::FirstFreeFileName(usual);
    return createSample(made, why, key);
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

// The usage log's line on a file used last that the start did not open; `instead` is the sample opened in its place,
// empty when none was.
void logNotOpened(const QString& last, const QString& reason, const QString& instead) {
    LogNote(QStringLiteral("При запуске не открыт файл базы данных ") + QDir::toNativeSeparators(last) +
            QStringLiteral(", с которым программа работала в прошлый раз. Причина: ") + sentence(reason) +
            (instead.isEmpty() ? QString()
                               : QStringLiteral(" Вместо него открыт пример базы данных ") +
                                     QDir::toNativeSeparators(instead) + u'.'));
}

// The message on a file used last that the start did not open, the sample open in its place.
void sayNotOpened(const QString& missing, const QString& refused, const Refusal& refusal) {
    const QString sample = QStringLiteral(". Вместо него открыт пример базы данных \"") +
                           QDir::toNativeSeparators(PathBD) + u'"';
    const QString openIt = QStringLiteral(". Откройте файл базы данных командой Файл - Открыть.");
    const QString named = QStringLiteral("Не открыт файл базы данных \"") +
                          QDir::toNativeSeparators(missing.isEmpty() ? refused : missing) +
                          QStringLiteral("\", с которым программа работала в прошлый раз");
    if (!refused.isEmpty()) {
        // A reason the opening has told already is not told again.
        ui::MsgBox(named +
                       (refusal.declined ? QStringLiteral(": ") + refusal.why +
                                               QStringLiteral(", и открыть его всё равно вы отказались")
                                         : QStringLiteral(", по причине, названной в предыдущем сообщении")) +
                       sample + openIt,
                   ui::vbExclamation);
        return;
    }
    // Something other than the file in its place (a folder, a pipe, a device, links round in a circle, a folder on
    // the way closed to the user) is told as what it is: connecting a disk would not help there.
    const QString reason = files::NotAFileReason(missing);
    if (reason.isEmpty())
        ui::MsgBox(QStringLiteral("Не найден файл базы данных \"") + QDir::toNativeSeparators(missing) +
                       QStringLiteral("\", с которым программа работала в прошлый раз") + sample +
                       QStringLiteral(". Если файл находится на съёмном диске или в сетевой папке, подключите их и "
                                      "откройте файл командой Файл - Открыть."),
                   ui::vbExclamation);
    else
        ui::MsgBox(named + QStringLiteral(": ") + reason + sample + openIt, ui::vbExclamation);
}

}  // namespace

bool OpenStartupDatabase() {
    const QString last = settings::GetSetting(kUser, LastDatabaseKey(), QString());
    // A file the last run closed cleanly and nobody has touched since is not read whole for the check again: the file
    // used last, or the sample that stood in for it. The note goes now: a run that does not end cleanly leaves the
    // next start to check.
    QString clean = settings::GetSetting(kUser, kCleanKey, QString());
    settings::DeleteSetting(kUser, kCleanKey);
    const bool settled = clean.endsWith(kSettledMark);
    if (settled) clean.chop(kSettledMark.size());
    const QString cleanPath = clean.section(u'|', 0, -2);
    if (!cleanPath.isEmpty()) dao::TrustCleanFile(cleanPath, clean.section(u'|', -1), settled);
    removeLeftovers(last);
    // A last file that is not there (a removable disk not plugged in, a network folder not yet mounted, a link that
    // leads nowhere, something else in its place, a folder on the way closed to the user), or that can never be used
    // as it is (damaged, another program's, read-only, unreadable, its working state not loadable, a newer program's
    // the user did not want opened), must not end every start: the start goes on with the sample, and the file stays
    // as it was for Файл - Открыть or Восстановить. It is named to the user, with why, so that the sample is not
    // taken for the office's file, and it stays the file used last: the next start tries it again (the disk may be
    // plugged in by then) and says so again, until the user opens another file.
    QString missing, refused;
    Refusal refusal;
    if (!last.isEmpty()) {
        if (QFileInfo(last).isFile()) {
            switch (openExisting(last, false, &refusal)) {
                case Opened::Yes: settings::SaveSetting(kUser, LastDatabaseKey(), PathBD); return true;
                case Opened::Failed: return false;
                case Opened::Refused:
                    CloseProgramDatabase();
                    refused = last;
                    break;
            }
        } else {
            missing = last;
        }
    }
    const bool replaced = !missing.isEmpty() || !refused.isEmpty();
    QString reason;
    if (!missing.isEmpty()) {
        reason = files::NotAFileReason(missing);
        if (reason.isEmpty()) reason = QStringLiteral("файл не найден");
    } else if (refusal.declined) {
        reason = refusal.why + QStringLiteral("; открыть его всё равно пользователь отказался");
    } else {
        reason = refusal.why;
    }
    QString made, why;
    if (!openSample(made, why, replaced ? kSampleKey : LastDatabaseKey())) {
        if (replaced) logNotOpened(last, reason, QString());
        if (!openChosenFile(made, why)) return false;
        // The file the user chose takes the place of the one used last.
        settings::SaveSetting(kUser, LastDatabaseKey(), PathBD);
        return true;
    }
    if (!replaced) {
        settings::SaveSetting(kUser, LastDatabaseKey(), PathBD);
        return true;
    }
    logNotOpened(last, reason, PathBD);
    sayNotOpened(missing, refused, refusal);
    return true;
}
