// Automatic timetabling: the whole run (preparation to save) of each builder on the sample institution, on a
// generated term of 80 groups and on generated institutions shaped like real ones (full weeks, many subgroups,
// heavy bans), each with a workload that comes from a planted timetable, with the time of each phase, the peak
// memory, the search counters and the timetable's quality; and deleting a main timetable with its journal rows.
// Each --db=FILE (repeatable) adds a run on a copy of that database file, with the builder its settings choose;
// --university=FILE the same on the university fixture (university.h), made at FILE first when it is not there.
// --seconds=N answers No to the time-limit question once N seconds of a run have passed and Yes to keeping the
// partial timetable, so that every run ends with what it reached saved; --keep=DIR keeps each composed copy of a
// --db file as DIR/<folder>/<name>, the run's name, and each generated institution as generated (DIR/<kind><n>.db).
#include "benchclock.h"
#include "benchmain.h"
#include "benchplanner.h"
#include "plannershapes.h"
#include "university.h"

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "current/undo.h"
#include "data/lookups.h"
#include "planner/builder.h"
#include "planner/delosn.h"
#include "planner/oldbuilder.h"
#include "planner/postpass.h"
#include "planner/save.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "shell/startupfile.h"

namespace {

// The seconds after which a run is stopped (--seconds), 0 for none; the folder composed copies are kept in (--keep).
int stopSeconds = 0;
QString keepDir;

// The answers of a measured run. Quiet (the generated institutions): the clock runs twelve times fast, so the
// first time-limit question comes after ten seconds; it is answered No (stop) and the partial timetable is
// declined; the closing message is answered OK. Yes (a database file): every question is answered Yes on the
// real clock, as a user who lets the builder go on to the end. With --seconds the clock runs so that the first
// question comes after that many seconds, and either host answers it No and keeps the partial timetable.
struct RunHost : planner::Host {
    explicit RunHost(bool answerYes = false) : yes(answerYes) {}
    bool yes;
    bool keepPartial = false;  // the partial timetable is kept whatever the other answers
    QStringList lines, asked;
    int questions = 0;
    void AddProtocolLine(const QString& line, int) override { lines << line; }
    qint64 Clock() override {
        const qint64 now = planner::Host::Clock();
        if (stopSeconds > 0) return now * 120 / stopSeconds;
        return yes ? now : now * 12;
    }
    int Ask(const QString& text, int) override {
        asked << text;
        const bool stop = text.startsWith(QStringLiteral("Затруднительно"));
        const bool partial = text.startsWith(QStringLiteral("Сохранить частично"));
        if (stop) ++questions;
        if (partial && keepPartial) return ui::vbYes;
        if (stopSeconds > 0 && (stop || partial)) return partial ? ui::vbYes : ui::vbNo;
        if (yes) return ui::vbYes;
        return text.startsWith(QStringLiteral("Расписание")) ? ui::vbOK : ui::vbNo;
    }
};

void resetPeak(benchmark::State& state) {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    state.counters["rss_before_kb"] = static_cast<double>(university::MemoryKb("VmRSS:"));
}
void notePeak(benchmark::State& state) {
    state.counters["peak_kb"] = static_cast<double>(university::MemoryKb("VmHWM:"));
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The benchmarks' own files and settings live in the temporary folder.
void useFolder() {
    CloseProgramDatabase();
    shell::setAppPath(folder().path());
    settings::setStorePath(folder().filePath(QStringLiteral("settings.ini")));
    KolDn = 0;
    KolNed = 0;
}

// The sample as created, set to the builder for any number of subgroups (`newMethod`) or left to the
// two-subgroup builder.
void openSample(bool newMethod = true) {
    useFolder();
    static int n = 0;
    CreateSampleBD(folder().filePath(QStringLiteral("sample%1.db").arg(++n)));
    rsRasp->Edit();
    rsRasp->setValue("NewRaspMetod", newMethod);
    rsRasp->Update();
}

PlannerTerm openTerm(int fillPercent) {
    CloseProgramDatabase();
    static int n = 0;
    PlannerTermSize size;
    size.fillPercent = fillPercent;
    return MakePlannerTermDatabase(folder().filePath(QStringLiteral("term%1.db").arg(++n)), size);
}

// What the workload asks of project 1 and what project 1 holds after the runs, and how many of its lessons break
// a placement rule: a teacher, classroom or group (a whole-group lesson against any other lesson of the group)
// twice at a slot, two lessons of a row on one day, a row without its lessons, a lesson on a ban, another
// teacher, group, classroom type or mandatory classroom than its row's, or no classroom. A run that breaks one
// is reported as an error: its time would measure a wrong timetable. The rules are checked on the institutions
// made here (`checkRules`); a database file may hold lessons that no run of the builder made.
// A partial timetable (`partial`) leaves rows short of their lessons, and a builder may have raised a row's
// per-day cap to fit it, so those two rules are not checked on it.
// A fingerprint of the rows a query returns (every column, in the query's order), 24 bits, exact in a counter: the
// saved timetable and its journal rows, so that two builds can be shown to write the same.
double rowsPrint(const QString& sql) {
    quint32 hash = 2166136261u;
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        for (int c = 0; c < rs->FieldCount(); ++c)
            for (const QChar ch : rs->value(c).toString() + u'|') hash = (hash ^ ch.unicode()) * 16777619u;
    return static_cast<double>(hash & 0xFFFFFFu);
}

void countLessons(benchmark::State& state, bool checkRules, bool partial = false) {
    state.counters["to_place"] = vb::Val0(GetFieldValue("SELECT Sum(CH) AS n FROM SPNAGR", "n"));
    state.counters["lessons"] =
        GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False", "n").toDouble();
    state.counters["print_saved"] =
        rowsPrint(QStringLiteral("SELECT ID, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDI, IDNN, IDU, "
                                 "HAND FROM UROKI ORDER BY ID"));
    state.counters["print_journal"] = rowsPrint(QStringLiteral(
        "SELECT ID, IDUR, DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDI, IDNN, IDU, HAND, KOM, REC, ONE, "
        "CALC FROM [LAST] ORDER BY ID"));
    if (!checkRules) return;
    static const char* const rules[] = {
        "SELECT Count(*) AS n FROM (SELECT IDP FROM UROKI WHERE IDR=1 AND ZP=False GROUP BY IDP, DAT, UR "
        "HAVING Count(*)>1)",
        "SELECT Count(*) AS n FROM (SELECT IDA FROM UROKI WHERE IDR=1 AND ZP=False AND IDA>0 GROUP BY IDA, DAT, UR "
        "HAVING Count(*)>1)",
        "SELECT Count(*) AS n FROM (SELECT IDG FROM UROKI WHERE IDR=1 AND ZP=False GROUP BY IDG, IDGG, DAT, UR "
        "HAVING Count(*)>1)",
        "SELECT Count(*) AS n FROM UROKI a INNER JOIN UROKI b ON a.IDG=b.IDG AND a.DAT=b.DAT AND a.UR=b.UR AND "
        "a.ID<>b.ID WHERE a.IDR=1 AND b.IDR=1 AND a.ZP=False AND b.ZP=False AND a.IDGG=0",
        "SELECT Count(*) AS n FROM (SELECT IDN FROM UROKI WHERE IDR=1 AND ZP=False GROUP BY IDN, DAT "
        "HAVING Count(*)>1)",
        "SELECT Count(*) AS n FROM SPNAGR WHERE Nz(NAZNA,0)<>Nz(CH,0)",
        "SELECT Count(*) AS n FROM UROKI a INNER JOIN UROKI z ON a.DAT=z.DAT AND (z.UR=a.UR OR z.UR=255) AND "
        "((z.IDP>0 AND z.IDP=a.IDP) OR (z.IDG>0 AND z.IDG=a.IDG)) WHERE a.IDR=1 AND a.ZP=False AND z.IDR=1 AND "
        "z.ZP=True",
        "SELECT Count(*) AS n FROM UROKI u INNER JOIN SPNAGR n ON u.IDN=n.IDN WHERE u.IDR=1 AND u.ZP=False AND "
        "(u.IDP<>n.IDP OR u.IDG<>n.IDG OR (n.IDA>0 AND u.IDA<>n.IDA))",
        "SELECT Count(*) AS n FROM UROKI u INNER JOIN SPNAGR n ON u.IDN=n.IDN INNER JOIN SPKAUD k ON u.IDA=k.IDA "
        "WHERE u.IDR=1 AND u.ZP=False AND k.IDT<>n.IDT",
        "SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False AND Nz(IDA,0)=0",
    };
    double broken = 0;
    for (const char* rule : rules)
        if (!partial || (std::strstr(rule, "GROUP BY IDN, DAT") == nullptr && std::strstr(rule, "NAZNA") == nullptr))
            broken += GetFieldValue(rule, "n").toDouble();
    state.counters["broken_rules"] = broken;
    if (broken > 0 && state.counters["lessons"] > 0)
        state.SkipWithError("the timetable written breaks a placement rule");
}

const char* endName(planner::RunEnd end) {
    switch (end) {
        case planner::RunEnd::DataError: return "DataError";
        case planner::RunEnd::Unexpected: return "Unexpected";
        case planner::RunEnd::DiskFull: return "DiskFull";
        case planner::RunEnd::Prepared: return "Prepared";
        case planner::RunEnd::NothingToPlace: return "NothingToPlace";
        case planner::RunEnd::Impossible: return "Impossible";
        case planner::RunEnd::NotSaved: return "NotSaved";
        case planner::RunEnd::Placed: return "Placed";
    }
    return "?";
}

// Ends a measured run that did not get to compose anything: the protocol on standard error, the reason as the
// run's error (the refusal is the protocol's last line, a run-time error the message that named it). True when
// the run failed so.
bool failed(benchmark::State& state, const RunHost& host, planner::RunEnd end) {
    if (end != planner::RunEnd::DataError && end != planner::RunEnd::Unexpected && end != planner::RunEnd::DiskFull)
        return false;
    std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
    const QString why = end == planner::RunEnd::DataError
                            ? QStringLiteral("the builder refused the data: ") + host.lines.value(host.lines.size() - 1)
                            : QStringLiteral("the run failed: ") + host.asked.value(host.asked.size() - 1);
    state.SkipWithError(why.toStdString().c_str());
    return true;
}

// The lessons the run's tables hold: what the search placed (and the post-pass moved), also when it was stopped.
int placedLessons(const planner::Builder& b) {
    const planner::WorkData& d = b.data();
    int n = 0;
    for (int g = 1; g <= d.GroupCount; ++g)
        for (int h = 1; h <= b.geometry().CycleSlots; ++h)
            for (int line = 0; line <= d.MaxPgg; ++line) n += d.groupSlot(g, h, line) != 0;
    return n;
}

// A fingerprint of the placement in the run's tables (every group's slot and line with the item it holds), so that
// two builds of the builder can be shown to compose the same timetable; 24 bits, exact in a counter.
double placementPrint(const planner::Builder& b) {
    const planner::WorkData& d = b.data();
    quint32 hash = 2166136261u;
    const auto mix = [&hash](int v) {
        for (int k = 0; k < 4; ++k) hash = (hash ^ ((static_cast<quint32>(v) >> (8 * k)) & 0xFFu)) * 16777619u;
    };
    for (int g = 1; g <= d.GroupCount; ++g)
        for (int h = 1; h <= b.geometry().CycleSlots; ++h)
            for (int line = 0; line <= d.MaxPgg; ++line)
                if (const int p = d.groupSlot(g, h, line); p != 0) {
                    mix(g);
                    mix(h);
                    mix(line);
                    mix(d.GroupItems(g, p));
                }
    return static_cast<double>(hash & 0xFFFFFFu);
}

std::unique_ptr<planner::Builder> makeBuilder(bool old, RunHost& host) {
    if (old) return std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, host);
    return std::make_unique<planner::Builder>(0, 1, planner::Scope{}, host);
}

// The whole run as the dialog starts it, through the run of the builder (what its entry does).
void wholeRun(benchmark::State& state, bool old = false, bool answerYes = false) {
    for (auto _ : state) {
        RunHost host(answerYes);
        resetPeak(state);
        const Stopwatch t;
        const std::unique_ptr<planner::Builder> b = makeBuilder(old, host);
        const planner::RunEnd end = b->Run();
        const Span took = t.elapsed();
        notePeak(state);
        if (failed(state, host, end)) break;
        state.counters["run_ms"] = took.wall * 1000;
        state.counters["run_cpu_ms"] = took.cpu * 1000;
        state.counters["end"] = static_cast<double>(end);
        state.counters["questions"] = host.questions;
        state.counters["placed"] = placedLessons(*b);
        state.counters["print_run"] = placementPrint(*b);
        state.SetLabel(endName(end));
        // A database file's run is read from its protocol: every run's lines, not only a failed one's.
        if (end != planner::RunEnd::Placed || answerYes)
            std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
    }
    countLessons(state, !answerYes);
}

// One run stage by stage, with the search counters and the post-pass's effect on the groups' days.
// How a search ended and what it did.
void searchCounters(benchmark::State& state, const planner::Builder& b) {
    state.counters["positions"] = static_cast<double>(b.counts().positions);
    state.counters["best_placed"] = b.bestPlaced();
    state.counters["placements"] = static_cast<double>(b.counts().placements);
    state.counters["step_backs"] = static_cast<double>(b.counts().stepBacks);
    state.counters["day_jumps"] = static_cast<double>(b.counts().dayJumps);
    state.counters["teacher_jumps"] = static_cast<double>(b.counts().teacherJumps);
    state.counters["started_over"] = static_cast<double>(b.counts().startedOver);
    state.counters["first_pass"] = static_cast<double>(b.counts().firstPass);
    state.counters["repair_steps"] = static_cast<double>(b.counts().repairSteps);
    state.counters["repaired"] = static_cast<double>(b.counts().repaired);
}

// Lessons of the run at lesson 4 of a sixth weekday: the slot a sample group should keep free.
int saturdayFourths(const planner::Builder& b) {
    const planner::Geometry& geo = b.geometry();
    const int u = 4 - AvtoUrS + 1;
    int n = 0;
    if (KolDn < 6 || u < 1 || u > geo.DayLessons) return 0;
    for (int g = 1; g <= b.data().GroupCount; ++g)
        for (int day = 6; day <= geo.CycleDays; day += KolDn)
            for (int line = 0; line <= b.data().MaxPgg; ++line)
                n += b.data().groupSlot(g, (day - 1) * geo.DayLessons + u, line) != 0;
    return n;
}

// The timetable's quality on the run's tables, as counters ending in `when` ("_before" or "_after" the post-pass):
// group days with a gap and with a late first lesson, and those whose gap holds a slot the group could use (not
// banned); the same for each subgroup of a group that has subgroups,
// a subgroup being busy in a slot with its own or a whole-group lesson; slots with two or more subgroup lessons
// side by side and subgroup lessons alone in their slot; teachers' idle slots between two lessons of a day; and
// lessons in the day's last lesson.
void quality(benchmark::State& state, const planner::Builder& b, const std::string& when) {
    const planner::WorkData& d = b.data();
    const planner::Geometry& geo = b.geometry();
    const int L = geo.DayLessons;
    const planner::DayShape groups = planner::MeasureDays(d, geo);
    int subGaps = 0, subLate = 0, subDays = 0, parallel = 0, lone = 0, teacherGaps = 0, last = 0, openGaps = 0;
    const auto itemAt = [&d](int g, int h, int line) {
        const int k = d.groupSlot(g, h, line);
        return k > 0 ? d.GroupItems(g, k) : 0;
    };
    for (int g = 1; g <= d.GroupCount; ++g) {
        int subs = 0;
        for (int k = 1; k <= d.GroupItems(g, 0); ++k)
            subs = std::max(subs, d.Items(planner::ItemSubgroup, d.GroupItems(g, k)));
        for (int h = 1; h <= geo.CycleSlots; ++h) {
            int inSlot = 0, subgroupLessons = 0;
            for (int line = 0; line <= d.MaxPgg; ++line)
                if (const int x = itemAt(g, h, line); x != 0) {
                    ++inSlot;
                    subgroupLessons += d.Items(planner::ItemSubgroup, x) > 0;
                    last += (h - 1) % L + 1 == L;
                }
            parallel += subgroupLessons >= 2;
            lone += subgroupLessons == 1 && inSlot == 1;
        }
        // Days whose gap includes a slot the group could use: a gap between two lessons that only bans make
        // is no fault of the timetable.
        for (int day = 1; day <= geo.CycleDays; ++day) {
            int first = 0, lastBusy = 0;
            for (int i = 1; i <= L; ++i)
                if (itemAt(g, (day - 1) * L + i, 0) != 0) {
                    if (first == 0) first = i;
                    lastBusy = i;
                }
            bool open = false;
            for (int i = first + 1; first > 0 && i < lastBusy && !open; ++i) {
                const int h = (day - 1) * L + i;
                open = itemAt(g, h, 0) == 0 && d.GroupOpen(g, h) != 0;
            }
            openGaps += open;
        }
        for (int s = 1; s <= subs; ++s)
            for (int day = 1; day <= geo.CycleDays; ++day) {
                int first = 0, lastBusy = 0, count = 0;
                for (int i = 1; i <= L; ++i) {
                    bool busy = false;
                    for (int line = 0; line <= d.MaxPgg && !busy; ++line) {
                        const int x = itemAt(g, (day - 1) * L + i, line);
                        busy = x != 0 &&
                               (d.Items(planner::ItemSubgroup, x) == 0 || d.Items(planner::ItemSubgroup, x) == s);
                    }
                    if (!busy) continue;
                    if (first == 0) first = i;
                    lastBusy = i;
                    ++count;
                }
                if (count == 0) continue;
                ++subDays;
                subGaps += lastBusy - first + 1 != count;
                subLate += first > 1;
            }
    }
    for (int p = 1; p <= d.TeacherCount; ++p)
        for (int day = 1; day <= geo.CycleDays; ++day) {
            int first = 0, lastBusy = 0, count = 0;
            for (int i = 1; i <= L; ++i) {
                if (d.TeacherSlot(p, (day - 1) * L + i) == 0) continue;
                if (first == 0) first = i;
                lastBusy = i;
                ++count;
            }
            if (count > 0) teacherGaps += lastBusy - first + 1 - count;
        }
    state.counters["gap_days" + when] = groups.gapDays;
    state.counters["open_gap_days" + when] = openGaps;
    state.counters["late_starts" + when] = groups.lateStarts;
    state.counters["sub_gap_days" + when] = subGaps;
    state.counters["sub_late_starts" + when] = subLate;
    state.counters["parallel_slots" + when] = parallel;
    state.counters["lone_sub_lessons" + when] = lone;
    state.counters["teacher_gap_slots" + when] = teacherGaps;
    state.counters["last_lessons" + when] = last;
    state.counters["group_days"] = groups.groupDays;
    state.counters["subgroup_days"] = subDays;
}

// The pages of memory the process has taken from the system so far: the first write to each costs the system's time,
// on a virtual machine as much as tens of thousands of instructions.
qint64 pagesTaken() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

planner::RunEnd stages(benchmark::State& state, RunHost& host, bool old) {
    const std::unique_ptr<planner::Builder> made = makeBuilder(old, host);
    planner::Builder& b = *made;
    const Stopwatch whole;
    Stopwatch t;
    // Each stage's new pages beside its time ("search_ms" → "search_new_pages"), and the run's: memory one stage
    // frees, a later one takes again without new pages, so only the run's count tells a saving from a cost moved.
    const qint64 pagesAtStart = pagesTaken();
    qint64 pagesBefore = pagesAtStart;
    const auto lap = [&](const char* name, const char* cpuName = nullptr) {
        const Span took = t.elapsed();
        state.counters[name] = took.wall * 1000;
        if (cpuName) state.counters[cpuName] = took.cpu * 1000;
        const qint64 pages = pagesTaken();
        state.counters[std::string(name, std::strlen(name) - 3) + "_new_pages"] =
            static_cast<double>(pages - pagesBefore);
        state.counters["run_new_pages"] = static_cast<double>(pages - pagesAtStart);
        pagesBefore = pages;
        t = Stopwatch();
    };
    // Each stage per lesson placed (µs), the preparation and the availability together, once the run is saved.
    const auto perLesson = [&state] {
        const double placed = std::max(1.0, double(state.counters["placed"]));
        const auto us = [&](const char* ms) { return double(state.counters[ms]) * 1000 / placed; };
        state.counters["prepare_us_per_lesson"] = us("prepare_ms") + us("numbering_ms");
        state.counters["availability_us_per_lesson"] = us("availability_ms");
        state.counters["prepare_availability_us_per_lesson"] =
            us("prepare_ms") + us("numbering_ms") + us("availability_ms");
        state.counters["capacities_us_per_lesson"] = us("capacities_ms");
        state.counters["search_us_per_lesson"] = us("search_ms");
        state.counters["postpass_us_per_lesson"] = us("postpass_ms");
        state.counters["classrooms_us_per_lesson"] = us("classrooms_ms");
        state.counters["save_us_per_lesson"] = us("save_ms");
        state.counters["total_us_per_lesson"] = us("total_ms");
    };
    b.Start();
    const bool prepared = b.ReadWorkload();
    lap("prepare_ms", "prepare_cpu_ms");
    if (!prepared) return planner::RunEnd::DataError;
    b.Availability();
    lap("availability_ms", "availability_cpu_ms");
    const planner::RunEnd capacities = b.Capacities();
    lap("capacities_ms", "capacities_cpu_ms");
    // The preparation's numbering reaches the file after the counts, when they let the run through: part of the
    // preparation's cost.
    if (capacities != planner::RunEnd::Impossible && !b.SaveNumbering()) return planner::RunEnd::DataError;
    lap("numbering_ms", "numbering_cpu_ms");
    const planner::RunEnd end = capacities == planner::RunEnd::Prepared ? b.Search() : capacities;
    lap("search_ms", "search_cpu_ms");
    searchCounters(state, b);
    state.counters["placed"] = placedLessons(b);
    state.counters["print_search"] = placementPrint(b);
    state.counters["to_search_end_ms"] = whole.elapsed().wall * 1000;
    if (end != planner::RunEnd::Placed) return end;
    quality(state, b, "_before");
    state.counters["saturday_fourths_before"] = saturdayFourths(b);
    t = Stopwatch();
    planner::PostPass(b.work(), b.geometry());
    lap("postpass_ms");
    state.counters["print_postpass"] = placementPrint(b);
    quality(state, b, "_after");
    state.counters["saturday_fourths_after"] = saturdayFourths(b);
    b.Classrooms();
    lap("classrooms_ms");
    const std::vector<planner::BuiltLesson> built = b.BuiltLessons();
    planner::WriteBuiltTimetable(0, 1, {}, built, b.PartialSave, host);
    lap("save_ms", "save_cpu_ms");
    state.counters["total_ms"] = whole.elapsed().wall * 1000;
    perLesson();
    return end;
}

void phases(benchmark::State& state, bool answerYes = false, bool old = false, bool keepPartial = false) {
    for (auto _ : state) {
        RunHost host(answerYes);
        host.keepPartial = keepPartial;
        resetPeak(state);
        planner::RunEnd end = planner::RunEnd::Unexpected;
        // A run-time error ends the run with the message the builder's own run shows.
        try {
            end = stages(state, host, old);
        } catch (...) {
            const vb::CaughtError err = vb::CurrentError();
            host.Ask(planner::UnexpectedErrorText(err.number, err.description), ui::vbExclamation);
        }
        notePeak(state);
        if (failed(state, host, end)) break;
        state.counters["end"] = static_cast<double>(end);
        state.counters["questions"] = host.questions;
        state.SetLabel(endName(end));
        if (end != planner::RunEnd::Placed || answerYes)
            std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
    }
    countLessons(state, !answerYes, keepPartial);
}

void BM_SampleRun(benchmark::State& state) {
    openSample();  // before the loop: not timed
    wholeRun(state);
}
BENCHMARK(BM_SampleRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SamplePhases(benchmark::State& state) {
    openSample();
    phases(state);
}
BENCHMARK(BM_SamplePhases)->Unit(benchmark::kMillisecond)->Iterations(3);

// The term with its groups' slots filled to the given percentage by the planted timetable.
void BM_TermRun(benchmark::State& state) {
    const PlannerTerm term = openTerm(static_cast<int>(state.range(0)));
    wholeRun(state);
    state.counters["rows"] = term.rows;
    state.counters["planted"] = term.lessons;
    state.counters["bans"] = term.bans;
}
BENCHMARK(BM_TermRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(80)->Arg(60);

void BM_TermPhases(benchmark::State& state) {
    openTerm(static_cast<int>(state.range(0)));
    phases(state);
}
BENCHMARK(BM_TermPhases)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(80)->Arg(60);

// A generated institution stored in a database of its own, named after `stem`, with no other reference rows.
void storeInNewDatabase(const char* stem, const plannershapes::Shape& shape) {
    CloseProgramDatabase();
    static int n = 0;
    OpenTermDatabase(folder().filePath(QStringLiteral("%1%2.db").arg(QLatin1String(stem)).arg(++n)), kTermStart);
    for (const char* t : {"SPPREP", "SPGRUP", "SPAUD", "SPKAUD", "SPPRED", "SPNAGR", "SPRASP", "UROKI", "LAST"})
        DB->Execute(QStringLiteral("DELETE FROM %1;").arg(QString::fromLatin1(t)));
    plannershapes::Store(shape, kTermStart, kTermEnd);
    // With --keep, a copy of the institution as generated, for a run of another build on it (--db).
    if (!keepDir.isEmpty() && QDir().mkpath(keepDir))
        DB->CopyTo(QDir(keepDir).filePath(QStringLiteral("%1%2.db").arg(QLatin1String(stem)).arg(n)));
}

// A generated institution of a real shape (plannershapes.h) for seed `seed`, in a database of its own.
plannershapes::Shape openShape(plannershapes::Kind kind, int seed) {
    const plannershapes::Shape shape = plannershapes::Make(plannershapes::SizeOf(kind, static_cast<quint64>(seed)));
    storeInNewDatabase("shape", shape);
    return shape;
}

// The shapes stage by stage: (shape, seed, 1 for the two-subgroup builder). The planted timetable exists, so a
// run that does not end Placed has failed; the shape without a timetable must end at the failure exit. The
// two-subgroup builder takes no rows of a third subgroup, so it runs the shapes with two subgroups at most.
void BM_Shape(benchmark::State& state) {
    const auto kind = static_cast<plannershapes::Kind>(state.range(0));
    const plannershapes::Shape shape = openShape(kind, static_cast<int>(state.range(1)));
    phases(state, false, state.range(2) != 0);
    state.counters["planted"] = shape.lessons;
    state.counters["rows"] = static_cast<double>(shape.rows.size());
    state.counters["bans"] = static_cast<double>(shape.bans.size());
    state.counters["fill_pct"] = 100.0 * shape.groupSlots / std::max(shape.freeGroupSlots, 1);
    const bool expected = kind == plannershapes::Kind::NoTimetable
                              ? state.counters["end"] == static_cast<double>(planner::RunEnd::Impossible)
                              : state.counters["end"] == static_cast<double>(planner::RunEnd::Placed);
    state.counters["expected_end"] = expected ? 1 : 0;
}
BENCHMARK(BM_Shape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"shape", "seed", "old"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {0}})
    ->ArgsProduct({{6}, {1}, {0}})
    ->ArgsProduct({{0, 3, 5}, {1, 2, 3, 4, 5}, {1}})
    ->ArgsProduct({{7, 8, 9}, {1, 2, 3, 4, 5}, {0}});

// Groups split into many subgroups taught in pairs (plannershapes::MakePaired), stage by stage: (seed, 1 for the
// two-subgroup builder, which runs the shape with subgroups 1 and 2 only). The planted timetable exists, so a run
// that does not end Placed has failed.
void BM_PairedShape(benchmark::State& state) {
    const bool old = state.range(1) != 0;
    const plannershapes::Shape shape =
        plannershapes::MakePaired(plannershapes::PairedSizeOf(static_cast<quint64>(state.range(0)), false, old));
    storeInNewDatabase("paired", shape);
    phases(state, false, old);
    state.counters["planted"] = shape.lessons;
    state.counters["rows"] = static_cast<double>(shape.rows.size());
    state.counters["bans"] = static_cast<double>(shape.bans.size());
    state.counters["fill_pct"] = 100.0 * shape.groupSlots / std::max(shape.freeGroupSlots, 1);
    state.counters["expected_end"] = state.counters["end"] == static_cast<double>(planner::RunEnd::Placed) ? 1 : 0;
}
BENCHMARK(BM_PairedShape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"seed", "old"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

// The all-full shape with no complete timetable (plannershapes::MakeOverbooked), stopped at the first time-limit
// question (after ten seconds, or --seconds) and its partial timetable kept: `kept_pct` is the share of the
// lessons the saved timetable holds, `best_placed` the fullest placement the search reached.
void BM_Overbooked(benchmark::State& state) {
    const plannershapes::Overbooked made = plannershapes::MakeOverbooked(static_cast<quint64>(state.range(0)));
    storeInNewDatabase("overbooked", made.shape);
    phases(state, false, false, true);
    state.counters["planted"] = made.shape.lessons;
    state.counters["bans"] = static_cast<double>(made.shape.bans.size());
    state.counters["kept_pct"] = 100.0 * state.counters["lessons"] / std::max(1.0, double(state.counters["to_place"]));
}
BENCHMARK(BM_Overbooked)->Unit(benchmark::kMillisecond)->Iterations(1)->ArgName("seed")->DenseRange(1, 3);

// A week that teachers' days off have overconstrained (plannershapes::MakeOverconstrained: 6 × 10, 19 groups
// without subgroups, groups and the busiest teachers at 100 %, heavy bans, the per-day limit), which has no
// complete timetable: `short_group_days` counts the group-days that the builder's own per-day caps and open slots
// cannot fill (more than none: no complete timetable exists), and the per-day test refuses the run before the
// search (`refused_before_search` 1). Were it not refused, the run would be stopped at the first time-limit question
// and its partial timetable kept (`kept_pct`, checked against the placement rules).
void BM_Overconstrained(benchmark::State& state) {
    const plannershapes::Overconstrained made =
        plannershapes::MakeOverconstrained(static_cast<quint64>(state.range(0)));
    storeInNewDatabase("overconstrained", made.shape);
    {
        RunHost quiet;
        planner::Builder b(0, 1, planner::Scope{}, quiet);
        b.Start();
        if (b.Prepare()) {
            b.Availability();
            b.Capacities();
            state.counters["short_group_days"] = plannershapes::ShortGroupDays(
                b.data(), planner::ItemTeacher, b.geometry().CycleDays, b.geometry().DayLessons);
        }
    }
    phases(state, false, false, true);
    state.counters["planted"] = made.shape.lessons;
    state.counters["bans"] = static_cast<double>(made.shape.bans.size());
    state.counters["wishes"] = made.wishes;
    state.counters["kept_pct"] = 100.0 * state.counters["lessons"] / std::max(1.0, double(state.counters["to_place"]));
    state.counters["refused_before_search"] =
        state.counters["end"] == static_cast<double>(planner::RunEnd::Impossible) && state.counters["positions"] == 0;
}
BENCHMARK(BM_Overconstrained)->Unit(benchmark::kMillisecond)->Iterations(1)->ArgName("seed")->DenseRange(1, 6);

// One short day (plannershapes::ShortDaySizeOf: 6 × 9, 23 groups, groups and the busiest teachers at 100 %, the
// per-day limit, one group-day its rows cannot fill): (seed, 1 with the limit raised by one). At the limit the run is
// refused by the per-day test before the search (`refused_before_search` 1, `to_search_end_ms` its time from the
// start, `named` 1 when its protocol names a group and a day); with the limit raised by one it composes every
// lesson.
void BM_ShortDay(benchmark::State& state) {
    const plannershapes::Overconstrained made =
        plannershapes::MakeOverconstrained(plannershapes::ShortDaySizeOf(static_cast<quint64>(state.range(0))));
    storeInNewDatabase("shortday", made.shape);
    const bool raised = state.range(1) != 0;
    if (raised) {
        rsRasp->Edit();
        rsRasp->setValue("URPR_DAY", 1);
        rsRasp->Update();
    }
    QStringList protocol;
    for (auto _ : state) {
        RunHost host;
        resetPeak(state);
        const Stopwatch t;
        planner::Builder b(0, 1, planner::Scope{}, host);
        const planner::RunEnd end = b.Run();
        const Span took = t.elapsed();
        notePeak(state);
        if (failed(state, host, end)) return;
        state.counters["run_ms"] = took.wall * 1000;
        state.counters["run_cpu_ms"] = took.cpu * 1000;
        state.counters["end"] = static_cast<double>(end);
        state.counters["positions"] = static_cast<double>(b.counts().positions);
        state.counters["placed"] = placedLessons(b);
        state.counters["print_run"] = placementPrint(b);
        state.counters["refused_before_search"] =
            end == planner::RunEnd::Impossible && b.counts().positions == 0 ? 1 : 0;
        state.SetLabel(endName(end));
        protocol = host.lines;
        if (end != planner::RunEnd::Placed) std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
    }
    bool named = false;
    for (const QString& l : protocol)
        named = named || (l.startsWith(QStringLiteral("Для группы")) && l.contains(QStringLiteral(" из ")));
    state.counters["named"] = named ? 1 : 0;
    state.counters["planted"] = made.shape.lessons;
    state.counters["wishes"] = made.wishes;
    state.counters["expected_end"] = raised ? state.counters["end"] == static_cast<double>(planner::RunEnd::Placed)
                                            : state.counters["refused_before_search"] == 1 && named;
    // With the limit raised a row may come twice a day: the one-a-day rule is not checked then.
    countLessons(state, true, raised);
}
BENCHMARK(BM_ShortDay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"seed", "raised"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

// A two-subgroup builder's list that reaches the wrong partner (plannershapes::MakeUnreachedPartner: 5 × 7, 20
// groups, one at 100 % whose week is full only when its subgroup-1 row shares slots with the larger of two
// subgroup-2 rows), stage by stage: (seed, 1 for the two-subgroup builder, which takes the shape without its rows
// of subgroup 3). Both builders compose every lesson.
void BM_UnreachedPartner(benchmark::State& state) {
    const bool old = state.range(1) != 0;
    plannershapes::Shape shape = plannershapes::MakeUnreachedPartner(static_cast<quint64>(state.range(0)));
    if (old) {
        for (const plannershapes::Row& r : shape.rows) shape.lessons -= r.subgroup > 2 ? r.planted : 0;
        std::erase_if(shape.rows, [](const plannershapes::Row& r) { return r.subgroup > 2; });
    }
    storeInNewDatabase("unreached", shape);
    phases(state, false, old);
    state.counters["planted"] = shape.lessons;
    state.counters["expected_end"] = state.counters["end"] == static_cast<double>(planner::RunEnd::Placed) ? 1 : 0;
}
BENCHMARK(BM_UnreachedPartner)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"seed", "old"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

// The institution short by its pairs (plannershapes::MakeShortByPairs): refused by the capacity test, before the
// search (`refused_before_search` 1), naming the group and the rule.
void BM_ShortByItsPairs(benchmark::State& state) {
    const plannershapes::Shape shape = plannershapes::MakeShortByPairs(static_cast<quint64>(state.range(0)));
    storeInNewDatabase("pairs", shape);
    phases(state, false, state.range(1) != 0);
    state.counters["planted"] = shape.lessons;
    state.counters["refused_before_search"] =
        state.counters["end"] == static_cast<double>(planner::RunEnd::Impossible) && state.counters["positions"] == 0;
}
BENCHMARK(BM_ShortByItsPairs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"seed", "old"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}});

// A group whose lessons with four of its teachers cannot share a slot, one more than the slots open to the group and
// any of those teachers, while each teacher, the group and each day fit (plannershapes::MakeShortByTeachers): (seed,
// 1 for the two-subgroup builder). Refused before the search (`refused_before_search` 1, `run_ms` the whole run from
// its start), naming the group and the four teachers (`named` 1).
// With many 1, the group stands beside 252 lightly loaded groups (plannershapes::ManyGroupsSizeOf: 253 groups, about
// 1,600 lessons), the size of a real institution refused so: the refusal needs only the workload and the open slots,
// and `run_ms` shows it coming before the expensive steps.
void BM_ShortByTeachers(benchmark::State& state) {
    const bool many = state.range(2) != 0;
    const auto seed = static_cast<quint64>(state.range(0));
    const plannershapes::Shape shape = many
                                           ? plannershapes::MakeShortByTeachersAt(plannershapes::ManyGroupsSizeOf(seed))
                                           : plannershapes::MakeShortByTeachers(seed);
    storeInNewDatabase("teachers", shape);
    const bool old = state.range(1) != 0;
    QStringList protocol;
    for (auto _ : state) {
        RunHost host;
        resetPeak(state);
        const Stopwatch t;
        const std::unique_ptr<planner::Builder> b = makeBuilder(old, host);
        const planner::RunEnd end = b->Run();
        const Span took = t.elapsed();
        notePeak(state);
        if (failed(state, host, end)) return;
        state.counters["run_ms"] = took.wall * 1000;
        state.counters["run_cpu_ms"] = took.cpu * 1000;
        state.counters["end"] = static_cast<double>(end);
        state.counters["positions"] = static_cast<double>(b->counts().positions);
        state.counters["refused_before_search"] =
            end == planner::RunEnd::Impossible && b->counts().positions == 0 ? 1 : 0;
        state.SetLabel(endName(end));
        protocol = host.lines;
        if (end != planner::RunEnd::Placed) std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
    }
    const int P = shape.size.teachers - 7;
    const QString named = QStringLiteral(
                              "Для группы Группа %1 с преподавателями Преподаватель %2, Преподаватель %3, "
                              "Преподаватель %4, Преподаватель %5 в нагрузке установлено 24 занятия")
                              .arg(shape.size.groups)
                              .arg(P + 1)
                              .arg(P + 2)
                              .arg(P + 3)
                              .arg(P + 4);
    state.counters["named"] = protocol.filter(named).isEmpty() ? 0 : 1;
    state.counters["planted"] = shape.lessons;
}
BENCHMARK(BM_ShortByTeachers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"seed", "old", "many"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}});

