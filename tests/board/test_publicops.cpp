// The board's operations for outside callers, and the columns of the lesson row each command that places a row
// writes.
#include "board/bans.h"
#include "board/publicops.h"
#include "lessonops_fixture.h"

namespace {

// ---- Operations for outside callers ----

TEST_F(LessonOps, PlacingForAnOutsideCallerClearsTheSlotAndWritesTheStreamInOneUndoGroup) {
    for (qint32 idn : {w1, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=5 WHERE IDN=?", {idn});
    DB->Execute("UPDATE SPNAGR SET IDGG=2 WHERE IDN=?", {wPetrov});
    const qint32 sub1 = add(Lesson{kTue, 1, 0, is2, 1, 0, phys, 0, 0});        // another subgroup: stays
    const qint32 sub2 = add(Lesson{kTue, 1, ivanov, is2, 2, 0, phys, w2, 0});  // goes with the teacher and group
    const qint32 room = add(Lesson{kTue, 1, 0, is3, 0, r101, phys, 0, 0});     // in the classroom: goes
    const qint32 ban = add(Lesson{kTue, 1, ivanov, 0, 0, 0, 0, 0, 0, true});
    settle();
    show(0, ivanov, kTue, 4);
    nazn(w2);  // a redo tail that the placement cuts
    UndoLast();
    const State before = state();
    const QStringList values = lessonValues();
    QString sEr;
    EXPECT_TRUE(Выполнить(w1, 0, r101, kTue, 1, 0, sEr));
    EXPECT_EQ(sEr, "");
    EXPECT_EQ(dump("SELECT ID FROM UROKI WHERE IDN=0 OR ZP ORDER BY ID"),
              QStringList({QString::number(sub1), QString::number(ban)}));
    EXPECT_EQ(dump("SELECT IDN, IDNN, IDGG, IDA FROM UROKI WHERE IDNN=5 ORDER BY IDN"),
              QStringList(
                  {QStringLiteral("%1|5|0|%2").arg(w1).arg(r101), QStringLiteral("%1|5|2|%2").arg(wPetrov).arg(r101)}));
    const QStringList journal = dump("SELECT IDUR, REC, KOM, [ONE] FROM [LAST] ORDER BY ID");
    ASSERT_EQ(journal.size(), 4);
    EXPECT_EQ(journal.mid(0, 2), QStringList({QStringLiteral("%1|0|назначение занятия|true").arg(sub2),
                                              QStringLiteral("%1|0|назначение занятия|true").arg(room)}));
    EXPECT_TRUE(journal[2].endsWith("|1|назначение занятия|true"));
    EXPECT_FALSE(UndoRedo().redoEnabled);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, AFailingPlacementForAnOutsideCallerChangesNothingAndSaysSo) {
    add(Lesson{kTue, 1, ivanov, is1, 0, 0, phys, w2, 0});
    settle();
    show(0, ivanov, kTue, 3);
    nazn(w1);
    UndoLast();
    const State before = state();
    const QStringList values = lessonValues();
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TEMP TRIGGER no_insert BEFORE INSERT ON UROKI BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString sEr;
    EXPECT_FALSE(Выполнить(w1, 0, 0, kTue, 1, 0, sEr));
    EXPECT_TRUE(sEr.contains("refused")) << sEr.toStdString();
    EXPECT_TRUE(state() == before);
    EXPECT_TRUE(UndoRedo().redoEnabled);
    EXPECT_EQ(DB->transactionLevel(), 0);
    EXPECT_FALSE(Выполнить(9999, 0, 0, kTue, 1, 0, sEr));  // no such workload
    EXPECT_TRUE(state() == before);
}

TEST_F(LessonOps, APlacementForAnOutsideCallerAfterAnotherCommandIsAStepOfItsOwn) {
    show(0, ivanov, kTue, 4);
    nazn(w2);  // stays: the placement's Undo must not take it
    const QStringList values = lessonValues();
    const QStringList workload = state().workload;
    QString sEr;
    ASSERT_TRUE(Выполнить(w1, 0, 0, kTue, 1, 0, sEr));
    EXPECT_EQ(dump("SELECT [ONE] FROM [LAST] ORDER BY ID"), QStringList({"true", "false"}));
    expectUndoRestoresValues(values, workload);
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=?", {w2}), 1);
}

TEST_F(LessonOps, AStreamPlacedForAnOutsideCallerIsWrittenWholeOrNotAtAll) {
    for (qint32 idn : {w1, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=5 WHERE IDN=?", {idn});
    show(0, ivanov, kTue, 4);
    nazn(w2);
    const State before = state();
    const bool marker = JurOne;
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           QStringLiteral("CREATE TEMP TRIGGER no_is2 BEFORE INSERT ON UROKI WHEN NEW.IDG=%1 BEGIN "
                                          "SELECT RAISE(ABORT, 'refused'); END;")
                               .arg(is2)
                               .toUtf8(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString sEr;
    EXPECT_FALSE(НазначитьЗанятиеПоНагрузке(w1, 0, 0, !marker, "назначение занятия", kTue, 1, 0, sEr));
    EXPECT_TRUE(sEr.contains("refused")) << sEr.toStdString();
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(JurOne, marker);
    EXPECT_EQ(DB->transactionLevel(), 0);
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER no_is2;", nullptr, nullptr, nullptr), SQLITE_OK);
    sEr.clear();
    EXPECT_TRUE(НазначитьЗанятиеПоНагрузке(w1, 0, 0, !marker, "назначение занятия", kTue, 1, 0, sEr));
    EXPECT_EQ(sEr, "");
    EXPECT_EQ(dump("SELECT IDN, [ONE] FROM [LAST] WHERE REC=1 AND IDN<>" + QString::number(w2) + " ORDER BY ID"),
              QStringList({QStringLiteral("%1|%2").arg(w1).arg(!marker ? "true" : "false"),
                           QStringLiteral("%1|%2").arg(wPetrov).arg(!marker ? "true" : "false")}));
}

// The teacher the caller names, though not of the stream, gives up the slot too; a lesson placed on a day before the
// working date counts among its workload's given hours at once, as a fresh recount of every workload says.
TEST_F(LessonOps, PlacingForAnOutsideCallerClearsTheNamedTeacherAndCountsADayAlreadyGiven) {
    const qint32 other = add(Lesson{kMon, 1, petrov, is3, 0, 0, phys, 0, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    ASSERT_EQ(field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {w1}).toInt(), 0);
    QString sEr;
    ASSERT_TRUE(Выполнить(w1, petrov, 0, kMon, 1, 0, sEr)) << sEr.toStdString();
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ID=?", {other}), 0);
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=? AND UR=1", {w1}), 1);
    EXPECT_GT(field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {w1}).toInt(), 0);
    const QStringList after = state().workload;
    settle();
    EXPECT_EQ(after, state().workload);
    expectUndoRestoresValues(values, before.workload);
}

// A lesson of a workload that gave up the slot on a day before the working date no longer counts among that
// workload's given hours, as a fresh recount of every workload says.
TEST_F(LessonOps, PlacingForAnOutsideCallerTakesTheClearedLessonOffItsWorkloadsGivenHours) {
    add(Lesson{kMon, 1, petrov, is1, 0, 0, math, wPetrov, 0});
    settle();
    const auto given = [&] { return field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {wPetrov}).toInt(); };
    ASSERT_GT(given(), 0);
    QString sEr;
    ASSERT_TRUE(Выполнить(w1, 0, 0, kMon, 1, 0, sEr)) << sEr.toStdString();
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=?", {wPetrov}), 0);
    EXPECT_EQ(given(), 0);
    const QStringList after = state().workload;
    settle();
    EXPECT_EQ(after, state().workload);
}

// ---- The lesson row ----

// Each command that writes a lesson row fills the columns its row carries: a lesson placed by hand its time and the
// hand flag, a ban its reason too, and a lesson placed for an outside caller neither reason nor time (its hand flag
// reads false); none writes IDU.
TEST_F(LessonOps, EachCommandThatPlacesARowFillsTheColumnsItCarries) {
    setRasp("VEROS", 2);
    setRasp("aud_gr", true);
    setRasp("PrZap", false);
    settle();
    struct Case {
        const char* command;
        std::function<void()> place;
        int ur;
        bool ban;
        QString row;  // DAT|UR|IDN|IDNN|IDP|IDG|IDGG|IDA|IDD|IDR|ZP|MORE|IDI|IDU|DT given|HAND
    };
    const QString main = QStringLiteral("1999-09-07T00:00:00.000"), current = QStringLiteral("2026-09-15T00:00:00.000");
    const Case cases[] = {
        {"assign",
         [&] {
             show(0, ivanov, kMainTue, 2, true);
             nazn(w1);
         },
         2, false,
         QStringLiteral("%1|2|%2|0|%3|%4|0|%5|%6|2|false|false|0||yes|true")
             .arg(main)
             .arg(w1)
             .arg(ivanov)
             .arg(is1)
             .arg(r101)
             .arg(math)},
        {"ban",
         [&] {
             show(0, ivanov, kTue, 1);
             selectOnly(m, {CellIndex(0, 0, 0)});
             zapr(m, {});
         },
         1, true, QStringLiteral("%1|1|0|0|%2|0|0|0|0|0|true|false|0||yes|true").arg(current).arg(ivanov)},
        {"outside caller",
         [&] {
             QString sEr;
             EXPECT_TRUE(Выполнить(wPetrov, 0, r102, kTue, 3, 0, sEr)) << sEr.toStdString();
         },
         3, false,
         QStringLiteral("%1|3|%2|0|%3|%4|0|%5|%6|0|false|false||||false")
             .arg(current)
             .arg(wPetrov)
             .arg(petrov)
             .arg(is2)
             .arg(r102)
             .arg(math)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ui::Script s;
        c.place();
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
        auto rs = DB->OpenRecordset(
            "SELECT DAT, UR, IDN, IDNN, IDP, IDG, IDGG, IDA, IDD, IDR, ZP, MORE, IDI, IDU, DT, HAND FROM UROKI "
            "WHERE UR=? AND ZP=? ORDER BY ID",
            dao::dbOpenSnapshot, {c.ur, c.ban});
        ASSERT_FALSE(rs->Eof());
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->value(i);
            row << (i == 14 ? (v.isNull() ? QString() : QStringLiteral("yes")) : v.toString());
        }
        EXPECT_EQ(row.join(u'|'), c.row);
    }
}

}  // namespace
