// Key exchange of the INET server: the client's public key comes
// Blowfish-enciphered (whole 8-byte blocks, a shorter tail plain) with its
// SHA-512 digest text enciphered under the server's public key; the server
// checks the two against each other and answers a fresh session key
// enciphered with the client's public key.
#include <random>

#include "inet_peer.h"
#include "tblowfish.h"
#include "tpki.h"

namespace loopback {
namespace {

constexpr uint32_t kKeyexchangeDigestSha512 = 9;
constexpr size_t kSessionKeyLength = 32;

std::string NewSessionKey() {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    std::string key(kSessionKeyLength, '0');
    for (char& c : key) c = kAlphabet[rd() % 62];
    return key;
}

}  // namespace

void InetServer::OnKeyExchange(Connection& conn, Peer& peer, const Request& request,
                               const Bytes& body) {
    const KeySettings& ks = keys_.settings();
    TPKI pki;
    if (!peer.touched || peer.encrypt_lv < 2 || !peer.protection.has_blowfish()) {
        Error(conn, request, -4, "key exchange without touch at level 2 and Blowfish key");
        return;
    }
    ByteReader r(body);
    uint8_t zero = 0, type = 0;
    Bytes a, b, client_key, digest;
    if (!r.U8(&zero) || !r.Block(&a) || !r.Block(&b)) {
        Error(conn, request, -2, "key exchange request of a wrong form");
        return;
    }
    ByteReader ra(a);
    if (!ra.U8(&type) || !ra.Block(&client_key) || !ra.Block(&digest) || type != ks.type ||
        client_key.size() != pki.PkiKeyBytes(ks.type, ks.size_code, TRUE) || digest.empty()) {
        Error(conn, request, -2, "key exchange request of a wrong form");
        return;
    }
    peer.protection.BlowfishDecipherBlocks(&client_key);
    Bytes text = digest;
    text.resize(digest.size() + 4096, 0);
    const int n =
        pki.PkiDecrypt(ks.type, text.data(), static_cast<DWORD>(digest.size()),
                       static_cast<DWORD>(text.size()), keys_.server().private_key.data());
    const std::string expected =
        DigestHex(client_key.data(), client_key.size(), kKeyexchangeDigestSha512);
    if (n < 1 || std::string(text.begin(), text.begin() + n) != expected) {
        Error(conn, request, -5, "client key does not match its digest");
        return;
    }
    const std::string key = NewSessionKey();
    Bytes sealed(4096, 0);
    std::copy(key.begin(), key.end(), sealed.begin());
    const int m = pki.PkiEncrypt(ks.type, sealed.data(), static_cast<DWORD>(key.size()),
                                 static_cast<DWORD>(sealed.size()), client_key.data());
    if (m < 1) {
        Error(conn, request, -5, "session key cannot be enciphered with the client key");
        return;
    }
    sealed.resize(static_cast<size_t>(m));
    Bytes inner, answer;
    ByteWriter(inner).Block(sealed);
    ByteWriter w(answer);
    w.U8(0);
    w.Block(inner);
    Answer(conn, peer, request, answer);
    // The answer above went out under the old protection; the session
    // cipher protects what follows.
    peer.protection.SetSessionKey(config_.session, Bytes(key.begin(), key.end()));
    peer.key_exchanged = true;
}

}  // namespace loopback
