// Round trips through the engine's peer and client model against the
// loopback server, beside two references that speak the same framing to the
// same server: a blocking-socket client and a libuv client.
//
// A request is a family-11 packet with a 48-byte body whose first four bytes
// ask for the answer's body size (2, 16 or 60 KiB). Latency benchmarks run
// one request at a time and report p50 and p99 round-trip times; the
// throughput benchmarks keep 64 requests in flight on one connection and
// report answers per second. The peer is driven as jobs drive it: the next
// request is sent from the delivery of the previous answer, on the I/O
// thread.
#include <benchmark/benchmark.h>
#include <netinet/tcp.h>
#include <unistd.h>
#include <uv.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "clibmisc/rsmanager.h"
#include "loopback/server.h"
#include "wire_peer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr WORD kSized = 2000;
constexpr int kRounds = 2000;
constexpr int kInFlight = 64;

loopback::Server& Server() {
    static loopback::Server* server = [] {
        auto* s = new loopback::Server(loopback::Family::k11);
        s->On(kSized, [](loopback::Connection& conn, const loopback::Request& r) {
            uint32_t size = 0;
            if (r.body.size() >= 4) memcpy(&size, r.body.data(), 4);
            static std::vector<uint8_t> bytes(65535, 0x5A);
            conn.ReplyTo(r, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
        });
        s->Start();
        return s;
    }();
    return *server;
}

std::vector<BYTE> RequestBody(uint32_t answer) {
    std::vector<BYTE> body(48, 0);
    memcpy(body.data(), &answer, 4);
    return body;
}

void Report(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// ---- The engine's peer ---------------------------------------------------------

class Model : public CSkepCliModel {
public:
    explicit Model(ISysRSManager* pRS) : CSkepCliModel(pRS, 0) {}
};

struct Engine {
    CSysRSManager rs{NULL};
    Model* model;
    Engine() {
        rs.SetMaxBlockSize(65536);
        rs.SetSpreadCounts(0, 0);
        rs.CreateSpreadHeaps();
        model = new Model(&rs);
        char error[256];
        model->Startup(error, sizeof(error));
    }
    ~Engine() {
        model->Cleanup();
        model->Release();
    }
};

// Sends the next request from each delivery until the target count is met.
class Driver : public CSkepClient {
public:
    Driver(CSkepCliModel* pModel, wirepeer::WirePeer* pPeer, uint32_t answer, int target)
        : CSkepClient(pModel), peer(pPeer), body(RequestBody(answer)), target(target) {}

    void SendOne() {
        LPSKEPTRANSACTION p = peer->NewRequest(kSized, body.data(), (DWORD)body.size());
        peer->SendRequest(p, this);
    }
    void OnTransaction(CSkepPeer*, LPSKEPTRANSACTION p) override {
        if (p->m_eTransaction == SKEP_TRANSACTION_CONNECTING) {
            Done();
            return;
        }
        const auto now = Clock::now();
        if (p->m_dwStatus != 0) ++errors;
        const int n = ++answered;
        if (timing) {
            us.push_back(std::chrono::duration<double, std::micro>(now - sent).count());
            sent = now;
        }
        if (n + inFlight - 1 < target) SendOne();
        if (n == target) Done();
    }
    void Done() {
        std::lock_guard<std::mutex> lock(mu);
        done = true;
        cv.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock, [&] { return done; });
        done = false;
    }

    wirepeer::WirePeer* peer;
    std::vector<BYTE> body;
    int target;
    int inFlight = 1;
    bool timing = false;
    Clock::time_point sent;
    std::vector<double> us;
    std::atomic<int> answered{0};
    std::atomic<int> errors{0};
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
};

void RunPeer(benchmark::State& state, int inFlight) {
    const uint32_t size = (uint32_t)state.range(0);
    Engine engine;
    wirepeer::WirePeer* peer = new wirepeer::WirePeer(engine.model, TAFAMILY_INET);
    Driver* driver = new Driver(engine.model, peer, size, kRounds);
    peer->Connect("bench", "127.0.0.1", Server().port(), 0, driver);
    driver->Wait();
    std::vector<double> all;
    int64_t answers = 0;
    for (auto _ : state) {
        driver->answered = 0;
        driver->us.clear();
        driver->inFlight = inFlight;
        driver->timing = inFlight == 1;
        driver->sent = Clock::now();
        for (int i = 0; i < inFlight; ++i) driver->SendOne();
        driver->Wait();
        all.insert(all.end(), driver->us.begin(), driver->us.end());
        answers += kRounds;
    }
    if (driver->errors.load() != 0) state.SkipWithError("a request failed");
    if (inFlight == 1) Report(state, all);
    state.counters["answers_per_s"] =
        benchmark::Counter((double)answers, benchmark::Counter::kIsRate);
    engine.model->Cleanup();
    peer->Release();
    driver->Release();
}

void BM_PeerRoundTrip(benchmark::State& state) { RunPeer(state, 1); }
void BM_PeerInFlight64(benchmark::State& state) { RunPeer(state, kInFlight); }

// ---- Blocking sockets ------------------------------------------------------------

int ConnectBlocking() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(Server().port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

std::vector<uint8_t> RequestPacket(uint32_t answer, uint32_t number) {
    loopback::Request r;
    r.flags = 11;
    r.request = number;
    r.function = kSized;
    r.body = RequestBody(answer);
    return loopback::EncodeRequest(loopback::Family::k11, r);
}

bool ReadAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t got = recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= (size_t)got;
    }
    return true;
}

