#include "tsha4.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "blockfeed.h"
#include "shacpu.h"

namespace {

const uint64_t kInit384[8] = {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL,
                              0x152fecd8f70e5939ULL, 0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                              0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL};
const uint64_t kInit512[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                              0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                              0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

constexpr uint64_t kTsha4Round[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

inline uint64_t Rotr(uint64_t x, int s) { return (x >> s) | (x << (64 - s)); }

inline uint64_t Tsha4LoadBE(const BYTE* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

#define S0(x) (Rotr(x, 28) ^ Rotr(x, 34) ^ Rotr(x, 39))
#define S1(x) (Rotr(x, 14) ^ Rotr(x, 18) ^ Rotr(x, 41))
#define s0(x) (Rotr(x, 1) ^ Rotr(x, 8) ^ ((x) >> 7))
#define s1(x) (Rotr(x, 19) ^ Rotr(x, 61) ^ ((x) >> 6))
#define CH(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))

// Keeps the compiler from reassociating a sum across this point.
#if defined(__GNUC__)
#define SUM_ORDER(x) asm("" : "+r"(x))
#else
#define SUM_ORDER(x)
#endif

// Maj(a, b, c) = b ^ ((a ^ b) & (b ^ c)), and this round's a ^ b is the next
// round's b ^ c, carried in `bc`. The next e is d + t1, and t1 is summed
// with S1(e) last and Ch(e, f, g) just before it, so that from e to the next
// e the chain is five operations long (three for S1, two additions); left to
// the compiler, the additions formed a chain of seven, which bounded the
// rounds' speed.
#define ROUND(a, b, c, d, e, f, g, h, i, KW) \
    {                                        \
        uint64_t t1 = h + KW(i);             \
        SUM_ORDER(t1);                       \
        t1 += CH(e, f, g);                   \
        SUM_ORDER(t1);                       \
        t1 += S1(e);                         \
        const uint64_t ab = a ^ b;           \
        d += t1;                             \
        h = t1 + S0(a) + (b ^ (ab & bc));    \
        bc = ab;                             \
    }

// Round constant plus message word, for the rounds that read the block and
// for those that extend the schedule.
#define WLOAD(i) (kTsha4Round[i] + w[i])
#define WNEXT(i)      \
    (kTsha4Round[i] + \
     (w[(i)&15] += s1(w[((i) + 14) & 15]) + w[((i) + 9) & 15] + s0(w[((i) + 1) & 15])))

// Eight rounds rotate a..h back to where they started.
#define EIGHT(t, WF)                           \
    ROUND(a, b, c, d, e, f, g, h, (t) + 0, WF) \
    ROUND(h, a, b, c, d, e, f, g, (t) + 1, WF) \
    ROUND(g, h, a, b, c, d, e, f, (t) + 2, WF) \
    ROUND(f, g, h, a, b, c, d, e, (t) + 3, WF) \
    ROUND(e, f, g, h, a, b, c, d, (t) + 4, WF) \
    ROUND(d, e, f, g, h, a, b, c, (t) + 5, WF) \
    ROUND(c, d, e, f, g, h, a, b, (t) + 6, WF) \
    ROUND(b, c, d, e, f, g, h, a, (t) + 7, WF)

// Adds the working variables into the chaining words and carries on from them.
#define FOLD_STATE                                                          \
    H[0] = a += H[0], H[1] = b += H[1], H[2] = c += H[2], H[3] = d += H[3]; \
    H[4] = e += H[4], H[5] = f += H[5], H[6] = g += H[6], H[7] = h += H[7];

// The 80 rounds run eight at a time with constant indices, so the rolling
// 16-word schedule stays in registers where it can.
__attribute__((always_inline)) inline void CompressBody(uint64_t H[8], const BYTE* p,
                                                        size_t count) {
    uint64_t a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    for (; count > 0; --count, p += 128) {
        uint64_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = Tsha4LoadBE(p + 8 * i);
        uint64_t bc = b ^ c;
        EIGHT(0, WLOAD)
        EIGHT(8, WLOAD)
        EIGHT(16, WNEXT)
        EIGHT(24, WNEXT)
        EIGHT(32, WNEXT)
        EIGHT(40, WNEXT)
        EIGHT(48, WNEXT)
        EIGHT(56, WNEXT)
        EIGHT(64, WNEXT)
        EIGHT(72, WNEXT)
        FOLD_STATE
    }
}

void CompressBaseline(uint64_t H[8], const BYTE* p, size_t count) { CompressBody(H, p, count); }

#if defined(__x86_64__)
#define SIMD_TARGET __attribute__((target("ssse3,bmi2")))
#define SIMD_INLINE SIMD_TARGET inline __attribute__((always_inline))

SIMD_INLINE __m128i Rotr2(__m128i x, int s) {
    return _mm_or_si128(_mm_srli_epi64(x, s), _mm_slli_epi64(x, 64 - s));
}

SIMD_INLINE void StoreWithConstants(uint64_t* wk, int t, __m128i w) {
    _mm_store_si128(
        reinterpret_cast<__m128i*>(wk + t),
        _mm_add_epi64(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTsha4Round + t))));
}

// The first 16 words of a block, as pairs x[0..7], and W + K for them.
SIMD_INLINE void LoadBlock(__m128i (&x)[8], uint64_t* wk, const BYTE* p) {
    const __m128i byteSwap = _mm_set_epi64x(0x08090a0b0c0d0e0fLL, 0x0001020304050607LL);
    for (int k = 0; k < 8; ++k) {
        x[k] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)),
                                byteSwap);
        StoreWithConstants(wk, 2 * k, x[k]);
    }
}

