#include "shacpu.h"

#include <atomic>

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

std::atomic<bool> g_allowed{true};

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

bool ShaHardwareInUse() {
    return ShaCpuHasExtensions() && g_allowed.load(std::memory_order_relaxed);
}

bool ShaAcceleratedAllowed() { return g_allowed.load(std::memory_order_relaxed); }

bool ShaAllowHardware(bool allow) { return g_allowed.exchange(allow, std::memory_order_relaxed); }
