// The two-subgroup builder up to its placement: the cycle, items in key order with subgroups 1 and 2 only,
// the group lists, the calendar and bans, the caps and demands, every refusal, the feasibility test and
// the failure report.
#include <sqlite3.h>

#include <functional>
#include <map>

#include "planner/oldbuilder.h"
#include "planner/steps.h"
#include "planner_fixture.h"
#include "platform/ui/ui.h"

using planner::OldBuilder;
using planner::RunEnd;

namespace {

const QString kDataError = QStringLiteral("Невозможно составить расписание из-за имеющихся ошибок в базе данных.");
const QString kAdvice = QStringLiteral(
    "\r\nРекомендации по исправлению: \r\n1. В параметрах программы увеличьте значение пар. "
    "Сервис->Параметры->Расписание->Автоматически назначать занятия на пары\r\n2. Уменьшите количество занятий "
    "нагрузки\r\n3. Удалите запреты в расписании");

class OldRun : public PlannerDb {
public:
    void SetUp() override {
        PlannerDb::SetUp();
        setRasp("URPR_DAY", 0);
        setRasp("NewRaspMetod", false);
    }
    void TearDown() override {
        sqlite3_exec(DB->handle(), "DROP TRIGGER IF EXISTS lost;", nullptr, nullptr, nullptr);
        PlannerDb::TearDown();
    }
    void cycle(int kn, int dn, int lessons) {
        KolNed = kn;
        KolDn = dn;
        AvtoUrS = 1;
        AvtoUrPo = lessons;
        setRasp("KN", kn);
        setRasp("DN", dn);
        setRasp("MaxAv", lessons);
    }
    // The start and the preparation.
    bool prepare(OldBuilder& b) {
        b.Start();
        return b.Prepare();
    }
    // Then the availability and capacities, as the run takes them.
    RunEnd upToFeasibility(OldBuilder& b) {
        if (!prepare(b)) return RunEnd::DataError;
        b.Availability();
        return b.Capacities();
    }
    int count(const char* sql) { return GetFieldValue(QString::fromLatin1(sql), "n").toInt(); }
    RecordingHost host;
};

}  // namespace

TEST_F(OldRun, CycleGeometryAndPhrase) {
    struct Case {
        int kn, dn, lessons, days, allSlots, week;
        const char* phrase;
    };
    for (const Case c : {Case{2, 6, 4, 12, 48, 24, "в 2-х неделях"}, Case{1, 5, 4, 5, 20, 20, "в 1 неделе"}}) {
        KolNed = c.kn;
        KolDn = c.dn;
        AvtoUrPo = c.lessons;
        OldBuilder b(0, 1, {}, host);
        b.Start();
        EXPECT_EQ(b.geometry().CycleDays, c.days);
        EXPECT_EQ(b.geometry().DayLessons, 4);
        EXPECT_EQ(b.geometry().CycleSlots, c.allSlots);
        EXPECT_EQ(b.geometry().WeekSlots, c.week);
        EXPECT_EQ(b.weeksPhrase(), QString::fromUtf8(c.phrase));
    }
}

// Items are numbered in key order; subgroups above 2 are no items even where the settings allow them.
TEST_F(OldRun, ItemsInKeyOrderWithoutHigherSubgroups) {
    setRasp("MaxPgg", 3);
    basics();
    const int petrov = teacher("Петров П.П.");
    const int whole = item(ivanov, is1, lecture, math, 6);
    const int sub2 = item(petrov, is1, lecture, math, 5, 2);
    const int sub3 = item(petrov, is1, lecture, math, 4, 3);
    const int sub1 = item(ivanov, is1, lecture, math, 4, 1);
    OldBuilder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    EXPECT_EQ(b.data().ItemCount, 3);
    EXPECT_EQ(b.data().ItemIDN, (std::vector<qint32>{0, whole, sub2, sub1}));
    for (auto [idn, in] : {std::pair{whole, 1}, {sub2, 2}, {sub3, 0}, {sub1, 3}}) EXPECT_EQ(itemNo(idn), in) << idn;
}

