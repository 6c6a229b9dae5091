// The builder's start and preparation: the cycle geometry, the working data read from a small institution,
// and every refusal of faulty data with its protocol line.
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "override.h"
#include "planner_fixture.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

using planner::Builder;
using planner::RunEnd;

namespace {
class Prepare : public PlannerDb {
public:
    // Runs the start and the preparation; the protocol lines land in host.lines.
    bool prepare(Builder& b) {
        b.Start();
        return b.Prepare();
    }
    RecordingHost host;
};
}  // namespace

TEST_F(Prepare, GeometryOfTheCycle) {
    struct Case {
        int kn, dn, minAv, maxAv, days, lessons, allSlots, week;
        const char* phrase;
    };
    // The first row is the sample institution's settings.
    for (const Case c : {Case{2, 6, 1, 4, 12, 4, 48, 24, "в 2-х неделях"}, Case{1, 5, 2, 2, 5, 1, 5, 5, "в 1 неделе"},
                         Case{4, 7, 0, 11, 28, 12, 336, 84, "в 4-х неделях"}}) {
        KolNed = c.kn;
        KolDn = c.dn;
        AvtoUrS = c.minAv;
        AvtoUrPo = c.maxAv;
        Builder b(0, 1, {}, host);
        b.Start();
        EXPECT_EQ(b.geometry().CycleDays, c.days);
        EXPECT_EQ(b.geometry().DayLessons, c.lessons);
        EXPECT_EQ(b.geometry().CycleSlots, c.allSlots);
        EXPECT_EQ(b.geometry().WeekSlots, c.week);
        EXPECT_EQ(b.weeksPhrase(), QString::fromUtf8(c.phrase));
    }
}

TEST_F(Prepare, LastLessonBeforeTheFirstIsAnUnexpectedError) {
    basics();
    item(ivanov, is1, lecture, math, 10);
    // The same for a cycle of no weeks and one of no days: no slot to place anything on.
    struct Case {
        const char* name;
        int first, last, weeks, days;
    };
    for (const Case& c : {Case{"last lesson before the first", 3, 2, 2, 6}, Case{"no weeks", 1, 4, 0, 6},
                          Case{"no days", 1, 4, 2, 0}}) {
        SCOPED_TRACE(c.name);
        testutil::Override<int> avtoUrSKept(AvtoUrS, c.first);
        testutil::Override<int> avtoUrPoKept(AvtoUrPo, c.last);
        testutil::Override<int> kolNedKept(KolNed, c.weeks);
        testutil::Override<int> kolDnKept(KolDn, c.days);
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(planner::s3(0, 1, {}, host), RunEnd::Unexpected);
        EXPECT_EQ(s.messages(),
                  QStringList{"Извините, но произошла непредвиденная ошибка: 6 Переполнение Обратитесь к разработчику."});
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(host.lines, (QStringList{"Расчет основного расписания начат.",
                                           "Идет проверка таблиц базы данных и подготовка массивов."}));
    }
    EXPECT_EQ(value("SPPREP", "IP", "IDP", ivanov).toInt(), 0);  // nothing was numbered
}

