// The timesheet and monthly-hours dialogs offscreen: their defaults on a first start, what they restore and
// store, the layout switch, the teacher choice and the refusals of a print.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "data/openers.h"
#include "override.h"
#include "print_fixture.h"
#include "reports/frmRepFG.h"
#include "reports/frmTabel.h"
#include "reports/monthsettings.h"

using namespace tstest;

namespace {

class Dialogs : public PrintDb {
    // What the stand-in choosers hand over is put back as the test found it.
    testutil::Override<int> vibTipKept_{VibTip};
    testutil::Override<qint32> vibKolKept_{VibKol};
    testutil::Override<QList<qint32>> vibIdsKept_{VibIDs};
    testutil::Override<QString> vibTextKept_{VibText};
    testutil::Override<bool> dialOkKept_{DialOK};

protected:
    void SetUp() override {
        PrintDb::SetUp();
        // The month table as the program fills it.
        DB->Execute("DELETE FROM [MONTH]");
        const char* const months[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                      "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
        for (int m = 12; m >= 1; --m)
            DB->Execute("INSERT INTO [MONTH] (MN, NAIM) VALUES (?, ?)", {m, QString::fromUtf8(months[m - 1])});
    }
    void TearDown() override {
        monthsettings::setToday(nullptr);
        setVibNomHook(nullptr);
        PrintDb::TearDown();
    }
    void today(QDate d) {
        monthsettings::setToday([d] { return d; });
    }
    static QString stored(const char* key) {
        return settings::GetSetting("User", QString::fromLatin1(key), QStringLiteral("<none>"));
    }
};

// The chooser confirmed with two departments.
void chooseDepartments(const VibNomProps& props) {
    EXPECT_EQ(props.bMod, 1);
    VibTip = 1;
    VibKol = 2;
    VibIDs = {0, 4, 7};
    VibText = QStringLiteral("Кафедры: Математики, Физики");
    DialOK = true;
}
void cancelChooser(const VibNomProps&) { DialOK = false; }

}  // namespace

TEST_F(Dialogs, AFirstStartOffersTheFormT13AndThePreviousMonth) {
    struct Case {
        QDate today;
        int month;
        int year;
    } cases[] = {{QDate(2026, 1, 15), 11, 2025}, {QDate(2026, 3, 10), 1, 2026}};
    for (const Case& c : cases) {
        today(c.today);
        for (const char* key : {"Tabel_Shablon", "Tabel_M", "Tabel_Y", "Tabel_Date"})
            settings::DeleteSetting("User", QString::fromLatin1(key));
        frmTabel w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Табель учета использования рабочего времени"));
        EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("Форма Т-13"));
        EXPECT_EQ(w.Combo1->count(), 2);
        EXPECT_EQ(w.Cm1->count(), 12);
        EXPECT_EQ(w.Cm1->itemText(0), QStringLiteral("Январь"));
        EXPECT_EQ(w.Cm1->currentIndex(), c.month);
        EXPECT_EQ(w.Text1->text(), QString::number(c.year));
        EXPECT_EQ(w.DT1->date(), c.today);
        EXPECT_FALSE(w.DT1->isHidden());
        EXPECT_TRUE(w.Cm1->isHidden());
        EXPECT_TRUE(w.Text1->isHidden());
        EXPECT_TRUE(w.UD1->isHidden());
        EXPECT_FALSE(w.cmdVib->isEnabled());
        EXPECT_EQ(w.rtb1->toPlainText(), QStringLiteral("Все"));
        frmRepFG fg;
        EXPECT_EQ(fg.Cm1->currentIndex(), c.month);
        EXPECT_EQ(fg.Text1->text(), QString::number(c.year));
        fg.hide();
        w.hide();
    }
}

