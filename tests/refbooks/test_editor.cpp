// The record editor: definitions and placement, numeric input rules, opening, saving with its checks, the
// closing question, and the hand-over from the reference book window.
#include <sqlite3.h>

#include <QApplication>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "platform/compat/vb.h"
#include "refbooks/frmSD1.h"
#include "refbooks/sd1fields.h"
#include "window_fixture.h"

namespace {

// ---- Placement ----

TEST(EditorLayout, WorkloadLessonTimesSpecialtiesAndTwoLineCaptions) {
    testutil::Override<int> kolNedKept(KolNed, 2);
    const Sd1Fields workload = BuildSd1Fields(0);
    ASSERT_EQ(workload.n(), 16);
    EXPECT_EQ(workload.FldCaption[7], "Вводить количество часов в 2 нед.");
    EXPECT_EQ(workload.FldCaption[8], "Часов в 2 нед.");
    const Sd1Layout w = LayoutSd1(0, workload);
    EXPECT_EQ(w.frame.height, 6100);
    EXPECT_EQ(w.frame.width, 8070);
    EXPECT_EQ(w.windowWidth, 8160);
    EXPECT_EQ(w.windowHeight, 7010);
    EXPECT_EQ(w.buttonTop, 6200);

    const Sd1Layout times = LayoutSd1(10, BuildSd1Fields(10));
    EXPECT_TRUE(times.frame2);
    EXPECT_EQ(times.frame.width, 7390);
    // The time box takes two rows; its label sits by the second, and the note lies under the box.
    EXPECT_EQ(times.fields[2].control.top, 960);
    EXPECT_EQ(times.fields[2].label.top, 340 + 360 * 3);
    EXPECT_EQ(times.note.top, 960 + 675 + 50);
    EXPECT_EQ(times.frame.height, 4 * 360 + 100 + 1355);
    // The lesson number box and its up-down control share one width unit.
    EXPECT_EQ(times.fields[1].control.width + times.fields[1].upDown.width, 2915);

    const Sd1Layout spec = LayoutSd1(1, BuildSd1Fields(1));
    EXPECT_EQ(spec.fields[0].control.left, 1300);
    EXPECT_EQ(spec.fields[0].control.width, 6530);
    EXPECT_EQ(LayoutSd1(7, BuildSd1Fields(7)).fields[0].control.width, 5830);

    Sd1Fields captions;
    captions.FldCaption = {QString(18, u'ж'), QString(19, u'ж')};
    captions.FldCtl = {0, 0};
    captions.FldWidth = {2, 2};
    const Sd1Layout c = LayoutSd1(3, captions);
    EXPECT_FALSE(c.fields[0].twoLines);
    EXPECT_EQ(c.fields[0].label.top, 340);
    EXPECT_EQ(c.fields[0].label.height, 255);
    EXPECT_TRUE(c.fields[1].twoLines);
    EXPECT_EQ(c.fields[1].label.top, 340 + 360 - 120);
    EXPECT_EQ(c.fields[1].label.height, 435);
}

// ---- Numeric input rules ----

TEST(EditorNumbers, WholeAndDecimalRules) {
    const QString whole = "Введите целое число. Здесь можно вводить только цифры!";
    const QString decimal =
        "Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
        "дробной отделяется запятой!";
    const QString negative = "Вы ввели отрицательное значение!";
    struct Case {
        const char* text;
        int rule;
        int req;
        QStringList messages;
        bool refused;
        const char* after;
    };
    const Case cases[] = {
        {"007", 1, 0, {}, false, "007"},
        // A whole number with anything after it would be stored as another value, or as none.
        {"12abc", 1, 0, {whole}, true, "12abc"},
        {"1,5", 1, 0, {whole}, true, "1,5"},
        {"30 чел", 1, 0, {whole}, true, "30 чел"},
        {" 30 ", 1, 0, {}, false, " 30 "},
        {"2147483647", 1, 0, {}, false, "2147483647"},
        {"2147483648", 1, 0, {whole}, true, "2147483648"},
        {"", 1, 0, {}, false, "0"},
        {"abc", 1, 0, {whole}, true, "abc"},
        {"0,0", 1, 0, {whole}, true, "0,0"},
        {" ", 1, 0, {whole}, true, " "},
        {"-0", 1, 0, {whole}, true, "-0"},
        {"-3", 1, 0, {negative + " Измените значение."}, true, "-3"},
        {"9e999", 1, 0, {whole}, true, "9e999"},  // beyond any number
        {"2,5", 2, 0, {}, false, "2,5"},
        {"2.5", 2, 0, {decimal}, true, "2,5"},
        {"-1,5", 2, 0, {negative}, false, "-1,5"},
        {"", 2, 0, {}, false, ""},
        {"  ", 2, 0, {}, false, "  "},
        {"", 2, 1, {decimal}, true, ""},
        {"x", 0, 0, {}, false, "x"},
    };
    for (const Case& c : cases) {
        const Sd1NumVerdict v = CheckNumber(QString::fromUtf8(c.text), c.rule, c.req, false);
        QStringList shown;
        for (const Sd1Message& m : v.messages) shown << m.text;
        EXPECT_EQ(shown, c.messages) << c.text;
        EXPECT_EQ(v.refused, c.refused) << c.text;
        EXPECT_EQ(v.text, QString::fromUtf8(c.after)) << c.text;
    }
    EXPECT_TRUE(CheckNumber("abc", 1, 0, false).caretAtStart);
    EXPECT_TRUE(CheckNumber("2.5", 2, 0, false).selectAll);
    // A teacher's phone stays empty.
    EXPECT_EQ(CheckNumber("", 1, 0, true).text, "");
    EXPECT_EQ(CheckNumber("0", 1, 0, true).text, "");
}

// ---- The editor over the test database ----

class Editor : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        frmSPRAV::hooks().editor = {};
        frmSD1::rules() = {};
        SprVer = 7;
        SprCopy = false;
        SprFiltrID = 0;
    }
    void TearDown() override {
        frmSD1::rules() = {};
        Window::TearDown();
    }
    std::unique_ptr<frmSD1> edit(int kind, qint32 id, bool copy = false) {
        TipSpr = static_cast<qint16>(kind);
        SprID = id;
        SprCopy = copy;
        return std::make_unique<frmSD1>();
    }
    int department(const QString& name) { return add("SPKAF", "IDK", {{"NAIM", name}}); }
    // The term the workload tests work in: 1 September to 31 December 2026.
    void term() {
        setRasp("DATNT", QDateTime(QDate(2026, 9, 1), QTime(0, 0)));
        setRasp("DATKT", QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    }
    // The workload book opened on a view (0 by teachers, 1 by groups), its first object chosen.
    std::unique_ptr<frmSPRAV> workloadBook(int view) {
        settings::SaveSetting("User", "Tip", QString::number(view));
        settings::SaveSetting("User", "ListIndex", "0");
        return open(0);
    }
    // What a new workload row needs to be stored: the first subject, teacher and lesson type, 40 hours.
    static void fillWorkload(frmSD1& ed) {
        ed.Cm1[0]->setCurrentIndex(0);
        ed.Cm1[3]->setCurrentIndex(0);
        ed.Cm1[5]->setCurrentIndex(0);
        ed.Text1[6]->setText("40");
    }
};