TEST_F(Prepare, DenseNumbersAndItemsInSubgroupOrder) {
    basics();
    const int petrov = teacher("Петров П.П."), is2 = group("ИС-2", 2, 12), lab = type("Лаборатория"),
              unused = type("Спортзал");
    const int r202 = room(lab, "202", 15);
    room(unused, "Зал");
    const int whole = item(ivanov, is1, lecture, math, 10);
    const int sub1 = item(petrov, is1, lab, math, 5, 1);
    const int sub2 = item(petrov, is2, lab, math, 7, 2, r202);
    const int tooDeep = item(petrov, is2, lab, math, 3, 3);  // beyond MaxPgg: numbered entities, no item
    Builder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    const planner::WorkData& d = b.data();
    EXPECT_EQ(d.TeacherCount, 2);
    EXPECT_EQ(d.GroupCount, 2);
    EXPECT_EQ(d.TypeCount, 2);
    EXPECT_EQ(d.RoomCount, 2);  // the classroom of a type without workload is left out
    EXPECT_EQ(d.ItemCount, 3);
    EXPECT_EQ(d.MaxGroupRows, 2);
    EXPECT_EQ(d.MaxTeacherRows, 3);
    EXPECT_EQ(d.GroupIDO, (std::vector<qint32>{0, 1, 2}));
    EXPECT_EQ(d.GroupStudents, (std::vector<qint32>{0, 25, 12}));
    EXPECT_EQ(d.RoomSeats, (std::vector<qint32>{0, 30, 15}));
    EXPECT_EQ(d.RoomType, (std::vector<int>{0, 1, 2}));
    // Highest subgroup first, whole-group rows last.
    EXPECT_EQ(d.ItemIDN, (std::vector<qint32>{0, sub2, sub1, whole}));
    for (auto [idn, in] : {std::pair{sub2, 1}, {sub1, 2}, {whole, 3}, {tooDeep, 0}}) EXPECT_EQ(itemNo(idn), in) << idn;
    EXPECT_EQ(value("SPPREP", "IP", "IDP", petrov).toInt(), 2);
    EXPECT_EQ(value("SPGRUP", "IG", "IDG", is2).toInt(), 2);
    EXPECT_EQ(value("SPAUD", "IT", "IDT", lab).toInt(), 2);
    EXPECT_EQ(value("SPAUD", "IT", "IDT", unused).toInt(), 0);
    EXPECT_EQ(value("SPKAUD", "IA", "IDA", r202).toInt(), 2);
    // Item 1: subgroup 2 of ИС-2 with its mandatory classroom; CH 7 over 12 days is one lesson a day.
    const int item1[] = {0, 2, 2, math, 2, 72, 7, 2, 2};
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(d.Items(c, 1), item1[c]) << c;
    EXPECT_EQ(d.ItemDay(1, 0), 1);
    EXPECT_EQ(d.ItemDay(3, 0), 1);
    // Demands: subgroup 2 adds nothing to its group's.
    EXPECT_EQ(d.TeacherDemand, (std::vector<int>{0, 10, 12}));
    EXPECT_EQ(d.GroupDemand, (std::vector<int>{0, 15, 0}));
    EXPECT_EQ(d.RoomDemand, (std::vector<int>{0, 0, 7}));
    EXPECT_EQ(d.TypeDemand, (std::vector<int>{0, 10, 12}));
    EXPECT_EQ(d.ProjStart, vb::ToSerial(QDate(2026, 9, 1)));
    EXPECT_EQ(d.ProjEnd, vb::ToSerial(QDate(2026, 12, 31)));
    EXPECT_EQ(OsnIDR, 1);
}

TEST_F(Prepare, MandatoryClassroomOfAnotherTypeIsRepairedAndTheRunGoesOn) {
    basics();
    const int lab = type("Лаборатория"), r202 = room(lab, "202");
    const int row = item(ivanov, is1, lecture, math, 10, 0, r202);
    Builder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    EXPECT_EQ(value("SPNAGR", "IDT", "IDN", row).toInt(), lab);
    EXPECT_EQ(host.lines.value(2),
              "В справочнике нагрузки у преподавателя Иванов И.И. в группе ИС-1 аудитория не "
              "соответствует своему типу - ИСПРАВЛЕНО.");
    EXPECT_EQ(b.data().Items(planner::ItemType, 1), 1);  // the only type in use now is the laboratory
}

TEST_F(Prepare, DemandsSaturateAtTheirLimits) {
    // A cycle of four weeks of seven days with twelve lessons a day has room for 300 lessons of one row.
    testutil::Override<int> kolNedKept(KolNed, 4);
    testutil::Override<int> kolDnKept(KolDn, 7);
    testutil::Override<int> avtoUrSKept(AvtoUrS, 1);
    testutil::Override<int> avtoUrPoKept(AvtoUrPo, 12);
    basics();
    item(ivanov, is1, lecture, math, 300, 0, r101);
    Builder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    EXPECT_EQ(b.data().TeacherDemand[1], 255);
    EXPECT_EQ(b.data().GroupDemand[1], 255);
    EXPECT_EQ(b.data().RoomDemand[1], 255);
    EXPECT_EQ(b.data().TypeDemand[1], 300);
    EXPECT_EQ(b.data().ItemDay(1, 0), 11);  // 300 over 28 days
}

