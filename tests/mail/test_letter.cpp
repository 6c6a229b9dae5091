// The support letter: the contact checks, the letter's text and files, the form's sending
// steps and how their result is reported, and the mail settings.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTest>

#include "data/settingvalues.h"
#include "data/status.h"
#include "mimereader.h"
#include "platform/crypt/crypt.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/ui/ui.h"
#include "shell/frmTPmail.h"
#include "shell/supportcontact.h"
#include "testutil.h"

namespace {

TEST(EmailTest, VerdictAndReasonOfTheLastAddress) {
    struct Case {
        const char* text;
        bool valid;
        const char* reason;
    } cases[] = {
        {"a@b.cd", false, "a@b.cd: Слишком короткая!"},
        {"ivan@mail.r", false, "ivan@mail.r: Суффикс слишком короткий!"},
        {"иван@mail.ru", false, "иван@mail.ru: Встречаются невалидные символы!"},
        {"ivan @mail.ru", false, "ivan @mail.ru: Встречаются невалидные символы!"},
        {"ivanmail.ru", false, "ivanmail.ru: Отсутствуют @ или .!"},
        {"iv@an@mail.ru", false, "iv@an@mail.ru: Очень много @!"},
        {"ivan..p@mail.ru", false, "ivan..p@mail.ru: Невалидная электронная почта!"},
        {".ivan@mail.ru", false, ".ivan@mail.ru: Невалидная электронная почта!"},
        {"ivan@mail.ru.", false, "ivan@mail.ru.: Невалидная электронная почта!"},
        {"ivan@.mailru", false, "ivan@.mailru: Невалидная электронная почта!"},
        {"ivan@mail.abcdefghijk", false, "ivan@mail.abcdefghijk: Суффикс слишком длинный!"},
        {"ivan@mail.abcdefghij", true, ""},
        {"Ivan.Petrov@Mail.RU", true, ""},
        {"IVAN@MAIL.R", false, "ivan@mail.r: Суффикс слишком короткий!"},
        {"  ivan+tag_1-x@mail.ru  ", true, ""},
        {"ivan@mail.ru;", true, ""},
        {"ivan@mail.ru;;", false, ": Слишком короткая!"},
        {"bad;ivan@mail.ru", true, ""},
        {"ivan@mail.ru; bad", false, "bad: Слишком короткая!"},
        {"", false, ": Слишком короткая!"},
    };
    for (const Case& c : cases) {
        // A valid address must clear the reason, not just leave it alone: the starting word
        // "stale" would survive in the rows that expect an empty string.
        QString reason = QStringLiteral("stale");
        EXPECT_EQ(IsValidEmailAddress(QString::fromUtf8(c.text), reason), c.valid) << c.text;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.text;
    }
}

// The whole text has to match, with no trimming, so a space before or after the digits is enough
// to refuse it, as is a leading plus. With hyphens, 345-67-89 is taken after an area code and
// 1234-56-78 without one, but 123-45-67 alone and 345-6789 after a code are not.
TEST(PhoneTest, DigitsWithOptionalAreaCodeAndHyphens) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"8(912)345-67-89", true}, {"89123456789", true},      {"8(912)3456789", true},      {"1234-56-78", true},
        {"+79123456789", false},   {"8 912 345 67 89", false}, {"89123456789 ", false},      {" 89123456789", false},
        {"8(912)345-6789", false}, {"123-45-67", false},       {"8(912)(34)5-67-89", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidPhoneNumber(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// The fields go into the text as typed: the name begins with a space, so two spaces follow the
// colon. A lone line feed in the message becomes CR LF like the rest of the letter. The boolean
// picks the contact line, true for mail and false for telephone.
TEST(LetterText, LinesAsSentWithTheMessageLast) {
    EXPECT_EQ(SupportLetterText(QStringLiteral(" Иванов И.И."), QStringLiteral("ivanov"), true,
                                QStringLiteral("ivan@mail.ru"), QStringLiteral("Первая строка\nвторая")),
              QStringLiteral("Программа: Ливорта-расписание Версии:7.0.12\r\nФИО пользователя:  Иванов И.И.\r\n"
                             "Логин пользователя: ivanov\r\nЭл. почта для обратной связи: ivan@mail.ru\r\n"
                             "Текст сообщения: \r\nПервая строка\r\nвторая"));
    EXPECT_TRUE(SupportLetterText("a", "b", false, "89123456789", "c")
                    .contains("\r\nТелефон для обратной связи: 89123456789\r\n"));
}

// Stands in for the real sender: nothing leaves the process, and the test reads back what the form
// handed over. A second call overwrites the copies of the first, so a test that sends twice sees
// just the last letter and tells the attempts apart by the counter.
struct FakeSender : mail::Sender {
    // The answer given to every call until a test changes it; the fixture sets it to Sent.
    mail::SendResult result;
    int calls = 0;
    mail::SmtpConfig config;
    QString from, to;
    QByteArray mime;
    mail::SendResult send(const mail::SmtpConfig& c, const QString& f, const QString& t, const QByteArray& m) override {
        ++calls;
        config = c;
        from = f;
        to = t;
        mime = m;
        return result;
    }
};

// The default "<missing>" tells a value that was never saved from one saved empty, which is how
// the tests show that a refused letter stores nothing.
QString user(const char* key) { return settings::GetSetting("User", key, "<missing>"); }

// Gives each test its own folder, a full set of mail settings and a sender that reports success,
// so a test has to change only what it is about. The folder is a member and therefore exists
// before SetUp writes the settings.
class SupportLetter : public ::testing::Test {
protected:
    void SetUp() override {
        // All of the settings are filled in because with any needed one absent the form reports
        // that and never reaches the sender.
        SaveSupportMailSettings({"smtp.example.org", 465, "box@example.org", "secret", "help@example.org"});
        fake.result.status = mail::SendResult::Sent;
        // The status text outlives a single form, so it is emptied here; otherwise a text left by
        // an earlier test could satisfy a later check.
        SetStatusText(QString());
    }
    // A form filled in and ready to send.
    std::unique_ptr<frmTPmail> filled() {
        // The subject, Text1, is not filled in here because the form opens with one of its own,
        // the program's name.
        auto f = std::make_unique<frmTPmail>();
        // The form gets a bare pointer to the fixture's member, so it must not send after the
        // fixture is gone. Forms local to a test body meet this.
        f->sender = &fake;
        f->Text4->setText(QStringLiteral("Иванов Иван Иванович"));
        // Index 0 asks for an answer by mail and index 1 by telephone; the same digit is what is
        // stored in mailOrTelTPmail.
        f->Option1[0]->click();
        f->Text5->setText(QStringLiteral("ivan@mail.ru"));
        f->Text6->setText(QStringLiteral("ivanov"));
        f->Text2->setPlainText(QStringLiteral("Не печатается расписание"));
        return f;
    }
    testutil::TempAppDir dir;
    FakeSender fake;
};

// The stored values are read while the form is being constructed, so they have to be saved before
// the form is declared. No mailTPlogin is stored at first, and the login then comes from the
// program's general settings.
TEST_F(SupportLetter, OpensWithTheStoredFieldsAndTellsWhatSendingNeeds) {
    settings::SaveSetting("User", "mailTPNaim", QStringLiteral("Петров"));
    settings::SaveSetting("User", "mailTPmail", "89123456789");
    settings::SaveSetting("User", "mailOrTelTPmail", "1");
    settings::SaveSetting("Settings", QStringLiteral("Логин"), "petrov");
    frmTPmail f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Письмо в техническую поддержку"));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("Ливорта-расписание"));
    EXPECT_EQ(f.Text4->text(), QStringLiteral("Петров"));
    EXPECT_EQ(f.Text5->text(), "89123456789");
    EXPECT_EQ(f.Text6->text(), "petrov");
    EXPECT_TRUE(f.Option1[1]->isChecked());
    EXPECT_EQ(f.Label5->text(), QStringLiteral("! Телефон для обратной связи"));
    EXPECT_TRUE(f.Text2->toPlainText().isEmpty());
    EXPECT_TRUE(f.lblSetup->isHidden());
    f.Option1[0]->click();
    EXPECT_EQ(f.Label5->text(), QStringLiteral("! Эл. почта для обратной связи"));
    // Switching the kind of contact changes the caption alone; what was typed stays, even if it no
    // longer suits the new kind.
    EXPECT_EQ(f.Text5->text(), "89123456789");

    // The login kept from an earlier letter wins over the general one, which still holds "petrov"
    // at this point.
    settings::SaveSetting("User", "mailTPlogin", "stored");
    // The sender's box is filled in, so the note must name the other three and leave it out. The
    // settings are changed before the second form is built, because the first one has already
    // worked out its note.
    SaveSupportMailSettings({"", 465, "box@example.org", "", ""});
    frmTPmail g;
    EXPECT_EQ(g.Text6->text(), "stored");
    EXPECT_FALSE(g.lblSetup->isHidden());
    EXPECT_EQ(g.lblSetup->text(), QStringLiteral("Для отправки письма нужно указать в настройках программы: сервер "
                                                 "исходящей почты, пароль почтового ящика, адрес технической "
                                                 "поддержки."));
}

// On a 1280x768 screen the work area is about 730 pixels high and a title bar takes some 30 of them: the letter
// and its buttons fit in 700, with the note about missing mail settings shown and with it hidden.
TEST_F(SupportLetter, FitsAScreen768PixelsHighWithItsButtonsShown) {
    // The note takes height of its own, so both states are measured. The settings are saved before
    // the form is built since they decide whether the note is shown.
    for (bool configured : {false, true}) {
        SCOPED_TRACE(configured);
        if (configured)
            SaveSupportMailSettings({"smtp.example.org", 465, "rasp@example.org", "x", "help@example.org"});
        else
            SaveSupportMailSettings({"", 465, "", "", ""});
        frmTPmail f;
        f.show();
        // Lets the pending show and layout events run, so that the sizes and positions below are
        // the final ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.lblSetup->isVisible(), !configured);
        // All three heights matter: a minimum above 700 would keep the user from shrinking the
        // window, a larger size hint would ask for too tall a window, and the last is the height
        // it really got.
        EXPECT_LE(f.minimumSizeHint().height(), 700);
        EXPECT_LE(f.sizeHint().height(), 700);
        EXPECT_LE(f.height(), 700);
        EXPECT_LE(f.width(), 1280);
        for (QWidget* b : {static_cast<QWidget*>(f.OK), static_cast<QWidget*>(f.Cancel)}) {
            // The button's own coordinates are relative to its parent, so its corner is mapped
            // into the dialog first; contains() then demands that the whole button lies inside,
            // not just a part of it.
            const QRect inDialog(b->mapTo(&f, QPoint(0, 0)), b->size());
            EXPECT_TRUE(f.rect().contains(inDialog)) << b->objectName().toStdString();
            EXPECT_TRUE(b->isVisible());
        }
    }
}

TEST_F(SupportLetter, RequiredFieldsInOrderNothingSent) {
    // Same order as the fields array below, which is the order of checking. The third caption is
    // the mail one because filled() chooses an answer by mail, and the space that ends the fourth
    // belongs to the caption.
    const char* captions[] = {"! Тема сообщения", "! Ваши фамилия, имя, отчество", "! Эл. почта для обратной связи",
                              "! Логин для входа на сайт ", "! Текст сообщения"};
    // Round n blanks field n and all after it. With blank = 2 the subject and the name stay, while
    // contact, login and message are blank, and the message box must name the contact. Blanks are
    // spaces, and a line feed in the message, so text without visible characters counts as empty.
    for (int blank = 0; blank < 5; ++blank) {
        auto f = filled();
        f->show();
        QWidget* fields[] = {f->Text1, f->Text4, f->Text5, f->Text6, f->Text2};
        for (int i = blank; i < 5; ++i) {  // every later field empty too: the first one is named
            // Text2 is a QPlainTextEdit, so it cannot take the QLineEdit cast used for the other
            // four.
            if (i == 4)
                f->Text2->setPlainText(QStringLiteral("  \n "));
            else
                static_cast<QLineEdit*>(fields[i])->setText(QStringLiteral("   "));
        }
        // Puts the focus somewhere else first, so that finding it on the blank field afterwards
        // proves that OK_Click moved it there.
        f->OK->setFocus();
        ui::Script s{ui::button(ui::vbOK)};
        f->OK_Click();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], QStringLiteral("Необходимо обязательно заполнить поле \"") +
                                       QString::fromUtf8(captions[blank]) + QStringLiteral("\"."));
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(f->focusWidget(), fields[blank]);
        f->close();
    }
    // Checked after all five rounds: a refused form neither reaches the sender nor saves its
    // fields.
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(user("mailTPNaim"), "<missing>");
}

