// Named-service calls over one INET connection opened at protection level 2
// (session cipher on) against the loopback server's INET side, beside raw
// jobs carrying the same bodies over the same connection without the INET
// layer (no service name, no cipher). One call at a time gives p50 and p99
// latency; 32 in flight give calls per second. The composite open (connect,
// touch, key exchange, account check) is timed once the local key pair
// exists.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loopback_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 2000;

struct Setup {
    std::string dir;
    benchkit::LoopbackEngine kit;
    CTAEngine* engine = nullptr;
    zav::roved::IClient* client = nullptr;
    double open_us = 0;

    Setup() {
        char tmpl[] = "/tmp/inetbench-XXXXXX";
        dir = mkdtemp(tmpl);
        kit.Start(dir);
        engine = kit.engine;
        // The first open makes the local key pair; the second is timed.
        for (int i = 0; i < 2; ++i) {
            if (client != nullptr) client->Release();
            client = engine->CreateClient("CT_INET", 7);
            client->_set("IdentityInfo", "dev", "build", 10u, "1.0", 1u, 0u, 2u, 1, 0u, "loopback",
                         "", "");
            const char* const account[] = {"1", "2", "loopback", "s", "loopback", "r", "l"};
            const auto t0 = Clock::now();
            zav::roved::IJob* j = engine->CreateJob(client, "CTAJob_OpenEx", 0, 0, 0, nullptr);
            j->_set("HasCheckACC", account);
            j->Execute();
            j->Release();
            Wait("CTAJob_OpenEx");
            open_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        }
    }
    void Wait(const char* cls) {
        for (;;) {
            DWORD e = 0;
            zav::roved::IJob* p = engine->QueryJobQueue(nullptr)->GetCompletedJob(20000, &e);
            if (p == nullptr) return;
            LPCSTR name = nullptr;
            p->_get("ObjClsName", &name);
            const bool match = name != nullptr && strcmp(name, cls) == 0;
            p->Release();
            if (match) return;
        }
    }
    zav::roved::IJob* Call(bool inet, const std::vector<char>& body) {
        zav::roved::IJob* j =
            engine->CreateJob(client, inet ? "CTAJob_InetKwL" : "CTAJob_RAW", 0, 0, 0, nullptr);
        if (inet)
            j->_set("Name", "echo");
        else
            j->_set("CmdNo", 9909u);
        j->_set("Body", body.data(), (DWORD)body.size());
        return j;
    }
};

Setup& Shared() {
    static Setup* s = new Setup();
    return *s;
}

void Calls(benchmark::State& state, bool inet) {
    Setup& s = Shared();
    const int in_flight = (int)state.range(0);
    const std::vector<char> body(22, 'b');
    const char* cls = inet ? "CTAJob_InetKwL" : "CTAJob_RAW";
    std::vector<double> us;
    for (auto _ : state) {
        us.clear();
        const auto t0 = Clock::now();
        for (int done = 0; done < kRounds; done += in_flight) {
            const auto c0 = Clock::now();
            for (int i = 0; i < in_flight; ++i) {
                zav::roved::IJob* j = s.Call(inet, body);
                j->Execute();
                j->Release();
            }
            for (int i = 0; i < in_flight; ++i) s.Wait(cls);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - c0).count());
        }
        const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["calls_per_s"] = kRounds / secs;
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["open_us"] = s.open_us;
}

void BM_InetNamedService(benchmark::State& state) { Calls(state, true); }
void BM_RawSameBody(benchmark::State& state) { Calls(state, false); }

BENCHMARK(BM_InetNamedService)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RawSameBody)->Arg(1)->Arg(32)->Iterations(1)->UseRealTime();

}  // namespace