// A scope of chosen groups, or of chosen specialties that take their groups: the group outside it keeps its items
// with nothing to place.
TEST_F(Prepare, GroupOutsideTheScopeKeepsItsItemsWithNothingToPlace) {
    for (const int kind : {2, 1}) {
        SCOPED_TRACE(kind == 2 ? "chosen groups" : "chosen specialties");
        resetData();
        basics();
        const int is2 = group("ИС-2", 2);
        const int in = item(ivanov, is1, lecture, math, 10);
        const int out = item(ivanov, is2, lecture, math, 8);
        DB->Execute("UPDATE SPNAGR SET CH = 99 WHERE IDN = ?;", {out});  // beyond the cycle, but never read
        // The first group's specialty is 1, the second's 2.
        Builder b(0, 1, chosenScope(kind, {kind == 2 ? is1 : 1}), host);
        ASSERT_TRUE(prepare(b));
        const planner::WorkData& d = b.data();
        EXPECT_EQ(d.GroupInScope, (std::vector<bool>{false, true, false}));
        EXPECT_EQ(itemNo(out), 2);
        EXPECT_EQ(d.Items(planner::ItemLeft, 2), 0);
        EXPECT_EQ(d.Items(planner::ItemLeft, 1), 10);
        EXPECT_EQ(d.GroupDemand, (std::vector<int>{0, 10, 0}));
        EXPECT_EQ(d.TeacherDemand[1], 10);
        EXPECT_EQ(value("SPNAGR", "CH", "IDN", out).toInt(), 99);
        EXPECT_EQ(value("SPNAGR", "CH", "IDN", in).toInt(), 10);
    }
}

TEST_F(Prepare, ProjectPeriod) {
    basics();
    item(ivanov, is1, lecture, math, 10);
    struct Case {
        QVariant end;
        int project;
        QDate start, expectedEnd;
    };
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DEY, FW) VALUES (40000, ?, False, 0);", {QDate(2026, 9, 1)});
    for (const Case& c : {Case{QVariant(), 1, QDate(2026, 9, 1), QDate(2270, 1, 1)},
                          Case{QDate(1999, 6, 30), 1, QDate(2026, 9, 1), QDate(2270, 1, 1)},
                          Case{QDate(2027, 1, 31), 40000, QDate(2026, 9, 1), QDate(2270, 1, 1)},
                          Case{QDate(2027, 1, 31), 7, QDate(2001, 1, 1), QDate(2200, 1, 1)}}) {
        DB->Execute("UPDATE SPRASP SET DAT2 = ? WHERE IDR = 1;", {c.end});
        Builder b(0, c.project, {}, host);
        ASSERT_TRUE(prepare(b)) << c.project;
        EXPECT_EQ(b.data().ProjStart, vb::ToSerial(c.start)) << c.project;
        EXPECT_EQ(b.data().ProjEnd, vb::ToSerial(c.expectedEnd)) << c.project;
        EXPECT_EQ(OsnIDR, c.project);
    }
}

TEST_F(Prepare, PlannedLessonsUpToTheCycleAndOneMore) {
    basics();
    const int row = item(ivanov, is1, lecture, math, 48);
    {
        Builder b(0, 1, {}, host);
        EXPECT_TRUE(prepare(b));
    }
    DB->Execute("UPDATE SPNAGR SET CH = 49 WHERE IDN = ?;", {row});
    Builder b(0, 1, {}, host);
    EXPECT_FALSE(prepare(b));
    EXPECT_EQ(host.lines.last(),
              "В нагрузке преподавателя Иванов И.И. в группе ИС-1 по дисциплине Математика превышено "
              "допустимое количество занятий в 2-х неделях.");
}

