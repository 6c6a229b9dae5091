// The removal chain of the board's lesson operations: cancelling lessons (a stream whole, a subgroup's line, the
// lock and the confirmation, the recounts, removals that fail), restoring them, and moving and copying by drag and
// drop, each with its journal and Undo.
#include "lessonops_fixture.h"

using namespace lessonopstest;

// ---- Cancelling ----

TEST_F(LessonOps, CancellingAStreamLessonFromOneGroupRemovesTheWholeStreamUnderOneMarker) {
    // The stream number goes on the workloads here and on the two lessons below, so that a and b
    // count as one stream although teacher, group and classroom differ.
    for (qint32 idn : {w1, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=7 WHERE IDN=?", {idn});
    const qint32 a = add(Lesson{kTue, 2, ivanov, is1, 0, r101, math, w1, 0});
    const qint32 b = add(Lesson{kTue, 2, petrov, is2, 0, r102, math, wPetrov, 0});
    DB->Execute("UPDATE UROKI SET IDNN=7 WHERE ID IN (?, ?)", {a, b});
    // All three share the date and lesson number with the stream but lie outside it, which is why
    // three rows must be left after the cancel.
    for (Lesson l : {Lesson{kTue, 2, petrov, is3, 0, 0, phys, 0, 0}, Lesson{kTue, 2, ivanov, is1, 0, 0, math, w1, 1},
                     Lesson{kTue, 2, 0, is1, 0, 0, 0, 0, 0, true}})  // another group, the main timetable, a ban
        add(l);
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 2);
    lessondb::ShowObject(m, 1, 0, ivanov, kTue);  // the same lesson in its teacher's column
    // A cell index is column * 100 + row * 10 + line, so these are cells 10 and 110, the row of
    // lesson 2 in both columns. Both lead to the same stream, which must still be removed and
    // counted once: two lessons, not four.
    selectOnly(m, {CellIndex(0, 1, 0), CellIndex(1, 1, 0)});
    // The occupancy overlay repaints the selected cells.
    for (int i : {CellIndex(0, 1, 0), CellIndex(1, 1, 0)}) m.cell(i).busyColor = 255;
    ui::Script s;
    Otmn(m);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_EQ(StatusText(), "Отменено занятий: 2");
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ID IN (?, ?)", {a, b}), 0);
    EXPECT_EQ(count("SELECT ID FROM UROKI"), 3);
    // Equal [ONE] values on both rows are what lets a single Undo bring back the whole stream.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC FROM [LAST] ORDER BY ID"),
              QStringList({QStringLiteral("%1|0|отменить занятие|true|true").arg(a),
                           QStringLiteral("%1|0|отменить занятие|true|true").arg(b)}));
    // The caption is the word for undoing followed by the KOM text of the journal row, which is
    // why the verb appears twice.
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить отменить занятие");
    EXPECT_EQ(m.cell(CellIndex(0, 1, 0)).CellKey[5], 0);  // the board was refilled
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ASubgroupCellTakesItsSubgroupAndTheWholeDayLessonsOfOtherObjectsStay) {
    const qint32 g1 = add(Lesson{kTue, 1, ivanov, is1, 1, 0, math, w1, 0});
    const qint32 g2 = add(Lesson{kTue, 1, petrov, is1, 2, 0, phys, wPetrov, 0});
    // With IDN 0 there is no workload to reach this lesson through, so the cancel has to manage
    // with the lesson row alone.
    const qint32 loose = add(Lesson{kTue, 3, ivanov, is1, 0, 0, math, 0, 0});  // names no workload
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 1);
    ASSERT_TRUE(m.cell(CellIndex(0, 0, 1)).visible);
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
    // Undoing the assignment leaves a redo tail and an empty timetable. A cancel that journalled
    // anything, even for nothing removed, would cut that tail.
    UndoLast();
    ASSERT_TRUE(UndoRedo().redoEnabled);
    const State before = state();
    const QStringList values = lessonValues();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* status;  // with the reason, where there is one
    };
    // Each case leaves the cancel nothing to remove for a different reason: a free lesson slot, a
    // column with no entry chosen, and a column of kind 3. Only the second adds an error text to
    // the common status sentence.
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
        // Level 0 shows that the fruitless run closed its transaction; one left open would carry
        // over into the next case.
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

