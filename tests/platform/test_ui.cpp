#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/ui.h"

TEST(UiScript, AnswersInOrderAndRecordsQuestions) {
    ui::Script script{ui::button(ui::vbNo), ui::text(QStringLiteral("ответ")), ui::files({QStringLiteral("/tmp/a.xlsx")})};
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Продолжить?"), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2), ui::vbNo);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Имя:"), QString(), QStringLiteral("x")), QStringLiteral("ответ"));
    EXPECT_EQ(ui::GetOpenFileName(QStringLiteral("Открыть"), QString(), QString()), QStringLiteral("/tmp/a.xlsx"));

    ASSERT_EQ(script.asked().size(), 3u);
    const auto& q = script.asked()[0];
    EXPECT_EQ(q.kind, ui::Kind::MsgBox);
    EXPECT_EQ(q.text, QStringLiteral("Продолжить?"));
    EXPECT_EQ(ui::buttonsOf(q.style), ui::vbYesNo);
    EXPECT_EQ(ui::iconOf(q.style), ui::vbQuestion);
    EXPECT_EQ(ui::defaultOf(q.style), 1);
    EXPECT_EQ(q.title, ui::appTitle());
    EXPECT_EQ(script.asked()[1].defaultText, QStringLiteral("x"));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Продолжить?")});
}

TEST(UiScript, ModalDialogIsHandedToTheScript) {
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Параметры"));
    auto* edit = new QLineEdit(&dlg);
    ui::Script script{ui::dialog([](QDialog* d) {
        d->findChild<QLineEdit*>()->setText(QStringLiteral("5"));
        return int(QDialog::Accepted);
    })};
    EXPECT_EQ(ui::ShowModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(script.asked().at(0).text, QStringLiteral("Параметры"));
}

TEST(UiScript, CancelledInputBoxGivesEmptyText) {
    ui::Script script{ui::button(ui::vbCancel)};
    EXPECT_EQ(ui::InputBox(QStringLiteral("?")), QString());
}

TEST(UiScript, UnscriptedQuestionFailsTheTestWithItsText) {
    EXPECT_NONFATAL_FAILURE(ui::MsgBox(QStringLiteral("Неожиданный вопрос")), "Неожиданный вопрос");
    ui::Script script;  // an empty script still fails on the first question
    EXPECT_NONFATAL_FAILURE(ui::MsgBox(QStringLiteral("Второй вопрос")), "Второй вопрос");
}

// The toolkit's own texts (standard buttons, the file dialog) come in Russian, as the program's own do.
TEST(ToolkitTexts, StandardButtonsAndTheFileDialogSpeakRussian) {
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));

    QFileDialog files(nullptr, QStringLiteral("Открыть базу данных"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.labelText(QFileDialog::LookIn), QStringLiteral("Перейти к:"));
    EXPECT_EQ(files.labelText(QFileDialog::FileType), QStringLiteral("Типы файлов:"));
}