TEST_F(Dialogs, StoredValuesAreRestoredWithinTheirLimits) {
    today(QDate(2026, 1, 20));
    struct Case {
        const char* layout;
        const char* month;
        const char* year;
        const char* date;
        const char* form;
        int monthIndex;
        const char* yearText;
    } cases[] = {
        {"1", "4", "2024", "03.02.2025", "Форма ОКУД 0504421", 4, "2024"},
        {"7", "12", "1998", "", "Форма Т-13", 0, "2026"},
        {"x", "-3", "2051", "", "Форма Т-13", 0, "2026"},
        // A year that does not read as a number takes the default, the year of the month before today's.
        {"0", "2.6", "20x5", "", "Форма Т-13", 3, "2025"},
    };
    for (const Case& c : cases) {
        settings::SaveSetting("User", "Tabel_Shablon", c.layout);
        settings::SaveSetting("User", "Tabel_M", c.month);
        settings::SaveSetting("User", "Tabel_Y", c.year);
        settings::SaveSetting("User", "Tabel_Date", c.date);
        frmTabel w;
        EXPECT_EQ(w.Combo1->currentText(), QString::fromUtf8(c.form)) << c.layout;
        EXPECT_EQ(w.Cm1->currentIndex(), c.monthIndex) << c.month;
        EXPECT_EQ(w.Text1->text(), QString::fromUtf8(c.yearText)) << c.year;
        EXPECT_EQ(w.DT1->isHidden(), QString::fromUtf8(c.layout) == "1");
        EXPECT_EQ(w.Cm1->isHidden(), QString::fromUtf8(c.layout) != "1");
        if (*c.date)
            EXPECT_EQ(w.DT1->date(), QDate(2025, 2, 3));
        else
            EXPECT_EQ(w.DT1->date(), QDate(2026, 1, 20));
        w.hide();
    }
}

// A close looks at the layout printed last: after a Т-13 print (stored 0) it keeps the month and the year as
// they stand, after an ОКУД print (stored 1) it keeps the date; "Отмена" (Esc) keeps the date as well. The user
// switches to the other layout by keys and changes its period without printing, so each stored value shows
// which control it came from.
TEST_F(Dialogs, ClosingKeepsThePeriodTheLayoutPrintedLastSays) {
    today(QDate(2026, 3, 10));
    const struct {
        const char* name;
        const char* printedLast;  // Tabel_Shablon as the last print left it
        bool escape;              // closed by Esc ("Отмена") rather than by its frame
        bool month, year, date;   // which settings the close writes
    } cases[] = {
        {"Т-13 printed last, closed", "0", false, true, true, false},
        {"ОКУД printed last, closed", "1", false, false, false, true},
        {"Т-13 printed last, Esc", "0", true, true, true, true},
        {"ОКУД printed last, Esc", "1", true, false, false, true},
    };
    const QString none = QStringLiteral("<none>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings::SaveSetting("User", "Tabel_Shablon", c.printedLast);
        for (const char* key : {"Tabel_M", "Tabel_Y", "Tabel_Date"}) settings::DeleteSetting("User", key);
        auto* w = new frmTabel;
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        const bool okudShown = QString::fromLatin1(c.printedLast) == "1";
        // The period of the layout shown first, then the other layout's, each changed by keys.
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == okudShown) {
                ASSERT_TRUE(w->Cm1->isVisible());
                w->Cm1->setFocus();
                QTest::keyClick(w->Cm1, Qt::Key_Down);
                w->Text1->setFocus();
                w->Text1->selectAll();
                QTest::keyClicks(w->Text1, QStringLiteral("20x5"));
            } else {
                ASSERT_TRUE(w->DT1->isVisible());
                w->DT1->setFocus();
                QTest::keyClick(w->DT1, Qt::Key_Up);
            }
            w->Combo1->setFocus();
            QTest::keyClick(w->Combo1, w->Combo1->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(w->Combo1->currentIndex(), okudShown ? 1 : 0);
        const QString month = QString::number(w->Cm1->currentIndex());
        ASSERT_NE(month, QStringLiteral("1"));  // the previous month's index, moved by a key
        const QString date = w->DT1->date().toString(QStringLiteral("dd.MM.yyyy"));
        ASSERT_NE(date, QStringLiteral("10.03.2026"));
        if (c.escape)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(stored("Tabel_M"), c.month ? month : none);
        EXPECT_EQ(stored("Tabel_Y"), c.year ? QStringLiteral("20x5") : none);
        EXPECT_EQ(stored("Tabel_Date"), c.date ? date : none);
        delete w;
    }
}

