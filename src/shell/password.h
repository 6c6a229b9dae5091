#pragma once
// The program password of the user account, kept in the per-user settings ("User" / "Passw") only as a
// salted PBKDF2 hash: the settings file never holds the password itself, and the same password never gives
// the same stored text twice. An empty or missing value means that no password is set. Making or checking a
// password raises vb::RuntimeError when the encryption library cannot be loaded (written in the usage log).
#include <QString>

namespace password {

// The stored form of a password: "pbkdf2-sha256$<iterations>$<salt>$<hash>" with base64 salt and hash.
// The empty text gives the empty text (no password).
QString HashPassword(const QString& text);

// Whether a typed text is the password that the stored form was made from. A stored form that is not one
// of ours (damaged, edited by hand) matches nothing.
bool VerifyPassword(const QString& text, const QString& stored);

// Setting the password: the empty text removes it. False (and the setting unchanged) when no hash could be
// made.
bool StorePassword(const QString& text);
QString StoredPassword();
bool PasswordIsSet();

}  // namespace password
