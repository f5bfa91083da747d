// A raw family-14 client of the loopback trading server, written from the
// wire layouts (not from the engine or the server): 12-byte request
// headers, 16-byte answer headers, bodies under the cipher code of the
// request (Blowfish or the session cipher, through the raw client's
// protection), and the opening of a session: the server info under its
// Blowfish layer and the key negotiation with a client key pair, after
// which the session cipher is on. The server's tests and the trading
// server's fuzz target share it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "loopback/trading.h"
#include "md5util.h"
#include "raw_client.h"
#include "tpki.h"

namespace tradingclient {

using rawclient::Bytes;
using rawclient::Get16;
using rawclient::Get32;

inline void Put(Bytes& b, size_t at, int width, uint32_t v) {
    if (b.size() < at + width) b.resize(at + width, 0);
    for (int i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline Bytes Md5Of(const Bytes& b) {
    Bytes d(16);
    MD5OfBuffer(b.data(), static_cast<DWORD>(b.size()), d.data());
    return d;
}

// The items of an extension container, read by hand.
inline std::map<uint8_t, Bytes> Items(const uint8_t* p, size_t n) {
    std::map<uint8_t, Bytes> items;
    if (n < 21) return items;
    const size_t count = p[0];
    const size_t slots = count <= 4 ? 4 : (count + 3) / 4 * 4;
    size_t at = 1 + 5 * slots;
    for (size_t i = 0; i < count && at <= n; ++i) {
        const size_t length = Get32(p + 2 + 5 * i);
        if (length > n - at) return {};
        items.emplace(p[1 + 5 * i], Bytes(p + at, p + at + length));
        at += length;
    }
    return items;
}

struct Answer14 {
    uint8_t flags = 0;
    uint32_t request = 0;
    uint16_t function = 0;
    uint16_t raw = 0;
    Bytes body;  // as it came
    Bytes plain;
    bool ok = false;
};

class TradeClient {
public:
    explicit TradeClient(uint16_t port) : socket_(port) { protection_.SetBlowfish(kPeerKey); }
    bool connected() const { return socket_.connected(); }
    rawclient::ClientProtection& protection() { return protection_; }
    rawclient::Socket& socket() { return socket_; }

    // The request's bytes: option area and plain body under the cipher.
    Bytes Packet(uint16_t function, const Bytes& option, const Bytes& plain, uint8_t cipher = 0,
                 bool compress = false) {
        rawclient::Packet p = protection_.Request(function, ++number_, plain, cipher, compress);
        Bytes out;
        out.push_back(static_cast<uint8_t>(14 | (compress ? 0x10 : 0) | (cipher << 5)));
        rawclient::Put32(out, p.request);
        out.push_back(static_cast<uint8_t>(option.size()));
        rawclient::Put16(out, static_cast<uint32_t>(p.body.size()));
        rawclient::Put16(out, p.raw);
        rawclient::Put16(out, function);
        out.insert(out.end(), option.begin(), option.end());
        out.insert(out.end(), p.body.begin(), p.body.end());
        return out;
    }
    // Sends the request; the first answer that follows (pushes included).
    Answer14 Call(uint16_t function, const Bytes& option, const Bytes& plain, uint8_t cipher = 0,
                  bool compress = false) {
        if (!socket_.Send(Packet(function, option, plain, cipher, compress))) return {};
        return Read();
    }
    Answer14 Read() {
        Answer14 a;
        Bytes h;
        if (!socket_.Read(16, &h)) return a;
        a.flags = h[4];
        a.request = Get32(&h[5]);
        a.function = Get16(&h[10]);
        a.raw = Get16(&h[14]);
        if (!socket_.Read(Get16(&h[12]), &a.body)) return a;
        rawclient::Packet p;
        p.flags = static_cast<uint8_t>((((a.flags >> 5) & 7) << 6) | ((a.flags & 0x10) ? 0x30 : 0));
        p.raw = a.raw;
        p.body = a.body;
        auto plain = protection_.Plain(p);
        a.ok = plain.has_value();
        if (plain) a.plain = *plain;
        return a;
    }
    // Deciphers the whole 8-byte blocks of a body's own Blowfish layer.
    Bytes Unseal(Bytes body) {
        BlowfishDecrypt(&protection_.blowfish, body.data(),
                        static_cast<DWORD>(body.size() / 8 * 8));
        return body;
    }
    static constexpr const char* kPeerKey = "abcd123-456!?";

private:
    rawclient::Socket socket_;
    rawclient::ClientProtection protection_;
    uint32_t number_ = 0;
};

// What opening a session gave: the server info's plain body (the protection
// settings from offset 24), the key answer and the items it carried.
struct OpenedSession {
    Bytes settings;
    Answer14 key_answer;
    std::map<uint8_t, Bytes> key_items;
};

// Opens the session: server info, then the key request with a client key
// pair of the server's key type and size (made at first use; the server
// does not care whether clients share one) and the digest of the client's
// first dictionary, and turns the session cipher on with the key that
// comes back. False when a step does not answer as it should.
inline bool OpenSession(TradeClient& c, const Bytes& digest0, OpenedSession* out) {
    const Answer14 info = c.Call(loopback::kTcServerInfo, {}, Bytes(92, 0));
    if (info.function != loopback::kTcServerInfo || !info.ok) return false;
    const Bytes plain = c.Unseal(info.plain);
    if (plain.size() < 44) return false;
    out->settings = plain;
    // Key request: body from 14 (option area 12-13); flags at 30, key
    // length at 34, key at 36, digests at 568 and 584.
    TPKI pki;
    const uint8_t size_code = plain[25];
    const DWORD type = plain[24] >> 6;
    static std::map<std::pair<DWORD, uint8_t>, std::pair<Bytes, Bytes>> pairs;
    auto pair = pairs.find({type, size_code});
    if (pair == pairs.end()) {
        Bytes pub(1024, 0), priv(3072, 0);
        if (pki.PkiGenerateKeyPair(pub.data(), priv.data(), type, pki.PkiKeyBits(type, size_code),
                                   FALSE) != 0)
            return false;
        pair = pairs.emplace(std::make_pair(type, size_code), std::make_pair(pub, priv)).first;
    }
    const Bytes& pub = pair->second.first;
    Bytes priv = pair->second.second;
    const DWORD key_bytes = pki.PkiKeyBytes(type, size_code, TRUE);
    Bytes packet(600 - 12, 0);
    Put(packet, 30 - 12, 4, 1);
    Put(packet, 34 - 12, 2, key_bytes);
    std::copy(pub.begin(), pub.begin() + key_bytes, packet.begin() + 24);
    BlowfishEncrypt(&c.protection().blowfish, packet.data() + 24, key_bytes / 8 * 8);
    std::copy(digest0.begin(), digest0.end(), packet.begin() + 556);
    const Bytes option(packet.begin(), packet.begin() + 2);
    const Bytes body(packet.begin() + 2, packet.end());
    out->key_answer = c.Call(loopback::kTcKey, option, body);
    if (out->key_answer.function != loopback::kTcKey || out->key_answer.plain.size() < 522)
        return false;
    const Bytes k = c.Unseal(out->key_answer.plain);
    const size_t sealed = Get16(&k[0]);
    if (sealed > k.size() - 2) return false;
    Bytes session(k.begin() + 2, k.begin() + 2 + sealed);
    session.resize(4096);
    const int n = pki.PkiDecrypt(type, session.data(), static_cast<DWORD>(sealed),
                                 static_cast<DWORD>(session.size()), priv.data());
    if (n <= 0) return false;
    out->key_items = Items(k.data() + 522, std::min<size_t>(Get32(&k[518]), k.size() - 522));
    c.protection().SetSession(plain[26], std::string(session.begin(), session.begin() + n),
                              plain[28] & 1, (plain[28] & 2) != 0, plain[29]);
    return c.protection().has_session;
}

}  // namespace tradingclient