// An ОКУД print stores the month and the year it prints, as the user chose them by keys: the list's index and the
// year box's text. A close after it stores the date only, so changes made after the print do not replace them, and
// the next opening offers the period printed.
TEST_F(Dialogs, AnOkudPrintStoresTheMonthAndYearItPrints) {
    today(QDate(2026, 3, 10));
    for (const char* key : {"Tabel_Shablon", "Tabel_M", "Tabel_Y", "Tabel_Date"}) settings::DeleteSetting("User", key);
    auto* w = new frmTabel;
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Combo1->setFocus();
    QTest::keyClick(w->Combo1, Qt::Key_Down);
    ASSERT_EQ(w->Combo1->currentIndex(), 1);
    ASSERT_TRUE(w->Cm1->isVisible());
    // From the previous month (February) to April, and the year typed over.
    w->Cm1->setFocus();
    QTest::keyClick(w->Cm1, Qt::Key_Down);
    QTest::keyClick(w->Cm1, Qt::Key_Down);
    ASSERT_EQ(w->Cm1->currentText(), QStringLiteral("Апрель"));
    w->Text1->setFocus();
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, QStringLiteral("2025"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(w->bPrint, Qt::LeftButton);
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма табеля выполнена и сохранена в файле \"Табель "
                                            "01.04.2025-30.04.2025.xlsx\"."});
    }
    EXPECT_EQ(stored("Tabel_Shablon"), QStringLiteral("1"));
    EXPECT_EQ(stored("Tabel_M"), QStringLiteral("3"));
    EXPECT_EQ(stored("Tabel_Y"), QStringLiteral("2025"));
    EXPECT_EQ(stored("Tabel_Date"), QStringLiteral("<none>"));

    w->Cm1->setFocus();
    QTest::keyClick(w->Cm1, Qt::Key_Down);
    w->Text1->setFocus();
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, QStringLiteral("2030"));
    w->close();
    EXPECT_EQ(stored("Tabel_M"), QStringLiteral("3"));
    EXPECT_EQ(stored("Tabel_Y"), QStringLiteral("2025"));
    delete w;

    frmTabel again;
    EXPECT_EQ(again.Combo1->currentIndex(), 1);
    EXPECT_EQ(again.Cm1->currentText(), QStringLiteral("Апрель"));
    EXPECT_EQ(again.Text1->text(), QStringLiteral("2025"));
    again.hide();
}

TEST_F(Dialogs, OkudWithoutAMonthIsRefusedWithTheLayoutAlreadyStored) {
    frmTabel w;
    w.Combo1->setCurrentIndex(1);
    w.Combo1_Click();
    EXPECT_FALSE(w.Cm1->isHidden());
    EXPECT_TRUE(w.DT1->isHidden());
    w.Cm1->setCurrentIndex(-1);
    ui::Script s{ui::button(ui::vbOK)};
    w.bPrint_Click();
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text, QStringLiteral("Выберите месяц."));
    EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
    EXPECT_EQ(stored("Tabel_Shablon"), QStringLiteral("1"));
    w.hide();
}

TEST_F(Dialogs, APrintOfT13StoresItsChoicesAndAsksForAMissingTemplate) {
    QFile::remove(dir_.file("Шаблоны/Табель (шаблон).xlsx"));
    frmTabel w;
    w.DT1->setDate(QDate(2025, 10, 1));
    ui::Script s{ui::button(ui::vbNo)};
    w.bPrint_Click();
    EXPECT_EQ(s.messages(),
              QStringList({"Шаблон табеля не найден! Он должен находиться в файле \"Табель (шаблон).xlsx\" в папке "
                           "\"Шаблоны\". Выполнить печать без шаблона?"}));
    EXPECT_EQ(stored("Tabel_Shablon"), QStringLiteral("0"));
    EXPECT_EQ(stored("Tabel_Date"), QStringLiteral("01.10.2025"));
    w.hide();
}

