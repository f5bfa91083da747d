// The loopback server's write path: answers framed under the connection's
// fault, the bytes the socket does not take at once kept per connection
// (one write under way at a time), pushes dropped and connections closed
// past their marks, reading paused and resumed as what waits comes and
// goes, the orderly end of a connection, and a failed write (a client that
// reset or closed) closing its connection at once.
#include <cstring>
#include <string>

#include "server_impl.h"

namespace loopback {

// ---------------------------------------------------------------------------
// Connection

void Connection::SetFault(Fault fault, uint32_t argument) {
    impl_->fault = fault;
    impl_->fault_argument = argument;
}
Fault Connection::fault() const { return impl_->fault; }
uint32_t Connection::fault_argument() const { return impl_->fault_argument; }
uint64_t Connection::id() const { return impl_->id; }
size_t Connection::QueuedBytes() const { return impl_->Queued(); }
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

size_t ConnectionImpl::Queued() const {
    const size_t in_flight =
        writing != nullptr
            ? uv_stream_get_write_queue_size(reinterpret_cast<const uv_stream_t*>(&tcp))
            : 0;
    return out.size() + in_flight;
}

void ConnectionImpl::WriteBytes(ConnectionImpl* conn, const uint8_t* data, size_t size) {
    Server* server = conn->server;
    if (conn->ending || conn->closing || size == 0 || server->stop_asked_.load()) return;
    conn->out.insert(conn->out.end(), data, data + size);
    server->total_queued_ += size;
    Flush(conn);
    if (conn->closing) return;
    const size_t queued = conn->Queued();
    if (queued > server->most_queued_.load()) server->most_queued_.store(queued);
    const size_t total = server->total_queued_.load();
    if (total > server->most_total_queued_.load()) server->most_total_queued_.store(total);
    // A client that takes nothing while the server writes (pushes, or
    // answers it had asked for before reading stopped) is cut off before
    // its queue eats the server's memory.
    const Limits& limits = server->limits();
    if (limits.close_bytes != 0 && queued > limits.close_bytes) {
        server->Log("connection " + std::to_string(conn->id) +
                    " closed: " + std::to_string(queued) +
                    " bytes wait to be written and the client does not read them");
        ++server->overflowed_;
        server->Close(conn);
        return;
    }
    if (limits.read_pause_bytes != 0 && queued > limits.read_pause_bytes && !conn->full) {
        conn->full = true;
        conn->full_at = ServerNow();
        conn->full_low = queued;
    }
}

void ConnectionImpl::Flush(ConnectionImpl* conn) {
    if (conn->closing || conn->writing != nullptr) return;
    Server* server = conn->server;
    uv_stream_t* stream = reinterpret_cast<uv_stream_t*>(&conn->tcp);
    if (!conn->out.empty()) {
        // What the socket takes now needs no write record.
        uv_buf_t now = uv_buf_init(reinterpret_cast<char*>(conn->out.data()),
                                   static_cast<unsigned>(conn->out.size()));
        const int taken = uv_try_write(stream, &now, 1);
        if (taken < 0 && taken != UV_EAGAIN) {
            server->WriteFailed(conn);
            return;
        }
        if (taken > 0) {
            conn->out.erase(conn->out.begin(), conn->out.begin() + taken);
            server->total_queued_ -= static_cast<size_t>(taken);
            conn->active_at = ServerNow();
        }
    }
    if (!conn->out.empty()) {
        WriteReq* w = new WriteReq;
        w->conn = conn;
        w->data.swap(conn->out);
        w->req.data = w;
        conn->writing = w;
        conn->writing_bytes = w->data.size();
        uv_buf_t buf = uv_buf_init(reinterpret_cast<char*>(w->data.data()),
                                   static_cast<unsigned>(w->data.size()));
        if (uv_write(&w->req, stream, &buf, 1, &ConnectionImpl::OnWritten) != 0) {
            conn->out.swap(w->data);
            conn->writing = nullptr;
            conn->writing_bytes = 0;
            delete w;
            server->WriteFailed(conn);
        }
        return;
    }
    if (conn->ending && !conn->shutdown_sent) {
        // Everything has gone: the FIN follows. After it the server keeps
        // reading (and discarding) until the client closes, so nothing
        // unread turns the close into a reset.
        conn->shutdown_sent = true;
        conn->shutdown.data = conn;
        if (uv_shutdown(&conn->shutdown, stream, [](uv_shutdown_t*, int) {}) != 0)
            server->Close(conn);
    }
}

void ConnectionImpl::OnWritten(uv_write_t* req, int status) {
    WriteReq* done = static_cast<WriteReq*>(req->data);
    ConnectionImpl* conn = done->conn;
    const size_t bytes = done->data.size();
    delete done;
    // A closed connection's bytes were taken off the total when it closed.
    if (conn->closing) return;
    conn->writing = nullptr;
    conn->writing_bytes = 0;
    conn->server->total_queued_ -= bytes;
    if (status < 0) {
        conn->server->WriteFailed(conn);
        return;
    }
    conn->server->Wrote(conn);
}

static void WriteBytes(ConnectionImpl* conn, const uint8_t* data, size_t size) {
    ConnectionImpl::WriteBytes(conn, data, size);
}

bool Connection::Push(const Answer& answer) {
    ConnectionImpl* conn = impl_;
    Server* server = conn->server;
    if (server->PushesHeld(conn)) {
        ++server->pushes_dropped_;
        if (!conn->pushes_dropped) {
            conn->pushes_dropped = true;
            server->Log("connection " + std::to_string(conn->id) + ": pushes dropped while " +
                        std::to_string(QueuedBytes()) + " bytes wait to be written");
        }
        return false;
    }
    Reply(answer);
    return true;
}

void Connection::End() {
    ConnectionImpl* conn = impl_;
    if (conn->ending || conn->closing) return;
    conn->ending = true;
    conn->ended_at = ServerNow();
    // What waits still goes out, then the FIN.
    ConnectionImpl::Flush(conn);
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
// The server's side of the write path

bool Server::OverTotal(const ConnectionImpl* conn) const {
    return limits_.total_bytes != 0 && total_queued_.load() > limits_.total_bytes &&
           conn->Queued() > 0;
}

bool Server::ReadingHeld(const ConnectionImpl* conn, size_t mark) const {
    return (mark != 0 && conn->Queued() > mark) || OverTotal(conn);
}

bool Server::PushesHeld(const ConnectionImpl* conn) const {
    const size_t mark = limits_.push_drop_bytes;
    return stop_asked_.load() || (mark != 0 && conn->Queued() > mark) || OverTotal(conn);
}

void Server::WriteFailed(ConnectionImpl* conn) {
    ++write_failed_;
    Close(conn);
}

// An answer's bytes have gone to the socket: the client reads. What
// gathered meanwhile goes next, and once enough of what waited has gone,
// the connection's requests are read again.
void Server::Wrote(ConnectionImpl* c) {
    // Stopping: nothing more is written or read.
    if (c->closing || stop_asked_.load()) return;
    c->active_at = ServerNow();
    ConnectionImpl::Flush(c);
    if (c->closing) return;
    if (c->full) {
        const size_t queued = c->Queued();
        if (queued <= limits_.read_pause_bytes) {
            c->full = false;
        } else if (queued < c->full_low) {
            c->full_low = queued;
            c->full_at = c->active_at;
        }
    }
    if (!c->paused || ReadingHeld(c, limits_.read_pause_bytes / 2)) return;
    c->paused = false;
    if (!c->ending) TakeRequests(c);
    if (!c->paused && !c->closing)
        uv_read_start(reinterpret_cast<uv_stream_t*>(&c->tcp), ConnectionImpl::AllocRead,
                      ConnectionImpl::OnRead);
}

}  // namespace loopback
