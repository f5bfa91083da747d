// The public-key front: size tables, framing of each key type around its
// block operations, pair checks and digest texts. Every direction works in a
// scratch area and copies into the caller's buffer only on success.
#include "tpki.h"

#include <cstdlib>
#include <cstring>

#include "ecckey.h"
#include "rsa1.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "thashrender.h"
#include "tsmallrsa.h"

namespace {

const DWORD kBits0[] = {128, 256, 512, 768, 1024};
const DWORD kBits1[] = {128, 256, 512, 768, 1024, 2048, 4096};
const DWORD kBits2[] = {192, 224, 256, 384, 521};

constexpr int kVerifyTextLength = 128;
constexpr int kVerifyZeroBytes[] = {1, 63, 64};
constexpr DWORD kVerifyBufferSize = 1024;
constexpr int kDigestTextSize = 513;

DWORD SmallRsaBlockBytes(const BYTE* key) {
    uint32_t bits = 0;
    std::memcpy(&bits, key, 4);
    return (bits + 7) / 8;
}

using SmallBlockFn = uint32_t (*)(uint8_t*, uint32_t*, const uint8_t*, uint32_t, const uint8_t*);
using BufferFn = int (*)(uint8_t*, uint32_t*, const uint8_t*, uint32_t, const uint8_t*);

// Scratch memory that frees itself.
struct Scratch {
    BYTE* p;
    explicit Scratch(size_t n) : p(static_cast<BYTE*>(std::calloc(n ? n : 1, 1))) {}
    ~Scratch() { std::free(p); }
};

int SmallEncipher(SmallBlockFn fn, BYTE* data, DWORD n, DWORD cap, const BYTE* key) {
    if (key == nullptr) return -1;
    const DWORD k = SmallRsaBlockBytes(key);
    if (n < 1 || k == 0) return -1;
    const uint64_t total = (uint64_t{n} + k - 1) / k * k;
    if (total + 4 > cap) return -1;
    Scratch out(total);
    if (!CLIBVERIFY(out.p != NULL)) return -1;
    for (DWORD at = 0; at < total; at += k) {
        uint32_t len = 0;
        if (fn(out.p + at, &len, data + at, k, key) != SMALLRSA_OK || len != k) return -1;
    }
    std::memcpy(data, out.p, total);
    for (int i = 0; i < 4; i++) data[total + i] = static_cast<BYTE>(n >> (8 * i));
    return static_cast<int>(total + 4);
}

int SmallDecipher(SmallBlockFn fn, BYTE* data, DWORD n, DWORD cap, const BYTE* key) {
    if (key == nullptr) return -1;
    const DWORD k = SmallRsaBlockBytes(key);
    if (n < 1 || k == 0 || n < 4 || (n - 4) % k != 0) return -1;
    int32_t m = 0;
    for (int i = 0; i < 4; i++) m |= static_cast<int32_t>(data[n - 4 + i]) << (8 * i);
    if (m < 0 || static_cast<DWORD>(m) > cap) return -1;
    if ((uint64_t{static_cast<uint32_t>(m)} + k - 1) / k * k != n - 4) return -1;
    if (n == 4) return m;
    Scratch out(n - 4);
    if (!CLIBVERIFY(out.p != NULL)) return -1;
    for (DWORD at = 0; at < n - 4; at += k) {
        uint32_t len = 0;
        if (fn(out.p + at, &len, data + at, k, key) != SMALLRSA_OK || len != k) return -1;
    }
    std::memcpy(data, out.p, m);
    return m;
}

// The scratch size of types 1 and 2 for n input bytes, 0 when refused.
DWORD Bound(DWORD type, const BYTE* key, DWORD n) {
    uint32_t out = 0;
    if (key == nullptr) return 0;
    if (type == PKI_TYPE_RSA) {
        if (RsaCipherLength(key, &out, n) != 0) return 0;
    } else if (EccCipherLength(key, &out, n) != 0) {
        return 0;
    }
    return out;
}

int Framed(DWORD type, BufferFn fn, BYTE* data, DWORD n, DWORD cap, const BYTE* key) {
    const DWORD L = Bound(type, key, n);
    if (L < 1) return -1;
    Scratch out(L);
    if (!CLIBVERIFY(out.p != NULL)) return -1;
    uint32_t len = 0;
    if (fn(out.p, &len, data, n, key) != 0) return -1;
    if (len > cap || len > L) return -1;
    std::memcpy(data, out.p, len);
    return static_cast<int>(len);
}

// The text compared or enciphered for a digest: the data (or its hex form),
// or the upper-case hex of its digest. Returns the length in `text`.
int DigestText(const BYTE* data, DWORD n, DWORD digestType, BOOL bHex, BYTE* text, int size,
               const BYTE** out) {
    if (digestType == 0xFFFFFFFFu) {
        if (bHex && n > 0) {
            if (static_cast<int64_t>(n) * 2 + 1 > size) return -1;
            BytesToHex(data, static_cast<int>(n), reinterpret_cast<LPSTR>(text), size);
            *out = text;
            return static_cast<int>(2 * n);
        }
        *out = data;
        return static_cast<int>(n);
    }
    THashRender render;
    *out = text;
    if (!render.SetType(digestType)) return 0;
    const DWORD ds = render.DigestSize();
    if (!CLIBVERIFY(static_cast<int>(ds) * 2 + 1 < kDigestTextSize)) return 0;
    BYTE digest[256];
    render.Update(data, n);
    render.Final(digest);
    BytesToHex(digest, static_cast<int>(ds), reinterpret_cast<LPSTR>(text), size);
    return static_cast<int>(2 * ds);
}

}  // namespace

