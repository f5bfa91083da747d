// How long the loopback server program takes to end after SIGTERM while it
// is under load: each iteration starts the program, loads it, sends the
// signal and times its end (manual time; the counter max_ms is the longest
// of the iterations). The loads:
//   flood       300 clients send 60000-byte echo requests and read no
//               answer, and a push goes to every connection every
//               millisecond;
//   connections 3000 connections, each with a request whose answer it
//               does not read;
//   state       20,000 or 200,000 guest logins and as many one-key serial
//               numbers asked for (answers read), then 50 clients keep
//               asking for serial numbers without reading.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "flood_client.h"
#include "raw_client.h"
#include "server_process.h"

using namespace rawclient;

namespace {

constexpr uint16_t kService = 9803;

Bytes Named(const char* name, const Bytes& body, uint32_t number = 1) {
    Packet p;
    p.function = kService;
    p.request = number;
    p.body = body;
    p.raw = static_cast<uint16_t>(body.size());
    p.option = Of(std::string(name) + '\0');
    return Encode(p);
}

// What a load leaves open until the program has ended.
struct Load {
    std::vector<std::unique_ptr<Flooder>> flooders;
    std::vector<std::unique_ptr<Socket>> sockets;
};

bool Flood(uint16_t port, int clients, const Bytes& request, Load* load) {
    for (int i = 0; i < clients; ++i) {
        load->flooders.push_back(
            std::make_unique<Flooder>(port, [request](uint32_t) { return request; }));
        if (!load->flooders.back()->connected()) return false;
    }
    // Until every client's socket takes no more: the server holds what it
    // may and reads no more of them.
    for (int round = 0; round < 2000; ++round) {
        bool all = true;
        for (auto& f : load->flooders) all = f->Stuffed() && all;
        if (all) return true;
    }
    return true;
}

// Sends `count` requests on the socket in batches and reads their answers.
bool Answered(Socket& s, const Bytes& request, int count) {
    constexpr int kBatch = 500;
    Bytes batch;
    for (int i = 0; i < kBatch; ++i) batch.insert(batch.end(), request.begin(), request.end());
    for (int sent = 0; sent < count; sent += kBatch) {
        if (!s.Send(batch)) return false;
        for (int i = 0; i < kBatch; ++i)
            if (!ReadPacket(s)) return false;
    }
    return true;
}

void StopUnder(benchmark::State& state, const std::vector<std::string>& arguments,
               const std::function<bool(uint16_t port, Load*)>& load) {
    double longest = 0;
    for (auto _ : state) {
        serverprocess::ServerProcess server;
        if (!server.Start(arguments) || !server.ReadPorts()) {
            state.SkipWithError("the loopback server did not start");
            return;
        }
        Load held;
        if (!load(server.inet_port(), &held)) {
            state.SkipWithError("the load could not be made");
            return;
        }
        const auto asked = std::chrono::steady_clock::now();
        const int code = server.Stop(SIGTERM, 30000);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
        if (code != 0) {
            state.SkipWithError("the program did not end by itself");
            return;
        }
        longest = std::max(longest, took);
        state.SetIterationTime(took);
    }
    state.counters["max_ms"] = longest * 1000;
}

void BM_StopUnderEchoFlood(benchmark::State& state) {
    StopUnder(state,
              {"--market", "2029", "--push-every", "1", "--push-text", std::string(2000, 'p')},
              [](uint16_t port, Load* load) {
                  return Flood(port, 300, Named("echo", Bytes(60000, 'e')), load);
              });
}

void BM_StopWithManyConnections(benchmark::State& state) {
    // As many descriptors as this process may have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    StopUnder(state, {"--market", "2029"}, [](uint16_t port, Load* load) {
        const Bytes request = Named("echo", Bytes(1000, 'e'));
        for (int i = 0; i < 3000; ++i) {
            load->sockets.push_back(std::make_unique<Socket>(port));
            if (!load->sockets.back()->Send(request)) return false;
        }
        return true;
    });
}

// The floods' size is the argument. Also reports the time per call of each
// flood (guest_us, serial_us): a serial number's cost does not grow with
// those asked for before it.
void BM_StopAfterAStateFlood(benchmark::State& state) {
    double guest_us = 0, serial_us = 0;
    StopUnder(state, {"--market", "2029"}, [&](uint16_t port, Load* load) {
        const int calls = static_cast<int>(state.range(0));
        load->sockets.push_back(std::make_unique<Socket>(port));
        Socket& s = *load->sockets.back();
        const std::string guest = "IX,SPEC=2834,STRUCT=ACL.anonymlogin\r\n1,LoginType|\r\n99|\r\n";
        auto timed = [&](const Bytes& request, double* us) {
            const auto from = std::chrono::steady_clock::now();
            const bool ok = Answered(s, request, calls);
            *us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - from)
                      .count() /
                  calls;
            return ok;
        };
        if (!timed(Named("ACL.anonymlogin", Of(guest)), &guest_us) ||
            !timed(Named("PUL.apply_sn", Of("[{}]")), &serial_us))
            return false;
        return Flood(port, 50, Named("PUL.apply_sn", Of("[{}]")), load);
    });
    state.counters["guest_us"] = guest_us;
    state.counters["serial_us"] = serial_us;
}

BENCHMARK(BM_StopUnderEchoFlood)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWithManyConnections)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopAfterAStateFlood)
    ->Arg(20000)
    ->Arg(200000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
