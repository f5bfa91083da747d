// The loopback server on libuv: accept, read and cut requests, run handlers,
// write answers under the connection's fault, end connections in order.
#include "loopback/server.h"

#include <signal.h>
#include <uv.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

#include "http_framing.h"

namespace loopback {

struct Server::Loop {
    uv_loop_t loop;
    uv_tcp_t listener;
    uv_async_t async;
    std::mutex mu;
    std::deque<std::function<void()>> posted;
    bool stopping = false;
    std::set<ConnectionImpl*> connections;
    // Timers of the server-wide answer delay and of PostAfter, open and not
    // yet closing (the AnswerDelay records below).
    std::set<void*> answer_delays;
};

// A request held back by the delay fault until its timer fires.
struct DelayedRequest {
    uv_timer_t timer;
    ConnectionImpl* conn = nullptr;  // null once the connection is gone
    Request request;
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
    std::vector<uint8_t> held;  // answers held back to go out together
    int held_count = 0;
    bool answered_early = false;  // the request being read was answered
    bool ending = false;          // no more writes: FIN sent or being sent
    bool closing = false;         // uv_close called
    uv_shutdown_t shutdown;
    Connection facade{this};
    std::shared_ptr<void> state;
    uint8_t read_buffer[65536];

    void NotifyClosed() {
        if (server->close_hook_) server->close_hook_(facade);
    }
};

namespace {

struct WriteReq {
    uv_write_t req;
    std::vector<uint8_t> data;
};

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

// ---------------------------------------------------------------------------
// Connection

void Connection::SetFault(Fault fault, uint32_t argument) {
    impl_->fault = fault;
    impl_->fault_argument = argument;
}
Fault Connection::fault() const { return impl_->fault; }
uint32_t Connection::fault_argument() const { return impl_->fault_argument; }
uint64_t Connection::id() const { return impl_->id; }
size_t Connection::QueuedBytes() const {
    return uv_stream_get_write_queue_size(reinterpret_cast<const uv_stream_t*>(&impl_->tcp));
}
Server& Connection::server() { return *impl_->server; }
std::shared_ptr<void>& Connection::state() { return impl_->state; }

void Connection::PeerAddress(uint8_t address[16]) const {
    std::memset(address, 0, 16);
    struct sockaddr_storage peer;
    int length = sizeof(peer);
    if (uv_tcp_getpeername(&impl_->tcp, reinterpret_cast<struct sockaddr*>(&peer), &length) != 0)
        return;
    if (peer.ss_family == AF_INET)
        std::memcpy(address + 12, &reinterpret_cast<struct sockaddr_in*>(&peer)->sin_addr, 4);
    else if (peer.ss_family == AF_INET6)
        std::memcpy(address, &reinterpret_cast<struct sockaddr_in6*>(&peer)->sin6_addr, 16);
}

static void WriteBytes(ConnectionImpl* conn, const uint8_t* data, size_t size) {
    if (conn->ending || conn->closing || size == 0) return;
    WriteReq* w = new WriteReq;
    w->data.assign(data, data + size);
    w->req.data = w;
    uv_buf_t buf =
        uv_buf_init(reinterpret_cast<char*>(w->data.data()), static_cast<unsigned>(w->data.size()));
    if (uv_write(&w->req, reinterpret_cast<uv_stream_t*>(&conn->tcp), &buf, 1,
                 [](uv_write_t* req, int) { delete static_cast<WriteReq*>(req->data); }) != 0)
        delete w;
}

void Connection::End() {
    ConnectionImpl* conn = impl_;
    if (conn->ending || conn->closing) return;
    conn->ending = true;
    conn->shutdown.data = conn;
    // After the FIN the server keeps reading (and discarding) until the
    // client closes, so nothing unread turns the close into a reset.
    if (uv_shutdown(&conn->shutdown, reinterpret_cast<uv_stream_t*>(&conn->tcp),
                    [](uv_shutdown_t*, int) {}) != 0 &&
        !conn->closing) {
        conn->closing = true;
        uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
    }
}

void Connection::Reply(const Answer& answer) {
    ConnectionImpl* conn = impl_;
    const Family family = conn->server->family();
    const size_t header = AnswerHeaderSize(family);
    switch (conn->fault) {
        case Fault::kSplitBytes: {
            const std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            for (uint8_t b : bytes) WriteBytes(conn, &b, 1);
            return;
        }
        case Fault::kTwoInOneWrite: {
            const std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            conn->held.insert(conn->held.end(), bytes.begin(), bytes.end());
            if (++conn->held_count >= 2) {
                WriteBytes(conn, conn->held.data(), conn->held.size());
                conn->held.clear();
                conn->held_count = 0;
            }
            return;
        }
        case Fault::kStopMidHeader: {
            const std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            WriteBytes(conn, bytes.data(), header / 2);
            End();
            return;
        }
        case Fault::kStopMidBody: {
            const std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            WriteBytes(conn, bytes.data(), header + (bytes.size() - header) / 2);
            End();
            return;
        }
        case Fault::kLengthTooLarge: {
            std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            if (family == Family::k11) {
                bytes[5] = 0xFF;
                bytes[6] = bytes[7] = 0xFF;
            } else {
                bytes[12] = bytes[13] = 0xFF;
            }
            WriteBytes(conn, bytes.data(), bytes.size());
            return;
        }
        case Fault::kLengthTooSmall: {
            const std::vector<uint8_t> bytes =
                EncodeAnswer(family, answer, -static_cast<int>(answer.body.size()));
            WriteBytes(conn, bytes.data(), bytes.size());
            return;
        }
        case Fault::kGarbage: {
            const std::vector<uint8_t> bytes(64, 0xFF);
            WriteBytes(conn, bytes.data(), bytes.size());
            return;
        }
        default: {
            const std::vector<uint8_t> bytes = EncodeAnswer(family, answer);
            WriteBytes(conn, bytes.data(), bytes.size());
            return;
        }
    }
}

void Connection::ReplyTo(const Request& request, std::vector<uint8_t> body, uint8_t completion) {
    Answer a;
    a.request = request.request;
    a.function = request.function;
    a.flags = static_cast<uint8_t>(request.flags & 0x0F);
    a.completion = completion;
    a.body = std::move(body);
    Reply(a);
}

// ---------------------------------------------------------------------------
// Server

Server::Server(Family family) : family_(family) {}

Server::~Server() { Stop(); }

void Server::On(uint16_t function, Handler handler) { handlers_[function] = std::move(handler); }

bool Server::Start() {
    if (loop_) return false;
    // libuv writes with write(2): a client that has gone must not end the
    // process with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    loop_ = std::make_unique<Loop>();
    Loop* l = loop_.get();
    if (uv_loop_init(&l->loop) != 0) {
        loop_.reset();
        return false;
    }
    l->loop.data = this;
    uv_tcp_init(&l->loop, &l->listener);
    l->listener.data = this;
    uv_async_init(&l->loop, &l->async, [](uv_async_t* async) {
        Server* self = static_cast<Server*>(async->data);
        Loop* lp = self->loop_.get();
        std::deque<std::function<void()>> work;
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(lp->mu);
            work.swap(lp->posted);
            stopping = lp->stopping;
        }
        for (auto& fn : work)
            if (fn) fn();
        if (stopping) {
            // Requests still waiting for their delay are dropped. Only the
            // answer delay's own timers are closed here: those of the delay
            // fault belong to their connections (also to one already taken
            // out of the list and closing), which close them, and other
            // parts of the server close theirs.
            for (void* d : lp->answer_delays)
                uv_close(static_cast<uv_handle_t*>(d), [](uv_handle_t* t) { DropDelayed(t->data); });
            lp->answer_delays.clear();
            for (ConnectionImpl* conn : lp->connections) {
                if (!conn->closing) {
                    conn->closing = true;
                    uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
                }
            }
            uv_close(reinterpret_cast<uv_handle_t*>(&lp->listener), nullptr);
            uv_close(reinterpret_cast<uv_handle_t*>(&lp->async), nullptr);
        }
    });
    l->async.data = this;

