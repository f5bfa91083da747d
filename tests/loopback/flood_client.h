// A raw client for tests that flood a server: it sends requests until its
// socket takes no more and reads nothing, and closes with or without a
// reset.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "raw_client.h"

namespace rawclient {

// A client that sends requests until its socket takes no more and never
// reads an answer (unless told to).
class Flooder {
public:
    // request(n) is the n-th request's bytes (n from 1).
    Flooder(uint16_t port, std::function<Bytes(uint32_t)> request) : request_(std::move(request)) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~Flooder() { Close(false); }
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;
    bool connected() const { return connected_; }
    // Sends what the socket takes; true once it takes nothing more.
    bool Stuffed() {
        for (;;) {
            if (pending_.empty()) pending_ = request_(++number_);
            const ssize_t n =
                send(fd_, pending_.data() + sent_, pending_.size() - sent_, MSG_NOSIGNAL);
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
            sent_ += static_cast<size_t>(n);
            if (sent_ == pending_.size()) {
                pending_.clear();
                sent_ = 0;
            }
        }
    }
    // Reads what has come; the count of bytes.
    size_t Drain() {
        size_t n = 0;
        uint8_t buffer[65536];
        ssize_t r;
        while ((r = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
            n += static_cast<size_t>(r);
        return n;
    }
    // Closes the socket: with answers unread in it the kernel resets the
    // connection; with reset, SO_LINGER 0 makes it reset in any case.
    void Close(bool reset) {
        if (fd_ < 0) return;
        if (reset) {
            linger l{1, 0};
            setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
        }
        close(fd_);
        fd_ = -1;
    }

private:
    std::function<Bytes(uint32_t)> request_;
    int fd_ = -1;
    bool connected_ = false;
    Bytes pending_;
    size_t sent_ = 0;
    uint32_t number_ = 0;
};

}  // namespace rawclient
