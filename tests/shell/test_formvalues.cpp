// The values of a settings form, given before its window closes and put back into the window opened again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/restorableview.h"

namespace {

// A form of every kind of input control, with a plain button and an editable list box whose own line field is the
// list's, not a control of the form.
struct Form : QWidget {
    Form() {
        auto* layout = new QVBoxLayout(this);
        list->addItems({QStringLiteral("первый"), QStringLiteral("второй"), QStringLiteral("третий")});
        typed->setEditable(true);
        typed->addItems({QStringLiteral("а"), QStringLiteral("б")});
        for (QWidget* w : std::initializer_list<QWidget*>{list, line, date, spin, text, check, plain, typed})
            layout->addWidget(w);
    }
    QComboBox* list = new QComboBox(this);
    QLineEdit* line = new QLineEdit(this);
    QDateEdit* date = new QDateEdit(this);
    QSpinBox* spin = new QSpinBox(this);
    QPlainTextEdit* text = new QPlainTextEdit(this);
    QCheckBox* check = new QCheckBox(QStringLiteral("флажок"), this);
    QPushButton* plain = new QPushButton(QStringLiteral("кнопка"), this);
    QComboBox* typed = new QComboBox(this);
};

}  // namespace

// Every control's value comes back into the new window, in the form's order; a list index the new window's list no
// longer has, or a value of none, leaves that control as the window filled it; values of another form (another
// count) leave the window as it is.
TEST(FormValues, TheValuesComeBackIntoTheWindowOpenedAgain) {
    Form old;
    old.list->setCurrentIndex(2);
    old.line->setText(QStringLiteral("строка"));
    old.date->setDate(QDate(2024, 9, 2));
    old.spin->setValue(7);
    old.text->setPlainText(QStringLiteral("текст"));
    old.check->setChecked(true);
    old.typed->setCurrentIndex(1);
    const QVariantList values = FormValues(&old);
    ASSERT_EQ(values.size(), 7) << "the plain button or the list's own line field counted as a control";
    EXPECT_EQ(values[5], QVariant(true));

    Form again;
    RestoreFormValues(&again, values);
    EXPECT_EQ(again.list->currentIndex(), 2);
    EXPECT_EQ(again.line->text(), QStringLiteral("строка"));
    EXPECT_EQ(again.date->date(), QDate(2024, 9, 2));
    EXPECT_EQ(again.spin->value(), 7);
    EXPECT_EQ(again.text->toPlainText(), QStringLiteral("текст"));
    EXPECT_TRUE(again.check->isChecked());
    EXPECT_EQ(again.typed->currentIndex(), 1);

    // The list shorter now, and the line's value missing.
    Form shorter;
    shorter.list->removeItem(2);
    shorter.line->setText(QStringLiteral("своя"));
    QVariantList partial = values;
    partial[1] = QVariant();
    RestoreFormValues(&shorter, partial);
    EXPECT_EQ(shorter.list->currentIndex(), 0);
    EXPECT_EQ(shorter.line->text(), QStringLiteral("своя"));
    EXPECT_TRUE(shorter.check->isChecked());

    // Values of a form with one control less.
    Form other;
    RestoreFormValues(&other, values.mid(1));
    EXPECT_EQ(other.list->currentIndex(), 0);
    EXPECT_FALSE(other.check->isChecked());
    EXPECT_EQ(other.spin->value(), 0);
}
