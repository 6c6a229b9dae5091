// An encryption library whose steps can be made to fail one at a time, loaded by the tests in place of the system's
// own: each function passes its call on to the system's library, except the call chosen by rasp_cryptostub_fail,
// which fails as the library's own functions fail (0, or no context). Nothing of the program is in here.
// Built with RASP_CRYPTOSTUB_HASH_ONLY it is a library of another make under the same name: the random bytes, the
// key derivation and its digest and the cipher context, and none of the comparison and the cipher's steps.
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <string>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string g_failing;
int g_callsLeft = 0;

void* real(const char* name) {
    static void* library = ::dlopen(RASP_REAL_CRYPTO, RTLD_NOW | RTLD_LOCAL);
    return library ? ::dlsym(library, name) : nullptr;
}

// Whether this call of `name` is the one chosen to fail.
bool failsNow(const char* name) {
    if (g_failing != name || g_callsLeft <= 0) return false;
    return --g_callsLeft == 0;
}

}  // namespace

// From now on the `nth` call of `name` fails (once); a null name lets every call through again.
STUB_EXPORT void rasp_cryptostub_fail(const char* name, int nth) {
    g_failing = name ? name : "";
    g_callsLeft = name ? nth : 0;
}

#define STUB(result, failure, name, params, args)                                 \
    STUB_EXPORT result name params {                                              \
        if (failsNow(#name)) return failure;                                      \
        return reinterpret_cast<decltype(&::name)>(real(#name)) args;             \
    }

STUB(int, 0, RAND_bytes, (unsigned char* buf, int num), (buf, num))
STUB(int, 0, PKCS5_PBKDF2_HMAC,
     (const char* pass, int passlen, const unsigned char* salt, int saltlen, int iter, const EVP_MD* digest, int keylen,
      unsigned char* out),
     (pass, passlen, salt, saltlen, iter, digest, keylen, out))
STUB(const EVP_MD*, nullptr, EVP_sha256, (), ())
STUB(EVP_CIPHER_CTX*, nullptr, EVP_CIPHER_CTX_new, (), ())
STUB_EXPORT void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* c) {
    reinterpret_cast<decltype(&::EVP_CIPHER_CTX_free)>(real("EVP_CIPHER_CTX_free"))(c);
}
#ifndef RASP_CRYPTOSTUB_HASH_ONLY
STUB(int, 0, CRYPTO_memcmp, (const void* a, const void* b, size_t len), (a, b, len))
STUB(const EVP_CIPHER*, nullptr, EVP_aes_256_gcm, (), ())
STUB(int, 0, EVP_CIPHER_CTX_ctrl, (EVP_CIPHER_CTX * ctx, int type, int arg, void* ptr), (ctx, type, arg, ptr))
STUB(int, 0, EVP_EncryptInit_ex,
     (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv),
     (ctx, cipher, impl, key, iv))
STUB(int, 0, EVP_EncryptUpdate, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
     (ctx, out, outl, in, inl))
STUB(int, 0, EVP_EncryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))
STUB(int, 0, EVP_DecryptInit_ex,
     (EVP_CIPHER_CTX * ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key, const unsigned char* iv),
     (ctx, cipher, impl, key, iv))
STUB(int, 0, EVP_DecryptUpdate, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl, const unsigned char* in, int inl),
     (ctx, out, outl, in, inl))
STUB(int, 0, EVP_DecryptFinal_ex, (EVP_CIPHER_CTX * ctx, unsigned char* out, int* outl), (ctx, out, outl))
#endif