// Schedule words T and T + 1 (T even, 16..78). x[j] holds the pair
// W[T-16+2j], W[T-15+2j] with j taken modulo 8 from T / 2, so every index
// is a constant once inlined.
template <int T>
SIMD_INLINE void SchedulePair(__m128i (&x)[8], uint64_t* wk) {
    constexpr int k = (T / 2) & 7;
    const __m128i w15 = _mm_alignr_epi8(x[(k + 1) & 7], x[k], 8);
    const __m128i w7 = _mm_alignr_epi8(x[(k + 5) & 7], x[(k + 4) & 7], 8);
    const __m128i w2 = x[(k + 7) & 7];
    const __m128i sigma0 =
        _mm_xor_si128(_mm_xor_si128(Rotr2(w15, 1), Rotr2(w15, 8)), _mm_srli_epi64(w15, 7));
    const __m128i sigma1 =
        _mm_xor_si128(_mm_xor_si128(Rotr2(w2, 19), Rotr2(w2, 61)), _mm_srli_epi64(w2, 6));
    x[k] = _mm_add_epi64(_mm_add_epi64(x[k], sigma0), _mm_add_epi64(w7, sigma1));
    StoreWithConstants(wk, T, x[k]);
}

template <int First, int... P>
SIMD_INLINE void SchedulePairs(__m128i (&x)[8], uint64_t* wk, std::integer_sequence<int, P...>) {
    (SchedulePair<First + 2 * P>(x, wk), ...);
}

// The rounds of one block with the vector schedule of the next one computed
// beside them, a group of pairs after each eight rounds; WF gives W + K.
#define NEXT(first, pairs) SchedulePairs<first>(x, next, std::make_integer_sequence<int, pairs>());
#define NO_NEXT(first, pairs)
#define BLOCK_ROUNDS(WF, NX) \
    EIGHT(0, WF)             \
    NX(16, 4)                \
    EIGHT(8, WF)             \
    NX(24, 4)                \
    EIGHT(16, WF)            \
    NX(32, 3)                \
    EIGHT(24, WF)            \
    NX(38, 3)                \
    EIGHT(32, WF)            \
    NX(44, 3)                \
    EIGHT(40, WF)            \
    NX(50, 3)                \
    EIGHT(48, WF)            \
    NX(56, 3)                \
    EIGHT(56, WF)            \
    NX(62, 3)                \
    EIGHT(64, WF)            \
    NX(68, 3)                \
    EIGHT(72, WF)            \
    NX(74, 3)

