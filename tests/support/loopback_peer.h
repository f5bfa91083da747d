// A small TCP peer on 127.0.0.1 for tests of the socket layers: it listens on
// an ephemeral port and serves every accepted connection from one thread by
// poll(2), in one of a few behaviours:
//
//   Echo          writes back everything it receives
//   Silent        accepts and reads (counting the bytes) but never answers
//   SendThenClose writes a fixed payload at once, then closes
//   CloseOnAccept closes every connection as soon as it is accepted
//
// Reading can be paused (Pause/Resume) so that a client's send buffer fills,
// and every accepted connection can be closed at any moment (CloseAll). The
// counters are waited on with a bound, never by sleeping. RefusedAddress()
// gives an address where nothing listens.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeer {

enum class Mode { Echo, Silent, SendThenClose, CloseOnAccept };

class LoopbackPeer {
public:
    explicit LoopbackPeer(Mode mode, std::string payload = {})
        : mode_(mode), payload_(std::move(payload)) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr = Loopback(0);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        listen(listen_, 1024);
        socklen_t len = sizeof(addr);
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread_ = std::thread([this] { Run(); });
    }

    ~LoopbackPeer() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            stop_ = true;
        }
        Wake();
        thread_.join();
        for (auto& [fd, conn] : conns_) close(fd);
        close(listen_);
        close(wake_);
    }

    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return port_; }
    sockaddr_in address() const { return Loopback(port_); }

    static sockaddr_in Loopback(uint16_t port) {
        sockaddr_in addr;
        std::memset(&addr, 0, sizeof(addr));
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return addr;
    }

    // An address on which a connect is refused: a port that was bound and
    // released, with nothing listening on it.
    static sockaddr_in RefusedAddress() {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = Loopback(0);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        close(fd);
        return addr;
    }

    bool WaitAccepted(int n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return accepted_ >= n; });
    }
    bool WaitReceived(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return received_ >= n; });
    }
    // Waits until every accepted connection has been closed by its client.
    bool WaitAllClosed(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return open_ == 0 && accepted_ > 0; });
    }

    int accepted() {
        std::lock_guard<std::mutex> lock(mu_);
        return accepted_;
    }
    size_t received() {
        std::lock_guard<std::mutex> lock(mu_);
        return received_;
    }
    // The bytes received so far on all connections, in arrival order (kept
    // in Silent mode only).
    std::string received_bytes() {
        std::lock_guard<std::mutex> lock(mu_);
        return kept_;
    }

    void Pause() { SetPaused(true); }
    void Resume() { SetPaused(false); }
    // Closes every accepted connection (waits until the peer thread did it).
    void CloseAll() {
        std::unique_lock<std::mutex> lock(mu_);
        const uint64_t want = ++close_requests_;
        lock.unlock();
        Wake();
        lock.lock();
        cv_.wait(lock, [&] { return close_done_ >= want || stop_; });
    }

private:
    struct Conn {
        std::string out;  // bytes still to write back
        bool close_after_write = false;
    };

    void SetPaused(bool paused) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            paused_ = paused;
        }
        Wake();
    }

    void Wake() {
        uint64_t one = 1;
        ssize_t n = write(wake_, &one, sizeof(one));
        (void)n;
    }

    void CloseConn(int fd) {
        close(fd);
        conns_.erase(fd);
        std::lock_guard<std::mutex> lock(mu_);
        open_--;
        cv_.notify_all();
    }

    void Accept() {
        for (;;) {
            int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
            {
                std::lock_guard<std::mutex> lock(mu_);
                accepted_++;
                open_++;
                cv_.notify_all();
            }
            if (mode_ == Mode::CloseOnAccept) {
                conns_[fd];
                CloseConn(fd);
                continue;
            }
            Conn& conn = conns_[fd];
            if (mode_ == Mode::SendThenClose) {
                conn.out = payload_;
                conn.close_after_write = true;
                Flush(fd);
            }
        }
    }

    // Writes what it can; false when the connection was closed.
    bool Flush(int fd) {
        Conn& conn = conns_[fd];
        while (!conn.out.empty()) {
            ssize_t n = send(fd, conn.out.data(), conn.out.size(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EINTR) return true;
                CloseConn(fd);
                return false;
            }
            conn.out.erase(0, static_cast<size_t>(n));
        }
        if (conn.close_after_write) {
            CloseConn(fd);
            return false;
        }
        return true;
    }

    void Read(int fd) {
        char buf[65536];
        for (;;) {
            ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                CloseConn(fd);
                return;
            }
            if (n < 0) return;
            {
                std::lock_guard<std::mutex> lock(mu_);
                received_ += static_cast<size_t>(n);
                if (mode_ == Mode::Silent) kept_.append(buf, static_cast<size_t>(n));
                cv_.notify_all();
            }
            if (mode_ == Mode::Echo) {
                conns_[fd].out.append(buf, static_cast<size_t>(n));
                if (!Flush(fd)) return;
                // Stop reading while the client does not take the echo.
                if (conns_[fd].out.size() > (1u << 20)) return;
            }
        }
    }

    void Run() {
        uint64_t closes_seen = 0;
        for (;;) {
            bool paused;
            {
                std::lock_guard<std::mutex> lock(mu_);
                if (stop_) return;
                paused = paused_;
                if (close_requests_ != closes_seen) {
                    closes_seen = close_requests_;
                    for (auto& [fd, conn] : conns_) close(fd);
                    open_ -= static_cast<int>(conns_.size());
                    conns_.clear();
                    close_done_ = closes_seen;
                    cv_.notify_all();
                }
            }
            std::vector<pollfd> fds;
            fds.push_back({wake_, POLLIN, 0});
            fds.push_back({listen_, POLLIN, 0});
            for (auto& [fd, conn] : conns_) {
                short events = 0;
                if (!paused && conn.out.size() <= (1u << 20)) events |= POLLIN;
                if (!conn.out.empty()) events |= POLLOUT;
                fds.push_back({fd, events, 0});
            }
            if (poll(fds.data(), fds.size(), 1000) <= 0) continue;
            if (fds[0].revents) {
                uint64_t v;
                ssize_t n = read(wake_, &v, sizeof(v));
                (void)n;
            }
            if (fds[1].revents) Accept();
            for (size_t i = 2; i < fds.size(); i++) {
                const int fd = fds[i].fd;
                if (conns_.find(fd) == conns_.end()) continue;
                if ((fds[i].revents & POLLOUT) && !Flush(fd)) continue;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    if (paused && !(fds[i].revents & (POLLHUP | POLLERR))) continue;
                    Read(fd);
                }
            }
        }
    }

    const Mode mode_;
    const std::string payload_;
    int listen_ = -1;
    int wake_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::map<int, Conn> conns_;  // peer thread only

    std::mutex mu_;
    std::condition_variable cv_;
    bool stop_ = false;
    bool paused_ = false;
    int accepted_ = 0;
    int open_ = 0;
    size_t received_ = 0;
    std::string kept_;
    uint64_t close_requests_ = 0;
    uint64_t close_done_ = 0;
};

}  // namespace testpeer
