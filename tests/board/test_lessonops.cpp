// Assigning and replacing a lesson, its classroom and its teacher on the board: the refusals and questions, the
// classroom choice, the journalled write with its recounts, Undo, and a failure that leaves everything as it was.
#include "board/bans.h"
#include "board/lessonops.h"
#include "board/lessonsupport.h"
#include "board/removal.h"
#include "data/settingvalues.h"
#include "data/workingdate.h"
#include "diskfull.h"
#include "lessonops_fixture.h"
#include "override.h"
#include "rawsettingsrow.h"
#include "testutil.h"

namespace {

// ---- Assigning ----

TEST_F(LessonOps, APlainWorkloadWritesOneLessonAndOneJournalRowAndOneUndoTakesThemBack) {
    // VEROS is set to 2 and the lesson's IDR is expected to be 2 as well, where a lesson of the
    // current timetable carries 0. With aud_gr on, the group's own classroom is tried, which is
    // how the lesson gets r101.
    setRasp("VEROS", 2);
    setRasp("aud_gr", true);
    settle();
    // The snapshot is taken after the workload figures have been recounted, so that the closing
    // Undo is compared with settled figures and not with ones left over from filling the tables.
    const State before = state();
    show(0, ivanov, kMainTue, 2, true);
    // A script without answers stands for a command that must not open a message box; the check on
    // asked() then shows that none came.
    ui::Script s;
    nazn(w1);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_TRUE(calls.empty());  // the group's own classroom fits
    ASSERT_EQ(count("SELECT ID FROM UROKI"), 1);
    const qint32 id = field("SELECT ID FROM UROKI", "ID").toInt();
    // dump() gives one string for a row with the fields joined by a bar, so comparing with a list
    // of one string also proves that there is only one row.
    EXPECT_EQ(
        dump("SELECT IDN, IDP, IDG, IDD, IDA, UR, IDR, ZP, MORE, HAND, IDI FROM UROKI"),
        QStringList(
            QStringLiteral("%1|%2|%3|%4|%5|2|2|false|false|true|0").arg(w1).arg(ivanov).arg(is1).arg(math).arg(r101)));
    // REC tells the kind of a journal row: 1 for an assignment, 2 for a replacement, 0 for a
    // removal. The first group written to an empty journal has ONE true.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC, IDN, IDA, HAND FROM [LAST]"),
              QStringList(QStringLiteral("%1|1|назначение занятия|true|true|%2|%3|true").arg(id).arg(w1).arg(r101)));
    EXPECT_EQ(field("SELECT NAZNA FROM SPNAGR WHERE IDN=?", "NAZNA", {w1}).toInt(), 1);
    EXPECT_EQ(StatusText(), "Назначено занятие: Иванов И.И., ИС-1, Математика, 101.");
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить назначение занятия");
    EXPECT_EQ(m.cell(m.nv).CellKey[5], id);  // the board shows it, and the cell is selected again
    EXPECT_TRUE(m.cell(m.nv).CellSel);
    expectUndoRestores(before);
}

TEST_F(LessonOps, AThreeRowStreamWritesThreeLessonsUnderOneMarkerOppositeToTheLastGroup) {
    // Workload rows with the same IDNN form one stream, so assigning w1 alone has to place all
    // three. IDT=0 takes away the demand for a room type, and one common subject is given to all.
    for (qint32 idn : {w1, w2, wPetrov}) DB->Execute("UPDATE SPNAGR SET IDNN=7, IDT=0, IDD=? WHERE IDN=?", {math, idn});
    DB->Execute("UPDATE SPNAGR SET IDG=? WHERE IDN=?", {is2, w2});
    // Petrov's workload is handed to Ivanov and IS-3, so that the stream has a single teacher and
    // three different groups.
    DB->Execute("UPDATE SPNAGR SET IDG=?, IDP=? WHERE IDN=?", {is3, ivanov, wPetrov});
    // An earlier group of the journal ends with ONE true.
    const qint32 other = add(Lesson{kTue, 4, petrov, is2, 0, 0, math, wPetrov, 0});
    // Neighbouring groups of the journal are told apart by the change of ONE alone. After this row
    // with true the three new rows must carry false; with true again, one Undo would take the
    // earlier assignment along.
    DB->Execute(
        "INSERT INTO [LAST] (IDUR, REC, KOM, [ONE], CALC, IDN, IDR) VALUES (?, 1, 'назначение занятия', "
        "True, True, ?, 0)",
        {other, wPetrov});
    // The row was inserted by SQL, past the open journal recordset. The journal is closed and
    // opened again so that the next marker is worked out from a journal that contains it.
    CloseRs(rsLast);
    OpenJournal();
    settle();
    const State before = state();
    show(1, is1, kTue, 1);
    answers = {{true, r101}};  // no classroom of its own: the picker
    ui::Script s;
    nazn(w1);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDNN=7 AND UR=1 AND IDA=?", {r101}), 3);
    // The row inserted by hand has ID 1 and is left out; the three that remain are the stream's,
    // all with the same marker.
    EXPECT_EQ(dump("SELECT REC, KOM, [ONE] FROM [LAST] WHERE ID > 1"),
              QStringList(3, QStringLiteral("1|назначение занятия|false")));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kolChel, 45);  // 25 + 10 + 10
    EXPECT_EQ(StatusText(), "Назначено 3 поточных занятий (связанных нагрузок).");
    expectUndoRestores(before);
}

TEST_F(LessonOps, AReplacementKeepsTheLessonsKeyJournalsTheFormerValuesAndRecountsBothWorkloads) {
    const qint32 id = add(Lesson{kMainTue, 1, ivanov, is1, 0, r101, math, w1, 1});
    // The date of change and the hand mark are given values that an assignment would not write, so
    // the journal row can be seen to hold the former ones and not the new.
    DB->Execute("UPDATE UROKI SET DT=?, HAND=False WHERE ID=?", {QDateTime(QDate(2026, 8, 1), QTime(9, 0)), id});
    settle();
    ASSERT_EQ(field("SELECT NAZNA FROM SPNAGR WHERE IDN=?", "NAZNA", {w1}).toInt(), 1);
    const State before = state();
    show(0, ivanov, kMainTue, 1, true);
    ui::Script s;
    nazn(w2);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    // The lesson keeps its ID and its classroom r101, while workload and subject change and HAND
    // becomes true. A removal followed by a new lesson would give another ID.
    EXPECT_EQ(dump("SELECT ID, IDN, IDD, IDA, HAND FROM UROKI"),
              QStringList(QStringLiteral("%1|%2|%3|%4|true").arg(id).arg(w2).arg(phys).arg(r101)));
    // The journal row describes the lesson as it was: workload w1, mathematics, HAND false and the
    // old date. These are the values that Undo writes back.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, IDN, IDD, HAND, DT FROM [LAST]"),
              QStringList(QStringLiteral("%1|2|замену занятия|%2|%3|false|%4")
                              .arg(id)
                              .arg(w1)
                              .arg(math)
                              .arg("2026-08-01T09:00:00.000")));
    // Both sides of the exchange are recounted: w1 goes from 1 to 0 and w2 from 0 to 1. Recounting
    // only the new workload would leave w1 with a lesson it no longer has.
    EXPECT_EQ(field("SELECT NAZNA FROM SPNAGR WHERE IDN=?", "NAZNA", {w1}).toInt(), 0);
    EXPECT_EQ(field("SELECT NAZNA FROM SPNAGR WHERE IDN=?", "NAZNA", {w2}).toInt(), 1);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить замену занятия");
    expectUndoRestores(before);
}