TEST_F(Editor, NewDepartmentIsStoredAndItsNameIsThenUniqueWithoutRegardToCase) {
    auto ed = edit(7, 0);
    EXPECT_EQ(ed->windowTitle(), "Кафедра: Новая");
    EXPECT_TRUE(ed->EdModified);
    ed->Text1[0]->setText("  Кафедра А ");
    EXPECT_EQ(ed->windowTitle(), "Кафедра: Новая *");
    ed->Ok_Click();
    EXPECT_TRUE(ed->unloaded());
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(SprVer, 8);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF WHERE IDK=" + QString::number(SprID) + ";", "NAIM").toString(),
              "Кафедра А");
    const qint32 stored = SprID;

    ui::Script s{ui::button(ui::vbOK)};
    auto again = edit(7, 0);
    again->Text1[0]->setText("кафедра а");
    again->Ok_Click();
    EXPECT_EQ(s.messages(), QStringList{"Значение \"кафедра а\" поля \"Наименование\" уже имеется в другой строке "
                                        "справочника. Измените введенное значение."});
    EXPECT_FALSE(again->unloaded());
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(SprVer, 8);
    EXPECT_EQ(SprID, 0);
    EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 1);

    // The stored row itself may keep its name.
    auto own = edit(7, stored);
    own->Text1[0]->setText("КАФЕДРА А");
    own->Ok_Click();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(SprID, stored);
}

TEST_F(Editor, ANameWithADoubleQuoteIsStoredAndThenFoundAsADuplicate) {
    const QString name = "Кафедра \"Физики\" ' OR 1=1";
    auto ed = edit(7, 0);
    ed->Text1[0]->setText(name);
    ed->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF WHERE IDK=" + QString::number(SprID) + ";", "NAIM").toString(), name);

    ui::Script s{ui::button(ui::vbOK)};
    auto again = edit(7, 0);
    again->Text1[0]->setText(name);
    again->Ok_Click();
    EXPECT_EQ(s.messages(), QStringList{"Значение \"" + name +
                                        "\" поля \"Наименование\" уже имеется в другой строке "
                                        "справочника. Измените введенное значение."});
    EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 1);
}

TEST_F(Editor, UnchangedRowClosesAtOnceAndAnUnchangedCopyIsRefused) {
    const int idk = department("Кафедра Б");
    auto ed = edit(7, idk);
    EXPECT_EQ(ed->windowTitle(), "Кафедра: Кафедра Б");
    EXPECT_FALSE(ed->EdModified);
    ed->Ok_Click();
    EXPECT_TRUE(ed->unloaded());
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(SprVer, 7);

    ui::Script s{ui::button(ui::vbOK)};
    auto copy = edit(7, idk, true);
    EXPECT_EQ(copy->windowTitle(), "Кафедра: Новая");
    EXPECT_EQ(copy->Text1[0]->text(), "Кафедра Б");
    copy->Ok_Click();
    EXPECT_EQ(s.messages(), QStringList{"Значение \"Кафедра Б\" поля \"Наименование\" уже имеется в другой строке "
                                        "справочника. Измените введенное значение."});
    EXPECT_FALSE(copy->unloaded());
    EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 1);
}

// A row whose name holds an asterisk still marks its first change, in the title and for the question at closing:
// the asterisk of the name is no mark of a change.
TEST_F(Editor, ANameWithAnAsteriskStillMarksTheFirstChange) {
    const int idk = department("Отдел *");
    auto ed = edit(7, idk);
    EXPECT_EQ(ed->windowTitle(), "Кафедра: Отдел *");
    EXPECT_FALSE(ed->EdModified);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    QLineEdit* name = ed->Text1[0];
    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, "1");
    ASSERT_EQ(name->text(), "Отдел *1");
    EXPECT_TRUE(ed->EdModified);
    EXPECT_EQ(ed->windowTitle(), "Кафедра: Отдел * *");
    ui::Script s{ui::button(ui::vbNo)};
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
    EXPECT_TRUE(ed->unloaded());
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), "Отдел *");
}

TEST_F(Editor, TheCounterOfChangesStartsAgainAfter30000) {
    SprVer = 30000;
    auto ed = edit(7, 0);
    ed->Text1[0]->setText("Кафедра В");
    ed->Ok_Click();
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(SprVer, 0);
}

TEST_F(Editor, ARowThatCannotBeStoredKeepsTheEditorOpenWithTheInput) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TRIGGER refuse_kaf BEFORE INSERT ON SPKAF BEGIN SELECT RAISE(ABORT, 'refused'); "
                           "END;",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    ui::Script s{ui::button(ui::vbOK)};
    auto ed = edit(7, 0);
    ed->Text1[0]->setText("Кафедра Г");
    ed->Ok_Click();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(
        s.messages()[0].startsWith("Возникла ошибка при сохранении данных. Проверьте, изменились ли данные в "
                                   "справочнике. Ошибка: "))
        << s.messages()[0].toStdString();
    EXPECT_FALSE(ed->unloaded());
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(SprVer, 7);
    EXPECT_EQ(SprID, 0);
    EXPECT_EQ(ed->Text1[0]->text(), "Кафедра Г");
    EXPECT_TRUE(ed->EdModified);
    EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 0);
}

TEST_F(Editor, RequiredFieldsAreCheckedInFieldOrder) {
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    auto ed = edit(4, 0);  // classroom: number required and unique, type required
    ed->Ok_Click();
    ed->Text1[0]->setText("101");
    ed->Ok_Click();
    EXPECT_EQ(s.messages(), (QStringList{"Необходимо обязательно заполнить поле \"Аудитория\".",
                                         "Необходимо обязательно выбрать строку в списке \"Тип аудитории\"."}));
    EXPECT_FALSE(ed->unloaded());
}

