// An in-test proxy on 127.0.0.1 (ephemeral port) for the kinds no packaged
// proxy speaks: SOCKS4 and SOCKS4A, SOCKS5, HTTP CONNECT and the relay
// proxy ("CONNECT "/"PROXYTO " request, a status block and an optional
// "IP:" block). It reads a client's handshake, records it, answers as the
// test scripted (the proper reply, or bytes of the test's own, whole or one
// byte at a time, with bytes of its own after the reply), then connects to
// the target the client asked for and relays both ways.
//
// Its handshake code is written from the wire descriptions of the proxy
// kinds, independent of the client's.
#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace proxytest {

enum class ProxyKind { kHttp, kSocks4, kSocks5, kRelay };

// What the proxy does after reading a handshake.
struct ProxyScript {
    // Bytes sent instead of the proper reply (then the proxy waits for the
    // client to close); empty: the proper reply.
    std::string reply;
    bool replyGiven = false;
    // The reply is written one byte at a time.
    bool splitBytes = false;
    // Bytes written right after the reply, before relaying.
    std::string afterReply;
    // The proxy closes the connection once the reply is written.
    bool closeAfterReply = false;
    // SOCKS5: the method the proxy chooses (-1: 2 when offered, else 0),
    // or bytes sent instead of the method choice (then the proxy waits for
    // the client to close).
    int socks5Method = -1;
    std::string greetingReply;
    // SOCKS5: the login it accepts (empty user: any login).
    std::string user, password;
    // Relay: the lines of the "IP:" block after the status block (empty:
    // none), and whether the status line is left out (five bytes then
    // follow the blank line).
    std::string relayBlock;
    bool relayWithoutStatusLine = false;
};

// One handshake as the proxy read it.
struct ProxySeen {
    std::string raw;   // every handshake byte the client sent
    std::string host;  // the target it asked for
    uint16_t port = 0;
    uint8_t addressType = 0;  // SOCKS5: 1, 3 or 4; SOCKS4: 1, SOCKS4A: 3
    std::string user, password;
};

class TestProxy {
public:
    explicit TestProxy(ProxyKind kind) : kind_(kind) {}
    ~TestProxy() { Stop(); }
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    void SetScript(const ProxyScript& script) {
        std::lock_guard<std::mutex> lock(mu_);
        script_ = script;
    }

    bool Start() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        if (listen_ < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
            listen(listen_, 16) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return false;
        port_ = ntohs(a.sin_port);
        if (pipe(stop_) != 0) return false;
        acceptor_ = std::thread([this] { AcceptLoop(); });
        return true;
    }

    void Stop() {
        if (!acceptor_.joinable()) return;
        (void)!write(stop_[1], "x", 1);
        acceptor_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mu_);
            workers.swap(workers_);
        }
        for (auto& t : workers) t.join();
        close(listen_);
        close(stop_[0]);
        close(stop_[1]);
    }

    uint16_t port() const { return port_; }
    std::vector<ProxySeen> Seen() {
        std::lock_guard<std::mutex> lock(mu_);
        return seen_;
    }
    // Waits until n handshakes have been read (or ended early): false when
    // the bound passes first.
    bool WaitSeen(size_t n, int milliseconds = 10000) {
        std::unique_lock<std::mutex> lock(mu_);
        return seenChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [&] { return seen_.size() >= n; });
    }

