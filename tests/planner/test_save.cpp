// The end of a run of either builder: classrooms and their warnings, the lessons and journal rows written, the
// journal group that one Undo takes back, the closing messages, and a failure that leaves everything as it
// was.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <tuple>

#include "../../bench/plannershapes.h"
#include "current/calc.h"
#include "current/undo.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/longcommand.h"
#include "data/status.h"
#include "diskfull.h"
#include "planner/oldbuilder.h"
#include "planner/save.h"
#include "planner_fixture.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "rowsbetweenturns.h"

using planner::RunEnd;

namespace {

// A lesson row without its key and stamp, as a test compares them.
using LessonRow = std::tuple<double, int, int, int, int, int, int, int, int>;  // DAT UR IDN IDP IDG IDA IDD IDGG IDR

// A builder: its entry as the dialog calls it, and whether it is the two-subgroup one.
struct Engine {
    const char* name;
    RunEnd (*entry)(int, int, const planner::Scope&, planner::Host&);
    bool old;
};
void PrintTo(const Engine& e, std::ostream* os) { *os << e.name; }

class Save : public PlannerDb, public ::testing::WithParamInterface<Engine> {
    testutil::Override<bool> jurOneKept_{JurOne};  // set by SetUp, turned by every journalled operation

public:
    void SetUp() override {
        PlannerDb::SetUp();
        setRasp("URPR_DAY", 0);
        setRasp("AUD_GR", true);
        setRasp("NewRaspMetod", !GetParam().old);
        ResetUndoRedo();
        JurOne = false;
    }

    RunEnd entry(int DoSost, planner::Host& on, const planner::Scope& scope = {}) {
        return GetParam().entry(DoSost, 1, scope, on);
    }
    std::unique_ptr<planner::Builder> builder() {
        if (GetParam().old) return std::make_unique<planner::OldBuilder>(0, 1, planner::Scope{}, host);
        return std::make_unique<planner::Builder>(0, 1, planner::Scope{}, host);
    }

    // A whole run of the builder; the closing message answered.
    QStringList run(int DoSost, const planner::Scope& scope = {}) {
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(entry(DoSost, host, scope), RunEnd::Placed) << host.lines.join('\n').toStdString();
        EXPECT_EQ(s.unanswered(), 0u);
        if (!s.asked().empty()) {
            EXPECT_EQ(s.asked().back().style, ui::vbInformation);
        }
        return s.messages();
    }

    QList<LessonRow> lessons(const QString& where = "IDR=1 AND ZP=False") {
        QList<LessonRow> out;
        auto rs = DB->OpenRecordset(
            "SELECT DAT, UR, IDN, IDP, IDG, IDA, IDD, IDGG, IDR FROM UROKI WHERE " + where + " ORDER BY ID",
            dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            out << LessonRow{vb::ToSerial(rs->value(0).toDateTime()),
                             rs->value(1).toInt(),
                             rs->value(2).toInt(),
                             rs->value(3).toInt(),
                             rs->value(4).toInt(),
                             rs->value(5).toInt(),
                             rs->value(6).toInt(),
                             rs->value(7).toInt(),
                             rs->value(8).toInt()};
        return out;
    }
    int count(const QString& sql) { return GetFieldValue(sql, "n").toInt(); }
    int nazna(int idn) { return value("SPNAGR", "NAZNA", "IDN", idn).toInt(); }
    int ida(int idg) { return GetFieldValue("SELECT IDA FROM UROKI WHERE IDG=? AND IDR=1", "IDA", {idg}).toInt(); }

    RecordingHost host;
};

QStringList warnings(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith("Предупреждение")) out << l;
    return out;
}

}  // namespace

TEST(CycleDayDate, FollowsTheStudyWeek) {
    struct Case {
        int dn, day;
        double date;
    };
    const Case cases[] = {{5, 1, 36409}, {5, 5, 36413}, {5, 6, 36416},  {6, 6, 36414}, {6, 7, 36416},
                          {7, 7, 36415}, {7, 8, 36416}, {6, 12, 36421}, {5, 20, 36434}};
    for (const Case& c : cases) EXPECT_EQ(planner::CycleDayDate(c.day, c.dn), c.date) << c.dn << " " << c.day;
}