TEST_F(Editor, ClosingQuestionAndKeys) {
    const int idk = department("Кафедра Д");
    {
        // Esc on an untouched existing row closes at once; after a change it asks, and Cancel keeps the window.
        auto ed = edit(7, idk);
        ed->Text1[0]->setText("Кафедра Е");
        ed->Text1[0]->setText("Кафедра Д");
        EXPECT_EQ(ed->windowTitle(), "Кафедра: Кафедра Д *");
        ui::Script s{ui::button(ui::vbCancel), ui::button(ui::vbNo)};
        EXPECT_TRUE(ed->Form_KeyDown(27, 0));
        EXPECT_FALSE(ed->unloaded());
        EXPECT_FALSE(ed->Form_KeyDown(27, 1));  // Esc with Shift does nothing
        ed->Form_KeyDown(27, 0);
        EXPECT_EQ(s.messages(), (QStringList{"Сохранить изменения?", "Сохранить изменения?"}));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNoCancel + ui::vbExclamation);
        EXPECT_TRUE(ed->unloaded());
        EXPECT_FALSE(DialOK);
    }
    {
        // Yes saves; Ctrl+Enter saves too.
        auto ed = edit(7, idk);
        ed->Text1[0]->setText("Кафедра Ж");
        ui::Script s{ui::button(ui::vbYes)};
        ed->Cancel_Click();
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), "Кафедра Ж");
    }
    {
        auto ed = edit(7, idk);
        ed->Text1[0]->setText("Кафедра З");
        EXPECT_TRUE(ed->Form_KeyDown(13, 2));
        EXPECT_TRUE(ed->unloaded());
        EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), "Кафедра З");
    }
    {
        // Yes when the save refuses keeps the editor open with the input, from Esc and from the title bar.
        auto ed = edit(7, 0);
        ed->Text1[0]->setText("   ");
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        ed->Form_KeyDown(27, 0);
        ed->show();
        EXPECT_FALSE(ed->close());
        EXPECT_EQ(s.messages(),
                  (QStringList{"Сохранить изменения?", "Необходимо обязательно заполнить поле \"Наименование\".",
                               "Сохранить изменения?", "Необходимо обязательно заполнить поле \"Наименование\"."}));
        EXPECT_FALSE(ed->unloaded());
        EXPECT_TRUE(ed->isVisible());
        EXPECT_EQ(ed->Text1[0]->text(), "   ");
        ed->EdModified = false;
    }
}

TEST_F(Editor, ASecondEditorOfTheSameRowIsReadOnly) {
    const int idk = department("Кафедра И");
    auto first = edit(7, idk);
    EXPECT_FALSE(first->EdReadOnly);
    ui::Script s{ui::button(ui::vbOK)};
    auto second = edit(7, idk);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(
        s.messages()[0].startsWith("Извините, но эта строка (или соседняя строка) данного справочника "
                                   "редактируется другим пользователем."));
    EXPECT_TRUE(second->EdReadOnly);
    EXPECT_FALSE(second->Text1[0]->isEnabled());
    second.reset();
    first.reset();
    auto third = edit(7, idk);  // the first editor is gone, and its lock with it
    EXPECT_FALSE(third->EdReadOnly);

    ui::Script missing{ui::button(ui::vbOK)};
    auto gone = edit(7, idk + 50);
    EXPECT_TRUE(gone->unloaded());
    EXPECT_EQ(missing.messages(),
              QStringList{"Не найдена редактируемая запись. Обновите окно (F3), выделите другую строку."});
}

// F9 or Enter on a row deleted (from another window, say) since the list was read says the row is not found and
// opens no editor.
TEST_F(Editor, ACopyOrAnEditOfARowDeletedSinceTheListWasReadSaysItIsNotFound) {
    const int idk = department("Кафедра Ж");
    InstallRecordEditor();
    auto book = open(7);
    book->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(book.get()));
    ASSERT_EQ(book->Спр->topLevelItemCount(), 1);
    DB->Execute("DELETE FROM SPKAF WHERE IDK=?", {idk});
    for (const auto& [key, word] : {std::pair{Qt::Key_F9, "копируемая"}, std::pair{Qt::Key_Return, "редактируемая"}}) {
        SCOPED_TRACE(word);
        book->Спр->setFocus();
        book->Спр->setCurrentItem(book->Спр->topLevelItem(0));
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(book->Спр, key);
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Не найдена %1 запись. Обновите окно (F3), выделите другую "
                                                           "строку.")
                                                .arg(QString::fromUtf8(word))});
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 0);
    }
}

TEST_F(Editor, IntegerFieldRefusesOnLeavingAndAPhoneStaysEmpty) {
    auto ed = edit(3, 0);
    ed->Text1[1]->setText("Петров П.П.");
    ui::Script s{ui::button(ui::vbOK)};
    ed->Text1[5]->setText("abc");
    ed->Text1_LostFocus(5);
    EXPECT_EQ(s.messages(), QStringList{"Введите целое число. Здесь можно вводить только цифры!"});
    ed->Text1[5]->setText("");
    ed->Text1_LostFocus(5);
    EXPECT_EQ(ed->Text1[5]->text(), "");
    ed->Ok_Click();
    EXPECT_TRUE(DialOK);
    EXPECT_TRUE(GetFieldValue("SELECT * FROM SPPREP WHERE IDP=" + QString::number(SprID) + ";", "PHONE").isNull());
}

