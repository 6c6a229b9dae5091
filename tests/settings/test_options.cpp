// The settings dialog: what loading shows and clamps, and what OK checks, stores, asks and recalculates.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include "../current/calc_fixture.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "numberfields.h"
#include "override.h"
#include "platform/crypt/crypt.h"
#include "platform/crypt/cryptolibrary.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "rawsettingsrow.h"
#include "settings/frmOptions.h"
#include "shell/childwindow.h"
#include "shell/frmMain.h"
#include "shell/supportcontact.h"

namespace {

using progtest::hideRefusalNote;
using progtest::refusalNote;
// Brings the page of `box` in front, as a click on its tab does: the other pages' boxes take no keyboard.
bool showPageOf(frmOptions& dlg, QWidget* box) {
    for (int page = 0; page < dlg.tbsOptions->count() && !(box->isVisible() && box->isEnabled()); ++page) {
        dlg.tbsOptions->setCurrentIndex(page);
        dlg.tbsOptions_Click();
    }
    return box->isVisible() && box->isEnabled();
}
const QString kM3 =
    "Вы уменьшаете период основного расписания, но в неделе, которая будет скрыта имеются назначенные занятия, "
    "поэтому изменить период основного расписания невозможно. Сначала отмените занятия или удалите основное "
    "расписание.";
const QString kM2 =
    "Невозможно изменить количество недель, так как изменения в основном расписании запрещены. Чтобы разрешить "
    "изменения снимите флажок на вкладке \"Общие\": \"Запретить изменения в основном расписаний\".";

// A board of the main window: numbered in the order it opened; it says what was called on it and gives its
// place back when it goes.
QStringList boardCalls;
class OptionsBoard : public ChildWindow {
public:
    OptionsBoard() : ChildWindow(QStringLiteral("frmDocument")), number(++opened) {
        setWindowTitle(QStringLiteral("Планшет %1").arg(number));
    }
    ~OptionsBoard() override { --KolDoc; }
    void Form_Deactivate() override { boardCalls << QStringLiteral("%1 Form_Deactivate").arg(number); }
    void Form_Load() override { boardCalls << QStringLiteral("%1 Form_Load").arg(number); }
    void Form_Activate() override { boardCalls << QStringLiteral("%1 Form_Activate").arg(number); }
    void Form_Resize() override { boardCalls << QStringLiteral("%1 Form_Resize").arg(number); }
    static inline int opened = 0;
    const int number;

protected:
    void closeEvent(QCloseEvent* e) override {
        boardCalls << QStringLiteral("%1 close").arg(number);
        ChildWindow::closeEvent(e);
    }
};

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

class OptionsDb : public CalcDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<bool> appStartedKept_{AppStarted};
    testutil::Override<QString> optCallerKept_{OptCaller};
    testutil::Override<int> kolDocKept_{KolDoc};

protected:
    void SetUp() override {
        CalcDb::SetUp();
        AppStarted = false;
        OptCaller.clear();
        frmOptions::vkl = 0;
        // A settled row: two weeks of six days, eight lessons, version 1 in use, the autumn term.
        for (auto [f, v] :
             std::initializer_list<std::pair<const char*, QVariant>>{{"UrMax", 8},
                                                                     {"KN", 2},
                                                                     {"DN", 6},
                                                                     {"MaxAv", 6},
                                                                     {"MinAv", 1},
                                                                     {"MaxPgg", 2},
                                                                     {"URPR_DAY", 0},
                                                                     {"UrNul", false},
                                                                     {"VEROS", 1},
                                                                     {"LockOR", false},
                                                                     {"MNJ", 2},
                                                                     {"DATNT", QDateTime(QDate(2024, 9, 2), QTime())},
                                                                     {"DATKT", QDateTime(QDate(2024, 12, 28), QTime())},
                                                                     {"DATR", QDateTime(QDate(2024, 10, 7), QTime())},
                                                                     {"RD_SC", 4}})
            setRasp(f, v);
        boardCalls.clear();
        OptionsBoard::opened = 0;
        KolDoc = 0;
    }
    void TearDown() override {
        closeMain();
        CalcDb::TearDown();
    }
    void closeMain() {
        if (main) {
            main->setAttribute(Qt::WA_DeleteOnClose, false);
            delete main.data();
        }
        flushDeletes();
        UnregisterChildWindow(QStringLiteral("frmDocument"));
        KolDoc = 0;
        OptionsBoard::opened = 0;
        boardCalls.clear();
        AppStarted = false;
    }
    // The main window of a started program with `boards` boards open through its factory.
    frmMain* openMain(int boards) {
        AppStarted = true;
        RegisterChildWindow(QStringLiteral("frmDocument"), [] { return new OptionsBoard; });
        main = new frmMain;
        main->show();
        for (int i = 0; i < boards; ++i) main->LoadNewDoc();
        boardCalls.clear();
        return main;
    }
    int boardsOpen() const {
        int n = 0;
        for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QStringLiteral("frmDocument")) ++n;
        return n;
    }
    void storeRaw(const char* column, const char* literal) { testutil::StoreRawInSettingsRow(column, literal); }
    QVariant stored(const char* field) {
        auto rs = DB->OpenRecordset("SELECT * FROM RASP;", dao::dbOpenSnapshot);
        return rs->value(QString::fromLatin1(field));
    }
    // Loads a dialog, lets `edit` change it, presses OK with the scripted answers; returns the messages asked.
    QStringList ok(const std::function<void(frmOptions&)>& edit, std::initializer_list<int> answers = {},
                   bool* closed = nullptr) {
        frmOptions dlg;
        dlg.Form_Load();
        edit(dlg);
        ui::Script s;
        for (int a : answers) s.add(ui::button(a));
        dlg.cmdOK_Click();
        if (closed) *closed = dlg.result() == QDialog::Accepted;
        asked = s.asked();
        return s.messages();
    }
    std::vector<ui::Question> asked;
    QPointer<frmMain> main;
};

