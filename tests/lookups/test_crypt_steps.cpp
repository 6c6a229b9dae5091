// Stored-password encryption on a library that fails one of its steps: nothing half-made is stored or read.
#include <gtest/gtest.h>

#include <QScopeGuard>

#include "platform/crypt/crypt.h"
#include "platform/crypt/cryptolibrary.h"
#include "testutil.h"

// Whichever step of the encryption library fails (no random bytes, no key, no context, a refused start, update,
// end or tag), a password is neither stored nor read: the empty text, which the settings window tells the user
// of, never a value without its salt, its tag or its last block, nor a text read without its tag checked. The
// failure is not remembered: the next call, on a library that works, stores and reads the password. The library
// stays loaded for the run, so this runs only in a run of its own (test_lookups_failing_crypto), which sets
// RASP_FAILING_CRYPTO.
TEST(Crypt, AStepTheLibraryFailsStoresAndReadsNothing) {
    if (qEnvironmentVariableIsEmpty("RASP_FAILING_CRYPTO")) GTEST_SKIP() << "runs as test_lookups_failing_crypto";
    testutil::TempAppDir dir;
    lazylib::Library& library = crypto::CryptoLibrary();
    ASSERT_FALSE(library.loaded()) << "an earlier test loaded " << library.fileName();
    library.setFileName(RASP_CRYPTO_STUB);
    const QString clear = QStringLiteral("пароль почты");
    const QString stored = EncryptStr(clear);
    ASSERT_TRUE(library.loaded());
    ASSERT_EQ(DecryptStr(stored), clear) << "the stand-in library does not pass its calls on";
    using Fail = void (*)(const char* name, int nth);
    const auto fail = reinterpret_cast<Fail>(library.function("rasp_cryptostub_fail"));
    ASSERT_NE(fail, nullptr);
    const auto letThrough = qScopeGuard([fail] { fail(nullptr, 0); });

    const struct {
        const char* function;
        int nth;  // which of its calls in one encryption or decryption
    } encryptSteps[] = {{"RAND_bytes", 1},         {"PKCS5_PBKDF2_HMAC", 1},   {"EVP_CIPHER_CTX_new", 1},
                        {"EVP_EncryptInit_ex", 1}, {"EVP_CIPHER_CTX_ctrl", 1}, {"EVP_EncryptInit_ex", 2},
                        {"EVP_EncryptUpdate", 1},  {"EVP_EncryptUpdate", 2},   {"EVP_EncryptFinal_ex", 1},
                        {"EVP_CIPHER_CTX_ctrl", 2}},
      decryptSteps[] = {{"PKCS5_PBKDF2_HMAC", 1},   {"EVP_CIPHER_CTX_new", 1}, {"EVP_DecryptInit_ex", 1},
                        {"EVP_CIPHER_CTX_ctrl", 1}, {"EVP_DecryptInit_ex", 2}, {"EVP_DecryptUpdate", 1},
                        {"EVP_DecryptUpdate", 2},   {"EVP_CIPHER_CTX_ctrl", 2}, {"EVP_DecryptFinal_ex", 1}};
    for (const auto& step : encryptSteps) {
        fail(step.function, step.nth);
        EXPECT_EQ(EncryptStr(clear), QString()) << "encryption past a failed " << step.function << " #" << step.nth;
        fail(nullptr, 0);
        const QString again = EncryptStr(clear);
        EXPECT_FALSE(again.isEmpty()) << "after " << step.function;
        EXPECT_EQ(DecryptStr(again), clear) << "after " << step.function;
    }
    for (const auto& step : decryptSteps) {
        fail(step.function, step.nth);
        EXPECT_EQ(DecryptStr(stored), QString()) << "decryption past a failed " << step.function << " #" << step.nth;
        fail(nullptr, 0);
        EXPECT_EQ(DecryptStr(stored), clear) << "after " << step.function;
    }
}
