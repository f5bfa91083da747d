// Completion port: fetching, posting, binding, and overlapped connect, send
// and receive against small peers on 127.0.0.1, driven from one thread.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "iocp_client.h"
#include "iocpinst.h"
#include "loopback_peer.h"
#include "sockapi.h"

using testpeer::Completion;
using testpeer::ConnectThrough;
using testpeer::Fetch;
using testpeer::LoopbackPeer;
using testpeer::Mode;
using testpeer::Port;
using testpeer::PostRecv;
using testpeer::PostSend;

namespace {

std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) s[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
    return s;
}

// Receives through the port until `want` bytes came or the peer closed.
std::string ReceiveThrough(CIocpInst* port, SOCKET s, size_t want, bool* closed = nullptr) {
    std::string got;
    std::vector<char> buf(65536);
    if (closed != nullptr) *closed = false;
    while (got.size() < want) {
        IOCPOPERATION op{};
        EXPECT_TRUE(PostRecv(s, buf.data(), (DWORD)buf.size(), &op));
        Completion c = Fetch(port);
        EXPECT_EQ(c.record, &op);
        if (c.record != &op || !c.ok) break;
        if (c.bytes == 0) {
            if (closed != nullptr) *closed = true;
            break;
        }
        got.append(buf.data(), c.bytes);
    }
    return got;
}

// Sends every byte through the port, posting the rest after a partial send.
// Returns the number of completions that moved fewer bytes than posted.
int SendThrough(CIocpInst* port, SOCKET s, const std::string& data) {
    size_t sent = 0;
    int partial = 0;
    while (sent < data.size()) {
        IOCPOPERATION op{};
        const DWORD len = (DWORD)(data.size() - sent);
        EXPECT_TRUE(PostSend(s, data.data() + sent, len, &op));
        Completion c = Fetch(port, 20000);
        EXPECT_EQ(c.record, &op);
        EXPECT_TRUE(c.ok) << c.error;
        if (c.record != &op || !c.ok) break;
        if (c.bytes < len) partial++;
        sent += c.bytes;
    }
    return partial;
}

TEST(IocpPort, EmptyPortTimesOut) {
    Port port;
    auto start = std::chrono::steady_clock::now();
    Completion c = Fetch(port.get(), 0);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.record, nullptr);
    EXPECT_EQ(c.error, (DWORD)SOCKERR_PORT_TIMEOUT);

    c = Fetch(port.get(), 30);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.error, (DWORD)SOCKERR_PORT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST(IocpPort, ThreadCountsAndBinding) {
    struct Case {
        LONG threads;
        DWORD flag;
        LONG started;
        bool can_bind;
    } cases[] = {
        {8, 1, 3, true}, {2, 1, 2, true}, {1, 1, 1, true}, {0, 1, 0, false}, {4, 0, 0, false}};
    for (const Case& k : cases) {
        CIocpInst port(7, k.threads, k.flag, 100);
        EXPECT_EQ(port.GetThreadCount(), k.started) << k.threads << "/" << k.flag;
        EXPECT_EQ(!!port.CanBind(), k.can_bind) << k.threads << "/" << k.flag;
        EXPECT_EQ(port.GetOwner(), 7u);

        DWORD err = 0;
        SOCKET s = SockCreate(0, TRUE, 0, &err);
        ASSERT_NE(s, INVALID_SOCKET);
        EXPECT_EQ(!!BindSocketToPort(s, &port, 1, 1, &err), k.can_bind);
        if (!k.can_bind) {
            EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
        }
        SockClose(s);
    }
}

