#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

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