TEST_F(OptionsDb, LoadingClampsTheStoredNumbers) {
    struct Case {
        const char* field;
        QVariant value;
        std::function<void(frmOptions&)> check;
    };
    const Case cases[] = {
        {"UrMax", 25,
         [](frmOptions& d) {
             EXPECT_EQ(d.Text1->value(), 20);
             EXPECT_EQ(KolUr, 20);
         }},
        {"UrMax", 3, [](frmOptions& d) { EXPECT_EQ(d.Text1->value(), 4); }},
        {"KN", 5,
         [](frmOptions& d) {
             EXPECT_EQ(d.Text11->value(), 2);
             EXPECT_EQ(KolNed, 2);
         }},
        {"KN", 0, [](frmOptions& d) { EXPECT_EQ(d.Text11->value(), 2); }},
        {"DN", 8,
         [](frmOptions& d) {
             EXPECT_TRUE(d.Option3[1]->isChecked());
             EXPECT_EQ(KolDn, 6);
         }},
        {"DN", 4,
         [](frmOptions& d) {
             EXPECT_EQ(d.Option3[1]->text(), "6 дней");
             EXPECT_TRUE(d.Option3[1]->isChecked());
         }},
        {"DN", 7,
         [](frmOptions& d) {
             EXPECT_TRUE(d.Option3[2]->isChecked());
             EXPECT_EQ(KolDn, 7);
         }},
        {"RD_SC", 0, [](frmOptions& d) { EXPECT_EQ(d.Text7->value(), 4); }},
        {"RD_SC", 13, [](frmOptions& d) { EXPECT_EQ(d.Text7->value(), 4); }},
        {"RD_SC", QVariant(), [](frmOptions& d) { EXPECT_EQ(d.Text7->value(), 4); }},
        {"RD_SC", 12, [](frmOptions& d) { EXPECT_EQ(d.Text7->value(), 12); }},
        {"MaxPgg", 1,
         [](frmOptions& d) {
             EXPECT_EQ(d.Text4->value(), 2);
             EXPECT_EQ(KolPgr, 2);
         }},
        {"URPR_DAY", 9, [](frmOptions& d) { EXPECT_EQ(d.Combo1->currentIndex(), -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value.toString().toStdString());
        const QVariant before = stored(c.field);
        setRasp(c.field, c.value);
        frmOptions dlg;
        dlg.Form_Load();
        c.check(dlg);
        setRasp(c.field, before);
    }
}

TEST_F(OptionsDb, LoadingRaisesLessonsPerDayAndLessonZeroToWhatIsInUse) {
    addLesson(0, QDate(2024, 10, 8), 11);
    addLesson(0, QDate(2024, 10, 9), 0, 1, true);
    frmOptions dlg;
    dlg.Form_Load();
    EXPECT_EQ(dlg.Text1->value(), 11);
    EXPECT_EQ(KolUr, 11);
    EXPECT_TRUE(dlg.Check1->isChecked());
    EXPECT_TRUE(NulUr);
    EXPECT_EQ(dlg.Text2->minimum(), 0);
}

TEST_F(OptionsDb, LoadingReadsThePreferences) {
    settings::SaveSetting("User", "ReQ", "1010101");
    for (int i = 0; i < 7; ++i) Podtv[i] = false;
    frmOptions dlg;
    dlg.Form_Load();
    const QList<bool> expected{true, false, true, false, true, false, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(dlg.Check2[i]->isChecked(), expected[i]) << i;
        // Shown only: the program's own questions change on OK.
        EXPECT_FALSE(Podtv[i]) << i;
    }
    // RDf and tipZ absent: "Нет", and no lesson type.
    EXPECT_TRUE(dlg.Option4[1]->isChecked());
    EXPECT_FALSE(dlg.Ch1[3]->isChecked());
    EXPECT_EQ(dlg.pass->text(), "");
    EXPECT_EQ(dlg.timeout->value(), 150);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 0);
    EXPECT_EQ(dlg.Check12->text(), "Конвертировать план занятий в 2 нед. при импорте");

    settings::SaveSetting("User", "ReQ", "11");
    frmOptions::vkl = 4;
    frmOptions again;
    again.Form_Load();
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(again.Check2[i]->isChecked()) << i;
    EXPECT_EQ(again.tbsOptions->tabText(again.tbsOptions->currentIndex()), "&Учебное заведение");
}

// A settings row damaged (a number past a byte, a word, `inf`, `nan`, a negative count) loads as the working state
// reads it: each value the default a new file starts with, its check box clear, and one line of the usage log naming
// the column and what it held; the overflow of a byte is not wrapped round, nor a yes/no value of `inf` ticked.
TEST_F(OptionsDb, LoadingADamagedRowShowsTheDefaultsAndLogsEach) {
    const struct {
        const char* column;
        const char* literal;
        std::function<void(frmOptions&)> check;
    } cases[] = {
        {"UrMax", "300",
         [](frmOptions& d) {
             EXPECT_EQ(d.Text1->value(), 4);
             EXPECT_EQ(KolUr, 4);
         }},
        {"KN", "300", [](frmOptions& d) { EXPECT_EQ(d.Text11->value(), 2); }},
        {"KN", "'inf'", [](frmOptions& d) { EXPECT_EQ(d.Text11->value(), 2); }},
        {"DN", "261",
         [](frmOptions& d) {
             EXPECT_TRUE(d.Option3[1]->isChecked());
             EXPECT_EQ(KolDn, 6);
         }},
        {"MaxAv", "300", [](frmOptions&) { EXPECT_EQ(AvtoUrPo, 4); }},
        {"MinAv", "'abc'", [](frmOptions&) { EXPECT_EQ(AvtoUrS, 1); }},
        {"MaxPgg", "-3",
         [](frmOptions& d) {
             EXPECT_EQ(d.Text4->value(), 2);
             EXPECT_EQ(KolPgr, 2);
         }},
        {"URPR_DAY", "'nan'", [](frmOptions& d) { EXPECT_EQ(d.Combo1->currentIndex(), 0); }},
        {"RD_SC", "300", [](frmOptions& d) { EXPECT_EQ(d.Text7->value(), 4); }},
        {"LockOR", "'inf'", [](frmOptions& d) { EXPECT_FALSE(d.Ch1[0]->isChecked()); }},
        {"PrZap", "'nan'", [](frmOptions& d) { EXPECT_FALSE(d.Check4->isChecked()); }},
        {"DEL_STR", "'да'", [](frmOptions& d) { EXPECT_FALSE(d.Check6[1]->isChecked()); }},
        {"UrNul", "'inf'", [](frmOptions& d) { EXPECT_FALSE(d.Check1->isChecked()); }},
    };
    testutil::Override<int> avtoUrPo(AvtoUrPo, 9), avtoUrS(AvtoUrS, 9), kolPgr(KolPgr, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.literal);
        ForgetToldSettings();
        QFile::remove(dir_.file("logger"));
        const QVariant before = stored(c.column);
        storeRaw(c.column, c.literal);
        frmOptions dlg;
        dlg.Form_Load();
        c.check(dlg);
        const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр RASP\\") + QString::fromLatin1(c.column) +
                                QStringLiteral(" не прочитан ("),
                            Qt::CaseInsensitive),
                  1)
            << log.toStdString();
        setRasp(c.column, before);
    }
}

