// A blocking TCP client for the loopback server's tests, written from the
// wire layouts, not from the engine or the server: family-11 packets built
// and cut by hand, and the client's halves of the body protection (Blowfish,
// session cipher with digests, zlib) on the crypto kit's cipher objects.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tblowfish.h"
#include "thashrender.h"
#include "tsessionrender.h"

namespace rawclient {

using Bytes = std::vector<uint8_t>;

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}
inline void PutBlock(Bytes& b, const Bytes& data) {
    Put16(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
}
inline Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class Socket {
public:
    explicit Socket(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        timeval tv{10, 0};  // a generous bound: a silent server fails the test
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool connected() const { return connected_; }
    int fd() const { return fd_; }

    bool Send(const Bytes& data) { return Send(data.data(), data.size()); }
    bool Send(const void* data, size_t size) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        while (size > 0) {
            const ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // Exactly n bytes; false on close, error or time-out.
    bool Read(size_t n, Bytes* out) {
        out->resize(n);
        size_t got = 0;
        while (got < n) {
            const ssize_t r = recv(fd_, out->data() + got, n - got, 0);
            if (r <= 0) return false;
            got += static_cast<size_t>(r);
        }
        return true;
    }
    // True when the server closes the connection (end of stream) within the
    // bound, discarding anything before it.
    bool ClosedByServer() {
        uint8_t buf[4096];
        for (;;) {
            const ssize_t r = recv(fd_, buf, sizeof(buf), 0);
            if (r == 0) return true;
            if (r < 0) return errno == ECONNRESET;
        }
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

// A family-11 packet as it travels.
struct Packet {
    uint8_t flags = 11;
    uint32_t request = 0;
    uint16_t raw = 0;
    uint16_t function = 0;
    uint8_t msg_type = 0;
    uint8_t completion = 100;
    Bytes option;
    Bytes body;  // as sent: packed and protected
};

inline Bytes Encode(const Packet& p) {
    Bytes out;
    out.push_back(p.flags);
    Put32(out, p.request);
    out.push_back(static_cast<uint8_t>(p.option.size()));
    Put16(out, static_cast<uint32_t>(p.body.size()));
    Put16(out, p.raw);
    Put16(out, p.function);
    out.push_back(p.msg_type);
    out.push_back(p.completion);
    out.insert(out.end(), p.option.begin(), p.option.end());
    out.insert(out.end(), p.body.begin(), p.body.end());
    return out;
}

inline std::optional<Packet> ReadPacket(Socket& s) {
    Bytes h;
    if (!s.Read(14, &h)) return std::nullopt;
    Packet p;
    p.flags = h[0];
    p.request = Get32(&h[1]);
    p.raw = Get16(&h[8]);
    p.function = Get16(&h[10]);
    p.msg_type = h[12];
    p.completion = h[13];
    if (!s.Read(h[5], &p.option) || !s.Read(Get16(&h[6]), &p.body)) return std::nullopt;
    return p;
}

inline Bytes DigestOf(const Bytes& data, DWORD type) {
    THashRender r;
    r.SetType(type);
    Bytes d(256);
    r.Update(data.data(), static_cast<DWORD>(data.size()));
    r.Final(d.data());
    d.resize(r.DigestSize());
    return d;
}

// The client's side of the protection.
struct ClientProtection {
    BlowfishContext blowfish{};
    bool has_blowfish = false;
    TSessionRender session;
    bool has_session = false;
    bool before = false, after = false;
    DWORD digest = 0;

    void SetBlowfish(const std::string& key) {
        BlowfishInit(&blowfish, reinterpret_cast<const BYTE*>(key.data()),
                     static_cast<int>(key.size()));
        has_blowfish = true;
    }
    void SetSession(DWORD mode, const std::string& key, bool b, bool a, DWORD d) {
        session.SetMode(mode);
        has_session = session.SetKey(reinterpret_cast<const BYTE*>(key.data()),
                                     static_cast<int>(key.size())) != 0;
        before = b;
        after = a;
        digest = d;
    }

    // A request packet of the body at the cipher code, zlib-packed when
    // asked.
    Packet Request(uint16_t function, uint32_t number, const Bytes& plain, uint8_t cipher,
                   bool compress = false, Bytes option = {}) {
        Packet p;
        p.function = function;
        p.request = number;
        p.raw = static_cast<uint16_t>(plain.size());
        p.option = std::move(option);
        Bytes data = plain;
        if (compress) {
            uLongf n = compressBound(static_cast<uLong>(plain.size()));
            data.resize(n);
            compress2(data.data(), &n, plain.data(), static_cast<uLong>(plain.size()), 6);
            data.resize(n);
        }
        if (cipher == 2) {
            data.resize((data.size() + 7) / 8 * 8, 0);
            BlowfishEncrypt(&blowfish, data.data(), static_cast<DWORD>(data.size()));
        } else if (cipher == 1) {
            if (before) {
                const Bytes d = DigestOf(data, digest);
                data.insert(data.end(), d.begin(), d.end());
            }
            Bytes out(data.size() + 64);
            const int n = session.Encrypt(data.data(), static_cast<DWORD>(data.size()), out.data(),
                                          static_cast<DWORD>(out.size()));
            out.resize(n > 0 ? static_cast<size_t>(n) : 0);
            if (after) {
                const Bytes d = DigestOf(out, digest);
                out.insert(out.end(), d.begin(), d.end());
            }
            data = out;
        }
        p.flags = static_cast<uint8_t>(11 | (cipher << 6) | (compress ? 0x30 : 0));
        p.body = data;
        return p;
    }

    // The plain body of an answer; nothing when it does not decode.
    std::optional<Bytes> Plain(const Packet& p) {
        Bytes data = p.body;
        const int cipher = p.flags >> 6;
        if (cipher == 2) {
            if (data.size() % 8 != 0) return std::nullopt;
            BlowfishDecrypt(&blowfish, data.data(), static_cast<DWORD>(data.size()));
        } else if (cipher == 1 && !data.empty()) {
            if (after) {
                const size_t ds = DigestOf({}, digest).size();
                if (data.size() < ds) return std::nullopt;
                const Bytes tail(data.end() - static_cast<long>(ds), data.end());
                data.resize(data.size() - ds);
                if (DigestOf(data, digest) != tail) return std::nullopt;
            }
            Bytes out(data.size());
            const int n = session.Decrypt(data.data(), static_cast<DWORD>(data.size()), out.data(),
                                          static_cast<DWORD>(out.size()));
            if (n < 0) return std::nullopt;
            out.resize(static_cast<size_t>(n));
            if (before) {
                const size_t ds = DigestOf({}, digest).size();
                if (out.size() < ds) return std::nullopt;
                const Bytes tail(out.end() - static_cast<long>(ds), out.end());
                out.resize(out.size() - ds);
                if (DigestOf(out, digest) != tail) return std::nullopt;
            }
            data = out;
        } else if (cipher == 3) {
            return std::nullopt;
        }
        if ((p.flags >> 4) & 3) {
            Bytes out(p.raw);
            uLongf n = p.raw;
            if (uncompress(out.data(), &n, data.data(), static_cast<uLong>(data.size())) != Z_OK ||
                n != p.raw)
                return std::nullopt;
            return out;
        }
        if (data.size() < p.raw) return std::nullopt;
        data.resize(p.raw);
        return data;
    }
};

}  // namespace rawclient
