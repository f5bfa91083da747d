// OpenSSL's Blowfish as the independent reference for what the peer
// enciphers. The system stores each block half least significant byte
// first, OpenSSL most significant first: the halves are swapped around it.
#pragma once

#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/blowfish.h>

#include <string>
#include <utility>
#include <vector>

#include "wintypes.h"

inline std::vector<BYTE> SwapHalves(std::vector<BYTE> v) {
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        std::swap(v[i], v[i + 3]);
        std::swap(v[i + 1], v[i + 2]);
    }
    return v;
}

// ECB over whole blocks; enc is BF_ENCRYPT or BF_DECRYPT.
inline std::vector<BYTE> OpenSslBlowfish(const std::string& key, const std::vector<BYTE>& data,
                                         int enc) {
    BF_KEY ks;
    BF_set_key(&ks, (int)key.size(), (const unsigned char*)key.data());
    std::vector<BYTE> in = SwapHalves(data), out(in.size());
    for (size_t i = 0; i + 8 <= in.size(); i += 8) BF_ecb_encrypt(&in[i], &out[i], &ks, enc);
    return SwapHalves(out);
}