// OK over a row whose week length is damaged, the main timetable locked: the six days the dialog shows are the days
// the program already works with, so nothing is refused and the program's week stays six days.
TEST_F(OptionsDb, OkOverADamagedWeekLengthChangesNothingAndRefusesNothing) {
    storeRaw("DN", "300");
    storeRaw("LockOR", "-1");
    frmOptions::vkl = 0;
    frmOptions dlg;
    dlg.Form_Load();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_TRUE(dlg.Option3[1]->isChecked());
    ui::Script s;
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(s.messages(), QStringList());
    EXPECT_EQ(KolDn, 6);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(OptionsDb, CancelKeepsWhatLoadingSet) {
    setRasp("DN", 7);
    KolDn = 6;
    frmOptions dlg;
    dlg.Form_Load();
    dlg.Text6->setText("Другое");
    dlg.cmdCancel_Click();
    EXPECT_EQ(KolDn, 7);
    EXPECT_TRUE(stored("NAIM").isNull() || stored("NAIM").toString() != "Другое");
}

TEST_F(OptionsDb, SpinnersCoupleTheAutomaticWindowToLessonsPerDay) {
    setRasp("MinAv", 5);
    setRasp("MaxAv", 8);
    frmOptions dlg;
    dlg.Form_Load();
    EXPECT_EQ(dlg.Text2->value(), 5);
    EXPECT_EQ(dlg.Text3->value(), 8);
    EXPECT_EQ(dlg.Text3->minimum(), 5);
    EXPECT_EQ(dlg.Text2->maximum(), 8);
    EXPECT_EQ(dlg.Text2->minimum(), 1);
    dlg.tbsOptions->setCurrentIndex(1);
    dlg.Check1->click();
    EXPECT_EQ(dlg.Text2->minimum(), 0);
    dlg.Text2->setValue(2);
    dlg.Text1->setValue(6);
    EXPECT_EQ(dlg.Text3->value(), 6);
    EXPECT_EQ(dlg.Text2->maximum(), 6);
    dlg.Text2->setValue(3);
    EXPECT_EQ(dlg.Text3->minimum(), 3);
    // Lesson zero taken away again: the automatic window cannot start at it any more.
    dlg.Text2->setValue(0);
    dlg.Check1->click();
    EXPECT_EQ(dlg.Text2->minimum(), 1);
    EXPECT_EQ(dlg.Text2->value(), 1);
}

TEST_F(OptionsDb, FewerWeeksAreRefusedWhileTheHiddenWeekHasLessons) {
    // The main-timetable calendar starts on Monday 6.9.1999: week 1 ends on Sunday 12.9.1999.
    EXPECT_TRUE(HiddenLessonsSql(1, 1).contains("#09/12/1999#"));
    EXPECT_EQ(HiddenLessonsSql(3, 2),
              "SELECT Count(UROKI.ID) AS [ID] From UROKI WHERE (((UROKI.IDR)=3) AND ((UROKI.ZP)=False) AND "
              "((UROKI.DAT)>#09/19/1999#));");
    addLesson(1, QDate(1999, 9, 13), 2, 1);
    const QStringList m = ok(
        [](frmOptions& d) {
            d.Text11->setValue(1);
            d.Text6->setText("Колледж");
        },
        {ui::vbOK});
    EXPECT_EQ(m, QStringList({kM3}));
    EXPECT_EQ(asked.at(0).style, ui::vbExclamation);
    EXPECT_EQ(stored("KN").toInt(), 2);
    EXPECT_EQ(KolNed, 2);
    EXPECT_EQ(stored("NAIM").toString(), "Колледж");  // the rest of the pass is saved
}

TEST_F(OptionsDb, FewerWeeksWithLessonsInTheKeptWeeksOnly) {
    addLesson(1, QDate(1999, 9, 12), 2, 1);  // the last day of week 1
    addLesson(1, QDate(1999, 9, 20), 2, 2);  // another version
    openMain(1);
    const QStringList m = ok([](frmOptions& d) { d.Text11->setValue(1); });
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(stored("KN").toInt(), 1);
    EXPECT_EQ(KolNed, 1);
    EXPECT_EQ(boardCalls.count("1 Form_Load"), 1);
}

TEST_F(OptionsDb, MoreWeeksAskWithYesAsTheDefault) {
    addLesson(1, QDate(1999, 9, 7), 2, 1);
    const QStringList m = ok([](frmOptions& d) { d.Text11->setValue(3); }, {ui::vbNo});
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith("Основное расписание уже существует. Добавляемые недели будут пусты."));
    EXPECT_EQ(asked.at(0).style, ui::vbYesNo + ui::vbExclamation);
    EXPECT_EQ(stored("KN").toInt(), 2);
    EXPECT_EQ(KolNed, 2);
    ok([](frmOptions& d) { d.Text11->setValue(3); }, {ui::vbYes});
    EXPECT_EQ(stored("KN").toInt(), 3);
}

