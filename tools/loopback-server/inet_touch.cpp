// Loader/probe and touch answers of the INET server.
#include <cstring>

#include "clock.h"
#include "inet_peer.h"

namespace loopback {
namespace {

constexpr size_t kLoaderBody = 30;
constexpr size_t kTouchBody = 82;
constexpr uint8_t kFurtherByte = 3;

}  // namespace

void InetServer::OnLoader(Connection& conn, Peer& peer, const Request& request, const Bytes& body) {
    if (body.size() < kLoaderBody) {
        Error(conn, request, -2, "loader request of a wrong length");
        return;
    }
    peer.client_type = ByteReader(body).U16At(24);
    Bytes answer;
    ByteWriter w(answer);
    w.U8(0);
    w.U32(config_.max_load);
    w.U32(config_.current_load);
    answer.resize(kLoaderBody, 0);
    Answer(conn, peer, request, answer);
}

void InetServer::OnTouch(Connection& conn, Peer& peer, const Request& request, const Bytes& body) {
    if (body.size() < kTouchBody) {
        Error(conn, request, -2, "touch request of a wrong length");
        return;
    }
    if (peer.key_exchanged) {
        Error(conn, request, -3, "keys already exchanged on this connection");
        return;
    }
    peer.client_type = ByteReader(body).U16At(54);
    peer.encrypt_lv = body[80];
    // A Blowfish key of up to 16 characters at offset 63 (zero when the
    // client sends none).
    const char* key = reinterpret_cast<const char*>(body.data() + 63);
    const size_t key_length = strnlen(key, 16);
    if (key_length > 0) peer.protection.SetBlowfishKey(std::string(key, key_length));
    peer.touched = true;

    Bytes answer;
    ByteWriter w(answer);
    uint8_t address[16];
    conn.PeerAddress(address);
    w.Raw(address, 16);
    w.Raw(Bytes(20, 0));
    w.U32(static_cast<uint32_t>(clib::ClockWallSeconds()));
    Bytes block;
    if (peer.encrypt_lv >= 2) {
        const KeySettings& ks = keys_.settings();
        const SessionSettings& ss = config_.session;
        ByteWriter b(block);
        b.U8(ks.type);
        b.U8(ks.size_code);
        b.U8(ss.mode);
        b.U8(kFurtherByte);
        b.U8(ss.digest_before ? 1 : 0);
        b.U8(ss.digest_after ? 1 : 0);
        b.U8(ss.digest_type);
        const Bytes& key_bytes = keys_.server().public_key;
        b.Block(key_bytes);
        Bytes signature;
        switch (signature_.load()) {
            case TouchSignature::kRight:
                signature = keys_.Sign(key_bytes);
                break;
            case TouchSignature::kWrong: {
                Bytes other = key_bytes;
                other[0] ^= 0xFF;
                signature = keys_.Sign(other);
                break;
            }
            case TouchSignature::kEmpty:
                break;
        }
        b.Block(signature);
    }
    w.Block(block);
    Answer(conn, peer, request, answer);
}

}  // namespace loopback
