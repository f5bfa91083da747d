// The session layer's hot paths over the fake engine of its tests:
// - a burst of 10,000 completed jobs carried from a completion thread
//   through the manager's "JobNotify" hand-over, the session's table and
//   delivery to the main run loop's pops, beside a bare burst of posts
//   through the same run loop;
// - sessions found by engine client among 1, 100 and 1,000 sessions (a walk
//   over the sessions that receive jobs).
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "clock/clock.h"
#include "run_loop.h"
#include "session_fixture.h"

namespace {

constexpr int kBurst = 10000;

struct Rig {
    fake::Engine engine;
    fake::AppCore core;
    fake::Manager manager{&core, &engine};
    fake::Notifier notify;
    CZAVSession* pSession = nullptr;

    Rig() {
        manager.StartEngine("<TAEngine/>");
        pSession = fake::AsSession(manager.CreateSession("HQSession"));
        pSession->Open(&notify, 0, "3");
        pSession->Connect();
        fake::Job* pOpen = engine.LastExecuted("CTAJob_OpenEx");
        engine.TakeRunning(pOpen);
        pSession->OnJobEvent(pOpen);
        pOpen->Release();
        pSession->LoginSucceeded();
        PopAll();
    }
    ~Rig() { manager.Shutdown(); }
    int PopAll() {
        int n = 0;
        for (;;) {
            zav::mobile::SessionEventRecord rec = {0, nullptr, nullptr};
            manager.PopEvent(&rec);
            if (rec.pJob == nullptr) return n;
            rec.pJob->Release();
            ++n;
        }
    }
};

void BM_CompletionToMainThreadPop(benchmark::State& state) {
    Rig rig;
    platform::RunLoop loop;
    int nPopped = 0;
    rig.notify.m_onNotify = [&] { loop.Post([&] { nPopped += rig.PopAll(); }); };
    zav::roved::IClient* pClient = rig.pSession->GetClient();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<zav::roved::IJob*> jobs;
        jobs.reserve(kBurst);
        for (int i = 0; i < kBurst; ++i)
            jobs.push_back(rig.engine.CreateJob(pClient, "CTAJob_InetKwL", 5, 0, i, nullptr));
        nPopped = 0;
        state.ResumeTiming();
        std::thread completion([&] {
            for (zav::roved::IJob* pJob : jobs) {
                rig.engine.m_default.Push(static_cast<fake::Job*>(pJob));
                rig.manager.OnJobNotify();
            }
        });
        loop.RunUntil([&] { return nPopped >= kBurst; }, clib::ClockMonotonicMillis() + 60000);
        completion.join();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_CompletionToMainThreadPop)
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BarePostToMainThread(benchmark::State& state) {
    platform::RunLoop loop;
    int nRun = 0;
    for (auto _ : state) {
        nRun = 0;
        std::thread poster([&] {
            for (int i = 0; i < kBurst; ++i) loop.Post([&] { ++nRun; });
        });
        loop.RunUntil([&] { return nRun >= kBurst; }, clib::ClockMonotonicMillis() + 60000);
        poster.join();
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_BarePostToMainThread)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FindSessionByClient(benchmark::State& state) {
    fake::Engine engine;
    fake::AppCore core;
    fake::Manager manager(&core, &engine);
    fake::Notifier notify;
    manager.StartEngine("<TAEngine/>");
    std::vector<zav::roved::IClient*> clients;
    for (int i = 0; i < state.range(0); ++i) {
        zav::mobile::ISession* p = manager.CreateSession(("S" + std::to_string(i)).c_str());
        p->Open(&notify, 0, "3");
        clients.push_back(p->GetClient());
    }
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.FindSessionByClient(clients[n]));
        if (++n == clients.size()) n = 0;
    }
    manager.Shutdown();
}
BENCHMARK(BM_FindSessionByClient)->Arg(1)->Arg(100)->Arg(1000);

}  // namespace