// Compression of two or more blocks with the message schedule in vector
// registers: while the scalar rounds (with BMI2's rorx rotations) work
// through one block, the schedule of the next one (W + K for all 80 rounds)
// is computed beside them on the vector units, which the rounds leave idle.
// Only the first block's schedule is computed ahead of its rounds, and the
// last block's rounds compute none.
SIMD_INLINE void CompressSimd(uint64_t H[8], const BYTE* p, size_t count) {
    alignas(16) uint64_t wkBuffers[2][80];
    __m128i x[8];
    uint64_t a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    LoadBlock(x, wkBuffers[0], p);
    SchedulePairs<16>(x, wkBuffers[0], std::make_integer_sequence<int, 32>());
#define WK(i) wk[i]
    for (size_t n = 0; n + 1 < count; ++n) {
        const uint64_t* wk = wkBuffers[n & 1];
        uint64_t* next = wkBuffers[(n + 1) & 1];
        p += 128;
        LoadBlock(x, next, p);
        uint64_t bc = b ^ c;
        BLOCK_ROUNDS(WK, NEXT)
        FOLD_STATE
    }
    {
        const uint64_t* wk = wkBuffers[(count - 1) & 1];
        uint64_t bc = b ^ c;
        BLOCK_ROUNDS(WK, NO_NEXT)
        FOLD_STATE
    }
#undef WK
}
#undef BLOCK_ROUNDS
#undef NO_NEXT
#undef NEXT

// With SSSE3 the schedule goes a block at a time, two words a vector.
SIMD_TARGET void CompressSsse3(uint64_t H[8], const BYTE* p, size_t count) {
    CompressSimd(H, p, count);
}

#define PAIR_TARGET __attribute__((target("avx2,bmi2")))
#define PAIR_INLINE PAIR_TARGET inline __attribute__((always_inline))

// The round constants as the two-block schedule adds them: K[t], K[t + 1]
// once for each block's half of a 256-bit vector.
struct PairConstants {
    alignas(32) uint64_t k[160];
};
constexpr PairConstants MakePairConstants() {
    PairConstants c{};
    for (int t = 0; t < 80; t += 2) {
        c.k[2 * t] = c.k[2 * t + 2] = kTsha4Round[t];
        c.k[2 * t + 1] = c.k[2 * t + 3] = kTsha4Round[t + 1];
    }
    return c;
}
constexpr PairConstants kPairRound = MakePairConstants();

// In the two-block schedule, W + K of words t and t + 1 (t even) of the
// first block sit at wk[2t], wk[2t + 1] and those of the second block right
// after them, one 256-bit vector holding the pair of both.

PAIR_INLINE __m256i Rotr4(__m256i x, int s) {
    return _mm256_or_si256(_mm256_srli_epi64(x, s), _mm256_slli_epi64(x, 64 - s));
}

// The schedule's s0 and s1 of four words; a rotation by a whole byte is
// one byte shuffle.
PAIR_INLINE __m256i Sigma0x4(__m256i w) {
    const __m256i rotateByte = _mm256_set_epi64x(0x080f0e0d0c0b0a09LL, 0x0007060504030201LL,
                                                 0x080f0e0d0c0b0a09LL, 0x0007060504030201LL);
    return _mm256_xor_si256(_mm256_xor_si256(Rotr4(w, 1), _mm256_shuffle_epi8(w, rotateByte)),
                            _mm256_srli_epi64(w, 7));
}
PAIR_INLINE __m256i Sigma1x4(__m256i w) {
    return _mm256_xor_si256(_mm256_xor_si256(Rotr4(w, 19), Rotr4(w, 61)), _mm256_srli_epi64(w, 6));
}

PAIR_INLINE void StorePairWithConstants(uint64_t* wk, int t, __m256i w) {
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(wk + 2 * t),
        _mm256_add_epi64(
            w, _mm256_load_si256(reinterpret_cast<const __m256i*>(kPairRound.k + 2 * t))));
}