TEST_F(OptionsDb, LockedWeeksRefuseTheWholeSaveAndKeepTheDialogOpen) {
    KolUr = 8;
    bool closed = true;
    const QStringList m = ok(
        [](frmOptions& d) {
            d.Ch1[0]->setChecked(true);  // ticked in this same visit
            d.Text11->setValue(3);
            d.Text1->setValue(12);
            d.Text6->setText("Колледж");
            d.DT0->setDate(QDate(2024, 11, 11));
        },
        {ui::vbOK}, &closed);
    EXPECT_EQ(m, QStringList({kM2}));
    EXPECT_FALSE(closed);
    // Nothing of the row reached the file, and the mirror is as it was.
    EXPECT_EQ(stored("UrMax").toInt(), 8);
    EXPECT_FALSE(stored("LockOR").toBool());
    EXPECT_TRUE(stored("NAIM").isNull());
    EXPECT_EQ(stored("DATR").toDateTime().date(), QDate(2024, 10, 7));
    EXPECT_EQ(rsRasp->value("UrMax").toInt(), 8);
    EXPECT_EQ(rsRasp->EditMode(), 0);
    EXPECT_EQ(KolUr, 8);
    EXPECT_EQ(KolNed, 2);
}

TEST_F(OptionsDb, SubgroupsFollowTheWorkloadAndTheTimetable) {
    const int idn = addWorkload(1, 1, 10, QDate(2024, 9, 2), QDate(2024, 12, 28));
    DB->Execute("UPDATE SPNAGR SET IDGG=3 WHERE IDN=?;", {idn});
    const int id = addLesson(idn, QDate(2024, 10, 8), 2);
    DB->Execute("UPDATE UROKI SET IDGG=4 WHERE ID=?;", {id});
    const QStringList m = ok([](frmOptions& d) { d.Text4->setValue(2); }, {ui::vbOK, ui::vbOK});
    EXPECT_EQ(m, QStringList({"Поскольку в справочнике нагрузки используются 3 подгрупп(ы), то количество подгрупп "
                              "будет увеличено.",
                              "Поскольку в расписании используются 4 подгрупп(ы), то количество подгрупп будет "
                              "увеличено."}));
    EXPECT_EQ(asked.at(0).style, ui::vbInformation);
    EXPECT_EQ(stored("MaxPgg").toInt(), 4);
    EXPECT_EQ(KolPgr, 4);
}

TEST_F(OptionsDb, LessonsPerDayAndLessonZeroStayWhileInUse) {
    addLesson(0, QDate(2024, 10, 8), 9);
    addLesson(0, QDate(2024, 10, 8), 0, 1, true);
    const QStringList m = ok(
        [](frmOptions& d) {
            d.Text1->setValue(6);
            d.Check1->setChecked(false);
        },
        {ui::vbOK, ui::vbOK});
    ASSERT_EQ(m.size(), 2);
    EXPECT_TRUE(m[0].startsWith("Максимальное количество используемых пар (часов) в день будет увеличено"));
    EXPECT_TRUE(
        m[1].startsWith("Поскольку в основном или текущем расписании имеются назначенные занятия или "
                        "запреты на нулевую пару"));
    EXPECT_EQ(stored("UrMax").toInt(), 9);
    EXPECT_EQ(KolUr, 9);
    EXPECT_TRUE(stored("UrNul").toBool());
    EXPECT_TRUE(NulUr);
}

TEST_F(OptionsDb, LessonsPerDayAreStoredAsChosenAtBothEnds) {
    for (int n : {4, 20}) {
        ok([n](frmOptions& d) { d.Text1->setValue(n); });
        EXPECT_EQ(stored("UrMax").toInt(), n);
        EXPECT_EQ(KolUr, n);
    }
}

TEST_F(OptionsDb, TextsAreTrimmedAndBlanksStoredAsNull) {
    ok([](frmOptions& d) {
        d.Text6->setText("   ");
        d.Text10->setText("  ул. Садовая, 1 ");
        d.Text7->setValue(12);
    });
    EXPECT_TRUE(stored("NAIM").isNull());
    EXPECT_EQ(stored("ADR").toString(), "ул. Садовая, 1");
    EXPECT_EQ(stored("RD_SC").toInt(), 12);
}

