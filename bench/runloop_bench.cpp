// Posts per second through the run loop from 1 and 4 threads, beside a bare
// queue (a mutex, a condition variable and a deque of the same calls) doing
// the same hand-over in the same run.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "run_loop.h"

namespace {

constexpr int kPostsPerThread = 100000;

void BM_RunLoopPosts(benchmark::State& state) {
    const int nThreads = int(state.range(0));
    for (auto _ : state) {
        platform::RunLoop loop;
        long received = 0;
        std::vector<std::thread> posters;
        for (int t = 0; t < nThreads; ++t) {
            posters.emplace_back([&] {
                for (int i = 0; i < kPostsPerThread; ++i) loop.Post([&] { ++received; });
            });
        }
        loop.RunUntil([&] { return received == long(nThreads) * kPostsPerThread; },
                      clib::ClockMonotonicMillis() + 600000);
        for (auto& poster : posters) poster.join();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * nThreads * kPostsPerThread);
}

// The reference: the least a cross-thread call queue can do.
class BareQueue {
public:
    void Post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }
    void RunUntil(long* pReceived, long nWanted) {
        std::deque<std::function<void()>> batch;
        while (*pReceived < nWanted) {
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_wake.wait(guard, [&] { return !m_tasks.empty(); });
                batch.swap(m_tasks);
            }
            for (auto& task : batch) task();
            batch.clear();
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
};

void BM_BareQueuePosts(benchmark::State& state) {
    const int nThreads = int(state.range(0));
    for (auto _ : state) {
        BareQueue queue;
        long received = 0;
        std::vector<std::thread> posters;
        for (int t = 0; t < nThreads; ++t) {
            posters.emplace_back([&] {
                for (int i = 0; i < kPostsPerThread; ++i) queue.Post([&] { ++received; });
            });
        }
        queue.RunUntil(&received, long(nThreads) * kPostsPerThread);
        for (auto& poster : posters) poster.join();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * nThreads * kPostsPerThread);
}

BENCHMARK(BM_RunLoopPosts)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareQueuePosts)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
