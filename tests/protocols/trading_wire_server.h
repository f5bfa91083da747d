// A trading server for the peer tests, with packet code of its own: it reads
// family-14 requests (12-byte header, option area, body), takes their bodies
// apart with OpenSSL's Blowfish and zlib, and writes answers and pushes
// (16-byte header) the same way. It serves one connection at a time on
// 127.0.0.1, accepting the next when one ends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../engine/bf_reference.h"

namespace tcwire {

using Bytes = std::vector<BYTE>;

struct Request {
    BYTE bKind = 0;
    bool bCompressed = false;
    int nCipher = 0;
    DWORD dwRequest = 0;
    WORD wPacked = 0, wRaw = 0, wFunction = 0;
    Bytes option;
    Bytes wire;  // the body as it came
    Bytes body;  // plain body
    bool bPlainOk = false;
};

inline void Put16(Bytes& b, size_t at, WORD v) {
    b[at] = (BYTE)v;
    b[at + 1] = (BYTE)(v >> 8);
}
inline void Put32(Bytes& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)(v >> (8 * i));
}

// A socket listening on 127.0.0.1 at an ephemeral port, which *pwPort
// receives.
inline int ListenOnLoopback(int nBacklog, WORD* pwPort) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, (sockaddr*)&a, sizeof(a));
    listen(fd, nBacklog);
    socklen_t n = sizeof(a);
    getsockname(fd, (sockaddr*)&a, &n);
    *pwPort = ntohs(a.sin_port);
    return fd;
}

// An answer or push packet: the body compressed (zlib) and enciphered
// (Blowfish, zero fill to 8) as asked. wRawOverride changes the raw length
// the header announces.
inline Bytes Packet(const std::string& key, DWORD dwRequest, WORD wFunction, const Bytes& body,
                    bool bCompress, int nCipher, int nRawOverride = -1) {
    Bytes wire = body;
    if (bCompress) {
        uLongf n = compressBound(body.size());
        wire.resize(n);
        compress(wire.data(), &n, body.data(), body.size());
        wire.resize(n);
    }
    if (nCipher == 2) {
        wire.resize((wire.size() + 7) / 8 * 8, 0);
        wire = OpenSslBlowfish(key, wire, BF_ENCRYPT);
    }
    Bytes p(16, 0);
    p[4] = (BYTE)((bCompress ? 0x10 : 0) | (nCipher << 5));
    Put32(p, 5, dwRequest);
    Put16(p, 10, wFunction);
    Put16(p, 12, (WORD)wire.size());
    Put16(p, 14, (WORD)(nRawOverride >= 0 ? nRawOverride : body.size()));
    p.insert(p.end(), wire.begin(), wire.end());
    return p;
}

class Server {
public:
    using Handler = std::function<std::vector<Bytes>(const Request&)>;

    Server(std::string key, Handler handler) : key_(std::move(key)), handler_(std::move(handler)) {
        listen_ = ListenOnLoopback(4, &port_);
        thread_ = std::thread([this] { Run(); });
    }
    ~Server() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        CloseClient();
        thread_.join();
        close(listen_);
    }
    WORD port() const { return port_; }

    // Sends bytes to the connected client (from the test thread).
    void Send(const Bytes& b) {
        std::lock_guard<std::mutex> lock(sendMu_);
        if (conn_ >= 0) (void)!write(conn_, b.data(), b.size());
    }
    void CloseClient() {
        std::lock_guard<std::mutex> lock(sendMu_);
        if (conn_ >= 0) shutdown(conn_, SHUT_RDWR);
    }
    // Requests seen so far.
    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> lock(mu_);
        return requests_;
    }
    int Accepted() {
        std::lock_guard<std::mutex> lock(mu_);
        return accepted_;
    }
    bool WaitConnected() {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return connected_; });
    }

private:
    bool ReadAll(int fd, BYTE* p, size_t n) {
        while (n > 0) {
            ssize_t r = read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= (size_t)r;
        }
        return true;
    }
    void Run() {
        while (!stop_) {
            int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            Serve(fd);
        }
    }
    void Serve(int fd) {
        {
            std::lock_guard<std::mutex> lock(mu_);
            ++accepted_;
        }
        {
            std::lock_guard<std::mutex> lock(sendMu_);
            conn_ = fd;
        }
        {
            std::lock_guard<std::mutex> lock(mu_);
            connected_ = true;
        }
        cv_.notify_all();
        while (!stop_) {
            BYTE h[12];
            if (!ReadAll(fd, h, 12)) break;
            Request r;
            r.bKind = h[0] & 0x0F;
            r.bCompressed = (h[0] & 0x10) != 0;
            r.nCipher = h[0] >> 5;
            r.dwRequest = h[1] | (h[2] << 8) | (h[3] << 16) | ((DWORD)h[4] << 24);
            r.wPacked = (WORD)(h[6] | (h[7] << 8));
            r.wRaw = (WORD)(h[8] | (h[9] << 8));
            r.wFunction = (WORD)(h[10] | (h[11] << 8));
            r.option.resize(h[5]);
            r.wire.resize(r.wPacked);
            if (!ReadAll(fd, r.option.data(), r.option.size()) ||
                !ReadAll(fd, r.wire.data(), r.wire.size()))
                break;
            Bytes plain = r.wire;
            if (r.nCipher == 2) plain = OpenSslBlowfish(key_, plain, BF_DECRYPT);
            if (r.bCompressed) {
                Bytes out(r.wRaw);
                uLongf n = r.wRaw;
                r.bPlainOk =
                    uncompress(out.data(), &n, plain.data(), plain.size()) == Z_OK && n == r.wRaw;
                plain = out;
            } else {
                r.bPlainOk = plain.size() >= r.wRaw;
                plain.resize(r.wRaw);
            }
            r.body = plain;
            std::vector<Bytes> replies = handler_(r);
            {
                std::lock_guard<std::mutex> lock(mu_);
                requests_.push_back(r);
            }
            cv_.notify_all();
            for (const Bytes& b : replies) Send(b);
        }
        std::lock_guard<std::mutex> lock(sendMu_);
        close(fd);
        conn_ = -1;
    }

    std::string key_;
    Handler handler_;
    int listen_ = -1;
    int conn_ = -1;
    WORD port_ = 0;
    std::atomic<bool> stop_{false};
    bool connected_ = false;
    int accepted_ = 0;
    std::mutex mu_, sendMu_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace tcwire