TEST_F(LessonOps, TheLockAndTheConfirmationStopTheCancelBeforeAnythingChanges) {
    // The same lesson exists in the main timetable (last value 1) and in the current one (last
    // value 0), so the lock can be tried against each with the same teacher and lesson number.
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
        // The size is asserted before asked()[0] is read; exactly one box also means that the lock
        // stops the run before any confirmation appears.
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text,
                  "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы "
                  "разрешить их.");
        EXPECT_EQ(StatusText(), "Занятия не отменены.");
        EXPECT_TRUE(state() == before);
    }
    // Podtv[5] switches on the question before a cancel. LockOR stays set from the block above, so
    // what follows runs with both in force.
    Podtv[5] = true;
    show(0, ivanov, kTue, 1);  // the lock says nothing about the current timetable
    selectOnly(m, {m.nv});
    {
        ui::Script s{ui::button(ui::vbNo)};
        Otmn(m);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Отменить занятие(я)?");
        // vbDefaultButton2 makes No the default button, so pressing Enter by habit does not remove
        // lessons.
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(StatusText(), "Занятия не отменены.");
        EXPECT_TRUE(state() == before);
    }
    // The question is still switched on, so this run needs the Yes; only now may the lesson go,
    // and one Undo must return it.
    ui::Script s{ui::button(ui::vbYes)};
    Otmn(m);
    EXPECT_EQ(StatusText(), "Отменено занятий: 1");
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, CancellingLessonsBeforeTheWorkingDateRecountsTheTotalsOfTheirWorkloads) {
    // This lesson is what makes the recount visible: after the cancel w1 must fall to the hours of
    // this one, not to zero.
    add(Lesson{QDate(2026, 9, 1), 1, ivanov, is1, 0, 0, math, w1, 0});  // given earlier, not selected
    for (int ur : {1, 2}) add(Lesson{kMon, ur, ivanov, is1, 0, 0, math, w1, 0});
    add(Lesson{kMon, 3, ivanov, is1, 0, 0, phys, w2, 0});
    add(Lesson{kMon, 1, petrov, is2, 0, 0, math, wPetrov, 0});  // another teacher's: stays
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    auto hours = [] { return dump("SELECT IDN, CUR, CURP FROM SPNAGR ORDER BY IDN"); };
    // Each lesson counts for two hours: w1 has three lessons (6), w2 and wPetrov one each (2).
    // CURP equals CUR here.
    ASSERT_EQ(hours(), QStringList({QStringLiteral("%1|6|6").arg(w1), QStringLiteral("%1|2|2").arg(w2),
                                    QStringLiteral("%1|2|2").arg(wPetrov)}));
    show(0, ivanov, kMon, 1);
    // Rows 0 to 2 are lessons 1 to 3 of that Monday: two of w1 and one of w2, so one run has to
    // recount two workloads.
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0), CellIndex(0, 2, 0)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(), "Отменено занятий: 3");
    // w1 loses two lessons of two hours, 6 - 4 = 2, and w2 its only one, 2 - 2 = 0. wPetrov keeps
    // 2, as its lesson at the same time was not in the chosen column.
    EXPECT_EQ(hours(), QStringList({QStringLiteral("%1|2|2").arg(w1), QStringLiteral("%1|0|0").arg(w2),
                                    QStringLiteral("%1|2|2").arg(wPetrov)}));
    // Every figure is what a recount of every workload gives.
    const QStringList after = state().workload;
    // The cancel recounts only what it touched; running the full recount over the result must
    // change nothing, or the partial one has drifted from it.
    CalcItogi(0, 0, 0);
    EXPECT_EQ(state().workload, after);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ACancelWhoseRemovalsFailKeepsEachJournalRowWithItsLessonAndEnds) {
    const qint32 kept = add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
    const qint32 gone = add(Lesson{kTue, 2, ivanov, is1, 0, 0, math, 0, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    // The trigger is tied to the ID of kept, so removing gone still works and the same setup
    // serves both the run that fails entirely and the one that fails in part.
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
    // One removal is refused and one succeeds. The refusal must neither stop the other removal nor
    // take it back, so the status reports one lesson cancelled together with the error and a
    // request to check.
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0)});
    ui::Script s;
    Otmn(m);
    EXPECT_EQ(StatusText(),
              "Отменено занятий: 1 Произошли ошибки: Возникла ошибка при удалении записи из таблицы уроков. "
              "3000 Ошибка базы данных. (refused). Произошла ошибка при удалении занятия.  Проверьте, отменены ли "
              "занятия.");
    EXPECT_EQ(dump("SELECT ID FROM UROKI"), QStringList(QString::number(kept)));
    // Only gone may have a journal row. A row left for kept would make Undo restore a lesson that
    // was never removed.
    EXPECT_EQ(dump("SELECT IDUR FROM [LAST]"), QStringList(QString::number(gone)));
    EXPECT_EQ(DB->transactionLevel(), 0);
    expectUndoRestoresValues(values, before.workload);
}

