// The working state of an opened database file, and start-up's choice of that file.
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lognote.h"
#include "data/openbd.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/asidefile.h"
#include "platform/db/cleanfile.h"
#include "platform/db/db.h"
#include "platform/files/ownfiles.h"
#include "platform/files/ownsites.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample.h"
#include "sample_quiet.h"

namespace {

OptionsDialogHook g_optionsDialog = nullptr;

const QString kUser = QStringLiteral("User");

// A settings-row number read as "0" & value: empty or missing reads 0; stored as a byte.
int byteOf(const char* column) {
    return static_cast<int>(
        static_cast<quint8>(static_cast<int>(vb::Val0(rsRasp->value(QString::fromLatin1(column))))));
}

void loadLimits() {
    CloseRs(rsRasp);
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    // 5, 6 and 7 are the week lengths the settings offer and store; a seven-day week stays seven days.
    const int dn = byteOf("DN");
    KolDn = (dn >= 5 && dn <= 7) ? dn : 6;
    const int kn = byteOf("KN");
    KolNed = (kn >= 1 && kn <= 4) ? kn : 2;
    AvtoUrPo = byteOf("MAXAV");
    AvtoUrS = byteOf("MINAV");
    NulUr = byteOf("URNUL") != 0;
    if (CountUr0()) NulUr = true;
    KolUr = std::clamp(byteOf("URMAX"), 4, 20);
    const int inUse = MaxUr();
    if (inUse > KolUr) KolUr = inUse;
    KolPgr = std::max(byteOf("MAXPGG"), 2);
    // The lesson length comes with the file, so that hours are right from the first window.
    const int mnj = byteOf("MNJ");
    ChasUr = mnj > 0 ? mnj : 2;
}

void openJournal() {
    CloseRs(rsLast);
    rsLast = DB->OpenRecordset(QStringLiteral("LAST"), dao::dbOpenTable);
    // The journal stays on its last row: its history is kept and undo reaches back through it.
    if (!(rsLast->Bof() && rsLast->Eof())) rsLast->MoveLast();
}

void readWorkingDate() {
    const QVariant datr = rsRasp->value(QStringLiteral("DATR"));
    if (datr.isNull() || !datr.isValid())
        throw vb::RuntimeError(94, QStringLiteral("Недопустимое использование пустого значения (Null)"));
    DatUr = vb::DayDate(datr);
}

void writeViewSettings() {
    const std::pair<const char*, QString> keys[] = {
        {"Cur_data", vb::DateText(vb::DateFromSerial(vb::kMainCycleStart))},
        {"Osn", QStringLiteral("True")},
        {"Hrono", QStringLiteral("True")},
        {"Tip", QStringLiteral("1")},
        {"ListIndex", QStringLiteral("0")},
        {"UrCur", QStringLiteral("1")},
        {"NV", QStringLiteral("0")},
        {"UrVid", QString::number(KolUr - 1)},
        {"tipZ", QStringLiteral("1")},
    };
    for (const auto& [key, value] : keys) settings::SaveSetting(kUser, QString::fromLatin1(key), value);
}

// Whether the settings dialog opens with the working state: RD_Dial 1. A value that is no number counts as 0
// (with a line in the usage log): a damaged setting must not refuse every file at every start.
int settingsDialogWanted() { return static_cast<int>(NumberSetting(kUser, QStringLiteral("RD_Dial"), 0)); }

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
        LoadWorkingState();
        MarkBeyondNorm();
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
    if (!CreateSampleBD(aside.path(), &why)) {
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
        loadLimits();
        openJournal();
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

void setOptionsDialogHook(OptionsDialogHook hook) { g_optionsDialog = hook; }

namespace {

// Runs one statement of the engine's own SQL with its parameters; an error is raised as the layer raises its own.
void runNative(const char* sql, const QVariantList& params) {
    sqlite3* h = DB->handle();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        throw vb::RuntimeError(3000, QString::fromUtf8(sqlite3_errmsg(h)));
    for (int i = 0; i < params.size(); ++i) sqlite3_bind_double(st, i + 1, params[i].toDouble());
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) throw vb::RuntimeError(3000, QString::fromUtf8(sqlite3_errmsg(h)));
}

}  // namespace

// The same result as SetMore(idn, 1) for every workload row, in two statements instead of four per row: each row's
// NAZNA is the count of its lessons in one cycle of project 1, and those lessons are beyond the norm exactly when
// that count exceeds the row's CH. Rows and lessons that already hold their value are not written again.
void MarkBeyondNorm() {
    const QVariantList cycle{vb::kMainCycleStart, vb::kMainCycleStart + 7.0 * KolNed - 1};
    // One transaction: both statements stand or fall together.
    DB->BeginTrans();
    try {
        runNative(
            "WITH placed(IDN, n) AS MATERIALIZED (SELECT IDN, count(*) FROM UROKI WHERE DAT >= ?1 AND "
            "DAT <= ?2 AND IDR = 1 AND ZP = 0 AND IDN IS NOT NULL GROUP BY IDN) "
            "UPDATE SPNAGR SET NAZNA = ifnull((SELECT n FROM placed WHERE placed.IDN = SPNAGR.IDN), 0) "
            "WHERE IDN >= 1 AND NAZNA IS NOT ifnull((SELECT n FROM placed WHERE placed.IDN = SPNAGR.IDN), 0)",
            cycle);
        runNative(
            "WITH placed(IDN, more) AS MATERIALIZED (SELECT u.IDN, CASE WHEN ifnull(w.CH, 0) < count(*) "
            "THEN -1 ELSE 0 END FROM UROKI u JOIN SPNAGR w ON w.IDN = u.IDN WHERE u.DAT >= ?1 AND "
            "u.DAT <= ?2 AND u.IDR = 1 AND u.ZP = 0 AND u.IDN >= 1 GROUP BY u.IDN) "
            "UPDATE UROKI SET MORE = placed.more FROM placed WHERE UROKI.IDN = placed.IDN AND "
            "UROKI.DAT >= ?1 AND UROKI.DAT <= ?2 AND UROKI.IDR = 1 AND UROKI.ZP = 0 AND "
            "UROKI.MORE IS NOT placed.more",
            cycle);
        DB->CommitTrans();
        return;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        DB->Rollback();
        WriteLog(QStringLiteral("Отметка занятий сверх нормы: ") + QString::number(e.number) + u' ' + e.description +
                 QStringLiteral(" (пересчет по строкам нагрузки)"));
    }
    // Where the engine cannot run them, row by row as every other recount does (each row's errors passed over).
    QList<int> keys;
    {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.IDN FROM SPNAGR ORDER BY SPNAGR.IDN;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) keys << rs->value(0).toInt();
    }
    DB->BeginTrans();
    try {
        for (int idn : keys) SetMore(idn, 1);
        DB->CommitTrans();
    } catch (...) {
        DB->Rollback();
        throw;
    }
}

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