TEST_F(OldRun, GroupListsInPlacementOrder) {
    // A label is a subject letter and a subgroup digit; W is a whole-group item of its own teacher, whose
    // lessons give that teacher's load.
    struct Row {
        const char* label;
        int sub, load;
    };
    struct Case {
        std::vector<Row> rows;
        QStringList order;
    };
    const Case cases[] = {
        {{{"W", 0, 4}, {"A1", 1, 2}, {"B2", 2, 2}, {"A2", 2, 2}, {"D1", 1, 2}}, {"A1", "A2", "D1", "B2", "W"}},
        {{{"A1", 1, 2}, {"B2", 2, 2}, {"D1", 1, 2}, {"D2", 2, 2}}, {"A1", "D1", "D2", "B2"}},
        {{{"B2", 2, 2}, {"W1", 0, 4}, {"A1", 1, 2}, {"W2", 0, 4}, {"E2", 2, 2}, {"A2", 2, 2}},
         {"A1", "A2", "B2", "E2", "W2", "W1"}},
        {{{"W1", 0, 2}, {"W2", 0, 6}, {"W3", 0, 4}}, {"W2", "W3", "W1"}},
    };
    for (const Case& c : cases) {
        resetData();
        basics();
        std::map<qint32, QString> labels;
        std::map<QString, int> subjects;
        for (const Row& r : c.rows) {
            const QString label = QString::fromUtf8(r.label);
            const QString letter = label.left(1);
            if (!subjects.count(letter)) subjects[letter] = subject(letter);
            const int who = r.sub == 0 ? teacher(label) : ivanov;
            labels[item(who, is1, lecture, subjects[letter], r.load, r.sub)] = label;
        }
        OldBuilder b(0, 1, {}, host);
        ASSERT_TRUE(prepare(b));
        b.Availability();
        const planner::WorkData& d = b.data();
        QStringList got;
        for (int k = 1; k <= d.GroupItems(1, 0); ++k) got << labels[d.ItemIDN[d.GroupItems(1, k)]];
        EXPECT_EQ(got, c.order);
    }
}

