/*
 * Drives the program's password from the dialogs down to the stored hash. A `ui::Script` holds the
 * answers a test gives in advance, in the order the dialogs and message boxes ask for them; an
 * answer can type and press buttons itself, and the confirmation's answer follows that of the
 * dialog that leads to it. `frmLogin` is one shared instance that keeps its text and outcome
 * between openings, so the tests reset it where a fresh start is meant. The last tests check the
 * hash format, a library lacking functions, and the login dialog with a user name.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "data/globals.h"
#include "override.h"
#include "platform/crypt/crypt.h"
#include "platform/crypt/cryptolibrary.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/ui/ui.h"
#include "shell/frmLogin.h"
#include "shell/frmLogin2.h"
#include "shell/frmLoginMulti.h"
#include "shell/password.h"
#include "testutil.h"

namespace {
// The settings file as the end of the command writes it.
QByteArray writtenSettings(const QString& file) {
    // The flush has to come before the read, or the file may still lack values set a moment ago,
    // and a check that some text is absent from it would prove nothing.
    settings::Flush();
    return testutil::readFile(file);
}

// Each test is a fresh run: a new program folder, a new settings file and a new password dialog.
class ProgramPassword : public ::testing::Test {
protected:
    // The instance outlives a test, so it is dropped on both sides: text typed in an earlier test
    // can't reach this one, nor this one's text a later test.
    void SetUp() override { frmLogin::resetInstance(); }
    void TearDown() override { frmLogin::resetInstance(); }

    // The password dialog's answer: type `text` and press OK, as often as `tries` lists texts.
    static ui::Answer typeAndOk(QStringList tries) {
        // `tries` is captured by copy because the answer runs later, when this function has
        // returned and its parameter is gone.
        return ui::dialog([tries](QDialog* d) {
            auto* f = qobject_cast<frmLogin*>(d);
            EXPECT_NE(f, nullptr);
            // EXPECT_NE only records the failure and goes on, so the null pointer needs its own
            // way out; 0 is the value of QDialog::Rejected.
            if (!f) return 0;
            // The same instance may have been accepted at an earlier opening; a result left from
            // then could end the loop at the first text and pass a wrong password off as accepted.
            f->setResult(QDialog::Rejected);
            for (const QString& t : tries) {
                f->txtPassword->setText(t);
                f->cmdOK->click();
                // With {"секрет 42", "Секрет 42"} the first click leaves the result at Rejected
                // and the loop types the second text, which is accepted. If no text is accepted,
                // the loop runs out and the answer is Rejected.
                if (f->result() == QDialog::Accepted) break;
            }
            return f->result();
        });
    }
    // The confirmation dialog's answer: type `text` and press ОК, or press Отмена.
    static ui::Answer confirm(const QString& text) {
        return ui::dialog([text](QDialog* d) {
            auto* f = qobject_cast<frmLogin2*>(d);
            EXPECT_NE(f, nullptr);
            if (!f) return 0;
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Подтверждение пароля"));
            f->txtPassword->setText(text);
            f->cmdOK->click();
            return f->result();
        });
    }
    static ui::Answer cancelConfirmation() {
        return ui::dialog([](QDialog* d) {
            auto* f = qobject_cast<frmLogin2*>(d);
            if (f) f->cmdCancel->click();
            return QDialog::Rejected;
        });
    }
    QString settingsFileText() { return QString::fromUtf8(writtenSettings(dir.file("settings.ini"))); }

    testutil::TempAppDir dir;
};

}  // namespace

TEST_F(ProgramPassword, SetPasswordIsRefusedWhenWrongAndAcceptedWhenRightAtStartUp) {
    {
        ui::Script s{typeAndOk({"Секрет 42"}), confirm("Секрет 42"), ui::button(ui::vbOK)};
        ShowPasswordDialog();
        EXPECT_EQ(s.messages(), QStringList{"Пароль установлен."});
        EXPECT_EQ(s.asked().back().style, ui::vbInformation);
        EXPECT_EQ(s.unanswered(), 0u);
    }
    EXPECT_FALSE(SetPassw);
    EXPECT_TRUE(password::PasswordIsSet());

    frmLogin::resetInstance();  // the next start of the program
    {
        // The first text differs from the password only in the case of its first letter, so the
        // comparison must heed case. The box about the wrong password comes up during the first
        // click, between the two tries, which makes it entry 1 of `asked()`, after the dialog at
        // 0.
        ui::Script s{typeAndOk({"секрет 42", "Секрет 42"}), ui::button(ui::vbOK)};
        EXPECT_TRUE(CheckProgramPassword());
        EXPECT_EQ(s.messages(), QStringList{"Неверный пароль, введите заново!"});
        EXPECT_EQ(s.asked()[1].style, ui::vbCritical);
    }
    {
        ui::Script s{typeAndOk({"не тот"}), ui::button(ui::vbOK)};
        EXPECT_FALSE(CheckProgramPassword()) << "a wrong password never opens the program";
    }
    {
        // Spaces around the typed password are ignored.
        ui::Script s{typeAndOk({"  Секрет 42 "})};
        EXPECT_TRUE(CheckProgramPassword());
        EXPECT_TRUE(frmLogin::instance()->Ok);
    }
    {
        // The password is still set and `Ok` is still true from the block before, so the cancel
        // has to bring it back to false.
        ui::Script s{ui::dialog([](QDialog* d) {
            static_cast<frmLogin*>(d)->cmdCancel->click();
            return d->result();
        })};
        EXPECT_FALSE(CheckProgramPassword()) << "cancelled at start-up";
        EXPECT_FALSE(frmLogin::instance()->Ok);
    }
}

TEST_F(ProgramPassword, SettingsFileNeverHoldsThePasswordText) {
    // The Latin tail keeps the same bytes in UTF-8 and in the single-byte Cyrillic code pages, so
    // the search for "s3cret" would find the password even where its Cyrillic part was written in
    // another encoding.
    const QString secret = QStringLiteral("Пароль-s3cret");
    ui::Script s{typeAndOk({secret}), confirm(secret), ui::button(ui::vbOK)};
    ShowPasswordDialog();
    ASSERT_EQ(s.messages(), QStringList{"Пароль установлен."});

    const QString stored = settings::GetSetting("User", "Passw");
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(secret));
    const QByteArray file = writtenSettings(dir.file("settings.ini"));
    // An empty file would pass the three searches below without proving anything.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(file.contains("s3cret"));
    EXPECT_FALSE(file.contains(secret.toUtf8()));
    EXPECT_FALSE(QString::fromUtf8(file).contains(secret));
    EXPECT_TRUE(password::VerifyPassword(secret, stored));
}

TEST_F(ProgramPassword, TwoEqualEmptyEntriesRemoveThePassword) {
    password::StorePassword("старый");
    ASSERT_TRUE(password::PasswordIsSet());
    ui::Script s{typeAndOk({""}), confirm(""), ui::button(ui::vbOK)};
    ShowPasswordDialog();
    EXPECT_EQ(s.messages(), QStringList{"Пароль снят."});
    EXPECT_EQ(s.asked().back().style, ui::vbInformation);
    EXPECT_FALSE(password::PasswordIsSet());
    // The default "missing" would come back if the key were gone, so this tells a key kept with an
    // empty value from a key deleted.
    EXPECT_EQ(settings::GetSetting("User", "Passw", "missing"), QString());

    ui::Script none;  // with no password, start-up asks nothing
    EXPECT_TRUE(CheckProgramPassword());
    EXPECT_TRUE(none.asked().empty());
}

TEST_F(ProgramPassword, FirstUseWithEmptyBoxAndCancelledConfirmationRemovesThePassword) {
    password::StorePassword("старый");
    ui::Script s{typeAndOk({""}), cancelConfirmation(), ui::button(ui::vbOK)};
    ShowPasswordDialog();
    EXPECT_EQ(s.messages(), QStringList{"Пароль снят."});
    EXPECT_FALSE(password::PasswordIsSet());
}

TEST_F(ProgramPassword, MismatchedConfirmationStoresNothingAndSelectsTheText) {
    password::StorePassword("старый");
    const QString before = settings::GetSetting("User", "Passw");
    // Taken beforehand so that the dialog's state can be examined after it returns; this holds as
    // long as ShowPasswordDialog uses the shared instance and doesn't replace it.
    frmLogin* f = frmLogin::instance();
    ui::Script s{ui::dialog([](QDialog* d) {
                     auto* f = static_cast<frmLogin*>(d);
                     f->setResult(QDialog::Rejected);
                     f->txtPassword->setText("новый");
                     f->cmdOK->click();
                     return f->result();
                 }),
                 confirm("новый!"), ui::button(ui::vbOK)};
    ShowPasswordDialog();
    EXPECT_EQ(s.messages(), QStringList{"Повторный ввод неверен."});
    // Entry 0 is the password dialog, 1 the confirmation, 2 the box about the mismatch.
    EXPECT_EQ(s.asked()[2].style, ui::vbCritical);
    EXPECT_NE(f->result(), QDialog::Accepted) << "the dialog stays open";
    EXPECT_EQ(f->txtPassword->selectedText(), QStringLiteral("новый"));
    // A hash gets a new salt each time, so equal strings show that the old password was not even
    // stored afresh.
    EXPECT_EQ(settings::GetSetting("User", "Passw"), before);
    EXPECT_TRUE(PasswordMatches("старый", before));
}

TEST_F(ProgramPassword, CancelKeepsTheTypedTextForTheNextOpening) {
    ui::Script s{ui::dialog([](QDialog* d) {
                     auto* f = static_cast<frmLogin*>(d);
                     f->txtPassword->setText("набрано");
                     f->cmdCancel->click();
                     return f->result();
                 }),
                 ui::dialog([](QDialog* d) {
                     EXPECT_EQ(static_cast<frmLogin*>(d)->txtPassword->text(), QStringLiteral("набрано"));
                     return QDialog::Rejected;
                 })};
    ShowPasswordDialog();
    ShowPasswordDialog();
    EXPECT_FALSE(frmLogin::instance()->Ok);
    EXPECT_FALSE(password::PasswordIsSet());
}

// A password set with spaces at its ends, or of spaces alone, is typed in again as it was set, and not without them.
TEST_F(ProgramPassword, PasswordWithSpacesAtItsEndsCanStillBeTyped) {
    // Spaces typed in excess are forgiven at start-up, but spaces that belong to the password are
    // not: set as "пароль ", it is refused when typed as "пароль". Three spaces count as a
    // password, so the message says it was set, not removed.
    const struct {
        const char* set;
        const char* withoutSpaces;
    } cases[] = {{"пароль ", "пароль"}, {" пароль", "пароль"}, {"   ", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        // Each case starts with an empty dialog and no stored password, so nothing from the case
        // before can make it pass.
        frmLogin::resetInstance();
        ASSERT_TRUE(password::StorePassword(QString()));
        ui::Script s{typeAndOk({QString::fromUtf8(c.set)}), confirm(QString::fromUtf8(c.set)), ui::button(ui::vbOK)};
        ShowPasswordDialog();
        ASSERT_EQ(s.messages(), QStringList{"Пароль установлен."});
        const QString stored = password::StoredPassword();
        EXPECT_TRUE(PasswordMatches(QString::fromUtf8(c.set), stored));
        EXPECT_FALSE(PasswordMatches(QString::fromUtf8(c.withoutSpaces), stored));
    }
}

TEST(PasswordHash, SaltedAndTamperEvident) {
    const QString a = password::HashPassword("Секрет");
    const QString b = password::HashPassword("Секрет");
    EXPECT_NE(a, b) << "a random salt each time";
    EXPECT_TRUE(password::VerifyPassword("Секрет", a));
    EXPECT_TRUE(password::VerifyPassword("Секрет", b));
    EXPECT_FALSE(password::VerifyPassword("секрет", a));
    EXPECT_EQ(password::HashPassword(""), QString());

    QString tampered = a;
    // An A becomes B and anything else becomes A, so the character is sure to change. Base64 ends
    // in at most two padding signs, so the third character from the end is data.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(password::VerifyPassword("Секрет", tampered));
    // The first value is the password itself in plain text: a stored value that isn't in the hash
    // format must not be compared as text. The next two have the four parts, but with a second
    // part that is no number or is zero.
    for (const QString& bad : {QStringLiteral("Секрет"), QStringLiteral("pbkdf2-sha256$x$y$z"),
                               QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA"), QString()})
        EXPECT_FALSE(password::VerifyPassword("Секрет", bad)) << bad.toStdString();
    // The right salt and hash under another scheme's name, or with a part that is not Base64, let nobody in.
    const QStringList parts = a.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    // Each value alters one part of a hash that was verified above, so the refusal is due to that
    // part. The last one repeats the third part as the fourth: well formed, but not the right
    // value.
    for (const QString& bad : {QStringList{"pbkdf2-sha1", parts[1], parts[2], parts[3]}.join(u'$'),
                               QStringList{parts[0], parts[1], parts[2] + "!", parts[3]}.join(u'$'),
                               QStringList{parts[0], parts[1], parts[2], "*" + parts[3]}.join(u'$'),
                               QStringList{parts[0], parts[1], QString(), parts[3]}.join(u'$'),
                               QStringList{parts[0], parts[1], parts[2], parts[2]}.join(u'$')})
        EXPECT_FALSE(password::VerifyPassword("Секрет", bad)) << bad.toStdString();
}

// An encryption library of another make under the library's name, with the hash but without the comparison and the
// cipher's steps: no typed password, right or wrong, passes for the stored one, and no other stored password is
// written or read; the usage log names each function missing. The library stays loaded for the run, so this runs only
// in a run of its own (test_shell_hashonly_crypto), which sets RASP_HASHONLY_CRYPTO.
TEST(PasswordHash, ALibraryWithoutTheComparisonLetsNoPasswordPass) {
    if (qEnvironmentVariableIsEmpty("RASP_HASHONLY_CRYPTO")) GTEST_SKIP() << "runs as test_shell_hashonly_crypto";
    testutil::TempAppDir dir;
    lazylib::Library& library = crypto::CryptoLibrary();
    // The file name must be set before the first load, since a library already loaded stays in use
    // and the test would then run against the wrong one.
    ASSERT_FALSE(library.loaded()) << "an earlier test loaded " << library.fileName();
    library.setFileName(RASP_CRYPTO_HASH_ONLY);
    // Static, so that the lambda given to `setLogSink` can reach it without a capture.
    static QStringList logged;
    logged.clear();
    lazylib::setLogSink([](const QString& line) { logged << line; });
    // A failed ASSERT returns from the test at once; the guard removes the sink on that way out
    // too.
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    const QString missing = QStringLiteral("Функция %1 не найдена в ") + QString::fromUtf8(RASP_CRYPTO_HASH_ONLY);

    const QString stored = password::HashPassword(QStringLiteral("Секрет"));
    ASSERT_FALSE(stored.isEmpty()) << "the hash is made by the library";
    for (const char* typed : {"Секрет", "другой", ""}) {
        SCOPED_TRACE(typed);
        // Cleared for each text, so the missing comparison has to be logged anew at each attempt,
        // not just at the first.
        logged.clear();
        EXPECT_FALSE(PasswordMatches(QString::fromUtf8(typed), stored));
        EXPECT_TRUE(logged.contains(missing.arg(QStringLiteral("CRYPTO_memcmp"))))
            << logged.join(u'\n').toStdString();
    }

    logged.clear();
    EXPECT_EQ(EncryptStr(QStringLiteral("пароль почты")), QString());
    // The whole list is compared, not searched: both functions are named, in this order, and no
    // later step of the cipher is reported after them.
    EXPECT_EQ(logged, QStringList({missing.arg(QStringLiteral("EVP_aes_256_gcm")),
                                   missing.arg(QStringLiteral("EVP_EncryptInit_ex"))}));
    logged.clear();
    EXPECT_EQ(DecryptStr(QStringLiteral("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8w")),
              QString());
    EXPECT_EQ(logged, QStringList({missing.arg(QStringLiteral("EVP_aes_256_gcm")),
                                   missing.arg(QStringLiteral("EVP_DecryptInit_ex"))}));
}

TEST(LoginMulti, RemembersTheUserAndHandsOverBoth) {
    testutil::TempAppDir dir;
    // What the dialog hands over is put back as the test found it.
    testutil::Override<bool> dialOkKept(DialOK);
    {
        frmLoginMulti f;
        EXPECT_EQ(f.windowTitle(), ui::appTitle());
        EXPECT_EQ(f.txtLogin->text(), QStringLiteral("Администратор"));
        f.txtLogin->setText("Иванова");
        f.txtPassword->setText("123");
        // Lowered first, so that the true found below can only come from the click on OK.
        DialOK = false;
        f.cmdOK->click();
        EXPECT_TRUE(DialOK);
        EXPECT_EQ(f.loginName, QStringLiteral("Иванова"));
        EXPECT_EQ(f.password, QStringLiteral("123"));
        EXPECT_FALSE(writtenSettings(dir.file("settings.ini")).contains("123"));
    }
    // A new dialog object, so the name can't come from the first one's fields: it has to have been
    // kept outside the dialog.
    frmLoginMulti g;
    EXPECT_EQ(g.txtLogin->text(), QStringLiteral("Иванова"));
    g.cmdCancel->click();
    // DialOK is still true from the first dialog's OK, so the cancel must clear it.
    EXPECT_FALSE(DialOK);
}
