// Interlocked increments against std::atomic, from 1 and 4 threads. Every
// reference count of the library goes through the interlocked family, so it
// must cost no more than the standard atomic on the same variable.
#include <benchmark/benchmark.h>

#include <atomic>

#include "gnu2win.h"

namespace {

alignas(64) LONG volatile g_counter = 0;
alignas(64) std::atomic<LONG> g_atomic{0};

void BM_InterlockedIncrement(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(InterlockedIncrement(&g_counter));
    }
}
BENCHMARK(BM_InterlockedIncrement)->Threads(1)->Threads(4)->UseRealTime();

void BM_StdAtomicIncrement(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_atomic.fetch_add(1) + 1);
    }
}
BENCHMARK(BM_StdAtomicIncrement)->Threads(1)->Threads(4)->UseRealTime();

void BM_InterlockedIncrementDecrement(benchmark::State& state) {
    for (auto _ : state) {
        InterlockedIncrement(&g_counter);
        benchmark::DoNotOptimize(InterlockedDecrement(&g_counter));
    }
}
BENCHMARK(BM_InterlockedIncrementDecrement)->Threads(1)->Threads(4)->UseRealTime();

void BM_StdAtomicIncrementDecrement(benchmark::State& state) {
    for (auto _ : state) {
        g_atomic.fetch_add(1);
        benchmark::DoNotOptimize(g_atomic.fetch_sub(1) - 1);
    }
}
BENCHMARK(BM_StdAtomicIncrementDecrement)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