// Which slots a ban closes for the teacher (T), the group (G) and the classroom (R), with lessons 1..4.
TEST_F(OldRun, CalendarAndBans) {
    enum Who { Teacher = 1, Group = 2, Room = 4 };
    struct Case {
        const char* name;
        int kn, dn, week, weekday, ur, who, idgg;
        QStringList closed;
    };
    const std::vector<Case> cases = {
        {"Saturday with five days", 2, 5, 1, 6, 255, Teacher, 0, {}},
        {"Sunday of week 2 with five days", 2, 5, 2, 7, 1, Teacher, 0, {}},
        {"Monday of week 2 is day 6", 2, 5, 2, 1, 255, Teacher, 0, {"T21", "T22", "T23", "T24"}},
        {"lesson 3 of Tuesday in week 2", 2, 6, 2, 2, 3, Teacher, 0, {"T31"}},
        {"whole Tuesday of week 1", 2, 6, 1, 2, 255, Teacher, 0, {"T5", "T6", "T7", "T8"}},
        {"lesson after the window", 2, 6, 1, 1, 5, Teacher, 0, {}},
        {"lesson before the window", 2, 6, 1, 1, 0, Teacher, 0, {}},
        {"subgroup 2 closes the group", 2, 6, 1, 1, 2, Group, 2, {"G2"}},
        {"teacher and classroom", 2, 6, 1, 3, 1, Teacher | Room, 0, {"T9", "R9"}},
        {"week 2 of a one-week cycle", 1, 6, 2, 1, 1, Teacher, 0, {}},
        {"week 4 of four", 4, 6, 4, 1, 255, Group, 0, {"G73", "G74", "G75", "G76"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(c.kn, c.dn, 4);
        basics();
        item(ivanov, is1, lecture, math, 4, 0, r101);
        lesson(cycleDate(c.week, c.weekday), c.ur, c.who & Teacher ? ivanov : 0, c.who & Group ? is1 : 0,
               c.who & Room ? r101 : 0, 0, true, c.idgg);
        OldBuilder b(0, 1, {}, host);
        ASSERT_TRUE(prepare(b));
        b.Availability();
        const planner::WorkData& d = b.data();
        QStringList closed;
        for (int h = 1; h <= b.geometry().CycleSlots; ++h) {
            if (d.TeacherOpen(1, h) == 0) closed << QStringLiteral("T%1").arg(h);
            if (d.GroupOpen(1, h) == 0) closed << QStringLiteral("G%1").arg(h);
            if (d.RoomOpen(1, h) == 0) closed << QStringLiteral("R%1").arg(h);
        }
        EXPECT_EQ(closed, c.closed);
    }
}

TEST_F(OldRun, DailyCapsFromTheSpread) {
    cycle(2, 5, 4);  // 10 days
    basics();
    const int ten = item(ivanov, is1, lecture, math, 10), eleven = item(ivanov, is1, lecture, math, 11),
              none = item(ivanov, is1, lecture, math, 0);
    OldBuilder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    for (auto [idn, cap] : {std::pair{ten, 1}, {eleven, 2}, {none, 0}})
        EXPECT_EQ(b.data().ItemDay(itemNo(idn), 0), cap);
}

TEST_F(OldRun, DailyCapsWidenedByTheSetting) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 10);  // 10 lessons in 12 days
    for (auto [setting, cap] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {4, 4}}) {
        setRasp("URPR_DAY", setting);
        OldBuilder b(0, 1, {}, host);
        ASSERT_EQ(upToFeasibility(b), RunEnd::Prepared);
        EXPECT_EQ(b.data().ItemDay(itemNo(row), 0), cap) << setting;
    }
    // A base of 5 with the setting 2 stops at a day of 4 lessons.
    EXPECT_EQ(planner::DayCap(5, 4, 2), 4);
}

TEST_F(OldRun, DemandsOfTeacherTypeAndGroup) {
    cycle(4, 7, 12);
    basics();
    const int is2 = group("ИС-2"), petrov = teacher("Петров П.П.");
    item(ivanov, is1, lecture, math, 150);
    item(ivanov, is2, lecture, math, 150);
    item(petrov, is2, lecture, math, 7, 2, r101);  // a second subgroup: not the group's own time
    item(petrov, is2, lecture, math, 5, 1);
    OldBuilder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    const planner::WorkData& d = b.data();
    EXPECT_EQ(d.TeacherDemand, (std::vector<int>{0, 255, 12}));
    EXPECT_EQ(d.TypeDemand, (std::vector<int>{0, 312}));
    EXPECT_EQ(d.GroupDemand, (std::vector<int>{0, 150, 155}));
    EXPECT_EQ(d.RoomDemand, (std::vector<int>{0, 7}));
}

