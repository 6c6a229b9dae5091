// Stored-password encryption: round trips, the empty text, and values that were tampered with.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QScopeGuard>

#include "platform/crypt/crypt.h"
#include "platform/crypt/cryptolibrary.h"
#include "platform/settings/settings.h"
#include "testutil.h"

namespace {
QStringList g_logged;
void keepLine(const QString& line) { g_logged << line; }
}  // namespace

// Without the encryption library a password is neither stored nor read, never kept in the clear in its place: each
// call gives the empty text and leaves a line in the usage log that names the library. The library is looked for
// again at the next call, and found there once it is. First in this program: no other test has loaded it yet.
TEST(Crypt, WithoutTheEncryptionLibraryNothingIsStoredAndTheLogSaysWhy) {
    testutil::TempAppDir dir;
    lazylib::Library& library = crypto::CryptoLibrary();
    if (library.loaded()) GTEST_SKIP() << "an earlier test loaded " << library.fileName() << ": run this one alone";
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    const char* const real = library.fileName();
    library.setFileName("libraspmissing.so.0");
    {
        const auto back = qScopeGuard([&] { library.setFileName(real); });
        g_logged.clear();
        EXPECT_EQ(EncryptStr(QStringLiteral("пароль")), QString());
        EXPECT_EQ(DecryptStr(QStringLiteral("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8w")),
                  QString());
        ASSERT_EQ(g_logged.size(), 2) << g_logged.join(u'\n').toStdString();
        for (const QString& line : g_logged)
            EXPECT_TRUE(line.startsWith(QStringLiteral("Не загружена библиотека шифрования (libraspmissing.so.0): ")))
                << line.toStdString();
        EXPECT_FALSE(library.loaded());
    }
    g_logged.clear();
    const QString stored = EncryptStr(QStringLiteral("пароль"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(DecryptStr(stored), QStringLiteral("пароль"));
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();
}

// A library found under the encryption library's name that is another library (or a version without these
// functions) stores and reads nothing either: the first function it lacks ends the encryption there, named in the
// usage log, and no half-made value (a salt never drawn, a key never derived) is used. Once a library is loaded it
// stays for the run, so this runs only in a run of its own (test_lookups_foreign_crypto), which sets
// RASP_FOREIGN_CRYPTO.
TEST(Crypt, ALibraryWithoutTheFunctionsStoresAndReadsNothing) {
    if (qEnvironmentVariableIsEmpty("RASP_FOREIGN_CRYPTO")) GTEST_SKIP() << "runs as test_lookups_foreign_crypto";
    testutil::TempAppDir dir;
    lazylib::Library& library = crypto::CryptoLibrary();
    ASSERT_FALSE(library.loaded()) << "an earlier test loaded " << library.fileName();
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    // The compression library: always there (the toolkit needs it), and without a single function of encryption.
    library.setFileName("libz.so.1");
    const QString missing = QStringLiteral("Функция %1 не найдена в libz.so.1");

    g_logged.clear();
    EXPECT_EQ(EncryptStr(QStringLiteral("пароль")), QString());
    EXPECT_TRUE(library.loaded());
    EXPECT_EQ(g_logged, QStringList{missing.arg(QStringLiteral("RAND_bytes"))});

    g_logged.clear();
    EXPECT_EQ(DecryptStr(QStringLiteral("AQIDBAUGBwgJCgsMDQ4PEBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8w")),
              QString());
    EXPECT_EQ(g_logged, QStringList({missing.arg(QStringLiteral("EVP_sha256")),
                                     missing.arg(QStringLiteral("PKCS5_PBKDF2_HMAC"))}));
}

TEST(Crypt, RoundTripsTextsAndKeepsTheEmptyText) {
    testutil::TempAppDir dir;
    for (const QString& clear : {QStringLiteral("пароль Ёжик 123"), QStringLiteral("x"),
                                 QString(500, QChar(u'ж')) + QStringLiteral("\n\t=;\"")}) {
        const QString stored = EncryptStr(clear);
        ASSERT_FALSE(stored.isEmpty()) << clear.toStdString();
        EXPECT_NE(stored, clear);
        // Plain base64: safe in the settings file whatever the text.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/=]+$")).match(stored).hasMatch());
        EXPECT_EQ(DecryptStr(stored), clear);
        // A random salt and nonce: the same password is never stored the same way twice.
        EXPECT_NE(EncryptStr(clear), stored);
    }
    EXPECT_EQ(EncryptStr(QString()), QString());
    EXPECT_EQ(DecryptStr(QString()), QString());

    // Stored through the settings file and read back.
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("МППароль"), EncryptStr(QStringLiteral("секрет")));
    EXPECT_EQ(DecryptStr(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("МППароль"))),
              QStringLiteral("секрет"));
}

// Each refused value leaves one line in the usage log, which does not hold the value; a value that decrypts, none.
TEST(Crypt, TamperedOrForeignValuesDecryptToTheEmptyText) {
    testutil::TempAppDir dir;
    lazylib::setLogSink(&keepLine);
    const auto noSink = qScopeGuard([] { lazylib::setLogSink(nullptr); });
    const QString stored = EncryptStr(QStringLiteral("пароль"));
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    const auto refusedAndLogged = [](const QString& value) {
        g_logged.clear();
        EXPECT_EQ(DecryptStr(value), QString());
        ASSERT_EQ(g_logged.size(), 1) << g_logged.join(u'\n').toStdString();
        EXPECT_TRUE(g_logged[0].startsWith(QStringLiteral("Сохраненный пароль не расшифрован")))
            << g_logged[0].toStdString();
        EXPECT_FALSE(g_logged[0].contains(value)) << "the refused value is not written to the log";
    };
    // Flip one bit in every position in turn: format byte, salt, nonce, cipher text and tag.
    for (int i = 0; i < raw.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray bad = raw;
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        refusedAndLogged(QString::fromLatin1(bad.toBase64()));
    }
    for (const QString& junk : {QStringLiteral("не base64 !!!"), QStringLiteral("AAAA"), stored.left(stored.size() / 2),
                                QString::fromLatin1(raw.left(raw.size() - 1).toBase64())}) {
        SCOPED_TRACE(junk.toStdString());
        refusedAndLogged(junk);
    }
    g_logged.clear();
    EXPECT_EQ(DecryptStr(stored), QStringLiteral("пароль"));
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(u'\n').toStdString();

    // The pass phrase is a setting: a value made under another phrase does not decrypt.
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("CryptPassPhrase"),
                          QStringLiteral("другая фраза"));
    EXPECT_EQ(DecryptStr(stored), QString());
    const QString other = EncryptStr(QStringLiteral("пароль"));
    EXPECT_EQ(DecryptStr(other), QStringLiteral("пароль"));
    settings::DeleteSetting(QStringLiteral("Settings"), QStringLiteral("CryptPassPhrase"));
    EXPECT_EQ(DecryptStr(stored), QStringLiteral("пароль"));
}
