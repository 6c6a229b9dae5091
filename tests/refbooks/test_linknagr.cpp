// Linking workload rows into streams and detaching them: the stream number chosen, merges, the equality and
// capacity checks, unlinking that never leaves a single row, and a database error that writes nothing.
#include <QAction>
#include <QTest>
#include <QToolBar>

#include "rowcmd_fixture.h"

// Drives LinkNagr as a user would. A test writes workload rows straight into the database, selects
// some of them in the list by key, lets a script answer the message boxes, then reads the stream
// numbers back with idnn. A stream number of 0 means the row is not linked; rows sharing a
// positive number form one stream.
class LinkTest : public RowCmd {
protected:
    // The base set-up runs first because teacher and group store records and need its database.
    // The subject and room type that row uses, idd and idt, are inherited rather than set here.
    void SetUp() override {
        RowCmd::SetUp();
        idp = teacher("Смирнова А.А.");
        g1 = group("ИС-11");
        g2 = group("ИС-12");
        g3 = group("ИС-13");
    }
    // Values go into Load by position: 72 is the total hours, 36 the planned lessons, 0 the hours
    // done. Two rows built here differ in nothing but group and stream, so they pass the equality
    // check unless a test changes a field afterwards.
    Load row(int idg, int stream = 0) { return {idp, idg, idd, idt, 72, 36, 0, stream}; }
    // Selects the keys, runs the command once and returns the texts shown, in order. One answer
    // must be supplied per expected message, the plain OK of a refusal included.
    QStringList run(const QList<int>& keys, std::initializer_list<ui::Answer> answers) {
        // The window is opened on the first call and kept, so a test can link and then unlink in
        // the same list.
        if (!w) w = open(0);
        // The list has to be read again before selecting: rows written since the last call, and
        // stream numbers changed by it, are not in the list until then.
        w->Ref();
        select(*w, w->Спр, keys);
        ui::Script s(answers);
        LinkNagr(*w, w->Спр);
        // Copied out because the script ends with this call, while some tests look at the style of
        // a question later.
        asked = s.asked();
        return s.messages();
    }
    // Empty until run or the test itself opens the workload window.
    std::unique_ptr<frmSPRAV> w;
    std::vector<ui::Question> asked;
    int idp = 0, g1 = 0, g2 = 0, g3 = 0;
};

// Neither row has a stream yet, so the number is taken from the first selected row's own key: both
// end with 120.
TEST_F(LinkTest, TwoAgreeingRowsTakeTheFirstKey) {
    workloadAt(120, row(g1));
    workloadAt(121, row(g2));
    const QStringList m = run({120, 121}, {ui::button(ui::vbYes)});
    EXPECT_EQ(m, QStringList{"Связать выделенные нагрузки?"});
    EXPECT_EQ(idnn(120), 120);
    EXPECT_EQ(idnn(121), 120);
    EXPECT_EQ(StatusText(), "Связано нагрузок: 2");
}

// A single row with stream 0 offers nothing to link it with and nothing to detach it from, so the
// command explains itself with an OK box instead of asking.
TEST_F(LinkTest, OneUnlinkedRowIsRefused) {
    workloadAt(120, row(g1));
    const QStringList m = run({120}, {ui::button(ui::vbOK)});
    EXPECT_EQ(m, QStringList{"Выделите строки, которые необходимо связать, либо одну или несколько ранее связанных "
                             "строк, которые нужно рассоединить."});
    EXPECT_EQ(StatusText(), "Операция отменена.");
}

// One row of each stream is selected, yet the unselected 41 and 58 must move too; otherwise 58
// would be left behind alone in stream 57. The status therefore counts 4 rows, not the 2 selected.
TEST_F(LinkTest, TwoStreamsMergeIntoTheFirstAfterBothQuestions) {
    workloadAt(40, row(g1, 40));
    workloadAt(41, row(g2, 40));
    workloadAt(57, row(g3, 57));
    workloadAt(58, row(g2, 57));
    const QStringList m = run({40, 57}, {ui::button(ui::vbYes), ui::button(ui::vbYes)});
    EXPECT_EQ(m, (QStringList{"Связать выделенные нагрузки?",
                              "Выделено несколько связанных в разные связи нагрузок. Связать воедино?"}));
    for (int idn : {40, 41, 57, 58}) EXPECT_EQ(idnn(idn), 40) << idn;
    EXPECT_EQ(StatusText(), "Связано нагрузок: 4");
}

