// Where the keyboard is, as a user sees it: a list, a text box and a drop-down box with the keyboard carry a frame
// two pixels wide in the selection colour, as plain as a focused button's; a list's selected row is in colour
// while the list has the keyboard and grey, still seen, while it has not. The controls are focused by a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/focusmark.h"

namespace {

// The share of the pixels `inset` pixels inside the edge that differ between two pictures of one control.
double ringChanged(const QImage& a, const QImage& b, int inset) {
    const QRect r = a.rect().adjusted(inset, inset, -inset, -inset);
    int all = 0, changed = 0;
    const auto look = [&](int x, int y) {
        ++all;
        if (a.pixel(x, y) != b.pixel(x, y)) ++changed;
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        look(x, r.top());
        look(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        look(r.left(), y);
        look(r.right(), y);
    }
    return all ? double(changed) / all : 0;
}

class FocusMarks : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallFocusMarks();
        window.setWindowTitle(QStringLiteral("Окно"));
        auto* layout = new QVBoxLayout(&window);
        elsewhere = new QLineEdit(&window);
        button = new QPushButton(QStringLiteral("Кнопка"), &window);
        list = new QTreeWidget(&window);
        list->setHeaderLabels({QStringLiteral("Группа"), QStringLiteral("Дисциплина")});
        for (int r = 0; r < 6; ++r)
            list->addTopLevelItem(
                new QTreeWidgetItem({QStringLiteral("Б %1").arg(11 + r), QStringLiteral("Математика")}));
        list->setCurrentItem(list->topLevelItem(2));
        text = new QPlainTextEdit(QStringLiteral("Все"), &window);
        box = new QComboBox(&window);
        box->addItems({QStringLiteral("Б 11"), QStringLiteral("Б 12")});
        editableBox = new QComboBox(&window);
        editableBox->setEditable(true);
        editableBox->addItems({QStringLiteral("Б 11"), QStringLiteral("Б 12")});
        for (QWidget* w : std::initializer_list<QWidget*>{elsewhere, button, list, text, box, editableBox})
            layout->addWidget(w);
        window.resize(420, 520);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The control's picture with the keyboard (given by a click on `target`) and without (a click elsewhere).
    std::pair<QImage, QImage> pictures(QWidget* control, QWidget* target, QPoint at) {
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
        // A drop-down opened by the click is closed as the user closes it.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(control->hasFocus()) << control->metaObject()->className();
        const QImage with = control->grab().toImage();
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(control->hasFocus());
        return {with, control->grab().toImage()};
    }

    QWidget window;
    QLineEdit* elsewhere = nullptr;
    QPushButton* button = nullptr;
    QTreeWidget* list = nullptr;
    QPlainTextEdit* text = nullptr;
    QComboBox* box = nullptr;
    QComboBox* editableBox = nullptr;
};

}  // namespace

TEST_F(FocusMarks, AListATextBoxAndADropDownBoxWithTheKeyboardShowATwoPixelFrame) {
    const struct {
        const char* name;
        QWidget* control;
        QWidget* target;
        QPoint at;
    } cases[] = {
        {"list", list, list->viewport(), QPoint(20, 10)},
        {"text box", text, text->viewport(), QPoint(60, 10)},
        {"drop-down box", box, box, QPoint(10, box->height() / 2)},
        {"editable drop-down box", editableBox, editableBox, QPoint(10, editableBox->height() / 2)},
    };
    // A focused button, for comparison: its frame changes on at least one whole ring.
    const auto [buttonWith, buttonWithout] = pictures(button, button, QPoint(5, button->height() / 2));
    EXPECT_GE(std::max({ringChanged(buttonWith, buttonWithout, 0), ringChanged(buttonWith, buttonWithout, 1),
                        ringChanged(buttonWith, buttonWithout, 2)}),
              0.9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [with, without] = pictures(c.control, c.target, c.at);
        EXPECT_GE(ringChanged(with, without, 0), 0.9) << "the outer ring of the frame";
        EXPECT_GE(ringChanged(with, without, 1), 0.9) << "the inner ring of the frame";
    }
}

TEST_F(FocusMarks, AListsSelectedRowIsInColourOnlyWhileTheListHasTheKeyboard) {
    // A desktop whose colours draw a selection alike whether its window is active or not (the toolkit's own palette
    // greys the inactive one, and would hide the fault).
    QPalette colours = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    list->setPalette(colours);
    QTreeWidgetItem* row = list->topLevelItem(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->hasFocus());
    ASSERT_TRUE(row->isSelected());
    // A point of the row to the right of its texts, and one of a row not selected.
    const QRect r = list->visualItemRect(row);
    const QPoint inRow(list->viewport()->width() - 6, r.center().y());
    const QPoint plainRow(inRow.x(), list->visualItemRect(list->topLevelItem(4)).center().y());
    const QImage with = list->viewport()->grab().toImage();
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(list->hasFocus());
    ASSERT_TRUE(row->isSelected());
    const QImage without = list->viewport()->grab().toImage();
    // In colour with the keyboard, grey without: a shade a little lighter of the same colour does not tell the lists
    // apart.
    EXPECT_GT(with.pixelColor(inRow).hsvSaturation(), 100) << "the selection is not in colour with the keyboard";
    EXPECT_LT(without.pixelColor(inRow).hsvSaturation(), 40)
        << "the selection looks the same without the keyboard: " << without.pixelColor(inRow).name().toStdString();
    EXPECT_NE(without.pixelColor(inRow), without.pixelColor(plainRow)) << "the selection is not seen without the keyboard";
    // The selected row's text stays readable on the grey.
    EXPECT_NE(without.pixelColor(inRow), list->palette().color(QPalette::Text));
}

// The selected row of a list that takes no keyboard stays in colour: the keyboard never comes to it, and greying it
// would only hide the choice.
TEST_F(FocusMarks, TheSelectionOfAListThatTakesNoKeyboardStaysInColour) {
    QPalette colours = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    list->setPalette(colours);
    list->setFocusPolicy(Qt::NoFocus);
    QTreeWidgetItem* row = list->topLevelItem(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(row->isSelected());
    ASSERT_FALSE(list->hasFocus());
    const QImage picture = list->viewport()->grab().toImage();
    const QPoint inRow(list->viewport()->width() - 6, list->visualItemRect(row).center().y());
    EXPECT_GT(picture.pixelColor(inRow).hsvSaturation(), 100) << picture.pixelColor(inRow).name().toStdString();
}
