// The loopback server: a TCP server on 127.0.0.1 that speaks the server side
// of the family-11 or family-14 framing, runs a handler per function number
// for every request, and misbehaves on request.
//
// The server runs one libuv loop on its own thread. Handlers run on that
// thread and answer through their Connection (now or later, any number of
// times); other threads reach the loop through Post. Without a handler for
// its function a request is echoed: the answer carries the request's number,
// function and body.
//
// Faults apply to a connection's answers (or, for the last two, to its
// requests); a connection takes the server's fault when it is accepted and
// handlers may change it:
//   kSplitBytes       every answer is written one byte at a time
//   kTwoInOneWrite    answers are held back and written two in one write
//   kStopMidHeader    the first bytes of an answer's header, then the end
//   kStopMidBody      the header and half the body, then the end
//   kLengthTooLarge   the header claims the largest lengths it can hold
//   kLengthTooSmall   the header claims an empty body; the body follows
//   kGarbage          64 bytes of 0xFF instead of the answer
//   kCloseWithPending the first request ends the connection unanswered
//   kNeverAnswer      requests are read and never answered
//   kAnswerEarly      a request is answered (empty body) as soon as its
//                     header has come, before the rest of it (HTTP: a
//                     plain-text answer "early" once the header text is in)
//   kCloseOnAccept    the connection is ended as soon as it is accepted
//   kDelay            every request is handled the fault's argument in
//                     milliseconds after it has come (in order)
//   kDropAfter        the connection ends once it has answered as many
//                     requests as the fault's argument (at least one)
//   kRefuse           the connection is closed as soon as it is accepted
//   kSilentHeartbeat  heartbeats are read and never answered (the protocol
//                     layer knows which requests are heartbeats)
// "The end" is an orderly close: the server stops writing (FIN), reads
// until the client closes, then closes.
//
// Every connection is held to the server's Limits: reading its requests
// stops while too many answer bytes wait to be written to it (or while all
// connections together hold too many and it holds some), pushes to it are
// dropped past a mark, and it is closed past a higher one or when its
// waiting bytes stay past the reading mark, none of them taken, for too
// long; a connection idle too long, a request left unfinished too long and
// an ended connection whose client does not close are closed; connections
// past the most at once are closed as soon as they are accepted. A client
// that resets or closes its connection is noticed at once (also while its
// requests are not read) and the connection freed. The time-outs read the
// clock seam (clib::Clock), so a test that moves a manual clock sees them
// at their edge. What the server refuses or closes on those grounds it
// reports through its log (stderr unless SetLog says otherwise).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loopback/framing.h"