TEST_F(SupportLetter, BadContactRefusedWithItsFault) {
    auto f = filled();
    f->Text5->setText(QStringLiteral("bad;a@b.cd"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        f->OK_Click();
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral(
                                    "Сообщение не отправлено. Введенная электронная почта некорректна. a@b.cd: "
                                    "Слишком короткая!")});
    }
    // From here the telephone rules apply, under which the leading plus is refused.
    f->Option1[1]->click();
    f->Text5->setText(QStringLiteral("+79123456789"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        f->OK_Click();
        EXPECT_EQ(s.messages(),
                  QStringList{QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. ")});
    }
    EXPECT_EQ(fake.calls, 0);
}

// Follows one letter from the form to the sender and then checks what success leaves behind: the
// message, the status text, the closed form and the saved fields.
TEST_F(SupportLetter, SentLetterCarriesTextFilesAndLogs) {
    testutil::writeFile(dir.file("схема.txt"), "план");
    testutil::writeFile(dir.file("logger"), "01.03.2026 (9:00:00): Запуск\n");
    auto f = filled();
    f->Text1->setText(QStringLiteral("  Вопрос  "));
    // Row 1 is used while row 0 stays empty, so gaps between the rows must not matter. The row
    // shows the bare file name; the full path appears in the list below.
    f->setAttachment(1, dir.file("схема.txt"));
    EXPECT_EQ(f->Text3[1]->text(), QStringLiteral("схема.txt"));
    ASSERT_EQ(f->lstSent->count(), 2);  // the user sees what goes with the letter
    EXPECT_EQ(f->lstSent->item(0)->text(), dir.file("схема.txt"));
    EXPECT_EQ(f->lstSent->item(1)->text(), dir.file("logger"));

    ui::Script s{ui::button(ui::vbOK)};
    f->OK_Click();
    ASSERT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.config.server, "smtp.example.org");
    EXPECT_EQ(fake.config.port, 465);
    EXPECT_EQ(fake.config.user, "box@example.org");
    EXPECT_EQ(fake.config.password, "secret");
    // The sender's box serves twice, as the login on the server and as the address the letter
    // comes from.
    EXPECT_EQ(fake.from, "box@example.org");
    EXPECT_EQ(fake.to, "help@example.org");

    const mimetest::Letter l = mimetest::read(fake.mime);
    // The subject travels as encoded words because it is not ASCII, so it is decoded before
    // comparing. The spaces around it are kept.
    EXPECT_EQ(mimetest::decodeWords(l.top.header("Subject")), QStringLiteral("  Вопрос  "));
    // The text comes first, then the chosen file, then the log.
    ASSERT_EQ(l.parts.size(), 3);
    EXPECT_EQ(l.parts[0].header("Content-Type"), "text/plain; charset=\"koi8-r\"");
    // Decoded with the charset the part's header declares; a mismatch between header and bytes
    // would show here as garbled Cyrillic.
    EXPECT_EQ(QStringDecoder("KOI8-R").decode(l.parts[0].body),
              QStringLiteral("Программа: Ливорта-расписание Версии:7.0.12\r\nФИО пользователя: Иванов Иван "
                             "Иванович\r\nЛогин пользователя: ivanov\r\nЭл. почта для обратной связи: ivan@mail.ru\r\n"
                             "Текст сообщения: \r\nНе печатается расписание"));
    // Files go byte for byte: the UTF-8 of this source arrives unchanged, although the letter's
    // text is in KOI8-R.
    EXPECT_EQ(l.parts[1].body, QByteArray("план"));
    // No "logger_backup" in the folder: only the log goes, with the line of this sending in it.
    EXPECT_TRUE(l.parts[2].header("Content-Disposition").contains("\"logger\""));
    // The line has to be logged before the log is read into the letter; the other way round, the
    // support staff would get a log that does not mention this sending.
    EXPECT_TRUE(QString::fromUtf8(l.parts[2].body).contains(QStringLiteral("Отправка письма в ТП")));

    EXPECT_EQ(s.messages(), QStringList{QStringLiteral(
                                "Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа на "
                                "обращения составляет от 1 до 3 рабочих дней.")});
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
    EXPECT_EQ(StatusText(), QStringLiteral("Сообщение успешно отправлено"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(user("mailTPNaim"), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(user("mailTPmail"), "ivan@mail.ru");
    EXPECT_EQ(user("mailTPlogin"), "ivanov");
    EXPECT_EQ(user("mailOrTelTPmail"), "0");
}

TEST_F(SupportLetter, VanishedFilesAskedOnceThenLeftOut) {
    testutil::writeFile(dir.file("a.txt"), "a");
    testutil::writeFile(dir.file("b.txt"), "b");
    testutil::writeFile(dir.file("c.txt"), "c");
    const QString question =
        QStringLiteral("Некоторых приложенных файлов не обнаружено на вашем компьютере. Продолжить отправку без них?");
    // The order of the answers matters: the No round expects no calls and nothing saved, which
    // would no longer hold after the Yes round had sent a letter.
    for (int answer : {ui::vbNo, ui::vbYes}) {
        auto f = filled();
        f->setAttachment(0, dir.file("a.txt"));
        f->setAttachment(1, dir.file("b.txt"));
        f->setAttachment(2, dir.file("c.txt"));
        // The files are removed after being chosen, so they vanish between choosing and sending.
        // Two are gone, yet one question covers both.
        QFile::remove(dir.file("a.txt"));
        QFile::remove(dir.file("c.txt"));
        // The second answer is for the report that follows a sent letter; after No the form asks
        // nothing more, as the count of one message shows.
        ui::Script s{ui::button(answer), ui::button(ui::vbOK)};
        f->OK_Click();
        ASSERT_GE(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], question);
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1);
        if (answer == ui::vbNo) {
            EXPECT_EQ(s.messages().size(), 1);
            EXPECT_EQ(fake.calls, 0);
            EXPECT_EQ(user("mailTPNaim"), "<missing>");
            EXPECT_EQ(f->attachmentPath(0), dir.file("a.txt"));  // input kept
        } else {
            ASSERT_EQ(fake.calls, 1);
            const mimetest::Letter l = mimetest::read(fake.mime);
            ASSERT_EQ(l.parts.size(), 3);  // text, b.txt, and the log of this sending
            EXPECT_EQ(l.parts[1].body, QByteArray("b"));
        }
        // Puts back the removed files for the next round, which chooses them again.
        testutil::writeFile(dir.file("a.txt"), "a");
        testutil::writeFile(dir.file("c.txt"), "c");
    }
}

// Each kind of failure has its own message, with the sender's reason added after a blank line. The
// form stays open with its text and a working OK button, so the user can try again without
// retyping.
TEST_F(SupportLetter, FailuresShowTheirReasonAndKeepTheForm) {
    struct Case {
        mail::SendResult::Status status;
        const char* message;
    } cases[] = {
        {mail::SendResult::Connection,
         "При отправке сообщения произошла ошибка. Проверьте интернет соединение или повторите попытку позже."},
        {mail::SendResult::Refused, "SMTP сервер ответил отказом"},
        {mail::SendResult::Failed, "Произошел сбой при отправке. Не удается отправить сообщение."},
    };
    for (const Case& c : cases) {
        fake.result.status = c.status;
        // The status number is part of the reason, so a reason left over from another round would
        // not match.
        fake.result.reason = QStringLiteral("причина %1").arg(int(c.status));
        auto f = filled();
        f->show();
        ui::Script s{ui::button(ui::vbOK)};
        f->OK_Click();
        EXPECT_EQ(s.messages(), QStringList{QString::fromUtf8(c.message) + QStringLiteral("\n\nПричина: причина ") +
                                            QString::number(int(c.status))});
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(StatusText(), QStringLiteral("При отправке сообщения произошла ошибка"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_TRUE(f->OK->isEnabled());
        EXPECT_EQ(f->Text2->toPlainText(), QStringLiteral("Не печатается расписание"));
        EXPECT_EQ(user("mailTPNaim"), QStringLiteral("Иванов Иван Иванович"));  // saved all the same
        f->close();
    }
}

// A letter answered by telephone: the telephone goes as the contact, the choice is kept, and the next form opens on
// it. A refusal the server gave no reason for is told without an empty reason.
TEST_F(SupportLetter, AnswerByTelephoneIsSentAndKeptForTheNextLetter) {
    {
        auto f = filled();
        f->show();
        // The mouse clicks below go to the widgets as window events, so the window has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        QTest::mouseClick(f->Option1[1], Qt::LeftButton);
        ASSERT_TRUE(f->Option1[1]->isChecked());
        EXPECT_EQ(f->Label5->text(), QStringLiteral("! Телефон для обратной связи"));
        f->Text5->setText(QStringLiteral("8(912)345-67-89"));
        fake.result.status = mail::SendResult::Refused;
        fake.result.reason.clear();
        {
            ui::Script s{ui::button(ui::vbOK)};
            QTest::mouseClick(f->OK, Qt::LeftButton);
            EXPECT_EQ(s.messages(), QStringList{QStringLiteral("SMTP сервер ответил отказом")});
        }
        fake.result.status = mail::SendResult::Sent;
        // The same form is sent again after the refusal, without being refilled; the new script
        // answers the success message.
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(f->OK, Qt::LeftButton);
        // The refused attempt reached the sender too, so the second one makes two calls, and the
        // recorded letter is that of the second.
        ASSERT_EQ(fake.calls, 2);
        const mimetest::Letter l = mimetest::read(fake.mime);
        ASSERT_FALSE(l.parts.isEmpty());
        EXPECT_TRUE(QString(QStringDecoder("KOI8-R").decode(l.parts[0].body))
                        .contains(QStringLiteral("\r\nТелефон для обратной связи: 8(912)345-67-89\r\n")));
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }
    EXPECT_EQ(user("mailOrTelTPmail"), "1");
    EXPECT_EQ(user("mailTPmail"), "8(912)345-67-89");
    // The first form is destroyed by now, so the choice and the number can only come from the
    // stored settings.
    frmTPmail next;
    EXPECT_TRUE(next.Option1[1]->isChecked());
    EXPECT_EQ(next.Text5->text(), QStringLiteral("8(912)345-67-89"));
    EXPECT_EQ(next.Label5->text(), QStringLiteral("! Телефон для обратной связи"));
}

// Just the two deleted settings may be named in the message. The sender is not called at all, so
// the user gets this reason instead of a connection error.
TEST_F(SupportLetter, WithoutMailSettingsNothingIsTriedAndTheReasonIsShown) {
    settings::DeleteSetting("Settings", supportkeys::kServer);
    settings::DeleteSetting("Settings", supportkeys::kPassword);
    auto f = filled();
    ui::Script s{ui::button(ui::vbOK)};
    f->OK_Click();
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(s.messages(), QStringList{QStringLiteral(
                                "Сообщение не отправлено.\n\nПричина: в настройках программы не указаны: сервер "
                                "исходящей почты, пароль почтового ящика")});
}

// Calls Send_Mail directly, past the checks of OK_Click, with a path that was never created. The
// letter must still go, and the file comes back through notAttached.
TEST_F(SupportLetter, UnreadableFileDoesNotTurnASentLetterIntoAFailure) {
    auto f = filled();
    QStringList notAttached;
    const mail::SendResult r = f->Send_Mail("help@example.org", "Тема", "Текст", {dir.file("исчез.txt")}, &notAttached);
    EXPECT_TRUE(r.sent());
    EXPECT_EQ(fake.calls, 1);
    ASSERT_EQ(notAttached.size(), 1);
    // Each entry is the path, a colon and the reason; the reason's wording is not checked here.
    EXPECT_TRUE(notAttached[0].startsWith(dir.file("исчез.txt") + ": "));
    // With no file attached the letter is not multipart, so the reader finds no parts. It also
    // shows that Send_Mail does not add the log by itself.
    EXPECT_EQ(mimetest::read(fake.mime).parts.size(), 0);  // the text alone
}

TEST_F(SupportLetter, SentLetterWithAnUnreadableFileIsReportedSentNamingTheFile) {
    // A file that exists but cannot be read, whoever runs the test.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    auto f = filled();
    f->setAttachment(0, unreadable);
    ui::Script s{ui::button(ui::vbOK)};
    f->OK_Click();
    ASSERT_EQ(fake.calls, 1);
    // A single message means the question about vanished files was not asked: the file exists, and
    // its fault shows up only when it is read. It is then named inside the success report.
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral(
        "Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа на обращения составляет от 1 "
        "до 3 рабочих дней.\n\nНе удалось приложить к письму файлы:\n/proc/self/mem: ")))
        << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
    EXPECT_EQ(StatusText(), QStringLiteral("Сообщение успешно отправлено"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
}

// Walks one row through a cancelled choice, a choice, a refused clearing and a confirmed one.
TEST_F(SupportLetter, ChoosingAndClearingAttachmentRows) {
    testutil::writeFile(dir.file("f.txt"), "x");
    frmTPmail f;
    {
        // An empty path is how the file dialog reports a cancel; the row must stay empty after it.
        ui::Script s{ui::text(QString())};  // cancelled
        f.Command1_Click(0);
        EXPECT_EQ(s.asked()[0].kind, ui::Kind::OpenFile);
        EXPECT_EQ(s.asked()[0].text, QStringLiteral("Письмо в техническую поддержку"));
        EXPECT_EQ(s.asked()[0].defaultText, dir.path());
    }
    EXPECT_TRUE(f.attachmentPath(0).isEmpty());
    {
        ui::Script s{ui::text(dir.file("f.txt"))};
        f.Command1_Click(0);
    }
    EXPECT_EQ(f.Text3[0]->text(), "f.txt");
    EXPECT_EQ(f.attachmentPath(0), dir.file("f.txt"));
    // The folder of the chosen file is remembered, under a key of its own, not the file's full
    // path.
    EXPECT_EQ(user("frmMAILFile"), dir.path());
    {
        ui::Script s;  // an empty row asks nothing
        f.Command2_Click(1);
    }
    {
        ui::Script s{ui::button(ui::vbNo)};
        f.Command2_Click(0);
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Очистить поле?")});
        // The second button, No, is the default, so pressing Enter by accident does not clear the
        // row.
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    }
    EXPECT_EQ(f.attachmentPath(0), dir.file("f.txt"));
    {
        ui::Script s{ui::button(ui::vbYes)};
        f.Command2_Click(0);
    }
    EXPECT_TRUE(f.attachmentPath(0).isEmpty());
    EXPECT_TRUE(f.Text3[0]->text().isEmpty());
    // The list follows the rows: clearing the row also takes the file off what will be sent.
    EXPECT_EQ(f.lstSent->count(), 0);
}

// Checks the password in three places: the stored value, the settings file on disk and the loaded
// settings. In the first two it must not be readable, in the last it must come back whole.
TEST(SupportMailSettingsStore, PasswordStoredEncryptedOthersPlain) {
    testutil::TempAppDir dir;
    const SupportMailSettings empty = LoadSupportMailSettings();
    EXPECT_EQ(empty.port, 465);
    // Server, sender, password and support address are missing; the port is not counted because it
    // has a default.
    EXPECT_EQ(MissingSupportMailSettings(empty).size(), 4);

    SaveSupportMailSettings({"smtp.example.org", 587, "box@example.org", "Pa55word-XYZ", "help@example.org"});
    const QString stored = settings::GetSetting("Settings", supportkeys::kPassword);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("Pa55word"));
    settings::Flush();  // the file as the end of the command writes it
    EXPECT_FALSE(testutil::readFile(settings::storePath()).contains("Pa55word"));
    EXPECT_EQ(DecryptStr(stored), "Pa55word-XYZ");
    const SupportMailSettings s = LoadSupportMailSettings();
    EXPECT_EQ(s.server, "smtp.example.org");
    EXPECT_EQ(s.port, 587);
    EXPECT_EQ(s.sender, "box@example.org");
    EXPECT_EQ(s.password, "Pa55word-XYZ");
    EXPECT_EQ(s.supportAddress, "help@example.org");
    EXPECT_TRUE(MissingSupportMailSettings(s).isEmpty());
    // A password put into the store in clear is not taken for a stored one.
    settings::SaveSetting("Settings", supportkeys::kPassword, "Pa55word-XYZ");
    EXPECT_TRUE(LoadSupportMailSettings().password.isEmpty());
}

// A port written by hand in the settings that is no port (a word, none, out of the ports' range) takes the usual
// port of mail sent over a protected connection, and the usage log names what the setting held; a port in range is
// kept, spaces round it aside; none stored is the usual port without a word.
TEST(SupportMailSettingsStore, APortThatIsNoPortTakesTheUsualOne) {
    testutil::TempAppDir dir;
    const struct {
        const char* stored;
        int port;
        bool logged;
    } cases[] = {{"почта", 465, true}, {"0", 465, true},      {"-25", 465, true},       {"65536", 465, true},
                 {"inf", 465, true},   {"nan", 465, true},    {"587abc", 465, true},    {"", 465, false},
                 {" 587 ", 587, false}, {"65535", 65535, false}};
    // The range ends at 65535: that is kept, while "65536" gives 465 and a log line. The whole
    // text must be a number, so "587abc" is not read as 587. The empty value also gives 465, but
    // with nothing logged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ForgetToldSettings();
        // Starts each round with no log, so the line counted below comes from this round's value.
        QFile::remove(dir.file("logger"));
        settings::SaveSetting("Settings", supportkeys::kPort, QString::fromUtf8(c.stored));
        EXPECT_EQ(LoadSupportMailSettings().port, c.port);
        const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр Settings\\SupportMailPort не прочитан (\"") +
                            QString::fromUtf8(c.stored) + QStringLiteral("\"), взято значение по умолчанию 465")),
                  c.logged ? 1 : 0)
            << log.toStdString();
    }
}

// The scripted callback acts in place of the user while the dialog is open and closes it as
// rejected. If no dialog were opened, the title would stay empty and the last check would fail.
TEST(SupportLetterCommand, OpensTheFormModally) {
    testutil::TempAppDir dir;
    QString title;
    ui::Script s{ui::dialog([&](QDialog* d) {
        title = d->windowTitle();
        EXPECT_NE(dynamic_cast<frmTPmail*>(d), nullptr);
        return int(QDialog::Rejected);
    })};
    ShowSupportLetter();
    EXPECT_EQ(title, QStringLiteral("Письмо в техническую поддержку"));
}

}  // namespace
