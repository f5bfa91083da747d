// SHA-256 compression with the x86 SHA extensions. Only called when the CPU
// reports them (see shacpu.h); compiled for that target alone.
#include "tsha2.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <utility>

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace {

alignas(16) const DWORD kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// One group of four rounds (two sha256rnds2). The schedule lives in four
// registers msg[0..3]; group g consumes msg[g % 4] and extends the schedule
// for the groups after it.
template <int G>
SHA_TARGET inline __attribute__((always_inline)) void Group(__m128i& state0, __m128i& state1,
                                                            __m128i (&msg)[4]) {
    constexpr int cur = G % 4;
    __m128i m =
        _mm_add_epi32(msg[cur], _mm_load_si128(reinterpret_cast<const __m128i*>(kRound + 4 * G)));
    state1 = _mm_sha256rnds2_epu32(state1, state0, m);
    if constexpr (G >= 3 && G <= 14) {
        constexpr int next = (G + 1) % 4;
        const __m128i t = _mm_alignr_epi8(msg[cur], msg[(G + 3) % 4], 4);
        msg[next] = _mm_sha256msg2_epu32(_mm_add_epi32(msg[next], t), msg[cur]);
    }
    m = _mm_shuffle_epi32(m, 0x0E);
    state0 = _mm_sha256rnds2_epu32(state0, state1, m);
    if constexpr (G >= 1 && G <= 12) {
        msg[(G + 3) % 4] = _mm_sha256msg1_epu32(msg[(G + 3) % 4], msg[cur]);
    }
}

template <int... G>
SHA_TARGET inline __attribute__((always_inline)) void AllGroups(__m128i& state0, __m128i& state1,
                                                                __m128i (&msg)[4],
                                                                std::integer_sequence<int, G...>) {
    (Group<G>(state0, state1, msg), ...);
}

SHA_TARGET void Compress(DWORD H[8], const BYTE* p, size_t count) {
    const __m128i byteMask = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The extension works on the state as the pairs ABEF and CDGH.
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(H));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(H + 4));
    tmp = _mm_shuffle_epi32(tmp, 0xB1);
    state1 = _mm_shuffle_epi32(state1, 0x1B);
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);

    for (; count > 0; --count, p += 64) {
        const __m128i save0 = state0;
        const __m128i save1 = state1;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i) {
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i)),
                                      byteMask);
        }
        AllGroups(state0, state1, msg, std::make_integer_sequence<int, 16>());
        state0 = _mm_add_epi32(state0, save0);
        state1 = _mm_add_epi32(state1, save1);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B);
    state1 = _mm_shuffle_epi32(state1, 0xB1);
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);
    state1 = _mm_alignr_epi8(state1, tmp, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(H), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(H + 4), state1);
}

}  // namespace

void Sha256CompressNI(DWORD H[8], const BYTE* blocks, size_t count) { Compress(H, blocks, count); }

#else

void Sha256CompressNI(DWORD H[8], const BYTE* blocks, size_t count) {
    Sha256CompressPortable(H, blocks, count);
}

#endif