// Every refusal and question of the assignment, answered No where it asks: nothing is written.
TEST_F(LessonOps, EachRefusalAndQuestionOfTheAssignmentLeavesLessonsAndJournalAlone) {
    const int refusal = ui::vbOKOnly + ui::vbExclamation;
    // A question has No as its default button and a refusal has only OK. The loop also uses this
    // style to decide which button the script presses.
    const int question = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2;
    const QString notDone = "Занятие не было назначено.";
    // text and style must match the one message box exactly. status is the line expected
    // afterwards; "before" there means that the command leaves the status bar untouched.
    struct Case {
        const char* name;
        std::function<void()> setUp;  // shows the column and selects the cell
        std::function<void()> run;
        QString text;
        int style;
        QString status;
    };
    // The workload is passed by pointer and read when the case runs, not when the table of cases
    // is built.
    auto assign = [this](qint32* idn) { return [this, idn] { nazn(*idn); }; };
    auto onIvanov = [this](const QDate& d = kTue, bool main = false) {
        return [this, d, main] { show(0, ivanov, d, 1, main); };
    };
    // The SET clause is pasted into the statement and its values are bound. The key of w1 goes
    // last in the list, because the WHERE placeholder comes after those of the clause.
    auto workload = [this](const char* set, const QVariantList& p) {
        return [this, set, p] {
            QVariantList all = p;
            all << w1;
            DB->Execute(QStringLiteral("UPDATE SPNAGR SET %1 WHERE IDN=?").arg(QLatin1String(set)), all);
            show(0, ivanov, kTue);
        };
    };
    // Shows Ivanov's column at the very cell of the lesson just added, on the main timetable when
    // its IDR is above zero, so that the assignment becomes a replacement.
    auto lessonOnIvanov = [this](Lesson l) {
        return [this, l] {
            add(l);
            show(0, ivanov, l.dat, l.ur, l.idr > 0);
        };
    };
    const Lesson onIs1{kTue, 1, petrov, is1, 0, 0, phys, wPetrov, 0};
    const std::vector<Case> cases = {
        {"locked", [this] { setRasp("LockOR", true), show(0, ivanov, kMainTue, 1, true); }, assign(&w1),
         "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить "
         "их.",
         refusal, "before"},
        {"empty list", onIvanov(),
         [this] {
             // A pick whose flag is false means that the list has nothing to choose from. The
             // later case with the flag true and an empty key means a list without a chosen row,
             // and it has a text of its own.
             Nazn(m, WorkloadPick{false, {}}, picker);
         },
         "Сначала необходимо выбрать нагрузку.", refusal, notDone},
        {"classroom column", [this] { show(2, r101, kTue); }, assign(&w1),
         "В расписании аудитории назначение (замена) невозможна. Перейдите в расписание преподавателя или группы.",
         refusal, notDone},
        {"two cells", [this] { show(0, ivanov, kTue), m.OneCell = false; }, assign(&w1),
         "Для назначения или замены выделите одну ячейку.", refusal, notDone},
        {"no workload", onIvanov(),
         [this] {
             Nazn(m, WorkloadPick{true, {}}, picker);
         },
         "Не выбрана нагрузка.", refusal, notDone},
        {"stream replacing a lesson",
         [this] {
             // Only w2 belongs to a stream here. The cell already holds a lesson of w1, and a
             // stream may go into empty cells only, so the replacement is refused before any
             // question.
             DB->Execute("UPDATE SPNAGR SET IDNN=3 WHERE IDN=?", {w2});
             add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
             show(0, ivanov, kTue);
         },
         assign(&w2),
         "Назначаемое занятие является поточным, для его назначения сначала отмените занятия у всех необходимых "
         "групп и преподавателей.",
         refusal, notDone},
        {"confirm assign", [&] { Podtv[0] = true, show(0, ivanov, kTue); }, assign(&w1), "Назначить занятие?",
         ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, notDone},
        {"confirm replace",
         [&] {
             // With MsgDefBtn at 0 the second button is no longer the default, so the expected
             // style lacks vbDefaultButton2, unlike the confirmation of an assignment in the case
             // above.
             Podtv[1] = true;
             MsgDefBtn = 0;
             add(Lesson{kTue, 1, ivanov, is1, 0, 0, math, w1, 0});
             show(0, ivanov, kTue);
         },
         assign(&w2), "Заменить занятие?", ui::vbYesNo + ui::vbQuestion, notDone},
        {"no column object", [this] { show(0, ivanov, kTue), m.column(0).listIndex = -1; }, assign(&w1),
         "Пожалуйста, выберите преподавателя из списка.", refusal, notDone},
        {"subgroup above", workload("IDGG=3", {}), assign(&w1),
         "Некорректный номер подгруппы (больше максимального количества подгрупп).", refusal, notDone},
        {"another teacher's workload", onIvanov(), assign(&wPetrov),
         "Преподаватель не соответствует выбранной нагрузке.", refusal, notDone},
        {"another group's workload", [this] { show(1, is1, kTue); }, assign(&wPetrov),
         "Группа не соответствует выбранной нагрузке.", refusal, notDone},
        {"replacing another group's lesson", lessonOnIvanov(Lesson{kTue, 1, ivanov, is2, 0, 0, math, w1, 0}),
         assign(&w2), "Преподаватель не соответствует выбранной нагрузке.", refusal, notDone},
        {"replacing another teacher's lesson",
         [this] {
             // Seen from the group's column the cell holds Petrov's lesson and the chosen workload
             // is Ivanov's. The group matches, but the teacher of the lesson being replaced does
             // not.
             add(Lesson{kTue, 1, petrov, is1, 0, 0, math, wPetrov, 0});
             show(1, is1, kTue);
         },
         assign(&w2), "Группа не соответствует выбранной нагрузке.", refusal, notDone},
        {"teacher busy",
         [this] {
             // The lesson belongs to IS-2, so the cell in the column of IS-1 looks empty. The
             // clash can be found only by looking up the teacher's lessons in the table.
             add(Lesson{kTue, 1, ivanov, is2, 0, 0, math, wPetrov, 0});
             show(1, is1, kTue);
         },
         assign(&w1), "Назначаемый преподаватель \"Иванов И.И.\" занят.", refusal, notDone},
        {"group busy", [&] { add(onIs1), show(0, ivanov, kTue); }, assign(&w1), "Назначаемая группа занята \"ИС-1\".",
         refusal, notDone},
        {"every subgroup busy",
         [&] {
             // Both subgroups of IS-1 are taken one by one, which gives the text about every
             // subgroup. With only one of them taken the whole group is refused with another text,
             // as a later case shows.
             for (int g : {1, 2}) add(Lesson{kTue, 1, petrov, is1, g, 0, phys, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Все подгруппы назначаемой группы заняты \"ИС-1\".", refusal, notDone},
        {"own subgroup busy",
         [&] {
             // The workload is narrowed to subgroup 1 and the same subgroup already has a lesson.
             // The subject is the same in both, so the refusal comes from the occupied subgroup
             // and not from differing subjects.
             DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {w1});
             add(Lesson{kTue, 1, petrov, is1, 1, 0, math, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Подгруппа 1 группы \"ИС-1\", в которой назначается занятие, занята.", refusal, notDone},
        {"whole group over a subgroup",
         [&] {
             // Subgroup 2 is busy and w1 is for the whole group. Half a group being free is not
             // enough for a lesson that needs all of it.
             add(Lesson{kTue, 1, petrov, is1, 2, 0, math, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Невозможно назначить занятие группе \"ИС-1\", когда заняты одна или несколько подгрупп.",
         refusal, notDone},
        {"different subjects in subgroups",
         [&] {
             // Subgroup 1 is free, so only the subjects can be objected to: mathematics in
             // subgroup 1 beside physics in subgroup 2.
             DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {w1});
             add(Lesson{kTue, 1, petrov, is1, 2, 0, phys, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Невозможно назначить разные дисциплины в подгруппах одной группы \"ИС-1\".", refusal, notDone},
        {"teacher ban",
         [&] {
             // A ban is a row of the lessons table with ZP true. This one carries a reason, which
             // must appear in the question; a ban without one is reported with a standing text
             // instead.
             add(Lesson{kTue, 1, ivanov, 0, 0, 0, 0, 0, 0, true, reason("Болезнь")});
             show(1, is1, kTue);
         },
         assign(&w1), "Установлен запрет у назначаемого преподавателя \"Иванов И.И.\": Болезнь. Продолжить?", question,
         notDone},
        {"group ban for the day",
         [&] {
             // Lesson number 255 makes a ban valid for the whole day, so it must be found although
             // the assignment is for lesson 1.
             add(Lesson{kTue, 255, 0, is1, 0, 0, 0, 0, 0, true});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Установлен запрет у группы \"ИС-1\": Причина не указана. Продолжить?", question, notDone},
        {"mandatory classroom busy",
         [&] {
             // The classroom is taken by another teacher with another group, so neither the
             // teacher nor the group is busy and the question is about the room alone.
             DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r201, w1});
             add(Lesson{kTue, 1, petrov, is2, 0, r201, math, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Обязательная аудитория \"201\" занята. Продолжить?", question, notDone},
        {"norm of the cycle",
         [&] {
             // Four hours a week over two weeks make a plan of 8. The four lessons lie 1 day
             // before and 1, 6 and 8 days after the day of assignment and count two hours each,
             // which makes 8 as well, so one more would exceed it.
             DB->Execute("UPDATE SPNAGR SET CH=4 WHERE IDN=?", {w1});
             for (int day : {0, 2, 7, 9}) add(Lesson{kMainTue.addDays(day - 1), 3, ivanov, is1, 0, 0, math, w1, 1});
             show(0, ivanov, kMainTue, 1, true);
         },
         assign(&w1), "Назначаемое занятие превысит норму часов на 2 нед. (план 8 час., факт 8 час.) Продолжить?",
         question, notDone},
        {"norm of the plan",
         [&] {
             // The plan is 4 hours and the lessons of a week ago and of the same day make 4, so
             // the new one would bring 6. If the lesson of the next day were counted too, the text
             // would say 6 instead of 4.
             DB->Execute("UPDATE SPNAGR SET CHSEM=4 WHERE IDN=?", {w1});
             for (int day : {-7, 0}) add(Lesson{kTue.addDays(day), 3, ivanov, is1, 0, 0, math, w1, 0});
             add(Lesson{kTue.addDays(1), 3, ivanov, is1, 0, 0, math, w1, 0});  // after the lesson's date: not counted
             show(0, ivanov, kTue);
         },
         assign(&w1),
         "Назначаемое занятие превысит норму часов по учебному плану (план 4 час., факт 4 час.) Продолжить?", question,
         notDone},
        // Settings that never gave the lesson's length count it as two hours, as the program does until they load.
        {"norm of the plan without a lesson length",
         [&] {
             ChasUr = 0;
             DB->Execute("UPDATE SPNAGR SET CHSEM=4 WHERE IDN=?", {w1});
             for (int day : {-7, 0}) add(Lesson{kTue.addDays(day), 3, ivanov, is1, 0, 0, math, w1, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1),
         "Назначаемое занятие превысит норму часов по учебному плану (план 4 час., факт 4 час.) Продолжить?", question,
         notDone},
        {"current timetable only", workload("Po_Zam=True", {}),
         [&] {
             // The helper in the setup shows the current timetable, so the run itself turns to the
             // main one before assigning; there a workload marked Po_Zam leads to the question.
             show(0, ivanov, kMainTue, 1, true);
             nazn(w1);
         },
         "Занятие должно быть назначено только в текущем расписании. Продолжить?", question, notDone},
        {"beyond the cycle", onIvanov(QDate(1999, 9, 20), true), assign(&w1),
         "Занятие назначается за пределами основного расписания.", refusal, notDone},
        {"before the cycle", onIvanov(QDate(1999, 8, 31), true), assign(&w1),
         "Занятие назначается за пределами основного расписания.", refusal, notDone},
        {"before the workload's period",
         workload("DATNN=?, DATKK=?", {QDateTime(QDate(2026, 10, 1), QTime()), QDateTime(QDate(2026, 12, 1), QTime())}),
         assign(&w1), "Занятие назначается за пределами периода, указанного в нагрузке. Продолжить?", question,
         notDone},
        {"beyond the term", onIvanov(QDate(2027, 1, 12)), assign(&w1),
         "Занятие назначается за пределами текущего расписания. Продолжить?", question, notDone},
        {"before the term", onIvanov(QDate(2026, 8, 25)), assign(&w1),
         "Занятие назначается за пределами текущего расписания. Продолжить?", question, notDone},
        {"beyond the workload's period",
         workload("DATNN=?, DATKK=?", {QDateTime(QDate(2026, 9, 1), QTime()), QDateTime(QDate(2026, 9, 10), QTime())}),
         assign(&w1), "Занятие назначается за пределами периода, указанного в нагрузке. Продолжить?", question,
         notDone},
        {"holiday",
         [&] {
             // The holiday is stored as a day and a month without a year. Its name has blanks at
             // both ends, and the expected text shows that they are trimmed.
             DB->Execute("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (4, 11, ' День народного единства ')");
             show(0, ivanov, QDate(2026, 11, 4));
         },
         assign(&w1),
         "Занятие назначается в нерабочий (праздничный) день: 04.11.2026 День народного единства. Продолжить?",
         question, notDone},
        {"saturday", [&] { KolDn = 5, show(0, ivanov, QDate(2026, 9, 19)); }, assign(&w1),
         "Занятие назначается в выходной день: суббота. Продолжить?", question, notDone},
        {"sunday", [&] { KolDn = 5, show(0, ivanov, QDate(2026, 9, 20)); }, assign(&w1),
         "Занятие назначается в выходной день: воскресенье. Продолжить?", question, notDone},
        {"every room of the type busy",
         [&] {
             // The type has two rooms, r201 and r202, and both are taken at this lesson by other
             // groups. With one of them left free there would be no question.
             DB->Execute("UPDATE SPNAGR SET IDT=? WHERE IDN=?", {lab, w1});
             add(Lesson{kTue, 1, petrov, is2, 0, r201, math, wPetrov, 0});
             add(Lesson{kTue, 1, petrov, is3, 0, r202, math, wPetrov, 0});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Все аудитории необходимого типа \"Лаборатория\" заняты. Продолжить?", question, notDone},
        {"mandatory classroom banned",
         [&] {
             // This ban names a classroom and neither teacher nor group, so it bears only on the
             // mandatory room of the workload.
             DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r201, w1});
             add(Lesson{kTue, 1, 0, 0, 0, r201, 0, 0, 0, true});
             show(0, ivanov, kTue);
         },
         assign(&w1), "Установлен запрет у обязательной аудитории \"201\": Причина не указана. Продолжить?", question,
         notDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setups change workloads, settings and lessons. An outer transaction lets one
        // Rollback bring the tables back before the next case.
        DB->BeginTrans();
        c.setUp();
        SetStatusText("before");
        // Taken after the setup, because the setup itself writes rows; what is compared later is
        // the effect of the command alone.
        const State before = state();
        {
            // A refusal can only be acknowledged with OK. A question is answered No, which has to
            // end just as a refusal does, with nothing written.
            ui::Script s{ui::button(c.style == question ? ui::vbNo : ui::vbOK)};
            c.run();
            ASSERT_EQ(s.asked().size(), 1u) << s.messages().join("\n").toStdString();
            EXPECT_EQ(s.asked()[0].text, c.text);
            EXPECT_EQ(s.asked()[0].style, c.style);
        }
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(StatusText(), c.status);
        // The checks come before the choice of a classroom, so a refused assignment must not have
        // opened the picker.
        EXPECT_TRUE(calls.empty());
        // Each case starts from the same institution.
        DB->Rollback();
        // The settings and the journal are held in recordsets that were open during the case. They
        // are opened again after the Rollback so that the next case reads the restored rows.
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        CloseRs(rsLast);
        OpenJournal();
        // These are variables of the program and not rows of the database, so the Rollback does
        // not touch them and they are put back by hand.
        KolDn = 6;
        MsgDefBtn = 256;
        for (bool& p : Podtv) p = false;
    }
}

TEST_F(LessonOps, YesToEveryQuestionWritesTheLessonAndAMoveIsNotAskedAboutTheNorm) {
    // One hour a week makes a plan of 2 hours for the cycle, and the lesson added on the next day
    // already uses them up. The teacher's ban at lesson 1 gives the second question.
    DB->Execute("UPDATE SPNAGR SET CH=1 WHERE IDN=?", {w1});
    add(Lesson{kMainTue.addDays(1), 3, ivanov, is1, 0, 0, math, w1, 1});
    add(Lesson{kMainTue, 1, ivanov, 0, 0, 0, 0, 0, 1, true});
    show(0, ivanov, kMainTue, 1, true);
    {
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes)};
        nazn(w1);
        // The order matters: the ban is asked about first and the norm afterwards, and a Yes to
        // the first must lead on to the second.
        EXPECT_EQ(s.messages(),
                  (QStringList{"Установлен запрет у назначаемого преподавателя \"Иванов И.И.\": Причина не указана. "
                               "Продолжить?",
                               "Назначаемое занятие превысит норму часов на 2 нед. (план 2 час., факт 2 час.) "
                               "Продолжить?"}));
    }
    // The ban stands at the same lesson number, so rows with ZP true are left out to count the new
    // lesson only.
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE UR=1 AND ZP=False"), 1);
    // A moved lesson is still in the timetable: it does not count against the norm, a copied one does.
    DB->Execute("UPDATE SPNAGR SET CH=2 WHERE IDN=?", {w1});
    // The next two calls aim at lesson 2, row 1, which is still empty. The plan is now 4 hours,
    // and the lesson on the next day together with the one just assigned makes 4.
    m.nv = CellIndex(0, 1, 0);
    {
        ui::Script s{ui::button(ui::vbNo)};
        // This call and the one below differ in the sixth argument only: with false the norm is
        // asked about, with true, for a move, it is not.
        EXPECT_FALSE(Nazn_Ur(m, w1, false, r101, false, false, picker));
        EXPECT_EQ(s.messages(), QStringList("Назначаемое занятие превысит норму часов на 2 нед. (план 4 час., факт 4 "
                                            "час.) Продолжить?"));
    }
    ui::Script s;
    EXPECT_TRUE(Nazn_Ur(m, w1, false, r101, false, true, picker));
    EXPECT_EQ(s.messages(), QStringList());
    EXPECT_EQ(field("SELECT IDA FROM UROKI WHERE UR=2", "IDA").toInt(), r101);
}

// A workload without a norm (no hours a cycle on the main timetable, no hours of the plan on the current one) has
// none to exceed: however many lessons it already has, the next goes in unasked.
TEST_F(LessonOps, AWorkloadWithoutANormIsNeverAskedAboutExceedingIt) {
    const struct {
        const char* name;
        const char* norm;  // the workload's norm left at zero
        QDate day;
        int version;
        std::vector<QDate> given;  // its lessons already in the timetable, at lesson 3
    } cases[] = {
        {"the cycle", "CH", kMainTue, 1, {kMainTue, kMainTue.addDays(2), kMainTue.addDays(7)}},
        {"the plan", "CHSEM", kTue, 0, {kTue, kTue.addDays(-7), kTue.addDays(-6)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI");
        // The column under test occurs twice in this UPDATE, and SQLite keeps the later value,
        // zero. The other norm keeps its number, so only the absence of the norm that applies can
        // explain the silence.
        DB->Execute(QStringLiteral("UPDATE SPNAGR SET CH=2, CHSEM=4, %1=0 WHERE IDN=?").arg(QLatin1String(c.norm)),
                    {w1});
        // Three lessons of two hours make 6, more than the 4 hours either norm would allow here.
        // Were a zero norm compared as a number, the question would come in both cases.
        for (const QDate& d : c.given) add(Lesson{d, 3, ivanov, is1, 0, 0, math, w1, c.version});
        show(0, ivanov, c.day, 1, c.version > 0);
        ui::Script s;
        nazn(w1);
        EXPECT_EQ(s.messages(), QStringList()) << s.messages().join("\n").toStdString();
        EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=? AND UR=1", {w1}), 1);
    }
}

// A lesson assigned on a day before the working date counts among its workload's given hours at once, as a fresh
// recount of every workload says; one after it is no given hour yet.
TEST_F(LessonOps, AnAssignmentBeforeTheWorkingDateCountsAsGivenAtOnce) {
    settle();
    // CUR holds the hours already given. The test looks only at whether it is above zero, so it
    // does not depend on the length of a lesson.
    const auto given = [&] { return field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {w1}).toInt(); };
    ASSERT_EQ(given(), 0);
    // The working date lies after the Monday and not after the Tuesday, so the same assignment
    // counts as given on one day and not on the other.
    const struct {
        QDate day;
        bool counted;
    } cases[] = {{kTue, false}, {kMon, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        DB->Execute("DELETE FROM UROKI");
        settle();
        show(0, ivanov, c.day);
        ui::Script s;
        nazn(w1);
        ASSERT_EQ(count("SELECT ID FROM UROKI WHERE IDN=?", {w1}), 1);
        EXPECT_EQ(given() > 0, c.counted);
        // The figures left by the assignment are kept and compared with those of a full recount. A
        // difference would mean that the command updates its workload by another rule than the
        // recount does.
        const QStringList after = state().workload;
        settle();
        EXPECT_EQ(after, state().workload);
    }
}

// With every classroom of the type taken, replacing a lesson that has a classroom asks whether to go on; replacing
// one without a classroom asks nothing of it and goes on to the picker.
TEST_F(LessonOps, AFullClassroomTypeIsAskedAboutOnlyWhenTheReplacedLessonHasAClassroom) {
    // Both lecture rooms are taken at this lesson by other groups, so no room of the type is left
    // in either case below.
    add(Lesson{kTue, 1, petrov, is2, 0, r101, math, wPetrov, 0});
    add(Lesson{kTue, 1, petrov, is3, 0, r102, math, 0, 0});
    const struct {
        const char* name;
        const qint32* room;  // of the lesson replaced
        QStringList asked;
        int assigned;  // lessons of the workload afterwards
    } cases[] = {
        {"without a classroom", nullptr, {}, 1},
        {"in a classroom of another type",
         &r201,
         {"Все аудитории необходимого типа \"Лекционная\" заняты. Продолжить?"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the lesson being replaced is renewed from case to case. The other teacher's lessons
        // stay, since they keep the rooms occupied.
        DB->Execute("DELETE FROM UROKI WHERE IDP=?", {ivanov});
        add(Lesson{kTue, 1, ivanov, is1, 0, c.room ? *c.room : 0, phys, w2, 0});
        show(0, ivanov, kTue);
        calls.clear();
        // The pick is accepted with room 0, which means no classroom: the lesson is then assigned
        // without one. In the second case the picker must not be reached and the answer stays
        // unused.
        answers = {{true, 0}};
        ui::Script s{ui::button(ui::vbNo)};
        nazn(w1);
        EXPECT_EQ(s.messages(), c.asked);
        EXPECT_EQ(calls.size(), c.asked.isEmpty() ? 1u : 0u) << "the picker";
        EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=?", {w1}), c.assigned);
        answers.clear();
    }
}

// The mandatory classroom held by the very lesson being replaced is no busy classroom: the replacement asks nothing
// and keeps the lesson there.
TEST_F(LessonOps, ReplacingALessonInItsMandatoryClassroomAsksNothingAboutIt) {
    DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r201, w2});
    // The group has 25 people. With 30 seats the room is large enough, so the question about a
    // room that is too small cannot come between.
    DB->Execute("UPDATE SPKAUD SET KOL=30 WHERE IDA=?", {r201});
    // The room's only lesson at this time is the one that is about to be replaced. A check that
    // did not leave that lesson out would report the room as busy.
    const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, r201, math, w1, 0});
    show(0, ivanov, kTue);
    ui::Script s;
    nazn(w2);
    EXPECT_EQ(s.messages(), QStringList()) << s.messages().join("\n").toStdString();
    EXPECT_TRUE(calls.empty()) << "the picker opened";
    EXPECT_EQ(dump("SELECT ID, IDN, IDA FROM UROKI"),
              QStringList(QStringLiteral("%1|%2|%3").arg(id).arg(w2).arg(r201)));
}

// Without the dates that bound them there is nothing to be outside of: a term without its start or end, and a
// workload row without its period, let a lesson go in unasked (on a day after the term's usual end, for the end).
TEST_F(LessonOps, ATermOrAWorkloadWithoutItsDatesAsksNothingAboutThem) {
    const QDate beyond(2027, 1, 12);  // after the term's and the workload's end
    struct Case {
        const char* name;
        const char* term;      // the settings' date left empty
        const char* workload;  // the workload's dates left empty
    };
    for (const Case& c : {Case{"term without its end, workload without its period", "DATKT", "DATNN=NULL, DATKK=NULL"},
                          Case{"term without its start", "DATNT", "DATKK=NULL"}}) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM UROKI");
        // Both dates of the term are written again for every case, because the case before has
        // left one of them empty.
        setRasp("DATNT", QDateTime(QDate(2026, 9, 1), QTime()));
        setRasp("DATKT", QDateTime(QDate(2026, 12, 31), QTime()));
        setRasp(c.term, QVariant());
        DB->Execute(QStringLiteral("UPDATE SPNAGR SET %1 WHERE IDN=?").arg(QLatin1String(c.workload)), {w1});
        // Without a start of the term an ordinary Tuesday is used, without an end the day in
        // January that would otherwise be asked about. Comparing through QByteArray compares the
        // text and not the two pointers.
        show(0, ivanov, c.term == QByteArray("DATNT") ? kTue : beyond);
        ui::Script s;
        nazn(w1);
        EXPECT_EQ(s.messages(), QStringList()) << s.messages().join("\n").toStdString();
        EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDN=? AND ZP=False", {w1}), 1);
    }
}

// A lesson in one subgroup beside another subgroup's lesson: the same subject goes in, and different subjects
// only when both workloads are divided ones (WITHD).
TEST_F(LessonOps, ASubgroupLessonBesideAnotherSubgroupsGoesInWhenTheSubjectIsTheSameOrBothAreDivided) {
    // The lesson to be assigned is mathematics for subgroup 1 and Petrov's is in subgroup 2. The
    // two WITHD marks vary separately, which shows that a mark on one side alone is not enough.
    struct Case {
        const char* name;
        qint32* otherSubject;  // of Petrov's lesson in subgroup 2
        bool ownWithd, otherWithd;
        bool assigned;
    };
    const std::vector<Case> cases = {
        {"the same subject", &math, false, false, true},
        {"different subjects, both divided", &phys, true, true, true},
        {"different subjects, only this one divided", &phys, true, false, false},
        {"different subjects, only the other divided", &phys, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->BeginTrans();
        DB->Execute("UPDATE SPNAGR SET IDGG=1, WITHD=? WHERE IDN=?", {c.ownWithd ? 1 : 0, w1});
        DB->Execute("UPDATE SPNAGR SET WITHD=? WHERE IDN=?", {c.otherWithd ? 1 : 0, wPetrov});
        add(Lesson{kTue, 1, petrov, is1, 2, 0, *c.otherSubject, wPetrov, 0});
        show(0, ivanov, kTue);
        const State before = state();
        {
            ui::Script s{ui::button(ui::vbOK)};
            nazn(w1);
            // An accepted lesson must go in without a message, so the OK in the script stays
            // unused; only the refused cases take it.
            if (c.assigned) {
                EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
            } else {
                ASSERT_EQ(s.asked().size(), 1u);
                EXPECT_EQ(s.asked()[0].text,
                          "Невозможно назначить разные дисциплины в подгруппах одной группы \"ИС-1\".");
            }
        }
        // The subgroup, the teacher and IDR=0 are all named in the condition, so Petrov's lesson
        // in subgroup 2 is not counted.
        EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDG=? AND IDGG=1 AND IDP=? AND IDR=0", {is1, ivanov}),
                  c.assigned ? 1 : 0);
        if (!c.assigned) {
            EXPECT_TRUE(state() == before);
        }
        DB->Rollback();
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        CloseRs(rsLast);
        OpenJournal();
    }
}

// A stream of two groups in one room takes one room of the type, as the picker counts.
TEST_F(LessonOps, AStreamInOneRoomLeavesTheOtherRoomOfTheTypeFree) {
    DB->Execute("UPDATE SPNAGR SET IDT=? WHERE IDN=?", {lab, w1});
    // Two lesson rows share r201. The type has two rooms, so counting rows would make both look
    // taken and bring up the question; counting different rooms leaves r202 free.
    add(Lesson{kTue, 1, petrov, is2, 0, r201, math, wPetrov, 0});
    add(Lesson{kTue, 1, petrov, is3, 0, r201, math, wPetrov, 0});
    show(0, ivanov, kTue);
    answers = {{true, r202}};
    ui::Script s;
    nazn(w1);
    EXPECT_EQ(s.messages(), QStringList());
    EXPECT_EQ(field("SELECT IDA FROM UROKI WHERE IDN=?", "IDA", {w1}).toInt(), r202);
}

// ---- The classroom of an assignment ----

TEST_F(LessonOps, TheClassroomIsChosenInItsOrderAndThePickerOpensWhenNothingFits) {
    // The cases show the order of the search: a proposed room, the mandatory one, and then the
    // teacher's or the group's own, whichever aud_gr puts first. The picker opens when none of
    // them will do. A room found without the picker is questioned when it has too few seats.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        qint32* nav;                              // the proposed classroom; nullptr none
        bool replace;                             // the cell shows a lesson of w1 in 102, replaced by w2
        std::vector<std::pair<bool, int>> picks;  // the picker's answers; empty: it must not open
        std::vector<int> answers;                 // message boxes, in order
        qint32* room;                             // the lesson's classroom afterwards
    };
    qint32 none = 0;
    // Bans r201 at the given lesson number. With 1 the ban meets the lesson and the room is passed
    // over; with 255, the whole day, the proposed room is still taken.
    const auto ban = [&](int ur) { return [&, ur] { add(Lesson{kTue, ur, 0, 0, 0, r201, 0, 0, 0, true}); }; };
    const std::vector<Case> cases = {
        {"a free proposed room is taken whatever its type", [] {}, &r201, false, {}, {ui::vbNo}, &r201},
        {"a proposed room with a lesson is passed over",
         [&] {
             // The proposed room is taken at this time, so the search goes on and ends at the
             // group's own r101, which fits and raises no question.
             add(Lesson{kTue, 1, petrov, is2, 0, r201, math, wPetrov, 0});
         },
         &r201,
         false,
         {},
         {},
         &r101},
        {"a proposed room with a ban is passed over", ban(1), &r201, false, {}, {}, &r101},
        {"a whole-day ban does not count", ban(255), &r201, false, {}, {ui::vbNo}, &r201},
        {"the mandatory room comes before the own ones",
         [&] {
             DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r102, w1});
         },
         nullptr,
         false,
         {},
         {ui::vbNo},
         &r102},
        {"the teacher's own room first",
         [&] {
             // With aud_gr off the teacher's own room wins over the group's. It is too small for
             // the 25 people, so the answer No is needed to keep it.
             setRasp("aud_gr", false);
             DB->Execute("UPDATE SPPREP SET IDA=? WHERE IDP=?", {r102, ivanov});
         },
         nullptr,
         false,
         {},
         {ui::vbNo},
         &r102},
        {"the group's own room first",
         [&] {
             // The teacher has a room of his own here as well, but aud_gr puts the group's r101
             // first. That one is large enough, so no answer is prepared.
             setRasp("aud_gr", true);
             DB->Execute("UPDATE SPPREP SET IDA=? WHERE IDP=?", {r102, ivanov});
         },
         nullptr,
         false,
         {},
         {},
         &r101},
        {"an own room of another type is passed over",
         [&] {
             // The workload now needs a laboratory, and the group's own r101 is a lecture room. It
             // is not taken although it is free, and the picker is opened.
             DB->Execute("UPDATE SPNAGR SET IDT=? WHERE IDN=?", {lab, w1});
         },
         nullptr,
         false,
         {{true, r202}},
         {},
         &r202},
        {"no classroom at all",
         [&] { DB->Execute("UPDATE SPGRUP SET IDA=0"); },
         nullptr,
         false,
         {{true, 0}},
         {},
         &none},
        {"always choose", [&] { setRasp("SelKab", true); }, nullptr, false, {{true, r102}}, {}, &r102},
        {"always choose, the mandatory room taken without the picker is questioned when too small",
         [&] {
             setRasp("SelKab", true);
             DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r102, w1});
         },
         nullptr,
         false,
         {},
         {ui::vbNo},
         &r102},
        {"too small, Yes: another one",
         [&] {
             // Yes to the question about the size means choosing another room, so the picker opens
             // after it and its answer decides.
             DB->Execute("UPDATE SPGRUP SET IDA=? WHERE IDG=?", {r102, is1});
         },
         nullptr,
         false,
         {{true, r101}},
         {ui::vbYes},
         &r101},
        {"the replaced lesson's room is kept",
         [&] { DB->Execute("UPDATE SPGRUP SET IDA=0"); },
         nullptr,
         true,
         {},
         {ui::vbNo},
         &r102},
        {"the replaced lesson's room under a ban is not kept",
         [&] {
             // Without rooms of their own the groups offer nothing, so only the room of the
             // replaced lesson could be kept. The ban on r102 rules that out too, which leaves the
             // picker.
             DB->Execute("UPDATE SPGRUP SET IDA=0");
             add(Lesson{kTue, 1, 0, 0, 0, r102, 0, 0, 0, true});
         },
         nullptr,
         true,
         {{true, r101}},
         {},
         &r101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->BeginTrans();
        c.setUp();
        // The lesson to be replaced is added after the setup, so that the setup works on the
        // tables before it and the column shown next already contains it.
        if (c.replace) add(Lesson{kTue, 1, ivanov, is1, 0, r102, math, w1, 0});
        show(0, ivanov, kTue);
        answers.assign(c.picks.begin(), c.picks.end());
        calls.clear();
        {
            ui::Script s;
            for (int a : c.answers) s.add(ui::button(a));
            EXPECT_TRUE(Nazn_Ur(m, c.replace ? w2 : w1, c.replace, c.nav ? *c.nav : 0, false, false, picker));
            // The number of picker calls must equal the number of prepared picks: a case without
            // picks fails as soon as the picker opens at all.
            EXPECT_EQ(calls.size(), c.picks.size());
            // No prepared answer may be left over, which proves that the expected question about
            // the size really came. The loop below proves that nothing else was asked.
            EXPECT_EQ(s.unanswered(), 0u);
            for (const QString& t : s.messages())
                EXPECT_EQ(t,
                          "Предлагаемая аудитория по вместимости меньше, чем количество человек в занятии.\r\n"
                          "Выбрать другую аудиторию? \"Да\" - выбрать, \"Нет\" - назначить занятие.");
            if (!s.asked().empty()) {
                EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
            }
        }
        // Bans and the lessons of other groups may stand at the same time, so the row is found by
        // group, teacher, lesson number and ZP false.
        EXPECT_EQ(
            field("SELECT IDA FROM UROKI WHERE IDG=? AND UR=1 AND ZP=False AND IDP=?", "IDA", {is1, ivanov}).toInt(),
            *c.room);
        if (!calls.empty()) {
            // Mode 1 asks the picker for a classroom, while the replacement of a teacher uses mode
            // 2. The head count of 25 is that of IS-1, the only group of the lesson.
            EXPECT_EQ(calls[0].mode, 1);
            EXPECT_EQ(calls[0].raspIdr, 0);
            EXPECT_EQ(calls[0].kolChel, 25);
        }
        if (c.room == &none) {
            EXPECT_EQ(StatusText(), "Назначено занятие: Иванов И.И., ИС-1, Математика, без ауд.");
        }
        DB->Rollback();
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        CloseRs(rsLast);
        OpenJournal();
    }
}

TEST_F(LessonOps, ThePickerIsHandedTheSlotWithoutTheRoomsOfAnEarlierClassroomReplacement) {
    setRasp("SelKab", true);
    // These values stand for what an earlier replacement of a classroom has left in the shared
    // array. They must not reach the picker: the expected list is r101 followed by zeros.
    testutil::Override<int> kabPrior1Kept(KabPrior[1], r101);
    testutil::Override<int> kabPrior2Kept(KabPrior[2], r102);
    testutil::Override<int> kabPrior3Kept(KabPrior[3], r201);
    // The replaced lesson's laboratory is not of the workload's type; the group's own room is proposed.
    const qint32 id = add(Lesson{kTue, 2, ivanov, is1, 0, r202, math, w1, 0});
    show(0, ivanov, kTue, 2);
    const State before = state();
    // A false first value stands for a picker that was cancelled. The replaced lesson then has to
    // stay as it was, in its old room and with its old workload.
    answers = {{false, 0}};
    ui::Script s;
    nazn(w2);
    ASSERT_EQ(calls.size(), 1u);
    const PickerCall& c = calls[0];
    EXPECT_EQ(c.urokId, id);
    EXPECT_EQ(c.prior, (std::array<int, 4>{r101, 0, 0, 0}));
    EXPECT_EQ(c.filter, lecture);
    EXPECT_EQ(c.date, kTue);
    EXPECT_EQ(c.nomUr, 2);
    EXPECT_EQ(StatusText(), "Занятие не было назначено.");
    EXPECT_TRUE(state() == before);
}

// A classroom too small for the lesson, answered "Yes, choose another", and the picker then cancelled: nothing is
// assigned, rather than the lesson landing in the room the user refused.
TEST_F(LessonOps, ATooSmallRoomRefusedAndThePickerCancelledAssignsNothing) {
    // The group's own room becomes one with too few seats, which is what brings up the question
    // without the picker having been opened.
    DB->Execute("UPDATE SPGRUP SET IDA=? WHERE IDG=?", {r102, is1});
    show(0, ivanov, kTue);
    const State before = state();
    answers = {{false, 0}};
    {
        ui::Script s{ui::button(ui::vbYes)};
        nazn(w1);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_TRUE(s.asked()[0].text.startsWith("Предлагаемая аудитория по вместимости меньше"));
    }
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(StatusText(), "Занятие не было назначено.");
}

// The slot goes to the picker in hand-over values of its own: handing it over leaves the working date as it was,
// whichever command opens the picker.
TEST_F(LessonOps, HandingTheSlotToThePickerLeavesTheWorkingDateAlone) {
    const QDate working(2026, 9, 8);
    add(Lesson{kMon, 1, ivanov, is1, 0, r101, math, w1, 0});
    // With SelKab on, the picker opens for the assignment even though the group has a fitting
    // room. The two replacements go to the picker without that setting.
    setRasp("SelKab", true);
    // The working date is set to a day that none of the cells has, so a command that wrote its
    // cell's date there would be noticed.
    setRasp("DATR", QDateTime(working, QTime()));
    struct Case {
        const char* what;
        QDate cell;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"assigning a lesson", kTue, [this] { nazn(w2); }},
        {"replacing the classroom", kMon, [this] { ChAu(m, picker); }},
        {"replacing the teacher", kMon, [this] { ChPr(m, picker); }},
    };
    for (const Case& c : cases) {
        show(1, is1, c.cell);
        calls.clear();
        // The picker is cancelled in all three cases, so the lesson on Monday stays and can be
        // used again by the next case.
        answers = {{false, 0}};
        ui::Script s;
        c.run();
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].date, c.cell) << c.what;
        EXPECT_EQ(WorkingDate(), working) << c.what;
    }
}

// ---- Replacing the classroom ----

TEST_F(LessonOps, AStreamLessonMovesWithItsWholeStreamAndTheHeadCountIsTheLessons) {
    std::vector<qint32> ids;
    for (qint32 g : {is1, is2, is3}) {
        const qint32 idn = add(Workload{.idp = ivanov, .idg = g, .idt = lecture, .idd = math, .idnn = 9});
        ids.push_back(add(Lesson{kTue, 1, ivanov, g, 0, r101, math, idn, 0}));
    }
    // At this moment the table holds the three lessons of the stream only, so the statement
    // without a condition marks exactly them.
    DB->Execute("UPDATE UROKI SET IDNN=9");
    // This lesson carries the stream's number too but stands at lesson 2. It has to keep r101,
    // since a replacement takes only those lessons of the stream that share the day and the lesson
    // number.
    const qint32 later = add(Lesson{kTue, 2, ivanov, is1, 0, r101, math, 0, 0});
    DB->Execute("UPDATE UROKI SET IDNN=9 WHERE ID=?", {later});
    settle();
    const State before = state();
    setRasp("aud_gr", true);
    DB->Execute("UPDATE SPGRUP SET IDA=? WHERE IDG=?", {r202, is2});
    show(1, is2, kTue);
    // The expected head count is 45, from 25 + 10 + 10 of the three groups. Handing over the
    // leftover 99 would show that the count was not made afresh.
    testutil::Override<qint32> kolChelKept(KolChel, 99);  // what an earlier assignment left
    answers = {{true, r102}};
    ui::Script s;
    ChAu(m, picker);
    EXPECT_TRUE(s.asked().empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kolChel, 45);
    EXPECT_EQ(calls[0].urokId, ids[1]);
    EXPECT_EQ(calls[0].filter, lecture);
    // The first place of the list is for the mandatory room, which the workloads do not have. The
    // second holds the own room of IS-2, the group whose column is shown.
    EXPECT_EQ(calls[0].prior, (std::array<int, 4>{0, r202, 0, 0}));
    EXPECT_EQ(dump("SELECT IDA, HAND FROM UROKI ORDER BY ID"),
              (QStringList{QString("%1|true").arg(r102), QString("%1|true").arg(r102), QString("%1|true").arg(r102),
                           QString("%1|false").arg(r101)}));
    // One marker joins the three rows into one step of Undo, and each holds the former room r101.
    // CALC is false here, unlike for an assignment, since changing the room leaves the workload
    // figures as they are.
    EXPECT_EQ(dump("SELECT REC, KOM, [ONE], CALC, IDA FROM [LAST]"),
              QStringList(3, QString("2|замену аудитории|true|false|%1").arg(r101)));
    EXPECT_EQ(StatusText(), "Занятие было назначено в аудиторию: 102.");
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить замену аудитории");
    expectUndoRestores(before);
}

TEST_F(LessonOps, TheClassroomReplacementRefusesAndCancelsWithoutWriting) {
    const qint32 id = add(Lesson{kMainTue, 1, ivanov, is1, 0, r101, math, w1, 1});
    // The room of the lesson becomes the mandatory one of its workload. On the main timetable such
    // a room cannot be replaced from the board, so the picker must not open.
    DB->Execute("UPDATE SPNAGR SET IDA=? WHERE IDN=?", {r101, w1});
    const State before = state();
    show(0, ivanov, kMainTue, 1, true);
    {
        ui::Script s{ui::button(ui::vbOK)};
        ChAu(m, picker);
        EXPECT_EQ(s.messages(), QStringList("В основном расписании нельзя заменять обязательные аудитории. "
                                            "Воспользуетесь справочником нагрузки."));
        EXPECT_EQ(StatusText(), "Аудитория не заменена.");
    }
    show(0, ivanov, kMainTue, 2, true);
    {
        ui::Script s{ui::button(ui::vbOK)};
        ChAu(m, picker);
        EXPECT_EQ(s.messages(), QStringList("Для замены аудитории выделите не пустую ячейку."));
    }
    // Without the mandatory room the same lesson passes the check and gets as far as the picker,
    // which is then cancelled.
    DB->Execute("UPDATE SPNAGR SET IDA=0");
    show(0, ivanov, kMainTue, 1, true);
    answers = {{false, 0}};
    ChAu(m, picker);
    EXPECT_EQ(calls.at(0).raspIdr, 1);
    EXPECT_EQ(calls.at(0).urokId, id);
    EXPECT_EQ(StatusText(), "Аудитория не заменена.");
    // The test has itself changed the workload rows since the snapshot, so only the lessons and
    // the journal are compared.
    EXPECT_EQ(state().lessons, before.lessons);
    EXPECT_EQ(state().journal, before.journal);
}

// ---- Replacing the teacher ----

TEST_F(LessonOps, TheTeacherReplacementChangesTheTeacherRecountsAndUndoes) {
    // The lesson lies before the working date and so counts as given. That makes the change of
    // teacher visible in the workload figures, not only in the lesson.
    const qint32 id = add(Lesson{kMon, 1, ivanov, is1, 0, r101, math, w1, 0});
    DB->Execute("UPDATE UROKI SET DT=?, HAND=False", {QDateTime(QDate(2026, 8, 1), QTime(9, 0))});
    settle();
    const State before = state();
    show(1, is1, kMon);
    answers = {{true, petrov}};
    ui::Script s;
    ChPr(m, picker);
    EXPECT_TRUE(s.asked().empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, 2);
    // For a teacher the picker is filtered by the IDK of the present teacher, where for a
    // classroom it is the type of room.
    EXPECT_EQ(calls[0].filter, field("SELECT IDK FROM SPPREP WHERE IDP=?", "IDK", {ivanov}).toInt());
    // The lesson keeps its ID and its HAND value of false. Replacing a classroom, by contrast,
    // sets HAND to true.
    EXPECT_EQ(dump("SELECT ID, IDP, HAND FROM UROKI"), QStringList(QString("%1|%2|false").arg(id).arg(petrov)));
    EXPECT_EQ(dump("SELECT REC, KOM, IDP FROM [LAST]"), QStringList(QString("2|замену преподавателя|%1").arg(ivanov)));
    EXPECT_EQ(StatusText(), "Занятие было назначено преподавателю: Петров П.П.");
    // The lesson before the working date no longer counts as given by the workload's own teacher.
    EXPECT_NE(state().workload, before.workload);
    expectUndoRestores(before);
}

TEST_F(LessonOps, TheTeacherReplacementRefusesOnTheMainTimetableAndKeepsTheRedoTailWhenNothingIsWritten) {
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    const qint32 second = add(Lesson{kTue, 1, petrov, is2, 0, r101, math, wPetrov, 0});
    // Two lessons with different teachers and groups become one stream, which is what the later
    // question about replacing all the teachers depends on.
    DB->Execute("UPDATE UROKI SET IDNN=4");
    // A redo tail: a classroom replacement taken back.
    show(1, is1, kTue);
    // A classroom replacement that is undone at once leaves something to redo. Commands that are
    // refused or cancelled must not throw it away.
    answers = {{true, r102}};
    ChAu(m, picker);
    UndoLast();
    ASSERT_TRUE(UndoRedo().redoEnabled);
    const State before = state();
    {
        ui::Script s{ui::button(ui::vbOK)};
        // The cell on the main timetable is empty, yet the refusal names the timetable: that check
        // comes before the one for a lesson in the cell.
        show(1, is1, kMainTue, 1, true);
        ChPr(m, picker);
        EXPECT_EQ(s.messages(), QStringList("В основном расписании нельзя заменять преподавателей. Воспользуйтесь "
                                            "справочником нагрузки."));
        EXPECT_EQ(StatusText(), "Преподаватель не заменен.");
    }
    show(1, is1, kTue);
    // Two picks for two runs: the first is a cancelled picker, the second chooses Petrov and so
    // leads to the question, which is answered No.
    answers = {{false, 0}, {true, petrov}};
    ChPr(m, picker);  // Отмена
    EXPECT_EQ(StatusText(), "Преподаватель не заменен.");
    {
        ui::Script s{ui::button(ui::vbNo)};
        ChPr(m, picker);  // two teachers in the stream, asked in a group column
        EXPECT_EQ(s.messages(),
                  QStringList("Внимание! В поточном занятии участвуют разные преподаватели, но все они будут заменены "
                              "на преподавателя: \"Петров П.П.\". Если нужно заменить только одного из участвующих в "
                              "занятии преподавателей, то откройте в планшете расписание нужного преподавателя и "
                              "выполните замену. Заменить всех преподавателей на одного?"));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    }
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(StatusText(), "Преподаватель не заменен.");
    // In the teacher's own column only that teacher's lesson changes, without a question.
    show(0, petrov, kTue);
    answers = {{true, ivanov}};
    ui::Script s;
    ChPr(m, picker);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDP=?", {ivanov}), 2);
    EXPECT_EQ(count("SELECT ID FROM [LAST] WHERE IDUR=? AND REC=2", {second}), 1);
}

// ---- Restoring ----

TEST_F(LessonOps, RestoringAWholeGroupCellPutsBackEachSubgroupLessonOnItsLineOneUndoStepEach) {
    // w1 is narrowed to subgroup 1 and a second workload of the same subject is made for subgroup
    // 2, so that the restore does not run into the refusal of different subjects.
    DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {w1});
    const qint32 w1b = add(Workload{.idp = petrov, .idg = is1, .idd = math, .chsem = 60, .ch = 6, .idgg = 2});
    // OsnDate gives the day of the main timetable that corresponds to the Tuesday. The restore
    // looks there for the lessons that it copies to the current timetable.
    const QDate mainDay = OsnDate(kTue);
    add(Lesson{mainDay, 2, ivanov, is1, 1, r201, math, w1, 1});
    add(Lesson{mainDay, 2, petrov, is1, 2, r202, math, w1b, 1});
    add(Lesson{kTue, 2, 0, is2, 0, r202, phys, w2, 0});  // r202 is taken in the current timetable
    settle();
    const State before = state();
    // Lessons put in again may get other keys, so for the Undo the values of the lessons are kept
    // to compare with, beside the figures of the workloads.
    const QStringList values = lessonValues();
    show(1, is1, kTue, 2);
    selectOnly(m, {m.nv});
    const int start = m.nv;
    // One pick for two restored lessons: the first gets its own room r201 back, while r202 is
    // occupied and only the second needs the picker.
    answers = {{true, r101}};
    ui::Script s;
    voss(m, picker);  // the second lesson's classroom is taken: the picker
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    // The date in this SQL is written month first: 15 September 2026, the same day as kTue.
    EXPECT_EQ(
        dump("SELECT IDN, IDGG, IDA, IDR FROM UROKI WHERE DAT=#09/15/2026# AND IDG=" + QString::number(is1) +
             " ORDER BY ID"),
        QStringList({QStringLiteral("%1|1|%2|0").arg(w1).arg(r201), QStringLiteral("%1|2|%2|0").arg(w1b).arg(r101)}));
    EXPECT_EQ(m.cell(start).CellKey[4], math);      // line 0 shows subgroup 1
    EXPECT_EQ(m.cell(start + 1).CellKey[4], math);  // line 1 subgroup 2
    EXPECT_EQ(m.nv, start);
    // The markers differ, true and then false, so the two lessons are two steps. The first Undo
    // takes back subgroup 2 only and leaves one lesson; the closing check undoes the other.
    EXPECT_EQ(dump("SELECT REC, KOM, [ONE] FROM [LAST] ORDER BY ID"),
              QStringList({"1|назначение занятия|true", "1|назначение занятия|false"}));
    UndoLast();
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE IDR=0 AND IDG=?", {is1}), 1);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, EachRefusalOfTheRestoreLeavesEverythingAlone) {
    // Lesson 1 of the day can be restored from the main timetable, so the refusals there cannot be
    // put down to a missing lesson. Lesson 3 is already taken in the current timetable.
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
    // No transaction surrounds these cases. The first one leaves LockOR switched on, so the second
    // has to switch it off before it can reach the refusal for the main timetable itself.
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
    // The target is row 2, which is lesson 3. The cursor still stands on the source cell, and that
    // is where the drop takes the lesson from.
    DropLesson(m, CellIndex(0, 2, 0), DragSource::Lesson, {}, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(StatusText(), "Занятие успешно перемещено.");
    EXPECT_EQ(dump("SELECT UR, IDN, IDA FROM UROKI"), QStringList(QStringLiteral("3|%1|%2").arg(w1).arg(r101)));
    // The new lesson is journalled before the removal of the old one. The first row holds the key
    // of the new lesson and the second the old key, and the common marker makes them one step.
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC FROM [LAST] ORDER BY ID"),
              QStringList(
                  {QStringLiteral("%1|1|назначение занятия|true|true").arg(field("SELECT ID FROM UROKI", "ID").toInt()),
                   QStringLiteral("%1|0|отмену занятия|true|true").arg(id)}));
    EXPECT_EQ(m.nv, CellIndex(0, 2, 0));
    // The caption is taken from the last row of the step, the removal, although the step as a
    // whole is a move.
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить отмену занятия");
    expectUndoRestoresValues(values, before.workload);
}

// A lesson already given (before the working date) moved to a day still to come: the workload's given hours no
// longer count it, as a fresh recount of every workload says.
TEST_F(LessonOps, AGivenLessonMovedToADayToComeIsNoLongerCountedAsGiven) {
    add(Lesson{kMon, 1, ivanov, is1, 0, r101, math, w1, 0});
    settle();
    const QStringList givenBefore = dump("SELECT CUR FROM SPNAGR ORDER BY IDN");
    // The lesson must count as given to begin with; without this check a figure of zero after the
    // move would prove nothing.
    ASSERT_GT(field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {w1}).toInt(), 0);
    // Two columns of the same teacher on two days: column 0 shows the Monday with the lesson,
    // column 1 the Tuesday it is dropped on.
    show(0, ivanov, kMon, 1);
    lessondb::ShowObject(m, 1, 0, ivanov, kTue);
    m.DragCopy = false;
    ui::Script s;
    DropLesson(m, CellIndex(1, 0, 0), DragSource::Lesson, {}, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(StatusText(), "Занятие успешно перемещено.");
    EXPECT_EQ(dump("SELECT DAT, IDN FROM UROKI"),
              QStringList(QStringLiteral("2026-09-15T00:00:00.000|%1").arg(w1)));
    EXPECT_EQ(field("SELECT CUR FROM SPNAGR WHERE IDN=?", "CUR", {w1}).toInt(), 0);
    // The figures after the move must equal those of a full recount. Recounting only for the new
    // lesson, and not for the removed one, could leave the Monday hours in place.
    const QStringList after = state().workload;
    settle();
    EXPECT_EQ(after, state().workload);
    EXPECT_NE(dump("SELECT CUR FROM SPNAGR ORDER BY IDN"), givenBefore);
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
    // The copy takes the classroom over: r101 is free at lesson 2 and is proposed for it, and the
    // source keeps both its place and its room.
    EXPECT_EQ(dump("SELECT UR, IDA FROM UROKI ORDER BY ID"),
              QStringList({"1|" + QString::number(r101), "2|" + QString::number(r101)}));
    // A single row of REC 1 means that nothing was removed; a move would have added a row of REC
    // 0.
    EXPECT_EQ(dump("SELECT REC FROM [LAST]"), QStringList("1"));
    // With a workload as the source the drop assigns the picked row w2 to lesson 4, and neither
    // the copy mode nor the lesson under the cursor plays a part in the result.
    DropLesson(m, CellIndex(0, 3, 0), DragSource::Workload, WorkloadPick{true, QString::number(w2)}, picker);
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE UR=4 AND IDN=?", {w2}), 1);
    EXPECT_EQ(m.nv, CellIndex(0, 3, 0));
    // Two commands have written two steps. This takes back the dropped workload, and the closing
    // check takes back the copy.
    UndoLast();
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, EachRefusedDropLeavesTheTimetableAlone) {
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    add(Lesson{kTue, 2, ivanov, is1, 0, r102, phys, w2, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    const QString notMoved = "Занятие не было перемещено.";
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
             // The lock is set together with the model's own flag for the main timetable, after
             // the column has been shown. This reaches the refusal without showing another date.
             setRasp("LockOR", true);
             m.mainTimetable = true;
         },
         CellIndex(0, 2, 0),
         "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить "
         "их.",
         notMoved},
        {"confirmation", [&] { Podtv[2] = true; }, CellIndex(0, 2, 0), "Переместить занятие?", notMoved},
        // A day after the current timetable's last: the assignment's question answered No leaves the lesson where
        // it was, for a move and for a copy alike.
        {"the move's assignment answered No", [&] { lessondb::ShowObject(m, 1, 0, ivanov, QDate(2027, 1, 12)); },
         CellIndex(1, 0, 0), "Занятие назначается за пределами текущего расписания. Продолжить?", notMoved},
        {"the copy's assignment answered No",
         [&] {
             // Column 1 shows a day after the end of the term, so it is the assignment inside the
             // drop that asks. For a copy the answer No leaves the status of the assignment, for a
             // move that of the move.
             lessondb::ShowObject(m, 1, 0, ivanov, QDate(2027, 1, 12));
             m.DragCopy = true;
         },
         CellIndex(1, 0, 0), "Занятие назначается за пределами текущего расписания. Продолжить?",
         "Занятие не было назначено."},
        {"failing removal",
         [&] {
             // The move first assigns and then removes. With deletions blocked the new lesson has
             // been written when the failure comes, so only a rollback of both halves leaves the
             // table unchanged. The trigger stays in place, which is why this case stands last.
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
        show(0, ivanov, kTue, 1);
        // The cases run on the same database and model without a rollback, so the copy mode, the
        // lock and the confirmation flag are reset before each setup.
        m.DragCopy = false;
        setRasp("LockOR", false);
        Podtv[2] = false;
        c.setUp();
        ui::Script s{ui::button(ui::vbNo)};
        DropLesson(m, c.target, DragSource::Lesson, {}, picker);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
        } else {
            ASSERT_EQ(s.asked().size(), 1u);
            EXPECT_EQ(s.asked()[0].text, c.message);
        }
        EXPECT_EQ(StatusText(), c.status);
        // The cursor moves to the target even when the drop is refused; only the timetable stays
        // as it was.
        EXPECT_EQ(m.nv, c.target);
        EXPECT_TRUE(state() == before);
        // A transaction left open would draw the next commands into it, and their writes could be
        // lost with it.
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// ---- Failures ----

TEST_F(LessonOps, AFailureHalfWayWritesNothingAndSaysSo) {
    // w1 and w2 become one stream, and w2 is moved to IS-2 below. The assignment then has to write
    // two lessons, of which the second can be made to fail.
    for (qint32 idn : {w1, w2}) DB->Execute("UPDATE SPNAGR SET IDNN=7, IDT=0 WHERE IDN=?", {idn});
    DB->Execute("UPDATE SPNAGR SET IDG=? WHERE IDN=?", {is2, w2});
    const qint32 id = add(Lesson{kTue, 3, petrov, is3, 0, r101, math, wPetrov, 0});
    add(Lesson{OsnDate(kTue), 2, ivanov, is1, 0, 0, math, w1, 1});  // the main timetable's lesson of the stream
    // A redo tail that must survive.
    show(1, is3, kTue, 3);
    // A replacement is made and undone so that there is something to redo. A command that fails
    // has to leave that as it was, along with the tables.
    answers = {{true, r102}};
    ChAu(m, picker);
    UndoLast();
    const State before = state();
    // The second lesson of the stream cannot be stored, nor can any lesson be changed.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           QStringLiteral("CREATE TEMP TRIGGER no_is2 BEFORE INSERT ON UROKI WHEN NEW.IDG=%1 BEGIN "
                                          "SELECT RAISE(ABORT, 'refused'); END; CREATE TEMP TRIGGER no_edit BEFORE "
                                          "UPDATE ON UROKI BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                               .arg(is2)
                               .toUtf8(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    struct Case {
        const char* name;
        std::function<void()> run;
        QString check, status;
    };
    const Case cases[] = {
        {"assign",
         [&] {
             show(1, is1, kTue);
             nazn(w1);
         },
         "назначено ли занятие.", "Ошибка при назначении занятия."},
        {"classroom",
         [&] {
             show(1, is3, kTue, 3);
             ChAu(m, picker);
         },
         "заменена ли аудитория.", "Ошибка при замене аудитории."},
        {"teacher",
         [&] {
             show(1, is3, kTue, 3);
             ChPr(m, picker);
         },
         "заменен ли преподаватель.", "Ошибка при замене преподавателя."},
        {"restore",
         [&] {
             show(1, is1, kTue, 2);
             voss(m, picker);
         },
         "восстановлено ли занятие.", "Ошибка при восстановлении занятия."},
    };
    // The picks are used up in the order of the cases: a room for the assignment, a room for the
    // replacement, a teacher, and a room for the restore.
    answers = {{true, r101}, {true, r102}, {true, ivanov}, {true, r101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::button(ui::vbOK)};
        c.run();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_TRUE(s.asked()[0].text.startsWith("Произошла непредвиденная ошибка: "))
            << s.asked()[0].text.toStdString();
        // The common message ends with what the user should look up, which differs from command to
        // command; the text of the error in the middle is not compared.
        EXPECT_TRUE(s.asked()[0].text.endsWith(". Пожалуйста, проверьте, " + c.check));
        EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(DB->transactionLevel(), 0);
        EXPECT_TRUE(UndoRedo().redoEnabled);
    }
    (void)id;
}

// A disk without room for a command's writes: each command says so, naming the file and what was not done, and
// the timetable, the workload figures and the journal stay as they were.
TEST_F(LessonOps, ADiskWithoutRoomIsToldAsSuchAndWritesNothing) {
    add(Lesson{kTue, 3, petrov, is3, 0, r101, math, wPetrov, 0});
    add(Lesson{OsnDate(kTue), 2, ivanov, is1, 0, 0, math, w1, 1});  // the main timetable's lesson to restore
    const State before = state();
    struct Case {
        const char* name;
        std::function<void()> run;
        QString notDone, status;
    };
    const Case cases[] = {
        {"assign",
         [&] {
             show(1, is1, kTue);
             nazn(w1);
         },
         "Занятие не было назначено.", "Ошибка при назначении занятия."},
        {"classroom",
         [&] {
             show(1, is3, kTue, 3);
             ChAu(m, picker);
         },
         "Аудитория не заменена.", "Ошибка при замене аудитории."},
        {"teacher",
         [&] {
             show(1, is3, kTue, 3);
             ChPr(m, picker);
         },
         "Преподаватель не заменен.", "Ошибка при замене преподавателя."},
        {"restore",
         [&] {
             show(1, is1, kTue, 2);
             voss(m, picker);
         },
         "Занятие не было восстановлено.", "Ошибка при восстановлении занятия."},
        {"cancel",
         [&] {
             // For the removal the cell has to be selected as well as shown. The row is found from
             // the lesson number, 3 less the board's first lesson UrCur.
             show(1, is3, kTue, 3);
             selectOnly(m, {CellIndex(0, 3 - m.UrCur, 0)});
             board::Otmn(m);
         },
         "Занятия не отменены.", "Ошибка при отмене занятия."},
    };
    // Full from the start, and full once the command's journal has taken its first pages.
    for (const long long room : {1024LL, 12LL * 1024}) {
        // The picks are filled in again for each of the two sizes, since the first round may have
        // used them up. The removal needs none.
        answers = {{true, r101}, {true, r102}, {true, ivanov}, {true, r101}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + std::string(room > 1024 ? ", filling during it" : ", full from the start"));
            ui::Script s{ui::button(ui::vbOK)};
            {
                // The limit ends with this block, so the checks below read the tables under
                // ordinary conditions.
                testutil::DiskFullAfter full(room);
                c.run();
            }
            ASSERT_EQ(s.asked().size(), 1u) << StatusText().toStdString();
            // The message names the database file and says what was not done, in place of the
            // general text about an unexpected error that other failures give.
            EXPECT_EQ(s.asked()[0].text, "Недостаточно места на диске, где находится файл базы данных «" + DB->Name() +
                                             "». " + c.notDone + " Освободите место на диске и повторите.");
            EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
            EXPECT_EQ(StatusText(), c.status);
            EXPECT_TRUE(state() == before);
            EXPECT_EQ(DB->transactionLevel(), 0);
        }
    }
}

// A table another program renamed while the board was open: the command that reads it stops with the error named,
// the status bar says what failed, and nothing of the command is written.
TEST_F(LessonOps, ATableAnotherProgramTookAwayStopsTheCommandAndWritesNothing) {
    add(Lesson{kTue, 3, petrov, is3, 0, r101, math, wPetrov, 0});
    add(Lesson{OsnDate(kTue), 2, ivanov, is1, 0, 0, math, w1, 1});  // the main timetable's lesson to restore
    const State before = state();
    // The statement goes straight to the SQLite handle, past the program's own layer, just as a
    // change made by another program would.
    auto sql = [](const QString& text) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), text.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    struct Case {
        const char* name;
        const char* table;
        const qint32* group;  // the group column shown, before the table goes, with the lesson number selected
        int ur;
        std::function<void()> run;
        QString check, status;
    };
    setRasp("PrZap", false);  // bans without asking for a reason
    const auto assign = [&] { nazn(w1); };
    const QString assigned = "назначено ли занятие.", notAssigned = "Ошибка при назначении занятия.";
    const Case cases[] = {
        {"assign: the workload", "SPNAGR", &is1, 1, assign, assigned, notAssigned},
        {"assign: the lessons", "UROKI", &is1, 1, assign, assigned, notAssigned},
        {"assign: the ban reasons", "SPPRIH", &is1, 1, assign, assigned, notAssigned},
        {"assign: the holidays", "HOLI", &is1, 1, assign, assigned, notAssigned},
        {"classroom: the workload", "SPNAGR", &is3, 3, [&] { ChAu(m, picker); }, "заменена ли аудитория.",
         "Ошибка при замене аудитории."},
        {"teacher: the lessons", "UROKI", &is3, 3, [&] { ChPr(m, picker); }, "заменен ли преподаватель.",
         "Ошибка при замене преподавателя."},
        {"restore: the lessons", "UROKI", &is1, 2, [&] { voss(m, picker); }, "восстановлено ли занятие.",
         "Ошибка при восстановлении занятия."},
        {"bans: the lessons", "UROKI", &is1, 1,
         [&] {
             // The ban command works on the selected cells of a column that has the focus, so both
             // have to be arranged before it is called.
             m.selFocused = true;
             selectOnly(m, {m.nv});
             zapr(m, {});
         },
         "установлен ли (снят ли) запрет.", "Ошибка при операциях с запретами."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::button(ui::vbOK)};
        const QString table = QString::fromLatin1(c.table);
        // The column is shown while the table is still there, so the error comes from the command
        // and not from filling the board.
        show(1, *c.group, kTue, c.ur);
        sql("ALTER TABLE " + table + " RENAME TO " + table + "_AWAY");
        c.run();
        // The table gets its name back before any check, because state() reads the same tables.
        sql("ALTER TABLE " + table + "_AWAY RENAME TO " + table);
        // A command that read the catalog again while the table was away would go on missing it: it is read once
        // more, as an opening of the file reads it.
        DB->ExecuteSchema({});
        // The error must come before the picker would open, since the user should not be asked to
        // choose for a command that cannot be carried out.
        EXPECT_TRUE(calls.empty()) << "the picker opened";
        calls.clear();
        ASSERT_EQ(s.asked().size(), 1u) << s.messages().join(u'\n').toStdString();
        EXPECT_TRUE(s.asked()[0].text.startsWith("Произошла непредвиденная ошибка: "))
            << s.asked()[0].text.toStdString();
        EXPECT_TRUE(s.asked()[0].text.contains(table)) << s.asked()[0].text.toStdString();
        EXPECT_TRUE(s.asked()[0].text.endsWith(". Пожалуйста, проверьте, " + c.check))
            << s.asked()[0].text.toStdString();
        EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// A drop that fails on a table another program renamed: the status bar says the lesson was not moved (copied),
// no message interrupts the drag, nothing is written, and the usage log keeps the error.
TEST_F(LessonOps, AFailedDropLeavesTheErrorInTheUsageLog) {
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    settle();
    const State before = state();
    auto sql = [](const QString& text) {
        ASSERT_EQ(sqlite3_exec(DB->handle(), text.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    };
    // Picks from the log file the lines about errors that were passed over. It reads the file anew
    // on each call, so the numbers before and after a drop can be compared.
    const auto passedOver = [&] {
        return QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))))
            .split(u'\n', Qt::SkipEmptyParts)
            .filter(QStringLiteral("Пропущена ошибка"));
    };
    struct Case {
        const char* name;
        const char* table;
        bool copy;
        const char* status;
    };
    const Case cases[] = {
        {"a move meeting no ban reasons' table", "SPPRIH", false, "Занятие не было перемещено."},
        {"a copy meeting no holidays' table", "HOLI", true, "Занятие не было назначено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        show(0, ivanov, kTue, 1);
        m.DragCopy = c.copy;
        // Writes the name of the case as the command last given. The line logged for the error is
        // expected to quote it, which ties the error to what the user did.
        WriteLog(QString::fromUtf8(c.name));
        // The file keeps the lines of the former case, so their number is remembered and only
        // those added later are examined.
        const qsizetype logged = passedOver().size();
        ui::Script s;
        sql("ALTER TABLE " + table + " RENAME TO " + table + "_AWAY");
        DropLesson(m, CellIndex(0, 3, 0), DragSource::Lesson, {}, picker);
        sql("ALTER TABLE " + table + "_AWAY RENAME TO " + table);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join(u'\n').toStdString();
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(DB->transactionLevel(), 0);
        // The refresh after the failure may pass over the missing table too; the drop's own line is asked for.
        const QStringList lines = passedOver().mid(logged).filter(QStringLiteral(", шаг lessonops.cpp:"));
        // Exactly one line comes from lessonops.cpp itself: the error is neither lost nor logged
        // twice on its way out of the nested assignment.
        ASSERT_EQ(lines.size(), 1) << passedOver().mid(logged).join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QStringLiteral("(команда \"") + c.name)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(table)) << lines[0].toStdString();
    }
}

}  // namespace

namespace {

// A board refresh whose ban reasons cannot be read (their table is gone) still shows the bans, and the usage log
// holds one line for the refresh's command with the error, however many banned cells failed alike; the next
// command's refresh logs it again.
TEST_F(LessonOps, ABoardRefreshThatPassesOverAnErrorLeavesOneLogLinePerCommand) {
    // Three banned cells need the missing table, so a line for every failure would give at least
    // three.
    for (int ur = 1; ur <= 3; ++ur) add(Lesson{kTue, ur, ivanov, 0, 0, 0, 0, 0, 0, true, reason("Болезнь")});
    DB->Execute("DROP TABLE SPPRIH");
    const auto passedOver = [&] {
        return QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))))
            .split(u'\n', Qt::SkipEmptyParts)
            .filter(QStringLiteral("Пропущена ошибка"));
    };
    // The command is written to the log before the column is shown, because showing it already
    // reads the bans. That reading and the refresh after it belong to one command and share one
    // line.
    WriteLog(QStringLiteral("Кнопка тулбара Обновить (Планшет занятий 1)"));
    show(0, ivanov, kTue);
    m.All_Ref();
    // The reason cannot be read, but the ban must still be seen on the board: losing the reason is
    // no ground for showing the cell as free.
    EXPECT_TRUE(m.cell(CellIndex(0, 0, 0)).CellBan[0]);
    QStringList lines = passedOver();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("(команда \"Кнопка тулбара Обновить (Планшет занятий 1)\", шаг ")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("SPPRIH"))) << lines[0].toStdString();
    // A new command opens a new account: the same error in its refresh is logged once more, under
    // the new name.
    WriteLog(QStringLiteral("Меню Обновить"));
    m.All_Ref();
    lines = passedOver();
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("(команда \"Меню Обновить\""))) << lines[1].toStdString();
}

}  // namespace