TEST_P(Save, LessonsAndJournalRowsAsWritten) {
    basics();
    const int petrov = teacher("Петров П.П.");
    room(lecture, "102");
    // Lessons 2..4 are placed automatically: the first slot is lesson 2 of the first Monday, where the
    // search puts the subgroup's lesson.
    AvtoUrS = 2;
    setRasp("MinAv", 2);
    const int whole = item(ivanov, is1, lecture, math, 1), half = item(petrov, is1, lecture, math, 1, 2);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    EXPECT_EQ(run(0), QStringList{"Расписание составлено и сохранено."});
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    EXPECT_EQ(
        host.lines.mid(host.lines.size() - 3),
        (QStringList{"Расчет успешно завершен.", "Идет распределение аудиторий.", "Сохранение основного расписания."}));
    const QList<LessonRow> rows = lessons();
    ASSERT_EQ(rows.size(), 2);
    // Written teacher by teacher: Ivanov's lesson first.
    EXPECT_EQ(std::get<2>(rows[0]), whole);
    EXPECT_EQ(rows[1], (LessonRow{36409, 2, half, petrov, is1, r101, math, 2, 1}));
    // Each journal row copies its lesson, added by this run, under one marker and without a recount.
    auto j = DB->OpenRecordset(
        "SELECT [LAST].*, UROKI.ID AS LessonID, UROKI.IDGG AS LessonIDGG FROM [LAST] "
        "INNER JOIN UROKI ON [LAST].IDUR = UROKI.ID ORDER BY [LAST].ID",
        dao::dbOpenSnapshot);
    int journalled = 0;
    for (; !j->Eof(); j->MoveNext(), ++journalled) {
        EXPECT_EQ(j->value("REC").toInt(), 1);
        EXPECT_EQ(j->value("KOM").toString(), "составление основного расписания");
        EXPECT_EQ(j->value("ONE").toBool(), JurOne);
        EXPECT_FALSE(j->value("CALC").toBool());
        EXPECT_EQ(j->value("IDGG").toInt(), j->value("LessonIDGG").toInt());
        EXPECT_EQ(j->value("IDR").toInt(), 1);
        EXPECT_FALSE(j->value("HAND").toBool());
        // Placed at the run's moment on the wall clock, the lesson and its journal row alike.
        const QDateTime placed = j->value("DT").toDateTime();
        EXPECT_TRUE(placed >= before && placed <= after) << placed.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(placed,
                  GetFieldValue("SELECT DT FROM UROKI WHERE ID = ?", "DT", {j->value("LessonID")}).toDateTime());
    }
    EXPECT_EQ(journalled, 2);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE IDNN=0 AND IDI=0 AND ZP=False AND MORE=False AND "
                    "HAND=False"),
              2);
    EXPECT_EQ(nazna(whole), 1);
    EXPECT_EQ(nazna(half), 1);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить составление основного расписания");
}

TEST_P(Save, ComposingOverOldLessonsIsUndoneInOneStep) {
    basics();
    const int physics = subject("Физика"), petrov = teacher("Петров П.П.");
    room(lecture, "102");
    const int a = item(ivanov, is1, lecture, math, 2), b = item(petrov, is1, lecture, physics, 2);
    const QDate monday = vb::DateFromSerial(vb::kMainCycleStart);
    addLesson(a, monday, 3, 1, false, ivanov, is1, r101);
    addLesson(a, monday.addDays(1), 3, 1, false, ivanov, is1, r101);
    const int otherProject = addLesson(b, monday, 1, 2, false, petrov, is1, r101);
    // A row taken out of the term's workload: the run removes its old lesson and places none, so its count falls
    // to nothing although no lesson of the run names it.
    const int gone = item(petrov, is1, lecture, math, 1);
    addLesson(gone, monday.addDays(2), 3, 1, false, petrov, is1, r101);
    DB->Execute("UPDATE SPNAGR SET CHSEM=0 WHERE IDN=?", {gone});
    CalcNazna(1, 0);
    const QList<LessonRow> old = lessons();
    ASSERT_EQ(nazna(b), 0);
    ASSERT_EQ(nazna(gone), 1);

    run(0);
    EXPECT_EQ(lessons().size(), 4);
    EXPECT_EQ(nazna(gone), 0);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE REC=0 AND KOM='удаление основного расписани (вер.1)'"), 3);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE REC=1 AND KOM='составление основного расписания'"), 4);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM (SELECT DISTINCT [ONE] FROM [LAST])"), 1);
    EXPECT_EQ(nazna(a), 2);
    EXPECT_EQ(nazna(b), 2);

    UndoLast();
    EXPECT_EQ(StatusText(), "Последнее действие отменено.");
    QList<LessonRow> back = lessons();
    std::sort(back.begin(), back.end());
    QList<LessonRow> expected = old;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(back, expected);
    EXPECT_EQ(count(QString("SELECT Count(*) AS n FROM UROKI WHERE ID=%1").arg(otherProject)), 1);
    EXPECT_EQ(nazna(a), 2);
    EXPECT_EQ(nazna(b), 0);  // the run's lessons of b are gone again
    EXPECT_EQ(nazna(gone), 1);
    EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");

    RedoLast();
    EXPECT_EQ(lessons().size(), 4);
    EXPECT_EQ(nazna(b), 2);
}

