// Key buffers of any content handed to the public-key front: PkiEncrypt,
// PkiDecrypt and PkiVerifyKeyPair of the three key types.
//
// Input: one byte of choices (key type, call, and whether the public or the
// private key is a generated valid one instead of the input's), then the
// public key, the private key and the data. A key buffer is exactly as long
// as the size its first byte names (one byte when it names none), so a
// reader that goes past its key's size is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tpki.h"

namespace {

struct Pairs {
    std::vector<BYTE> pub[3], priv[3];
    Pairs() {
        TPKI pki;
        for (DWORD t = 0; t < 3; t++) {
            pub[t].resize(pki.PkiKeyBytes(t, 0, TRUE));
            priv[t].resize(pki.PkiKeyBytes(t, 0, FALSE));
            if (pki.PkiGenerateKeyPair(pub[t].data(), priv[t].data(), t, pki.PkiKeyBits(t, 0),
                                       FALSE) != 0)
                abort();
        }
    }
};

// The length of a key buffer of the type whose first byte is `first`.
size_t KeyLength(DWORD type, BYTE first, BOOL bPublic) {
    TPKI pki;
    if (type == PKI_TYPE_SMALLRSA) return pki.PkiKeyBytes(type, 0, bPublic);
    const int index = type == PKI_TYPE_ECC ? (first & 0x7F) : first;
    const int count = type == PKI_TYPE_ECC ? 5 : 7;
    return index < count ? pki.PkiKeyBytes(type, index, bPublic) : 1;
}

// Takes a key buffer from the input (zero-filled past its end).
std::vector<BYTE> TakeKey(const uint8_t*& data, size_t& size, DWORD type, BOOL bPublic) {
    const size_t n = KeyLength(type, size > 0 ? data[0] : 0, bPublic);
    std::vector<BYTE> key(n, 0);
    const size_t take = size < n ? size : n;
    if (take > 0) memcpy(key.data(), data, take);
    data += take;
    size -= take;
    return key;
}

// Whether a deciphered text is the enciphered one. Type 1's zero fill
// carries no length: zero bytes that end the text come back as far as the
// end of its last block, or not at all, but the bytes up to its last non-zero
// byte always come back exactly.
bool SameText(DWORD type, const BYTE* back, int got, const uint8_t* data, size_t n) {
    if (got < 0) return false;
    if (type != PKI_TYPE_RSA) return got == static_cast<int>(n) && memcmp(back, data, n) == 0;
    size_t text = n;
    while (text > 0 && data[text - 1] == 0) text--;
    if (got < static_cast<int>(text)) return false;
    for (size_t i = 0; i < static_cast<size_t>(got); i++)
        if (back[i] != (i < n ? data[i] : 0)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Pairs pairs;
    if (size < 1 || size > 8192) return 0;
    const BYTE choices = data[0];
    const DWORD type = (choices & 3) % 3;
    const int op = (choices >> 2) & 3;
    data++;
    size--;
    std::vector<BYTE> pub = TakeKey(data, size, type, TRUE);
    std::vector<BYTE> priv = TakeKey(data, size, type, FALSE);
    if (choices & 0x10) pub = pairs.pub[type];
    if (choices & 0x20) priv = pairs.priv[type];

    TPKI pki;
    std::vector<BYTE> buf(data, data + size);
    const DWORD n = static_cast<DWORD>(buf.size());
    const DWORD cap = n + 1024;
    buf.resize(cap);
    if (op == 0 || op == 3) {
        const int rc = pki.PkiEncrypt(type, buf.data(), n, cap, pub.data());
        if (rc > static_cast<int>(cap)) abort();
        if (rc < 0 && memcmp(buf.data(), data, n) != 0) abort();  // unchanged on failure
        // A pair that checks out deciphers what its public key enciphered.
        if (op == 3 && rc > 0 && pki.PkiVerifyKeyPair(type, pub.data(), priv.data())) {
            const int back =
                pki.PkiDecrypt(type, buf.data(), static_cast<DWORD>(rc), cap, priv.data());
            if (!SameText(type, buf.data(), back, data, n)) abort();
        }
    } else if (op == 1) {
        const int rc = pki.PkiDecrypt(type, buf.data(), n, cap, priv.data());
        if (rc > static_cast<int>(cap)) abort();
        if (rc < 0 && memcmp(buf.data(), data, n) != 0) abort();
    } else {
        pki.PkiVerifyKeyPair(type, pub.data(), priv.data());
    }
    return 0;
}
