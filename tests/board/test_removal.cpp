// The cancel command and the removal chain on the board: whole streams and subgroups, the refusals, the recount
// of the totals, and removals that fail one by one.
#include "board/removal.h"
#include "lessonops_fixture.h"

namespace {

// ---- Cancelling ----

TEST_F(LessonOps, CancellingAStreamLessonFromOneGroupRemovesTheWholeStreamUnderOneMarker) {
    // Both workloads get the same IDNN, which makes them one stream; their lesson rows need the
    // number too and get it in a separate update below.
    for (qint32 idn : {w1, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=7 WHERE IDN=?", {idn});
    const qint32 a = add(Lesson{kTue, 2, ivanov, is1, 0, r101, math, w1, 0});
    const qint32 b = add(Lesson{kTue, 2, petrov, is2, 0, r102, math, wPetrov, 0});
    DB->Execute("UPDATE UROKI SET IDNN=7 WHERE ID IN (?, ?)", {a, b});
    // These three share the day and hour with the stream but do not belong to it. They are the 3
    // rows that must be left after the cancel.
    for (Lesson l : {Lesson{kTue, 2, petrov, is3, 0, 0, phys, 0, 0}, Lesson{kTue, 2, ivanov, is1, 0, 0, math, w1, 1},
                     Lesson{kTue, 2, 0, is1, 0, 0, 0, 0, 0, true}})  // another group, the main timetable, a ban
        add(l);
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 2);
    lessondb::ShowObject(m, 1, 0, ivanov, kTue);  // the same lesson in its teacher's column
    // Lesson a is now selected twice, in its group's column and in its teacher's. It must be
    // removed and counted once, so the status says 2: a and its stream partner b, which is in
    // neither marked cell's group.
    selectOnly(m, {CellIndex(0, 1, 0), CellIndex(1, 1, 0)});
    // The occupancy overlay repaints the selected cells.
    for (int i : {CellIndex(0, 1, 0), CellIndex(1, 1, 0)}) m.cell(i).busyColor = 255;
    ui::Script s;
    Otmn(m);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_EQ(StatusText(), "Отменено занятий: 2");
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ID IN (?, ?)", {a, b}), 0);
    EXPECT_EQ(count("SELECT ID FROM UROKI"), 3);
    // REC 0 marks a removed row. The [ONE] value is equal in both journal rows, so a single Undo
    // brings the whole stream back.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC FROM [LAST] ORDER BY ID"),
              QStringList({QStringLiteral("%1|0|отменить занятие|true|true").arg(a),
                           QStringLiteral("%1|0|отменить занятие|true|true").arg(b)}));
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить отменить занятие");
    // A key left in the cell would point at a lesson that no longer exists.
    EXPECT_EQ(m.cell(CellIndex(0, 1, 0)).CellKey[5], 0);  // the board was refilled
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ASubgroupCellTakesItsSubgroupAndTheWholeDayLessonsOfOtherObjectsStay) {
    // Two lessons at the same hour for the same group, one for each subgroup, so removing by group
    // and hour alone would take both.
    const qint32 g1 = add(Lesson{kTue, 1, ivanov, is1, 1, 0, math, w1, 0});
    const qint32 g2 = add(Lesson{kTue, 1, petrov, is1, 2, 0, phys, wPetrov, 0});
    const qint32 loose = add(Lesson{kTue, 3, ivanov, is1, 0, 0, math, 0, 0});  // names no workload
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 1);
    // The second subgroup's line has to be on show, since a mark on a hidden line cancels nothing.
    ASSERT_TRUE(m.cell(CellIndex(0, 0, 1)).visible);
    // The middle index is the hour less one and the last is the subgroup line: the first cell is
    // hour 1, subgroup 2 (g2), the second is hour 3 (loose), which has no workload to be found by.
    selectOnly(m, {CellIndex(0, 0, 1), CellIndex(0, 2, 0)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(), "Отменено занятий: 2");
    EXPECT_EQ(dump("SELECT ID FROM UROKI"), QStringList(QString::number(g1)));
    EXPECT_EQ(dump("SELECT IDUR FROM [LAST] ORDER BY ID"), QStringList({QString::number(g2), QString::number(loose)}));
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, CancellingOnlyEmptyCellsRollsBackAndKeepsTheRedoTail) {
    show(0, ivanov, kTue);
    nazn(w1);
    // Placing and undoing leaves a step to redo. A cancel that removes nothing must not cut it, so
    // the state is recorded only after this.
    UndoLast();
    ASSERT_TRUE(UndoRedo().redoEnabled);
    const State before = state();
    const QStringList values = lessonValues();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* status;  // with the reason, where there is one
    };
    // Each case leads to no removal by another path: no lesson in the cell, a column without a
    // chosen object, and a kind of column whose cells name no single teacher or group. Only the
    // second adds a reason to the status.
    const Case cases[] = {
        {"empty cell", [&] { show(0, ivanov, kTue, 3); }, "Занятия не были отмены."},
        {"no object chosen", [&] { show(0, ivanov, kTue, 1), m.column(0).listIndex = -1; },
         "Занятия не были отмены. Произошли ошибки: Не указан номер преподавателя. "},
        {"classroom type", [&] { show(3, lecture, kTue, 1); }, "Занятия не были отмены."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        selectOnly(m, {m.nv});
        ui::Script s;
        Otmn(m);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_TRUE(UndoRedo().redoEnabled);
        // A transaction left open here would swallow the commits of the next command, so each case
        // must end at level 0.
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// A mark left on a subgroup line the column no longer shows is no cell to cancel: the whole group's lesson at
// that hour stays.
TEST_F(LessonOps, AMarkOnAHiddenSubgroupLineCancelsNothing) {
    // The lesson is for the whole group, so the column shows a single line at this hour and the
    // second line stays hidden.
    add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
    settle();
    const State before = state();
    show(1, is1, kTue, 1);
    ASSERT_FALSE(m.cell(CellIndex(0, 0, 1)).visible);
    // Marks the hidden line directly, as a leftover mark would be. If it were treated as a real
    // cell, the lookup could reach the whole group's lesson.
    selectOnly(m, {CellIndex(0, 0, 1)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(), "Занятия не были отмены.");
    EXPECT_TRUE(state() == before);
}

TEST_F(LessonOps, TheLockAndTheConfirmationStopTheCancelBeforeAnythingChanges) {
    // One lesson in the main timetable and one in the current one: the lock must protect the first
    // and leave the second open to cancelling.
    add(Lesson{kMainTue, 1, ivanov, is1, 0, 0, math, w1, 1});
    add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    setRasp("LockOR", true);
    {
        show(0, ivanov, kMainTue, 1, true);
        selectOnly(m, {m.nv});
        ui::Script s{ui::button(ui::vbOK)};
        Otmn(m);
        // The lock answers with a single message and no question, so the one scripted OK is
        // enough.
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text,
                  "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы "
                  "разрешить их.");
        EXPECT_EQ(StatusText(), "Занятия не отменены.");
        EXPECT_TRUE(state() == before);
    }
    // Switches on the confirmation for cancelling; the other cancels in these tests run without it
    // and ask nothing.
    Podtv[5] = true;
    show(0, ivanov, kTue, 1);  // the lock says nothing about the current timetable
    selectOnly(m, {m.nv});
    {
        ui::Script s{ui::button(ui::vbNo)};
        Otmn(m);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Отменить занятие(я)?");
        // The second button, No, is the default, so an Enter pressed by habit cancels nothing.
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(StatusText(), "Занятия не отменены.");
        EXPECT_TRUE(state() == before);
    }
    // LockOR is still on at this point, which shows that a confirmed cancel in the current
    // timetable passes it.
    ui::Script s{ui::button(ui::vbYes)};
    Otmn(m);
    EXPECT_EQ(StatusText(), "Отменено занятий: 1");
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, CancellingLessonsBeforeTheWorkingDateRecountsTheTotalsOfTheirWorkloads) {
    // Each lesson counts as 2 hours. With this one and the two on kMon, w1 starts at 6; the cancel
    // takes two of the three, leaving 2. The total must therefore be recounted, not simply set to
    // zero.
    add(Lesson{QDate(2026, 9, 1), 1, ivanov, is1, 0, 0, math, w1, 0});  // given earlier, not selected
    for (int ur : {1, 2}) add(Lesson{kMon, ur, ivanov, is1, 0, 0, math, w1, 0});
    add(Lesson{kMon, 3, ivanov, is1, 0, 0, phys, w2, 0});
    // At the same hour as a cancelled lesson but outside the selected column, so wPetrov must keep
    // its 2 hours.
    add(Lesson{kMon, 1, petrov, is2, 0, 0, math, wPetrov, 0});  // another teacher's: stays
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    auto hours = [] { return dump("SELECT IDN, CUR, CURP FROM SPNAGR ORDER BY IDN"); };
    ASSERT_EQ(hours(), QStringList({QStringLiteral("%1|6|6").arg(w1), QStringLiteral("%1|2|2").arg(w2),
                                    QStringLiteral("%1|2|2").arg(wPetrov)}));
    show(0, ivanov, kMon, 1);
    // Hours 1 and 2 belong to w1 and hour 3 to w2, so one command has to update the totals of two
    // workloads.
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0), CellIndex(0, 2, 0)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(), "Отменено занятий: 3");
    EXPECT_EQ(hours(), QStringList({QStringLiteral("%1|2|2").arg(w1), QStringLiteral("%1|0|0").arg(w2),
                                    QStringLiteral("%1|2|2").arg(wPetrov)}));
    // Every figure is what a recount of every workload gives.
    const QStringList after = state().workload;
    // Zeros stand for no restriction: every workload is recounted. Equal figures before and after
    // show that the cancel's own recount missed nothing.
    CalcItogi(0, 0, 0);
    EXPECT_EQ(state().workload, after);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ACancelWhoseRemovalsFailKeepsEachJournalRowWithItsLessonAndEnds) {
    // The two lessons differ in having a workload, so the mixed run below goes through both ways
    // of removing.
    const qint32 kept = add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
    const qint32 gone = add(Lesson{kTue, 2, ivanov, is1, 0, 0, math, 0, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    // The trigger refuses to delete this one row and lets others go, which makes a single removal
    // fail in the middle of a run. Being temporary, it lives only as long as the connection.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           QStringLiteral("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON UROKI WHEN OLD.ID=%1 BEGIN "
                                          "SELECT RAISE(ABORT, 'refused'); END;")
                               .arg(kept)
                               .toUtf8(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    show(0, ivanov, kTue, 1);
    selectOnly(m, {CellIndex(0, 0, 0)});
    {
        ui::Script s;
        Otmn(m);  // the only removal fails: nothing stays, and the run ends, saying why
        EXPECT_EQ(StatusText(),
                  "Занятия не были отмены. Произошли ошибки: Возникла ошибка при удалении записи из таблицы уроков. "
                  "3000 Ошибка базы данных. (refused). Произошла ошибка при удалении занятия. ");
        EXPECT_TRUE(state() == before);
    }
    // Now one removal fails and the other succeeds: the good one must be kept and counted, and the
    // status must carry both the count and the error.
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(),
              "Отменено занятий: 1 Произошли ошибки: Возникла ошибка при удалении записи из таблицы уроков. "
              "3000 Ошибка базы данных. (refused). Произошла ошибка при удалении занятия.  Проверьте, отменены ли "
              "занятия.");
    EXPECT_EQ(dump("SELECT ID FROM UROKI"), QStringList(QString::number(kept)));
    // The journal may hold only the lesson that really went. A row for the kept lesson would make
    // Undo restore something that was never removed.
    EXPECT_EQ(dump("SELECT IDUR FROM [LAST]"), QStringList(QString::number(gone)));
    EXPECT_EQ(DB->transactionLevel(), 0);
    expectUndoRestoresValues(values, before.workload);
}

// ---- The removal chain's own failures ----

// Each link of the chain that cannot read the lessons, or is handed nothing to remove, says so in the error text it
// hands back, removes nothing and counts nothing.
TEST_F(LessonOps, EachLinkOfTheRemovalChainThatCannotGoOnSaysWhyAndRemovesNothing) {
    // Straight to the file: the database layer speaks Jet's SQL, which renames no table.
    auto sql = [](const char* text) { ASSERT_EQ(sqlite3_exec(DB->handle(), text, nullptr, nullptr, nullptr), SQLITE_OK); };
    const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
    settle();
    const QString kom = QStringLiteral("отменить занятие");
    // One call into the chain that has to fail; run receives the error text and the counter of
    // removed lessons, both passed by reference.
    struct Case {
        const char* name;
        bool unreadable;  // the lessons table cannot be read
        std::function<bool(QString&, int&)> run;
        const char* error;  // the start of the error text
    };
    const Case cases[] = {
        {"a key no lesson has", false,
         [&](QString& e, int& j) { return УдалитьЗанятиеПоНомеруЗаписи(id + 100, false, kom, e, j); },
         "Отменяемый урок не найден. "},
        {"no workload", false,
         [&](QString& e, int& j) { return УдалитьЗанятиеПоНагрузке(0, false, kom, kTue, 1, 0, e, j); },
         "Не указана нагрузка для удаления. "},
        {"the lesson unreadable", true,
         [&](QString& e, int& j) { return УдалитьЗанятиеПоНомеруЗаписи(id, false, kom, e, j); },
         "Возникла ошибка при открытии таблицы уроков. "},
        {"the workload's lessons unreadable", true,
         [&](QString& e, int& j) { return УдалитьЗанятиеПоНагрузке(w1, false, kom, kTue, 1, 0, e, j); },
         "Произошла ошибка при удалении занятий. "},
        {"the object's lessons unreadable", true,
         [&](QString& e, int& j) { return УдалитьЗанятиеПоПГА(ivanov, 0, 0, false, kom, kTue, 1, 0, e, j); },
         "Произошла ошибка при удалении занятия. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the table renamed, a query on UROKI fails inside the call. The name is put back
        // before the checks below, which read the same table.
        if (c.unreadable) sql("ALTER TABLE UROKI RENAME TO UROKI_AWAY");
        // Starting from a non-empty text and a count of 3 shows that a failing link appends to the
        // text it is given and leaves the counter alone, so errors from earlier cells in a run
        // survive.
        QString sEr = QStringLiteral("before. ");
        int j = 3;
        EXPECT_FALSE(c.run(sEr, j));
        EXPECT_EQ(j, 3);
        // Only the beginning is compared, since the text of the database error may follow it.
        EXPECT_TRUE(sEr.startsWith(QStringLiteral("before. ") + QString::fromUtf8(c.error))) << sEr.toStdString();
        if (c.unreadable) sql("ALTER TABLE UROKI_AWAY RENAME TO UROKI");
        EXPECT_EQ(dump("SELECT ID FROM UROKI"), QStringList(QString::number(id)));
        // An empty journal proves that a failed removal leaves no step for Undo.
        EXPECT_EQ(count("SELECT ID FROM [LAST]"), 0);
    }
}

}  // namespace
