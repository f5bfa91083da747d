// Helpers for tests that drive sockets through a completion port: a port
// with its own I/O thread, sockets connected through SockConnectEx, and
// fetches that fail the test instead of hanging.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstdint>

#include "loopback_peer.h"
#include "sockapi.h"

namespace testpeer {

// One completion as fetched.
struct Completion {
    BOOL ok = FALSE;
    DWORD bytes = 0;
    UINT64 key = 0;
    LPIOCPOPERATION record = nullptr;
    DWORD error = 0;
};

inline Completion Fetch(CIocpInst* port, LONG timeout_ms = 10000) {
    Completion c;
    c.ok = GetQueuedCompletionStatus(port, &c.bytes, &c.key, &c.record, timeout_ms, &c.error);
    return c;
}

// A port that sockets can be bound to; closed with the object.
class Port {
public:
    Port() {
        DWORD err = 0;
        port_ = CreateIoCompletionPort(0, 1, 2048, 1, &err);
        EXPECT_NE(port_, nullptr) << err;
    }
    ~Port() { CloseCompletionPort(port_); }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    CIocpInst* get() const { return port_; }
    // Leaves the port to the caller (who closes it).
    CIocpInst* release() {
        CIocpInst* p = port_;
        port_ = nullptr;
        return p;
    }

private:
    CIocpInst* port_ = nullptr;
};

// A registered TCP socket bound to the port with the key, connected to addr
// through the port. INVALID_SOCKET (and a test failure) when it did not work.
inline SOCKET ConnectThrough(CIocpInst* port, const sockaddr_in& addr, UINT64 key) {
    DWORD err = 0;
    SOCKET s = SockCreate(0, TRUE, 0, &err);
    EXPECT_NE(s, INVALID_SOCKET) << err;
    if (s == INVALID_SOCKET) return s;
    EXPECT_TRUE(BindSocketToPort(s, port, key, 1, &err)) << err;
    IOCPOPERATION op{};
    BOOL started =
        SockConnectEx(s, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr), &op, &err);
    EXPECT_TRUE(started) << err;
    EXPECT_EQ(err, (DWORD)SOCKERR_IO_PENDING);
    if (!started) {
        SockClose(s);
        return INVALID_SOCKET;
    }
    Completion c = Fetch(port);
    EXPECT_TRUE(c.ok) << c.error;
    EXPECT_EQ(c.record, &op);
    EXPECT_EQ(c.key, key);
    if (!c.ok || c.record != &op) {
        SockClose(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Posts one send or receive of [data, data + len) for the record.
inline BOOL PostSend(SOCKET s, const void* data, DWORD len, LPIOCPOPERATION op,
                     DWORD* err = nullptr) {
    SOCKTRANSFER t{len, static_cast<LPBYTE>(const_cast<void*>(data)), 0};
    DWORD e = 0;
    BOOL ok = SockSendEx(s, &t, op, &e);
    if (err != nullptr) *err = e;
    return ok;
}

inline BOOL PostRecv(SOCKET s, void* data, DWORD len, LPIOCPOPERATION op, DWORD* err = nullptr) {
    SOCKTRANSFER t{len, static_cast<LPBYTE>(data), 0};
    DWORD e = 0;
    BOOL ok = SockRecvEx(s, &t, op, &e);
    if (err != nullptr) *err = e;
    return ok;
}

}  // namespace testpeer