void LoadWorkingState() {
    loadLimits();
    openJournal();
    readWorkingDate();
    writeViewSettings();
    // The days off follow the days per week just loaded, not whatever the mirror held before.
    FillDayOff();
    CalcItogi(0, 0, 0);
    CalcHours(0);
    if (settingsDialogWanted() == 1 && g_optionsDialog) g_optionsDialog();
}

namespace {

// The sample in the program folder: "Пример.db" when it is a sound database of the program (an earlier start made
// it), so that refusals and missing files do not pile up copies; otherwise a new one under the first free name.
bool openSample(QString& made, QString& why) {
    const QString usual = shell::InAppPath(QStringLiteral("Пример.db"));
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
    // A last file that is not there (a removable disk not plugged in, a network folder not yet mounted, a folder
    // or a link that leads nowhere in its place) is named to the user: the sample that opens instead must not be
    // taken for the office's file.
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
    if (!missing.isEmpty() && !chosen)
        ui::MsgBox(QStringLiteral("Не найден файл базы данных \"") + QDir::toNativeSeparators(missing) +
                       QStringLiteral("\", с которым программа работала в прошлый раз. Вместо него открыт пример "
                                      "базы данных \"") +
                       QDir::toNativeSeparators(PathBD) +
                       QStringLiteral("\". Если файл находится на съёмном диске или в сетевой папке, подключите их "
                                      "и откройте файл командой Файл - Открыть."),
                   ui::vbExclamation);
    return true;
}
