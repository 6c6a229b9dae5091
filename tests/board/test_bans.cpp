// The board's ban command: bans set, written again and lifted, whole-day reasons, and a run that changes nothing
// or fails.
#include "board/bans.h"
#include "lessonops_fixture.h"

namespace {

// ---- Bans ----

TEST_F(LessonOps, BansOnABannedAndAFreeCellAreWrittenAgainAndAddedInOneUndoGroup) {
    const qint32 old = add(Lesson{kTue, 1, ivanov, 0, 0, 0, 0, 0, 0, true, reason("Болезнь")});
    add(Lesson{kTue, 2, ivanov, is1, 0, 0, math, w1, 0});  // a lesson stays beside the ban
    settle();
    setRasp("PrZap", false);
    show(0, ivanov, kTue, 4);
    nazn(w2);  // a redo tail that the bans cut
    UndoLast();
    show(0, ivanov, kTue);
    const State before = state();
    const QStringList values = lessonValues();
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0)});
    m.cell(CellIndex(0, 1, 0)).busyColor = 255;  // the occupancy overlay repaints the selected cell
    ui::Script s;
    zapr(m, [](qint32) -> std::optional<qint32> {
        ADD_FAILURE() << "reasons are not asked";
        return std::nullopt;
    });
    EXPECT_TRUE(s.asked().empty());
    EXPECT_EQ(StatusText(), "Установлено запретов: 3");
    EXPECT_EQ(dump("SELECT UR, IDP, IDG, IDA, IDN, IDR, IDI, HAND FROM UROKI WHERE ZP ORDER BY UR"),
              QStringList({QStringLiteral("1|%1|0|0|0|0|0|true").arg(ivanov),
                           QStringLiteral("2|%1|0|0|0|0|0|true").arg(ivanov)}));
    EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ZP=False"), 1);
    auto banAt = [](int ur) { return field("SELECT ID FROM UROKI WHERE ZP AND UR=?", "ID", {ur}).toInt(); };
    EXPECT_EQ(dump("SELECT IDUR, REC, KOM, [ONE], CALC FROM [LAST] ORDER BY ID"),
              QStringList({QStringLiteral("%1|0|снятие запретов|true|false").arg(old),
                           QStringLiteral("%1|1|установку запретов|true|false").arg(banAt(1)),
                           QStringLiteral("%1|1|установку запретов|true|false").arg(banAt(2))}));
    EXPECT_FALSE(UndoRedo().redoEnabled);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить установку запретов");
    EXPECT_EQ(m.cell(CellIndex(0, 1, 0)).CellColor, 2932683);
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, AnAllBannedSelectionRemovesItsBansAfterTheQuestion) {
    for (int ur : {1, 2}) add(Lesson{kTue, ur, 0, is1, 0, 0, 0, 0, 0, true});
    add(Lesson{kTue, 3, 0, is1, 0, 0, 0, 0, 0, true});  // not selected
    setRasp("PrZap", false);
    settle();
    show(1, is1, kTue);
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0)});
    const State before = state();
    const QStringList values = lessonValues();
    Podtv[6] = true;
    {
        ui::Script s{ui::button(ui::vbNo)};
        zapr(m, {});
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Снять запрет(ы)?");
        EXPECT_EQ(StatusText(), "Запреты не изменены.");
        EXPECT_TRUE(state() == before);
    }
    ui::Script s{ui::button(ui::vbYes)};
    zapr(m, {});
    EXPECT_EQ(StatusText(), "Снято запретов: 2");
    EXPECT_EQ(dump("SELECT UR FROM UROKI"), QStringList("3"));
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить снятие запретов");
    expectUndoRestoresValues(values, before.workload);
}

// Asked before setting bans on a free selection: No leaves everything, Yes sets them.
TEST_F(LessonOps, SettingBansOnAFreeSelectionAsksFirstWhenConfirmationIsOn) {
    setRasp("PrZap", false);
    show(0, ivanov, kTue);
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 2, 0)});
    const State before = state();
    Podtv[6] = true;
    {
        ui::Script s{ui::button(ui::vbNo)};
        zapr(m, {});
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Установить запрет(ы)?");
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
        EXPECT_EQ(StatusText(), "Запреты не изменены.");
        EXPECT_TRUE(state() == before);
    }
    ui::Script s{ui::button(ui::vbYes)};
    zapr(m, {});
    EXPECT_EQ(s.messages(), QStringList("Установить запрет(ы)?"));
    EXPECT_EQ(StatusText(), "Установлено запретов: 2");
    EXPECT_EQ(dump("SELECT UR, IDP FROM UROKI WHERE ZP ORDER BY UR"),
              (QStringList{QString("1|%1").arg(ivanov), QString("3|%1").arg(ivanov)}));
}

