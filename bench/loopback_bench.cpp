// The loopback server program under raw clients on this machine: sessions
// opened per second (connect, touch without protection, its answer, close)
// and echo calls of the named service per second, across 1, 16 and 256
// connections served at once. The CPU time used by each side is reported
// per thousand items (client: this process; server: the program's process).
// And the program's stop under a flood: the time from SIGTERM to its end
// while hundreds of clients read nothing and pushes go out every
// millisecond, whose goal is two seconds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <thread>

#include "flood_client.h"
#include "raw_client.h"
#include "server_process.h"

using namespace rawclient;

namespace {

constexpr uint16_t kService = 9803;
constexpr uint16_t kTouch = 9901;

// The server program, started once and stopped when the benchmark ends.
serverprocess::ServerProcess* Server() {
    static serverprocess::ServerProcess* server = [] {
        auto* s = new serverprocess::ServerProcess;
        if (!s->Start({}) || !s->ReadPorts())
            return static_cast<serverprocess::ServerProcess*>(nullptr);
        std::atexit([] { Server()->Stop(SIGTERM); });
        return s;
    }();
    return server;
}

long ClientCpuMillis() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
}

Packet Request(uint16_t function, uint32_t number, const Bytes& body, const char* name) {
    Packet p;
    p.function = function;
    p.request = number;
    p.body = body;
    p.raw = static_cast<uint16_t>(body.size());
    if (name != nullptr) p.option = Of(std::string(name) + '\0');
    return p;
}

// A touch at protection level 0 (no key hand-over): device, build name and
// client type 40.
Bytes TouchBody() {
    Bytes b(82, 0);
    std::memcpy(b.data(), "bench", 5);
    std::memcpy(b.data() + 38, "build", 5);
    b[54] = 40;
    return b;
}

// Reports both sides' CPU per thousand items.
class CpuMeter {
public:
    explicit CpuMeter(serverprocess::ServerProcess* server)
        : server_(server), client_(ClientCpuMillis()), server_start_(server->CpuMillis()) {}
    void Report(benchmark::State& state, int64_t items) {
        const double k = static_cast<double>(items) / 1000.0;
        if (k <= 0) return;
        state.counters["client_cpu_ms_per_1k"] =
            static_cast<double>(ClientCpuMillis() - client_) / k;
        state.counters["server_cpu_ms_per_1k"] =
            static_cast<double>(server_->CpuMillis() - server_start_) / k;
    }

private:
    serverprocess::ServerProcess* server_;
    long client_;
    long server_start_;
};

void BM_SessionsOpened(benchmark::State& state) {
    auto* server = Server();
    if (server == nullptr) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    const Bytes touch = Encode(Request(kTouch, 1, TouchBody(), nullptr));
    CpuMeter cpu(server);
    for (auto _ : state) {
        std::vector<std::unique_ptr<Socket>> sockets;
        for (int i = 0; i < n; ++i) {
            sockets.push_back(std::make_unique<Socket>(server->inet_port()));
            sockets.back()->Send(touch);
        }
        for (auto& s : sockets) {
            auto answer = ReadPacket(*s);
            if (!answer || answer->function != kTouch) {
                state.SkipWithError("touch not answered");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    cpu.Report(state, state.iterations() * n);
}

void BM_EchoCalls(benchmark::State& state) {
    auto* server = Server();
    if (server == nullptr) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Socket>> sockets;
    for (int i = 0; i < n; ++i) sockets.push_back(std::make_unique<Socket>(server->inet_port()));
    const Bytes call = Encode(Request(kService, 1, Bytes(64, 'e'), "echo"));
    CpuMeter cpu(server);
    for (auto _ : state) {
        // One call on every connection, then every answer.
        for (auto& s : sockets) s->Send(call);
        for (auto& s : sockets) {
            auto answer = ReadPacket(*s);
            if (!answer || answer->body.size() != 64) {
                state.SkipWithError("echo not answered");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
    cpu.Report(state, state.iterations() * n);
}

// A fresh program each time, pushing 2,000 bytes every millisecond to n
// clients that have filled their sockets with 60,000-byte echo calls and
// read nothing: the time from SIGTERM to the program's end (the program's
// goal is two seconds; the loopback tests only check that it ends).
void BM_StopUnderFlood(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto echo = [](uint32_t number) {
        Packet p = Request(kService, number, Bytes(60000, static_cast<uint8_t>(number)), "echo");
        return Encode(p);
    };
    for (auto _ : state) {
        state.PauseTiming();
        serverprocess::ServerProcess server;
        if (!server.Start({"--push-every", "1", "--push-text", std::string(2000, 'p')}) ||
            !server.ReadPorts()) {
            state.SkipWithError("the loopback server did not start");
            return;
        }
        std::vector<std::unique_ptr<Flooder>> clients;
        for (int i = 0; i < n; ++i) {
            clients.push_back(std::make_unique<Flooder>(server.inet_port(), echo));
            if (!clients.back()->connected()) {
                state.SkipWithError("a client did not connect");
                return;
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool stuffed = false;
        while (!stuffed && std::chrono::steady_clock::now() < deadline) {
            stuffed = true;
            for (auto& c : clients) stuffed = c->Stuffed() && stuffed;
            if (!stuffed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!stuffed) {
            state.SkipWithError("the clients' sockets did not fill");
            return;
        }
        state.ResumeTiming();
        const int code = server.Stop(SIGTERM, 60000);
        state.PauseTiming();
        if (code != 0) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        clients.clear();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SessionsOpened)->Arg(1)->Arg(16)->Arg(256)->UseRealTime();
BENCHMARK(BM_EchoCalls)->Arg(1)->Arg(16)->Arg(256)->UseRealTime();
BENCHMARK(BM_StopUnderFlood)->Arg(300)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
