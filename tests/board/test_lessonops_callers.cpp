// The lesson operations other windows call: a placement clears its slot and writes a stream in one Undo group, is a
// step of its own after another command, and writes a stream whole or not at all, saying why when it fails.
#include "lessonops_fixture.h"

using namespace lessonopstest;

// ---- Operations for outside callers ----

TEST_F(LessonOps, PlacingForAnOutsideCallerClearsTheSlotAndWritesTheStreamInOneUndoGroup) {
    // The shared IDNN of 5 ties the two workloads into one stream, so the single call for w1 below
    // has to write a lesson for wPetrov as well.
    for (qint32 idn : {w1, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=5 WHERE IDN=?", {idn});
    // With IDGG 2 on wPetrov only subgroup 2 of is2 collides with the stream: sub1 belongs to
    // subgroup 1 and survives, sub2 to subgroup 2 and has to go.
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
    // The filter finds lessons without a workload and bans. room has IDN 0, so it would be listed
    // here had it survived; sub2 carries w2 and falls outside the filter, so its removal is seen
    // in the journal rows below.
    EXPECT_EQ(dump("SELECT ID FROM UROKI WHERE IDN=0 OR ZP ORDER BY ID"),
              QStringList({QString::number(sub1), QString::number(ban)}));
    EXPECT_EQ(dump("SELECT IDN, IDNN, IDGG, IDA FROM UROKI WHERE IDNN=5 ORDER BY IDN"),
              QStringList(
                  {QStringLiteral("%1|5|0|%2").arg(w1).arg(r101), QStringLiteral("%1|5|2|%2").arg(wPetrov).arg(r101)}));
    const QStringList journal = dump("SELECT IDUR, REC, KOM, [ONE] FROM [LAST] ORDER BY ID");
    // Two removals (REC 0) come first, then two assignments (REC 1), one for each workload of the
    // stream. The size is asserted, not just expected, because journal[2] is read by index.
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
    // The trigger refuses insertions but not deletions, so clearing the w2 lesson out of the slot
    // is not what fails. The state comparison below therefore also covers the clearing, which must
    // not outlive the refused insertion.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TEMP TRIGGER no_insert BEFORE INSERT ON UROKI BEGIN SELECT RAISE(ABORT, "
                           "'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QString sEr;
    EXPECT_FALSE(Выполнить(w1, 0, 0, kTue, 1, 0, sEr));
    EXPECT_TRUE(sEr.contains("refused")) << sEr.toStdString();
    EXPECT_TRUE(state() == before);
    // The undone nazn(w1) has to stay available for redo: only a placement that succeeds may cut
    // the tail.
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
    // Neighbouring journal rows with the same [ONE] value are undone together, so the placement
    // has to take the opposite of the value on nazn's row.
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
    // Only the row for is2 is refused. The journal order at the end shows w1 written before
    // wPetrov, so the failure strikes when half of the stream is already in.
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
    // The call was handed the opposite marker, but no journal row carrying it remains, so JurOne
    // has to keep its old value.
    EXPECT_EQ(JurOne, marker);
    EXPECT_EQ(DB->transactionLevel(), 0);
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER no_is2;", nullptr, nullptr, nullptr), SQLITE_OK);
    sEr.clear();
    EXPECT_TRUE(НазначитьЗанятиеПоНагрузке(w1, 0, 0, !marker, "назначение занятия", kTue, 1, 0, sEr));
    EXPECT_EQ(sEr, "");
    // nazn's own row is an assignment too, hence the exclusion of w2; both rows left must bear the
    // marker that the caller passed.
    EXPECT_EQ(dump("SELECT IDN, [ONE] FROM [LAST] WHERE REC=1 AND IDN<>" + QString::number(w2) + " ORDER BY ID"),
              QStringList({QStringLiteral("%1|%2").arg(w1).arg(!marker ? "true" : "false"),
                           QStringLiteral("%1|%2").arg(wPetrov).arg(!marker ? "true" : "false")}));
}