TEST_F(LinkTest, DifferentTotalHoursAreRefusedAndNothingIsWritten) {
    workloadAt(120, row(g1));
    Load other = row(g2);
    // 36 total hours against 72 on the first row is the sole difference that matters here; the
    // groups may differ. The refusal comes after the user has agreed to link, hence two messages.
    other.chsem = 36;
    workloadAt(121, other);
    const QStringList m = run({120, 121}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[1],
              "Связывание не выполнено, так как связываемые нагрузки должны иметь одинаковые параметры (количество "
              "часов, период выполнения и др.), за исключением параметров: преподаватель, группа, подгруппа, "
              "дисциплина. Занятия всех связанных нагрузок проводятся в одной аудитории в одно и то же время.");
    EXPECT_EQ(idnn(120), 0);
    EXPECT_EQ(idnn(121), 0);
    EXPECT_EQ(StatusText(), "Операция отменена.");
}

// Taking 40 and 41 out would leave 42 as a stream of one, so its number is cleared as well. The
// status still says 2, the rows the user asked to detach.
TEST_F(LinkTest, DetachingTwoOfThreeReleasesTheThird) {
    workloadAt(40, row(g1, 40));
    workloadAt(41, row(g2, 40));
    workloadAt(42, row(g3, 40));
    const QStringList m = run({40, 41}, {ui::button(ui::vbYes)});
    EXPECT_EQ(m, QStringList{"Отсоединить связанные нагрузки?"});
    for (int idn : {40, 41, 42}) EXPECT_EQ(idnn(idn), 0) << idn;
    EXPECT_EQ(StatusText(), "Рассоединено нагрузок: 2");
}

TEST_F(LinkTest, OneRowDetachedAndAWholeStreamDissolved) {
    workloadAt(40, row(g1, 40));
    workloadAt(41, row(g2, 40));
    workloadAt(42, row(g3, 40));
    // Two rows, 40 and 42, remain after this, which is enough for the stream to live on under its
    // old number.
    EXPECT_EQ(run({41}, {ui::button(ui::vbYes)}), QStringList{"Отсоединить нагрузку от связанных нагрузок?"});
    EXPECT_EQ(idnn(41), 0);
    EXPECT_EQ(idnn(40), 40);
    EXPECT_EQ(idnn(42), 40);
    // With 41 gone, 40 and 42 are the whole stream, so the question speaks of dissolving it rather
    // than of detaching rows from it.
    EXPECT_EQ(run({40, 42}, {ui::button(ui::vbYes)}), QStringList{"Рассоединить связанные нагрузки?"});
    EXPECT_EQ(idnn(40), 0);
    EXPECT_EQ(idnn(42), 0);
}