// The planned lessons per cycle as the run counts them, a whole number, reach the file with the timetable: a
// fraction is rounded, and an empty figure is stored as none; a figure already whole is left as it is.
TEST_F(Prepare, PlannedLessonsAreStoredAsTheRunCountsThem) {
    basics();
    const int fraction = item(ivanov, is1, lecture, math, 3), empty = item(ivanov, is1, lecture, math, 2),
              whole = item(ivanov, is1, lecture, math, 2);
    DB->Execute("UPDATE SPNAGR SET CH = 2.6 WHERE IDN = ?;", {fraction});
    DB->Execute("UPDATE SPNAGR SET CH = NULL WHERE IDN = ?;", {empty});
    ui::Script s{ui::button(ui::vbOK)};
    ASSERT_EQ(planner::s3(0, 1, {}, host), RunEnd::Placed) << host.lines.join('\n').toStdString();
    EXPECT_EQ(value("SPNAGR", "CH", "IDN", fraction), QVariant(3));
    EXPECT_EQ(value("SPNAGR", "CH", "IDN", empty), QVariant(0));
    EXPECT_EQ(value("SPNAGR", "CH", "IDN", whole), QVariant(2));
    for (const auto& [idn, placed] : {std::pair{fraction, 3}, std::pair{empty, 0}, std::pair{whole, 2}})
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDN=? AND ZP=False", "n", {idn}).toInt(), placed)
            << idn;
}