TEST_F(OptionsDb, QuestionsOfOneSubjectPerDayAndLessonLengthDefaultToNo) {
    QStringList m = ok(
        [](frmOptions& d) {
            d.Combo1->setCurrentIndex(2);
            d.Text12->setValue(1);
        },
        {ui::vbNo, ui::vbNo});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(asked[1].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(m[1],
              "Вы изменили продолжительность занятия (урока). Если Вы уже создали расписание, то это может привести к "
              "серьезным изменениям показателей в отчетности. Применить выбранное Вами значение?");
    EXPECT_EQ(stored("URPR_DAY").toInt(), 0);
    EXPECT_EQ(ChasUr, 2);
    EXPECT_EQ(stored("MNJ").toInt(), 2);

    ok(
        [](frmOptions& d) {
            d.Combo1->setCurrentIndex(2);
            d.Text12->setValue(1);
        },
        {ui::vbYes, ui::vbYes});
    EXPECT_EQ(stored("URPR_DAY").toInt(), 2);
    EXPECT_EQ(ChasUr, 1);
    EXPECT_EQ(stored("MNJ").toInt(), 1);
    // The same non-zero choice asks nothing.
    EXPECT_TRUE(ok([](frmOptions&) {}).isEmpty());
    EXPECT_EQ(stored("URPR_DAY").toInt(), 2);
}

TEST_F(OptionsDb, StatusPanelsShowTheStoredWorkingDateAfterOK) {
    openMain(1);
    const auto week = [](QDate d) { return "Неделя: " + QString::number(NomNed(d)); };
    // A panel left behind by an earlier file: OK without a change asks nothing, rebuilds nothing, and puts the
    // panels right.
    main->panelDate->setText("20.09.2020");
    EXPECT_TRUE(ok([](frmOptions&) {}).isEmpty());
    EXPECT_TRUE(boardCalls.isEmpty());
    EXPECT_EQ(main->panelDate->text(), "07.10.2024");
    EXPECT_EQ(main->panelWeek->text(), week(QDate(2024, 10, 7)));

    ok([](frmOptions& d) { d.DT0->setDate(QDate(2024, 10, 14)); });
    EXPECT_EQ(main->panelDate->text(), "14.10.2024");
    EXPECT_EQ(main->panelWeek->text(), week(QDate(2024, 10, 14)));
    EXPECT_EQ(boardCalls.count("1 Form_Load"), 1);
    EXPECT_EQ(stored("DATR").toDateTime().date(), QDate(2024, 10, 14));

    boardCalls.clear();
    ok([](frmOptions& d) { d.Option3[0]->setChecked(true); });
    EXPECT_EQ(stored("DN").toInt(), 5);
    EXPECT_EQ(boardCalls.count("1 Form_Load"), 1);

    // Before start-up has finished nothing is refreshed.
    AppStarted = false;
    boardCalls.clear();
    ok([](frmOptions& d) { d.DT0->setDate(QDate(2024, 10, 21)); });
    EXPECT_EQ(main->panelDate->text(), "14.10.2024");
    EXPECT_TRUE(boardCalls.isEmpty());
}

TEST_F(OptionsDb, AShapingChangeClosesAllBoardsButTheLastAndRebuildsIt) {
    const QStringList rebuilt{"Form_Deactivate", "Form_Load", "Form_Activate", "Form_Resize"};
    const auto of = [&](int n) {
        QStringList out;
        for (const QString& c : rebuilt) out << QString::number(n) + " " + c;
        return out;
    };
    struct Case {
        int boards;
        QStringList calls;
    };
    for (const Case& c : {Case{0, {}}, Case{1, of(1)}, Case{3, QStringList{"1 close", "2 close"} + of(3)}}) {
        SCOPED_TRACE(c.boards);
        openMain(c.boards);
        // The institution's name alone rebuilds nothing.
        ok([](frmOptions& d) { d.Text6->setText("Колледж"); });
        EXPECT_TRUE(boardCalls.isEmpty());
        // Lessons per day shape every board.
        ok([](frmOptions& d) { d.Text1->setValue(d.Text1->value() == 10 ? 11 : 10); });
        flushDeletes();
        EXPECT_EQ(boardCalls, c.calls);
        EXPECT_EQ(boardsOpen(), std::min(c.boards, 1));
        EXPECT_EQ(KolDoc, std::min(c.boards, 1));
        closeMain();
    }
}

TEST_F(OptionsDb, DayOffTableCoversTheNewPeriod) {
    addWorkload(1, 1, 10, QDate(2024, 9, 2), QDate(2024, 12, 28));
    ok([](frmOptions& d) { d.DT1[1]->setDate(QDate(2025, 1, 31)); });
    EXPECT_EQ(stored("DATKT").toDateTime().date(), QDate(2025, 1, 31));
    const QList<QDate> offs = dates("SELECT DAT FROM DAY_OFF ORDER BY DAT;");
    ASSERT_FALSE(offs.isEmpty());
    EXPECT_TRUE(offs.contains(QDate(2025, 1, 26)));  // a Sunday of the new end
    EXPECT_EQ(offs.last(), QDate(2025, 1, 26));
}

TEST_F(OptionsDb, UpdateServicePasswordIsStoredEncrypted) {
    ok([](frmOptions& d) {
        d.login->setText("office");
        d.pass->setText("s3cret");
    });
    const QString kept = settings::GetSetting("Settings", "МППароль");
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_NE(kept, "s3cret");
    EXPECT_EQ(DecryptStr(kept), "s3cret");
    frmOptions dlg;
    dlg.Form_Load();
    EXPECT_EQ(dlg.pass->text(), "s3cret");
    EXPECT_EQ(dlg.login->text(), "office");
}

// A password the user clears on the network tab (all of it selected and deleted from the keyboard, then OK clicked)
// is taken away from the settings: the next dialog shows none. An opening tab out of range shows the first tab.
TEST_F(OptionsDb, AnUpdatePasswordClearedByTheUserIsRemoved) {
    ok([](frmOptions& d) { d.pass->setText("s3cret"); });
    ASSERT_FALSE(settings::GetSetting("Settings", "МППароль").isEmpty());
    frmOptions::vkl = 5;
    frmOptions dlg;
    dlg.Form_Load();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(dlg.pass->text(), "s3cret");
    QTest::mouseClick(dlg.pass, Qt::LeftButton);
    QTest::keyClick(dlg.pass, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dlg.pass, Qt::Key_Delete);
    ASSERT_EQ(dlg.pass->text(), "");
    ui::Script s;
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(s.messages(), QStringList());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(settings::GetSetting("Settings", "МППароль"), QString());
    for (const int tab : {5, 6, -1}) {
        SCOPED_TRACE(tab);
        frmOptions::vkl = tab;
        frmOptions again;
        again.Form_Load();
        EXPECT_EQ(again.pass->text(), "");
        EXPECT_EQ(again.tbsOptions->currentIndex(), tab == 5 ? 4 : 0);
    }
}

// Without the encryption library a password can be neither read back nor stored: OK on the dialog leaves each stored
// password as it was, whether the user left its field alone (it shows empty) or typed a new one, and a new one not
// stored is told. Run alone (its own test entry): any earlier test of the program loads the library.
TEST_F(OptionsDb, WithoutTheEncryptionLibraryAStoredPasswordIsNeitherLostNorReplacedInSilence) {
    lazylib::Library& library = crypto::CryptoLibrary();
    if (library.loaded()) GTEST_SKIP() << "an earlier test loaded " << library.fileName() << ": run this one alone";
    const char* const real = library.fileName();
    library.setFileName("libraspmissing.so.0");
    const auto back = qScopeGuard([&] { library.setFileName(real); });
    // Stored forms this run cannot read back.
    const QString update = QStringLiteral("AXVwZGF0ZS1wYXNzd29yZA=="), mail = QStringLiteral("AW1haWwtcGFzc3dvcmQ=");
    settings::SaveSetting("Settings", "МППароль", update);
    settings::SaveSetting("Settings", supportkeys::kPassword, mail);
    const auto storedBoth = [] {
        return QStringList{settings::GetSetting("Settings", "МППароль"),
                           settings::GetSetting("Settings", supportkeys::kPassword)};
    };
    const struct {
        const char* what;
        std::function<void(frmOptions&)> edit;
        QStringList messages;
    } cases[] = {
        {"fields left alone", [](frmOptions& d) { d.login->setText("office"); }, {}},
        {"a new update password",
         [](frmOptions& d) { d.pass->setText("n3w"); },
         {"Пароль не сохранён: его не удалось зашифровать. Остался прежний пароль."}},
        {"a new mail password",
         [](frmOptions& d) { d.mailPassword->setText("n3w-mail"); },
         {"Пароль не сохранён: его не удалось зашифровать. Остался прежний пароль."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ok(c.edit, {ui::vbOK}), c.messages);
        EXPECT_EQ(storedBoth(), (QStringList{update, mail}));
    }
    EXPECT_EQ(settings::GetSetting("Settings", "МПЛогин"), QStringLiteral("office"));
    EXPECT_FALSE(library.loaded());
}

TEST_F(OptionsDb, SupportMailAndInstructionsPageHaveFieldsOnTheNetworkTab) {
    ok([](frmOptions& d) {
        d.mailServer->setText(" smtp.example.org ");
        d.mailPort->setValue(587);
        d.mailSender->setText("college@example.org");
        d.mailPassword->setText("Pa55-слово");
        d.supportAddress->setText("help@example.org");
        d.helpPage->setText("https://example.org/help/remote.html");
    });
    // The support letter and "Открыть инструкцию" read what was typed.
    const SupportMailSettings m = LoadSupportMailSettings();
    EXPECT_EQ(m.server, "smtp.example.org");
    EXPECT_EQ(m.port, 587);
    EXPECT_EQ(m.sender, "college@example.org");
    EXPECT_EQ(m.password, "Pa55-слово");
    EXPECT_EQ(m.supportAddress, "help@example.org");
    EXPECT_TRUE(MissingSupportMailSettings(m).isEmpty());
    EXPECT_EQ(RemoteAccessHelpUrl(), "https://example.org/help/remote.html");
    // The password is nowhere in clear in the settings file, in any encoding the file might use.
    settings::Flush();  // the file as the end of the command writes it
    const QByteArray file = testutil::readFile(settings::storePath());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("Pa55"));
    EXPECT_FALSE(QString::fromUtf8(file).contains("Pa55"));
    EXPECT_FALSE(file.contains(QUrl::toPercentEncoding("Pa55-слово")));
    EXPECT_NE(settings::GetSetting("Settings", supportkeys::kPassword), "Pa55-слово");

    // The next opening shows them again, the password behind its mask.
    frmOptions dlg;
    dlg.Form_Load();
    EXPECT_EQ(dlg.mailServer->text(), "smtp.example.org");
    EXPECT_EQ(dlg.mailPort->value(), 587);
    EXPECT_EQ(dlg.mailSender->text(), "college@example.org");
    EXPECT_EQ(dlg.mailPassword->text(), "Pa55-слово");
    EXPECT_EQ(dlg.mailPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.supportAddress->text(), "help@example.org");
    EXPECT_EQ(dlg.helpPage->text(), "https://example.org/help/remote.html");
}

TEST_F(OptionsDb, TheNetworkTabHasRoomForItsControls) {
    frmOptions::vkl = 5;
    frmOptions dlg;
    dlg.Form_Load();
    dlg.show();
    QWidget* page = dlg.picOptions[4];
    const QSize need = page->layout()->minimumSize();
    EXPECT_LE(need.height(), page->height());
    EXPECT_LE(need.width(), page->width());
    // The page lies inside the dialog, above its buttons.
    EXPECT_LE(page->geometry().bottom(), dlg.cmdOK->geometry().top());
    EXPECT_LE(page->geometry().right(), dlg.width());
    // Every caption is shown whole, every field is wide enough to be used.
    for (QLabel* l : page->findChildren<QLabel*>()) {
        SCOPED_TRACE(l->text().toStdString());
        if (!l->wordWrap()) {
            EXPECT_GE(l->width(), l->sizeHint().width());
        }
    }
    for (QLineEdit* e : {dlg.mailServer, dlg.mailSender, dlg.mailPassword, dlg.supportAddress, dlg.helpPage})
        EXPECT_GE(e->width(), 150);
    EXPECT_GE(dlg.mailPort->width(), dlg.mailPort->sizeHint().width());
}

TEST_F(OptionsDb, StartUpOpensTheDialogForNoCallingWindow) {
    OptCaller = "frmAvto";
    ui::Script s{ui::button(ui::vbCancel)};
    ShowOptionsAtStartup();
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text, "Параметры");
    EXPECT_EQ(OptCaller, "");
}