TEST_F(LessonOps, AWholeDayReasonWritesOneDayRowPerColumnAfterTheNonWorkingDayWarning) {
    setRasp("PrZap", true);
    const qint32 leave = reason("Отпуск");
    DB->Execute("UPDATE SPPRIH SET ALLDAY=True WHERE IDI=?", {leave});
    const qint32 old = add(Lesson{kTue, 3, ivanov, 0, 0, 0, 0, 0, 0, true});  // another lesson number of the day
    settle();
    show(0, ivanov, kTue);
    lessondb::ShowObject(m, 1, 1, is1, kTue);
    m.column(kHolder).headRed = true;
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0), CellIndex(1, 0, 0)});
    const State before = state();
    const QStringList values = lessonValues();
    int shown = 0;
    auto reasons = [&](qint32 preselect) -> std::optional<qint32> {
        ++shown;
        EXPECT_EQ(preselect, 0);
        return leave;
    };
    const QString warning =
        "Вы устанавливаете запрет на весь нерабочий день. Это может повлиять на правильность составления табеля "
        "учета рабочего времени. Продолжить?";
    {
        ui::Script s{ui::button(ui::vbNo)};
        zapr(m, reasons);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, warning);
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        EXPECT_EQ(StatusText(), "Запреты не изменены.");
        EXPECT_TRUE(state() == before);
    }
    ui::Script s{ui::button(ui::vbYes)};
    zapr(m, reasons);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(StatusText(), "Установлено запретов: 3");
    EXPECT_EQ(dump("SELECT UR, IDP, IDG, IDI FROM UROKI ORDER BY ID"),
              QStringList({QStringLiteral("255|%1|0|%2").arg(ivanov).arg(leave),
                           QStringLiteral("255|0|%1|%2").arg(is1).arg(leave)}));
    EXPECT_EQ(dump("SELECT IDUR, REC FROM [LAST] ORDER BY ID").first(), QStringLiteral("%1|0").arg(old));
    expectUndoRestoresValues(values, before.workload);
}

