// Helpers shared by the cipher tests: hex texts, random bytes and the
// independent references (OpenSSL, libgcrypt) in the system's byte orders.
#pragma once

#define OPENSSL_SUPPRESS_DEPRECATED
#include <gcrypt.h>
#include <openssl/blowfish.h>
#include <openssl/des.h>
#include <openssl/rc2.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hex.h"
#include "wintypes.h"

namespace cipher_test {

using Bytes = std::vector<BYTE>;

inline Bytes Hex(const std::string& hex) { return testsupport::BytesFromHex(hex); }

inline Bytes Random(std::mt19937& rng, size_t n) {
    Bytes v(n);
    for (auto& b : v) b = (BYTE)rng();
    return v;
}

// Reverses the bytes of every `width`-byte word: the published byte order of
// a cipher to the system's and back.
inline Bytes SwapWords(Bytes v, size_t width) {
    for (size_t i = 0; i + width <= v.size(); i += width) {
        for (size_t a = i, b = i + width - 1; a < b; ++a, --b) std::swap(v[a], v[b]);
    }
    return v;
}

// Standard ECB over whole blocks with a block function.
template <class BlockFn>
Bytes Ecb(Bytes data, size_t block, BlockFn fn) {
    for (size_t i = 0; i + block <= data.size(); i += block) fn(&data[i]);
    return data;
}

inline Bytes RefRc2(const Bytes& key, int bits, const Bytes& data, int enc) {
    RC2_KEY ks;
    RC2_set_key(&ks, (int)key.size(), key.data(), bits);
    return Ecb(data, 8, [&](BYTE* b) { RC2_ecb_encrypt(b, b, &ks, enc); });
}

inline Bytes RefBlowfish(const Bytes& key, const Bytes& data, int enc) {
    BF_KEY ks;
    BF_set_key(&ks, (int)key.size(), key.data());
    return Ecb(data, 8, [&](BYTE* b) { BF_ecb_encrypt(b, b, &ks, enc); });
}

inline Bytes RefDes(const BYTE* key, const Bytes& data, int enc) {
    DES_cblock k;
    memcpy(k, key, 8);
    DES_key_schedule ks;
    DES_set_key_unchecked(&k, &ks);
    return Ecb(data, 8, [&](BYTE* b) {
        DES_cblock out;
        DES_ecb_encrypt((const_DES_cblock*)b, &out, &ks, enc);
        memcpy(b, out, 8);
    });
}

// Standard IDEA (big-endian words) with libgcrypt; empty when the library
// was built without IDEA.
inline Bytes RefIdea(const Bytes& key, const Bytes& data, bool enc) {
    gcry_check_version(nullptr);
    gcry_cipher_hd_t h;
    if (gcry_cipher_open(&h, GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_ECB, 0) != 0) return {};
    Bytes out(data.size());
    gcry_cipher_setkey(h, key.data(), key.size());
    if (enc) {
        gcry_cipher_encrypt(h, out.data(), out.size(), data.data(), data.size());
    } else {
        gcry_cipher_decrypt(h, out.data(), out.size(), data.data(), data.size());
    }
    gcry_cipher_close(h);
    return out;
}

// The enciphered-buffer format around a standard ECB result: the input
// zero-filled to whole blocks, then its length as a 4-byte little-endian
// count.
inline Bytes ZeroFill(Bytes data, size_t block) {
    data.resize((data.size() + block - 1) / block * block, 0);
    return data;
}

inline Bytes WithTrailer(Bytes blocks, DWORD length) {
    for (int i = 0; i < 4; ++i) blocks.push_back((BYTE)(length >> (8 * i)));
    return blocks;
}

}  // namespace cipher_test
