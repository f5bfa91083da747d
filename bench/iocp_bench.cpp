// Echo round trips through the completion port, beside a plain blocking
// socket client and a libuv client, all against the same in-process echo
// peer on 127.0.0.1; and the memory an idle connection costs.
//
// Each echo benchmark runs rounds: every connection sends one message and
// waits for its echo; a round's time is the time until the last echo is
// back. Reported: p50, p99 and max round time in microseconds and messages
// per second.
#include <benchmark/benchmark.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <unistd.h>
#include <uv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "loopback_peer.h"
#include "sockapi.h"

using testpeer::LoopbackPeer;
using testpeer::Mode;

namespace {

using Clock = std::chrono::steady_clock;

LoopbackPeer& EchoPeer() {
    static LoopbackPeer* peer = new LoopbackPeer(Mode::Echo);
    return *peer;
}

void ReportRounds(benchmark::State& state, std::vector<double>& us, int conns) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    double total = 0;
    for (double v : us) total += v;
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
    state.counters["msgs_per_s"] = (double)us.size() * conns / (total / 1e6);
}

// ---- Completion port ---------------------------------------------------------

struct PortConn {
    SOCKET s = INVALID_SOCKET;
    IOCPOPERATION send_op{};
    IOCPOPERATION recv_op{};
    std::vector<char> in;
    size_t got = 0;
    size_t sent = 0;
};

void PostRecvFor(PortConn& c) {
    SOCKTRANSFER t{(DWORD)(c.in.size() - c.got), (LPBYTE)c.in.data() + c.got, 0};
    DWORD err = 0;
    SockRecvEx(c.s, &t, &c.recv_op, &err);
}

void PostSendFor(PortConn& c, const std::string& msg) {
    SOCKTRANSFER t{(DWORD)(msg.size() - c.sent), (LPBYTE)msg.data() + c.sent, 0};
    DWORD err = 0;
    SockSendEx(c.s, &t, &c.send_op, &err);
}

void BM_IocpEcho(benchmark::State& state) {
    const size_t size = (size_t)state.range(0);
    const int conns = (int)state.range(1);
    DWORD err = 0;
    CIocpInst* port = CreateIoCompletionPort(0, 1, 2048, 1, &err);
    std::vector<PortConn> cs(conns);
    const sockaddr_in addr = EchoPeer().address();
    for (int i = 0; i < conns; i++) {
        PortConn& c = cs[i];
        c.in.resize(size);
        c.s = SockCreate(0, TRUE, 0, &err);
        int one = 1;
        SockSetOpt(c.s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one), &err);
        BindSocketToPort(c.s, port, (UINT64)i, 1, &err);
        IOCPOPERATION op{};
        SockConnectEx(c.s, (const sockaddr*)&addr, sizeof(addr), &op, &err);
        DWORD bytes;
        UINT64 key;
        LPIOCPOPERATION rec;
        if (!GetQueuedCompletionStatus(port, &bytes, &key, &rec, 5000, &err)) {
            state.SkipWithError("connect failed");
            return;
        }
    }
    const std::string msg(size, 'm');
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (PortConn& c : cs) {
            c.got = c.sent = 0;
            PostRecvFor(c);
            PostSendFor(c, msg);
        }
        int done = 0;
        while (done < conns) {
            DWORD bytes = 0;
            UINT64 key = 0;
            LPIOCPOPERATION rec = nullptr;
            if (!GetQueuedCompletionStatus(port, &bytes, &key, &rec, 5000, &err) ||
                rec == nullptr) {
                state.SkipWithError("completion failed");
                break;
            }
            PortConn& c = cs[(size_t)key];
            if (rec == &c.send_op) {
                c.sent += bytes;
                if (c.sent < size) PostSendFor(c, msg);
                continue;
            }
            c.got += bytes;
            if (bytes == 0) {
                state.SkipWithError("peer closed");
                break;
            }
            if (c.got < size)
                PostRecvFor(c);
            else
                done++;
        }
        if (done < conns) break;
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportRounds(state, us, conns);
    for (PortConn& c : cs) SockClose(c.s);
    CloseCompletionPort(port);
}

// ---- Blocking sockets -----------------------------------------------------------