DWORD TPKI::PkiKeyBits(DWORD type, int index) {
    if (type == PKI_TYPE_RSA) return (index >= 0 && index < 7) ? kBits1[index] : 1024;
    if (type == PKI_TYPE_ECC) return (index >= 0 && index < 5) ? kBits2[index] : 224;
    return (index >= 0 && index < 5) ? kBits0[index] : 512;
}

DWORD TPKI::PkiKeyBytes(DWORD type, int index, BOOL bPublic) {
    uint32_t priv = 0, pub = 0;
    if (type == PKI_TYPE_RSA) {
        RsaKeySizes(PkiKeyBits(type, index), &priv, &pub);
    } else if (type == PKI_TYPE_ECC) {
        EccKeySizes(PkiKeyBits(type, index), &priv, &pub);
    } else {
        return bPublic ? SMALLRSA_PUBLIC_KEY_SIZE : SMALLRSA_PRIVATE_KEY_SIZE;
    }
    return bPublic ? pub : priv;
}

DWORD TPKI::PkiGenerateKeyPair(BYTE* pubKey, BYTE* privKey, DWORD type, DWORD bits, BOOL flag) {
    if (type == PKI_TYPE_RSA) return RsaGenerateKeyPair(static_cast<int>(bits), 0, pubKey, privKey);
    if (type == PKI_TYPE_ECC) return EccGenerateKeyPair(static_cast<int>(bits), 0, pubKey, privKey);
    return SmallRsaGenerateKeyPair(bits, flag, pubKey, privKey);
}

int TPKI::PkiEncrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity, const BYTE* pubKey) {
    if (lpData == nullptr || nLength < 1) return -1;
    if (type == PKI_TYPE_SMALLRSA)
        return SmallEncipher(SmallRsaPublicBlock, lpData, nLength, nCapacity, pubKey);
    if (type == PKI_TYPE_RSA)
        return Framed(type, RsaPublicEncrypt, lpData, nLength, nCapacity, pubKey);
    if (type == PKI_TYPE_ECC)
        return Framed(type, EccPublicEncrypt, lpData, nLength, nCapacity, pubKey);
    return -1;
}

int TPKI::PkiDecrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity,
                     const BYTE* privKey) {
    if (lpData == nullptr || nLength < 1) return -1;
    if (type == PKI_TYPE_SMALLRSA)
        return SmallDecipher(SmallRsaPrivateBlock, lpData, nLength, nCapacity, privKey);
    if (type == PKI_TYPE_RSA)
        return Framed(type, RsaPrivateDecrypt, lpData, nLength, nCapacity, privKey);
    if (type == PKI_TYPE_ECC)
        return Framed(type, EccPrivateDecrypt, lpData, nLength, nCapacity, privKey);
    return -1;
}

int TPKI::PkiPrivateEncrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity,
                            const BYTE* privKey) {
    if (lpData == nullptr || nLength < 1) return -1;
    if (type == PKI_TYPE_SMALLRSA)
        return SmallEncipher(SmallRsaPrivateBlock, lpData, nLength, nCapacity, privKey);
    if (type == PKI_TYPE_RSA)
        return Framed(type, RsaPrivateEncrypt, lpData, nLength, nCapacity, privKey);
    if (type == PKI_TYPE_ECC)
        return Framed(type, EccPrivateEncrypt, lpData, nLength, nCapacity, privKey);
    return -1;
}

int TPKI::PkiPublicDecrypt(DWORD type, BYTE* lpData, DWORD nLength, DWORD nCapacity,
                           const BYTE* pubKey) {
    if (lpData == nullptr || nLength < 1) return -1;
    if (type == PKI_TYPE_SMALLRSA)
        return SmallDecipher(SmallRsaPublicBlock, lpData, nLength, nCapacity, pubKey);
    if (type == PKI_TYPE_RSA)
        return Framed(type, RsaPublicDecrypt, lpData, nLength, nCapacity, pubKey);
    if (type == PKI_TYPE_ECC)
        return Framed(type, EccPublicDecrypt, lpData, nLength, nCapacity, pubKey);
    return -1;
}