void BM_BlockingRoundTrip(benchmark::State& state) {
    const uint32_t size = (uint32_t)state.range(0);
    const int fd = ConnectBlocking();
    std::vector<uint8_t> answer(loopback::kHeader11 + size);
    std::vector<double> us;
    uint32_t number = 1;
    for (auto _ : state) {
        for (int i = 0; i < kRounds; ++i) {
            const std::vector<uint8_t> packet = RequestPacket(size, number++);
            const auto t0 = Clock::now();
            send(fd, packet.data(), packet.size(), MSG_NOSIGNAL);
            if (!ReadAll(fd, answer.data(), answer.size())) {
                state.SkipWithError("connection lost");
                break;
            }
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    Report(state, us);
    state.counters["answers_per_s"] =
        benchmark::Counter((double)state.iterations() * kRounds, benchmark::Counter::kIsRate);
    close(fd);
}

// ---- libuv -----------------------------------------------------------------------

struct UvClient {
    uv_loop_t loop;
    uv_tcp_t tcp;
    uv_connect_t connect;
    uint32_t size = 0;
    size_t packet = 0;  // bytes of one answer
    size_t held = 0;    // bytes of the current answer read so far
    int target = 0;
    int answered = 0;
    int sent = 0;
    int inFlight = 1;
    uint32_t number = 1;
    Clock::time_point t0;
    std::vector<double> us;
    std::vector<char> in = std::vector<char>(65536);

    void Send() {
        struct Write {
            uv_write_t req;
            std::vector<uint8_t> bytes;
        };
        Write* w = new Write;
        w->bytes = RequestPacket(size, number++);
        w->req.data = w;
        uv_buf_t buf =
            uv_buf_init(reinterpret_cast<char*>(w->bytes.data()), (unsigned)w->bytes.size());
        uv_write(&w->req, reinterpret_cast<uv_stream_t*>(&tcp), &buf, 1,
                 [](uv_write_t* req, int) { delete static_cast<Write*>(req->data); });
        ++sent;
    }
    void OnBytes(size_t n) {
        held += n;
        while (held >= packet) {
            held -= packet;
            ++answered;
            if (inFlight == 1) {
                const auto now = Clock::now();
                us.push_back(std::chrono::duration<double, std::micro>(now - t0).count());
                t0 = now;
            }
            if (sent < target) Send();
            if (answered == target) uv_read_stop(reinterpret_cast<uv_stream_t*>(&tcp));
        }
    }
};

void RunUv(benchmark::State& state, int inFlight) {
    UvClient c;
    c.size = (uint32_t)state.range(0);
    c.packet = loopback::kHeader11 + c.size;
    c.inFlight = inFlight;
    uv_loop_init(&c.loop);
    uv_tcp_init(&c.loop, &c.tcp);
    uv_tcp_nodelay(&c.tcp, 1);
    c.tcp.data = &c;
    sockaddr_in addr;
    uv_ip4_addr("127.0.0.1", Server().port(), &addr);
    uv_tcp_connect(&c.connect, &c.tcp, reinterpret_cast<const sockaddr*>(&addr),
                   [](uv_connect_t*, int) {});
    uv_run(&c.loop, UV_RUN_DEFAULT);
    std::vector<double> all;
    for (auto _ : state) {
        c.answered = c.sent = 0;
        c.target = kRounds;
        c.us.clear();
        c.t0 = Clock::now();
        for (int i = 0; i < inFlight; ++i) c.Send();
        uv_read_start(
            reinterpret_cast<uv_stream_t*>(&c.tcp),
            [](uv_handle_t* h, size_t, uv_buf_t* buf) {
                UvClient* self = static_cast<UvClient*>(h->data);
                *buf = uv_buf_init(self->in.data(), (unsigned)self->in.size());
            },
            [](uv_stream_t* s, ssize_t n, const uv_buf_t*) {
                UvClient* self = static_cast<UvClient*>(s->data);
                if (n < 0) {
                    uv_read_stop(s);
                    return;
                }
                self->OnBytes((size_t)n);
            });
        uv_run(&c.loop, UV_RUN_DEFAULT);
        all.insert(all.end(), c.us.begin(), c.us.end());
        if (c.answered != kRounds) {
            state.SkipWithError("connection lost");
            break;
        }
    }
    if (inFlight == 1) Report(state, all);
    state.counters["answers_per_s"] =
        benchmark::Counter((double)state.iterations() * kRounds, benchmark::Counter::kIsRate);
    uv_close(reinterpret_cast<uv_handle_t*>(&c.tcp), nullptr);
    uv_run(&c.loop, UV_RUN_DEFAULT);
    uv_loop_close(&c.loop);
}

void BM_LibuvRoundTrip(benchmark::State& state) { RunUv(state, 1); }
void BM_LibuvInFlight64(benchmark::State& state) { RunUv(state, kInFlight); }

}  // namespace

#define SIZES Arg(2048)->Arg(16384)->Arg(61440)
BENCHMARK(BM_PeerRoundTrip)->SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlockingRoundTrip)->SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibuvRoundTrip)->SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerInFlight64)->SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibuvInFlight64)->SIZES->UseRealTime()->Unit(benchmark::kMillisecond);
