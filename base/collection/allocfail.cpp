// The allocation-failure switch behind ClibMalloc and its kin.
#include "collection/allocfail.h"

std::atomic<long> g_nClibAllocCountdown{0};

namespace {

std::atomic<bool> g_bKeepFailing{false};
std::atomic<bool> g_bFailed{false};

}  // namespace

bool ClibAllocFailsSlow() {
    long n = g_nClibAllocCountdown.load(std::memory_order_relaxed);
    while (n != 0) {
        if (n < 0) {
            g_bFailed.store(true, std::memory_order_relaxed);
            return true;
        }
        long nNext = n > 1 ? n - 1 : (g_bKeepFailing.load(std::memory_order_relaxed) ? -1 : 0);
        if (g_nClibAllocCountdown.compare_exchange_weak(n, nNext, std::memory_order_relaxed)) {
            if (n > 1) return false;
            g_bFailed.store(true, std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

void ClibFailAllocation(long nNth, BOOL bKeepFailing) {
    g_bFailed.store(false, std::memory_order_relaxed);
    g_bKeepFailing.store(bKeepFailing != FALSE, std::memory_order_relaxed);
    g_nClibAllocCountdown.store(nNth > 0 ? nNth : 0, std::memory_order_relaxed);
}

BOOL ClibStopFailingAllocation() {
    g_nClibAllocCountdown.store(0, std::memory_order_relaxed);
    return g_bFailed.exchange(false, std::memory_order_relaxed) ? TRUE : FALSE;
}