TEST_F(LessonOps, ABanThatChangesNothingOrFailsLeavesBansAndJournalAlone) {
    add(Lesson{kTue, 1, ivanov, 0, 0, 0, 0, 0, 0, true});
    show(0, ivanov, kTue, 4);
    nazn(w1);
    UndoLast();
    const State before = state();
    const QStringList values = lessonValues();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        ReasonPicker picker;
        QString message, status;
    };
    const Case cases[] = {
        {"unfocused selection",
         [&] { m.selFocused = false; },
         {},
         "Выделите одну или несколько ячеек.",
         "Запреты не изменены."},
        {"remove on a free cell", [&] { setRasp("PrZap", true), selectOnly(m, {CellIndex(0, 1, 0)}); },
         [](qint32) { return std::optional<qint32>(0); }, "", "Запреты не изменены."},
        {"picker cancelled", [&] { setRasp("PrZap", true); }, [](qint32) { return std::optional<qint32>(); }, "",
         "Запреты не изменены."},
        {"locked",
         [&] { setRasp("LockOR", true), m.mainTimetable = true; },
         {},
         "Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, Параметры\", чтобы разрешить "
         "их.",
         "Запреты не изменены."},
        {"failing delete",
         [&] {
             ASSERT_EQ(sqlite3_exec(DB->handle(),
                                    "CREATE TEMP TRIGGER no_delete BEFORE DELETE ON UROKI BEGIN SELECT "
                                    "RAISE(ABORT, 'refused'); END;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         {},
         "Произошла непредвиденная ошибка: ",
         "Ошибка при операциях с запретами."},
        {"failing insert",
         [&] {
             ASSERT_EQ(sqlite3_exec(DB->handle(),
                                    "CREATE TEMP TRIGGER no_insert BEFORE INSERT ON UROKI BEGIN SELECT "
                                    "RAISE(ABORT, 'refused'); END;",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             selectOnly(m, {CellIndex(0, 1, 0)});  // a free cell: a ban to set
         },
         {},
         "Произошла непредвиденная ошибка: ",
         "Ошибка при операциях с запретами."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(0, ivanov, kTue);
        selectOnly(m, {CellIndex(0, 0, 0)});
        m.selFocused = true;
        setRasp("PrZap", false);
        setRasp("LockOR", false);
        c.setUp();
        ui::Script s{ui::button(ui::vbOK)};
        zapr(m, c.picker);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(s.asked().empty());
        } else {
            ASSERT_EQ(s.asked().size(), 1u);
            EXPECT_TRUE(s.asked()[0].text.startsWith(c.message)) << s.asked()[0].text.toStdString();
        }
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_TRUE(state() == before);
        EXPECT_TRUE(UndoRedo().redoEnabled);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
}

// In a classroom's column the reasons open on the reason of the ban under the cursor, and a reason for single lessons
// is not warned about on a non-working day: the ban is written again with the new reason.
TEST_F(LessonOps, AClassroomsBanIsWrittenAgainWithTheReasonChosenFromTheCellsOwn) {
    setRasp("PrZap", true);
    const qint32 repair = reason("Ремонт"), cleaning = reason("Уборка");
    add(Lesson{kTue, 1, 0, 0, 0, r101, 0, 0, 0, true, repair});
    settle();
    show(2, r101, kTue);
    m.column(kHolder).headRed = true;
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0)});
    std::vector<qint32> offered;
    ui::Script s;
    zapr(m, [&](qint32 preselect) -> std::optional<qint32> {
        offered.push_back(preselect);
        return cleaning;
    });
    EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    EXPECT_EQ(offered, std::vector<qint32>{repair});
    EXPECT_EQ(StatusText(), "Установлено запретов: 3");  // the former ban lifted, two set
    EXPECT_EQ(dump("SELECT UR, IDP, IDG, IDA, IDI FROM UROKI WHERE ZP ORDER BY UR"),
              QStringList({QStringLiteral("1|0|0|%1|%2").arg(r101).arg(cleaning),
                           QStringLiteral("2|0|0|%1|%2").arg(r101).arg(cleaning)}));
}

}  // namespace

// A ban of the current timetable on a day from the working date on changes what the object's workload can still be
// given: its figures are those a fresh recount of every workload gives.
TEST_F(LessonOps, ABanFromTheWorkingDateOnRecountsTheObjectsWorkload) {
    setRasp("PrZap", false);
    settle();
    const QStringList before = state().workload;
    show(1, is1, kTue);
    selectOnly(m, {CellIndex(0, 0, 0), CellIndex(0, 1, 0), CellIndex(0, 2, 0)});
    ui::Script s;
    zapr(m, {});
    ASSERT_EQ(StatusText(), "Установлено запретов: 3");
    const QStringList after = state().workload;
    EXPECT_NE(after, before);
    settle();
    EXPECT_EQ(after, state().workload);
}

// In the period view each day is a column of its own: the non-working-day warning comes for a selection on a red
// day's column alone, whatever the object's own head shows.
TEST_F(LessonOps, InThePeriodViewTheNonWorkingDayWarningFollowsTheSelectedDaysColumn) {
    setRasp("PrZap", true);
    const qint32 leave = reason("Отпуск");
    DB->Execute("UPDATE SPPRIH SET ALLDAY=True WHERE IDI=?", {leave});
    m.periodView = true;
    BoardColumn& holder = m.column(kHolder);
    holder.kindTag = QStringLiteral("0");
    holder.objects = {BoardObject{ivanov, QStringLiteral("x"), QStringLiteral("x")}};
    holder.listIndex = 0;
    for (int day = 0; day < 2; ++day) lessondb::ShowObject(m, day, 0, ivanov, kTue.addDays(day));
    holder.headRed = true;        // says nothing of the days in this view
    m.column(0).headRed = false;  // Tuesday, a working day
    m.column(1).headRed = true;   // Wednesday, a holiday
    const struct {
        int column;
        bool warned;
        const char* status;
        int bans;  // whole-day bans afterwards, on Tuesday
    } cases[] = {{1, true, "Запреты не изменены.", 0}, {0, false, "Установлено запретов: 1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        selectOnly(m, {CellIndex(c.column, 0, 0)});
        ui::Script s{ui::button(ui::vbNo)};
        zapr(m, [&](qint32) -> std::optional<qint32> { return leave; });
        EXPECT_EQ(s.asked().size(), c.warned ? 1u : 0u) << s.messages().join("\n").toStdString();
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(count("SELECT ID FROM UROKI WHERE ZP AND UR=255"), c.bans);
        if (c.bans) {
            EXPECT_EQ(field("SELECT DAT FROM UROKI WHERE ZP", "DAT").toDate(), kTue);
        }
    }
}

// A whole-day reason on a working day asks nothing and first lifts the day's single bans of the object, lesson zero's
// too where the timetable has that lesson; where it has none, a stray lesson-zero row is no lesson of the day and
// stays.
TEST_F(LessonOps, AWholeDayReasonLiftsTheDaysSingleBansLessonZerosOnlyWhereTheTimetableHasIt) {
    struct Case {
        bool lessonZero;
        QStringList left;  // lesson numbers of the bans left, in the order written
    };
    const Case cases[] = {{true, {"255"}}, {false, {"0", "255"}}};
    setRasp("PrZap", true);
    const qint32 leave = reason("Отпуск");
    DB->Execute("UPDATE SPPRIH SET ALLDAY=True WHERE IDI=?", {leave});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lessonZero);
        DB->Execute("DELETE FROM UROKI");
        NulUr = c.lessonZero;
        for (int ur : {0, 3}) add(Lesson{kTue, ur, ivanov, 0, 0, 0, 0, 0, 0, true});
        show(0, ivanov, kTue);
        m.column(kHolder).headRed = false;
        selectOnly(m, {CellIndex(0, 0, 0)});
        ui::Script s;
        zapr(m, [&](qint32) -> std::optional<qint32> { return leave; });
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
        EXPECT_EQ(dump("SELECT UR FROM UROKI WHERE ZP AND IDP=" + QString::number(ivanov) + " ORDER BY ID"), c.left);
        EXPECT_EQ(StatusText(), QStringLiteral("Установлено запретов: %1").arg(c.lessonZero ? 3 : 2));
    }
}