TEST_P(Save, CompletingJournalsOnlyItsOwnLessons) {
    basics();
    const int a = item(ivanov, is1, lecture, math, 3);
    const int kept = addLesson(a, vb::DateFromSerial(vb::kMainCycleStart), 2, 1, false, ivanov, is1, r101);
    run(1);
    EXPECT_EQ(lessons().size(), 3);
    EXPECT_EQ(count(QString("SELECT Count(*) AS n FROM UROKI WHERE ID=%1").arg(kept)), 1);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE REC=1 AND KOM='досоставление основного расписания'"), 2);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), 2);
    // The first group of an empty journal carries True.
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE [ONE]=True"), 2);
    EXPECT_EQ(nazna(a), 3);
    UndoLast();
    EXPECT_EQ(lessons().size(), 1);
    EXPECT_EQ(nazna(a), 1);
}

// Stopped at the first time check: kept, what was placed is saved with the partial message; declined, nothing
// is written.
TEST_P(Save, StoppedRunKeepsWhatWasPlaced) {
    // The clock runs three minutes at every reading: the first time check finds the limit passed.
    struct HurriedHost : RecordingHost {
        qint64 now = 0;
        qint64 Clock() override { return now += 3 * 60 * 1000; }
    };
    KolDn = 5;
    AvtoUrPo = 2;
    setRasp("DN", 5);
    setRasp("MaxAv", 2);
    const int type = this->type("Лекционная");
    for (const char* r : {"101", "102", "103"}) room(type, r);
    std::vector<int> ts, gs;
    for (const char* t : {"Иванов И.И.", "Петров П.П.", "Сидоров С.С."}) ts.push_back(teacher(t));
    for (const char* g : {"ИС-1", "ИС-2", "ИС-3"}) gs.push_back(group(g));
    const int math = subject("Математика");
    for (auto [g, t, ch] :
         std::vector<std::array<int, 3>>{{0, 1, 6}, {0, 0, 4}, {1, 0, 8}, {1, 0, 8}, {2, 1, 3}, {2, 1, 7}})
        item(ts[t], gs[g], type, math, ch);
    const QStringList asked{"Затруднительно составить расписание. Продолжить расчет?",
                            "Сохранить частично составленное расписание?"};
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        HurriedHost hurried;
        ui::Script s{ui::button(ui::vbNo), ui::button(keep ? ui::vbYes : ui::vbNo), ui::button(ui::vbOK)};
        EXPECT_EQ(entry(0, hurried), keep ? RunEnd::Placed : RunEnd::NotSaved);
        if (!keep) {
            EXPECT_EQ(s.messages(), asked);
            EXPECT_EQ(hurried.lines.last(), "Расписание не было сохранено.");
            EXPECT_EQ(lessons().size(), 0);
            EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), 0);
            continue;
        }
        EXPECT_EQ(s.messages(), asked + QStringList{"Расписание частично составлено и сохранено."});
        EXPECT_TRUE(hurried.lines.contains("Расчет расписания прерван."));
        EXPECT_FALSE(hurried.lines.contains("Расчет успешно завершен."));
        EXPECT_GT(lessons().size(), 0);
        EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), lessons().size());
    }
}