// The first 16 words of blocks a (low halves) and b (high halves), and
// W + K for them.
PAIR_INLINE void LoadBlocks(__m256i (&x)[8], uint64_t* wk, const BYTE* a, const BYTE* b) {
    const __m256i byteSwap = _mm256_set_epi64x(0x08090a0b0c0d0e0fLL, 0x0001020304050607LL,
                                               0x08090a0b0c0d0e0fLL, 0x0001020304050607LL);
    // Unrolled, so that x can stay in registers.
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const __m256i both = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k)), 1);
        x[k] = _mm256_shuffle_epi8(both, byteSwap);
        StorePairWithConstants(wk, 2 * k, x[k]);
    }
}

// Schedule words t and t + 1 (t even, 16..78) of both blocks, as
// SchedulePair does for one: the byte shifts stay within each 128-bit
// half, so each half follows its own block. x[j] holds the pair of words
// t - 16 + 2j, t - 15 + 2j with j taken modulo 8 from t / 2, so the
// registers it names are constants once K = (t / 2) & 7 is; `at` is
// wk + 2t, where W + K goes, and `k` the constants for it.
template <int K>
PAIR_INLINE void ScheduleTwoBlocks(__m256i (&x)[8], uint64_t* at, const uint64_t* k) {
    const __m256i w15 = _mm256_alignr_epi8(x[(K + 1) & 7], x[K], 8);
    const __m256i w7 = _mm256_alignr_epi8(x[(K + 5) & 7], x[(K + 4) & 7], 8);
    const __m256i w2 = x[(K + 7) & 7];
    const __m256i sigma0 = Sigma0x4(w15);
    const __m256i sigma1 = Sigma1x4(w2);
    x[K] = _mm256_add_epi64(_mm256_add_epi64(x[K], sigma0), _mm256_add_epi64(w7, sigma1));
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(at),
        _mm256_add_epi64(x[K], _mm256_load_si256(reinterpret_cast<const __m256i*>(k))));
}

// The rounds go in loops (sixteen with schedule work, eight without), so
// that the code stays small enough for the decoded-instruction cache: fully
// unrolled, two blocks' rounds did not fit, and decoding them bounded the
// speed; even unrolling only the rounds with schedule work was a sixth
// slower, and eight-round loops for the rest measured faster than sixteen.
// Round i of a loop's body reads W + K at w.
#define WK_AT(i) w[4 * ((i) / 2) + ((i)&1)]

// Eight rounds with four pairs of schedule words from pair j on, one after
// every two rounds: spread this finely, the vector work never queues up in
// a block that holds back the rounds behind it.
#define TWO_ROUNDS_AND_PAIR(t, j, a, b, c, d, e, f, g, h) \
    ROUND(a, b, c, d, e, f, g, h, (t), WK_AT)             \
    ROUND(h, a, b, c, d, e, f, g, (t) + 1, WK_AT)         \
    ScheduleTwoBlocks<(j)>(x, at + 4 * (j), k + 4 * (j));
#define EIGHT_WITH_PAIRS(t, j)                                    \
    TWO_ROUNDS_AND_PAIR(t, j, a, b, c, d, e, f, g, h)             \
    TWO_ROUNDS_AND_PAIR((t) + 2, (j) + 1, g, h, a, b, c, d, e, f) \
    TWO_ROUNDS_AND_PAIR((t) + 4, (j) + 2, e, f, g, h, a, b, c, d) \
    TWO_ROUNDS_AND_PAIR((t) + 6, (j) + 3, c, d, e, f, g, h, a, b)

// The 80 rounds of a block whose W + K are at `wk` (every fourth word, in
// pairs), then the chaining words updated. With `schedule`, the first 64
// rounds also compute words 16 to 79 of the pair of blocks whose words 0 to
// 15 are in x (and whose W + K `wk` holds), one pair of words after every
// two rounds, sixteen rounds before the first block's rounds read them.
#define BLOCK_ROUNDS(wk, schedule)                                    \
    {                                                                 \
        uint64_t* const blockWk = (wk);                               \
        uint64_t bc = b ^ c;                                          \
        int round = 0;                                                \
        if (schedule) {                                               \
            _Pragma("GCC unroll 1") for (; round < 64; round += 16) { \
                const uint64_t* w = blockWk + 2 * round;              \
                uint64_t* at = blockWk + 2 * round + 32;              \
                const uint64_t* k = kPairRound.k + 2 * round + 32;    \
                EIGHT_WITH_PAIRS(0, 0)                                \
                EIGHT_WITH_PAIRS(8, 4)                                \
            }                                                         \
        }                                                             \
        _Pragma("GCC unroll 1") for (; round < 80; round += 8) {      \
            const uint64_t* w = blockWk + 2 * round;                  \
            EIGHT(0, WK_AT)                                           \
        }                                                             \
        FOLD_STATE                                                    \
    }

