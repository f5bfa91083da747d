#include "shacpu.h"

#include <atomic>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

bool DetectShaExtensions() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool ssse3 = (ecx & (1u << 9)) != 0;
    const bool sse41 = (ecx & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    const bool sha = (ebx & (1u << 29)) != 0;
    return ssse3 && sse41 && sha;
#else
    return false;
#endif
}

bool DetectSsse3Bmi2() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool ssse3 = (ecx & (1u << 9)) != 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return ssse3 && (ebx & (1u << 8)) != 0;
#else
    return false;
#endif
}

// The register state the operating system saves (XCR0), which must cover
// the vector registers before they are used.
uint64_t EnabledStateMask() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || (ecx & (1u << 27)) == 0) return 0;
    unsigned int lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<uint64_t>(hi) << 32) | lo;
#else
    return 0;
#endif
}

int DetectVectorLevel() {
#if defined(__x86_64__) || defined(__i386__)
    if (!DetectSsse3Bmi2()) return SHA_VECTOR_NONE;
    unsigned int eax, ebx, ecx, edx;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return SHA_VECTOR_SSSE3;
    const uint64_t xcr0 = EnabledStateMask();
    const bool avx_state = (xcr0 & 0x6) == 0x6;       // SSE and AVX registers
    const bool avx512_state = (xcr0 & 0xE6) == 0xE6;  // and the AVX-512 ones
    const bool avx2 = (ebx & (1u << 5)) != 0;
    const bool avx512 = (ebx & (1u << 16)) != 0 && (ebx & (1u << 31)) != 0;
    if (avx2 && avx512 && avx512_state) return SHA_VECTOR_AVX512;
    if (avx2 && avx_state) return SHA_VECTOR_AVX2;
    return SHA_VECTOR_SSSE3;
#else
    return SHA_VECTOR_NONE;
#endif
}

std::atomic<bool> g_allowed{true};
std::atomic<int> g_vector_cap{SHA_VECTOR_AVX512};

}  // namespace

// Detected on first use, so callers running during static initialisation
// see the real answer too.
bool ShaCpuHasExtensions() {
    static const bool has = DetectShaExtensions();
    return has;
}

bool ShaCpuHasSsse3Bmi2() {
    static const bool has = DetectSsse3Bmi2();
    return has;
}

int ShaCpuVectorLevel() {
    static const int level = DetectVectorLevel();
    return level;
}

int ShaCapVectorLevel(int level) { return g_vector_cap.exchange(level, std::memory_order_relaxed); }

int ShaVectorLevelInUse() {
    if (!ShaAcceleratedAllowed()) return SHA_VECTOR_NONE;
    const int cap = g_vector_cap.load(std::memory_order_relaxed);
    const int level = ShaCpuVectorLevel();
    return level < cap ? level : cap;
}

bool ShaHardwareInUse() {
    return ShaCpuHasExtensions() && g_allowed.load(std::memory_order_relaxed);
}

bool ShaAcceleratedAllowed() { return g_allowed.load(std::memory_order_relaxed); }

bool ShaAllowHardware(bool allow) { return g_allowed.exchange(allow, std::memory_order_relaxed); }
