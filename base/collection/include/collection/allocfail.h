// Allocation-failure injection, the switch tests use to reach the paths that
// answer NULL when memory runs out.
//
// The pools, block chains, heaps and the IX buffer take their memory through
// ClibMalloc / ClibCalloc / ClibRealloc / ClibNew. Normally these are the
// system calls behind one relaxed atomic load. A test arms the switch with
// ClibFailAllocation(n): the n-th of these allocations from then on fails
// (and, with bKeepFailing, every one after it), as if the system had no
// memory left.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

#include "gnu2win.h"

// Counts down to the allocation that fails; 0: off; -1: failing.
extern std::atomic<long> g_nClibAllocCountdown;

bool ClibAllocFailsSlow();

// TRUE when the switch says this allocation fails.
inline bool ClibAllocFails() {
    if (g_nClibAllocCountdown.load(std::memory_order_relaxed) == 0) return false;
    return ClibAllocFailsSlow();
}

// Arms the switch: the nNth allocation from now fails (1: the next one);
// with bKeepFailing every later one too. 0 (or less) switches it off.
void ClibFailAllocation(long nNth, BOOL bKeepFailing = FALSE);
// Switches it off. Result: TRUE when an allocation failed since it was armed.
BOOL ClibStopFailingAllocation();

inline void* ClibMalloc(size_t nBytes) { return ClibAllocFails() ? nullptr : malloc(nBytes); }
inline void* ClibCalloc(size_t nCount, size_t nSize) {
    return ClibAllocFails() ? nullptr : calloc(nCount, nSize);
}
// On failure the old block stays as it was (as with realloc).
inline void* ClibRealloc(void* p, size_t nBytes) {
    return ClibAllocFails() ? nullptr : realloc(p, nBytes);
}
// A new object, or NULL when there is no memory; never throws.
template <class T, class... TArgs>
inline T* ClibNew(TArgs&&... args) {
    if (ClibAllocFails()) return nullptr;
    return new (std::nothrow) T(std::forward<TArgs>(args)...);
}