// ---- Restoring ----

TEST_F(LessonOps, RestoringAWholeGroupCellPutsBackEachSubgroupLessonOnItsLineOneUndoStepEach) {
    // Giving w1 subgroup 1 and adding w1b for subgroup 2 of the same group makes two lessons at
    // one time, which a whole-group cell has to restore together.
    DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {w1});
    const qint32 w1b = add(Workload{.idp = petrov, .idg = is1, .idd = math, .chsem = 60, .ch = 6, .idgg = 2});
    // The restore copies from the main timetable, so the two source lessons go on the main day
    // that corresponds to kTue, with 1 as their last value.
    const QDate mainDay = OsnDate(kTue);
    add(Lesson{mainDay, 2, ivanov, is1, 1, r201, math, w1, 1});
    add(Lesson{mainDay, 2, petrov, is1, 2, r202, math, w1b, 1});
    add(Lesson{kTue, 2, 0, is2, 0, r202, phys, w2, 0});  // r202 is taken in the current timetable
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 2);
    selectOnly(m, {m.nv});
    const int start = m.nv;
    // The picker is prepared with one answer only, r101, since only the lesson of subgroup 2 meets
    // a taken classroom.
    answers = {{true, r101}};
    ui::Script s;
    voss(m, picker);  // the second lesson's classroom is taken: the picker
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    // The first lesson keeps r201, which is free, and the second gets r101 from the picker in
    // place of r202. IDR 0 marks both as lessons of the current timetable, while their sources
    // have 1.
    EXPECT_EQ(
        dump("SELECT IDN, IDGG, IDA, IDR FROM UROKI WHERE DAT=#09/15/2026# AND IDG=" + QString::number(is1) +
             " ORDER BY ID"),
        QStringList({QStringLiteral("%1|1|%2|0").arg(w1).arg(r201), QStringLiteral("%1|2|%2|0").arg(w1b).arg(r101)}));
    EXPECT_EQ(m.cell(start).CellKey[4], math);      // line 0 shows subgroup 1
    EXPECT_EQ(m.cell(start + 1).CellKey[4], math);  // line 1 subgroup 2
    EXPECT_EQ(m.nv, start);
    // Differing [ONE] values keep the two assignments apart, unlike the rows of a stream, which
    // share one.
    EXPECT_EQ(dump("SELECT REC, KOM, [ONE] FROM [LAST] ORDER BY ID"),
              QStringList({"1|назначение занятия|true", "1|назначение занятия|false"}));
    // The first Undo takes back only the later assignment, so one current lesson of the group is
    // left; the check at the end needs one more Undo to reach the starting values.
    UndoLast();
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDR=0 AND IDG=?", {is1}), 1);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, EachRefusalOfTheRestoreLeavesEverythingAlone) {
    // The main timetable does hold a lesson for this teacher on the matching day, so the refusals
    // below cannot be put down to an empty source timetable.
    add(Lesson{OsnDate(kTue), 1, ivanov, is1, 0, 0, math, w1, 1});
    add(Lesson{kTue, 3, ivanov, is1, 0, 0, math, w1, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString text;
    };
    // The order matters for the first two cases: with the lock set its message wins over the one
    // about the main timetable, so the second case has to clear LockOR before its own message can
    // appear. OneCell is set to false directly to stand for a selection of several cells.
    const Case cases[] = {
        {"locked", [&] { setRasp("LockOR", true), show(0, ivanov, kMainTue, 1, true); },
         "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить "
         "их."},
        {"main timetable", [&] { setRasp("LockOR", false), show(0, ivanov, kMainTue, 1, true); },
         "В основном расписании восстановление занятий невозможно."},
        {"no object", [&] { show(1, is1, kTue), m.column(0).listIndex = -1; }, "Сначала необходимо выбрать группу."},
        {"classroom", [&] { show(2, r101, kTue); },
         "В расписании аудитории восстановление занятия невозможно. Перейдите в расписание преподавателя или "
         "группы."},
        {"two cells", [&] { show(0, ivanov, kTue), m.OneCell = false; },
         "Для восстановления занятия выделите одну ячейку."},
        {"a lesson there", [&] { show(0, ivanov, kTue, 3); }, "Для восстановления занятия выделите пустую ячейку."},
        {"outside every project", [&] { show(0, ivanov, QDate(2027, 3, 2)); }, "В основном расписании нет занятия."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        ui::Script s{ui::button(ui::vbOK)};
        voss(m, picker);
        // Exactly one box means that the first check to fail ends the restore; no second message
        // may follow it.
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, c.text);
        EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly + ui::vbExclamation);
        EXPECT_EQ(StatusText(), "Занятие не было восстановлено.");
        EXPECT_TRUE(state() == before);
    }
}

