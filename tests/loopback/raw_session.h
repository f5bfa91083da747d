// The client's half of opening an INET session at protection level 2, for
// the raw clients of the loopback server's tests: the touch that hands over
// the Blowfish key, the key exchange built from the touch answer's
// protection block (a client key pair sealed under Blowfish, its digest
// under the server's public key), and the session key taken from the key
// exchange answer. Written from the wire layouts with the crypto kit, not
// from the engine. Steps are separate so that a blocking test and an
// event-driven load test can both use them.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "raw_client.h"
#include "tpki.h"

namespace rawclient {

constexpr uint16_t kTouch = 9901;
constexpr uint16_t kKeyExchange = 9902;

// A touch request body: device, build, client type, the Blowfish key and
// the protection level at their offsets.
inline Bytes TouchBody(uint8_t encrypt_lv, const std::string& blowfish, uint16_t client_type = 40) {
    Bytes b(82, 0);
    std::memcpy(b.data(), "device", 6);
    std::memcpy(b.data() + 38, "build", 5);
    b[54] = static_cast<uint8_t>(client_type);
    b[55] = static_cast<uint8_t>(client_type >> 8);
    std::memcpy(b.data() + 63, blowfish.data(), blowfish.size());
    b[80] = encrypt_lv;
    return b;
}

// The protection settings of a touch answer (key type, size code, session
// cipher mode, -, digest before, digest after, digest type).
struct SessionSettings {
    uint8_t bytes[7] = {};
};

class SessionOpener {
public:
    static constexpr uint32_t kSha512 = 9;

    // The touch at level 2 that hands over the key; *p then ciphers with it.
    Packet Touch(ClientProtection* p, uint32_t number, const std::string& blowfish_key) {
        Packet request = p->Request(kTouch, number, TouchBody(2, blowfish_key), 0);
        p->SetBlowfish(blowfish_key);
        return request;
    }

    // The key exchange request answering the touch answer; nothing when the
    // answer carries no usable protection block.
    std::optional<Packet> KeyExchange(ClientProtection* p, const Packet& touch_answer,
                                      uint32_t number, SessionSettings* settings) {
        const auto body = p->Plain(touch_answer);
        if (touch_answer.function != kTouch || !body || body->size() < 42 + 9) return std::nullopt;
        const uint8_t* s = body->data() + 42;
        std::memcpy(settings->bytes, s, 7);
        const uint16_t key_length = Get16(s + 7);
        if (body->size() < 42 + 9 + static_cast<size_t>(key_length)) return std::nullopt;
        const Bytes server_key(s + 9, s + 9 + key_length);
        const KeyPair* pair = PairFor(s[0], s[1]);
        if (pair == nullptr) return std::nullopt;

        Bytes sealed_pub = pair->pub;
        BlowfishEncrypt(&p->blowfish, sealed_pub.data(),
                        static_cast<DWORD>(sealed_pub.size() / 8 * 8));
        Bytes digest(4096);
        const int n = TPKI::PkiEncryptDigest(pair->pub.data(), static_cast<DWORD>(pair->pub.size()),
                                             digest.data(), static_cast<DWORD>(digest.size()), s[0],
                                             server_key.data(), kSha512, FALSE);
        if (n <= 0) return std::nullopt;
        digest.resize(static_cast<size_t>(n));
        Bytes a, request;
        a.push_back(s[0]);
        PutBlock(a, sealed_pub);
        PutBlock(a, digest);
        request.push_back(0);
        PutBlock(request, a);
        PutBlock(request, Bytes(16, 0));
        return p->Request(kKeyExchange, number, request, 2);
    }

    // Takes the session key from the key exchange answer and turns the
    // session cipher on in *p; false when the answer does not decode.
    bool Finish(ClientProtection* p, const Packet& answer, const SessionSettings& settings) {
        if (answer.function != kKeyExchange) return false;
        const auto plain = p->Plain(answer);
        if (!plain || plain->size() < 5) return false;
        const uint16_t outer = Get16(plain->data() + 1);
        const uint16_t inner = Get16(plain->data() + 3);
        if (outer + 3u != plain->size() || inner + 2u != outer) return false;
        const uint8_t* s = settings.bytes;
        const KeyPair* pair = PairFor(s[0], s[1]);
        if (pair == nullptr) return false;
        Bytes key(plain->begin() + 5, plain->end());
        key.resize(4096);
        TPKI pki;
        Bytes priv = pair->priv;
        const int k =
            pki.PkiDecrypt(s[0], key.data(), inner, static_cast<DWORD>(key.size()), priv.data());
        if (k <= 0) return false;
        p->SetSession(s[2], std::string(key.begin(), key.begin() + k), s[4] != 0, s[5] != 0, s[6]);
        return p->has_session;
    }

private:
    struct KeyPair {
        Bytes pub, priv;
    };

    // One client key pair per key type and size, made at first use: the
    // server does not care whether clients share one.
    const KeyPair* PairFor(uint8_t type, uint8_t size) {
        const auto id = std::make_pair(type, size);
        auto it = pairs_.find(id);
        if (it != pairs_.end()) return &it->second;
        TPKI pki;
        KeyPair pair{Bytes(1024), Bytes(3072)};
        pki.PkiGenerateKeyPair(pair.pub.data(), pair.priv.data(), type, pki.PkiKeyBits(type, size),
                               0);
        pair.pub.resize(pki.PkiKeyBytes(type, size, TRUE));
        return &pairs_.emplace(id, std::move(pair)).first->second;
    }

    std::map<std::pair<uint8_t, uint8_t>, KeyPair> pairs_;
};

}  // namespace rawclient