TEST_F(Dialogs, TheChooserSetsTheTeacherChoiceAndACancelKeepsIt) {
    frmTabel w;
    w.Выбор[1]->click();
    EXPECT_TRUE(w.cmdVib->isEnabled());
    setVibNomHook(&chooseDepartments);
    w.cmdVib->click();
    EXPECT_EQ(w.TabVibTip, 1);
    EXPECT_EQ(w.TabVibKol, 2);
    EXPECT_EQ(w.TabVibIDs, QList<qint32>({0, 4, 7}));
    EXPECT_EQ(w.rtb1->toPlainText(), QStringLiteral("Кафедры: Математики, Физики"));
    setVibNomHook(&cancelChooser);
    w.cmdVib->click();
    EXPECT_EQ(w.TabVibTip, 1);
    EXPECT_EQ(w.rtb1->toPlainText(), QStringLiteral("Кафедры: Математики, Физики"));
    // "Все" before a print admits everyone again; the keys stay.
    w.Выбор[0]->click();
    EXPECT_FALSE(w.cmdVib->isEnabled());
    QFile::remove(dir_.file("Шаблоны/Табель (шаблон).xlsx"));
    ui::Script s{ui::button(ui::vbNo)};
    w.bPrint_Click();
    EXPECT_EQ(w.TabVibTip, 0);
    EXPECT_EQ(w.TabVibKol, 2);
    EXPECT_EQ(VibTip, 0);
    EXPECT_EQ(VibKol, 0);
    w.hide();
}

TEST_F(Dialogs, TheMonthlyHoursDialogStoresMonthAndYearOnlyOnCancel) {
    today(QDate(2026, 3, 10));
    {
        auto* w = new frmRepFG;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Учет часов за месяц"));
        w->Cm1->setCurrentIndex(5);
        w->close();
        EXPECT_EQ(stored("Tabel_M"), QStringLiteral("<none>"));
    }
    auto* w = new frmRepFG;
    w->Cm1->setCurrentIndex(5);
    w->Text1->setText(QStringLiteral("2027 г."));
    w->bCancel->click();
    EXPECT_EQ(stored("Tabel_M"), QStringLiteral("5"));
    EXPECT_EQ(stored("Tabel_Y"), QStringLiteral("2027"));
}

TEST_F(Dialogs, TheMonthlyHoursDialogRefusesAPrintWithoutAMonth) {
    frmRepFG w;
    w.Cm1->setCurrentIndex(-1);
    ui::Script s{ui::button(ui::vbOK)};
    w.bPrint_Click();
    EXPECT_EQ(s.messages(), QStringList({"Выберите месяц."}));
    w.hide();
}

// A year box that holds no year, in the timesheet of form 0504421 and in the monthly hours: the print is refused
// with "Введите год.", nothing is printed and the year stored before stays.
TEST_F(Dialogs, APrintOfAMonthWithoutAYearIsRefused) {
    settings::SaveSetting("User", "Tabel_Y", QStringLiteral("2025"));
    const char* const typed[] = {"", "x", "0", "10000"};
    for (const bool timesheet : {true, false}) {
        for (const char* year : typed) {
            SCOPED_TRACE(std::string(timesheet ? "the timesheet, " : "the monthly hours, ") + "year \"" + year + '"');
            std::unique_ptr<QWidget> window;
            QLineEdit* yearBox = nullptr;
            QPushButton* print = nullptr;
            frmTabel* tabel = nullptr;
            if (timesheet) {
                auto* w = tabel = new frmTabel;
                window.reset(w);
                w->Cm1->setCurrentIndex(9);
                yearBox = w->Text1;
                print = w->bPrint;
            } else {
                auto* w = new frmRepFG;
                window.reset(w);
                w->Cm1->setCurrentIndex(9);
                yearBox = w->Text1;
                print = w->bPrint;
            }
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
            if (tabel) {
                // The form 0504421 chosen by keys, as the user does.
                tabel->Combo1->setFocus();
                QTest::keyClick(tabel->Combo1, Qt::Key_End);
                ASSERT_EQ(tabel->Combo1->currentIndex(), 1);
            }
            ASSERT_TRUE(yearBox->isVisible());
            yearBox->setFocus();
            yearBox->selectAll();
            QTest::keyClick(yearBox, Qt::Key_Delete);
            QTest::keyClicks(yearBox, QString::fromUtf8(year));
            ui::Script s{ui::button(ui::vbOK)};
            QTest::mouseClick(print, Qt::LeftButton);
            ASSERT_EQ(s.asked().size(), 1u);
            EXPECT_EQ(s.asked()[0].text, QStringLiteral("Введите год."));
            EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
            EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
            EXPECT_EQ(stored("Tabel_Y"), QStringLiteral("2025"));
            EXPECT_TRUE(window->isEnabled());
            window->hide();
        }
    }
}