// ---- Drag and drop ----

TEST_F(LessonOps, AMoveJournalsTheAssignmentAndTheRemovalUnderOneMarkerAndOneUndoTakesItBack) {
    const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(0, ivanov, kTue, 1);
    m.DragCopy = false;
    ui::Script s;
    // Cell 20 is row 2, lesson 3. The lesson dragged is the one under the cursor, which show left
    // on lesson 1.
    DropLesson(m, CellIndex(0, 2, 0), DragSource::Lesson, {}, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(StatusText(), "Занятие успешно перемещено.");
    EXPECT_EQ(dump("SELECT UR, IDN, IDA FROM UROKI"), QStringList(QStringLiteral("3|%1|%2").arg(w1).arg(r101)));
    // The assignment is journalled before the removal, and both rows have the same [ONE]. Were the
    // markers different, one Undo would bring the source back and leave the moved lesson standing
    // as a duplicate.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC FROM [LAST] ORDER BY ID"),
              QStringList(
                  {QStringLiteral("%1|1|назначение занятия|true|true").arg(field("SELECT ID FROM UROKI", "ID").toInt()),
                   QStringLiteral("%1|0|отмену занятия|true|true").arg(id)}));
    EXPECT_EQ(m.nv, CellIndex(0, 2, 0));
    // The caption follows the last journal row, the removal, so it speaks of the cancelling and
    // not of the assignment.
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить отмену занятия");
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ACopyLeavesTheSourceAndAWorkloadRowDroppedOnACellIsAssigned) {
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(0, ivanov, kTue, 1);
    m.DragCopy = true;
    ui::Script s;
    DropLesson(m, CellIndex(0, 1, 0), DragSource::Lesson, {}, picker);
    // Both lessons keep r101: they are at different times, so the classroom can be carried over
    // without asking the picker.
    EXPECT_EQ(dump("SELECT UR, IDA FROM UROKI ORDER BY ID"),
              QStringList({"1|" + QString::number(r101), "2|" + QString::number(r101)}));
    EXPECT_EQ(dump("SELECT REC FROM [LAST]"), QStringList("1"));
    // The lesson is now built from the workload chosen in the list, w2, and not from the cell
    // under the cursor; cell 30 is lesson 4. DragCopy is still true from the copy.
    DropLesson(m, CellIndex(0, 3, 0), DragSource::Workload, WorkloadPick{true, QString::number(w2)}, picker);
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE UR=4 AND IDN=?", {w2}), 1);
    EXPECT_EQ(m.nv, CellIndex(0, 3, 0));
    // The copy and the workload drop are separate steps: this Undo removes lesson 4, and the check
    // below needs the next one to remove the copy.
    UndoLast();
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, EachRefusedDropLeavesTheTimetableAlone) {
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    // This lesson fills row 1 of the column and so serves as the occupied target, cell 10, of the
    // first case.
    add(Lesson{kTue, 2, ivanov, is1, 0, r102, phys, w2, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    const QString notMoved = "Занятие не было перемещено.";
    // An empty message means that no box may appear, so the refusal is told in the status line
    // alone.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int target;
        QString message, status;
    };
    const Case cases[] = {
        {"occupied cell", [] {}, CellIndex(0, 1, 0), "", "Выберите пустую ячейку."},
        {"from a classroom column", [&] { show(2, r101, kTue, 1); }, CellIndex(0, 2, 0),
         "Из расписания аудитории перемещение (копирование) невозможно. Перейдите в расписание преподавателя или "
         "группы.",
         notMoved},
        {"onto a classroom column", [&] { lessondb::ShowObject(m, 1, 2, r101, kTue); }, CellIndex(1, 2, 0),
         "В расписание аудитории перемещение (копирование) невозможно. Перейдите в расписание преподавателя или "
         "группы.",
         notMoved},
        {"locked main timetable",
         [&] {
             setRasp("LockOR", true);
             m.mainTimetable = true;
         },
         CellIndex(0, 2, 0),
         "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить "
         "их.",
         notMoved},
        {"confirmation", [&] { Podtv[2] = true; }, CellIndex(0, 2, 0), "Переместить занятие?", notMoved},
        {"failing removal",
         [&] {
             // The trigger is not dropped between cases, so this case has to stay last; any move
             // tried after it would fail as well.
             ASSERT_EQ(sqlite3_exec(DB->handle(),
                                    "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON UROKI BEGIN SELECT "
                                    "RAISE(ABORT, 'refused'); END;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         CellIndex(0, 2, 0), "", notMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shared settings are put back before setUp runs, so the lock or the question switched
        // on by one case does not reach the next, and setUp has the final word on what the case
        // needs.
        show(0, ivanov, kTue, 1);
        m.DragCopy = false;
        setRasp("LockOR", false);
        Podtv[2] = false;
        c.setUp();
        // The No is meant for the confirmation case, where it is the refusal itself.
        ui::Script s{ui::button(ui::vbNo)};
        DropLesson(m, c.target, DragSource::Lesson, {}, picker);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
        } else {
            ASSERT_EQ(s.asked().size(), 1u);
            EXPECT_EQ(s.asked()[0].text, c.message);
        }
        EXPECT_EQ(StatusText(), c.status);
        // The cursor goes to the target cell even when the drop is refused.
        EXPECT_EQ(m.nv, c.target);
        // In the failing-removal case the new lesson is written before the old one is deleted, as
        // the journal of a move shows, so an unchanged state means that the assignment was rolled
        // back too.
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}
