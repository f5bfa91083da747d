// What the server keeps for its loop and for each connection, shared by the
// loop's own code (server.cpp) and the write path (connection_writes.cpp).
// Loop thread only, but for the few fields marked otherwise.
#pragma once

#include <uv.h>

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "clock.h"
#include "loopback/server.h"

namespace loopback {

struct Server::Loop {
    uv_loop_t loop;
    uv_tcp_t listener;
    uv_async_t async;
    std::mutex mu;
    std::deque<std::function<void()>> posted;
    bool stopping = false;
    bool sweep_asked = false;  // under mu: the clock moved
    std::set<ConnectionImpl*> connections;
    // Timers of the server-wide answer delay and of PostAfter, open and not
    // yet closing (the AnswerDelay records in server.cpp).
    std::set<void*> answer_delays;
    // Looks at the time-outs of every connection now and then.
    uv_timer_t sweep;
    // The clock the connections' times were read from: when a test installs
    // another, the times start again from its reading.
    clib::IClock* clock = nullptr;
    bool turning_away = false;    // at the bound of connections (logged once)
    bool accept_failing = false;  // accepting fails (logged once)
    // One read buffer for every connection: a read is copied into its
    // connection's bytes before the next one starts. Its size bounds what a
    // connection whose reading stopped holds of requests not yet handled.
    uint8_t read_buffer[16384];
};

// A request held back by the delay fault until its timer fires.
struct DelayedRequest {
    uv_timer_t timer;
    ConnectionImpl* conn = nullptr;  // null once the connection is gone
    Request request;
};

// A write handed to libuv: the bytes stay alive until its callback.
struct WriteReq {
    uv_write_t req;
    ConnectionImpl* conn;  // alive until the write's callback: a close cancels it first
    std::vector<uint8_t> data;
};

struct ConnectionImpl {
    uv_tcp_t tcp;
    Server* server = nullptr;
    uint64_t id = 0;
    Fault fault = Fault::kNone;
    uint32_t fault_argument = 0;
    uint64_t delivered = 0;  // requests handed to handlers
    std::set<DelayedRequest*> delayed;
    std::vector<uint8_t> in;
    size_t counted_in = 0;      // in.size() as last counted in the server's total
    std::vector<uint8_t> held;  // answers held back to go out together
    int held_count = 0;
    // Bytes to write: those the socket did not take at once gather in
    // `out` while the one write under way (`writing`, of `writing_bytes`)
    // waits for the socket, and go out together once it is done. One write
    // at a time keeps what waits at the size of its bytes (no record per
    // answer) and lets the server see how much waits.
    std::vector<uint8_t> out;
    WriteReq* writing = nullptr;
    size_t writing_bytes = 0;
    bool answered_early = false;  // the request being read was answered
    bool ending = false;          // no more answers: FIN sent or to be sent
    bool shutdown_sent = false;   // the FIN is asked of libuv
    bool closing = false;         // uv_close called
    bool paused = false;          // not reading: too many answer bytes wait
    bool pushes_dropped = false;  // a push was dropped (logged once)
    // More than the reading mark waits, and since when none of it has been
    // taken (full_low: the least that waited since then).
    bool full = false;
    int64_t full_at = 0;
    size_t full_low = 0;
    // Clock seam readings (milliseconds, monotonic): the last byte read or
    // written, the first byte of the unfinished request at the front of
    // `in`, the end of the connection.
    int64_t active_at = 0;
    int64_t request_at = 0;
    int64_t ended_at = 0;
    uv_shutdown_t shutdown;
    Connection facade{this};
    std::shared_ptr<void> state;

    void NotifyClosed() {
        for (auto& hook : server->close_hooks_) hook(facade);
    }
    // Bytes given to the connection and not yet taken by its socket.
    size_t Queued() const;
    // libuv's callbacks and the write path (members, so that they reach the
    // server's own parts).
    static void AllocRead(uv_handle_t* handle, size_t, uv_buf_t* buf);
    static void OnRead(uv_stream_t* stream, ssize_t nread, const uv_buf_t*);
    static void WriteBytes(ConnectionImpl* conn, const uint8_t* data, size_t size);
    // Hands what waits in `out` to the socket when no write is under way,
    // and sends the FIN once everything has gone after an End.
    static void Flush(ConnectionImpl* conn);
    static void OnWritten(uv_write_t* req, int status);
};

// A reading of the clock seam, safe against a test changing the clock.
int64_t ServerNow();

}  // namespace loopback