TEST_P(Save, FailureDuringTheSaveLeavesEverythingAsItWas) {
    basics();
    const int petrov = teacher("Петров П.П.");
    room(lecture, "102");
    const int a = item(ivanov, is1, lecture, math, 2), b = item(petrov, is1, lecture, subject("Физика"), 2);
    addLesson(a, vb::DateFromSerial(vb::kMainCycleStart), 3, 1, false, ivanov, is1, r101);
    CalcNazna(1, 0);
    const QList<LessonRow> before = lessons();
    // Petrov's lessons are written after Ivanov's: the failure comes half way through the writing.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           QString("CREATE TEMP TRIGGER refuse BEFORE INSERT ON UROKI WHEN NEW.IDP = %1 BEGIN "
                                   "SELECT RAISE(ABORT, 'refused'); END;")
                               .arg(petrov)
                               .toUtf8(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(entry(0, host), RunEnd::Unexpected);
    ASSERT_EQ(s.messages().size(), 1u);
    EXPECT_TRUE(s.messages()[0].startsWith("Извините, но произошла непредвиденная ошибка: "))
        << s.messages()[0].toStdString();
    EXPECT_TRUE(s.messages()[0].endsWith(" Обратитесь к разработчику."));
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_EQ(lessons(), before);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), 0);
    EXPECT_EQ(nazna(a), 1);
    EXPECT_EQ(nazna(b), 0);
    EXPECT_FALSE(JurOne);
    EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
    EXPECT_EQ(DB->transactionLevel(), 0);
}