// A classroom's capacity typed with words or a fraction after the number, then OK clicked or Ctrl+Enter pressed in
// the box: the box refuses it (said once), keeps the keyboard, and nothing of the row is stored; the number alone
// is stored as typed.
TEST_F(Editor, ANumberBoxRefusesWhatItsColumnCannotTakeAndStoresNothingOfTheRow) {
    const int type = roomType(QStringLiteral("Лекционная"));
    const QString whole = "Введите целое число. Здесь можно вводить только цифры!";
    const struct {
        const char* typed;
        bool byClick;
    } cases[] = {{"30 чел", true}, {"12abc", false}, {"2,5", true}, {"2,5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.byClick ? ", OK clicked" : ", Ctrl+Enter"));
        auto ed = edit(4, 0);
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
        QTest::keyClicks(ed->Text1[0], "101");
        ed->Cm1[1]->setCurrentIndex(ed->Cm1[1]->findData(type));
        QLineEdit* capacity = ed->Text1[2];
        capacity->setFocus();
        for (QChar ch : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, capacity, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        ui::Script s{ui::button(ui::vbOK)};
        if (c.byClick)
            QTest::mouseClick(ed->Ok, Qt::LeftButton);
        else
            QTest::keyClick(capacity, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(s.messages(), QStringList{whole});
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_FALSE(ed->unloaded());
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(RecCount("SELECT * FROM SPKAUD;"), 0);
        EXPECT_EQ(QApplication::focusWidget(), capacity);
        ed->EdModified = false;
        ed->close();
    }
    auto ed = edit(4, 0);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    QTest::keyClicks(ed->Text1[0], "101");
    ed->Cm1[1]->setCurrentIndex(ed->Cm1[1]->findData(type));
    ed->Text1[2]->setFocus();
    QTest::keyClicks(ed->Text1[2], "30");
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAUD WHERE KAUDI='101';", "KOL").toInt(), 30);
}

// A field its column refuses when the row is written (here a note longer than its column, put into the box past
// its length limit) stops the save with the reason and the field named: the row is not stored without it, and the
// editor stays open with the input.
TEST_F(Editor, AFieldTheColumnRefusesStopsTheSaveAndStoresNothing) {
    const int type = roomType(QStringLiteral("Лекционная"));
    ui::Script s{ui::button(ui::vbOK)};
    auto ed = edit(4, 0);
    ed->Text1[0]->setText("101");
    ed->Cm1[1]->setCurrentIndex(ed->Cm1[1]->findData(type));
    ed->Text1[5]->setMaxLength(100);
    ed->Text1[5]->setText(QString(25, u'ж'));
    ed->EdModified = true;
    ed->Ok_Click();
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Значение поля \"Примечание\" не может быть сохранено: "))
        << s.messages()[0].toStdString();
    EXPECT_TRUE(s.messages()[0].endsWith(" Строка не сохранена.")) << s.messages()[0].toStdString();
    EXPECT_FALSE(ed->unloaded());
    EXPECT_FALSE(DialOK);
    EXPECT_EQ(RecCount("SELECT * FROM SPKAUD;"), 0);
}

TEST_F(Editor, SavingAHolidayMakesItADayOff) {
    term();
    auto ed = edit(8, 0);
    ed->Text1[0]->setText("4");
    ed->Cm1[1]->setCurrentIndex(ed->Cm1[1]->findData(11));
    ed->Text1[2]->setText("День народного единства");
    ed->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(RecCount("SELECT * FROM DAY_OFF WHERE DAT=#11/04/2026#;"), 1);
}

TEST_F(Editor, NewWorkloadRowTakesTheViewsObjectAndTheFirstGroupsOwnDates) {
    const int g1 = add("SPGRUP", "IDG",
                       {{"NAIM", "А-1"},
                        {"IDO", 0},
                        {"IDA", 0},
                        {"DATNN", QDateTime(QDate(2026, 10, 5), QTime(0, 0))},
                        {"DATKK", QDateTime(QDate(2026, 11, 20), QTime(0, 0))}});
    group("Б-2");
    teacher("Смирнова А.А.");
    term();
    auto book = workloadBook(1);
    ASSERT_EQ(book->view(), 1);
    ASSERT_EQ(book->Cm1[0]->currentIndex(), 0);

    auto ed = edit(0, 0);
    ASSERT_FALSE(ed->unloaded());
    EXPECT_EQ(ed->windowTitle(), "Нагрузка: Новая");
    EXPECT_EQ(ed->Cm1[1]->currentText(), "А-1");
    EXPECT_EQ(ed->Tag[1], "0");
    EXPECT_EQ(ed->Cm1[2]->currentIndex(), 0);
    EXPECT_FALSE(ed->Ch1[11]->isEnabled());
    EXPECT_EQ(ed->Text1[6]->text(), "0");
    EXPECT_EQ(ed->DT1[9]->date(), QDate(2026, 10, 5));
    EXPECT_EQ(ed->DT1[10]->date(), QDate(2026, 11, 20));

    // Stored with the figures that follow from it.
    fillWorkload(*ed);
    ed->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPNAGR WHERE IDN=" + QString::number(SprID) + ";", "IDG").toInt(), g1);
    EXPECT_GT(vb::Val0(GetFieldValue("SELECT * FROM SPNAGR WHERE IDN=" + QString::number(SprID) + ";", "CH")), 0);
}

TEST_F(Editor, WorkloadEditorWithoutItsBookDoesNotOpen) {
    auto ed = edit(0, 0);
    EXPECT_TRUE(ed->unloaded());
    EXPECT_FALSE(DialOK);
}

TEST_F(Editor, TheBooksInsertOpensTheEditorAndTheSavedRowIsSelected) {
    InstallRecordEditor();
    department("Кафедра К");
    auto book = open(7);
    ASSERT_EQ(book->Спр->topLevelItemCount(), 1);
    ui::Script s{ui::dialog([](QDialog* d) {
        auto* ed = static_cast<frmSD1*>(d);
        ed->Text1[0]->setText("Кафедра Л");
        ed->Ok_Click();
        return int(QDialog::Accepted);
    })};
    book->ListKeyDown(45, 0, 0);
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text, "Кафедра: Новая");
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(book->Спр->topLevelItemCount(), 2);
    ASSERT_TRUE(book->Спр->currentItem());
    EXPECT_EQ(book->Спр->currentItem()->text(1), "Кафедра Л");

    // F9 copies the selected row; Enter opens it for editing.
    ui::Script copy{ui::dialog([](QDialog* d) {
        auto* ed = static_cast<frmSD1*>(d);
        EXPECT_EQ(ed->Text1[0]->text(), "Кафедра Л");
        ed->Text1[0]->setText("Кафедра М");
        ed->Ok_Click();
        return int(QDialog::Accepted);
    })};
    book->ListKeyDown(120, 0, 0);
    ASSERT_EQ(copy.asked().size(), 1u);
    EXPECT_EQ(copy.asked()[0].text, "Кафедра: Новая");
    EXPECT_EQ(book->Спр->topLevelItemCount(), 3);
    EXPECT_EQ(book->Спр->currentItem()->text(1), "Кафедра М");
    ui::Script open{ui::dialog([](QDialog* d) {
        static_cast<frmSD1*>(d)->Cancel_Click();
        return int(QDialog::Rejected);
    })};
    book->ListKeyDown(13, 0, 0);
    ASSERT_EQ(open.asked().size(), 1u);
    EXPECT_EQ(open.asked()[0].text, "Кафедра: Кафедра М");
    EXPECT_FALSE(DialOK);
}

}  // namespace