void BM_BlockingEcho(benchmark::State& state) {
    const size_t size = (size_t)state.range(0);
    const int conns = (int)state.range(1);
    const sockaddr_in addr = EchoPeer().address();
    std::vector<int> fds;
    for (int i = 0; i < conns; i++) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        if (connect(fd, (const sockaddr*)&addr, sizeof(addr)) != 0) {
            state.SkipWithError("connect failed");
            return;
        }
        fds.push_back(fd);
    }
    const std::string msg(size, 'm');
    std::vector<char> in(size);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // All messages out first, then every echo: the connections overlap
        // as far as a single blocking thread can make them.
        for (int fd : fds) {
            size_t sent = 0;
            while (sent < size) {
                ssize_t n = send(fd, msg.data() + sent, size - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += (size_t)n;
            }
        }
        for (int fd : fds) {
            size_t got = 0;
            while (got < size) {
                ssize_t n = recv(fd, in.data() + got, size - got, 0);
                if (n <= 0) break;
                got += (size_t)n;
            }
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportRounds(state, us, conns);
    for (int fd : fds) close(fd);
}

// ---- libuv ----------------------------------------------------------------------

struct UvConn;
struct UvRun {
    uv_loop_t loop;
    std::string msg;
    int done = 0;     // echoes read back whole this round
    int written = 0;  // writes whose completion callback ran this round
    bool failed = false;
    std::vector<std::unique_ptr<UvConn>> conns;
};

struct UvConn {
    uv_tcp_t tcp;
    uv_connect_t connect;
    // One write request per connection, handed to libuv again only after
    // its callback has run: libuv owns a request until then.
    uv_write_t write;
    std::vector<char> in;
    size_t got = 0;
    UvRun* run = nullptr;
    bool connected = false;
};

void UvAlloc(uv_handle_t* h, size_t, uv_buf_t* buf) {
    UvConn* c = static_cast<UvConn*>(h->data);
    *buf = uv_buf_init(c->in.data() + c->got, (unsigned)(c->in.size() - c->got));
}

void UvRead(uv_stream_t* s, ssize_t n, const uv_buf_t*) {
    UvConn* c = static_cast<UvConn*>(s->data);
    if (n <= 0) return;
    c->got += (size_t)n;
    if (c->got == c->in.size()) {
        uv_read_stop(s);
        c->run->done++;
    }
}

void UvWritten(uv_write_t* req, int status) {
    UvConn* c = static_cast<UvConn*>(req->data);
    if (status != 0) c->run->failed = true;
    c->run->written++;
}

void BM_UvEcho(benchmark::State& state) {
    const size_t size = (size_t)state.range(0);
    const int conns = (int)state.range(1);
    UvRun run;
    uv_loop_init(&run.loop);
    run.msg.assign(size, 'm');
    const sockaddr_in addr = EchoPeer().address();
    for (int i = 0; i < conns; i++) {
        run.conns.push_back(std::make_unique<UvConn>());
        UvConn* c = run.conns.back().get();
        c->run = &run;
        c->in.resize(size);
        uv_tcp_init(&run.loop, &c->tcp);
        uv_tcp_nodelay(&c->tcp, 1);
        c->tcp.data = c;
        c->connect.data = c;
        c->write.data = c;
        uv_tcp_connect(&c->connect, &c->tcp, (const sockaddr*)&addr, [](uv_connect_t* req, int st) {
            static_cast<UvConn*>(req->data)->connected = st == 0;
        });
    }
    uv_run(&run.loop, UV_RUN_DEFAULT);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        run.done = 0;
        run.written = 0;
        for (auto& c : run.conns) {
            c->got = 0;
            uv_buf_t b = uv_buf_init(run.msg.data(), (unsigned)size);
            if (uv_write(&c->write, (uv_stream_t*)&c->tcp, &b, 1, UvWritten) != 0)
                run.failed = true;
            uv_read_start((uv_stream_t*)&c->tcp, UvAlloc, UvRead);
        }
        // The round ends when every echo is back and every write request
        // has been given back by libuv, so the next round may reuse it.
        while (!run.failed && (run.done < conns || run.written < conns))
            uv_run(&run.loop, UV_RUN_ONCE);
        if (run.failed) {
            state.SkipWithError("libuv write failed");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportRounds(state, us, conns);
    for (auto& c : run.conns) uv_close((uv_handle_t*)&c->tcp, nullptr);
    uv_run(&run.loop, UV_RUN_DEFAULT);
    uv_loop_close(&run.loop);
}

// ---- Idle connections ------------------------------------------------------------

long ResidentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f != nullptr) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// 1,000 connections bound to one port, each with a receive pending (as the
// client model keeps one per connection); the resident memory they add,
// the peer's side of each connection included.
void BM_IocpIdleConnections(benchmark::State& state) {
    const int conns = (int)state.range(0);
    LoopbackPeer& peer = EchoPeer();
    const sockaddr_in addr = peer.address();
    for (auto _ : state) {
        DWORD err = 0;
        CIocpInst* port = CreateIoCompletionPort(0, 1, 2048, 1, &err);
        const long before = ResidentBytes();
        struct Idle {
            SOCKET s;
            IOCPOPERATION op;
            char buf[64];
        };
        std::vector<Idle> idle(conns);
        for (Idle& c : idle) {
            c.s = SockCreate(0, TRUE, 0, &err);
            BindSocketToPort(c.s, port, 0, 1, &err);
            IOCPOPERATION op{};
            SockConnectEx(c.s, (const sockaddr*)&addr, sizeof(addr), &op, &err);
            DWORD bytes;
            UINT64 key;
            LPIOCPOPERATION rec;
            GetQueuedCompletionStatus(port, &bytes, &key, &rec, 5000, &err);
            SOCKTRANSFER t{sizeof(c.buf), (LPBYTE)c.buf, 0};
            SockRecvEx(c.s, &t, &c.op, &err);
        }
        // Let every receive meet "no data" and arm its socket.
        DWORD bytes;
        UINT64 key;
        LPIOCPOPERATION rec;
        GetQueuedCompletionStatus(port, &bytes, &key, &rec, 0, &err);
        const long after = ResidentBytes();
        state.counters["bytes_per_conn"] = (double)(after - before) / conns;
        for (Idle& c : idle) SockClose(c.s);
        while (GetQueuedCompletionStatus(port, &bytes, &key, &rec, 0, &err) || rec != nullptr) {
        }
        CloseCompletionPort(port);
    }
}

void EchoArgs(benchmark::internal::Benchmark* b) {
    for (int size : {64, 16384})
        for (int conns : {1, 16}) b->Args({size, conns});
    b->ArgNames({"bytes", "conns"})->UseRealTime();
}

BENCHMARK(BM_IocpEcho)->Apply(EchoArgs);
BENCHMARK(BM_BlockingEcho)->Apply(EchoArgs);
BENCHMARK(BM_UvEcho)->Apply(EchoArgs);
BENCHMARK(BM_IocpIdleConnections)->Arg(1000)->Iterations(1)->UseRealTime();

}  // namespace