// The disk of the file fills up at the save, in the ways a write meets a full disk: the engine may add no page to
// the file, or the system refuses to write (here the save's journal); both make the engine undo the whole
// transaction. A statement refused for want of room that the engine undoes alone leaves the run's earlier writes to
// the program. The message says so and names the file, the protocol says the timetable was not saved, and the file
// is as the run found it: the lessons, the journal, the placed counts and the run's numbering of the workload. Once
// there is room the same run saves.
TEST_P(Save, ADiskWithoutRoomAtTheSaveIsToldAndLeavesEverythingAsItWas) {
    basics();
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2");
    room(lecture, "102");
    // More lessons than the pages the file has can take.
    std::vector<int> rows;
    for (const int g : {is1, is2})
        for (const int t : {ivanov, petrov}) rows.push_back(item(t, g, lecture, math, 12));
    addLesson(rows[0], vb::DateFromSerial(vb::kMainCycleStart), 3, 1, false, ivanov, is1, r101);
    CalcNazna(1, 0);
    const auto stored = [&] {
        QStringList out;
        auto rs = DB->OpenRecordset("SELECT IDN, [IN], NAZNA FROM SPNAGR ORDER BY IDN", dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->value(0).toString() + u'|' + rs->value(1).toString() + u'|' + rs->value(2).toString();
        return out;
    };
    const QList<LessonRow> before = lessons();
    const QStringList workload = stored();
    // Fills the disk when the protocol reaches the save.
    struct FillingHost : RecordingHost {
        std::function<void()> fill;
        void AddProtocolLine(const QString& line, int term) override {
            RecordingHost::AddProtocolLine(line, term);
            if (line == "Сохранение основного расписания.") fill();
        }
    };
    std::optional<testutil::NoMorePages> noPages;
    std::optional<testutil::DiskFullAfter> full;
    const struct {
        const char* name;
        std::function<void()> fill;
    } ways[] = {
        {"no page may be added", [&] { noPages.emplace(DB->handle()); }},
        {"the system refuses the write", [&] { full.emplace(1024); }},
        {"a statement refused alone",
         [] {
             ASSERT_EQ(sqlite3_exec(DB->handle(),
                                    "CREATE TEMP TRIGGER no_room BEFORE INSERT ON UROKI BEGIN "
                                    "SELECT RAISE(ABORT, 'JET3035 database or disk is full'); END;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        FillingHost filling;
        filling.fill = way.fill;
        ui::Script s{ui::button(ui::vbOK)};
        const RunEnd end = entry(0, filling);
        full.reset();
        noPages.reset();
        sqlite3_exec(DB->handle(), "DROP TRIGGER IF EXISTS no_room", nullptr, nullptr, nullptr);
        EXPECT_EQ(end, RunEnd::DiskFull);
        EXPECT_EQ(s.messages(),
                  QStringList{"Недостаточно места на диске, где находится файл базы данных «" + DB->Name() +
                              "». Расписание не сохранено: база данных осталась такой, какой была до "
                              "составления. Освободите место на диске и повторите."});
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        ASSERT_GE(filling.lines.size(), 2);
        EXPECT_EQ(filling.lines.mid(filling.lines.size() - 2),
                  (QStringList{"Сохранение основного расписания.",
                               "Расписание не сохранено: недостаточно места на диске. База данных осталась такой, "
                               "какой была до составления."}));
        EXPECT_EQ(lessons(), before);
        EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), 0);
        EXPECT_EQ(stored(), workload);
        EXPECT_FALSE(JurOne);
        EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(entry(0, host), RunEnd::Placed);
    EXPECT_EQ(s.messages(), QStringList{"Расписание составлено и сохранено."});
    EXPECT_EQ(lessons().size(), 48);
}

TEST_P(Save, OwnClassroomsFollowTheSetting) {
    basics();
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2");
    const int own = room(lecture, "201");
    // Both lessons fall in the first slot; the classroom is the own one of group ИС-1 and of Petrov,
    // who teaches ИС-2.
    DB->Execute("UPDATE SPGRUP SET IDA=? WHERE IDG=?", {own, is1});
    DB->Execute("UPDATE SPPREP SET IDA=? WHERE IDP=?", {own, petrov});
    item(ivanov, is1, lecture, math, 1);
    item(petrov, is2, lecture, math, 1);
    for (const bool groupsFirst : {true, false}) {
        SCOPED_TRACE(groupsFirst);
        setRasp("AUD_GR", groupsFirst);
        run(0);
        EXPECT_EQ(ida(groupsFirst ? is1 : is2), own);
        EXPECT_EQ(ida(groupsFirst ? is2 : is1), r101);
    }
}

TEST_P(Save, SizeWarningsOnlyForWholeGroupsInSmallKnownClassrooms) {
    basics();
    const int lab = type("Лаборатория"), pc = type("Компьютерный"), hall = type("Зал");
    const int small = room(lecture, "101а", 10);  // a mandatory classroom
    room(lab, "Л1", 5);
    room(pc, "К1", 0);  // size unknown
    const int ownGroup = room(hall, "301", 20), ownTeacher = room(hall, "302", 20);
    const int petrov = teacher("Петров П.П."), sidorov = teacher("Сидоров С.С."), orlov = teacher("Орлов О.О.");
    const int is2 = group("ИС-2", 1, 40), is3 = group("ИС-3", 1, 40);
    DB->Execute("UPDATE SPGRUP SET IDA=? WHERE IDG=?", {ownGroup, is2});
    DB->Execute("UPDATE SPPREP SET IDA=? WHERE IDP=?", {ownTeacher, orlov});
    item(ivanov, is1, lecture, math, 1, 0, small);
    item(petrov, is1, lab, math, 1, 1);  // a subgroup in a small classroom
    item(sidorov, is1, pc, math, 1);     // a classroom of unknown size
    item(sidorov, is2, hall, math, 1);   // the group's own classroom
    item(orlov, is3, hall, math, 1);     // the teacher's own classroom
    // A classroom of no recorded size, and a group of no recorded size in a small classroom.
    const int media = type("Мультимедийная"), tiny = type("Кабинет");
    DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT) VALUES ('М1', ?);", {media});
    room(tiny, "5а", 5);
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO) VALUES ('ИС-4', 1);");
    const int is4 = GetFieldValue("SELECT Max(IDG) AS k FROM SPGRUP", "k").toInt();
    item(orlov, is2, media, math, 1);
    item(petrov, is4, tiny, math, 1);
    run(0);
    const int ur = GetFieldValue("SELECT UR FROM UROKI WHERE IDP=?", "UR", {ivanov}).toInt();
    const QStringList expected = {
        "Предупреждение: Назначена аудитория 101а у преподавателя Иванов И.И. урок " + QString::number(ur) +
            " на группу ИС-1, которая меньше по вместимости, чем количество в группе.",
        "Предупреждение: Назначена приоритетная аудитория 301 у группы ИС-2, которая меньше по вместимости, чем "
        "количество в группе.",
        "Предупреждение: Назначена приоритетная аудитория 302 у преподавателя Орлов О.О. на группу ИС-3, которая "
        "меньше по вместимости, чем количество в группе."};
    EXPECT_EQ(warnings(host.lines), expected);
    EXPECT_EQ(ida(is2), ownGroup);
    EXPECT_EQ(ida(is3), ownTeacher);
}

// Composing a project that holds no lesson: the run's rows form a journal group of their own, after the one
// before, so one Undo takes back exactly this run.
TEST_P(Save, ComposingAnEmptyProjectIsUndoneInOneStep) {
    basics();
    const int a = item(ivanov, is1, lecture, math, 2);
    const int earlier = addLesson(a, vb::DateFromSerial(vb::kMainCycleStart), 1, 2, false, ivanov, is1, r101);
    JournalTransaction([&] {
        BeginJournalGroup();
        JournalLessons("UROKI.ID = ?", {earlier}, 1, "перенос занятия", false);
    });
    После_действия();
    ASSERT_TRUE(JurOne);
    run(0);
    EXPECT_EQ(lessons().size(), 2);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE [ONE]=False AND KOM='составление основного расписания'"),
              2);
    UndoLast();
    EXPECT_EQ(lessons().size(), 0);
    EXPECT_EQ(lessons("IDR=2").size(), 1);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить перенос занятия");
}

// Week 2 of a six-day cycle with lessons 2..5: slot 25 is the first lesson of cycle day 7, Monday 13 September.
TEST_P(Save, FirstSlotOfTheSecondWeekTakesItsDate) {
    AvtoUrS = 2;
    AvtoUrPo = 5;
    setRasp("MinAv", 2);
    setRasp("MaxAv", 5);
    basics();
    const int row = item(ivanov, is1, lecture, math, 1);
    for (int day = 1; day <= 6; ++day) lesson(cycleDate(1, day), 255, 0, is1, 0, 0, true);
    run(0);
    EXPECT_EQ(lessons("IDR=1 AND ZP=False"), (QList<LessonRow>{{36416, 2, row, ivanov, is1, r101, math, 0, 1}}));
}

// Subgroup lessons of one subject that the search left in two slots study in parallel after the post-pass,
// subgroup 1 listed first; lessons of two subjects stay apart. Petrov cannot teach on the first Monday's
// first lesson, where Ivanov's lesson goes.
TEST_P(Save, PostPassPairsOneSubjectOnly) {
    for (const bool sameSubject : {true, false}) {
        SCOPED_TRACE(sameSubject);
        resetData();
        basics();
        room(lecture, "102");
        const int petrov = teacher("Петров П.П.");
        const int first = item(ivanov, is1, lecture, math, 1, 1);
        const int second = item(petrov, is1, lecture, sameSubject ? math : subject("Физика"), 1, 2);
        lesson(cycleDate(1, 1), 1, petrov, 0, 0, 0, true);
        run(0);
        const QList<LessonRow> rows = lessons();
        ASSERT_EQ(rows.size(), 2);
        const auto slot = [](const LessonRow& r) { return std::pair{std::get<0>(r), std::get<1>(r)}; };
        EXPECT_EQ(slot(rows[0]) == slot(rows[1]), sameSubject);
        EXPECT_EQ(std::get<2>(rows[0]), first);
        EXPECT_EQ(std::get<2>(rows[1]), second);
    }
}

TEST_P(Save, LessonWithoutAFreeClassroomKeepsNone) {
    basics();
    item(ivanov, is1, lecture, math, 2);
    const std::unique_ptr<planner::Builder> b = builder();
    b->Start();
    ASSERT_TRUE(b->Prepare());
    b->Availability();
    ASSERT_EQ(b->Capacities(), RunEnd::Prepared);
    ASSERT_EQ(b->Search(), RunEnd::Placed);
    planner::WorkData& d = b->work();
    for (int h = 1; h <= b->geometry().CycleSlots; ++h) d.RoomOpen(1, h) = h > 1;
    b->Classrooms();
    const std::vector<planner::BuiltLesson> built = b->BuiltLessons();
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].IDA, 0);  // slot 1: the only classroom is banned
    EXPECT_EQ(built[1].IDA, r101);
}