namespace {

// ---- Confirmations ----

// Each command that asks before it acts (the per-user confirmation flags): No leaves lessons and journal alone and
// says so, Yes does the work.
TEST_F(LessonOps, EachConfirmationAnsweredNoLeavesEverythingAndYesDoesTheWork) {
    // The flags 0 to 4 stand for assigning, replacing, moving, copying and restoring. Each case
    // switches on its own flag only, so the question can come from no other.
    struct Case {
        const char* name;
        int flag;                      // the confirmation flag that asks
        std::function<void()> setUp;  // shows the column and selects the cell
        std::function<void()> run;
        QString question, notDone;
        QString done;  // the lessons afterwards: "UR|IDN" of each, by ID
    };
    const auto drop = [this](int to) {
        return [this, to] {
            // A refused drop still leaves the cursor on the target. The command is run twice, so
            // the cursor is put back on the source cell before both drops.
            m.nv = m.SelEnd = CellIndex(0, 0, 0);  // the lesson taken by its square
            DropLesson(m, CellIndex(0, to - 1, 0), DragSource::Lesson, {}, picker);
        };
    };
    const auto onTue = [this](int ur) {
        return [this, ur] {
            add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
            show(0, ivanov, kTue, ur);
        };
    };
    const std::vector<Case> cases = {
        {"assign", 0, [this] { show(0, ivanov, kTue, 2); }, [this] { nazn(w1); }, "Назначить занятие?",
         "Занятие не было назначено.", QString("2|%1").arg(w1)},
        {"replace", 1, onTue(1), [this] { nazn(w2); }, "Заменить занятие?", "Занятие не было назначено.",
         QString("1|%1").arg(w2)},
        {"move",
         2,
         [&] {
             onTue(1)();
             m.DragCopy = false;
         },
         drop(3), "Переместить занятие?", "Занятие не было перемещено.", QString("3|%1").arg(w1)},
        {"copy",
         3,
         [&] {
             onTue(1)();
             m.DragCopy = true;
         },
         drop(3), "Назначить (скопировать) занятие?", "Занятие не было назначено.",
         QString("1|%1,3|%1").arg(w1)},
        {"restore",
         4,
         [this] {
             add(Lesson{OsnDate(kTue), 2, ivanov, is1, 0, r101, math, w1, 1});
             show(0, ivanov, kTue, 2);
         },
         [this] { voss(m, picker); }, "Восстановить занятие, назначенное по основному расписанию?",
         "Занятие не было восстановлено.", QString("2|%1").arg(w1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->BeginTrans();
        c.setUp();
        Podtv[c.flag] = true;
        // Taken after the setup, since the setup adds the lesson to be worked on; the answer No is
        // measured against this state.
        const State before = state();
        {
            ui::Script s{ui::button(ui::vbNo)};
            c.run();
            ASSERT_EQ(s.asked().size(), 1u) << s.messages().join("\n").toStdString();
            EXPECT_EQ(s.asked()[0].text, c.question);
            EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
            EXPECT_TRUE(state() == before);
            EXPECT_EQ(StatusText(), c.notDone);
        }
        {
            // The same command is run again, now with Yes, on the tables the refusal has left
            // alone. One question must be enough to let it through.
            ui::Script s{ui::button(ui::vbYes)};
            c.run();
            EXPECT_EQ(s.messages(), QStringList(c.question));
            // Only rows with IDR=0 are listed, so the main timetable's lesson in the restore case
            // does not appear. The copy gives two entries, the source at lesson 1 and the new one
            // at lesson 3.
            EXPECT_EQ(dump("SELECT UR, IDN FROM UROKI WHERE IDR=0 ORDER BY ID").join(u','), c.done);
            EXPECT_NE(state().journal, before.journal);
        }
        DB->Rollback();
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        CloseRs(rsLast);
        OpenJournal();
        Podtv[c.flag] = false;
    }
}

// ---- Moving a stream lesson ----

// A stream lesson dragged to another row takes every group of its stream along: all its lessons are placed at the
// new row and all the old ones go, in one step that one Undo takes back.
TEST_F(LessonOps, MovingAStreamLessonMovesTheWholeStream) {
    // The three groups have 45 people together. With 60 seats the room is large enough, so no
    // question about its size interrupts the move.
    DB->Execute("UPDATE SPKAUD SET KOL=60 WHERE IDA=?", {r101});
    std::vector<qint32> stream;
    for (qint32 g : {is1, is2, is3}) {
        const qint32 idn = add(Workload{.idp = ivanov, .idg = g, .idt = lecture, .idd = math, .idnn = 9});
        stream.push_back(idn);
        add(Lesson{kTue, 1, ivanov, g, 0, r101, math, idn, 0});
    }
    // This runs before the lesson at number 2 is added, so only the three lessons of the stream
    // get the number 9 and the fourth stays outside it.
    DB->Execute("UPDATE UROKI SET IDNN=9");
    const qint32 other = add(Lesson{kTue, 2, ivanov, is1, 0, r102, phys, w2, 0});  // stays where it is
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    // The stream is dragged by the lesson of IS-2, the middle one; the lessons of the two groups
    // that are not shown have to come along.
    show(1, is2, kTue, 1);
    m.DragCopy = false;
    ui::Script s;
    DropLesson(m, CellIndex(0, 2, 0), DragSource::Lesson, {}, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(StatusText(), "Занятие успешно перемещено.");
    // The first entry is the lesson that does not belong to the stream: its IDNN is empty and
    // prints as nothing between two bars. The other three moved from 1 to 3 and kept r101 and
    // their number.
    EXPECT_EQ(dump("SELECT UR, IDG, IDNN, IDA FROM UROKI ORDER BY UR, IDG"),
              (QStringList{QString("2|%1||%2").arg(is1).arg(r102), QString("3|%1|9|%2").arg(is1).arg(r101),
                           QString("3|%1|9|%2").arg(is2).arg(r101), QString("3|%1|9|%2").arg(is3).arg(r101)}));
    // Three assignments come first and three removals after them, all under one marker. With a
    // change of marker in between, one Undo would bring back only a part of the stream.
    EXPECT_EQ(dump("SELECT REC, [ONE] FROM [LAST] ORDER BY ID"),
              (QStringList{"1|true", "1|true", "1|true", "0|true", "0|true", "0|true"}));
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ID=?", {other}), 1);
    expectUndoRestoresValues(values, before.workload);
}

// ---- Refusals of the replacements and of a drop from another board ----

TEST_F(LessonOps, TheReplacementsAndADropFromAnotherBoardRefuseWithoutWriting) {
    const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    add(Lesson{kMainTue, 1, ivanov, is1, 0, r101, math, w1, 1});
    settle();
    const State before = state();
    const QString locked =
        "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить их.";
    BoardModel other;  // the board a lesson was dragged from
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> run;
        QString text, status;
    };
    const auto twoCells = [this] { show(1, is1, kTue), m.OneCell = false; };
    const auto noGroup = [this] { show(1, is1, kTue), m.column(0).listIndex = -1; };
    // Under the lock the refusal leaves the status text alone, hence "before" in the expected
    // status, while the other refusals write what was not done.
    const auto lockedMain = [this] { setRasp("LockOR", true), show(0, ivanov, kMainTue, 1, true); };
    const std::vector<Case> cases = {
        {"classroom, locked", lockedMain, [this] { ChAu(m, picker); }, locked, "before"},
        {"teacher, locked", lockedMain, [this] { ChPr(m, picker); }, locked, "before"},
        {"classroom, two cells", twoCells, [this] { ChAu(m, picker); }, "Для замены аудитории выделите одну ячейку.",
         "Аудитория не заменена."},
        {"teacher, two cells", twoCells, [this] { ChPr(m, picker); }, "Для замены преподавателя выделите одну ячейку.",
         "Преподаватель не заменен."},
        {"teacher, no group chosen", noGroup, [this] { ChPr(m, picker); }, "Пожалуйста, выберите группу из списка.",
         "Преподаватель не заменен."},
        {"assign, no group chosen",
         [this] { show(1, is1, kTue, 2), m.column(0).listIndex = -1; }, [this] { nazn(w1); },
         "Пожалуйста, выберите группу из списка.", "Занятие не было назначено."},
        {"drop of a lesson its board no longer shows",
         [&] {
             show(0, ivanov, kTue, 3);
             other.mainTimetable = false;
             other.DragCopy = false;
             lessondb::ShowObject(other, 0, 0, ivanov, kTue);
             // The other board's cursor is moved to an empty cell while the dragged lesson is
             // still passed by its key. The key and the cell no longer agree, so the drop is
             // refused instead of taking whatever the cursor stands on.
             other.nv = CellIndex(0, 1, 0);  // an empty cell there now
         },
         [&] { DropLesson(m, CellIndex(0, 2, 0), DragSource::Lesson, {}, picker, &other, id); },
         "Перетаскиваемое занятие уже не показано на своем планшете. Выберите его снова.",
         "Занятие не было перемещено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The locked cases come first and leave the setting on; without this reset the later ones
        // would be refused for the lock.
        setRasp("LockOR", false);
        c.setUp();
        SetStatusText("before");
        ui::Script s{ui::button(ui::vbOK)};
        c.run();
        ASSERT_EQ(s.asked().size(), 1u) << s.messages().join("\n").toStdString();
        EXPECT_EQ(s.asked()[0].text, c.text);
        EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly + ui::vbExclamation);
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(state() == before);
    }
}

// A workload removed after the list was filled places nothing, without a question.
TEST_F(LessonOps, AWorkloadRemovedSinceTheListWasFilledPlacesNothing) {
    const State before = state();
    show(0, ivanov, kTue, 1);
    // The row goes after the snapshot was taken, so the workload part of the state differs by the
    // test's own doing, and only the lessons and the journal are compared below.
    DB->Execute("DELETE FROM SPNAGR WHERE IDN=?", {w1});
    ui::Script s;
    nazn(w1);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(StatusText(), "Занятие не было назначено.");
    EXPECT_EQ(state().lessons, before.lessons);
    EXPECT_EQ(state().journal, before.journal);
}

// A lesson whose workload row is gone can still change its classroom: the picker is handed no mandatory room and no
// room type, and "none" leaves the lesson without a classroom.
TEST_F(LessonOps, AClassroomReplacementOfALessonWithoutItsWorkloadCanLeaveItWithoutARoom) {
    const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    DB->Execute("UPDATE SPNAGR SET IDA=?, IDT=? WHERE IDN=?", {r102, lecture, w1});
    // The lesson is pointed at a key that no workload has, while w1 keeps a mandatory room and a
    // room type. If either reached the picker, it would have come from the wrong row.
    DB->Execute("UPDATE UROKI SET IDN=? WHERE ID=?", {w1 + 100, id});
    show(1, is1, kTue, 1);
    // The pick is accepted with room 0, meaning no classroom. It is a choice and not a cancelled
    // picker, so the lesson is written and the status names it as being without a room.
    answers = {{true, 0}};
    ui::Script s;
    ChAu(m, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].prior[0], 0);
    EXPECT_EQ(calls[0].filter, 0);
    EXPECT_EQ(field("SELECT IDA FROM UROKI WHERE ID=?", "IDA", {id}).toInt(), 0);
    EXPECT_EQ(StatusText(), "Занятие: Иванов И.И., ИС-1, Математика назначено в аудиторию: без ауд.");
}

// ---- Restoring in a teacher's column ----

// The teacher's main-timetable lesson comes back in its own classroom while that is free; a group that is busy
// meanwhile refuses it.
TEST_F(LessonOps, RestoringInATeachersColumnKeepsTheMainClassroomOrRefusesABusyGroup) {
    // The room needs seats for the 25 people of the group, or the question about its size would
    // come before the lesson is restored.
    DB->Execute("UPDATE SPKAUD SET KOL=40 WHERE IDA=?", {r102});
    add(Lesson{OsnDate(kTue), 1, ivanov, is1, 0, r102, math, w1, 1});
    add(Lesson{OsnDate(kTue), 2, ivanov, is1, 0, r102, math, w1, 1});
    // In Ivanov's column the cell of lesson 2 is empty, because this lesson is Petrov's. The
    // restore has to look up the group to find it busy.
    add(Lesson{kTue, 2, petrov, is1, 0, r201, phys, wPetrov, 0});  // the group is busy at lesson 2
    settle();
    show(0, ivanov, kTue, 1);
    {
        ui::Script s;
        voss(m, picker);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dump("SELECT IDN, IDA FROM UROKI WHERE IDR=0 AND UR=1"), QStringList(QString("%1|%2").arg(w1).arg(r102)));
    // The first restore has written a lesson, so a new snapshot is needed to measure the refused
    // second one.
    const State before = state();
    show(0, ivanov, kTue, 2);
    ui::Script s{ui::button(ui::vbOK)};
    voss(m, picker);
    EXPECT_EQ(s.messages(), QStringList("Назначаемая группа занята \"ИС-1\"."));
    EXPECT_EQ(StatusText(), "Занятие не было восстановлено.");
    EXPECT_TRUE(state() == before);
}

// ---- Lessons gone and cells not chosen ----

// With no cell chosen each command of one cell refuses and says how to go on.
TEST_F(LessonOps, EachCommandOfOneCellRefusesWhenNoCellIsChosen) {
    // The cell shown holds a lesson, so the replacements would have something to work on if the
    // missing cursor were not noticed.
    add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
    settle();
    const State before = state();
    struct Case {
        const char* name;
        std::function<void()> run;
        QString text, status;
    };
    const Case cases[] = {
        {"assign", [&] { nazn(w1); }, "Для назначения или замены выделите одну ячейку.", "Занятие не было назначено."},
        {"classroom", [&] { ChAu(m, picker); }, "Для замены аудитории выделите одну ячейку.", "Аудитория не заменена."},
        {"teacher", [&] { ChPr(m, picker); }, "Для замены преподавателя выделите одну ячейку.",
         "Преподаватель не заменен."},
        {"restore", [&] { voss(m, picker); }, "Для восстановления занятия выделите одну ячейку.",
         "Занятие не было восстановлено."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(0, ivanov, kTue, 1);
        // Showing the column selects a cell; the cursor is taken away only afterwards, which
        // leaves the column filled but no cell chosen.
        m.nv = -1;
        SetStatusText("before");
        ui::Script s{ui::button(ui::vbOK)};
        c.run();
        EXPECT_EQ(s.messages(), QStringList(c.text));
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_TRUE(calls.empty());
    }
}

// A lesson removed by someone else after the board showed it: each command that works on it says an error came
// and leaves the timetable as it is.
TEST_F(LessonOps, ACommandOnALessonRemovedSinceTheBoardShowedItReportsAnErrorAndWritesNothing) {
    struct Case {
        const char* name;
        std::function<void()> run;
        QString check, status;
    };
    const Case cases[] = {
        {"replace", [&] { nazn(w2); }, "назначено ли занятие.", "Ошибка при назначении занятия."},
        {"classroom", [&] { ChAu(m, picker); }, "заменена ли аудитория.", "Ошибка при замене аудитории."},
        {"teacher", [&] { ChPr(m, picker); }, "заменен ли преподаватель.", "Ошибка при замене преподавателя."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = add(Lesson{kTue, 1, ivanov, is1, 0, r101, math, w1, 0});
        show(0, ivanov, kTue, 1);
        // Makes sure that the board has taken over the key of the lesson. The row is deleted next,
        // and the command then works from a key that leads nowhere.
        ASSERT_EQ(m.cell(m.nv).CellKey[5], id);
        DB->Execute("DELETE FROM UROKI WHERE ID=?", {id});
        const State before = state();
        ui::Script s{ui::button(ui::vbOK)};
        c.run();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_TRUE(s.asked()[0].text.startsWith("Произошла непредвиденная ошибка: ")) << s.asked()[0].text.toStdString();
        // The command looks for the row by the key in the cell and finds none, which is reported
        // as a missing current record. It must not pass for an empty cell, which would have been
        // refused in other words.
        EXPECT_TRUE(s.asked()[0].text.contains("Нет текущей записи")) << s.asked()[0].text.toStdString();
        EXPECT_TRUE(s.asked()[0].text.endsWith(". Пожалуйста, проверьте, " + c.check)) << s.asked()[0].text.toStdString();
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(DB->transactionLevel(), 0);
        EXPECT_TRUE(calls.empty());
    }
}

// On a subgroup line of a group column the restore puts back that subgroup's lesson of the main timetable only.
TEST_F(LessonOps, RestoringOnASubgroupLinePutsBackThatSubgroupsLessonOnly) {
    DB->Execute("UPDATE SPNAGR SET IDGG=1 WHERE IDN=?", {w1});
    const qint32 w1b = add(Workload{.idp = petrov, .idg = is1, .idd = math, .chsem = 60, .ch = 6, .idgg = 2});
    const QDate mainDay = OsnDate(kTue);
    add(Lesson{mainDay, 2, ivanov, is1, 1, r201, math, w1, 1});
    add(Lesson{mainDay, 2, petrov, is1, 2, r202, math, w1b, 1});
    // Subgroup 1 has its lesson of the current timetable already, so the cell shows its two lines.
    const qint32 first = add(Lesson{kTue, 2, ivanov, is1, 1, r101, math, w1, 0});
    settle();
    const State before = state();
    const QStringList values = lessonValues();
    show(1, is1, kTue, 2);
    const int line2 = m.nv + 1;
    ASSERT_TRUE(m.cell(line2).visible);
    selectOnly(m, {line2});
    ui::Script s;
    voss(m, picker);
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    // The lesson of subgroup 1 is unchanged and still in r101, not in the main timetable's r201.
    // The restored one has the next key and its own room r202, which is free here, so no picker is
    // needed.
    EXPECT_EQ(dump("SELECT ID, IDN, IDGG, IDA, IDR FROM UROKI WHERE DAT=#09/15/2026# ORDER BY ID"),
              QStringList({QStringLiteral("%1|%2|1|%3|0").arg(first).arg(w1).arg(r101),
                           QStringLiteral("%1|%2|2|%3|0").arg(first + 1).arg(w1b).arg(r202)}));
    EXPECT_EQ(m.nv, line2);
    EXPECT_EQ(m.cell(line2).CellKey[4], math);
    expectUndoRestoresValues(values, before.workload);
}

}  // namespace

// The board's settings read through the settings row's one reader: a lock stored as no truth value is not set, and
// the usage log says so once, whichever way it is damaged.
TEST_F(LessonOps, ADamagedLockIsReadAsNotSetWithALineOfTheUsageLog) {
    // The stored values are SQL literals: a word, and two texts that could be taken for special
    // floating-point numbers. None of them may pass for a set lock.
    for (const char* stored : {"'abc'", "'inf'", "'nan'"}) {
        SCOPED_TRACE(stored);
        // A damaged setting is reported once, so the record of what has been told is cleared and
        // the log removed; otherwise the second and third values would leave no line of their own
        // to count.
        ForgetToldSettings();
        QFile::remove(dir_.file("logger"));
        testutil::StoreRawInSettingsRow("LockOR", stored);
        EXPECT_FALSE(board::ops::RaspFlag("LockOR"));
        // The second reading must give the same answer without adding a line, which the count of 1
        // below verifies.
        EXPECT_FALSE(board::ops::RaspFlag("LockOR"));
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр RASP\\LockOR не прочитан (\"") +
                            QString::fromLatin1(QByteArray(stored).mid(1).chopped(1)) +
                            QStringLiteral("\"), взято значение по умолчанию False")),
                  1)
            << log.toStdString();
    }
    // Puts a readable value back, so that the settings row is not left damaged when the test ends.
    testutil::StoreRawInSettingsRow("LockOR", "0");
}
