// Modular exponentiation: sliding windows (Handbook of Applied Cryptography,
// Algorithm 14.85) and the constant-time fixed-window form for secret
// exponents.
#include <cstring>

#include "mont.h"
#include "mont_kernel.h"

namespace {

using mont_kernel::kMaxLimbs;
using mont_kernel::Modulus;

// Clears memory that held secrets; the stores are not optimised away.
void Wipe(void* p, size_t n) {
    volatile uint8_t* b = static_cast<volatile uint8_t*>(p);
    while (n-- > 0) *b++ = 0;
}

// Fills the limb modulus from a prepared context.
void LoadModulus(Modulus* M, const MontCtx* mont) {
    M->n = (mont->N.top + 1) / 2;
    M->n0 = (static_cast<uint64_t>(mont->nprime[1]) << 32) | mont->nprime[0];
    mont_kernel::ToLimbs(M->m, M->n, &mont->N);
}

// out = x·2^(64n) mod N for 0 ≤ x < N (x = 1 gives R itself).
int ToMontForm(uint64_t* out, const BigNum* x, const MontCtx* mont, int n, bool ct) {
    BigNum t;
    BigNumInit(&t);
    if (ct) t.flags |= BIGNUM_FLG_CONSTTIME;
    if (!BigNumLShift(&t, x, 64 * n) || !BigNumNnMod(&t, &t, &mont->N)) return 0;
    mont_kernel::ToLimbs(out, n, &t);
    BigNumClear(&t);
    return 1;
}

// Steps shared by both forms before the loop: m must be odd and no longer
// than the Montgomery code holds, a zero exponent gives 1, and a local
// context is set up when none is supplied. Returns 1 or 0 when the result is
// settled, −1 to go on with *ctx.
int Begin(BigNum* r, const BigNum* p, const BigNum* m, MontCtx* supplied, MontCtx* local,
          const MontCtx** ctx) {
    if (!BigNumIsOdd(m)) return 0;
    if (m->top > MONT_MAX_MODULUS_WORDS) return 0;
    if (BigNumIsZero(p)) {
        // 1, or 0 when the modulus is 1: every residue is 0.
        return BigNumSetWord(r, (m->top == 1 && m->d[0] == 1) ? 0 : 1);
    }
    if (supplied != nullptr) {
        *ctx = supplied;
        return -1;
    }
    MontCtxInit(local);
    if (!MontCtxSet(local, m)) return 0;
    *ctx = local;
    return -1;
}

// r = acc·R⁻¹ mod N: the result leaves Montgomery form.
void LeaveMontForm(BigNum* r, uint64_t* acc, const Modulus& M) {
    uint64_t one[kMaxLimbs] = {1};
    mont_kernel::MontMul(acc, acc, one, M);
    mont_kernel::FromLimbs(r, acc, M.n);
}

// Reduces the base into [0, m) when it is negative or not below m.
int ReduceBase(BigNum* out, const BigNum* a, const BigNum* n) {
    if (a->neg || BigNumUCmp(a, n) >= 0) return BigNumNnMod(out, a, n);
    return BigNumCopy(out, a) != nullptr;
}

int SlidingWindowWidth(int bits) {
    if (bits >= 672) return 6;
    if (bits >= 240) return 5;
    if (bits >= 80) return 4;
    if (bits >= 24) return 3;
    return 1;
}

int FixedWindowWidth(int bits) {
    if (bits >= 938) return 6;
    if (bits >= 307) return 5;
    if (bits >= 90) return 4;
    if (bits >= 23) return 3;
    return 1;
}

// Selects entry `index` of an interleaved table (limb k of entry i at
// k·entries + i) by reading every entry under a mask, so the memory accessed
// does not depend on the index.
void FetchEntry(uint64_t* out, const uint64_t* table, int entries, int n, uint64_t index) {
    uint64_t mask[64];
    for (int i = 0; i < entries; i++) {
        const uint64_t diff = static_cast<uint64_t>(i) ^ index;
        mask[i] = ((diff | (0 - diff)) >> 63) - 1;  // all ones when equal
    }
    for (int k = 0; k < n; k++) {
        const uint64_t* row = table + static_cast<size_t>(k) * entries;
        uint64_t acc = 0;
        for (int i = 0; i < entries; i++) acc |= row[i] & mask[i];
        out[k] = acc;
    }
}

void StoreEntry(uint64_t* table, int entries, int n, int index, const uint64_t* in) {
    for (int k = 0; k < n; k++) table[static_cast<size_t>(k) * entries + index] = in[k];
}

}  // namespace

