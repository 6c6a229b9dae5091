#pragma once
// Encryption of the passwords that the program keeps in the per-user settings store.
//
// The stored form is base64 text (safe for the settings file) of: a format byte, a random salt, a random
// nonce, the AES-256-GCM cipher text and its authentication tag. The key comes from the pass phrase through
// PBKDF2-HMAC-SHA256 with that salt, so the same password never gives the same stored text twice, and a
// changed or damaged value is detected instead of decrypting to rubbish.
#include <QString>

// The stored form of a text; the empty text stays empty. When encryption fails the result is the empty text (an
// encryption library that cannot be loaded is written in the usage log).
QString EncryptStr(const QString& text);

// The clear text of a stored form; the empty text stays empty. A value that was changed, damaged, made with
// another pass phrase or is not a stored form at all gives the empty text.
QString DecryptStr(const QString& text);

namespace crypto {

// The pass phrase lives in the settings store (section "Settings", key "CryptPassPhrase") so that an
// installation can set its own; without it the program's built-in phrase is used.
QString passPhrase();
inline constexpr const char* kPassPhraseSection = "Settings";
inline constexpr const char* kPassPhraseKey = "CryptPassPhrase";

}  // namespace crypto