INSTANTIATE_TEST_SUITE_P(Builders, Save,
                         ::testing::Values(Engine{"s3", &planner::s3, false}, Engine{"s3_old", &planner::s3_old, true}),
                         [](const ::testing::TestParamInfo<Engine>& info) { return std::string(info.param.name); });

// A term of lessons, more than one statement of the bulk writing holds, composed over a timetable already there:
// every journal row copies its lesson whole, in the lessons' order, the journal stands on its last row, and one Undo
// takes the run back to the timetable before it.
TEST_P(Save, ATermOfLessonsIsJournalledWholeAndUndoneInOneStep) {
    resetData();
    DB->Execute("DELETE FROM SPRASP;");
    plannershapes::Size size = plannershapes::SizeOf(plannershapes::Kind::Light, 1, true);
    size.groups = 8;
    const plannershapes::Shape shape = plannershapes::Make(size);
    plannershapes::Store(shape, QDate(2026, 9, 1), QDate(2026, 12, 31));
    setRasp("NewRaspMetod", !GetParam().old);
    run(0);
    const QList<LessonRow> first = lessons();
    ASSERT_GT(first.size(), 150);
    DB->Execute("DELETE FROM [LAST];");
    OpenJournal();
    host.lines.clear();
    run(0);
    const int n = count("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False");
    ASSERT_EQ(n, first.size());
    // The removal of the first run's lessons, then a row per lesson added.
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE REC=0"), first.size());
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] WHERE REC=1"), n);
    QString same = "SELECT Count(*) AS n FROM [LAST] INNER JOIN UROKI ON [LAST].IDUR = UROKI.ID WHERE [LAST].REC=1 "
                   "AND [LAST].KOM='составление основного расписания' AND [LAST].CALC=False";
    for (const QString& c : LessonColumns())
        same += QStringLiteral(" AND Nz([LAST].%1,-7)=Nz(UROKI.%1,-7)").arg(c);
    EXPECT_EQ(count(same), n);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST] a INNER JOIN [LAST] b ON b.ID = a.ID + 1 WHERE a.REC=1 AND "
                    "b.REC=1 AND b.IDUR <> a.IDUR + 1"),
              0);
    EXPECT_EQ(JournalPosition(), count("SELECT Max(ID) AS n FROM [LAST]"));
    UndoLast();
    QList<LessonRow> back = lessons(), before = first;
    std::sort(back.begin(), back.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(back, before);
}