TEST_F(OptionsDb, ARowThatCannotBeStoredKeepsTheDialogOpenAndTheMirror) {
    DB->Execute("DELETE FROM RASP;");
    KolUr = 8;
    bool closed = true;
    const QStringList m = ok([](frmOptions& d) { d.Text1->setValue(12); }, {ui::vbOK}, &closed);
    EXPECT_EQ(m, QStringList({"Извините, но параметры расписания редактируются другим пользователем. Одновременное "
                              "внесение изменений несколькими пользователями невозможно. Попробуйте изменить "
                              "параметры в другое время."}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(KolUr, 8);
}

// The file refuses the write of the settings row (another program's rule on it): the user reads that the row cannot
// be stored now, the dialog stays open, nothing of the row reaches the file, the pending edit is dropped, the mirror
// is as it was and the usage log has the refusal. Once the file takes writes again, the same dialog stores the row.
// Only a row another process holds is told as another user's editing; a full disk as a full disk.
TEST_F(OptionsDb, ARowLockedElsewhereIsToldAsAnotherUsersEditingAndAFullDiskAsSuch) {
    const struct {
        const char* raise;
        QString message;
    } cases[] = {
        {"JET3260 RASP",
         "Извините, но параметры расписания редактируются другим пользователем. Одновременное внесение изменений "
         "несколькими пользователями невозможно. Попробуйте изменить параметры в другое время."},
        {"JET3035 database or disk is full", "Недостаточно места на диске, где находится файл базы данных «" +
                                                 DB->Name() +
                                                 "». Параметры не сохранены. Освободите место на диске и повторите."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raise);
        const QByteArray trigger = QByteArray(
                                       "CREATE TEMP TRIGGER no_settings BEFORE UPDATE ON RASP BEGIN SELECT "
                                       "RAISE(ABORT, '") +
                                   c.raise + "'); END;";
        ASSERT_EQ(sqlite3_exec(DB->handle(), trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        frmOptions dlg;
        dlg.Form_Load();
        dlg.Text6->setText(QStringLiteral("Колледж"));
        ui::Script s{ui::button(ui::vbOK)};
        dlg.cmdOK_Click();
        EXPECT_EQ(s.messages(), QStringList{c.message});
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER no_settings;", nullptr, nullptr, nullptr), SQLITE_OK);
    }
}

TEST_F(OptionsDb, ARowTheFileRefusesToStoreKeepsTheDialogOpenAndIsStoredOnceTheFileTakesItAgain) {
    KolUr = 8;
    const QString logger = shell::InAppPath(QStringLiteral("logger"));
    QFile::remove(logger);
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TEMP TRIGGER no_settings BEFORE UPDATE ON RASP BEGIN SELECT "
                           "RAISE(ABORT, 'запись запрещена'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    frmOptions dlg;
    dlg.Form_Load();
    dlg.Text1->setValue(12);
    dlg.Text6->setText(QStringLiteral("Колледж"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        dlg.cmdOK_Click();
        // Told as what it is: no other user holds the row.
        EXPECT_EQ(s.messages(), QStringList{"Параметры не сохранены: 3000 Ошибка базы данных. (запись запрещена)."});
    }
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(stored("UrMax").toInt(), 8);
    EXPECT_TRUE(stored("NAIM").isNull());
    EXPECT_EQ(rsRasp->EditMode(), 0);
    EXPECT_EQ(KolUr, 8);
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    EXPECT_TRUE(log.contains(QStringLiteral("запись запрещена"))) << log.toStdString();

    ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER no_settings;", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ui::Script s;
        dlg.cmdOK_Click();
        EXPECT_TRUE(s.asked().empty());
    }
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(stored("UrMax").toInt(), 12);
    EXPECT_EQ(stored("NAIM").toString(), QStringLiteral("Колледж"));
    EXPECT_EQ(KolUr, 12);
}

TEST_F(OptionsDb, CtrlTabWalksTheTabsRoundAndEscCancels) {
    frmOptions::vkl = 5;
    frmOptions dlg;
    dlg.Form_Load();
    const auto press = [&](int key, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(dlg.Text6, &e);
    };
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 0);
    EXPECT_TRUE(dlg.picOptions[0]->isEnabled());
    EXPECT_FALSE(dlg.picOptions[4]->isEnabled());
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 4);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 0);
    // Backwards however the keyboard reports the reversed Tab: as its own key without Shift, or as Tab with Shift.
    press(Qt::Key_Backtab, Qt::ControlModifier);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 4);
    press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dlg.tbsOptions->currentIndex(), 3);
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The days of the week as the user chooses them on the «Расписание» tab and confirms with OK: stored at once while
// the main timetable is empty, asked about (Yes by default) once it has lessons, and refused while the main
// timetable is locked, the rest of the page being stored all the same.
TEST_F(OptionsDb, DaysPerWeekChosenOnTheTimetableTab) {
    const QString kM4 = QStringLiteral(
        "Невозможно изменить количество дней в неделе, так как изменения в основном расписании запрещены. Чтобы "
        "разрешить изменения снимите флажок на вкладке \"Общие\".");
    const QString kQ2 = QStringLiteral(
        "Основное расписание уже существует. Изменения отразятся на плановых показателях. Вы уверены, что хотите "
        "изменить количество дней в неделе?");
    struct Case {
        const char* name;
        bool lessons;  // a lesson in the main timetable in use
        bool lock;     // «Запретить изменения в основном расписании» ticked on the first tab
        int days;      // the radio button clicked: 5, 6 or 7 days
        QList<int> answers;
        QStringList messages;
        int stored;
    };
    const Case cases[] = {
        {"an empty timetable takes five days", false, false, 5, {}, {}, 5},
        {"lessons: Yes takes seven days", true, false, 7, {ui::vbYes}, {kQ2}, 7},
        {"lessons: No keeps six", true, false, 5, {ui::vbNo}, {kQ2}, 6},
        {"locked: refused", false, true, 7, {ui::vbOK}, {kM4}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRasp("DN", 6);
        setRasp("LockOR", false);
        KolDn = 6;
        DB->Execute("DELETE FROM UROKI;");
        if (c.lessons) addLesson(0, QDate(1999, 9, 7), 2, 1);
        frmOptions::vkl = 0;
        frmOptions dlg;
        dlg.Form_Load();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        if (c.lock) QTest::mouseClick(dlg.Ch1[0], Qt::LeftButton, {}, QPoint(8, dlg.Ch1[0]->height() / 2));
        QTest::mouseClick(dlg.tbsOptions, Qt::LeftButton, {}, dlg.tbsOptions->tabRect(1).center());
        ASSERT_TRUE(dlg.picOptions[1]->isEnabled());
        QRadioButton* days = dlg.Option3[c.days - 5];
        QTest::mouseClick(days, Qt::LeftButton, {}, QPoint(8, days->height() / 2));
        ASSERT_TRUE(days->isChecked());
        dlg.Text6->setText("Колледж");
        ui::Script s;
        for (int a : c.answers) s.add(ui::button(a));
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(s.messages(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(s.asked()[0].style, c.lock ? ui::vbExclamation : ui::vbYesNo + ui::vbExclamation);
        }
        EXPECT_EQ(stored("DN").toInt(), c.stored);
        EXPECT_EQ(KolDn, c.stored);
        EXPECT_EQ(stored("NAIM").toString(), "Колледж");
        EXPECT_EQ(stored("LockOR").toBool(), c.lock);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
}

// «Выводить тип занятия» ticked or cleared by the user is stored, and the boards show the lesson type from then on.
TEST_F(OptionsDb, TheLessonTypeBoxIsStoredAndShownOnTheBoards) {
    testutil::Override<bool> showTipZKept(ShowTipZ);
    settings::SaveSetting("User", "tipZ", "False");
    ShowTipZ = false;
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked);
        frmOptions dlg;
        dlg.Form_Load();
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ASSERT_EQ(dlg.Ch1[3]->isChecked(), !ticked);
        QTest::mouseClick(dlg.Ch1[3], Qt::LeftButton, {}, QPoint(8, dlg.Ch1[3]->height() / 2));
        ui::Script s;
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(ShowTipZ, ticked);
        EXPECT_EQ(BoxSetting("User", "tipZ", 0), ticked ? 1 : 0);
    }
}

// A change that rebuilds the boards, made from the settings a window opened (the builder's dialog), gives that
// window the keyboard back once the boards are rebuilt.
TEST_F(OptionsDb, AShapingChangeGivesTheKeyboardBackToTheWindowThatOpenedTheDialog) {
    openMain(1);
    QLineEdit caller;
    caller.setObjectName("frmOsnRasp");
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.data(); }, 10000));
    ASSERT_FALSE(caller.hasFocus());
    OptCaller = "frmOsnRasp";
    ok([](frmOptions& d) { d.Text1->setValue(d.Text1->value() == 10 ? 11 : 10); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return caller.hasFocus(); }, 10000));
    EXPECT_EQ(QApplication::activeWindow(), &caller);
}