TEST(IocpPort, WrappersRejectMissingPortAndUnknownSockets) {
    DWORD err = 0;
    DWORD bytes = 0;
    UINT64 key = 0;
    LPIOCPOPERATION rec = nullptr;
    EXPECT_FALSE(GetQueuedCompletionStatus(nullptr, &bytes, &key, &rec, 0, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    EXPECT_FALSE(PostQueuedCompletionStatus(nullptr, 1, 2, nullptr, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);

    Port port;
    EXPECT_FALSE(BindSocketToPort(INVALID_SOCKET, port.get(), 1, 1, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);

    // A socket made outside the wrappers has no context.
    int raw = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_FALSE(BindSocketToPort(raw, port.get(), 1, 1, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    char buf[4];
    IOCPOPERATION op{};
    EXPECT_FALSE(PostRecv(raw, buf, sizeof(buf), &op, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    close(raw);

    // Registered but not bound: no port to post to.
    SOCKET s = SockCreate(0, TRUE, 0, &err);
    EXPECT_FALSE(PostSend(s, buf, sizeof(buf), &op, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    sockaddr_in addr = LoopbackPeer::Loopback(1);
    EXPECT_FALSE(SockConnectEx(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr), &op, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
    // Bound twice: the second bind is refused.
    EXPECT_TRUE(BindSocketToPort(s, port.get(), 1, 1, &err));
    EXPECT_FALSE(BindSocketToPort(s, port.get(), 2, 1, &err));
    SockClose(s);
    // Nothing was queued by any of the refusals.
    EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
}

TEST(IocpPort, PostedCompletions) {
    // A port without I/O threads still carries posted completions.
    for (DWORD flag : {0u, 1u}) {
        DWORD err = 0;
        CIocpInst* port = CreateIoCompletionPort(0, 4, 16, flag, &err);
        ASSERT_NE(port, nullptr);

        IOCPOPERATION op{};
        op.dwError = 99;
        EXPECT_TRUE(PostQueuedCompletionStatus(port, 12, 0xABCDEF0123ull, &op, &err));
        EXPECT_TRUE(PostQueuedCompletionStatus(port, 5, 77, nullptr, &err));

        // The packet without record comes first, then the record.
        Completion c = Fetch(port, 0);
        EXPECT_TRUE(c.ok);
        EXPECT_EQ(c.record, nullptr);
        EXPECT_EQ(c.bytes, 5u);
        EXPECT_EQ(c.key, 77u);

        c = Fetch(port, 0);
        EXPECT_TRUE(c.ok);
        EXPECT_EQ(c.record, &op);
        EXPECT_EQ(c.bytes, 12u);
        EXPECT_EQ(c.key, 0xABCDEF0123ull);
        EXPECT_EQ(c.error, 0u);
        EXPECT_EQ(op.dwType, (DWORD)IOCP_OP_POSTED);
        EXPECT_TRUE(op.bDone);
        EXPECT_TRUE(op.bSuccess);

        EXPECT_EQ(Fetch(port, 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
        CloseCompletionPort(port);
    }
}

TEST(IocpPort, ConnectSendReceiveEcho) {
    LoopbackPeer peer(Mode::Echo);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 0x5151);
    ASSERT_NE(s, INVALID_SOCKET);

    for (size_t size : {1u, 64u, 16384u, 300000u}) {
        const std::string msg = Pattern(size, (unsigned)size);
        SendThrough(port.get(), s, msg);
        EXPECT_EQ(ReceiveThrough(port.get(), s, msg.size()), msg) << size;
    }
    SockClose(s);
}

TEST(IocpPort, ConnectRefused) {
    Port port;
    DWORD err = 0;
    SOCKET s = SockCreate(0, TRUE, 0, &err);
    ASSERT_TRUE(BindSocketToPort(s, port.get(), 3, 1, &err));
    sockaddr_in addr = LoopbackPeer::RefusedAddress();
    IOCPOPERATION op{};
    if (SockConnectEx(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr), &op, &err)) {
        Completion c = Fetch(port.get());
        EXPECT_FALSE(c.ok);
        EXPECT_EQ(c.record, &op);
        EXPECT_EQ(c.error, (DWORD)ECONNREFUSED);
        EXPECT_EQ(c.key, 3u);
    } else {
        EXPECT_EQ(err, (DWORD)ECONNREFUSED);
    }
    SockClose(s);
    EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
}

TEST(IocpPort, SendOnIdleSocketCompletesAtNextFetch) {
    LoopbackPeer peer(Mode::Silent);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
    ASSERT_NE(s, INVALID_SOCKET);
    IOCPOPERATION op{};
    ASSERT_TRUE(PostSend(s, "hello", 5, &op));
    // No readiness report is needed: a zero time-out fetch runs the send.
    Completion c = Fetch(port.get(), 0);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.record, &op);
    EXPECT_EQ(c.bytes, 5u);
    EXPECT_TRUE(peer.WaitReceived(5));
    EXPECT_EQ(peer.received_bytes(), "hello");
    SockClose(s);
}

TEST(IocpPort, CloseAbortsPendingOperationsOnce) {
    LoopbackPeer peer(Mode::Silent);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 9);
    ASSERT_NE(s, INVALID_SOCKET);
    const LONG contexts = CSockCntxsMapper::Instance().GetContextCount();

    char a[16], b[16];
    IOCPOPERATION opA{}, opB{};
    ASSERT_TRUE(PostRecv(s, a, sizeof(a), &opA));
    ASSERT_TRUE(PostRecv(s, b, sizeof(b), &opB));
    EXPECT_EQ(Fetch(port.get(), 20).error, (DWORD)SOCKERR_PORT_TIMEOUT);
    SockClose(s);

    for (LPIOCPOPERATION expected : {&opA, &opB}) {
        Completion c = Fetch(port.get());
        EXPECT_FALSE(c.ok);
        EXPECT_EQ(c.record, expected);
        EXPECT_EQ(c.bytes, 0u);
        EXPECT_EQ(c.error, (DWORD)SOCKERR_ABORTED);
        EXPECT_EQ(c.key, 9u);
    }
    EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
    // The context went with its last record, and the peer saw the close.
    EXPECT_EQ(CSockCntxsMapper::Instance().GetContextCount(), contexts - 1);
    EXPECT_TRUE(peer.WaitAllClosed());

    // The closed number is unknown now.
    IOCPOPERATION op{};
    DWORD err = 0;
    EXPECT_FALSE(PostRecv(s, a, sizeof(a), &op, &err));
    EXPECT_EQ(err, (DWORD)SOCKERR_INVALID_HANDLE);
}

TEST(IocpPort, LastBytesBeforePeerCloseAreDelivered) {
    // The peer writes its answer and closes at once; the receives are
    // started only after the close has arrived.
    const std::string answer = Pattern(200000, 3);
    LoopbackPeer peer(Mode::SendThenClose, answer);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(peer.WaitAllClosed());
    bool closed = false;
    EXPECT_EQ(ReceiveThrough(port.get(), s, answer.size() + 1, &closed), answer);
    EXPECT_TRUE(closed);
    SockClose(s);
}

TEST(IocpPort, ReceivePendingWhenPeerCloses) {
    LoopbackPeer peer(Mode::Silent);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
    ASSERT_NE(s, INVALID_SOCKET);
    char buf[64];
    IOCPOPERATION op{};
    ASSERT_TRUE(PostRecv(s, buf, sizeof(buf), &op));
    EXPECT_EQ(Fetch(port.get(), 0).error, (DWORD)SOCKERR_PORT_TIMEOUT);
    ASSERT_TRUE(peer.WaitAccepted(1));
    peer.CloseAll();
    Completion c = Fetch(port.get());
    EXPECT_EQ(c.record, &op);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.bytes, 0u);
    // A send after the peer has gone fails with the system's error; it
    // raises no SIGPIPE (the test would die of it).
    std::string big(1 << 20, 'x');
    DWORD last_error = 0;
    for (int i = 0; i < 8 && last_error == 0; i++) {
        IOCPOPERATION sop{};
        ASSERT_TRUE(PostSend(s, big.data(), (DWORD)big.size(), &sop));
        Completion sc = Fetch(port.get());
        EXPECT_EQ(sc.record, &sop);
        if (!sc.ok) last_error = sc.error;
    }
    EXPECT_TRUE(last_error == EPIPE || last_error == ECONNRESET) << last_error;
    SockClose(s);
}

TEST(IocpPort, PartialReceives) {
    const std::string answer = Pattern(10, 1);
    LoopbackPeer peer(Mode::SendThenClose, answer);
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(peer.WaitAllClosed());
    // Receives smaller than what is there take only what fits.
    std::string got;
    for (DWORD cap : {3u, 3u, 3u, 3u}) {
        char buf[8];
        IOCPOPERATION op{};
        ASSERT_TRUE(PostRecv(s, buf, cap, &op));
        Completion c = Fetch(port.get());
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.bytes, got.size() + cap <= answer.size() ? cap : answer.size() - got.size());
        got.append(buf, c.bytes);
    }
    EXPECT_EQ(got, answer);
    SockClose(s);
}

TEST(IocpPort, PartialSendsCarryTheWholeStream) {
    LoopbackPeer peer(Mode::Silent);
    peer.Pause();
    Port port;
    SOCKET s = ConnectThrough(port.get(), peer.address(), 1);
    ASSERT_NE(s, INVALID_SOCKET);
    const std::string data = Pattern(24 << 20, 5);

    // The first send takes what the socket's buffers hold and completes
    // with fewer bytes than posted.
    IOCPOPERATION op{};
    ASSERT_TRUE(PostSend(s, data.data(), (DWORD)data.size(), &op));
    Completion c = Fetch(port.get());
    ASSERT_TRUE(c.ok);
    ASSERT_LT(c.bytes, data.size());
    // The rest waits for room: nothing completes while the peer is paused.
    IOCPOPERATION rest{};
    ASSERT_TRUE(PostSend(s, data.data() + c.bytes, (DWORD)(data.size() - c.bytes), &rest));
    Completion none = Fetch(port.get(), 0);
    if (none.record == &rest) {
        EXPECT_LT(none.bytes, data.size() - c.bytes);  // a little more room was there
        c.bytes += none.bytes;
    } else {
        EXPECT_EQ(none.error, (DWORD)SOCKERR_PORT_TIMEOUT);
        c.bytes += 0;
    }
    peer.Resume();
    if (none.record != &rest) {
        Completion r = Fetch(port.get());
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.record, &rest);
        c.bytes += r.bytes;
    }
    SendThrough(port.get(), s, data.substr(c.bytes));
    ASSERT_TRUE(peer.WaitReceived(data.size(), std::chrono::seconds(30)));
    EXPECT_TRUE(peer.received_bytes() == data);
    SockClose(s);
}

TEST(IocpPort, SocketNumbersReusedAfterClose) {
    // A closed socket's number comes back for the next socket; the new one
    // must get its own context, key and readiness.
    LoopbackPeer peer(Mode::Echo);
    Port port;
    for (int round = 0; round < 20; round++) {
        SOCKET s = ConnectThrough(port.get(), peer.address(), 100 + round);
        ASSERT_NE(s, INVALID_SOCKET);
        char buf[8];
        IOCPOPERATION rop{};
        ASSERT_TRUE(PostRecv(s, buf, sizeof(buf), &rop));
        if (round % 2 == 0) {
            // Leave a receive pending over the close.
            SockClose(s);
            Completion c = Fetch(port.get());
            EXPECT_EQ(c.record, &rop);
            EXPECT_EQ(c.error, (DWORD)SOCKERR_ABORTED);
            EXPECT_EQ(c.key, (UINT64)(100 + round));
            continue;
        }
        IOCPOPERATION sop{};
        ASSERT_TRUE(PostSend(s, "ping", 4, &sop));
        int seen = 0;
        while (seen < 2) {
            Completion c = Fetch(port.get());
            ASSERT_TRUE(c.ok) << c.error;
            EXPECT_EQ(c.key, (UINT64)(100 + round));
            if (c.record == &rop) {
                EXPECT_EQ(std::string(buf, c.bytes), std::string("ping", c.bytes));
            }
            seen++;
        }
        SockClose(s);
    }
}

}  // namespace