// Compression a pair of blocks at a time: the message schedule of both
// blocks of a pair in 256-bit vectors (each half one block's), so each
// vector instruction serves two blocks. A pair's schedule is computed
// during the rounds of its own first block, each pair of words sixteen
// rounds ahead of its use, so the rounds read and the schedule writes one
// buffer at fixed distances through one pointer. (Measured slower: the
// next pair's schedule computed during this pair's first block, into a
// second buffer, whose loop needs two more pointer registers and spilled;
// the next pair's words loaded during the second block's rounds; the next
// pair's schedule spread over both blocks at half the density, a sixth
// slower; the first eight pairs of words computed before the rounds, a
// seventh slower; each pair of words eight rounds ahead of its use instead
// of sixteen, no faster.) An odd last block (or a single one) takes its
// schedule from a pair whose second half repeats it.
PAIR_INLINE void CompressPairs(uint64_t H[8], const BYTE* p, size_t count) {
    alignas(32) uint64_t wk[160];
    __m256i x[8];
    uint64_t a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    for (;; count -= 2, p += 256) {
        LoadBlocks(x, wk, p, count >= 2 ? p + 128 : p);
        BLOCK_ROUNDS(wk, true)
        if (count == 1) return;
        // The second block's words sit after the first's.
        BLOCK_ROUNDS(wk + 2, false)
        if (count == 2) return;
    }
}
#undef BLOCK_ROUNDS
#undef EIGHT_WITH_PAIRS
#undef TWO_ROUNDS_AND_PAIR
#undef WK_AT

// Compression four blocks at a time, with the message schedule transposed:
// one 256-bit vector holds word t of all four blocks (lane j = block j), so
// W[t] = s1(W[t-2]) + W[t-7] + s0(W[t-15]) + W[t-16] needs no shuffles and
// no word of a vector waits on another of the same vector. A group's words
// go to `words` (word t at words[4t]) and W + K to `wk` (W + K of word t of
// block j at wk[4t + j]), where the rounds of block j read them 32 bytes
// apart.
struct GroupSchedule {
    alignas(32) uint64_t words[320];
    alignas(32) uint64_t wk[320];
};

// The round constants as the transposed schedule adds them: K[t] four times.
struct GroupConstants {
    alignas(32) uint64_t k[320];
};
constexpr GroupConstants MakeGroupConstants() {
    GroupConstants c{};
    for (int t = 0; t < 320; ++t) c.k[t] = kTsha4Round[t / 4];
    return c;
}
constexpr GroupConstants kGroupRound = MakeGroupConstants();

// Word i after the word at w, read, and stored with its W + K (k: the
// constants of the word at w).
PAIR_INLINE __m256i GroupWord(const uint64_t* w, int i) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(w + 4 * i));
}
PAIR_INLINE void StoreGroupWord(uint64_t* w, const uint64_t* k, int i, __m256i v) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(w + 4 * i), v);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w + 320 + 4 * i),
                       _mm256_add_epi64(v, GroupWord(k, i)));
}

// Words 0 to 15 of the four blocks at p into `next`: the halves of `lo`
// hold words t, t + 1 of blocks 0 and 2 and those of `hi` of blocks 1 and 3,
// so interleaving their 64-bit words gives words t and t + 1 of all four.
PAIR_INLINE void LoadGroup(GroupSchedule* next, const BYTE* p) {
    const __m256i byteSwap = _mm256_set_epi64x(0x08090a0b0c0d0e0fLL, 0x0001020304050607LL,
                                               0x08090a0b0c0d0e0fLL, 0x0001020304050607LL);
#pragma GCC unroll 8
    for (int t = 0; t < 16; t += 2) {
        auto load = [p, t](int block) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 128 * block + 8 * t));
        };
        const __m256i lo = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load(0)), load(2), 1), byteSwap);
        const __m256i hi = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(load(1)), load(3), 1), byteSwap);
        StoreGroupWord(next->words, kGroupRound.k, t, _mm256_unpacklo_epi64(lo, hi));
        StoreGroupWord(next->words, kGroupRound.k, t + 1, _mm256_unpackhi_epi64(lo, hi));
    }
}