// The two-subgroup builder, stage by stage from its preparation to its save, on the sample as created (0) and
// on the term filled to the given percentage.
void BM_OldBuilder(benchmark::State& state) {
    const int fill = static_cast<int>(state.range(0));
    if (fill == 0)
        openSample(false);
    else
        openTerm(fill);
    phases(state, false, true);
}
BENCHMARK(BM_OldBuilder)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(0);
BENCHMARK(BM_OldBuilder)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(80)->Arg(60);

// The same through its entry, as the dialog runs it.
void BM_OldSampleRun(benchmark::State& state) {
    openSample(false);
    wholeRun(state, true);
}
BENCHMARK(BM_OldSampleRun)->Unit(benchmark::kMillisecond)->Iterations(5);

// Deleting the term's main timetable, every lesson and its journal row in one go; Undo puts it back. The term and
// its timetable, composed by the builder, are made before the loop (not timed): the benchmark works on its own file,
// whichever ran before it.
void BM_DeleteMainTimetable(benchmark::State& state) {
    openTerm(80);
    {
        RunHost host;
        const std::unique_ptr<planner::Builder> b = makeBuilder(false, host);
        // A refusal or a run-time error is told as every run tells it; any other end is named, with the protocol.
        const planner::RunEnd end = b->Run();
        if (failed(state, host, end)) return;
        if (end != planner::RunEnd::Placed) {
            std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
            state.SkipWithError((std::string("the term was not composed: ") + endName(end)).c_str());
            return;
        }
    }
    state.counters["lessons"] = vb::Val0(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1", "n"));
    for (auto _ : state) {
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            const Stopwatch t;
            planner::AskDelOsnRasp(QStringLiteral("1"), 1, {}, QStringLiteral("по всем группам"));
            const Span took = t.elapsed();
            state.counters["delete_ms"] = took.wall * 1000;
            state.counters["delete_cpu_ms"] = took.cpu * 1000;
        }
        state.counters["journalled"] = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toDouble();
        state.PauseTiming();
        UndoLast();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteMainTimetable)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Database files named on the command line ----

// Opens a copy of `path` as the program opens the file it starts on, every question of the opening answered
// Yes; the file itself is never changed. False with the reason when the copy cannot be made or opened.
bool openCopy(const QString& path, QString& why) {
    useFolder();
    static int n = 0;
    const QString dir = folder().filePath(QStringLiteral("file%1").arg(++n));
    const QString copy = dir + u'/' + QFileInfo(path).fileName();
    if (!QDir().mkpath(dir) || !QFile::copy(path, copy)) {
        why = QStringLiteral("the file could not be copied: ") + path;
        return false;
    }
    // A copy of a read-only file would be read-only too, and the run writes into it.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), copy);
    QStringList messages;
    ui::setTestMode([&messages](const ui::Question& q) {
        messages << q.text;
        return ui::button(ui::vbYes);
    });
    const bool opened = OpenStartupDatabase();
    ui::setTestMode(&ReportUnexpectedQuestion);
    if (!messages.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(messages.join(u'\n')));
    if (!opened) why = QStringLiteral("the file could not be opened: ") + messages.join(u' ');
    return opened;
}

// Composes project 1 of the file for every group with the builder its settings choose, every question answered
// Yes: the builder for any number of subgroups stage by stage, the two-subgroup builder through its entry.
void makeUniversity(const QString& path);
void BM_File(benchmark::State& state, const QString& path, const QString& name) {
    makeUniversity(path);
    QString why;
    if (!openCopy(path, why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    const bool newMethod = vb::Val0(rsRasp->value(QStringLiteral("NewRaspMetod"))) != 0;
    if (newMethod)
        phases(state, true);
    else
        wholeRun(state, true, true);
    state.counters["new_method"] = newMethod ? 1 : 0;
    if (keepDir.isEmpty()) return;
    // The composed copy, closed first so that everything written is in the file.
    const QString copy = settings::GetSetting(QStringLiteral("User"), LastDatabaseKey());
    CloseProgramDatabase();
    const QString kept = QDir(keepDir).filePath(name);
    QFile::remove(kept);
    if (!QDir().mkpath(QFileInfo(kept).path()) || !QFile::copy(copy, kept))
        state.SkipWithError(("the composed copy could not be kept as " + kept).toStdString().c_str());
}

// The name of each file's run, in the output and under --keep: the file's folder and name ("a/inst.db"), so that
// files called alike in different folders are told apart; a name that still repeats gets " (2)", " (3)", ...
QStringList runNames(const QStringList& files) {
    QStringList names;
    for (const QString& path : files) {
        const QFileInfo info(path);
        const QString base = info.absoluteDir().dirName() + u'/' + info.fileName();
        QString name = base;
        for (int k = 2; names.contains(name); ++k) name = base + QStringLiteral(" (%1)").arg(k);
        names << name;
    }
    return names;
}

// The university fixture (the sample eight times over, university.h) at `path`, made there first when missing, in
// a folder of its own: a --db run on a university-size institution.
QStringList universityPaths;
void makeUniversity(const QString& path) {
    if (!universityPaths.contains(path) || QFileInfo::exists(path)) return;
    useFolder();
    QDir().mkpath(QFileInfo(path).path());
    if (!university::MakeUniversityFile(path))
        std::fprintf(stderr, "the university was not built at %s\n", qPrintable(path));
}

// Takes every --db=FILE, --university=FILE, --seconds=N and --keep=DIR out of the arguments, so that the benchmark
// library does not see them.
QStringList takeFiles(int& argc, char** argv) {
    QStringList files;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], "--db=", 5) == 0)
            files << QFile::decodeName(argv[i] + 5);
        else if (i > 0 && std::strncmp(argv[i], "--university=", 13) == 0)
            files << (universityPaths << QFile::decodeName(argv[i] + 13)).back();
        else if (i > 0 && std::strncmp(argv[i], "--seconds=", 10) == 0)
            stopSeconds = std::max(0, std::atoi(argv[i] + 10));
        else if (i > 0 && std::strncmp(argv[i], "--keep=", 7) == 0)
            keepDir = QFile::decodeName(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    InstallSampleStartup();
    const QStringList files = takeFiles(argc, argv);
    const auto registerFiles = [&files] {
        const QStringList names = runNames(files);
        for (int i = 0; i < files.size(); ++i)
            benchmark::RegisterBenchmark(("BM_File/" + names[i]).toStdString().c_str(), &BM_File, files[i], names[i])
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
    };
    return RunBenchmarks(argc, argv, registerFiles, &CloseProgramDatabase);
}