int BigNumModExpMont(BigNum* r, const BigNum* a, const BigNum* p, const BigNum* m, MontCtx* mont) {
    if (BigNumIsConstTime(p)) return BigNumModExpMontConstTime(r, a, p, m, mont);
    MontCtx local;
    const MontCtx* ctx = nullptr;
    const int settled = Begin(r, p, m, mont, &local, &ctx);
    if (settled >= 0) return settled;
    BigNum base;
    BigNumInit(&base);
    if (!ReduceBase(&base, a, &ctx->N)) return 0;
    if (BigNumIsZero(&base)) return BigNumSetWord(r, 0);

    Modulus M;
    LoadModulus(&M, ctx);
    const int n = M.n;
    const mont_kernel::Ops K = mont_kernel::OpsFor(n);
    const int bits = BigNumBits(p);
    const int w = SlidingWindowWidth(bits);

    // Odd powers a, a³, …, a^(2^w − 1) in Montgomery form.
    uint64_t table[32][kMaxLimbs];
    uint64_t sq[kMaxLimbs], acc[kMaxLimbs];
    if (!ToMontForm(table[0], &base, ctx, n, false)) return 0;
    K.sqr(sq, table[0], M);
    for (int i = 1; i < (1 << (w - 1)); i++) K.mul(table[i], table[i - 1], sq, M);
    if (!ToMontForm(acc, BigNumOne(), ctx, n, false)) return 0;

    bool start = true;
    int i = bits - 1;
    while (i >= 0) {
        if (!BigNumIsBitSet(p, i)) {
            if (!start) K.sqr(acc, acc, M);
            i--;
            continue;
        }
        // The window ends at the lowest set bit among the next w − 1 bits.
        int wvalue = 1;
        int wend = 0;
        for (int k = 1; k < w && i - k >= 0; k++) {
            if (BigNumIsBitSet(p, i - k)) {
                wvalue = (wvalue << (k - wend)) | 1;
                wend = k;
            }
        }
        if (!start) {
            for (int k = 0; k <= wend; k++) K.sqr(acc, acc, M);
        }
        K.mul(acc, acc, table[wvalue >> 1], M);
        start = false;
        i -= wend + 1;
    }

    LeaveMontForm(r, acc, M);
    return 1;
}

int BigNumModExpMontConstTime(BigNum* r, const BigNum* a, const BigNum* p, const BigNum* m,
                              MontCtx* mont) {
    MontCtx local;
    const MontCtx* ctx = nullptr;
    const int settled = Begin(r, p, m, mont, &local, &ctx);
    if (settled >= 0) return settled;

    Modulus M;
    LoadModulus(&M, ctx);
    const int n = M.n;
    const mont_kernel::Ops K = mont_kernel::OpsFor(n);
    const int bits = BigNumBits(p);
    const int w = FixedWindowWidth(bits);
    const int entries = 1 << w;

    // Interleaved power table, 64-byte aligned: limb k of entry i at
    // k·entries + i.
    alignas(64) uint64_t table[64 * kMaxLimbs];
    uint64_t acc[kMaxLimbs], entry[kMaxLimbs], base_m[kMaxLimbs];
    BigNum base;
    BigNumInit(&base);
    base.flags |= BIGNUM_FLG_CONSTTIME;
    int ok = 0;
    if (ReduceBase(&base, a, &ctx->N) && ToMontForm(acc, BigNumOne(), ctx, n, true) &&
        ToMontForm(base_m, &base, ctx, n, true)) {
        std::memset(table, 0, sizeof(uint64_t) * entries * n);
        StoreEntry(table, entries, n, 0, acc);
        StoreEntry(table, entries, n, 1, base_m);
        std::memcpy(entry, base_m, sizeof(uint64_t) * n);
        for (int i = 2; i < entries; i++) {
            K.mul(entry, entry, base_m, M);
            StoreEntry(table, entries, n, i, entry);
        }

        // Every window: w squarings, one fetch, one product.
        const int top_bit = (bits + w - 1) / w * w - 1;
        for (int i = top_bit; i >= 0; i -= w) {
            uint64_t v = 0;
            for (int k = 0; k < w; k++) {
                K.sqr(acc, acc, M);
                v = (v << 1) | static_cast<uint64_t>(BigNumIsBitSet(p, i - k));
            }
            FetchEntry(entry, table, entries, n, v);
            K.mul(acc, acc, entry, M);
        }
        LeaveMontForm(r, acc, M);
        ok = 1;
    }
    Wipe(table, sizeof(uint64_t) * entries * n);
    Wipe(entry, sizeof(entry));
    Wipe(base_m, sizeof(base_m));
    Wipe(acc, sizeof(acc));
    BigNumClear(&base);
    return ok;
}