// A keystroke a number box refuses is seen, not only heard: "13" typed into the sections across a day sheet (1 to
// 12), "70000" into the mail port and a word into the waiting time leave the number the box could take, and a note
// beside the box says what it takes.
TEST_F(OptionsDb, AKeystrokeANumberBoxRefusesIsToldBesideTheBox) {
    frmOptions dlg;
    dlg.Form_Load();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    const struct {
        const char* name;
        QSpinBox* box;
        const char* typed;
        QString shown;
        QString note;
    } cases[] = {
        {"sections across a day sheet", dlg.Text7, "13", "1", "Введите целое число от 1 до 12."},
        {"mail port", dlg.mailPort, "70000", "7000", "Введите целое число от 1 до 65535."},
        {"waiting time", dlg.timeout, "5x", "5", "Введите целое число от 1 до 3600."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showPageOf(dlg, c.box));
        hideRefusalNote();
        progtest::typeNumber(c.box, QString::fromLatin1(c.typed), Qt::Key_unknown);
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(refusalNote(), c.note) << "the refusal was only heard";
    }
}

// A text box that is full and a date box given a text that makes no date say so beside the box, not only by the
// bell: the director's name typed past its column's length, "1812" typed over the working date.
TEST_F(OptionsDb, AFullTextBoxAndADateBoxGivenNoDateSayWhyBesideTheBox) {
    frmOptions dlg;
    dlg.Form_Load();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QLineEdit* name = dlg.Text5[1];
    ASSERT_TRUE(showPageOf(dlg, name));
    const int room = name->maxLength();
    ASSERT_LT(room, 1000);
    hideRefusalNote();
    QTest::mouseClick(name, Qt::LeftButton);
    name->clear();
    for (int i = 0; i <= room; ++i)
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key(u'Ж'), QStringLiteral("ж"), Qt::NoModifier);
    EXPECT_EQ(name->text().size(), room);
    EXPECT_EQ(refusalNote(), QStringLiteral("Поле вмещает не более %1 знаков.").arg(room))
        << "the full box was only heard";

    QDateEdit* date = dlg.DT0;
    ASSERT_TRUE(showPageOf(dlg, date));
    const QDate before = date->date();
    hideRefusalNote();
    QLineEdit* text = date->findChild<QLineEdit*>();
    QTest::mouseClick(text, Qt::LeftButton);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, "1812");
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(date->date(), before);
    EXPECT_EQ(refusalNote(), QStringLiteral("«1812» не является датой, которую принимает поле."))
        << "the refused date was not told";
}