BOOL TPKI::PkiVerifyKeyPair(DWORD type, const BYTE* pubKey, const BYTE* privKey) {
    if (pubKey == nullptr || privKey == nullptr) return FALSE;
    char text[kVerifyTextLength + 1];
    RandomAlnumString(text, kVerifyTextLength);
    // Zero bytes inside the text: a pair whose deciphering cuts or shifts
    // the text at a zero byte does not pass. They sit at the start, at the
    // end of a block and at the start of the next one for every block size
    // up to 64 bytes; the last byte stays non-zero, since type 1's zero fill
    // cannot carry zero bytes that end a text.
    for (int at : kVerifyZeroBytes) text[at] = 0;
    BYTE buf[kVerifyBufferSize] = {};
    std::memcpy(buf, text, kVerifyTextLength);
    int n = PkiEncrypt(type, buf, kVerifyTextLength, kVerifyBufferSize, pubKey);
    if (n < 1) return FALSE;
    n = PkiDecrypt(type, buf, n, kVerifyBufferSize, privKey);
    if (n != kVerifyTextLength || std::memcmp(buf, text, kVerifyTextLength) != 0) return FALSE;
    n = PkiPrivateEncrypt(type, buf, kVerifyTextLength, kVerifyBufferSize, privKey);
    if (n < 1) return FALSE;
    n = PkiPublicDecrypt(type, buf, n, kVerifyBufferSize, pubKey);
    return (n == kVerifyTextLength && std::memcmp(buf, text, kVerifyTextLength) == 0) ? TRUE
                                                                                      : FALSE;
}

BOOL TPKI::PkiVerifyDigest(const BYTE* lpData, DWORD nLength, const BYTE* lpSign, DWORD nSignLength,
                           DWORD type, const BYTE* pubKey, DWORD digestType, BOOL bHex) {
    if (!CLIBVERIFY(pubKey != NULL)) return FALSE;
    Scratch hex(2 * uint64_t{nLength} + kDigestTextSize);
    if (!CLIBVERIFY(hex.p != NULL)) return FALSE;
    const BYTE* text = nullptr;
    const int tlen = DigestText(lpData, nLength, digestType, bHex, hex.p,
                                static_cast<int>(2 * uint64_t{nLength} + kDigestTextSize), &text);
    if (tlen < 0 || lpSign == nullptr || nSignLength == 0) return FALSE;
    DWORD size = 0;
    if (type == PKI_TYPE_SMALLRSA) {
        const DWORD k = SmallRsaBlockBytes(pubKey);
        if (k == 0) return FALSE;
        size = (nSignLength + k - 1) / k * k + 4;
    } else if (type == PKI_TYPE_RSA || type == PKI_TYPE_ECC) {
        size = Bound(type, pubKey, nSignLength);
    }
    if (size < nSignLength) return FALSE;
    Scratch sig(size);
    if (!CLIBVERIFY(sig.p != NULL)) return FALSE;
    std::memcpy(sig.p, lpSign, nSignLength);
    TPKI pki;
    const int n = pki.PkiPublicDecrypt(type, sig.p, nSignLength, size, pubKey);
    return (n == tlen && std::memcmp(sig.p, text, tlen) == 0) ? TRUE : FALSE;
}

int TPKI::PkiEncryptDigest(const BYTE* lpData, DWORD nLength, BYTE* lpOut, DWORD nCapacity,
                           DWORD type, const BYTE* pubKey, DWORD digestType, BOOL bHex) {
    if (!CLIBVERIFY(pubKey != NULL)) return 0;
    Scratch hex(2 * uint64_t{nLength} + kDigestTextSize);
    if (!CLIBVERIFY(hex.p != NULL)) return 0;
    const BYTE* text = nullptr;
    const int tlen = DigestText(lpData, nLength, digestType, bHex, hex.p,
                                static_cast<int>(2 * uint64_t{nLength} + kDigestTextSize), &text);
    if (tlen < 0 || lpOut == nullptr || nCapacity == 0) return 0;
    uint64_t size = 0;
    if (type == PKI_TYPE_SMALLRSA) {
        const DWORD k = SmallRsaBlockBytes(pubKey);
        if (k == 0) return 0;
        size = (uint64_t{static_cast<uint32_t>(tlen)} + k - 1) / k * k + 4;
    } else if (type == PKI_TYPE_RSA || type == PKI_TYPE_ECC) {
        size = Bound(type, pubKey, tlen);
        if (size == 0) return 0;
    } else {
        return 0;
    }
    if (size > nCapacity || static_cast<DWORD>(tlen) > nCapacity) return 0;
    std::memmove(lpOut, text, tlen);
    TPKI pki;
    return pki.PkiEncrypt(type, lpOut, tlen, nCapacity, pubKey);
}