namespace {

class SaveInSlices : public PlannerDb {
protected:
    testutil::Override<bool> jurOneKept_{JurOne};
    // Every progress point turns the event loop, so that the rows written between two of them are counted.
    testutil::Override<int> turnKept_{LongCommandTurnMs, 0};
    RecordingHost host;
};

}  // namespace

// A term of lessons saved over the term before it, the old lessons removed under the same journal group: the save is
// a long command, the event loop turning between a few hundred rows written (counted, not timed: every progress point
// turns the loop here), so the window is painted and its waiting text shows while a large institution's term is saved.
TEST_F(SaveInSlices, TheLoopTurnsBetweenAFewHundredRowsWritten) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 6);
    std::vector<planner::BuiltLesson> term;
    for (int k = 0; k < 3000; ++k)
        term.push_back(
            {.day = 1 + k % 12, .UR = 1 + k / 12 % 4, .IDN = row, .IDP = ivanov, .IDG = is1, .IDA = r101, .IDD = math});
    {
        ui::Script s{ui::button(ui::vbOK)};
        planner::WriteBuiltTimetable(0, 1, {}, term, false, host);
    }
    RowsBetweenTurns rows;
    {
        ui::Script s{ui::button(ui::vbOK)};
        planner::WriteBuiltTimetable(0, 1, {}, term, false, host);
        EXPECT_EQ(s.messages(), QStringList{"Расписание составлено и сохранено."});
    }
    rows.stop();
    // The second save wrote 12,000 rows: the removal of 3,000 lessons with their journal rows, then 3,000 lessons and
    // theirs.
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 9000);
    EXPECT_LE(rows.mostWritten(), 1100) << "rows written without a turn of the event loop";
    EXPECT_EQ(rows.painted(), QStringList{"Сохранение основного расписания."});
    EXPECT_EQ(StatusText(), "Расписание составлено и сохранено.");
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False", "n").toInt(), 3000);
}