namespace {
// The chooser confirmed with one group.
void chooseGroup(const VibNomProps&) {
    VibTip = 2;
    VibKol = 1;
    VibIDs = {0, 7};
    VibText = QStringLiteral("ИС-11");
    DialOK = true;
}
}  // namespace

// The monthly hours dialog brought back with a restored session has the month, "Выбрать" and the chosen groups it
// was left with; a session that kept nothing of it changes nothing.
TEST_F(Dialogs, TheMonthlyHoursDialogComesBackWithItsMonthAndChosenGroups) {
    today(QDate(2026, 3, 10));
    setVibNomHook(&chooseGroup);
    QVariantMap state;
    int month = -1;
    {
        frmRepFG w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Cm1->setFocus();
        QTest::keyClick(w.Cm1, Qt::Key_Down);
        month = w.Cm1->currentIndex();
        QTest::mouseClick(w.Выбор[1], Qt::LeftButton);
        ASSERT_TRUE(w.cmdVib->isEnabled());
        QTest::mouseClick(w.cmdVib, Qt::LeftButton);
        EXPECT_EQ(w.rtb1->toPlainText(), QStringLiteral("ИС-11"));
        state = w.viewState();
        w.hide();
    }
    ASSERT_GE(month, 0);
    frmRepFG again;
    EXPECT_FALSE(again.Выбор[1]->isChecked());
    again.restoreView(state);
    EXPECT_EQ(again.Cm1->currentIndex(), month);
    EXPECT_TRUE(again.Выбор[1]->isChecked());
    EXPECT_TRUE(again.cmdVib->isEnabled());
    EXPECT_EQ(again.VibTipG, 2);
    EXPECT_EQ(again.VibKolG, 1);
    EXPECT_EQ(again.VibIDsG, QList<qint32>({0, 7}));
    again.restoreView({});
    EXPECT_TRUE(again.Выбор[1]->isChecked());
    EXPECT_EQ(again.VibIDsG, QList<qint32>({0, 7}));
    again.hide();
}

// The timesheet dialog brought back with a restored session has the layout, "Выбрать" and the chosen departments it
// was left with; a session that kept nothing of it changes nothing.
TEST_F(Dialogs, TheTimesheetDialogComesBackWithItsLayoutAndChosenTeachers) {
    setVibNomHook(&chooseDepartments);
    QVariantMap state;
    int layout = -1;
    {
        frmTabel w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.Combo1->setFocus();
        QTest::keyClick(w.Combo1, w.Combo1->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        layout = w.Combo1->currentIndex();
        QTest::mouseClick(w.Выбор[1], Qt::LeftButton, {}, QPoint(4, w.Выбор[1]->height() / 2));
        ASSERT_TRUE(w.cmdVib->isEnabled());
        QTest::mouseClick(w.cmdVib, Qt::LeftButton);
        ASSERT_EQ(w.TabVibIDs, QList<qint32>({0, 4, 7}));
        state = w.viewState();
        w.hide();
    }
    ASSERT_GE(layout, 0);
    frmTabel again;
    EXPECT_FALSE(again.Выбор[1]->isChecked());
    again.restoreView(state);
    EXPECT_EQ(again.Combo1->currentIndex(), layout);
    EXPECT_TRUE(again.Выбор[1]->isChecked());
    EXPECT_TRUE(again.cmdVib->isEnabled());
    EXPECT_EQ(again.TabVibTip, 1);
    EXPECT_EQ(again.TabVibKol, 2);
    EXPECT_EQ(again.TabVibIDs, QList<qint32>({0, 4, 7}));
    again.restoreView({});
    EXPECT_TRUE(again.Выбор[1]->isChecked());
    EXPECT_EQ(again.TabVibIDs, QList<qint32>({0, 4, 7}));
    again.hide();
}