namespace {

TEST_F(Editor, ExistingWorkloadShowsHoursPerCycleAndStoresLessonsWhenEnteredByHand) {
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    const int idt2 = roomType("Компьютерный класс");
    const int ida = room("204", idt2);
    const int idn = workload({idp, g, idd, idt, 72, 18, 0});
    auto book = workloadBook(0);

    auto ed = edit(0, idn);
    ASSERT_FALSE(ed->unloaded());
    EXPECT_EQ(ed->windowTitle(), "Нагрузка: Смирнова А.А.");
    EXPECT_FALSE(ed->EdModified);
    EXPECT_EQ(ed->Text1[8]->text(), "36");  // 18 lessons of 2 hours
    EXPECT_FALSE(ed->Text1[8]->isEnabled());
    EXPECT_FALSE(ed->Label1[8]->isEnabled());
    EXPECT_EQ(ed->Cm1[2]->currentIndex(), 0);  // a stored 0 is the whole group
    EXPECT_EQ(ed->Tag[2], "0");
    EXPECT_FALSE(ed->Ch1[11]->isEnabled());
    EXPECT_EQ(ed->Tag[4], "-1");  // no classroom

    // Choosing a classroom brings its type; a subgroup switches "Назначать с другими дисциплинами" on.
    ed->Cm1[4]->setCurrentIndex(ed->Cm1[4]->findData(ida));
    EXPECT_EQ(ed->Cm1[5]->currentText(), "Компьютерный класс");
    EXPECT_EQ(ed->windowTitle(), "Нагрузка: Смирнова А.А. *");
    ed->Cm1[2]->setCurrentIndex(1);
    EXPECT_TRUE(ed->Ch1[11]->isEnabled());
    ed->Ch1[11]->setChecked(true);
    ed->Cm1[2]->setCurrentIndex(0);
    EXPECT_FALSE(ed->Ch1[11]->isEnabled());
    EXPECT_TRUE(ed->Ch1[11]->isChecked());

    ed->Ch1[7]->setChecked(true);
    EXPECT_TRUE(ed->Text1[8]->isEnabled());
    ed->Text1[8]->setText("30");
    ed->Ok_Click();
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(SprID, idn);
    const QString row = "SELECT * FROM SPNAGR WHERE IDN=" + QString::number(idn) + ";";
    EXPECT_EQ(vb::Val0(GetFieldValue(row, "CH")), 15);
    EXPECT_EQ(GetFieldValue(row, "IDT").toInt(), idt2);
    EXPECT_EQ(GetFieldValue(row, "WITHD").toInt(), 0);  // a whole-group row never goes with other subjects
    EXPECT_EQ(GetFieldValue(row, "IDA").toInt(), ida);
}

TEST_F(Editor, LessonTimeZeroOfTheCommonSetAndACopyIntoAnotherGroup) {
    const int g = group("А-1");
    DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (0, 0, '8.00-8.45');");
    SprFiltrID = 0;
    auto ed = edit(10, -1);
    ASSERT_FALSE(ed->unloaded());
    EXPECT_EQ(ed->Text4[1]->text(), "0");
    EXPECT_EQ(ed->Text2[2]->toPlainText(), "8.00-8.45");
    EXPECT_EQ(ed->windowTitle(), "Время занятия");
    EXPECT_TRUE(ed->Frame1->isHidden());
    EXPECT_FALSE(ed->Frame2->isHidden());
    ed.reset();

    DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (1, " + QString::number(g) + ", '8.50-9.35');");
    SprFiltrID = g;
    auto copy = edit(10, 1, true);
    EXPECT_EQ(copy->Text2[2]->toPlainText(), "8.50-9.35");
    EXPECT_EQ(copy->Cm1[0]->currentText(), "А-1");
    EXPECT_EQ(copy->windowTitle(), "Время занятия: Новая");
}

// A record whose naming field is empty is captioned by its kind alone, not by a colon with nothing after it; a
// record with a name keeps "kind: name".
TEST_F(Editor, ARecordWithAnEmptyNameIsCaptionedByItsKindAlone) {
    const int unnumbered = teacher("Сидорова Е.В.");
    const int numbered = add("SPPREP", "IDP", {{"FAMIO", "Петров П.П."}, {"TABNOM", "17"}, {"IDK", 0}, {"IDA", 0}});
    const int project = add("SPRASP", "IDR", {{"MEMO", "Осень"}});
    const struct {
        int kind, id;
        const char* title;
    } cases[] = {
        {3, unnumbered, "Преподаватель"},
        {3, numbered, "Преподаватель: 17"},
        {16, project, "Проект расписания"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto ed = edit(c.kind, c.id);
        ASSERT_FALSE(ed->unloaded());
        EXPECT_EQ(ed->windowTitle(), c.title);
    }
}

TEST_F(Editor, NewStudentTakesTheStudentsWindowsGroup) {
    setRasp("DATR", QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    {
        auto none = edit(15, 0);
        EXPECT_TRUE(none->unloaded());
    }
    for (const char* g : {"А-1", "Б-1", "В-1", "Г-1"}) group(g);
    auto book = open(15);
    book->Cm1[0]->setCurrentIndex(3);
    auto ed = edit(15, 0);
    ASSERT_FALSE(ed->unloaded());
    EXPECT_EQ(ed->Cm1[3]->currentText(), "Г-1");
    EXPECT_EQ(ed->Tag[3], "3");
    EXPECT_EQ(ed->Cm1[4]->currentIndex(), 0);
    EXPECT_EQ(ed->Cm1[5]->currentText(), "Мужской");
    EXPECT_EQ(ed->DT1[6]->date(), QDate(2011, 12, 12));
}

// A stored student opens with the subgroup and the sex the row holds: subgroup 0 is the whole group's item, not
// an empty list, and a row marked female shows the second item; the editor opens unchanged.
TEST_F(Editor, AStoredStudentShowsItsSubgroupAndSex) {
    const int g = group("А-1");
    const struct {
        int subgroup;
        bool female;
        const char* shownSubgroup;
        const char* shownSex;
    } cases[] = {{0, false, "0 (группа полностью)", "Мужской"}, {2, true, "2", "Женский"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownSubgroup);
        const int ids = add("SPSTUD", "IDS",
                            {{"FAM", "Петрова"}, {"IDG", g}, {"IDGG", c.subgroup}, {"POL", c.female}});
        auto ed = edit(15, ids);
        ASSERT_FALSE(ed->unloaded());
        EXPECT_EQ(ed->Cm1[3]->currentText(), "А-1");
        EXPECT_EQ(ed->Cm1[4]->currentText(), c.shownSubgroup);
        EXPECT_EQ(ed->Cm1[5]->currentText(), c.shownSex);
        EXPECT_FALSE(ed->EdModified);
    }
}

TEST_F(Editor, BanReasonsUsersProjectsAndGroupsAtOpening) {
    {
        auto ed = edit(9, 0);
        EXPECT_FALSE(ed->Ch1[3]->isEnabled());
        EXPECT_FALSE(ed->Label1[3]->isEnabled());
        ed->Ch1[2]->setChecked(true);
        EXPECT_TRUE(ed->Ch1[3]->isEnabled());
        EXPECT_TRUE(ed->Label1[3]->isEnabled());
    }
    {
        auto ed = edit(11, 0);
        EXPECT_EQ(ed->Label1[2]->text(), "Пароль");
        EXPECT_EQ(ed->Label1[3]->text(), "Подтверждение пароля");
        EXPECT_EQ(ed->FieldControl(2), nullptr);
        EXPECT_EQ(ed->FieldControl(3), nullptr);
    }
    term();
    {
        auto ed = edit(16, 0);
        EXPECT_EQ(ed->windowTitle(), "Проект расписания: Новая");
        EXPECT_EQ(ed->DT1[0]->date(), QDate(2026, 9, 1));
        EXPECT_EQ(ed->DT1[1]->date(), QDate(2026, 12, 31));
    }
    const int ido = add("SPOTD", "IDO", {{"KOD", "09.02.07"}, {"NAIM", "Программирование"}, {"SOKR", "П"}});
    const int g = add("SPGRUP", "IDG",
                      {{"NAIM", "П-21"},
                       {"IDO", ido},
                       {"IDA", 0},
                       {"KURS", 2},
                       {"DATKK", QDateTime(QDate(2026, 11, 30), QTime(0, 0))}});
    {
        auto ed = edit(2, g);
        EXPECT_EQ(ed->windowTitle(), "Группа: 09.02.07  Программирование 2");
        EXPECT_EQ(ed->DT1[8]->date(), QDate(2026, 9, 1));  // no start of its own
        EXPECT_EQ(ed->DT1[9]->date(), QDate(2026, 11, 30));
        EXPECT_EQ(ed->Tag[3], "-1");  // a stored key 0 is no choice
    }
}

TEST_F(Editor, EnterGoesToTheNextFieldAndFromTheLastToOk) {
    auto ed = edit(6, 0);  // subject: code, name, full name
    ed->show();
    ed->activateWindow();
    // A field takes the keyboard, and selects its text, only in the active window: the window manager's activation
    // is waited for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*ed));
    ed->Text1[0]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(ed->focusWidget(), ed->Text1[0]);
    EXPECT_TRUE(ed->Form_KeyDown(13, 0));
    EXPECT_EQ(ed->focusWidget(), ed->Text1[1]);
    ed->Text1[2]->setText("Алгебра и начала анализа");
    ed->Text1[2]->setFocus();
    EXPECT_EQ(ed->Text1[2]->selectedText(), "Алгебра и начала анализа");
    ed->Form_KeyDown(13, 0);
    EXPECT_EQ(ed->focusWidget(), static_cast<QWidget*>(ed->Ok));
    EXPECT_FALSE(ed->unloaded());  // not pressed
    ui::Script s{ui::button(ui::vbNo)};
    ed->close();
    EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
    EXPECT_FALSE(DialOK);
}

TEST_F(Editor, TypingInAComboMarksTheRowChoosingTheSameItemDoesNot) {
    const int idp = teacher("Смирнова А.А.");
    const int g = add("SPGRUP", "IDG", {{"NAIM", "А-1"}, {"IDO", 0}, {"IDA", 0}, {"IDP", idp}});
    auto ed = edit(2, g);
    EXPECT_EQ(ed->Cm1[4]->currentText(), "Смирнова А.А.");
    ed->Cm1[4]->setCurrentIndex(ed->Cm1[4]->currentIndex());
    EXPECT_FALSE(ed->EdModified);
    emit ed->Cm1[4]->lineEdit()->textEdited("Смирнова А.А.");
    EXPECT_TRUE(ed->EdModified);
    EXPECT_TRUE(ed->windowTitle().endsWith(" *"));
}

}  // namespace

namespace {

TEST_F(Editor, NoCaptionIsCutAndNoCaptionRunsIntoItsField) {
    group("А-1");
    auto workloadBook = open(0);
    auto studentsBook = open(15);
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17}) {
        auto ed = edit(kind, 0);
        ASSERT_FALSE(ed->unloaded()) << kind;
        for (int i = 0; i < ed->fields.n(); ++i) {
            QLabel* l = ed->Label1[i];
            EXPECT_GE(l->x(), 0) << kind << " " << i;
            if (l->wordWrap()) {
                EXPECT_LE(l->heightForWidth(l->width()), l->height()) << kind << " " << i;
            } else {
                EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << kind << " " << i;
            }
            if (QWidget* w = ed->FieldControl(i)) {
                EXPECT_LE(l->geometry().right(), w->x()) << kind << " " << i;
                EXPECT_LE(w->geometry().right(), w->parentWidget()->width()) << kind << " " << i;
                if (!qobject_cast<QPlainTextEdit*>(w)) {
                    EXPECT_GE(w->height(), w->minimumSizeHint().height()) << kind << " " << i;
                }
            }
        }
        for (QPushButton* b : {ed->Ok, ed->Cancel, ed->Комманда2}) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << kind;
            EXPECT_LE(b->geometry().bottom(), ed->height()) << kind;
            EXPECT_LE(b->geometry().right(), ed->width()) << kind;
        }
        QWidget* frame = ed->EdKind == 10 ? static_cast<QWidget*>(ed->Frame2) : ed->Frame1;
        EXPECT_LE(frame->geometry().bottom(), ed->Ok->y()) << kind;
        ed->EdModified = false;
    }
}

}  // namespace