namespace loopback {

enum class Fault {
    kNone,
    kSplitBytes,
    kTwoInOneWrite,
    kStopMidHeader,
    kStopMidBody,
    kLengthTooLarge,
    kLengthTooSmall,
    kGarbage,
    kCloseWithPending,
    kNeverAnswer,
    kAnswerEarly,
    kCloseOnAccept,
    kDelay,
    kDropAfter,
    kRefuse,
    kSilentHeartbeat,
};

class Server;
struct ConnectionImpl;

// One accepted connection, as handlers see it (loop thread only).
class Connection {
public:
    // Frames and writes an answer under the connection's fault.
    void Reply(const Answer& answer);
    // Writes an answer the client did not ask for (a push) as Reply does,
    // unless more than the server's push mark of bytes wait to be written
    // to the connection: then the push is dropped (counted, logged once for
    // the connection) and the result is false.
    bool Push(const Answer& answer);
    // An answer to the request: its number and function, the given body.
    void ReplyTo(const Request& request, std::vector<uint8_t> body, uint8_t completion = 100);
    // Stops writing and closes once the client has closed.
    void End();
    void SetFault(Fault fault, uint32_t argument = 0);
    Fault fault() const;
    uint32_t fault_argument() const;
    uint64_t id() const;
    // Bytes written by Reply that the socket has not taken yet.
    size_t QueuedBytes() const;
    Server& server();
    // State a protocol layer keeps for the connection; dropped with it.
    std::shared_ptr<void>& state();
    // The client's address in the 16-byte form of the family's bodies: IPv6
    // in network order, IPv4 as twelve zero bytes and the four address bytes.
    void PeerAddress(uint8_t address[16]) const;

private:
    friend class Server;
    friend struct ConnectionImpl;
    explicit Connection(ConnectionImpl* impl) : impl_(impl) {}
    ConnectionImpl* impl_;
};

using Handler = std::function<void(Connection&, const Request&)>;

// The bounds a server holds its connections to; 0 turns one off.
struct Limits {
    // Requests are no longer read from a connection while more answer bytes
    // than this wait to be written to it; reading resumes once half of them
    // have gone.
    size_t read_pause_bytes = 256u << 10;
    // Pushes to a connection with more bytes than this waiting are dropped.
    size_t push_drop_bytes = 64u << 10;
    // A connection with more bytes than this waiting is closed.
    size_t close_bytes = 4u << 20;
    // Bytes waiting for all connections together: past it, connections
    // that have bytes waiting are no longer read and get no pushes until
    // theirs have gone (a client that reads its answers is still served).
    size_t total_bytes = 64u << 20;
    // More than read_pause_bytes waiting and none of them taken by the
    // client for this long: the connection is closed.
    int64_t full_timeout_ms = 30000;
    // Nothing read from the client and nothing of its answers written for
    // this long: the connection is closed.
    int64_t idle_timeout_ms = 300000;
    // A request begun and still not whole after this long: closed.
    int64_t request_timeout_ms = 60000;
    // After the server has ended a connection, how long it waits for the
    // client to close before it closes.
    int64_t linger_timeout_ms = 10000;
    // Connections open at once; those accepted past it are closed at once.
    size_t max_connections = 4096;
    // Bytes one connection may hold of a request not yet whole: past it the
    // connection is closed. The default is the largest request the framing
    // takes (an HTTP header of kHttpHeaderMax and content of
    // kHttpContentMax), above any request the client sends.
    size_t request_hold_bytes = kHttpHeaderMax + kHttpContentMax;
    // Bytes all connections together may hold of requests not yet whole:
    // past it the connections whose unfinished requests began first are
    // closed until the rest fit, so that a flood of slow large requests
    // cannot take the server's memory.
    size_t request_total_bytes = 64u << 20;
};

class Server {
public:
    explicit Server(Family family);
    ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Handlers are set before Start.
    void On(uint16_t function, Handler handler);
    // The handler of requests whose function has none (instead of the echo).
    void OnDefault(Handler handler) { default_handler_ = std::move(handler); }
    // Adds a hook called on the loop thread when a connection is gone (the
    // hooks run in the order they were added).
    void OnClose(std::function<void(Connection&)> hook) { close_hooks_.push_back(std::move(hook)); }
    // The bounds of connections (before Start).
    void SetLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    // Where the server's log lines go (before Start); stderr by default.
    void SetLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // Requests whose kind nibble (low four bits of byte 0) is not this one
    // end their connection as soon as their first byte has come (families
    // 11 and 14; 0, the default, takes every kind).
    void SetRequestKind(uint8_t kind) { request_kind_ = kind; }
    // The loopback address to listen on (127.0.0.1 unless set before Start;
    // Linux routes all of 127.0.0.0/8 to the loopback).
    void SetAddress(const std::string& address) { host_ = address; }
    // Requests are handled this many milliseconds after they have come.
    void SetAnswerDelay(int milliseconds) { delay_ms_.store(milliseconds); }
    // The address and port Start listens on (before Start): 127.0.0.1 and
    // an ephemeral port unless set. An address with ':' is IPv6.
    void SetListenAddress(const std::string& host, uint16_t port) {
        host_ = host;
        listen_port_ = port;
    }
    // Listens (127.0.0.1, ephemeral port by default); false when it cannot,
    // with the reason in error().
    bool Start();
    // Why Start failed ("cannot listen on 127.0.0.1 port 80: permission
    // denied").
    const std::string& error() const { return error_; }
    // Closes every connection and the listener and ends the loop thread.
    // Work posted and not yet run, answers not yet written and delayed
    // requests are dropped; from the call on, no further request is handed
    // to a handler and nothing more is written, so the loop ends after the
    // handler it may be running.
    void Stop();
    // What Stop does before it waits for the loop to end: servers that stop
    // together ask each other first, then wait, so that their loops wind
    // down at once. Any thread.
    void AskStop();
    uint16_t port() const { return port_; }
    Family family() const { return family_; }

    // The fault of connections accepted from now on.
    void SetFault(Fault fault, uint32_t argument = 0) {
        fault_argument_.store(argument);
        fault_.store(fault);
    }
    // Runs fn on the loop thread.
    void Post(std::function<void()> fn);
    // Runs fn on the loop thread after the delay (called on the loop thread;
    // dropped when the server stops first).
    void PostAfter(int milliseconds, std::function<void()> fn);
    // Ends every open connection as Connection::End does.
    void EndAll();
    // Runs fn on the loop thread for every open connection.
    void ForEachConnection(std::function<void(Connection&)> fn);
    // The ids of the open connections, for a handler on the loop thread;
    // nothing on another thread.
    std::optional<std::set<uint64_t>> OpenConnectionIds();

