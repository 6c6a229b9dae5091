// The factories of child windows: one window per caption, at most three boards, windows of kinds not yet
// registered, and the operations on the window in front.
#include <QLabel>
#include <QMdiArea>
#include <QToolBar>

#include "data/reportkind.h"
#include "data/status.h"
#include "data/utils.h"
#include "mainwin_fixture.h"

using namespace mainwin;

namespace {

// A board: numbered 1..3 by the first free number, captioned by it, giving its place back when it goes.
class TestBoard : public ChildWindow {
public:
    static inline bool used[4] = {};
    static inline int allRefs = 0;
    TestBoard() : ChildWindow(QStringLiteral("frmDocument")) {
        setTag(QStringLiteral("frmDocument"));
        for (number = 1; number <= 3 && used[number]; ++number) {
        }
        used[number] = true;
        setWindowTitle(QStringLiteral("Планшет %1").arg(number));
    }
    ~TestBoard() override {
        used[number] = false;
        --KolDoc;
    }
    int ldocc() const override { return number; }
    void All_Ref() override { ++allRefs; }
    void Nazn() override { throw std::runtime_error("a failing board operation"); }
    int number = 0;
};

// Any other window: captioned by the caller's text when it is created; it has none of the operations.
class TestWindow : public ChildWindow {
public:
    TestWindow(const QString& name, const QString& caption) : ChildWindow(name) { setWindowTitle(caption); }
};

class FactoryTest : public MainWinTest {
protected:
    void SetUp() override {
        MainWinTest::SetUp();
        for (bool& u : TestBoard::used) u = false;
        TestBoard::allRefs = 0;
        main = new frmMain;
        main->show();
    }
    void registerBoard() {
        RegisterChildWindow(QStringLiteral("frmDocument"), [] { return new TestBoard; });
    }
    void registerWindow(const char* name, std::function<QString()> caption) {
        RegisterChildWindow(QString::fromLatin1(name),
                            [n = QString::fromLatin1(name), caption] { return new TestWindow(n, caption()); });
    }
    int windows() const { return static_cast<int>(main->MDIArea->subWindowList().size()); }
    QString activeCaption() const {
        ChildWindow* c = main->ActiveChild();
        return c ? c->windowTitle() : QString();
    }
    frmMain* main = nullptr;
};

TEST_F(FactoryTest, AReferenceBookIsOpenedOnceAndBroughtForward) {
    registerWindow("frmSPRAV",
                   [] { return TipSpr == 3 ? QStringLiteral("Преподаватели") : QStringLiteral("Кафедры"); });
    TipSpr = 3;
    main->LoadNewSpr();
    TipSpr = 7;
    main->LoadNewSpr();
    EXPECT_EQ(activeCaption(), QStringLiteral("Кафедры"));
    TipSpr = 3;
    main->LoadNewSpr();
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(activeCaption(), QStringLiteral("Преподаватели"));
    EXPECT_EQ(logCount(dir, QStringLiteral("Открытие окна Преподаватели (3)")), 2);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открытие окна Кафедры (7)")), 1);
}

TEST_F(FactoryTest, AKindNotYetRegisteredOpensNothingButLogsItsLine) {
    TipSpr = 3;
    main->LoadNewSpr();
    TipLV = 3;
    main->LoadNewLV();
    TipAnl = 1;
    main->LoadNewAnl();
    main->LoadNewPFT(QStringLiteral("frmPFT"), QStringLiteral("Учет по типам занятий"));
    main->LoadNewDoc();
    EXPECT_EQ(windows(), 0);
    EXPECT_EQ(KolDoc, 0);
    for (const char* line : {"Открытие окна Преподаватели (3)", "Лист проблем", "Анализ нагрузки групп",
                             "Учет по типам занятий", "Открытие планшета"})
        EXPECT_EQ(logCount(dir, QString::fromUtf8(line)), 1) << line;
}

TEST_F(FactoryTest, AFourthBoardRequestBringsBoardOneForwardOrDoesNothing) {
    registerBoard();
    registerWindow("frmSPRAV", [] { return QStringLiteral("Преподаватели"); });
    for (int i = 0; i < 3; ++i) main->LoadNewDoc();
    EXPECT_EQ(KolDoc, 3);
    EXPECT_EQ(windows(), 3);
    EXPECT_EQ(activeCaption(), QStringLiteral("Планшет 3"));

    // A board in front: nothing visible happens.
    main->LoadNewDoc();
    EXPECT_EQ(windows(), 3);
    EXPECT_EQ(activeCaption(), QStringLiteral("Планшет 3"));

    // Another window in front: board 1 comes forward, no fourth board.
    TipSpr = 3;
    main->LoadNewSpr();
    EXPECT_EQ(activeCaption(), QStringLiteral("Преподаватели"));
    main->LoadNewDoc();
    EXPECT_EQ(activeCaption(), QStringLiteral("Планшет 1"));
    EXPECT_EQ(KolDoc, 3);
    EXPECT_EQ(windows(), 4);
    EXPECT_EQ(logCount(dir, QStringLiteral("Открытие планшета")), 5);

    // Closing a board makes room for a new one, which takes the free number.
    main->MDIArea->setActiveSubWindow(main->LoadedWindows().at(1));
    main->mnuFileClose_Click();
    flushDeletes();
    EXPECT_EQ(KolDoc, 2);
    main->LoadNewDoc();
    EXPECT_EQ(KolDoc, 3);
    EXPECT_EQ(activeCaption(), QStringLiteral("Планшет 2"));
}

TEST_F(FactoryTest, ListWindowsAreFoundByTheirCaptionEvenWithAPeriodAdded) {
    registerWindow("frmListZam", [] { return QStringLiteral("Журнал замен занятий с 01.09.2026 по 07.09.2026"); });
    registerWindow("frmOsnNagr", [] { return QStringLiteral("Журнал неназначенных занятий"); });
    TipLV = 2;
    main->LoadNewLV();
    TipLV = 4;
    main->LoadNewLV();
    TipLV = 2;
    main->LoadNewLV();
    EXPECT_EQ(activeCaption(), QStringLiteral("Журнал замен занятий с 01.09.2026 по 07.09.2026"));
    TipLV = 4;
    main->LoadNewLV();
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(logCount(dir, QStringLiteral("Журнал замен занятий")), 2);
    EXPECT_EQ(logCount(dir, QStringLiteral("Журнал неназначенных занятий")), 2);
    // A kind outside the four opens nothing and brings nothing forward.
    TipLV = 0;
    main->LoadNewLV();
    EXPECT_EQ(activeCaption(), QStringLiteral("Журнал неназначенных занятий"));
}

TEST_F(FactoryTest, AccountingWindowsOfBothKindsLiveSideBySide) {
    registerWindow("frmPFT", [] {
        return TipPFT == 0 ? QStringLiteral("Учет по типам занятий") : QStringLiteral("Учет по типам групп");
    });
    TipPFT = 0;
    main->LoadNewPFT(QStringLiteral("frmPFT"), QStringLiteral("Учет по типам занятий"));
    TipPFT = 1;
    main->LoadNewPFT(QStringLiteral("frmPFT"), QStringLiteral("Учет по типам групп"));
    EXPECT_EQ(windows(), 2);
    TipPFT = 0;
    main->LoadNewPFT(QStringLiteral("frmPFT"), QStringLiteral("Учет по типам занятий"));
    EXPECT_EQ(windows(), 2);
    // Another window name opens nothing even when no window matches.
    main->LoadNewPFT(QStringLiteral("frmPFY"), QStringLiteral("Учет по видам обучения"));
    EXPECT_EQ(windows(), 2);
}

TEST_F(FactoryTest, OperationsOnTheWindowInFrontAreSilentWhereTheyDoNotApply) {
    registerBoard();
    registerWindow("frmSPRAV", [] { return QStringLiteral("Аудитории"); });
    // Nothing open: nothing happens.
    main->CallActive([](ChildWindow& w) { w.Nazn(); });
    main->mnuFileClose_Click();
    ref_forms();
    EXPECT_EQ(TestBoard::allRefs, 0);

    main->LoadNewDoc();
    ref_forms();  // through the journal's hook, as Undo and Redo call it
    EXPECT_EQ(TestBoard::allRefs, 1);
    // A failing operation of the window leaves the main window as it was.
    main->CallActive([](ChildWindow& w) { w.Nazn(); });

    TipSpr = 4;
    main->LoadNewSpr();
    main->CallActive([](ChildWindow& w) {
        w.Nazn();
        w.All_Ref();
        w.УстановитьПГА(1);
        w.Toolbar1_ButtonClick(QStringLiteral("keyAdd"));
    });
    ref_forms();
    EXPECT_EQ(TestBoard::allRefs, 1);
    EXPECT_EQ(windows(), 2);
}

TEST_F(FactoryTest, StatusAndUndoRedoReachTheFrame) {
    SetStatusText(QStringLiteral("Выполняется расчет"));
    EXPECT_EQ(main->panelStatus->text(), QStringLiteral("Выполняется расчет"));
    SetUndoCommand(true, QStringLiteral("Отменить назначение"));
    EXPECT_TRUE(main->toolButton(QStringLiteral("Undo"))->isEnabled());
    EXPECT_EQ(main->toolButton(QStringLiteral("Undo"))->toolTip(), QStringLiteral("Отменить назначение"));
    EXPECT_EQ(main->undoRedoState().undoCaption, QStringLiteral("Отменить назначение"));
    EXPECT_FALSE(main->toolButton(QStringLiteral("Redo"))->isEnabled());

    int undos = 0, redos = 0;
    frmMain::setUndoRedoCommands([&] { ++undos; }, [&] { ++redos; });
    main->tbToolBar_ButtonClick(main->toolButton(QStringLiteral("Undo")));
    main->Redo();
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    frmMain::setUndoRedoCommands(nullptr, nullptr);
    // The button shows a picture only: the line names it by its tool tip, the command it undoes.
    EXPECT_EQ(logCount(dir, QStringLiteral("Кнопка тулбара Отменить назначение (")), 1);
    EXPECT_EQ(logCount(dir, QStringLiteral("Кнопка тулбара  (")), 0);
}

// A window opened by its name for other hand-over values (the print settings of another timetable) gives way to a
// new one, which comes in front; one that answers the values now set is only brought forward.
class HandOverWindow : public ChildWindow {
public:
    HandOverWindow(int made, const int* wanted) : ChildWindow(QStringLiteral("frmPrintZ")), made_(made), wanted_(wanted) {
        setObjectName(QStringLiteral("frmPrintZ"));
        setWindowTitle(QStringLiteral("Печать %1").arg(made));
    }
    bool answersHandOver() const override { return made_ == *wanted_; }

private:
    int made_;
    const int* wanted_;
};

TEST_F(FactoryTest, AWindowOpenForOtherHandOverValuesGivesWayToANewOne) {
    registerWindow("frmSPRAV", [] { return QStringLiteral("Преподаватели"); });
    int wanted = 1;
    RegisterChildWindow(QStringLiteral("frmPrintZ"), [&wanted] { return new HandOverWindow(wanted, &wanted); });
    main->OpenWindow(QStringLiteral("frmPrintZ"));
    TipSpr = 3;
    main->LoadNewSpr();
    EXPECT_EQ(activeCaption(), QStringLiteral("Преподаватели"));
    main->OpenWindow(QStringLiteral("frmPrintZ"));
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(activeCaption(), QStringLiteral("Печать 1"));
    wanted = 2;
    main->OpenWindow(QStringLiteral("frmPrintZ"));
    flushDeletes();
    EXPECT_EQ(windows(), 2);
    EXPECT_EQ(activeCaption(), QStringLiteral("Печать 2"));
    QStringList titles;
    for (QMdiSubWindow* sub : main->LoadedWindows()) titles << sub->widget()->windowTitle();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Преподаватели"), QStringLiteral("Печать 2")}));
    UnregisterChildWindow(QStringLiteral("frmPrintZ"));
}

}  // namespace