namespace {

// A classroom whose opening and closing times are empty, saved after its note was changed: the times stay empty
// (no "0:00:00" written); a time the user enters is stored.
TEST_F(Editor, SavingAClassroomLeavesItsEmptyTimesEmpty) {
    const int ida = room(QStringLiteral("101"), roomType(QStringLiteral("Лекционная")));
    auto ed = edit(4, ida);
    ed->show();
    QLineEdit* memo = ed->Text1[5];
    ASSERT_NE(memo, nullptr);
    QTest::keyClicks(memo, QStringLiteral("south"));
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    ASSERT_TRUE(ed->unloaded());
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPKAUD WHERE MEMO='south' AND TIM1 IS NULL AND TIM2 IS NULL;")),
              1);
    // The opening time typed in is kept, the closing time left alone stays empty.
    auto again = edit(4, ida);
    again->show();
    QDateTimeEdit* opening = again->DT1[3];
    ASSERT_NE(opening, nullptr);
    opening->setFocus();
    opening->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(opening, Qt::Key_Up);
    QTest::mouseClick(again->Ok, Qt::LeftButton);
    ASSERT_TRUE(again->unloaded());
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPKAUD WHERE Hour(TIM1)=1 AND TIM2 IS NULL;")), 1);
}

}  // namespace

// The lesson time editor as a user fills it: the arrows by the lesson number step it by one within 0..99, and the
// time box takes no more than its 50 characters however many are typed; a paste past them is refused whole.
TEST_F(Editor, TheLessonNumbersArrowsAndTheTimeBoxLength) {
    auto ed = edit(10, 0);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    QLineEdit* number = ed->Text4[1];
    QToolButton *up = nullptr, *down = nullptr;
    for (QToolButton* b : number->findChildren<QToolButton*>()) (b->arrowType() == Qt::UpArrow ? up : down) = b;
    ASSERT_TRUE(up && down);
    const struct {
        const char* start;
        QToolButton* button;
        int clicks;
        const char* after;
    } cases[] = {
        {"", up, 3, "3"}, {"3", down, 1, "2"}, {"1", down, 3, "0"}, {"97", up, 5, "99"}, {"abc", up, 1, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + (c.button == up ? " up" : " down"));
        number->setText(QString::fromUtf8(c.start));
        for (int i = 0; i < c.clicks; ++i) QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(number->text(), QString::fromUtf8(c.after));
    }
    EXPECT_TRUE(ed->EdModified);

    QPlainTextEdit* time = ed->Text2[2];
    time->setFocus();
    QTest::keyClicks(time, QString(40, u'8'));
    EXPECT_EQ(time->toPlainText(), QString(40, u'8'));
    QTest::keyClicks(time, QStringLiteral(".00-9.35 and more"));
    EXPECT_EQ(time->toPlainText(), QString(40, u'8') + QStringLiteral(".00-9.35 a"));
    time->clear();
    QGuiApplication::clipboard()->setText(QString(60, u'x'));
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(time, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(s.messages(), QStringList{"Текст не вставлен: он не помещается в поле, где может быть не более 50 "
                                            "знаков."});
    }
    EXPECT_EQ(time->toPlainText(), QString());
    QGuiApplication::clipboard()->clear();
    ed->EdModified = false;
}

