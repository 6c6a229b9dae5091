// The functions of the encryption library that the program calls, each a stand-in that loads the library at the
// first call; the library's headers hold each to its parameters.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "cryptolibrary.h"

namespace crypto {

// Defines the OpenSSL calls for random bytes, PBKDF2, SHA-256, constant-time comparison and
// AES-256-GCM under their own names, so callers include the usual OpenSSL headers. The definitions
// share one lazylib::Library, which this accessor constructs when first called and returns by
// reference from then on. Being local to the function, the object is ready even for a caller in
// another unit's static initialisation.
lazylib::Library& CryptoLibrary() {
    static lazylib::Library library(RASP_CRYPTO_FILE, "библиотека шифрования");
    return library;
}

}  // namespace crypto

namespace {
// Binding this reference runs the accessor during static initialisation, so the Library object is
// constructed then, while loading still waits for a first call.
lazylib::Library& cryptoLibrary = crypto::CryptoLibrary();
}  // namespace

// The parenthesised lists are the parameters and the same names passed on, so their order must
// match. CRYPTO_memcmp alone takes the _OR form, with a final 1: its result is 0 for equal
// buffers, so 1 reads as a mismatch.
LAZYLIB_FUNCTION(cryptoLibrary, int, RAND_bytes, (unsigned char *buf, int num), (buf, num))
LAZYLIB_FUNCTION(cryptoLibrary, int, PKCS5_PBKDF2_HMAC, (const char *pass, int passlen, const unsigned char *salt, int saltlen, int iter, const EVP_MD *digest, int keylen, unsigned char *out), (pass, passlen, salt, saltlen, iter, digest, keylen, out))
LAZYLIB_FUNCTION(cryptoLibrary, const EVP_MD*, EVP_sha256, (), ())
LAZYLIB_FUNCTION_OR(cryptoLibrary, int, CRYPTO_memcmp, (const void *in_a, const void *in_b, size_t len), (in_a, in_b, len), 1)
LAZYLIB_FUNCTION(cryptoLibrary, const EVP_CIPHER*, EVP_aes_256_gcm, (), ())
LAZYLIB_FUNCTION(cryptoLibrary, EVP_CIPHER_CTX*, EVP_CIPHER_CTX_new, (), ())
LAZYLIB_FUNCTION(cryptoLibrary, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX *c), (c))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX *ctx, int type, int arg, void *ptr), (ctx, type, arg, ptr))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_EncryptInit_ex, (EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, ENGINE *impl, const unsigned char *key, const unsigned char *iv), (ctx, cipher, impl, key, iv))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_EncryptUpdate, (EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl, const unsigned char *in, int inl), (ctx, out, outl, in, inl))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl), (ctx, out, outl))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_DecryptInit_ex, (EVP_CIPHER_CTX *ctx, const EVP_CIPHER *cipher, ENGINE *impl, const unsigned char *key, const unsigned char *iv), (ctx, cipher, impl, key, iv))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_DecryptUpdate, (EVP_CIPHER_CTX *ctx, unsigned char *out, int *outl, const unsigned char *in, int inl), (ctx, out, outl, in, inl))
LAZYLIB_FUNCTION(cryptoLibrary, int, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX *ctx, unsigned char *outm, int *outl), (ctx, outm, outl))
