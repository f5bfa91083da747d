// Shared operands and OpenSSL bridges for the big-number tests: conversions
// between BigNum and BIGNUM, and one deterministic generator of operands with
// the shapes that break word arithmetic (all-ones words, single high bits,
// small top words, powers of two).
#pragma once

#include <openssl/bn.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bignum.h"

namespace bignum_test {

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Ctx = std::unique_ptr<BN_CTX, CtxFree>;

inline Bn NewBn() { return Bn(BN_new()); }
inline Ctx NewCtx() { return Ctx(BN_CTX_new()); }

inline Bn ToBn(const BigNum& a) {
    std::vector<uint8_t> buf(BIGNUM_BYTES + 1);
    const int n = BigNumToBytes(&a, buf.data());
    Bn b(BN_bin2bn(buf.data(), n, nullptr));
    BN_set_negative(b.get(), a.neg);
    return b;
}

inline BigNum FromBn(const BIGNUM* b) {
    std::vector<uint8_t> buf(BN_num_bytes(b) + 1);
    const int n = BN_bn2bin(b, buf.data());
    BigNum r;
    BigNumInit(&r);
    BigNumFromBytes(buf.data(), n, &r);
    BigNumSetNegative(&r, BN_is_negative(b));
    return r;
}

inline std::string Hex(const BigNum& a) {
    Bn b = ToBn(a);
    char* s = BN_bn2hex(b.get());
    std::string out(s);
    OPENSSL_free(s);
    return out;
}

inline std::string Hex(const BIGNUM* b) {
    char* s = BN_bn2hex(b);
    std::string out(s);
    OPENSSL_free(s);
    return out;
}

inline BigNum Word(uint32_t w) {
    BigNum r;
    BigNumInit(&r);
    BigNumSetWord(&r, w);
    return r;
}

inline BigNum FromHex(const char* hex) {
    BIGNUM* b = nullptr;
    BN_hex2bn(&b, hex);
    BigNum r = FromBn(b);
    BN_free(b);
    return r;
}

// Deterministic operands. Each call picks a shape, then fills `bits` bits.
class Operands {
public:
    explicit Operands(uint64_t seed) : rng_(seed) {}

    uint32_t Word32() { return static_cast<uint32_t>(rng_()); }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A non-negative number of exactly `bits` bits (0 gives zero).
    BigNum Number(int bits) {
        BigNum r;
        BigNumInit(&r);
        if (bits <= 0) return r;
        const int words = (bits + 31) / 32;
        const int shape = Uniform(0, 5);
        for (int i = 0; i < words; i++) {
            switch (shape) {
                case 0:  // all ones: drives every carry
                    r.d[i] = 0xFFFFFFFFu;
                    break;
                case 1:  // sparse: runs of zero words
                    r.d[i] = Uniform(0, 3) == 0 ? Word32() : 0;
                    break;
                case 2:  // mostly ones with random holes
                    r.d[i] = Uniform(0, 3) == 0 ? Word32() : 0xFFFFFFFFu;
                    break;
                default:
                    r.d[i] = Word32();
            }
        }
        const int topbits = bits - 32 * (words - 1);
        uint32_t& t = r.d[words - 1];
        t &= topbits == 32 ? 0xFFFFFFFFu : ((1u << topbits) - 1);
        t |= 1u << (topbits - 1);
        r.top = words;
        BigNumNormalize(&r);
        return r;
    }

    // A number of a random length up to `max_bits`, sometimes negative.
    BigNum Signed(int max_bits) {
        BigNum r = Number(Uniform(1, max_bits));
        if (Uniform(0, 2) == 0) BigNumSetNegative(&r, 1);
        return r;
    }

    BigNum Odd(int bits) {
        BigNum r = Number(bits);
        r.d[0] |= 1;
        if (r.top == 0) r.top = 1;
        return r;
    }

private:
    std::mt19937_64 rng_;
};

// Bit lengths that cross word boundaries and the sizes the kit uses.
inline const std::vector<int>& SizeTable() {
    static const std::vector<int> sizes = {1,   2,   31,  32,   33,   63,   64,   65,   95,  96,
                                           127, 128, 160, 191,  192,  255,  256,  257,  384, 512,
                                           521, 767, 768, 1023, 1024, 2048, 2049, 3072, 4096};
    return sizes;
}

}  // namespace bignum_test