    struct sockaddr_storage addr;
    const bool v6 = host_.find(':') != std::string::npos;
    const int parsed =
        v6 ? uv_ip6_addr(host_.c_str(), listen_port_, reinterpret_cast<sockaddr_in6*>(&addr))
           : uv_ip4_addr(host_.c_str(), listen_port_, reinterpret_cast<sockaddr_in*>(&addr));
    if (parsed != 0 ||
        uv_tcp_bind(&l->listener, reinterpret_cast<const struct sockaddr*>(&addr), 0) != 0 ||
        uv_listen(reinterpret_cast<uv_stream_t*>(&l->listener), 1024,
                  [](uv_stream_t* listener, int status) {
                      if (status < 0) return;
                      Server* self = static_cast<Server*>(listener->data);
                      ConnectionImpl* conn = new ConnectionImpl;
                      conn->server = self;
                      conn->fault = self->fault_.load();
                      conn->fault_argument = self->fault_argument_.load();
                      uv_tcp_init(&self->loop_->loop, &conn->tcp);
                      conn->tcp.data = conn;
                      if (uv_accept(listener, reinterpret_cast<uv_stream_t*>(&conn->tcp)) != 0) {
                          conn->closing = true;
                          uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
                          return;
                      }
                      conn->id = self->accepted_.load() + 1;
                      self->loop_->connections.insert(conn);
                      uv_tcp_nodelay(&conn->tcp, 1);
                      self->Counted(self->accepted_);
                      if (conn->fault == Fault::kCloseOnAccept) {
                          conn->facade.End();
                          uv_read_start(
                              reinterpret_cast<uv_stream_t*>(&conn->tcp),
                              [](uv_handle_t* handle, size_t, uv_buf_t* buf) {
                                  ConnectionImpl* c = static_cast<ConnectionImpl*>(handle->data);
                                  *buf = uv_buf_init(reinterpret_cast<char*>(c->read_buffer),
                                                     sizeof(c->read_buffer));
                              },
                              [](uv_stream_t* stream, ssize_t nread, const uv_buf_t*) {
                                  ConnectionImpl* c = static_cast<ConnectionImpl*>(stream->data);
                                  if (nread >= 0 || c->closing) return;
                                  c->closing = true;
                                  c->server->loop_->connections.erase(c);
                                  uv_close(reinterpret_cast<uv_handle_t*>(&c->tcp), OnClosed);
                                  c->server->Counted(c->server->closed_);
                              });
                          return;
                      }
                      if (conn->fault == Fault::kRefuse) {
                          self->loop_->connections.erase(conn);
                          conn->closing = true;
                          uv_close(reinterpret_cast<uv_handle_t*>(&conn->tcp), OnClosed);
                          self->Counted(self->closed_);
                          return;
                      }
                      uv_read_start(
                          reinterpret_cast<uv_stream_t*>(&conn->tcp),
                          [](uv_handle_t* handle, size_t, uv_buf_t* buf) {
                              ConnectionImpl* c = static_cast<ConnectionImpl*>(handle->data);
                              *buf = uv_buf_init(reinterpret_cast<char*>(c->read_buffer),
                                                 sizeof(c->read_buffer));
                          },
                          [](uv_stream_t* stream, ssize_t nread, const uv_buf_t*) {
                              ConnectionImpl* c = static_cast<ConnectionImpl*>(stream->data);
                              Server* server = c->server;
                              if (nread < 0) {
                                  if (!c->closing) {
                                      c->closing = true;
                                      server->loop_->connections.erase(c);
                                      uv_close(reinterpret_cast<uv_handle_t*>(&c->tcp), OnClosed);
                                      server->Counted(server->closed_);
                                  }
                                  return;
                              }
                              if (c->ending) return;  // read and discarded until the client closes
                              c->in.insert(c->in.end(), c->read_buffer, c->read_buffer + nread);
                              server->AnswerEarly(c);
                              size_t offset = 0;
                              for (;;) {
                                  const size_t length =
                                      RequestLength(server->family(), c->in.data() + offset,
                                                    c->in.size() - offset);
                                  if (length == kMalformed || server->RefusedKind(c, offset)) {
                                      // Bytes that can never be a request: this connection
                                      // ends, the others go on.
                                      offset = c->in.size();
                                      c->facade.End();
                                      break;
                                  }
                                  if (length == 0 || length > c->in.size() - offset) break;
                                  const Request request =
                                      ParseRequest(server->family(), c->in.data() + offset, length);
                                  offset += length;
                                  server->Dispatch(c, request);
                                  if (c->ending || c->closing) break;
                              }
                              c->in.erase(c->in.begin(), c->in.begin() + static_cast<long>(offset));
                              server->AnswerEarly(c);
                          });
                  }) != 0) {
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
    thread_ = std::thread([this] { Run(); });
    return true;
}

void Server::Run() {
    uv_run(&loop_->loop, UV_RUN_DEFAULT);
    uv_loop_close(&loop_->loop);
}

void Server::Stop() {
    if (!loop_) return;
    {
        std::lock_guard<std::mutex> lock(loop_->mu);
        loop_->stopping = true;
    }
    uv_async_send(&loop_->async);
    if (thread_.joinable()) thread_.join();
    loop_.reset();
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
    Post([this] {
        for (ConnectionImpl* conn : loop_->connections) conn->facade.End();
    });
}

void Server::ForEachConnection(std::function<void(Connection&)> fn) {
    auto each = [this, fn = std::move(fn)] {
        for (ConnectionImpl* conn : loop_->connections)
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