// Words t and t + 1 from the words before them; w points at word t and k
// at its constants.
PAIR_INLINE void ScheduleGroupPair(uint64_t* w, const uint64_t* k) {
#pragma GCC unroll 2
    for (int u = 0; u < 2; ++u) {
        StoreGroupWord(
            w, k, u,
            _mm256_add_epi64(_mm256_add_epi64(GroupWord(w, u - 16), Sigma0x4(GroupWord(w, u - 15))),
                             _mm256_add_epi64(GroupWord(w, u - 7), Sigma1x4(GroupWord(w, u - 2)))));
    }
}

// Round i of an eight- or sixteen-round stretch of a block reads W + K at
// w[4i - 16]: the pointer sits 128 bytes in, so every offset fits a byte.
#define WK_GROUP(i) w[4 * (i)-16]

// Whole groups of four blocks. The first group's schedule is computed
// before its rounds; after that, each group's first sixteen words are
// loaded before the previous group's rounds and its other 64 computed
// during them, two after each eight of the first 64 rounds of each block,
// so the vector work is spread thinly over almost all the rounds. The last
// group computes a schedule too, from its own words, which nothing reads:
// that keeps one copy of the rounds' code. (Measured slower: each group's
// schedule in one pass before its rounds, by a sixth or more; eight-round
// loops; a block's 80 rounds unrolled; 32-round loops.)
PAIR_INLINE void CompressGroups(uint64_t H[8], const BYTE* p, size_t groups) {
    GroupSchedule schedules[2];
    uint64_t a = H[0], b = H[1], c = H[2], d = H[3], e = H[4], f = H[5], g = H[6], h = H[7];
    LoadGroup(&schedules[0], p);
    _Pragma("GCC unroll 1") for (int t = 16; t < 80; t += 2)
        ScheduleGroupPair(schedules[0].words + 4 * t, kGroupRound.k + 4 * t);
    for (size_t n = 0; n < groups; ++n, p += 512) {
        const GroupSchedule* const current = &schedules[n & 1];
        GroupSchedule* const next = &schedules[(n + 1) & 1];
        LoadGroup(next, n + 1 < groups ? p + 512 : p);
        uint64_t* s = next->words + 64;
        const uint64_t* k = kGroupRound.k + 64;
        _Pragma("GCC unroll 1") for (int j = 0; j < 4; ++j) {
            uint64_t bc = b ^ c;
            const uint64_t* w = current->wk + j + 16;
            const uint64_t* const scheduledEnd = w + 256;
            // The loop of the first 64 rounds starts just after a 64-byte
            // boundary: of four placements 16 bytes apart, this one measured
            // fastest (by about 1 %).
            asm volatile(".p2align 6");
            do {
                EIGHT(0, WK_GROUP)
                ScheduleGroupPair(s, k);
                EIGHT(8, WK_GROUP)
                ScheduleGroupPair(s + 8, k + 8);
                w += 64;
                s += 16;
                k += 16;
            } while (w != scheduledEnd);
            EIGHT(0, WK_GROUP)
            EIGHT(8, WK_GROUP)
            FOLD_STATE
        }
    }
}
#undef WK_GROUP

// The pair form compiled twice: with AVX2, and with AVX-512VL, where the
// schedule's rotations become single instructions and its three-way xors
// one. The AVX2 build starts on a 64-byte boundary, so that where its loops
// fall in the decoded-instruction cache depends on its own code only, not
// on what is linked before it: that placement alone moved its speed by
// several percent. The 32 bytes of no-operations at its start shift its
// loops to the placement that measured fastest of the four 16-byte steps
// (the second block's round loop then starts a 64-byte line); they run once
// a call.
__attribute__((aligned(64))) PAIR_TARGET void CompressAvx2(uint64_t H[8], const BYTE* p,
                                                           size_t count) {
    asm volatile(".nops 32");
    CompressPairs(H, p, count);
}

