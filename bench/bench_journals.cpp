// The substitution journal over a term, the problem list of one day, the lesson journal, the change log and
// the register of unassigned workload on the term database: 80 groups, a two-week main timetable of seven
// lessons a day and its current timetable for 1 September to 31 December (about 58,800 lessons), every
// tenth current lesson with another teacher.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDateEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "journals/frmLAST.h"
#include "journals/frmListZam.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmProb.h"
#include "journals/frmUROKI.h"
#include "journals/journalqueries.h"
#include "journals/journalrows.h"
#include "journals/selectrules.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"  // JurSQL

namespace {

const QDate kFrom = kTermStart, kTo = kTermEnd;
int g_project = 1;

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 2));
    const int project = PrepareTermProject();
    DB->BeginTrans();
    AddTermGroups();
    AddTermTimetable(
        project, [](auto& rs, int g, int k) { rs.setValue("IDA", k % 3 == 0 ? 1 + g : 0); },
        [](auto& rs, int g, int ur) { rs.setValue("IDA", 1 + (g + ur) % 90); });
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    DB->Execute("UPDATE SPRASP SET DEY=True WHERE IDR=?", {project});
    DB->Execute("UPDATE UROKI SET IDP=IDP+1 WHERE IDR=0 AND (ID Mod 10) = 0");
    InvalidateProjectCache();
    g_project = project;
}

void BM_SubstitutionJournalTerm(benchmark::State& state) {
    frmListZam w;
    w.picker(0)->setDate(kTo);
    for (auto _ : state) {
        w.picker(1)->setDate(kTo);
        w.picker(0)->setDate(kTo);
        const Stopwatch t;
        w.picker(0)->setDate(kFrom);  // the period 1 Sep – 31 Dec, built at once
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
    state.counters["current_lessons"] = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toDouble();
}
BENCHMARK(BM_SubstitutionJournalTerm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProblemListOneDay(benchmark::State& state) {
    settings::SaveSetting("User", "Osn", "False");
    frmProb w;
    int i = 0;
    for (auto _ : state) {
        const Stopwatch t;
        w.picker()->setDate(QDate(2026, 11, 3).addDays(++i % 2));  // a new day each time: a refresh
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
}
BENCHMARK(BM_ProblemListOneDay)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ProblemListMainDay(benchmark::State& state) {
    for (auto _ : state) {
        const Stopwatch t;
        const auto rows = LoadProblems(QDate(1999, 9, 7), g_project);
        state.counters["fill_ms"] = t.elapsed().wall * 1000;
        state.counters["rows"] = rows.size();
    }
}
BENCHMARK(BM_ProblemListMainDay)->Unit(benchmark::kMillisecond)->Iterations(4);

// The reference rows the journals name: teachers, one subject, one classroom type and one specialty for
// every group.
void addReferenceRows() {
    static bool added = false;
    if (added) return;
    added = true;
    DB->BeginTrans();
    for (int p = 1; p <= 150; ++p)
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?)", {p, QStringLiteral("Преподаватель %1").arg(p)});
    DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Математика')");
    DB->Execute("INSERT INTO SPAUD (IDT, NAIM) VALUES (1, 'Лекционная')");
    DB->Execute("INSERT INTO SPOTD (IDO, KOD, NAIM, SOKR) VALUES (1, '09.02.07', 'Программирование', 'П')");
    DB->Execute("UPDATE SPGRUP SET IDO=1");
    DB->Execute("UPDATE SPNAGR SET IDD=1, IDT=1");
    DB->Execute("UPDATE UROKI SET IDD=1");
    DB->CommitTrans();
}

// The lesson journal of every current lesson, as the query builder asks for it with the record kind
// "Учебные занятия текущего расписания".
void BM_LessonJournalAllCurrent(benchmark::State& state) {
    addReferenceRows();
    JurSQL = SelectListSQL(QStringLiteral(" WHERE  ((((UROKI.IDR)=0) AND ((UROKI.ZP)=False)))"));
    frmUROKI w;
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        state.counters["rows"] = w.list()->topLevelItemCount();
        const Stopwatch r;
        ReadLessonJournal(w.listSQL());
        state.counters["read_ms"] = r.elapsed().wall * 1000;
    }
}
BENCHMARK(BM_LessonJournalAllCurrent)->Unit(benchmark::kMillisecond)->Iterations(3);

// The change log of 20,000 journal rows: the journal that creating the current timetable wrote, cut to
// its first 20,000 rows.
void BM_ChangeLog20000(benchmark::State& state) {
    addReferenceRows();
    DB->Execute("DELETE FROM [LAST] WHERE [LAST].ID >= (SELECT Min(L.ID) FROM [LAST] AS L) + 20000;");
    frmLAST w;
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
}
BENCHMARK(BM_ChangeLog20000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The register with 3,000 workload rows short of their plan, every fifth in a stream.
void BM_Register3000(benchmark::State& state) {
    addReferenceRows();
    DB->Execute("UPDATE SPRASP SET DEY=False WHERE IDR<>?", {g_project});
    rsRasp->Edit();
    rsRasp->setValue("VEROS", g_project);
    rsRasp->Update();
    DB->Execute("UPDATE SPNAGR SET NAZNA=CH");
    DB->BeginTrans();
    auto nagr = DB->OpenRecordset("SELECT SPNAGR.* FROM SPNAGR WHERE SPNAGR.IDN = 0;", dao::dbOpenDynaset);
    const auto first = GetFieldValue("SELECT Min(IDN) AS m FROM SPNAGR", "m").toInt();
    auto model = DB->OpenRecordset("SELECT SPNAGR.* FROM SPNAGR WHERE SPNAGR.IDN = ?;", dao::dbOpenSnapshot, {first});
    for (int i = 0; i < 3000; ++i) {
        nagr->AddNew();
        for (const char* f : {"IDG", "IDD", "IDT", "CHSEM", "DATNN", "DATKK", "IDGG"})
            nagr->setValue(QString::fromLatin1(f), model->value(QString::fromLatin1(f)));
        nagr->setValue("IDP", 1 + i % 150);
        nagr->setValue("CH", 4);
        nagr->setValue("NAZNA", i % 4);
        nagr->setValue("IDNN", i % 5 == 0 ? 1 + i / 10 : 0);
        nagr->Update();
    }
    DB->CommitTrans();
    frmOsnNagr w;
    for (auto _ : state) {
        TimeStep(state, "fill_ms", [&] { w.Ref(); });
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
}
BENCHMARK(BM_Register3000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
