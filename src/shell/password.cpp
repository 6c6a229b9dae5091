// The program password's salted PBKDF2 hash: made, checked, stored and read from the per-user settings. The
// dialogs that ask for it are frmLogin.cpp and frmLogin2.cpp.
#include "password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>

#include "platform/crypt/cryptolibrary.h"
#include "platform/settings/settings.h"

namespace password {

namespace {
constexpr const char* kScheme = "pbkdf2-sha256";
// Used for new hashes only: the count is written into the stored text and VerifyPassword uses the
// one it finds there, so changing this keeps existing passwords working.
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
// VerifyPassword refuses a stored hash of any other length, so changing this makes every password
// already stored fail to match.
constexpr int kHashBytes = 32;

QByteArray derive(const QByteArray& secret, const QByteArray& salt, int iterations) {
    QByteArray out(kHashBytes, '\0');
    const int ok =
        PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()));
    // An empty array signals failure; both callers test for it before using the result.
    return ok == 1 ? out : QByteArray();
}
}  // namespace

QString HashPassword(const QString& text) {
    if (text.isEmpty()) return {};
    crypto::CryptoLibrary().require();
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) return {};
    const QByteArray hash = derive(text.toUtf8(), salt, kIterations);
    if (hash.isEmpty()) return {};
    // Base64 has no "$", so the text always splits back into exactly four parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool VerifyPassword(const QString& text, const QString& stored) {
    const QStringList parts = stored.split(u'$');
    // An empty stored text splits into one part and is refused here, before the encryption library
    // is needed.
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme)) return false;
    crypto::CryptoLibrary().require();
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The count comes from an editable setting; the upper limit bounds how long one check can
    // take.
    if (!ok || iterations < 1 || iterations > 10000000) return false;
    // By default Qt skips characters that are not base64; aborting makes a damaged value fail
    // instead of decoding to other bytes.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return false;
    const QByteArray typed = derive(text.toUtf8(), salt.decoded, iterations);
    // A failed derivation is empty, and the comparison below reads kHashBytes bytes from it.
    if (typed.size() != kHashBytes) return false;
    // The comparison takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(typed.constData(), hash.decoded.constData(), kHashBytes) == 0;
}

bool StorePassword(const QString& text) {
    const QString stored = HashPassword(text);
    // An empty hash means either "no password" or a failure; without this test a failed hash would
    // be saved as empty and remove the current password.
    if (stored.isEmpty() && !text.isEmpty()) return false;
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Passw"), stored);
    return true;
}

QString StoredPassword() { return settings::GetSetting(QStringLiteral("User"), QStringLiteral("Passw")); }

bool PasswordIsSet() { return !StoredPassword().isEmpty(); }

}  // namespace password