// In the workload editor the subgroup typed into its box and Ctrl+Enter: the box takes the item the text names, the
// field that only a subgroup's row has is opened, and the row is stored with that subgroup.
TEST_F(Editor, ASubgroupTypedAndCtrlEnterStoresTheRowWithIt) {
    group("А-1");
    teacher("Смирнова А.А.");
    term();
    auto book = workloadBook(1);
    auto ed = edit(0, 0);
    ASSERT_FALSE(ed->unloaded());
    fillWorkload(*ed);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ASSERT_EQ(ed->Cm1[2]->currentIndex(), 0);
    ASSERT_FALSE(ed->Ch1[11]->isEnabled());
    QLineEdit* box = ed->Cm1[2]->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "1");
    QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(ed->Cm1[2]->currentText(), "1");
    EXPECT_TRUE(ed->Ch1[11]->isEnabled());
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPNAGR WHERE IDN=" + QString::number(SprID) + ";", "IDGG").toInt(), 1);
}

// A subgroup typed and left by Tab switches the tick «Назначать с другими дисциплинами» on, and the whole group
// (subgroup 0) typed and left switches it off again, before anything is stored.
TEST_F(Editor, ASubgroupTypedAndLeftByTabSwitchesTheOtherSubjectsTick) {
    group("А-1");
    teacher("Смирнова А.А.");
    term();
    auto book = workloadBook(1);
    auto ed = edit(0, 0);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ASSERT_FALSE(ed->Ch1[11]->isEnabled());
    QLineEdit* box = ed->Cm1[2]->lineEdit();
    const struct {
        const char* typed;
        QString shown;
        bool on;
    } cases[] = {{"1", "1", true}, {"0", "0 (группа полностью)", false}, {"2", "2", true}};
    for (const auto& [typed, shown, on] : cases) {
        SCOPED_TRACE(typed);
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(ed->Cm1[2]->currentText(), shown);
        EXPECT_EQ(ed->Ch1[11]->isEnabled(), on);
    }
    EXPECT_EQ(RecCount("SELECT * FROM SPNAGR;"), 0);
}

namespace {

// Enter typed into each kind of field of a shown editor: a list, a date, a tick box and the lesson number go on to
// the next field (a switched-off next field keeps the focus where it is); the lesson-time box takes the Enter as a
// new line; Alt+Enter does nothing, Shift+Esc neither.
TEST_F(Editor, EnterTypedIntoEachKindOfFieldGoesOnButTheTimeBoxKeepsIt) {
    teacher("Смирнова А.А.");
    const int g = group("А-1");
    auto book = workloadBook(0);
    auto ed = edit(0, 0);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ASSERT_FALSE(ed->Text1[8]->isEnabled());

    struct Case {
        const char* name;
        QWidget* from;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
        Qt::Key key = Qt::Key_Return;
    };
    const Case cases[] = {
        {"a list", ed->Cm1[0], Qt::NoModifier, ed->Cm1[1]},
        {"the keypad's Enter", ed->Cm1[0], Qt::KeypadModifier, ed->Cm1[1], Qt::Key_Enter},
        {"a date", ed->DT1[9], Qt::NoModifier, ed->DT1[10]},
        {"a tick box", ed->Ch1[12], Qt::NoModifier, ed->Ch1[13]},
        {"a tick box before a list", ed->Ch1[13], Qt::NoModifier, ed->Cm1[14]},
        {"before a switched-off field", ed->Ch1[7], Qt::NoModifier, ed->Ch1[7]},
        {"Alt+Enter", ed->Cm1[3], Qt::AltModifier, ed->Cm1[3]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.from->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.from->hasFocus(); }, 5000));
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_TRUE(c.to->hasFocus());
    }
    // Shift+Esc is no Esc: the changed row is not asked about.
    {
        ed->Text1[6]->setText("40");
        ASSERT_TRUE(ed->EdModified);
        ui::Script s;
        QTest::keyClick(ed->Text1[6], Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(s.messages().isEmpty());
        EXPECT_FALSE(ed->unloaded());
    }
    {
        ui::Script s{ui::button(ui::vbNo)};
        ed->close();
    }

    // The lesson times: Enter in the number goes to the time box, where it is a new line.
    auto times = edit(10, 0);
    ASSERT_FALSE(times->unloaded());
    times->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(times.get()));
    times->Cm1[0]->setCurrentIndex(times->Cm1[0]->findData(g));
    QLineEdit* number = times->Text4[1];
    number->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return number->hasFocus(); }, 5000));
    QTest::keyClicks(number, "3");
    QTest::keyClick(number, Qt::Key_Return);
    QPlainTextEdit* time = times->Text2[2];
    ASSERT_TRUE(time->hasFocus());
    QTest::keyClicks(time, "8.00-8.45");
    QTest::keyClick(time, Qt::Key_Return);
    QTest::keyClicks(time, "8.50-9.35");
    EXPECT_TRUE(time->hasFocus());
    EXPECT_EQ(time->toPlainText(), "8.00-8.45\n8.50-9.35");
    EXPECT_EQ(number->text(), "3");
    EXPECT_FALSE(times->unloaded());
    ui::Script s{ui::button(ui::vbNo)};
    times->close();
}

// Closing a changed row by the window's close button asks to save it: Yes stores it and closes, Cancel keeps the
// window open with the input, No closes without storing.
TEST_F(Editor, ClosingAChangedRowByTheCloseButton) {
    struct Case {
        const char* name;
        int answer;
        bool closed;
        const char* stored;
    };
    const Case cases[] = {
        {"Yes stores and closes", ui::vbYes, true, "Кафедра Н"},
        {"Cancel keeps the window", ui::vbCancel, false, "Кафедра М"},
        {"No closes without storing", ui::vbNo, true, "Кафедра М"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute("DELETE FROM SPKAF");
        const int idk = department("Кафедра М");
        auto ed = edit(7, idk);
        ed->show();
        ed->Text1[0]->setText("Кафедра Н");
        ui::Script s{ui::button(c.answer)};
        EXPECT_EQ(ed->close(), c.closed);
        EXPECT_EQ(s.messages(), QStringList{"Сохранить изменения?"});
        EXPECT_EQ(ed->unloaded(), c.closed);
        EXPECT_EQ(ed->isVisible(), !c.closed);
        EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), QString::fromUtf8(c.stored));
        if (!c.closed) {
            EXPECT_EQ(ed->Text1[0]->text(), "Кафедра Н");
            ed->EdModified = false;
        }
    }
}

}  // namespace

namespace {

// A classroom with its opening and closing times stored shows them, and saving a change of its note keeps them.
TEST_F(Editor, AClassroomsStoredTimesShowAndStayAfterAnotherChange) {
    const int ida = room(QStringLiteral("102"), roomType(QStringLiteral("Лекционная")));
    DB->Execute("UPDATE SPKAUD SET TIM1=?, TIM2=? WHERE IDA=?",
                {QDateTime(QDate(1899, 12, 30), QTime(8, 15)), QDateTime(QDate(1899, 12, 30), QTime(20, 30)), ida});
    auto ed = edit(4, ida);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    EXPECT_EQ(ed->DT1[3]->time(), QTime(8, 15));
    EXPECT_EQ(ed->DT1[4]->time(), QTime(20, 30));
    EXPECT_FALSE(ed->EdModified);
    ed->Text1[5]->setFocus();
    QTest::keyClicks(ed->Text1[5], QStringLiteral("north"));
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    ASSERT_TRUE(ed->unloaded());
    EXPECT_EQ(RecCount(QStringLiteral(
                  "SELECT * FROM SPKAUD WHERE MEMO='north' AND Hour(TIM1)=8 AND Minute(TIM1)=15 AND Hour(TIM2)=20 "
                  "AND Minute(TIM2)=30;")),
              1);
}

}  // namespace

