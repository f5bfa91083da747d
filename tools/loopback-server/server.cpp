// The loopback server on libuv: accept, read and cut requests, run handlers,
// write answers under the connection's fault, end connections in order, and
// hold every connection to the server's limits.
#include <signal.h>
#include <uv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>

#include "http_framing.h"
#include "server_impl.h"

namespace loopback {

namespace {

// Readings of the clock seam are made under this lock, which a change of
// clock also takes (OnClockChange): once a test has put its manual clock
// back and the change has been told, no reading is still inside the old
// clock, which the test may then destroy.
std::mutex g_clock_read_mu;

int64_t Now() {
    std::lock_guard<std::mutex> lock(g_clock_read_mu);
    return clib::ClockMonotonicMillis();
}

// The servers whose time-outs a moved clock wakes (see OnClockChange).
std::mutex g_clock_mu;
std::set<Server*>* g_clock_servers = nullptr;

void OnClosed(uv_handle_t* handle) {
    ConnectionImpl* conn = static_cast<ConnectionImpl*>(handle->data);
    for (DelayedRequest* d : conn->delayed) {
        d->conn = nullptr;
        uv_close(reinterpret_cast<uv_handle_t*>(&d->timer),
                 [](uv_handle_t* h) { delete static_cast<DelayedRequest*>(h->data); });
    }
    conn->delayed.clear();
    conn->NotifyClosed();
    delete conn;
}
void DropDelayed(void* delayed);

}  // namespace

int64_t ServerNow() { return Now(); }

// ---------------------------------------------------------------------------
// Server

Server::Server(Family family) : family_(family) {}

Server::~Server() { Stop(); }

void Server::On(uint16_t function, Handler handler) { handlers_[function] = std::move(handler); }

void ConnectionImpl::AllocRead(uv_handle_t* handle, size_t, uv_buf_t* buf) {
    Server::Loop* loop = static_cast<ConnectionImpl*>(handle->data)->server->loop_.get();
    *buf = uv_buf_init(reinterpret_cast<char*>(loop->read_buffer), sizeof(loop->read_buffer));
}

void ConnectionImpl::OnRead(uv_stream_t* stream, ssize_t nread, const uv_buf_t* buf) {
    ConnectionImpl* c = static_cast<ConnectionImpl*>(stream->data);
    Server* server = c->server;
    if (nread < 0) {
        server->Close(c);
        return;
    }
    if (nread == 0) return;
    server->received_ += static_cast<uint64_t>(nread);
    // A server asked to stop hands nothing more to its handlers, and reads
    // no more of a client that keeps sending.
    if (server->stop_asked_.load()) {
        uv_read_stop(stream);
        return;
    }
    c->active_at = Now();
    if (c->ending) return;  // read and discarded until the client closes
    if (c->in.empty()) c->request_at = c->active_at;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(buf->base);
    c->in.insert(c->in.end(), bytes, bytes + nread);
    server->Read(c);
}

namespace {
std::string ErrorText(int code) { return uv_strerror(code); }
}  // namespace

void Server::Close(ConnectionImpl* conn) {
    if (conn->closing) return;
    conn->closing = true;
    // Its waiting bytes go with it (closing the stream cancels the write
    // under way).
    total_queued_ -= conn->out.size() + conn->writing_bytes;
    std::vector<uint8_t>().swap(conn->out);
    // So do the bytes of its requests not yet whole.
    std::vector<uint8_t>().swap(conn->in);
    CountHeld(conn);
    conn->writing_bytes = 0;
    loop_->connections.erase(conn);
    uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
    Counted(closed_);
}

void Server::Log(const std::string& text) {
    if (log_) {
        log_(text);
        return;
    }
    std::fprintf(stderr, "loopback-server: %s server port %u: %s\n",
                 family_ == Family::k11   ? "INET"
                 : family_ == Family::k14 ? "trading"
                                          : "HTTP",
                 port_, text.c_str());
}

bool Server::Start() {
    if (loop_) return false;
    error_.clear();
    stop_asked_.store(false);
    total_queued_.store(0);
    // libuv writes with write(2): a client that has gone must not end the
    // process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    loop_ = std::make_unique<Loop>();
    Loop* l = loop_.get();
    if (const int rc = uv_loop_init(&l->loop); rc != 0) {
        error_ = "cannot make an event loop: " + ErrorText(rc);
        loop_.reset();
        return false;
    }
    l->loop.data = this;
    uv_tcp_init(&l->loop, &l->listener);
    l->listener.data = this;
    uv_timer_init(&l->loop, &l->sweep);
    l->sweep.data = this;
    uv_async_init(&l->loop, &l->async, [](uv_async_t* async) {
        Server* self = static_cast<Server*>(async->data);
        Loop* lp = self->loop_.get();
        std::deque<std::function<void()>> work;
        bool stopping;
        bool sweep;
        {
            std::lock_guard<std::mutex> lock(lp->mu);
            work.swap(lp->posted);
            stopping = lp->stopping;
            sweep = lp->sweep_asked;
            lp->sweep_asked = false;
        }
        if (!stopping) {
            // The sweep a moved clock asked for comes before the work posted
            // after the move: a test that posts a marker after moving the
            // clock knows the time-outs have been looked at once it has run.
            if (sweep) self->Sweep();
            for (auto& fn : work)
                if (fn) fn();
            return;
        }
        // Stopping drops what is still to do: posted work (timed pushes that
        // piled up behind clients that do not read), requests waiting for
        // their delay, and every connection with the answers queued for it
        // (closing a stream cancels its writes). Only the answer delay's own
        // timers are closed here: those of the delay fault belong to their
        // connections (also to one already taken out of the list and
        // closing), which close them, and other parts of the server close
        // theirs.
        work.clear();
        for (void* d : lp->answer_delays)
            uv_close(static_cast<uv_handle_t*>(d), [](uv_handle_t* t) { DropDelayed(t->data); });
        lp->answer_delays.clear();
        for (ConnectionImpl* conn : lp->connections) {
            if (!conn->closing) {
                conn->closing = true;
                uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
            }
        }
        lp->connections.clear();
        uv_close(reinterpret_cast<uv_handle_t*>(&lp->sweep), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&lp->listener), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&lp->async), nullptr);
    });
    l->async.data = this;

    struct sockaddr_storage addr;
    const bool v6 = host_.find(':') != std::string::npos;
    const int parsed =
        v6 ? uv_ip6_addr(host_.c_str(), listen_port_, reinterpret_cast<sockaddr_in6*>(&addr))
           : uv_ip4_addr(host_.c_str(), listen_port_, reinterpret_cast<sockaddr_in*>(&addr));
    int rc = parsed;
    if (rc == 0) rc = uv_tcp_bind(&l->listener, reinterpret_cast<const struct sockaddr*>(&addr), 0);
    if (rc == 0)
        rc = uv_listen(reinterpret_cast<uv_stream_t*>(&l->listener), 1024,
                       [](uv_stream_t* listener, int status) {
                           static_cast<Server*>(listener->data)->Accept(status);
                       });
    if (rc != 0) {
        error_ = parsed != 0 ? "not an address to listen on: " + host_
                             : "cannot listen on " + host_ + " port " +
                                   std::to_string(listen_port_) + ": " + ErrorText(rc);
        uv_close(reinterpret_cast<uv_handle_t*>(&l->sweep), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&l->listener), nullptr);
        uv_close(reinterpret_cast<uv_handle_t*>(&l->async), nullptr);
        uv_run(&l->loop, UV_RUN_DEFAULT);
        uv_loop_close(&l->loop);
        loop_.reset();
        return false;
    }
    struct sockaddr_storage bound;
    int length = sizeof(bound);
    uv_tcp_getsockname(&l->listener, reinterpret_cast<struct sockaddr*>(&bound), &length);
    port_ = ntohs(bound.ss_family == AF_INET6
                      ? reinterpret_cast<struct sockaddr_in6*>(&bound)->sin6_port
                      : reinterpret_cast<struct sockaddr_in*>(&bound)->sin_port);
    // The time-outs are looked at a few times within the shortest of them
    // (at least every second), and whenever a test moves the clock seam.
    int64_t shortest = 1000;
    for (int64_t t : {limits_.idle_timeout_ms, limits_.request_timeout_ms,
                      limits_.linger_timeout_ms, limits_.full_timeout_ms})
        if (t > 0) shortest = std::min(shortest, std::max<int64_t>(t / 4, 10));
    l->clock = &clib::Clock();
    uv_timer_start(
        &l->sweep, [](uv_timer_t* timer) { static_cast<Server*>(timer->data)->Sweep(); },
        static_cast<uint64_t>(shortest), static_cast<uint64_t>(shortest));
    {
        std::lock_guard<std::mutex> lock(g_clock_mu);
        if (g_clock_servers == nullptr) {
            g_clock_servers = new std::set<Server*>;
            clib::ClockAddChangeListener(&Server::OnClockChange, nullptr);
        }
        g_clock_servers->insert(this);
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void Server::OnClockChange(void*) {
    { std::lock_guard<std::mutex> reading(g_clock_read_mu); }
    std::lock_guard<std::mutex> lock(g_clock_mu);
    for (Server* server : *g_clock_servers) server->WakeForClock();
}

void Server::WakeForClock() {
    {
        std::lock_guard<std::mutex> lock(loop_->mu);
        if (loop_->stopping) return;
        loop_->sweep_asked = true;
    }
    uv_async_send(&loop_->async);
}

void Server::Accept(int status) {
    Loop* l = loop_.get();
    if (status < 0) {
        // Out of descriptors, most likely: said once until accepting works
        // again.
        if (!l->accept_failing) Log("cannot accept a connection: " + ErrorText(status));
        l->accept_failing = true;
        return;
    }
    ConnectionImpl* conn = new ConnectionImpl;
    conn->server = this;
    conn->fault = fault_.load();
    conn->fault_argument = fault_argument_.load();
    uv_tcp_init(&l->loop, &conn->tcp);
    conn->tcp.data = conn;
    if (const int rc = uv_accept(reinterpret_cast<uv_stream_t*>(&l->listener),
                                 reinterpret_cast<uv_stream_t*>(&conn->tcp));
        rc != 0) {
        if (!l->accept_failing) Log("cannot accept a connection: " + ErrorText(rc));
        l->accept_failing = true;
        conn->closing = true;
        uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
        return;
    }
    l->accept_failing = false;
    conn->id = accepted_.load() + 1;
    conn->active_at = Now();
    l->connections.insert(conn);
    uv_tcp_nodelay(&conn->tcp, 1);
    Counted(accepted_);
    if (limits_.max_connections != 0 && l->connections.size() > limits_.max_connections) {
        // Past the bound the client learns at once (the connection closes)
        // instead of waiting in the listen queue; the log says it once until
        // the number falls below the bound again.
        if (!l->turning_away)
            Log(std::to_string(limits_.max_connections) +
                " connections open, the most allowed: new connections are closed");
        l->turning_away = true;
        ++turned_away_;
        Close(conn);
        return;
    }
    l->turning_away = false;
    if (conn->fault == Fault::kCloseOnAccept) {
        conn->facade.End();
        uv_read_start(reinterpret_cast<uv_stream_t*>(&conn->tcp), ConnectionImpl::AllocRead,
                      ConnectionImpl::OnRead);
        return;
    }
    if (conn->fault == Fault::kRefuse) {
        Close(conn);
        return;
    }
    uv_read_start(reinterpret_cast<uv_stream_t*>(&conn->tcp), ConnectionImpl::AllocRead,
                  ConnectionImpl::OnRead);
}

void Server::Read(ConnectionImpl* c) {
    AnswerEarly(c);
    TakeRequests(c);
    if (!c->closing) HoldRequestBytes(c);
    if (c->paused && !c->closing) uv_read_stop(reinterpret_cast<uv_stream_t*>(&c->tcp));
}

void Server::CountHeld(ConnectionImpl* c) {
    const size_t now = c->in.size();
    const size_t total = total_held_.load() - c->counted_in + now;
    c->counted_in = now;
    total_held_.store(total);
    if (total > most_total_held_.load()) most_total_held_.store(total);
}

void Server::HoldRequestBytes(ConnectionImpl* c) {
    if (c->in.size() > limits_.request_hold_bytes) {
        Log("connection " + std::to_string(c->id) + " closed: its unfinished request holds " +
            std::to_string(c->in.size()) + " bytes, past the bound of " +
            std::to_string(limits_.request_hold_bytes));
        ++held_closed_;
        Close(c);
        return;
    }
    // A request whose length is known gets its whole buffer at once, not
    // the double that growing by reads ends at.
    const size_t length = c->in.empty() ? 0 : RequestLength(family(), c->in.data(), c->in.size());
    if (length != kMalformed && length > c->in.capacity() && length <= limits_.request_hold_bytes)
        c->in.reserve(length);
    // Past the total the oldest unfinished requests go, a line each.
    while (total_held_.load() > limits_.request_total_bytes) {
        ConnectionImpl* oldest = nullptr;
        for (ConnectionImpl* other : loop_->connections)
            if (!other->closing && !other->in.empty() &&
                (oldest == nullptr || other->request_at < oldest->request_at))
                oldest = other;
        if (oldest == nullptr) break;
        Log("connection " + std::to_string(oldest->id) + " closed: unfinished requests hold " +
            std::to_string(total_held_.load()) + " bytes in all, past the bound of " +
            std::to_string(limits_.request_total_bytes) + "; its request of " +
            std::to_string(oldest->in.size()) + " bytes so far began first");
        ++held_closed_;
        Close(oldest);
    }
}

// Cuts the whole requests at the front of the connection's bytes and
// dispatches them, until the bytes run out or too many answer bytes wait.
void Server::TakeRequests(ConnectionImpl* c) {
    size_t offset = 0;
    for (;;) {
        if (stop_asked_.load()) break;
        if (ReadingHeld(c, limits_.read_pause_bytes)) {
            c->paused = true;
            ++reads_paused_;
            break;
        }
        const size_t length = RequestLength(family(), c->in.data() + offset, c->in.size() - offset);
        if (length == kMalformed || RefusedKind(c, offset)) {
            // Bytes that can never be a request: this connection ends, the
            // others go on.
            offset = c->in.size();
            c->facade.End();
            break;
        }
        if (length == 0 || length > c->in.size() - offset) break;
        const Request request = ParseRequest(family(), c->in.data() + offset, length);
        offset += length;
        Dispatch(c, request);
        if (c->ending || c->closing) break;
    }
    if (c->ending || c->closing) offset = c->in.size();
    c->in.erase(c->in.begin(), c->in.begin() + static_cast<long>(offset));
    // What is left is the start of the next request: its time runs from now.
    if (offset != 0 && !c->in.empty()) c->request_at = Now();
    // A large request (an HTTP body of up to a megabyte) or a long run of
    // small ones leaves no buffer of its size behind on a connection that
    // stays open.
    if (c->in.empty() && c->in.capacity() > sizeof(loop_->read_buffer))
        std::vector<uint8_t>().swap(c->in);
    CountHeld(c);
    AnswerEarly(c);
}

// Closes the connections whose time is up.
void Server::Sweep() {
    Loop* l = loop_.get();
    const int64_t now = Now();
    if (&clib::Clock() != l->clock) {
        // Another clock: readings of the old one mean nothing on it.
        l->clock = &clib::Clock();
        for (ConnectionImpl* c : l->connections)
            c->active_at = c->request_at = c->ended_at = c->full_at = now;
        return;
    }
    std::vector<ConnectionImpl*> late;
    for (ConnectionImpl* c : l->connections) {
        if (c->closing) continue;
        const Limits& m = limits_;
        if (c->ending) {
            if (m.linger_timeout_ms > 0 && now - c->ended_at >= m.linger_timeout_ms)
                late.push_back(c);
        } else if (!c->in.empty() && !c->paused && m.request_timeout_ms > 0 &&
                   now - c->request_at >= m.request_timeout_ms) {
            Log("connection " + std::to_string(c->id) + " closed: a request of " +
                std::to_string(c->in.size()) + " bytes so far is still unfinished after " +
                std::to_string(m.request_timeout_ms) + " ms");
            late.push_back(c);
        } else if (c->full && FullTooLong(c, now)) {
            Log("connection " + std::to_string(c->id) + " closed: " + std::to_string(c->Queued()) +
                " bytes have waited " + std::to_string(now - c->full_at) +
                " ms and the client takes none of them");
            late.push_back(c);
        } else if (m.idle_timeout_ms > 0 && now - c->active_at >= m.idle_timeout_ms) {
            late.push_back(c);
        }
    }
    for (ConnectionImpl* c : late) {
        ++timed_out_;
        Close(c);
    }
}

// Whether a connection whose waiting bytes passed the reading mark has
// taken none of them for the full time-out; what it took meanwhile starts
// the time again.
bool Server::FullTooLong(ConnectionImpl* c, int64_t now) {
    const size_t queued = c->Queued();
    if (queued <= limits_.read_pause_bytes) {
        c->full = false;
        return false;
    }
    if (queued < c->full_low) {
        c->full_low = queued;
        c->full_at = now;
        return false;
    }
    return limits_.full_timeout_ms > 0 && now - c->full_at >= limits_.full_timeout_ms;
}

void Server::Run() {
    uv_run(&loop_->loop, UV_RUN_DEFAULT);
    uv_loop_close(&loop_->loop);
}

void Server::Stop() {
    if (!loop_) return;
    AskStop();
    if (thread_.joinable()) thread_.join();
    loop_.reset();
}

void Server::AskStop() {
    // Once: the loop closes its wake-up handle when it takes the request.
    if (!loop_ || stop_asked_.exchange(true)) return;
    {
        // No clock listener reaches this server from here on.
        std::lock_guard<std::mutex> lock(g_clock_mu);
        if (g_clock_servers != nullptr) g_clock_servers->erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(loop_->mu);
        loop_->stopping = true;
    }
    uv_async_send(&loop_->async);
}

void Server::Post(std::function<void()> fn) {
    if (!loop_) return;
    {
        std::lock_guard<std::mutex> lock(loop_->mu);
        if (loop_->stopping) return;
        loop_->posted.push_back(std::move(fn));
    }
    uv_async_send(&loop_->async);
}

void Server::EndAll() {
    Post([this] { ForEachConnection([](Connection& conn) { conn.End(); }); });
}

void Server::ForEachConnection(std::function<void(Connection&)> fn) {
    auto each = [this, fn = std::move(fn)] {
        // fn may close a connection (a push past the close mark), which takes
        // it out of the set: the walk goes over a copy. A closed connection
        // is freed only by a later loop turn.
        const std::vector<ConnectionImpl*> open(loop_->connections.begin(),
                                                loop_->connections.end());
        for (ConnectionImpl* conn : open)
            if (!conn->closing) fn(conn->facade);
    };
    // A handler on the loop thread (the control service) sees its change
    // before the next request is read; other threads go through the loop.
    if (std::this_thread::get_id() == thread_.get_id()) {
        each();
        return;
    }
    Post(std::move(each));
}

std::optional<std::set<uint64_t>> Server::OpenConnectionIds() {
    if (std::this_thread::get_id() != thread_.get_id()) return std::nullopt;
    std::set<uint64_t> ids;
    for (ConnectionImpl* conn : loop_->connections)
        if (!conn->closing) ids.insert(conn->facade.id());
    return ids;
}

bool Server::RefusedKind(const ConnectionImpl* conn, size_t offset) const {
    if (request_kind_ == 0 || family_ == Family::k14000 || conn->in.size() <= offset) return false;
    return (conn->in[offset] & 0x0F) != request_kind_;
}

void Server::AnswerEarly(ConnectionImpl* conn) {
    if (family_ == Family::k14000) {
        // HTTP: a plain-text answer once the header text is in, before the
        // content has been read.
        if (conn->fault != Fault::kAnswerEarly || conn->answered_early ||
            HttpHeaderLength(conn->in.data(), conn->in.size()) == 0)
            return;
        conn->answered_early = true;
        Answer a;
        const std::string text = HttpAnswer({'e', 'a', 'r', 'l', 'y'}, false);
        a.body.assign(text.begin(), text.end());
        conn->facade.Reply(a);
        return;
    }
    const size_t header = family_ == Family::k11 ? kHeader11 : kRequestHeader14;
    if (conn->fault != Fault::kAnswerEarly || conn->answered_early || conn->in.size() < header)
        return;
    conn->answered_early = true;
    const Request head = ParseRequest(family_, conn->in.data(), header);
    conn->facade.ReplyTo(head, {});
}

namespace {
// A request waiting out the server-wide answer delay.
struct AnswerDelay {
    uv_timer_t timer;
    Server* server;
    ConnectionImpl* conn;
    uint64_t id;
    Request request;
    std::function<void()> later;  // PostAfter's work instead of a request
};
void DropDelayed(void* delayed) { delete static_cast<AnswerDelay*>(delayed); }
}  // namespace

void Server::Dispatch(ConnectionImpl* conn, const Request& request) {
    const int delay = delay_ms_.load();
    if (delay <= 0 || conn->fault == Fault::kAnswerEarly) {
        DispatchNow(conn, request);
        return;
    }
    AnswerDelay* d = new AnswerDelay{{}, this, conn, conn->id, request, {}};
    uv_timer_init(&loop_->loop, &d->timer);
    d->timer.data = d;
    loop_->answer_delays.insert(&d->timer);
    uv_timer_start(
        &d->timer,
        [](uv_timer_t* timer) {
            AnswerDelay* dr = static_cast<AnswerDelay*>(timer->data);
            Loop* lp = dr->server->loop_.get();
            lp->answer_delays.erase(timer);
            // The connection may have gone meanwhile.
            if (lp->connections.count(dr->conn) != 0 && dr->conn->id == dr->id &&
                !dr->conn->ending && !dr->conn->closing)
                dr->server->DispatchNow(dr->conn, dr->request);
            uv_close(reinterpret_cast<uv_handle_t*>(timer),
                     [](uv_handle_t* h) { DropDelayed(h->data); });
        },
        static_cast<uint64_t>(delay), 0);
}

void Server::PostAfter(int milliseconds, std::function<void()> fn) {
    AnswerDelay* d = new AnswerDelay{{}, this, nullptr, 0, Request{}, std::move(fn)};
    uv_timer_init(&loop_->loop, &d->timer);
    d->timer.data = d;
    loop_->answer_delays.insert(&d->timer);
    uv_timer_start(
        &d->timer,
        [](uv_timer_t* timer) {
            AnswerDelay* dr = static_cast<AnswerDelay*>(timer->data);
            dr->server->loop_->answer_delays.erase(timer);
            dr->later();
            uv_close(reinterpret_cast<uv_handle_t*>(timer),
                     [](uv_handle_t* h) { DropDelayed(h->data); });
        },
        static_cast<uint64_t>(milliseconds < 0 ? 0 : milliseconds), 0);
}

void Server::DispatchNow(ConnectionImpl* conn, const Request& request) {
    Counted(requests_);
    if (conn->fault == Fault::kAnswerEarly) {
        // Answered when its header came; the next request may be answered
        // early again once its own header is at the front.
        conn->answered_early = false;
        return;
    }
    switch (conn->fault) {
        case Fault::kCloseWithPending:
            conn->facade.End();
            return;
        case Fault::kNeverAnswer:
            return;
        case Fault::kDelay: {
            DelayedRequest* d = new DelayedRequest;
            d->conn = conn;
            d->request = request;
            d->timer.data = d;
            uv_timer_init(&loop_->loop, &d->timer);
            conn->delayed.insert(d);
            uv_timer_start(
                &d->timer,
                [](uv_timer_t* timer) {
                    DelayedRequest* held = static_cast<DelayedRequest*>(timer->data);
                    ConnectionImpl* c = held->conn;
                    if (c != nullptr) {
                        c->delayed.erase(held);
                        if (!c->ending && !c->closing) c->server->Deliver(c, held->request);
                    }
                    uv_close(reinterpret_cast<uv_handle_t*>(timer),
                             [](uv_handle_t* h) { delete static_cast<DelayedRequest*>(h->data); });
                },
                conn->fault_argument, 0);
            return;
        }
        default:
            break;
    }
    Deliver(conn, request);
}

void Server::Deliver(ConnectionImpl* conn, const Request& request) {
    ++conn->delivered;
    // The fault in force when the request came: a handler that changes it
    // changes it from the next request on.
    const Fault fault = conn->fault;
    Handle(conn, request);
    if (fault == Fault::kDropAfter &&
        conn->delivered >= std::max<uint64_t>(conn->fault_argument, 1))
        conn->facade.End();
}

void Server::Handle(ConnectionImpl* conn, const Request& request) {
    auto it = handlers_.find(request.function);
    if (it != handlers_.end()) {
        it->second(conn->facade, request);
        return;
    }
    if (default_handler_) {
        default_handler_(conn->facade, request);
        return;
    }
    conn->facade.ReplyTo(request, request.body);
}

void Server::Counted(std::atomic<uint64_t>& counter) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        ++counter;
    }
    cv_.notify_all();
}

bool Server::WaitFor(const std::atomic<uint64_t>& counter, uint64_t n, int milliseconds) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                        [&] { return counter.load() >= n; });
}

bool Server::WaitRequests(uint64_t n, int milliseconds) {
    return WaitFor(requests_, n, milliseconds);
}

bool Server::WaitClosed(uint64_t n, int milliseconds) { return WaitFor(closed_, n, milliseconds); }

}  // namespace loopback
