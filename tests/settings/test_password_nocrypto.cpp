// The program password without the encryption library: it can be neither set nor checked, and the user is told why
// each time while the password window stays open. Run alone (its own test entry): any earlier test loads the library.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "data/globals.h"
#include "platform/crypt/cryptolibrary.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "shell/frmLogin.h"
#include "shell/frmLogin2.h"
#include "shell/password.h"
#include "testutil.h"

namespace {

// The password window's answer: `typed` entered and OK pressed once (with the confirmation typed the same way when it
// comes), then Отмена; what the window was when OK had done its work is kept in `stayedOpen`.
ui::Answer typeOkThenCancel(const QString& typed, bool* stayedOpen) {
    return ui::dialog([typed, stayedOpen](QDialog* d) {
        auto* f = qobject_cast<frmLogin*>(d);
        EXPECT_NE(f, nullptr);
        if (!f) return 0;
        f->setResult(QDialog::Rejected);
        f->txtPassword->setText(typed);
        f->cmdOK->click();
        *stayedOpen = f->result() != QDialog::Accepted;
        f->cmdCancel->click();
        return f->result();
    });
}

ui::Answer confirm(const QString& typed) {
    return ui::dialog([typed](QDialog* d) {
        auto* f = qobject_cast<frmLogin2*>(d);
        EXPECT_NE(f, nullptr);
        if (!f) return 0;
        f->txtPassword->setText(typed);
        f->cmdOK->click();
        return f->result();
    });
}

}  // namespace

TEST(ProgramPassword, WithoutTheEncryptionLibraryItIsNeitherSetNorCheckedAndTheUserIsTold) {
    lazylib::Library& library = crypto::CryptoLibrary();
    if (library.loaded()) GTEST_SKIP() << "an earlier test loaded " << library.fileName() << ": run this one alone";
    const char* const real = library.fileName();
    library.setFileName("libraspmissing.so.0");
    testutil::TempAppDir dir;
    frmLogin::resetInstance();
    const auto back = qScopeGuard([&] {
        library.setFileName(real);
        frmLogin::resetInstance();
    });
    const QString missing = QStringLiteral("Не загружена библиотека шифрования (libraspmissing.so.0)");

    bool stayedOpen = false;
    {
        ui::Script s{typeOkThenCancel("Секрет 42", &stayedOpen), confirm("Секрет 42"), ui::button(ui::vbOK)};
        ShowPasswordDialog();
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
        EXPECT_TRUE(s.messages()[0].startsWith(missing)) << s.messages()[0].toStdString();
        EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(password::PasswordIsSet());
    }

    // A password stored by a run that had the library: the start cannot check it and does not open the program.
    const QString stored =
        QStringLiteral("pbkdf2-sha256$100000$") + QString::fromLatin1(QByteArray(16, 's').toBase64()) + u'$' +
        QString::fromLatin1(QByteArray(32, 'h').toBase64());
    settings::SaveSetting("User", "Passw", stored);
    frmLogin::resetInstance();
    stayedOpen = false;
    {
        ui::Script s{typeOkThenCancel("Секрет 42", &stayedOpen), ui::button(ui::vbOK)};
        EXPECT_FALSE(CheckProgramPassword());
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
        EXPECT_TRUE(s.messages()[0].startsWith(missing)) << s.messages()[0].toStdString();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(settings::GetSetting("User", "Passw"), stored);
    }
    EXPECT_FALSE(library.loaded());
}