private:
    // Waits for the socket to be readable or the stop signal: false on stop.
    bool WaitReadable(int fd) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        for (;;) {
            if (poll(p, 2, -1) < 0) continue;
            if (p[1].revents) return false;
            if (p[0].revents) return true;
        }
    }
    // Reads until the buffer holds n bytes: false on end or stop.
    bool ReadAtLeast(int fd, std::string& buf, size_t n) {
        while (buf.size() < n) {
            if (!WaitReadable(fd)) return false;
            char chunk[4096];
            const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
            if (got <= 0) return false;
            buf.append(chunk, (size_t)got);
        }
        return true;
    }
    bool ReadUntil(int fd, std::string& buf, const std::string& end) {
        while (buf.find(end) == std::string::npos)
            if (!ReadAtLeast(fd, buf, buf.size() + 1)) return false;
        return true;
    }
    static bool WriteAll(int fd, const std::string& bytes, bool splitBytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            const size_t n = splitBytes ? 1 : bytes.size() - off;
            const ssize_t put = send(fd, bytes.data() + off, n, MSG_NOSIGNAL);
            if (put <= 0) return false;
            off += (size_t)put;
        }
        return true;
    }
    static int ConnectTo(const std::string& host, uint16_t port) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0) return -1;
        int fd = -1;
        for (addrinfo* r = res; r != nullptr; r = r->ai_next) {
            // Only loopback targets are reached.
            const bool loop =
                (r->ai_family == AF_INET &&
                 (ntohl(reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr.s_addr) >> 24) ==
                     127) ||
                (r->ai_family == AF_INET6 &&
                 IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(r->ai_addr)->sin6_addr));
            if (!loop) continue;
            fd = socket(r->ai_family, SOCK_STREAM, 0);
            if (fd >= 0 && connect(fd, r->ai_addr, r->ai_addrlen) == 0) break;
            if (fd >= 0) close(fd);
            fd = -1;
        }
        freeaddrinfo(res);
        return fd;
    }

    void AcceptLoop() {
        for (;;) {
            if (!WaitReadable(listen_)) return;
            const int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(mu_);
            workers_.emplace_back([this, fd] {
                Serve(fd);
                close(fd);
            });
        }
    }

    // Reads one handshake; false when the client went away.
    bool ReadHandshake(int fd, const ProxyScript& script, ProxySeen& seen, std::string& reply) {
        std::string buf;
        switch (kind_) {
            case ProxyKind::kHttp:
            case ProxyKind::kRelay: {
                if (!ReadUntil(fd, buf, "\r\n\r\n")) return false;
                seen.raw = buf;
                // "<verb> host:port HTTP/1.1"
                const size_t sp = buf.find(' ');
                const size_t sp2 = buf.find(' ', sp + 1);
                const std::string target = buf.substr(sp + 1, sp2 - sp - 1);
                const size_t colon = target.rfind(':');
                seen.host = target.substr(0, colon);
                seen.port = (uint16_t)atoi(target.c_str() + colon + 1);
                if (kind_ == ProxyKind::kHttp) {
                    reply = "HTTP/1.1 200 Connection established\r\n\r\n";
                } else {
                    reply = script.relayWithoutStatusLine ? "200 Connection Established\r\n\r\n"
                                                          : "HTTP/1.1 200 Connection "
                                                            "Established\r\n\r\n";
                    if (!script.relayBlock.empty()) reply += script.relayBlock + "\r\n\r\n";
                    if (script.relayWithoutStatusLine) reply += std::string("RLY01", 5);
                }
                return true;
            }
            case ProxyKind::kSocks4: {
                if (!ReadAtLeast(fd, buf, 9)) return false;
                size_t end = buf.find('\0', 8);
                while (end == std::string::npos) {
                    if (!ReadAtLeast(fd, buf, buf.size() + 1)) return false;
                    end = buf.find('\0', 8);
                }
                seen.user = buf.substr(8, end - 8);
                seen.port = (uint16_t)((uint8_t)buf[2] << 8 | (uint8_t)buf[3]);
                const uint8_t* ip = reinterpret_cast<const uint8_t*>(buf.data() + 4);
                if (ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] != 0) {
                    size_t hostEnd = buf.find('\0', end + 1);
                    while (hostEnd == std::string::npos) {
                        if (!ReadAtLeast(fd, buf, buf.size() + 1)) return false;
                        hostEnd = buf.find('\0', end + 1);
                    }
                    seen.host = buf.substr(end + 1, hostEnd - end - 1);
                    seen.addressType = 3;
                } else {
                    seen.host = std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." +
                                std::to_string(ip[2]) + "." + std::to_string(ip[3]);
                    seen.addressType = 1;
                }
                seen.raw = buf;
                reply = std::string("\0\x5a\0\0\0\0\0\0", 8);
                return true;
            }
            case ProxyKind::kSocks5: {
                if (!ReadAtLeast(fd, buf, 2) || !ReadAtLeast(fd, buf, 2 + (uint8_t)buf[1]))
                    return false;
                const std::string methods = buf.substr(2, (uint8_t)buf[1]);
                int method = script.socks5Method;
                if (method < 0) method = methods.find('\x02') != std::string::npos ? 2 : 0;
                std::string answer = {'\x05', (char)method};
                seen.raw = buf;
                buf.clear();
                if (!script.greetingReply.empty()) {
                    WriteAll(fd, script.greetingReply, script.splitBytes);
                    std::string rest;
                    ReadAtLeast(fd, rest, SIZE_MAX);
                    return false;
                }
                if (!WriteAll(fd, answer, script.splitBytes)) return false;
                if (method == 2) {
                    if (!ReadAtLeast(fd, buf, 2)) return false;
                    const size_t ulen = (uint8_t)buf[1];
                    if (!ReadAtLeast(fd, buf, 3 + ulen)) return false;
                    const size_t plen = (uint8_t)buf[2 + ulen];
                    if (!ReadAtLeast(fd, buf, 3 + ulen + plen)) return false;
                    seen.user = buf.substr(2, ulen);
                    seen.password = buf.substr(3 + ulen, plen);
                    seen.raw += buf;
                    buf.clear();
                    const bool ok = script.user.empty() ||
                                    (seen.user == script.user && seen.password == script.password);
                    if (!WriteAll(fd, std::string("\x01", 1) + (ok ? '\0' : '\x01'), false) || !ok)
                        return false;
                } else if (method != 0) {
                    return false;
                }
                if (!ReadAtLeast(fd, buf, 5)) return false;
                seen.addressType = (uint8_t)buf[3];
                size_t addrLen = seen.addressType == 1 ? 4 : seen.addressType == 4 ? 16 : 0;
                size_t start = 4;
                if (seen.addressType == 3) {
                    addrLen = (uint8_t)buf[4];
                    start = 5;
                }
                if (!ReadAtLeast(fd, buf, start + addrLen + 2)) return false;
                if (seen.addressType == 3) {
                    seen.host = buf.substr(start, addrLen);
                } else {
                    char text[INET6_ADDRSTRLEN] = "";
                    inet_ntop(seen.addressType == 1 ? AF_INET : AF_INET6, buf.data() + start, text,
                              sizeof(text));
                    seen.host = text;
                }
                seen.port = (uint16_t)((uint8_t)buf[start + addrLen] << 8 |
                                       (uint8_t)buf[start + addrLen + 1]);
                seen.raw += buf;
                reply = std::string("\x05\0\0\x01\x7f\0\0\x01\0\0", 10);
                return true;
            }
        }
        return false;
    }

    void Serve(int fd) {
        ProxyScript script;
        {
            std::lock_guard<std::mutex> lock(mu_);
            script = script_;
        }
        ProxySeen seen;
        std::string reply;
        const bool read = ReadHandshake(fd, script, seen, reply);
        {
            std::lock_guard<std::mutex> lock(mu_);
            seen_.push_back(seen);
        }
        seenChanged_.notify_all();
        if (!read) return;
        int target = -1;
        if (!script.replyGiven) target = ConnectTo(seen.host, seen.port);
        if (script.replyGiven) reply = script.reply;
        if (!WriteAll(fd, reply, script.splitBytes) || !WriteAll(fd, script.afterReply, false) ||
            script.closeAfterReply) {
            if (target >= 0) close(target);
            return;
        }
        if (target < 0) {
            // Nothing to relay: wait for the client to close.
            std::string rest;
            ReadAtLeast(fd, rest, SIZE_MAX);
            return;
        }
        Relay(fd, target);
        close(target);
    }

    void Relay(int a, int b) {
        pollfd p[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        for (;;) {
            if (poll(p, 3, -1) < 0) continue;
            if (p[2].revents) return;
            for (int i = 0; i < 2; ++i) {
                if (!p[i].revents) continue;
                char chunk[65536];
                const ssize_t got = recv(p[i].fd, chunk, sizeof(chunk), 0);
                if (got <= 0 || !WriteAll(p[1 - i].fd, std::string(chunk, (size_t)got), false))
                    return;
            }
        }
    }

    ProxyKind kind_;
    int listen_ = -1;
    int stop_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread acceptor_;
    std::mutex mu_;
    std::vector<std::thread> workers_;
    ProxyScript script_;
    std::vector<ProxySeen> seen_;
    std::condition_variable seenChanged_;
};

}  // namespace proxytest