// The group form, for long messages with AVX2. Its own function on a
// 64-byte boundary, so that where its loops fall depends on its code only.
__attribute__((aligned(64))) PAIR_TARGET void CompressGroupsAvx2(uint64_t H[8], const BYTE* p,
                                                                 size_t groups) {
    CompressGroups(H, p, groups);
}

__attribute__((target("avx512f,avx512vl,avx2,bmi2"))) void CompressAvx512(uint64_t H[8],
                                                                          const BYTE* p,
                                                                          size_t count) {
    CompressPairs(H, p, count);
}

// The scalar code compiled for BMI2, for single blocks on processors
// without AVX2. With AVX2 a single block goes the pair way, its schedule
// computed during its own rounds as a first block's is: measured a sixth
// faster than this.
__attribute__((target("bmi2"))) void CompressBmi2(uint64_t H[8], const BYTE* p, size_t count) {
    CompressBody(H, p, count);
}
#endif

#if defined(__x86_64__)
constexpr size_t kGroupFormBlocks = 256;
#endif

void Compress(uint64_t H[8], const BYTE* p, size_t count) {
#if defined(__x86_64__)
    const int level = ShaVectorLevelInUse();
    if (level != SHA_VECTOR_NONE) {
        if (count == 1 && level < SHA_VECTOR_AVX2) {
            CompressBmi2(H, p, count);
        } else if (level == SHA_VECTOR_AVX512) {
            CompressAvx512(H, p, count);
        } else if (level == SHA_VECTOR_AVX2) {
            // Below about 256 blocks the first group's schedule, computed
            // before its rounds, costs more than the group form saves.
            if (count >= kGroupFormBlocks) {
                const size_t groups = count / 4;
                CompressGroupsAvx2(H, p, groups);
                p += 512 * groups;
                count -= 4 * groups;
                if (count == 0) return;
            }
            CompressAvx2(H, p, count);
        } else {
            CompressSsse3(H, p, count);
        }
        return;
    }
#endif
    CompressBaseline(H, p, count);
}

}  // namespace

void Sha512Start(Sha512State* state, int variant) {
    state->lengthLo = 0;
    state->lengthHi = 0;
    std::memcpy(state->H, variant ? kInit384 : kInit512, sizeof(state->H));
    state->variant = variant ? 1 : 0;
}

void Sha512Block(Sha512State* state, const BYTE block[128]) { Compress(state->H, block, 1); }

void Sha512Update(Sha512State* state, const BYTE* data, int length) {
    if (length <= 0) return;
    const uint64_t n = static_cast<uint64_t>(length);
    const unsigned held = static_cast<unsigned>(state->lengthLo & 127);
    state->lengthLo += n;
    if (state->lengthLo < n) state->lengthHi++;

    FeedBlocks<128>(state->buffer, held, data, n,
                    [state](const BYTE* p, size_t count) { Compress(state->H, p, count); });
}

void Sha512Finish(Sha512State* state, BYTE* output) {
    const uint64_t high = (state->lengthHi << 3) | (state->lengthLo >> 61);
    const uint64_t low = state->lengthLo << 3;
    BYTE lengthBytes[16];
    for (int i = 0; i < 8; ++i) {
        lengthBytes[i] = static_cast<BYTE>(high >> (56 - 8 * i));
        lengthBytes[8 + i] = static_cast<BYTE>(low >> (56 - 8 * i));
    }
    static const BYTE kPadding[128] = {0x80};
    const unsigned held = static_cast<unsigned>(state->lengthLo & 127);
    const unsigned padLength = held < 112 ? 112 - held : 240 - held;
    Sha512Update(state, kPadding, static_cast<int>(padLength));
    Sha512Update(state, lengthBytes, 16);
    const int words = state->variant ? 6 : 8;
    for (int i = 0; i < words; ++i) {
        for (int j = 0; j < 8; ++j)
            output[8 * i + j] = static_cast<BYTE>(state->H[i] >> (56 - 8 * j));
    }
}