// Each faulty institution is refused with its own line, then the data-error message.
TEST_F(OldRun, RefusalsOfFaultyData) {
    // Makes the numbering of a reference book miss its row, as if the row had gone meanwhile.
    const auto lose = [](const char* table, const char* column) {
        return [=](OldRun&) {
            const QByteArray sql = QByteArray("CREATE TEMP TRIGGER lost BEFORE UPDATE ON ") + table + " WHEN NEW." +
                                   column + " > 0 BEGIN SELECT RAISE(IGNORE); END;";
            ASSERT_EQ(sqlite3_exec(DB->handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        };
    };
    const auto faulty = [](std::function<int(OldRun&)> add) {
        return [add](OldRun& t) {
            add(t);
            t.item(t.ivanov, t.is1, t.lecture, t.math, 4);  // after the faulty row: keeps IN 0
        };
    };
    struct Case {
        const char* name;
        std::function<void(OldRun&)> spoil;  // runs after basics() and one good row
        const char* line;
        int numbered;  // workload rows with an item number afterwards
    };
    const std::vector<Case> cases = {
        {"no term workload", [](OldRun&) { DB->Execute("UPDATE SPNAGR SET CHSEM = 0;"); },
         "Не заполнен справочник преподавателей или нагрузки.", 0},
        {"teacher lost", lose("SPPREP", "IP"), "Ошибка в поиске преподавателя.", 0},
        {"no group", [](OldRun&) { DB->Execute("DELETE FROM SPGRUP;"); }, "Не заполнен справочник групп или нагрузки.",
         0},
        {"group lost", lose("SPGRUP", "IG"), "Ошибка в поиске группы в справочнике.", 0},
        {"no classroom type", [](OldRun&) { DB->Execute("DELETE FROM SPAUD;"); },
         "Не заполнен справочник типов аудиторий или нагрузки.", 0},
        {"type lost", lose("SPAUD", "IT"), "Ошибка в поиске типа аудитории.", 0},
        {"no classroom", [](OldRun&) { DB->Execute("DELETE FROM SPKAUD;"); }, "Не заполнен справочник аудиторий.", 0},
        {"no classroom of a used type",
         [](OldRun& t) { DB->Execute("UPDATE SPKAUD SET IDT = ?;", {t.type("Спортзал")}); },
         "Не заполнен справочник аудиторий или нагрузки.", 0},
        {"only a third subgroup", [](OldRun&) { DB->Execute("UPDATE SPNAGR SET IDGG = 3;"); },
         "Не заполнен справочник нагрузки.", 0},
        {"no row in the period", [](OldRun&) { DB->Execute("UPDATE SPNAGR SET DATKK = ?;", {QDate(2026, 8, 31)}); },
         "Справочник нагрузки не заполнен.", 0},
        {"no teacher", faulty([](OldRun& t) { return t.item(0, t.is1, t.lecture, t.math, 4); }),
         "В нагрузке группы ИС-1 не указан преподаватель.", 1},
        {"unknown teacher", faulty([](OldRun& t) { return t.item(999, t.is1, t.lecture, t.math, 4); }),
         "В нагрузке группы ИС-1 указанный преподаватель не найден в справочнике преподавателей.", 1},
        {"no group of a row", faulty([](OldRun& t) { return t.item(t.ivanov, 0, t.lecture, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. не указана группа.", 1},
        {"unknown group", faulty([](OldRun& t) { return t.item(t.ivanov, 999, t.lecture, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. указанная группа не найдена в справочнике групп.", 1},
        {"no type of a row", faulty([](OldRun& t) { return t.item(t.ivanov, t.is1, 0, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. в группе ИС-1 не указан тип аудитории.", 1},
        {"unknown type", faulty([](OldRun& t) { return t.item(t.ivanov, t.is1, 999, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. указанный тип аудитории не найден в справочнике типов.", 1},
        {"unknown classroom", faulty([](OldRun& t) { return t.item(t.ivanov, t.is1, t.lecture, t.math, 4, 0, 999); }),
         "В нагрузке преподавателя Иванов И.И. указанная аудитория не найдена в справочнике аудиторий.", 1},
        {"41 lessons in 40 slots", faulty([](OldRun& t) { return t.item(t.ivanov, t.is1, t.lecture, t.math, 41); }),
         "В нагрузке преподавателя Иванов И.И. в группе ИС-1 по дисциплине Математика превышено допустимое количество "
         "занятий в 2-х неделях.",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        cycle(2, 5, 4);
        basics();
        const int good = item(ivanov, is1, lecture, math, 6);
        c.spoil(*this);
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(planner::s3_old(0, 1, {}, host), RunEnd::DataError);
        sqlite3_exec(DB->handle(), "DROP TRIGGER IF EXISTS lost;", nullptr, nullptr, nullptr);
        EXPECT_EQ(host.lines.size(), 3);
        EXPECT_EQ(host.lines.last(), QString::fromUtf8(c.line));
        EXPECT_EQ(s.messages(), QStringList{kDataError});
        EXPECT_EQ(s.asked().at(0).style, ui::vbExclamation);
        EXPECT_EQ(count("SELECT Count(*) AS n FROM SPNAGR WHERE [IN] > 0"), c.numbered);
        if (c.numbered > 0) {
            EXPECT_EQ(itemNo(good), 1);
        }
    }
}

TEST_F(OldRun, LessonsBeyondTheCycleOutsideTheScopePass) {
    cycle(2, 5, 4);
    basics();
    const int is2 = group("ИС-2");
    item(ivanov, is1, lecture, math, 6);
    const int beyond = item(ivanov, is2, lecture, math, 41);
    OldBuilder b(0, 1, chosenScope(2, {is1}), host);
    ASSERT_TRUE(prepare(b));
    EXPECT_EQ(b.data().Items(planner::ItemLeft, itemNo(beyond)), 0);
}

TEST_F(OldRun, TeacherShortOfSlotsGivesOneLineTheAdviceAndTheBox) {
    basics();
    const int is2 = group("ИС-2");
    room(lecture, "102");
    const int row = item(ivanov, is1, lecture, math, 20);
    item(ivanov, is2, lecture, math, 20);
    for (int day = 1; day <= 3; ++day) lesson(cycleDate(1, day), 255, ivanov, 0, 0, 0, true);
    lesson(cycleDate(2, 6), 4, ivanov, is1, r101, row, false);  // the project's lesson stays
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3_old(0, 1, {}, host), RunEnd::Impossible);
    EXPECT_EQ(host.lines.mid(2),
              (QStringList{"Для преподавателя Иванов И.И. в нагрузке установлено 40 занятий в 2-х неделях, с учетом "
                           "выбранных параметров допустимо 36 занятий.",
                           kAdvice}));
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_EQ(s.messages()[0],
              "Невозможно составить расписание.\r\nРекомендации по исправлению: \r\n1. В параметрах программы "
              "увеличьте значение пар. Сервис->Параметры->Расписание->Автоматически назначать занятия на пары\r\n2. "
              "Уменьшите количество занятий нагрузки\r\n3. Удалите запреты в расписании\r\nПосле изменения повторите "
              "операцию.");
    EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE ZP=False"), 1);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM [LAST]"), 0);
}

TEST_F(OldRun, SeveralFailuresListTeachersClassroomsTypesThenGroupsFromTheLast) {
    basics();
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2"), lab = type("Лаборатория"), r202 = room(lab, "202");
    item(ivanov, is1, lecture, math, 30);
    item(ivanov, is2, lecture, math, 30);
    item(petrov, is2, lab, math, 10, 0, r202);
    for (int day = 1; day <= 6; ++day) lesson(cycleDate(1, day), 255, 0, is1, 0, 0, true);  // ИС-1: week 2 only
    for (int day = 1; day <= 3; ++day) lesson(cycleDate(1, day), 255, 0, is2, 0, 0, true);  // ИС-2: from Thursday
    for (int week = 1; week <= 2; ++week)
        for (int day = 1; day <= 6; ++day)
            if (week == 2 || day >= 5) lesson(cycleDate(week, day), 255, 0, 0, r202, 0, true);  // 202: Thursday
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3_old(0, 1, {}, host), RunEnd::Impossible);
    const QString tail = QStringLiteral(" занятий в 2-х неделях, с учетом выбранных параметров допустимо ");
    EXPECT_EQ(host.lines.mid(2),
              (QStringList{"Для преподавателя Иванов И.И. в нагрузке установлено 60" + tail + "36 занятий.",
                           "Для аудитории 202 в нагрузке установлено 10" + tail + "4 занятий.",
                           "Для типа аудитории Лекционная в нагрузке установлено 60" + tail + "36 занятий.",
                           "Для типа аудитории Лаборатория в нагрузке установлено 10" + tail + "4 занятий.",
                           "Для группы ИС-2 в нагрузке установлено 40" + tail + "36 занятий.",
                           "Для группы ИС-1 в нагрузке установлено 30" + tail + "24 занятий.", kAdvice}));
    EXPECT_EQ(s.messages().size(), 1);
}

TEST_F(OldRun, FailureReportTakesTheWorstItemsInTurn) {
    basics();
    for (const char* name : {"Алгебра", "Физика", "Химия", "Черчение"}) item(ivanov, is1, lecture, subject(name), 6);
    struct Case {
        std::vector<double> fails;
        QStringList lines;
    };
    const QString head = QStringLiteral("Не уложилась по норме в день нагрузка: ИС-1, Иванов И.И., ");
    for (const Case& c : {Case{{0, 5, 7, 7, 0},
                               {head + "Физика, 6 занятий - 7 случаев.", head + "Химия, 6 занятий - 7 случаев.",
                                head + "Алгебра, 6 занятий - 5 случаев."}},
                          Case{{0, 0, 0, 0, 0}, {}}}) {
        OldBuilder b(0, 1, {}, host);
        ASSERT_TRUE(prepare(b));
        b.work().ItemFails = c.fails;
        host.lines.clear();
        b.FailureReport();
        EXPECT_EQ(host.lines, c.lines);
    }
}

// Capacities are 32-bit: 150 classrooms of one type over four weeks of seven days with eight lessons give
// 33,600 classroom slots, beyond a 16-bit sum.
TEST_F(OldRun, CapacitiesAboveSixteenBits) {
    cycle(4, 7, 8);
    basics();
    DB->BeginTrans();
    for (int a = 2; a <= 150; ++a) room(lecture, QString::number(100 + a));
    for (int k = 0; k < 150; ++k) item(ivanov, is1, lecture, math, 1);
    DB->CommitTrans();
    {
        OldBuilder b(0, 1, {}, host);
        ASSERT_EQ(upToFeasibility(b), RunEnd::Prepared);
        EXPECT_EQ(b.data().TypeAhead(1, 1), 33600);
    }
    host.lines.clear();
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3_old(0, 1, {}, host), RunEnd::Placed);
    EXPECT_EQ(s.messages(), QStringList{"Расписание составлено и сохранено."});
    EXPECT_EQ(host.lines.mid(2), (QStringList{"Подготовка данных успешно завершена.",
                                              "Идет расчет основного расписания.", "Расчет успешно завершен.",
                                              "Идет распределение аудиторий.", "Сохранение основного расписания."}));
    EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE ZP=False"), 150);
}

// Rows of subgroups above 2 are no items of this builder: the protocol says how many lessons of how many of the
// scope's rows it left out and which builder places them; the rest of the run is as without them.
TEST_F(OldRun, HigherSubgroupsLeftOutAreNamedInTheProtocol) {
    setRasp("MaxPgg", 4);
    basics();
    const int petrov = teacher("Петров П.П."), sidorov = teacher("Сидоров С.С."), is2 = group("ИС-2");
    item(ivanov, is1, lecture, math, 6);
    item(ivanov, is1, lecture, math, 4, 1);
    item(petrov, is1, lecture, math, 4, 2);
    item(petrov, is1, lecture, math, 3, 3);
    item(sidorov, is1, lecture, math, 2, 4);
    item(sidorov, is2, lecture, math, 5, 3);  // outside the scope
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3_old(0, 1, chosenScope(2, {is1}), host), RunEnd::Placed);
    EXPECT_EQ(s.messages(), QStringList{"Расписание составлено и сохранено."});
    EXPECT_EQ(
        host.lines.mid(2),
        (QStringList{"Подготовка данных успешно завершена.", "Идет расчет основного расписания.",
                     "Расчет успешно завершен.",
                     "Занятия подгрупп с номером больше 2 не назначены: 5 занятий по 2 строкам нагрузки. Их назначает "
                     "составление расписания по нескольким подгруппам: Сервис->Параметры->Расписание->"
                     "Составлять расписание по нескольким подгруппам (>2)",
                     "Идет распределение аудиторий.", "Сохранение основного расписания."}));
    EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE ZP=False"), 14);
    EXPECT_EQ(count("SELECT Count(*) AS n FROM UROKI WHERE ZP=False AND IDGG>2"), 0);
}