    // Requests read so far (all connections), connections accepted, and
    // connections closed; the waits give up after the bound.
    uint64_t requests() const { return requests_.load(); }
    uint64_t accepted() const { return accepted_.load(); }
    uint64_t closed() const { return closed_.load(); }
    // Connections closed by a time-out (full_timeout_ms included),
    // connections closed at accept for the bound, connections closed for
    // their waiting bytes, pushes dropped, connections closed because a
    // write to them failed (the client reset or closed it).
    uint64_t timed_out() const { return timed_out_.load(); }
    uint64_t turned_away() const { return turned_away_.load(); }
    uint64_t overflowed() const { return overflowed_.load(); }
    uint64_t pushes_dropped() const { return pushes_dropped_.load(); }
    uint64_t write_failed() const { return write_failed_.load(); }
    // Times a connection's reading stopped for its waiting answers, and the
    // most bytes that ever waited to be written to one connection.
    uint64_t reads_paused() const { return reads_paused_.load(); }
    // Bytes read from clients (all connections).
    uint64_t received() const { return received_.load(); }
    size_t most_queued() const { return most_queued_.load(); }
    // Bytes waiting to be written to all connections now, and the most
    // that ever waited at once.
    size_t total_queued() const { return total_queued_.load(); }
    size_t most_total_queued() const { return most_total_queued_.load(); }
    // Bytes of requests not yet whole held for all connections now, the
    // most ever held at once, and the connections closed for them (one
    // connection's bound or the total's).
    size_t total_held() const { return total_held_.load(); }
    size_t most_total_held() const { return most_total_held_.load(); }
    uint64_t held_closed() const { return held_closed_.load(); }
    bool WaitRequests(uint64_t n, int milliseconds);
    bool WaitClosed(uint64_t n, int milliseconds);

private:
    friend class Connection;
    friend struct ConnectionImpl;
    struct Loop;

    void Run();
    void Accept(int status);
    void Read(ConnectionImpl* conn);
    void TakeRequests(ConnectionImpl* conn);
    void Wrote(ConnectionImpl* conn);
    void WriteFailed(ConnectionImpl* conn);
    void Close(ConnectionImpl* conn);
    void Sweep();
    bool FullTooLong(ConnectionImpl* conn, int64_t now);
    // Counts the connection's bytes of requests not yet handled into the
    // total held.
    void CountHeld(ConnectionImpl* conn);
    // Keeps those bytes within the bounds: closes the connection past its
    // own, and the oldest unfinished requests past the total's.
    void HoldRequestBytes(ConnectionImpl* conn);
    // Whether all connections together hold more than the total and this
    // one holds some.
    bool OverTotal(const ConnectionImpl* conn) const;
    // Whether the connection's requests wait: more than the mark waits for
    // it, or it holds some while all together hold too many.
    bool ReadingHeld(const ConnectionImpl* conn, size_t mark) const;
    // Whether pushes to it are dropped.
    bool PushesHeld(const ConnectionImpl* conn) const;
    void WakeForClock();
    static void OnClockChange(void* context);
    void Log(const std::string& text);
    void Dispatch(ConnectionImpl* conn, const Request& request);
    void DispatchNow(ConnectionImpl* conn, const Request& request);
    void Deliver(ConnectionImpl* conn, const Request& request);
    void Handle(ConnectionImpl* conn, const Request& request);
    void AnswerEarly(ConnectionImpl* conn);
    bool RefusedKind(const ConnectionImpl* conn, size_t offset) const;
    void Counted(std::atomic<uint64_t>& counter);
    bool WaitFor(const std::atomic<uint64_t>& counter, uint64_t n, int milliseconds);

    Family family_;
    std::map<uint16_t, Handler> handlers_;
    Handler default_handler_;
    std::vector<std::function<void(Connection&)>> close_hooks_;
    Limits limits_;
    std::function<void(const std::string&)> log_;
    std::string error_;
    uint8_t request_kind_ = 0;
    std::atomic<Fault> fault_{Fault::kNone};
    std::atomic<uint32_t> fault_argument_{0};
    std::string host_ = "127.0.0.1";
    uint16_t listen_port_ = 0;
    uint16_t port_ = 0;
    std::atomic<int> delay_ms_{0};
    std::unique_ptr<Loop> loop_;
    std::thread thread_;
    std::atomic<uint64_t> requests_{0};
    std::atomic<uint64_t> accepted_{0};
    std::atomic<uint64_t> closed_{0};
    std::atomic<uint64_t> timed_out_{0};
    std::atomic<uint64_t> turned_away_{0};
    std::atomic<uint64_t> overflowed_{0};
    std::atomic<uint64_t> pushes_dropped_{0};
    std::atomic<uint64_t> write_failed_{0};
    std::atomic<uint64_t> reads_paused_{0};
    std::atomic<uint64_t> received_{0};
    std::atomic<size_t> most_queued_{0};
    std::atomic<size_t> total_queued_{0};
    std::atomic<size_t> most_total_queued_{0};
    std::atomic<size_t> total_held_{0};
    std::atomic<size_t> most_total_held_{0};
    std::atomic<uint64_t> held_closed_{0};
    // Set by Stop before the loop is told: the loop thread stops handing
    // requests to handlers and writing at once.
    std::atomic<bool> stop_asked_{false};
    std::mutex mu_;
    std::condition_variable cv_;
};

}  // namespace loopback