// The groups have 25 + 20 = 45 people and the room holds 30, so the user is asked once more and
// answers No.
TEST_F(LinkTest, AClassroomTooSmallAsksWithNoAsDefault) {
    DB->Execute("UPDATE SPGRUP SET kolStud=25 WHERE IDG=?", {g1});
    DB->Execute("UPDATE SPGRUP SET kolStud=20 WHERE IDG=?", {g2});
    const int ida = room("101", idt);
    DB->Execute("UPDATE SPKAUD SET KOL=30 WHERE IDA=?", {ida});
    Load a = row(g1), b = row(g2);
    // Both rows name the same room, since a differing room could be refused as an unequal
    // parameter before the capacity matters.
    a.ida = b.ida = ida;
    workloadAt(120, a);
    workloadAt(121, b);
    const QStringList m = run({120, 121}, {ui::button(ui::vbYes), ui::button(ui::vbNo)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[1],
              "Общее количество человек для связываемых нагрузок (45 чел.) больше, чем вместимость выбранной "
              "аудитории (30 чел.). Связать выделенные нагрузки? \"Да\" - связать, \"Нет\" - отменить.");
    // Index 1 is the capacity question. Its default is fixed on the second button, No, whatever
    // default the other questions take from MsgDefBtn.
    EXPECT_EQ(asked[1].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);  // MsgDefBtn is 0 here
    EXPECT_EQ(idnn(120), 0);
    EXPECT_EQ(StatusText(), "Операция отменена.");
}

TEST_F(LinkTest, PlacedLessonsWarnBeforeTheChecks) {
    workloadAt(120, row(g1));
    workloadAt(121, row(g2));
    // The lesson hangs on the second row, so the warning has to come from looking at the whole
    // selection and not just at its first row.
    lesson(121, 1, false, idp, g2);
    const QStringList m = run({120, 121}, {ui::button(ui::vbYes), ui::button(ui::vbNo)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(
        m[1].startsWith("По выделенным нагрузкам имеются назначенные учебные занятия (см. Журнал занятий). "
                        "Связывание нагрузок может привести"));
    EXPECT_EQ(idnn(120), 0);
}

// A row detached from the stream it headed keeps its key as that stream's number; linking it anew must not
// pull the new partners into the old stream.
TEST_F(LinkTest, ADetachedFormerHeadNeverJoinsItsOldStream) {
    // Row 120 heads the stream: its key and the stream's number are the same.
    workloadAt(120, row(g1, 120));
    workloadAt(121, row(g2, 120));
    workloadAt(122, row(g3, 120));
    workloadAt(130, row(g2));
    // 121 and 122 are still two rows, so they keep number 120 although row 120 itself is now free.
    run({120}, {ui::button(ui::vbYes)});
    ASSERT_EQ(idnn(120), 0);
    // Taking the first row's key as usual would give 120, which 121 and 122 still carry, and all
    // four rows would become one stream. The key of the other row, 130, is used instead.
    run({120, 130}, {ui::button(ui::vbYes)});
    EXPECT_EQ(idnn(120), 130);
    EXPECT_EQ(idnn(130), 130);
    EXPECT_EQ(idnn(121), 120);
    EXPECT_EQ(idnn(122), 120);
    EXPECT_EQ(StatusText(), "Связано нагрузок: 2");
}

// A statement that fails half way leaves no part of the link written, and the user is told.
TEST_F(LinkTest, ADatabaseErrorWritesNothingAndIsReported) {
    workloadAt(120, row(g1));
    workloadAt(121, row(g2));
    // Selecting row 57 makes this a join to an existing stream, with 120 and 121 both due to
    // receive the number 57.
    workloadAt(57, row(g3, 57));
    workloadAt(58, row(g1, 57));
    // The trigger refuses the change of row 121 alone. An update of row 120 made before it would
    // succeed by itself, so the final check of 120 shows that the link is undone as a whole.
    refuse(
        "CREATE TRIGGER no_link BEFORE UPDATE OF IDNN ON SPNAGR WHEN NEW.IDN = 121 BEGIN "
        "SELECT RAISE(ABORT, 'заблокировано'); END;");
    // A single stream is among the selected rows, so no merge question comes; the second answer
    // closes the error message.
    const QStringList m = run({120, 121, 57}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].startsWith("Произошла ошибка базы данных: ")) << m[1].toStdString();
    EXPECT_TRUE(m[1].contains("заблокировано")) << m[1].toStdString();
    EXPECT_EQ(idnn(120), 0);
    EXPECT_EQ(idnn(121), 0);
    EXPECT_EQ(StatusText(), "Операция отменена.");
}

// A table the link reads taken away by another program after the list was read (the lessons, the groups' sizes, the
// classroom's capacity): the user is told of the database error, and nothing is linked.
TEST_F(LinkTest, ATableTheLinkReadsGoneIsReportedAndNothingIsLinked) {
    const int ida = room("101", idt);
    Load a = row(g1), b = row(g2);
    // A room on both rows makes the command go on to the capacity check, which reads SPGRUP and
    // SPKAUD. Without it those two passes would meet no missing table.
    a.ida = b.ida = ida;
    workloadAt(120, a);
    workloadAt(121, b);
    w = open(0);
    for (const char* table : {"UROKI", "SPGRUP", "SPKAUD"}) {
        SCOPED_TRACE(table);
        w->Ref();
        select(*w, w->Спр, {120, 121});
        // Renamed after the list is read and the rows selected, so that the failure falls inside
        // LinkNagr and not in Ref.
        refuse(QString("ALTER TABLE %1 RENAME TO gone;").arg(table));
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        LinkNagr(*w, w->Спр);
        // Put back before the assertions: a failed ASSERT leaves the test at once, and the next
        // pass needs the table to get as far as its own.
        refuse(QString("ALTER TABLE gone RENAME TO %1;").arg(table));
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_TRUE(s.messages()[1].startsWith("Произошла ошибка базы данных: ")) << s.messages()[1].toStdString();
        EXPECT_EQ(idnn(120), 0);
        EXPECT_EQ(idnn(121), 0);
        EXPECT_EQ(StatusText(), "Операция отменена.");
    }
}

// Unlinking refused by the database half way: the stream stays as it was, and the user is told.
TEST_F(LinkTest, AnUnlinkRefusedHalfWayLeavesTheStreamWhole) {
    // The stream to build, the row to detach and the row whose update the trigger will refuse.
    struct Case {
        const char* name;
        QList<int> members;  // the rows of stream 40
        int detached;        // the one row selected
        const char* refusedRow;
    };
    // In the first case the detached row's own update fails. In the second, detaching 41 would
    // leave 40 alone, so 40 must be cleared too; that update is refused, and 41 must then keep its
    // number as well.
    const Case cases[] = {
        {"the detached row itself", {40, 41, 42}, 41, "41"},
        {"the lone partner left behind", {40, 41}, 41, "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int k = 0;
        // The groups alternate: the first and third members get g1, the second g2.
        for (int idn : c.members) workloadAt(idn, row(k++ % 2 ? g2 : g1, 40));
        refuse(QString("CREATE TRIGGER no_unlink BEFORE UPDATE OF IDNN ON SPNAGR WHEN NEW.IDN = %1 BEGIN "
                       "SELECT RAISE(ABORT, 'заблокировано'); END;")
                   .arg(c.refusedRow));
        const QStringList m = run({c.detached}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m[0], "Отсоединить нагрузку от связанных нагрузок?");
        EXPECT_TRUE(m[1].startsWith("Произошла ошибка базы данных: ")) << m[1].toStdString();
        for (int idn : c.members) EXPECT_EQ(idnn(idn), 40) << idn;
        EXPECT_EQ(StatusText(), "Операция отменена.");
        // Trigger name and row keys are used again by the next case, so both must go first.
        refuse("DROP TRIGGER no_unlink; DELETE FROM SPNAGR;");
    }
}

// Kind 2 is the list of study groups. The script holds no answers, and the command must return
// without showing a message.
TEST_F(LinkTest, OnlyTheWorkloadWindowLinks) {
    auto groups = open(2);
    ui::Script s;
    LinkNagr(*groups, groups->Спр);
    EXPECT_TRUE(s.messages().isEmpty());
}

// Row 30 comes first but is free, so it does not give the number; 31 is the first with a stream,
// and its 40 goes to 30 and 50. The status counts 4 because row 40, a member that was not
// selected, is included.
TEST_F(LinkTest, RowsJoinTheStreamOfTheFirstLinkedRowInListOrder) {
    workloadAt(30, row(g1));
    workloadAt(31, row(g2, 40));
    workloadAt(40, row(g3, 40));
    workloadAt(50, row(g3));
    run({30, 31, 50}, {ui::button(ui::vbYes)});
    for (int idn : {30, 31, 40, 50}) EXPECT_EQ(idnn(idn), 40) << idn;
    EXPECT_EQ(StatusText(), "Связано нагрузок: 4");
}

TEST_F(LinkTest, HandEnteredPlannedLessonsMustAgree) {
    Load a = row(g1), b = row(g2);
    // 30 planned lessons against 36 on the first row; everything else agrees.
    b.ch = 30;
    workloadAt(120, a);
    workloadAt(121, b);
    // Both computed: CH does not matter.
    run({120, 121}, {ui::button(ui::vbYes)});
    EXPECT_EQ(idnn(121), 120);
    // The same two keys now make up a whole stream, so this call unlinks them and gives the second
    // half of the test free rows again.
    run({120, 121}, {ui::button(ui::vbYes)});
    ASSERT_EQ(idnn(121), 0);
    // Entered by hand on the first row: CH is compared.
    DB->Execute("UPDATE SPNAGR SET NO_CALC=True");
    // NO_CALC is now set on both rows, so 36 against 30 counts as a difference and the link is
    // refused.
    const QStringList m = run({120, 121}, {ui::button(ui::vbYes), ui::button(ui::vbOK)});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[1].startsWith("Связывание не выполнено"));
    EXPECT_EQ(idnn(120), 0);
}

// A No to the question a link or a detachment asks cancels it: no stream number is written and the status line says
// the operation was cancelled; the default button is the one MsgDefBtn names.
TEST_F(LinkTest, ANoToTheQuestionWritesNothing) {
    workloadAt(40, row(g1, 40));
    workloadAt(41, row(g2, 40));
    workloadAt(42, row(g3, 40));
    workloadAt(57, row(g3, 57));
    workloadAt(58, row(g2, 57));
    workloadAt(120, row(g1));
    workloadAt(121, row(g2));
    // The stream number expected for each row after each case. Since a cancelled command writes
    // nothing, the rows need not be rebuilt between cases.
    const QMap<int, int> before{{40, 40}, {41, 40}, {42, 40}, {57, 57}, {58, 57}, {120, 0}, {121, 0}};
    struct Case {
        const char* what;
        QList<int> keys;
        // Kept as button codes and turned into answers in the loop, because the script takes its
        // answers by move.
        std::vector<int> answers;
        QStringList messages;
    };
    const Case cases[] = {
        {"one row of a stream", {41}, {ui::vbNo}, {"Отсоединить нагрузку от связанных нагрузок?"}},
        {"part of one stream", {40, 41}, {ui::vbNo}, {"Отсоединить связанные нагрузки?"}},
        {"a whole stream", {40, 41, 42}, {ui::vbNo}, {"Рассоединить связанные нагрузки?"}},
        {"two free rows", {120, 121}, {ui::vbNo}, {"Связать выделенные нагрузки?"}},
        {"two streams, No to merging them",
         {40, 57},
         {ui::vbYes, ui::vbNo},
         {"Связать выделенные нагрузки?",
          "Выделено несколько связанных в разные связи нагрузок. Связать воедино?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that the cancel text left by the previous case cannot pass for this one's.
        SetStatusText(QString());
        std::vector<ui::Answer> answers;
        for (int a : c.answers) answers.push_back(ui::button(a));
        if (!w) w = open(0);
        w->Ref();
        select(*w, w->Спр, c.keys);
        ui::Script s;
        for (auto& a : answers) s.add(std::move(a));
        LinkNagr(*w, w->Спр);
        EXPECT_EQ(s.messages(), c.messages);
        // Looks at the last question asked, the one answered No. In the merging case that is the
        // second question.
        EXPECT_EQ(ui::defaultOf(s.asked().back().style), 0);  // MsgDefBtn is 0 here
        // All seven rows are compared, so a stray change to a stream outside the selection would
        // show too.
        for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_EQ(idnn(it.key()), it.value()) << it.key();
        EXPECT_EQ(StatusText(), "Операция отменена.");
    }
}

// Linking goes on after the questions a user answers Yes: no capacity question while the classroom holds both
// groups, and the placed-lessons warning answered Yes links all the same.
TEST_F(LinkTest, LinkingGoesOnWhenTheClassroomHoldsThemAndAfterYesToTheWarning) {
    const QString warning =
        "По выделенным нагрузкам имеются назначенные учебные занятия (см. Журнал занятий). Связывание нагрузок может "
        "привести к нежелательным последствиям, например, к неправильному подсчету количества выполненных часов. "
        "Рекомендуется в справочнике нагрузки создать дополнительные аналогичные нагрузки с другими параметрами "
        "связывания. Продолжить?";
    struct Case {
        const char* name;
        bool lessons;
        QList<int> answers;
        QStringList messages;
    };
    const Case cases[] = {
        {"the classroom holds both groups", false, {ui::vbYes}, {"Связать выделенные нагрузки?"}},
        {"Yes to the placed lessons", true, {ui::vbYes, ui::vbYes}, {"Связать выделенные нагрузки?", warning}},
    };
    // 12 + 18 = 30 people in a room for 30: an exact fit, so the capacity question must stay away.
    // It also stays away in the second case, where the lesson warning is the one extra message.
    DB->Execute("UPDATE SPGRUP SET kolStud=12 WHERE IDG=?", {g1});
    DB->Execute("UPDATE SPGRUP SET kolStud=18 WHERE IDG=?", {g2});
    const int ida = room("101", idt);
    DB->Execute("UPDATE SPKAUD SET KOL=30 WHERE IDA=?", {ida});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left keys 120 and 121 in use and linked; started from that, the
        // command would offer to unlink.
        DB->Execute("DELETE FROM SPNAGR");
        DB->Execute("DELETE FROM UROKI");
        Load a = row(g1), b = row(g2);
        a.ida = b.ida = ida;
        workloadAt(120, a);
        workloadAt(121, b);
        if (c.lessons) lesson(121, 1, false, idp, g2);
        ui::Script s;
        for (int x : c.answers) s.add(ui::button(x));
        // Opens the window in the first case; afterwards the existing one is moved out and
        // straight back in.
        w = w ? std::move(w) : open(0);
        w->Ref();
        select(*w, w->Спр, {120, 121});
        LinkNagr(*w, w->Спр);
        EXPECT_EQ(s.messages(), c.messages);
        EXPECT_EQ(idnn(120), 120);
        EXPECT_EQ(idnn(121), 120);
        EXPECT_EQ(StatusText(), "Связано нагрузок: 2");
    }
}

// The tool bar's link button pressed while the filter has the keyboard only refreshes the window: the rows selected
// in the list are not linked, nothing is asked.
TEST_F(LinkTest, TheCommandWithTheFilterFocusedOnlyRefreshes) {
    workloadAt(120, row(g1));
    workloadAt(121, row(g2));
    w = open(0);
    w->resize(1000, 560);
    // Keyboard focus needs a window that is really on screen, so the test waits for it before
    // moving the focus.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    select(*w, w->Спр, {120, 121});
    w->Cm1[0]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Cm1[0]->hasFocus(); }, 5000));
    workloadAt(122, row(g3));  // shows after the refresh
    ui::Script none;
    // The button is found through its action and clicked with the mouse, so the tool bar's own
    // handling is tested and not LinkNagr called directly.
    QWidget* button = w->Toolbar1->widgetForAction(w->Toolbar1->findChild<QAction*>("keyNagrLock"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(w->Cm1[0]->hasFocus());
    EXPECT_TRUE(none.messages().isEmpty());
    EXPECT_EQ(idnn(120), 0);
    EXPECT_EQ(idnn(121), 0);
    // The list was read with two rows; a third item proves that the click did refresh it.
    EXPECT_EQ(w->Спр->topLevelItemCount(), 3);
}

// A selected row deleted (from another window, say) since the list was read is left out, whichever row it was: the
// rows still there are linked, with no refusal for parameters the deleted row no longer has.
TEST_F(LinkTest, ARowDeletedSinceTheListWasReadIsLeftOut) {
    // Each row takes a turn as the missing one: the first, whose key would normally become the
    // number, the middle and the last.
    for (const int gone : {120, 121, 122}) {
        SCOPED_TRACE(gone);
        DB->Execute("DELETE FROM SPNAGR");
        workloadAt(120, row(g1));
        workloadAt(121, row(g2));
        workloadAt(122, row(g3));
        w = open(0);
        w->Ref();
        ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
        select(*w, w->Спр, {120, 121, 122});
        // Deleted after the selection, so the list still shows and selects a row the database no
        // longer has.
        DB->Execute("DELETE FROM SPNAGR WHERE IDN=?", {gone});
        ui::Script s{ui::button(ui::vbYes)};
        LinkNagr(*w, w->Спр);
        EXPECT_EQ(s.messages(), QStringList{"Связать выделенные нагрузки?"});
        QList<int> streams;
        for (int idn : {120, 121, 122})
            if (idn != gone) streams << idnn(idn);
        ASSERT_EQ(streams.size(), 2);
        // The number itself is left open, since it depends on which row is gone; it must be
        // positive and shared by both remaining rows.
        EXPECT_GT(streams[0], 0);
        EXPECT_EQ(streams[1], streams[0]);
        // Linking must not bring the deleted row back.
        EXPECT_EQ(count("SELECT * FROM SPNAGR"), 2);
        EXPECT_EQ(StatusText(), "Связано нагрузок: 2");
    }
}
