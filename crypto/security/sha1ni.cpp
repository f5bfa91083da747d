// SHA-1 compression with the x86 SHA extensions. Only called when the CPU
// reports them (see shacpu.h); the functions are compiled for that target
// alone so the rest of the library stays baseline x86-64.
#include "sha1core.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <utility>

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

namespace {

// One group of four rounds. The 16-word schedule lives in four registers
// msg[0..3]; group g uses msg[g % 4] and prepares the words of later groups
// with sha1msg1, xor and sha1msg2. e[0]/e[1] alternate as the E input.
template <int G>
SHA_TARGET inline __attribute__((always_inline)) void Group(__m128i& abcd, __m128i (&e)[2],
                                                            __m128i (&msg)[4]) {
    constexpr int cur = G % 4;
    constexpr int ein = G % 2;
    constexpr int eout = 1 - ein;
    if constexpr (G == 0) {
        e[ein] = _mm_add_epi32(e[ein], msg[cur]);
    } else {
        e[ein] = _mm_sha1nexte_epu32(e[ein], msg[cur]);
    }
    e[eout] = abcd;
    if constexpr (G >= 3 && G <= 18)
        msg[(G + 1) % 4] = _mm_sha1msg2_epu32(msg[(G + 1) % 4], msg[cur]);
    abcd = _mm_sha1rnds4_epu32(abcd, e[ein], G / 5);
    if constexpr (G >= 1 && G <= 16)
        msg[(G + 3) % 4] = _mm_sha1msg1_epu32(msg[(G + 3) % 4], msg[cur]);
    if constexpr (G >= 2 && G <= 17) msg[(G + 2) % 4] = _mm_xor_si128(msg[(G + 2) % 4], msg[cur]);
}

template <int... G>
SHA_TARGET inline __attribute__((always_inline)) void AllGroups(__m128i& abcd, __m128i (&e)[2],
                                                                __m128i (&msg)[4],
                                                                std::integer_sequence<int, G...>) {
    (Group<G>(abcd, e, msg), ...);
}

template <bool LittleEndianWords>
SHA_TARGET void Compress(uint32_t state[5], const uint8_t* p, size_t count) {
    // The extension keeps word 0 of a block in the highest lane; the standard
    // order also needs each word's bytes reversed.
    const __m128i byteMask = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);

    for (; count > 0; --count, p += 64) {
        const __m128i abcdSave = abcd;
        const __m128i eSave = e0;
        __m128i msg[4];
        for (int i = 0; i < 4; ++i) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            msg[i] = LittleEndianWords ? _mm_shuffle_epi32(m, 0x1B) : _mm_shuffle_epi8(m, byteMask);
        }
        __m128i e[2] = {e0, _mm_setzero_si128()};
        AllGroups(abcd, e, msg, std::make_integer_sequence<int, 20>());
        e0 = _mm_sha1nexte_epu32(e[0], eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }

    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    state[4] = static_cast<uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace

void Sha1CompressBlocksNI(uint32_t state[5], const uint8_t* blocks, size_t count,
                          bool littleEndianWords) {
    if (littleEndianWords) {
        Compress<true>(state, blocks, count);
    } else {
        Compress<false>(state, blocks, count);
    }
}

#else

void Sha1CompressBlocksNI(uint32_t state[5], const uint8_t* blocks, size_t count,
                          bool littleEndianWords) {
    (void)state, (void)blocks, (void)count, (void)littleEndianWords;
}

#endif
