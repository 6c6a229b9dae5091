// Encrypting and decrypting a stored password: the pass phrase, the key derived with the salt, AES-256-GCM and
// the stored text's format. The library's functions are reached through cryptolibrary.cpp.
#include "crypt.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <memory>

#include "cryptolibrary.h"
#include "platform/settings/settings.h"

namespace crypto {

QString passPhrase() {
    return settings::GetSetting(QString::fromLatin1(kPassPhraseSection), QString::fromLatin1(kPassPhraseKey),
                                QStringLiteral("tzu9rqp2hxnb8jlw4gysoc"));
}

}  // namespace crypto

namespace {

constexpr unsigned char kFormat = 1;  // the first byte of every stored form; a later layout gets a new number
constexpr int kSaltLen = 16;
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;
constexpr int kKeyLen = 32;
constexpr int kIterations = 100000;
constexpr int kHeaderLen = 1 + kSaltLen + kNonceLen;

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// The key of a pass phrase and salt; empty when the derivation fails.
QByteArray deriveKey(const QString& phrase, const unsigned char* salt) {
    const QByteArray p = phrase.toUtf8();
    QByteArray key(kKeyLen, '\0');
    if (PKCS5_PBKDF2_HMAC(p.constData(), static_cast<int>(p.size()), salt, kSaltLen, kIterations, EVP_sha256(), kKeyLen,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

const unsigned char* bytes(const QByteArray& a) { return reinterpret_cast<const unsigned char*>(a.constData()); }
unsigned char* bytes(QByteArray& a) { return reinterpret_cast<unsigned char*>(a.data()); }

}  // namespace

QString EncryptStr(const QString& text) {
    if (text.isEmpty()) return QString();
    if (!crypto::CryptoLibrary().loadOrLog()) return QString();
    QByteArray out(kHeaderLen, '\0');
    out[0] = static_cast<char>(kFormat);
    unsigned char* salt = bytes(out) + 1;
    unsigned char* nonce = salt + kSaltLen;
    if (RAND_bytes(salt, kSaltLen + kNonceLen) != 1) return QString();
    const QByteArray key = deriveKey(crypto::passPhrase(), salt);
    if (key.isEmpty()) return QString();

    const QByteArray plain = text.toUtf8();
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return QString();
    QByteArray cipher(plain.size() + kTagLen, '\0');
    int len = 0;
    // The format byte is authenticated along with the text, so it cannot be swapped either.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(out), 1) != 1 ||
        EVP_EncryptUpdate(ctx.get(), bytes(cipher), &len, bytes(plain), static_cast<int>(plain.size())) != 1)
        return QString();
    int total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), bytes(cipher) + total, &len) != 1) return QString();
    total += len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLen, bytes(cipher) + total) != 1) return QString();
    cipher.resize(total + kTagLen);
    out += cipher;
    return QString::fromLatin1(out.toBase64());
}

namespace {
// A stored value the working library refuses (changed, cut, or made under another pass phrase) reads as the empty
// text, as a missing one does; the usage log says so, without the value, so that a password the program suddenly
// "forgets" can be traced. A library that is missing or lacks a function has said its own line already.
QString notOurs() {
    lazylib::note(
        QStringLiteral("Сохраненный пароль не расшифрован: значение изменено или сохранено с другой "
                       "ключевой фразой; он читается как пустой."));
    return QString();
}
}  // namespace

QString DecryptStr(const QString& text) {
    if (text.isEmpty()) return QString();
    if (!crypto::CryptoLibrary().loadOrLog()) return QString();
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return notOurs();
    const QByteArray data = *decoded;
    if (data.size() < kHeaderLen + kTagLen || static_cast<unsigned char>(data[0]) != kFormat) return notOurs();

    const unsigned char* salt = bytes(data) + 1;
    const unsigned char* nonce = salt + kSaltLen;
    const unsigned char* cipher = nonce + kNonceLen;
    const int cipherLen = static_cast<int>(data.size()) - kHeaderLen - kTagLen;
    QByteArray tag = data.right(kTagLen);
    const QByteArray key = deriveKey(crypto::passPhrase(), salt);
    if (key.isEmpty()) return QString();

    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return QString();
    QByteArray plain(cipherLen + kTagLen, '\0');
    int len = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLen, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(data), 1) != 1 ||
        EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, cipher, cipherLen) != 1)
        return QString();
    int total = len;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLen, bytes(tag)) != 1) return QString();
    // The tag check happens here: anything changed in the stored text fails it.
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + total, &len) != 1) return notOurs();
    total += len;
    plain.resize(total);
    return QString::fromUtf8(plain);
}
