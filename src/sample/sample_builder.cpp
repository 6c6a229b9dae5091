// The sample database builder: a new file filled with the sample institution, step by step, each step
// switched by one character of the per-user setting CreateBD, then turned into the working database.
#include <QFileInfo>

#include "current/calc.h"
#include "current/tekrasp.h"
#include "current/workingstate.h"
#include "data/globals.h"
#include "data/openbd.h"
#include "data/openbd_quiet.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "shell/startupfile.h"
#include "sample.h"
#include "sample_quiet.h"

namespace {

const QString kAllSteps = QStringLiteral("111111111111111");

QStringList fieldList(const char* names) { return QString::fromLatin1(names).split(u' '); }

// The step table: value lists are built when the step is reached, before its flag is tested.
SampleStep makeStep(int step) {
    const QStringList nagr = SampleNagrFields();
    const QStringList uroki = SampleUrokiFields();
    switch (step) {
        case 1: return {QStringLiteral("SPAUD"), fieldList("NAIM SOKR"), SampleSpaud(), 5};
        case 2: return {QStringLiteral("SPKAF"), fieldList("NAIM"), SampleSpkaf(), 1};
        case 3: return {QStringLiteral("SPOTD"), fieldList("KOD NAIM SOKR"), SampleSpotd(), 3};
        case 4: return {QStringLiteral("SPKAUD"), fieldList("IDT KAUDI MEMO"), SampleSpkaud(), 6};
        case 5: return {QStringLiteral("SPPRED"), fieldList("NAIM"), SampleSppred(), 7};
        case 6: return {QStringLiteral("SPPREP"), fieldList("FAMIO IDK IDA"), SampleSpprep(), 2};
        case 7: return {QStringLiteral("SPGRUP"), fieldList("IDO NAIM IDA IDP IDF DATNN DATKK"), SampleSpgrup(), 4};
        case 8: return {QStringLiteral("HOLI"), fieldList("DAY MN NAIM"), SampleHoli(), 10};
        case 9: return {QStringLiteral("SPNAGR"), nagr, SampleNagr1(), 8};
        case 10: return {QStringLiteral("SPNAGR"), nagr, SampleNagr2(), 8};
        case 11:
            return {QStringLiteral("RASP"),
                    fieldList("DATNT DATKT FW SelKab LockOR DATR VEROS KN DN URMAX MAXAV MINAV MAXPGG URNUL PrZap "
                              "NAIM DIR_D DIR_FIO OTV_D OTV_FIO DIR_P OTV_P TIME_P DEL_STR RD_SC ADR"),
                    SampleRasp(), 12};
        case 12: return {QStringLiteral("UR_TIME"), fieldList("IDUR NAIM IDG"), SampleUrTime(), 9};
        case 13: return {QStringLiteral("UROKI"), uroki, SampleUroki1(), 13};
        case 14: return {QStringLiteral("UROKI"), uroki, SampleUroki2(), 13};
        case 15: return {QStringLiteral("UROKI"), uroki, SampleUroki3(), 13};
        case 16: return {QStringLiteral("UROKI"), uroki, SampleUroki4(), 13};
        case 17:
            return {QStringLiteral("SPSTUD"), fieldList("FAM IM OTCH IDG IDGG POL D_R DOC MEMO"), SampleStud(), 15};
        case 18: return {QStringLiteral("UROKI"), uroki, SampleUroki5(), 13};
        case 19: return {QStringLiteral("UROKI"), uroki, SampleUroki6(), 13};
        case 20: return {QStringLiteral("UROKI"), uroki, SampleUroki7(), 13};
        case 21: return {QStringLiteral("UROKI"), uroki, SampleUroki8(), 13};
        case 22: return {QStringLiteral("UROKI"), uroki, SampleUroki9(), 13};
        case 23: return {QStringLiteral("UROKI"), uroki, SampleUroki10(), 13};
        default: return {};
    }
}

// A value that leaves its column at the default of a new row.
bool leavesDefault(const QVariant& v) {
    return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

void cancelPending(dao::Recordset* rs) {
    try {
        if (rs && rs->EditMode() != dao::dbEditNone) rs->CancelUpdate();
    } catch (...) {
        // Tidying up after the failure being handled, whose own error is the one that counts.
    }
}

// The row loader. rs is the builder's current record set: each step that runs replaces it.
void loadStep(const SampleStep& step, const QString& flags, std::unique_ptr<dao::Recordset>& rs) {
    if (flags.mid(step.flag - 1, 1) != QLatin1String("1")) return;
    CloseRs(rs);
    rs = DB->OpenRecordset(step.table, dao::dbOpenTable);
    const int width = static_cast<int>(step.fields.size());
    const int rows = width > 0 ? static_cast<int>(step.values.size()) / width : 0;
    const bool settingsRow = step.table.compare(QLatin1String("RASP"), Qt::CaseInsensitive) == 0;
    // One transaction per step only for speed: rows stored before a refused row stay, as they would
    // row by row.
    DB->BeginTrans();
    try {
        for (int r = 0; r < rows; ++r) {
            if (settingsRow && !(rs->Bof() && rs->Eof()))
                rs->Edit();
            else
                rs->AddNew();
            for (int j = 0; j < width; ++j) {
                const QVariant& v = step.values.at(r * width + j);
                if (!leavesDefault(v)) rs->setValue(step.fields.at(j), v);
            }
            rs->Update();
        }
    } catch (...) {
        cancelPending(rs.get());
        try {
            DB->CommitTrans();
        } catch (...) {
            // Tidying up after the failure being handled, whose own error is the one that counts.
        }
        throw;
    }
    DB->CommitTrans();
    if (step.table == QLatin1String("SPNAGR")) {
        try {
            FillDayOff();
            CalcHours(0);
        } catch (...) {
            LogPassedError();
        }
    }
}

// Project 1 gets the sample term, whatever the flags say; a failure here is passed over.
void writeProjectPeriod(std::unique_ptr<dao::Recordset>& project) {
    try {
        project =
            DB->OpenRecordset(QStringLiteral("SELECT SPRASP.* FROM SPRASP ORDER BY SPRASP.IDR;"), dao::dbOpenDynaset);
        if (project->Bof() && project->Eof())
            project->AddNew();
        else
            project->Edit();
        project->setValue(QStringLiteral("DAT1"), QDate(2020, 9, 1));
        project->setValue(QStringLiteral("DAT2"), QDate(2020, 12, 31));
        project->Update();
    } catch (...) {
        LogPassedError();
        cancelPending(project.get());
    }
}

void runFixUps() {
    static const char* const kStatements[] = {
        "UPDATE SPNAGR SET SPNAGR.IDZ = 1 WHERE (((SPNAGR.IDGG)=0));",
        "UPDATE SPNAGR SET SPNAGR.IDZ = 2 WHERE (((SPNAGR.IDGG)>0));",
        "UPDATE SPGRUP SET SPGRUP.KURS = Val(LEFT([SPGRUP]![NAIM],1));",
        "UPDATE SPGRUP INNER JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO SET SPGRUP.NAIM = iif(\"\" & "
        "[SPOTD].[SOKR]=\"\",\"\", [SPOTD].[SOKR]+\" \")+[SPGRUP].[NAIM];",
        "UPDATE SPGRUP SET SPGRUP.FINAL = True WHERE ((SPGRUP.KURS)>2);",
        "UPDATE SPGRUP SET SPGRUP.IDV = 1;",
    };
    for (const char* sql : kStatements) DB->Execute(QString::fromUtf8(sql));
}

}  // namespace

bool CreateSampleBD(const QString& path) { return CreateSampleBD(path, nullptr); }

bool CreateSampleBD(const QString& path, QString* why) {
    CloseProgramDatabase();
    bool result = false;
    const QString flags = FlagSetting(QStringLiteral("User"), QStringLiteral("CreateBD"), kAllSteps);
    std::unique_ptr<dao::Recordset> rs;
    try {
        // OpenBD has shown its own message when it refuses: the failure then carries no error of its own.
        if (why) {
            if (!CreateBDQuietly(path, why) || !OpenBDQuietly(path, why)) throw vb::RuntimeError(0, QString());
        } else if (!OpenBD(path, true) || !OpenBD(path, false)) {
            throw vb::RuntimeError(0, QString());
        }
        DB = dao::OpenDatabase(path, true);
        PathBD = QFileInfo(path).absoluteFilePath();

        std::unique_ptr<dao::Recordset> project;
        for (int step = 1; step <= 23; ++step) {
            const SampleStep s = makeStep(step);
            if (step == 9) writeProjectPeriod(project);
            loadStep(s, flags, rs);
        }
        CloseRs(project);
        runFixUps();

        LoadWorkingState();
        CreateTekRasp();
        MarkBeyondNorm();
        result = true;
        CloseRs(rs);
        return result;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        CloseRs(rs);
        // A failure without an error of its own has been told already (or handed back through `why`): there is no
        // "Ошибка: 0" to add to it.
        const bool told = e.number == 0 && e.description.isEmpty();
        if (why) {
            if (!told || why->isEmpty()) *why = e.text();
        } else if (!told) {
            ui::MsgBox(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ") +
                           QString::number(e.number) + u' ' + e.description + u'.',
                       ui::vbExclamation);
        }
        return false;
    }
}

void InstallSampleStartup() {
    setStartupFileHooks({&LoadOpenedFile,
                         [](const QString& path, QString* why) { return CreateSampleBD(path, why); },
                         &ReopenWorkingRecords});
}