// Each faulty institution is refused with its own line, then the data-error message; only the first fault
// is reported, and the rows after the faulty item keep IN 0.
TEST_F(Prepare, RefusalsOfFaultyData) {
    struct Case {
        const char* name;
        std::function<void(Prepare&)> spoil;  // runs after basics() and one good row; may add a faulty row
        const char* line;
    };
    const auto faulty = [](std::function<int(Prepare&)> add) {
        return [add](Prepare& t) {
            add(t);
            t.item(t.ivanov, t.is1, t.lecture, t.math, 4);  // after the faulty row: keeps IN 0
        };
    };
    const std::vector<Case> cases = {
        {"no term workload", [](Prepare&) { DB->Execute("UPDATE SPNAGR SET CHSEM = 0;"); },
         "Не заполнен справочник преподавателей или нагрузки."},
        {"no group", [](Prepare&) { DB->Execute("DELETE FROM SPGRUP;"); },
         "Не заполнен справочник групп или нагрузки."},
        {"no classroom type", [](Prepare&) { DB->Execute("DELETE FROM SPAUD;"); },
         "Не заполнен справочник типов аудиторий или нагрузки."},
        {"no classroom", [](Prepare&) { DB->Execute("DELETE FROM SPKAUD;"); }, "Не заполнен справочник аудиторий."},
        {"no classroom of a used type",
         [](Prepare& t) { DB->Execute("UPDATE SPKAUD SET IDT = ?;", {t.type("Спортзал")}); },
         "Не заполнен справочник аудиторий или нагрузки."},
        {"no candidate row", [](Prepare&) { DB->Execute("UPDATE SPNAGR SET PRAKT = True;"); },
         "Не заполнен справочник нагрузки."},
        // A row whose practice mark or subgroup is empty is neither a practice row nor a row to place.
        {"no practice mark", [](Prepare&) { DB->Execute("UPDATE SPNAGR SET PRAKT = Null;"); },
         "Не заполнен справочник нагрузки."},
        {"no subgroup", [](Prepare&) { DB->Execute("UPDATE SPNAGR SET IDGG = Null;"); },
         "Не заполнен справочник нагрузки."},
        {"no row in the period", [](Prepare&) { DB->Execute("UPDATE SPNAGR SET DATKK = ?;", {QDate(2026, 8, 31)}); },
         "Справочник нагрузки не заполнен."},
        {"no teacher", faulty([](Prepare& t) { return t.item(0, t.is1, t.lecture, t.math, 4); }),
         "В нагрузке группы ИС-1 не указан преподаватель."},
        {"unknown teacher", faulty([](Prepare& t) { return t.item(999, t.is1, t.lecture, t.math, 4); }),
         "В нагрузке группы ИС-1 указанный преподаватель не найден в справочнике преподавателей."},
        {"no group of a row", faulty([](Prepare& t) { return t.item(t.ivanov, 0, t.lecture, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. не указана группа."},
        {"unknown group", faulty([](Prepare& t) { return t.item(t.ivanov, 999, t.lecture, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. указанная группа не найдена в справочнике групп."},
        {"no type of a row", faulty([](Prepare& t) { return t.item(t.ivanov, t.is1, 0, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. в группе ИС-1 не указан тип аудитории."},
        {"unknown type", faulty([](Prepare& t) { return t.item(t.ivanov, t.is1, 999, t.math, 4); }),
         "В нагрузке преподавателя Иванов И.И. указанный тип аудитории не найден в справочнике типов."},
        {"unknown classroom", faulty([](Prepare& t) { return t.item(t.ivanov, t.is1, t.lecture, t.math, 4, 0, 999); }),
         "В нагрузке преподавателя Иванов И.И. указанная аудитория не найдена в справочнике аудиторий."},
        {"too many lessons", faulty([](Prepare& t) { return t.item(t.ivanov, t.is1, t.lecture, t.math, 49); }),
         "В нагрузке преподавателя Иванов И.И. в группе ИС-1 по дисциплине Математика превышено допустимое количество "
         "занятий в 2-х неделях."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        basics();
        const int good = item(ivanov, is1, lecture, math, 6);
        c.spoil(*this);
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(planner::s3(0, 1, {}, host), RunEnd::DataError);
        EXPECT_EQ(host.lines.last(), QString::fromUtf8(c.line));
        EXPECT_EQ(host.lines.size(), 3);
        EXPECT_EQ(s.messages(), QStringList{"Невозможно составить расписание из-за имеющихся ошибок в базе данных."});
        EXPECT_EQ(s.asked().at(0).style, ui::vbExclamation);
        const int numbered = GetFieldValue("SELECT Count(*) AS n FROM SPNAGR WHERE [IN] > 0", "n").toInt();
        if (QByteArray(c.name).startsWith("no ") && !QByteArray(c.name).contains("of a row") &&
            QByteArray(c.name) != "no teacher") {
            EXPECT_EQ(numbered, 0);
        } else {
            // The good row was numbered and saved; the faulty one and the row after it were not.
            EXPECT_EQ(itemNo(good), 1);
            EXPECT_EQ(numbered, 1);
        }
    }
}

TEST_F(Prepare, PreparationLeavesItsWritesWhateverFollows) {
    basics();
    item(ivanov, is1, lecture, math, 6);
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3(0, 1, {}, host), RunEnd::Placed);
    EXPECT_EQ(host.lines.size(), 7);
    EXPECT_EQ(value("SPPREP", "IP", "IDP", ivanov).toInt(), 1);
    EXPECT_EQ(value("SPKAUD", "IA", "IDA", r101).toInt(), 1);
    EXPECT_EQ(DB->transactionLevel(), 0);
}

// The file as a kill at that moment would leave it: its bytes on the disk, with the engine's journal played back
// (in a copy, so that the run goes on undisturbed).
QList<int> itemNumbersOnDisk(const QString& path) {
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("snapshot.db"));
    QFile::copy(path, copy);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    dao::Database db;
    db.Open(copy, dao::dbShared);
    QList<int> out;
    auto rs = db.OpenRecordset(QStringLiteral("SELECT [IN] FROM SPNAGR ORDER BY IDN;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toInt();
    return out;
}

// The item numbers the preparation writes reach the file together with the timetable saved on them: a run killed
// during the search leaves the numbers of the timetable still in the file.
TEST_F(Prepare, ItemNumbersReachTheFileOnlyWithTheTimetable) {
    basics();
    item(ivanov, is1, lecture, math, 6);
    item(ivanov, is1, lecture, math, 4);
    DB->Execute("UPDATE SPNAGR SET [IN] = 7;");
    struct KillPoint : RecordingHost {
        QString path;
        QList<int> duringSearch, beforeClosingMessage;
        void AddProtocolLine(const QString& line, int useTerm) override {
            RecordingHost::AddProtocolLine(line, useTerm);
            if (line == QStringLiteral("Идет распределение аудиторий.")) duringSearch = itemNumbersOnDisk(path);
        }
        int Ask(const QString& text, int style) override {
            beforeClosingMessage = itemNumbersOnDisk(path);
            return RecordingHost::Ask(text, style);
        }
    } kill;
    kill.path = path_;
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_EQ(planner::s3(0, 1, {}, kill), RunEnd::Placed);
    EXPECT_EQ(kill.duringSearch, (QList<int>{7, 7}));
    // By the time the user hears that the timetable is saved, it is in the file with its numbering.
    EXPECT_EQ(kill.beforeClosingMessage, (QList<int>{1, 2}));
    EXPECT_EQ(DB->transactionLevel(), 0);
}

// The counts that refuse a run need only the workload and the open slots: a run they refuse leaves every numbering of
// the file as it found it, while a run they let through writes it (and a second run finds it in place).
TEST_F(Prepare, RunRefusedByItsCountsLeavesTheNumberingAsItWas) {
    struct Case {
        const char* name;
        int lessons;  // of each of the teacher's two groups: 30 + 30 lessons are more than his 48 slots
        RunEnd end;
        int number;  // every numbering column after the run
    };
    const char* const columns[][3] = {
        {"SPPREP", "IP", "IDP"}, {"SPGRUP", "IG", "IDG"}, {"SPAUD", "IT", "IDT"}, {"SPKAUD", "IA", "IDA"}};
    for (const Case& c : {Case{"refused", 30, RunEnd::Impossible, 7}, Case{"composed", 2, RunEnd::Placed, 1}}) {
        SCOPED_TRACE(c.name);
        resetData();
        basics();
        const int is2 = group("ИС-2");
        const int first = item(ivanov, is1, lecture, math, c.lessons);
        item(ivanov, is2, lecture, math, c.lessons);
        for (const auto& col : columns) DB->Execute(QStringLiteral("UPDATE %1 SET %2 = 7;").arg(col[0], col[1]));
        DB->Execute("UPDATE SPNAGR SET [IN] = 7;");
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(planner::s3(0, 1, {}, host), c.end);
        if (c.end == RunEnd::Impossible) {
            EXPECT_TRUE(host.lines.contains(QStringLiteral(
                "Для преподавателя Иванов И.И. в нагрузке установлено 60 занятий в 2-х неделях, с учетом выбранных "
                "параметров допустимо 48 занятий.")))
                << host.lines.join('\n').toStdString();
        }
        EXPECT_EQ(value("SPPREP", "IP", "IDP", ivanov).toInt(), c.number);
        EXPECT_EQ(value("SPGRUP", "IG", "IDG", is1).toInt(), c.number);
        EXPECT_EQ(value("SPAUD", "IT", "IDT", lecture).toInt(), c.number);
        EXPECT_EQ(value("SPKAUD", "IA", "IDA", r101).toInt(), c.number);
        EXPECT_EQ(itemNo(first), c.number);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// The numbering written by another program's rule refused: a write the file refuses outright ends the run with the
// unexpected error, whether the data let the run through or the preparation was writing what it numbered before a
// faulty row; a write the file drops without a word is a numbering the run cannot trust, and refuses the run as a
// fault of the data. Either way no numbering of the file changes and no transaction stays open.
TEST_F(Prepare, ANumberingTheFileRefusesToWriteEndsTheRunAndChangesNoNumber) {
    struct Case {
        const char* name;
        const char* trigger;  // on the file, for the run only
        bool faultyRow;       // a row of an unknown group after the good one
        RunEnd end;
        const char* message;  // how the message begins
        const char* line = "";  // the protocol's last line, where the run names the fault
    } cases[] = {
        {"teachers' numbers refused", "BEFORE UPDATE ON SPPREP BEGIN SELECT RAISE(ABORT, 'locked'); END", false,
         RunEnd::Unexpected, "Извините, но произошла непредвиденная ошибка: "},
        {"refused before a faulty row", "BEFORE UPDATE ON SPPREP BEGIN SELECT RAISE(ABORT, 'locked'); END", true,
         RunEnd::Unexpected, "Извините, но произошла непредвиденная ошибка: "},
        {"workload numbers refused", "BEFORE UPDATE ON SPNAGR BEGIN SELECT RAISE(ABORT, 'locked'); END", false,
         RunEnd::Unexpected, "Извините, но произошла непредвиденная ошибка: "},
        {"teachers' numbers dropped", "BEFORE UPDATE ON SPPREP BEGIN SELECT RAISE(IGNORE); END", false,
         RunEnd::DataError, "Невозможно составить расписание из-за имеющихся ошибок в базе данных.",
         "Ошибка в поиске преподавателя."},
    };
    const char* const columns[][3] = {{"SPPREP", "IP", "IDP"}, {"SPGRUP", "IG", "IDG"}, {"SPAUD", "IT", "IDT"},
                                      {"SPKAUD", "IA", "IDA"}, {"SPNAGR", "[IN]", "IDN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetData();
        basics();
        item(ivanov, is1, lecture, math, 6);
        if (c.faultyRow) item(ivanov, 999, lecture, math, 4);
        for (const auto& col : columns) DB->Execute(QStringLiteral("UPDATE %1 SET %2 = 7;").arg(col[0], col[1]));
        ASSERT_EQ(sqlite3_exec(DB->handle(), (QByteArray("CREATE TEMP TRIGGER refuse ") + c.trigger + ';').constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        host.lines.clear();
        ui::Script s{ui::button(ui::vbOK)};
        const RunEnd end = planner::s3(0, 1, {}, host);
        ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(end, c.end) << host.lines.join('\n').toStdString();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(QString::fromUtf8(c.message))) << s.messages()[0].toStdString();
        if (*c.line) {
            EXPECT_EQ(host.lines.value(host.lines.size() - 1), QString::fromUtf8(c.line));
        }
        for (const auto& col : columns)
            EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT Count(*) AS n FROM %1 WHERE %2 <> 7").arg(col[0], col[1]),
                                    "n")
                          .toInt(),
                      0)
                << col[0];
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toInt(), 0);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

TEST_F(Prepare, SubjectKeyBeyondSixteenBitsFits) {
    basics();
    DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (40000, 'Физика');");
    item(ivanov, is1, lecture, 40000, 12);
    Builder b(0, 1, {}, host);
    ASSERT_TRUE(prepare(b));
    EXPECT_EQ(b.data().Items(planner::ItemSubject, 1), 40000);
    EXPECT_EQ(b.data().Items(planner::ItemLeft, 1), 12);
}

namespace {
// A builder whose numbering's writing reads each reference book again (`keep` false) or works from the rows the
// numbering read (true).
struct NumbersReadBuilder : Builder {
    NumbersReadBuilder(planner::Host& host, bool keep) : Builder(0, 1, {}, host) { keepNumbersRead_ = keep; }
};
}  // namespace

// The numbering's writing works from the keys and numbers the numbering read in each reference book: it writes the
// same numbers, and refuses the same runs, as a writing that reads every book again, whatever numbers the books held
// before (none, stale, null, already in place), with rows of no used key among them, on a refusal of the data after
// the books, and when one builder prepares twice with numbers changed in between.
TEST_F(Prepare, NumberingWritesFromWhatItsReadingFoundAsFromTheBooksThemselves) {
    struct Case {
        const char* name;
        std::function<void(Prepare&)> spoil;  // after the institution is made
        bool twice;                           // the builder prepares again after `spoil` runs once more
    };
    const auto setAll = [](const char* value) {
        return [value](Prepare&) {
            for (const char* col : {"SPPREP SET IP", "SPGRUP SET IG", "SPAUD SET IT", "SPKAUD SET IA"})
                DB->Execute(QStringLiteral("UPDATE %1 = %2;").arg(QString::fromLatin1(col), QString::fromLatin1(value)));
        };
    };
    const std::vector<Case> cases = {
        {"fresh books", [](Prepare&) {}, false},
        {"stale numbers", setAll("7"), false},
        {"null numbers", setAll("Null"), false},
        {"numbers in place", [](Prepare&) {}, true},
        {"stale numbers between two preparations", setAll("3"), true},
        {"faulty row after the books",
         [setAll](Prepare& t) {
             setAll("5")(t);
             t.item(t.ivanov, 999, t.lecture, t.math, 4);
         },
         false},
        {"no classroom", [](Prepare&) { DB->Execute("DELETE FROM SPKAUD;"); }, false},
    };
    // Each book's numbers in key order (the keys themselves grow from case to case).
    const auto numbers = [] {
        QStringList out;
        for (const char* q : {"SELECT IDP, IP FROM SPPREP ORDER BY IDP", "SELECT IDG, IG FROM SPGRUP ORDER BY IDG",
                              "SELECT IDT, IT FROM SPAUD ORDER BY IDT", "SELECT IDA, IA FROM SPKAUD ORDER BY IDA",
                              "SELECT IDN, [IN] FROM SPNAGR ORDER BY IDN"}) {
            auto rs = DB->OpenRecordset(QString::fromLatin1(q), dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext())
                out << (rs->value(1).isNull() ? QStringLiteral("null") : rs->value(1).toString());
            out << QStringLiteral("|");
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList seen[2], lines[2];
        bool ok[2][2] = {};
        for (const bool keep : {false, true}) {
            resetData();
            basics();
            // A teacher, group, type and classroom the workload does not use, and a second of each that it does.
            teacher("Сидоров С.С.");
            group("ИС-9");
            const int unused = type("Спортзал");
            room(unused, "Зал");
            const int petrov = teacher("Петров П.П."), is2 = group("ИС-2"), lab = type("Лаборатория");
            const int r202 = room(lab, "202", 15);
            item(ivanov, is1, lecture, math, 6);
            item(petrov, is2, lab, math, 4, 1, r202);
            c.spoil(*this);
            host.lines.clear();
            NumbersReadBuilder b(host, keep);
            ok[keep][0] = prepare(b);
            if (c.twice) {
                c.spoil(*this);
                ok[keep][1] = prepare(b);
            }
            seen[keep] = numbers();
            lines[keep] = host.lines;
        }
        EXPECT_EQ(seen[true], seen[false]);
        EXPECT_EQ(lines[true], lines[false]);
        EXPECT_EQ(ok[true][0], ok[false][0]);
        EXPECT_EQ(ok[true][1], ok[false][1]);
    }
}

namespace {
// A builder that reads the stream rows whatever the term workload's rows hold (`fromTermRows` false) or only when one
// of them is linked into a stream (true), and tells what it counted.
struct StreamsBuilder : Builder {
    StreamsBuilder(int doSost, planner::Host& host, bool fromTermRows) : Builder(doSost, 1, {}, host) {
        streamsFromTermRows_ = fromTermRows;
    }
    QStringList counted() const {
        return QStringList{QString::number(streamRows_), QString::number(streamLessons_)} + streamNamed_;
    }
};
}  // namespace

// The stream rows are counted and named alike whether their reading is left out for a term workload with no row
// linked into a stream or made every time: with no stream, with a stream of term rows (composing, and completing
// with one of its lessons on the board), and with linked rows outside the term beside an unlinked term row.
TEST_F(Prepare, StreamRowsAreCountedAlikeWhenTheirReadingFollowsTheTermRows) {
    struct Case {
        const char* name;
        int doSost;
        bool inTerm;   // the stream's rows have hours in the term
        bool onBoard;  // one stream lesson is on the board
        bool linked = true;
    };
    for (const Case& c : {Case{"no stream", 0, true, false, false}, Case{"a stream composed", 0, true, false},
                          Case{"a stream completed", 1, true, true}, Case{"a stream outside the term", 0, false, false}}) {
        SCOPED_TRACE(c.name);
        QStringList counted[2];
        for (const bool fromTermRows : {false, true}) {
            resetData();
            basics();
            const int petrov = teacher("Петров П.П."), physics = subject("Физика"), is2 = group("ИС-2");
            item(ivanov, is1, lecture, math, 6);
            const int s1 = item(petrov, is1, lecture, physics, 4), s2 = item(petrov, is2, lecture, physics, 3);
            if (c.linked) DB->Execute("UPDATE SPNAGR SET IDNN=? WHERE IDN=? OR IDN=?", {s1, s1, s2});
            if (!c.inTerm) DB->Execute("UPDATE SPNAGR SET CHSEM=0 WHERE IDN=? OR IDN=?", {s1, s2});
            if (c.onBoard) lesson(cycleDate(1, 1), 4, petrov, is1, r101, s1, false);
            StreamsBuilder b(c.doSost, host, fromTermRows);
            ASSERT_TRUE(prepare(b)) << host.lines.join('\n').toStdString();
            counted[fromTermRows] = b.counted();
        }
        EXPECT_EQ(counted[true], counted[false]);
        if (c.linked && c.inTerm) {
            EXPECT_EQ(counted[false].value(0), QStringLiteral("2"));
        }
    }
}
