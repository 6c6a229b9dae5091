// Type-ahead of the combo boxes, date captions, and the manual, assistant and chooser openers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "schemadb.h"

namespace {

void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &press);
}

void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

struct TypeAheadCombo {
    TypeAheadCombo() {
        combo.addItems({QStringLiteral("Математика"), QStringLiteral("Механика")});
        InstallTypeAhead(&combo);
        combo.setCurrentIndex(-1);
        combo.show();
        edit = combo.lineEdit();
    }
    QComboBox combo;
    QLineEdit* edit = nullptr;
};

}  // namespace

TEST(TypeAhead, TypingCompletesWithTheFirstMatchAndSelectsTheTail) {
    TypeAheadCombo t;
    type(t.edit, QStringLiteral("ма"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Математика"));
    EXPECT_EQ(t.edit->selectedText(), QStringLiteral("тематика"));
    EXPECT_EQ(t.edit->selectionStart(), 2);
    EXPECT_EQ(ComboIndex(&t.combo), 0);

    // The next letter replaces the proposed tail and completes again.
    type(t.edit, QStringLiteral("т"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Математика"));
    EXPECT_EQ(t.edit->selectedText(), QStringLiteral("ематика"));

    // Backspace takes the last typed letter together with the tail.
    key(t.edit, Qt::Key_Backspace);
    EXPECT_EQ(t.edit->text(), QStringLiteral("Математика"));
    EXPECT_EQ(t.edit->selectedText(), QStringLiteral("тематика"));
    key(t.edit, Qt::Key_Backspace);
    key(t.edit, Qt::Key_Backspace);
    EXPECT_EQ(t.edit->text(), QString());

    // "ме" goes to the second item; leaving the combo keeps the chosen item.
    type(t.edit, QStringLiteral("ме"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Механика"));
    leave(t.edit);
    EXPECT_EQ(t.combo.currentIndex(), 1);
    EXPECT_EQ(t.edit->text(), QStringLiteral("Механика"));
}

TEST(TypeAhead, UnmatchedTextStaysUntilTheComboIsLeft) {
    TypeAheadCombo t;
    type(t.edit, QStringLiteral("физ"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("физ"));
    EXPECT_EQ(ComboIndex(&t.combo), -1);
    leave(t.edit);
    EXPECT_EQ(t.edit->text(), QString());
    EXPECT_EQ(t.combo.currentIndex(), -1);

    // Switched off, the combo neither completes nor clears.
    testutil::Override<bool> quickFindKept(QuickFind, false);
    type(t.edit, QStringLiteral("ма"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("ма"));
    leave(t.edit);
    EXPECT_EQ(t.edit->text(), QStringLiteral("ма"));
}

// An item is found by any word the user reads in it, not only by its beginning: the letters typed after a word found
// inside an item go on narrowing by that word, whichever item the first letter found.
TEST(TypeAhead, AnItemIsFoundByAWordInsideIt) {
    QComboBox combo;
    combo.addItems({QStringLiteral("38.02.01  Экономика и бухгалтерский учет"),
                    QStringLiteral("09.02.07  Информационные системы")});
    InstallTypeAhead(&combo);
    combo.setCurrentIndex(-1);
    combo.show();
    QLineEdit* edit = combo.lineEdit();
    const struct {
        const char* typed;
        const char* shown;
        const char* selected;
    } steps[] = {
        {"и", "38.02.01  Экономика и бухгалтерский учет", " бухгалтерский учет"},
        {"н", "09.02.07  Информационные системы", "формационные системы"},
        {"ф", "09.02.07  Информационные системы", "ормационные системы"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        type(edit, QString::fromUtf8(step.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(step.shown));
        EXPECT_EQ(edit->selectedText(), QString::fromUtf8(step.selected));
    }
    leave(edit);
    EXPECT_EQ(combo.currentIndex(), 1);
    // The beginning still goes first: the code finds its item as before.
    edit->clear();
    type(edit, QStringLiteral("38"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(edit->selectedText(), QStringLiteral(".02.01  Экономика и бухгалтерский учет"));
}

// As the program sees them: keys and the loss of focus arrive at the combo box, which has the focus.
TEST(TypeAhead, KeysAndFocusArrivingAtTheComboBoxItself) {
    TypeAheadCombo t;
    type(&t.combo, QStringLiteral("мат"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Математика"));
    key(&t.combo, Qt::Key_Backspace);
    EXPECT_EQ(t.edit->text(), QStringLiteral("Математика"));
    EXPECT_EQ(t.edit->selectedText(), QStringLiteral("тематика"));
    type(&t.combo, QStringLiteral("х"));
    EXPECT_EQ(t.edit->text(), QStringLiteral("Мах"));
    leave(&t.combo);
    EXPECT_EQ(t.edit->text(), QString());
    EXPECT_EQ(t.combo.currentIndex(), -1);
}

// Backspace over text that found nothing takes the letter before the cursor, as in any box, wherever the cursor
// stands.
TEST(TypeAhead, BackspaceWithoutAProposalTakesTheLetterBeforeTheCursor) {
    TypeAheadCombo t;
    type(t.edit, QStringLiteral("физ"));
    key(t.edit, Qt::Key_Backspace);
    EXPECT_EQ(t.edit->text(), QStringLiteral("фи"));
    EXPECT_FALSE(t.edit->hasSelectedText());
    t.edit->setCursorPosition(1);
    key(t.edit, Qt::Key_Backspace);
    EXPECT_EQ(t.edit->text(), QStringLiteral("и"));
}

TEST(TypeAhead, IndexOfTheTextComparesExactly) {
    QComboBox combo;
    combo.setEditable(true);
    EXPECT_EQ(ComboIndex(&combo), -1);
    combo.addItems({QStringLiteral("Математика"), QStringLiteral("Механика")});
    combo.setCurrentIndex(-1);
    combo.setEditText(QStringLiteral("Механика"));
    EXPECT_EQ(ComboIndex(&combo), 1);
    combo.setEditText(QStringLiteral("механика"));
    EXPECT_EQ(ComboIndex(&combo), -1);
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboIndex(&combo), 0);
    // The selection stands after its text was edited, whether the new text names another item or none.
    for (const char* typed : {"Механика", "Матем", ""}) {
        combo.setEditText(QString::fromUtf8(typed));
        EXPECT_EQ(ComboIndex(&combo), 0) << typed;
    }
}

TEST(TypeAhead, SelectionWidensOneCharacterToTheLeft) {
    QComboBox combo;
    combo.setEditable(true);
    QLineEdit* e = combo.lineEdit();
    e->setText(QStringLiteral("Математика"));
    e->setSelection(2, 8);
    ComboSelTail(&combo);
    EXPECT_EQ(e->selectedText(), QStringLiteral("атематика"));
    e->setSelection(0, 3);  // at the very start only the length grows
    ComboSelTail(&combo);
    EXPECT_EQ(e->selectedText(), QStringLiteral("Мате"));
    e->selectAll();  // everything selected: nothing to widen
    ComboSelTail(&combo);
    EXPECT_EQ(e->selectedText(), QStringLiteral("Математика"));
}

TEST(DateCaption, RedForDaysOffAndHolidays) {
    const QDate saturday(2026, 9, 12), sunday(2026, 9, 13), monday(2026, 9, 14);
    const struct {
        const char* what;
        QDate date;
        int kolDn;
        std::optional<QString> holiday;
        bool red;
        const char* tip;
    } cases[] = {
        {"study day", monday, 6, std::nullopt, false, ""},
        {"Saturday of a six-day week", saturday, 6, std::nullopt, false, ""},
        {"Saturday of a five-day week", saturday, 5, std::nullopt, true, ""},
        {"Sunday", sunday, 6, std::nullopt, true, ""},
        {"holiday", monday, 6, QStringLiteral("День знаний"), true, "День знаний"},
        {"holiday without a name", monday, 6, QString(), true, ""},
    };
    for (const auto& c : cases) {
        const HoliLook look = HoliDecide(c.date, c.kolDn, c.holiday);
        EXPECT_EQ(look.red, c.red) << c.what;
        EXPECT_EQ(look.toolTip, QString::fromUtf8(c.tip)) << c.what;
    }
}

TEST(DateCaption, LabelAndPickerFollowHoli) {
    SchemaDb db;
    testutil::Override kolDn(KolDn, 6);
    db.exec(QStringLiteral("DELETE FROM HOLI;"));
    db.exec(QStringLiteral("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (12, 9, 'Городской праздник');"));
    QLabel label;
    QDateEdit picker;
    const QColor normal = QApplication::palette().color(QPalette::ButtonText);
    auto colour = [&] { return label.palette().color(QPalette::WindowText); };

    picker.setDate(QDate(2025, 9, 12));  // a Friday; holidays repeat every year
    HoliLabel(&label, &picker, false);
    EXPECT_EQ(colour(), QColor(Qt::red));
    EXPECT_EQ(picker.toolTip(), QStringLiteral("Городской праздник"));

    HoliLabel(&label, &picker, true);
    EXPECT_EQ(colour(), normal);
    EXPECT_EQ(picker.toolTip(), QString());

    picker.setDate(QDate(2026, 9, 13));  // Sunday: red even without holidays
    HoliLabel(&label, &picker, true);
    EXPECT_EQ(colour(), QColor(Qt::red));

    picker.setDate(QDate(2026, 9, 19));  // Saturday of a six-day week, not listed
    HoliLabel(&label, &picker, false);
    EXPECT_EQ(colour(), normal);
}

namespace {
QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }
int g_assistantShown = 0;
void assistantShown() { ++g_assistantShown; }
}  // namespace

TEST(Openers, ManualFileOrWhereItShouldBe) {
    testutil::TempAppDir dir;
    shell::setOpenRecorder(&recordOpen);
    g_opened.clear();
    {
        ui::Script s{ui::button(ui::vbOK)};
        ShowManual();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(s.messages()[0],
                  QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ") +
                      shell::AppPath() +
                      QStringLiteral(" в файле: \"Руководство пользователя.pdf\". Для открытия Руководства "
                                     "пользователя выберите в меню приложений: ") +
                      ui::appTitle() +
                      QStringLiteral(" - Руководство пользователя, либо найдите файл руководства самостоятельно "
                                     "с помощью файлового менеджера."));
    }
    EXPECT_TRUE(g_opened.isEmpty());
    testutil::writeFile(dir.file(QStringLiteral("Руководство пользователя.pdf")), "%PDF-1.4");
    ShowManual();
    ASSERT_EQ(g_opened.size(), 1);
    EXPECT_TRUE(g_opened[0].endsWith(QStringLiteral("/Руководство пользователя.pdf")));
    EXPECT_TRUE(testutil::readFile(dir.file(QStringLiteral("logger"))).contains("Открытие руководства"));
    // A manual the desktop cannot open is said so.
    shell::setOpenResult(false);
    {
        ui::Script s{ui::button(ui::vbOK)};
        ShowManual();
        // It names the folder and the file, so that the user can open the manual by hand.
        EXPECT_EQ(s.messages(),
                  QStringList{QStringLiteral("Не удается открыть Руководство пользователя: в системе не найдена "
                                             "программа, которая открывает файлы PDF. Руководство находится в папке "
                                             "программы: ") +
                              QDir::toNativeSeparators(shell::AppPath()) +
                              QStringLiteral(" в файле: \"Руководство пользователя.pdf\". Для открытия Руководства "
                                             "пользователя выберите в меню приложений: ") +
                              ui::appTitle() +
                              QStringLiteral(" - Руководство пользователя, либо откройте этот файл самостоятельно с "
                                             "помощью файлового менеджера.")});
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    }
    shell::setOpenResult(true);
    shell::setOpenRecorder([](const QString&) {});
}

TEST(Openers, AssistantFollowsTheWishOrTheForce) {
    testutil::TempAppDir dir;
    setAssistantWindowHook(&assistantShown);
    testutil::Override path(AssistPath, dir.file(QStringLiteral("Помощник/index.htm")));
    g_assistantShown = 0;
    const QString wishKey = QStringLiteral("IsOurHelp");

    // No page: silent without force, a warning with it.
    ShowAssistant(false);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), wishKey), QStringLiteral("1"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        ShowAssistant(true);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0],
                  QStringLiteral("Файл страницы Помощника не найден. Он должен находится в папке программы в файле: ") +
                      AssistPath +
                      QStringLiteral(" Вы можете воспользоваться руководством пользователя (Справка - Руководство "
                                     "пользователя)."));
    }
    EXPECT_EQ(g_assistantShown, 0);

    QDir().mkpath(dir.file(QStringLiteral("Помощник")));
    testutil::writeFile(AssistPath, "<html></html>");
    settings::SaveSetting(QStringLiteral("User"), wishKey, QStringLiteral("0"));
    ShowAssistant(false);
    EXPECT_EQ(g_assistantShown, 0);
    ShowAssistant(true);
    EXPECT_EQ(g_assistantShown, 1);
    settings::DeleteSetting(QStringLiteral("User"), wishKey);
    ShowAssistant(false);  // no setting yet: wanted, and remembered as "1"
    EXPECT_EQ(g_assistantShown, 2);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), wishKey), QStringLiteral("1"));

    setAssistantWindowHook(nullptr);
}

namespace {
VibNomProps g_props;
QList<qint32> g_seenIds;
bool g_confirm = false;
bool g_all = false;
void fakeChooser(const VibNomProps& props) {
    g_props = props;
    g_seenIds = VibIDs;
    if (!g_confirm) return;  // cancelled: DialOK stays false
    VibTip = 2;
    VibKol = g_all ? 0 : 2;
    VibIDs = g_all ? QList<qint32>{0} : QList<qint32>{0, 70000, 12};
    VibSvyaz = true;
    VibText = QStringLiteral("ПР-21, ИС-11");
    DialOK = true;
}
}  // namespace

TEST(Openers, ChooserHandsTheChoiceOverAndBack) {
    // What the stand-in chooser and the test hand over is put back as the test found it.
    testutil::Override<int> vibTipKept(VibTip);
    testutil::Override<qint32> vibKolKept(VibKol);
    testutil::Override<QList<qint32>> vibIdsKept(VibIDs);
    testutil::Override<bool> vibSvyazKept(VibSvyaz), dialOkKept(DialOK);
    testutil::Override<QString> vibTextKept(VibText);
    setVibNomHook(&fakeChooser);
    QLineEdit text;
    text.setText(QStringLiteral("прежний выбор"));
    int kind = 1;
    qint32 count = 1;
    QList<qint32> ids{0, 5};
    bool link = false;

    g_confirm = false;
    SetVibNom(kind, count, ids, &text, 0, true, link, 77);
    EXPECT_EQ(g_props.bMod, 0);
    EXPECT_TRUE(g_props.bPgg);
    EXPECT_FALSE(g_props.bSvs);
    EXPECT_EQ(g_props.DataNoUse, 77);
    EXPECT_EQ(g_seenIds, (QList<qint32>{0, 5}));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids, (QList<qint32>{0, 5}));
    EXPECT_FALSE(link);
    EXPECT_EQ(text.text(), QStringLiteral("прежний выбор"));

    g_confirm = true;
    SetVibNom(kind, count, ids, &text, 0, false, link, 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids, (QList<qint32>{0, 70000, 12}));
    EXPECT_TRUE(link);
    EXPECT_EQ(text.text(), QStringLiteral("ПР-21, ИС-11"));

    // A box with a list shows the choice as its text, whether or not the list holds it.
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem(QStringLiteral("ИС-11"));
    SetVibNom(kind, count, ids, &combo, 0, false, link, 0);
    EXPECT_EQ(combo.currentText(), QStringLiteral("ПР-21, ИС-11"));
    EXPECT_EQ(combo.count(), 1);

    // "All": one element that holds no id.
    g_all = true;
    SetVibNom(kind, count, ids, &text, 0, false, link, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, (QList<qint32>{0}));
    g_all = false;

    // Without the chooser installed nothing is chosen and nothing changes.
    setVibNomHook(nullptr);
    DialOK = true;
    SetVibNom(kind, count, ids, &text, 0, false, link, 0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(DialOK);
}