namespace {

// An existing row whose change the file refuses: the editor stays open with the input, and once the cause is gone
// a second OK stores the same input.
TEST_F(Editor, ARefusedChangeOfAStoredRowIsStoredByASecondOk) {
    const int idk = department("Кафедра П");
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TRIGGER refuse_kaf_upd BEFORE UPDATE ON SPKAF BEGIN SELECT RAISE(ABORT, 'busy'); "
                           "END;",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    auto ed = edit(7, idk);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    ed->Text1[0]->setFocus();
    ed->Text1[0]->selectAll();
    for (QChar ch : QStringLiteral("Кафедра Р"))
        QTest::sendKeyEvent(QTest::Click, ed->Text1[0], Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    ASSERT_EQ(ed->Text1[0]->text(), "Кафедра Р");
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(ed->Ok, Qt::LeftButton);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith("Возникла ошибка при сохранении данных."));
        EXPECT_TRUE(s.messages()[0].contains("busy")) << s.messages()[0].toStdString();
    }
    EXPECT_FALSE(ed->unloaded());
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), "Кафедра П");

    ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER refuse_kaf_upd;", nullptr, nullptr, &err), SQLITE_OK);
    ui::Script none;
    QTest::mouseClick(ed->Ok, Qt::LeftButton);
    EXPECT_TRUE(none.messages().isEmpty());
    EXPECT_TRUE(ed->unloaded());
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPKAF;", "NAIM").toString(), "Кафедра Р");
    EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 1);
}

// A row deleted (from another window, say) while its editor is open is not reported as saved: each Ok says the
// row is gone, the editor stays open with the input, and no row comes back.
TEST_F(Editor, ARowDeletedWhileItsEditorIsOpenIsNotReportedAsSaved) {
    const int idk = department("Кафедра С");
    auto ed = edit(7, idk);
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    DB->Execute("DELETE FROM SPKAF WHERE IDK=?", {idk});
    ed->Text1[0]->setFocus();
    ed->Text1[0]->selectAll();
    QTest::keyClicks(ed->Text1[0], "Chemistry");
    ASSERT_EQ(ed->Text1[0]->text(), "Chemistry");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(ed->Ok, Qt::LeftButton);
        EXPECT_EQ(s.messages(), QStringList{"Возникла ошибка при сохранении данных. Проверьте, изменились ли данные "
                                            "в справочнике. Ошибка: 3167 Запись удалена."});
        EXPECT_FALSE(ed->unloaded());
        EXPECT_FALSE(DialOK);
        EXPECT_EQ(SprVer, 7);
        EXPECT_EQ(ed->Text1[0]->text(), "Chemistry");
        EXPECT_EQ(RecCount("SELECT * FROM SPKAF;"), 0);
    }
}

}  // namespace

namespace {

// A classroom chosen in a workload row brings its type; a classroom without a type clears the type chosen before,
// and one whose type is no longer in the list leaves the type as it was. Every choice marks the row changed.
TEST_F(Editor, AChosenClassroomBringsItsTypeOrClearsIt) {
    teacher("Смирнова А.А.");
    group("А-1");
    const int lab = roomType("Лаборатория");
    const int typed = room("204", lab), untyped = room("305", 0), stale = room("410", 9999);
    auto book = workloadBook(0);
    auto ed = edit(0, 0);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ed.get()));
    const struct {
        const char* name;
        int room;
        const char* type;  // the type shown after the choice
    } cases[] = {
        {"a typed classroom", typed, "Лаборатория"},
        {"a classroom without a type", untyped, ""},
        {"back to the typed one", typed, "Лаборатория"},
        {"a type no longer listed", stale, "Лаборатория"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ed->Cm1[4]->setCurrentIndex(ed->Cm1[4]->findData(c.room));
        EXPECT_EQ(ed->Cm1[5]->currentText(), QString::fromUtf8(c.type));
        EXPECT_TRUE(ed->EdModified);
    }
    ui::Script s{ui::button(ui::vbNo)};
    ed->close();
}

// Ctrl+Enter typed in a list stores the row at once, in the workload editor from any list and in the other editors.
TEST_F(Editor, CtrlEnterInAListStoresTheRow) {
    const int spec = add("SPOTD", "IDO", {{"NAIM", "Информатика"}});
    const int g = group("А-1");
    auto ed = edit(2, g);
    ASSERT_FALSE(ed->unloaded());
    ed->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
    ed->Cm1[0]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ed->Cm1[0]->hasFocus(); }, 5000));
    ed->Cm1[0]->setCurrentIndex(ed->Cm1[0]->findData(spec));
    ui::Script none;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(none.messages().isEmpty());
    EXPECT_TRUE(ed->unloaded());
    EXPECT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPGRUP WHERE IDG=" + QString::number(g) + ";", "IDO").toInt(), spec);

    teacher("Смирнова А.А.");
    term();
    auto book = workloadBook(1);
    DialOK = false;
    auto load = edit(0, 0);
    ASSERT_FALSE(load->unloaded());
    fillWorkload(*load);
    load->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(load.get()));
    load->Cm1[3]->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load->Cm1[3]->hasFocus(); }, 5000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(none.messages().isEmpty());
    EXPECT_TRUE(load->unloaded());
    ASSERT_TRUE(DialOK);
    EXPECT_EQ(GetFieldValue("SELECT * FROM SPNAGR WHERE IDN=" + QString::number(SprID) + ";", "CHSEM").toInt(), 40);
}

}  // namespace

// A paste the box has no room for, refused aloud, changes nothing of the row: Esc on the new record then asks no
// «Сохранить изменения?», in a text box and in a number box alike.
TEST_F(Editor, EscAfterOnlyARefusedPasteAsksNothing) {
    const struct {
        const char* name;
        int kind;
        int field;
    } cases[] = {{"a department's name", 7, 0}, {"a classroom's capacity", 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = edit(c.kind, 0);
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get()));
        QLineEdit* box = ed->Text1[c.field];
        ASSERT_LT(box->maxLength(), 1000);
        QApplication::clipboard()->setText(QString(box->maxLength() + 5, u'7'));
        QTest::mouseClick(box, Qt::LeftButton);
        ui::Script s{ui::button(ui::vbOK)};
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(s.messages().size(), 1) << "the paste was not refused aloud";
        EXPECT_TRUE(box->text().isEmpty());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Escape);
        EXPECT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
        EXPECT_TRUE(ed->unloaded());
    }
}
