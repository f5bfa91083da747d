// What the call benchmarks share: waiting for a job of a class on the
// engine's default queue, the timing of rounds of calls (calls per second,
// p50 and p99 of a round), and the INET set-up: one INET connection opened
// at protection level 2 (session cipher on) against the loopback server's
// INET side, with named-service or raw calls on it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "loopback_engine.h"

namespace benchkit {

using CallClock = std::chrono::steady_clock;
constexpr int kCallRounds = 2000;

// Takes completed jobs from the engine's default queue until one of the
// class comes: its error type (0: success), 99 when none came for 20 s.
inline DWORD WaitCompleted(CTAEngine* engine, const char* cls) {
    for (;;) {
        DWORD e = 0;
        zav::roved::IJob* p = engine->QueryJobQueue(nullptr)->GetCompletedJob(20000, &e);
        if (p == nullptr) return 99;
        LPCSTR name = nullptr;
        DWORD type = 99;
        p->_get("ObjClsName", &name);
        p->_get("ErrType", &type);
        const bool match = name != nullptr && strcmp(name, cls) == 0;
        p->Release();
        if (match) return type;
    }
}

// kCallRounds calls, state.range(0) in flight at a time: start(i) starts
// one call, wait() takes one completed call. One in flight gives the p50
// and p99 latency of a call; more give calls per second.
template <typename Start, typename Wait>
void TimeCalls(benchmark::State& state, Start start, Wait wait) {
    const int in_flight = (int)state.range(0);
    std::vector<double> us;
    for (auto _ : state) {
        us.clear();
        const auto t0 = CallClock::now();
        for (int done = 0; done < kCallRounds; done += in_flight) {
            const auto c0 = CallClock::now();
            for (int i = 0; i < in_flight; ++i) start(i);
            for (int i = 0; i < in_flight; ++i) wait();
            us.push_back(std::chrono::duration<double, std::micro>(CallClock::now() - c0).count());
        }
        const double secs = std::chrono::duration<double>(CallClock::now() - t0).count();
        state.counters["calls_per_s"] = kCallRounds / secs;
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
}

struct InetCalls {
    std::string dir;
    LoopbackEngine kit;
    CTAEngine* engine = nullptr;
    zav::roved::IClient* client = nullptr;
    double open_us = 0;

    InetCalls() {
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
            const auto t0 = CallClock::now();
            zav::roved::IJob* j = engine->CreateJob(client, "CTAJob_OpenEx", 0, 0, 0, nullptr);
            j->_set("HasCheckACC", account);
            j->Execute();
            j->Release();
            WaitCompleted(engine, "CTAJob_OpenEx");
            open_us = std::chrono::duration<double, std::micro>(CallClock::now() - t0).count();
        }
    }
    // A named-service call ("echo") or a raw job of the same body.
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
    // The set-up of the process, made once.
    static InetCalls& Shared() {
        static InetCalls* s = new InetCalls();
        return *s;
    }
    // The benchmark body: 22-byte calls, named or raw.
    static void Run(benchmark::State& state, bool inet) {
        InetCalls& s = Shared();
        const std::vector<char> body(22, 'b');
        const char* cls = inet ? "CTAJob_InetKwL" : "CTAJob_RAW";
        TimeCalls(
            state,
            [&](int) {
                zav::roved::IJob* j = s.Call(inet, body);
                j->Execute();
                j->Release();
            },
            [&] { WaitCompleted(s.engine, cls); });
        state.counters["open_us"] = s.open_us;
    }
};

}  // namespace benchkit
