// The trading server's connect steps: server info (3002), key negotiation
// (3005) and the identity check (3006) against the accounts file.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "loopback/hex_text.h"
#include "tpki.h"
#include "trading_peer.h"
#include "trading_tables.h"

namespace loopback {
namespace {

// A fresh session key: 24 random bytes as upper-case hex text.
Bytes FreshSessionKey() {
    const std::string key = RandomHexText(48, true);
    return Bytes(key.begin(), key.end());
}

uint32_t FreshSessionNumber() {
    std::random_device rd;
    uint32_t n = 0;
    while (n == 0) n = rd();
    return n;
}

constexpr size_t kKeyRoom = 516;

}  // namespace

void TradingServer::OnServerInfo(Connection& conn, Peer& peer, const Request& request,
                                 const Bytes&) {
    Bytes body(44, 0);
    uint8_t address[16];
    conn.PeerAddress(address);
    std::memcpy(body.data(), address + 12, 4);
    TcPut(body, 4, 2, config_.branch);
    std::strncpy(reinterpret_cast<char*>(body.data() + 6), config_.name.c_str(), 10);
    body[17] = 1;  // address mode
    body[18] = 2;  // first capability byte
    const SessionSettings& s = config_.session;
    body[24] = static_cast<uint8_t>((config_.keys.type & 3) << 6);
    body[25] = config_.keys.size_code;
    body[26] = s.mode;
    body[27] = 0;
    // Digests before and after encipherment, and the key request carries
    // the digest of the client's second dictionary.
    body[28] = static_cast<uint8_t>((s.digest_before ? 1 : 0) | (s.digest_after ? 2 : 0) | 4 |
                                    (config_.notice.empty() ? 0 : 8));
    body[29] = static_cast<uint8_t>(s.digest_type);
    TcPut(body, 30, 2, 1u << 4);  // the 4X style
    TcPut(body, 32, 4, 2);        // server number B
    TcPut(body, 36, 4, 1);        // server number A
    TradingItems items;
    items.Add(6, keys_.server().public_key);
    items.AddText(8, "loopback text one");
    items.AddText(9, "loopback text two");
    items.AddText(10, "loopback text three");
    if (!config_.notice.empty()) items.AddText(22, config_.notice);
    items.AddText(24, config_.name);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    items.AddU64(
        30, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    items.AddU32(31, 31);
    items.AddU32(32, 32);
    items.AddU32(33, 936);
    items.AddU32(34, 936);
    const Bytes ext = items.Build();
    TcPut(body, 40, 4, static_cast<uint32_t>(ext.size()));
    body.insert(body.end(), ext.begin(), ext.end());
    AnswerSealed(conn, peer, request, std::move(body));
}

void TradingServer::OnKey(Connection& conn, Peer& peer, const Request& request,
                          const Bytes& packet) {
    // Packet offsets (the packet view starts at 12): flags at 30, key length
    // at 34, the key at 36, dictionary digests at 568 and 584.
    if (packet.size() < 572) {
        Error(conn, request, -2, "key request of a wrong length");
        return;
    }
    const bool with_key = (ByteReader(packet).U32At(30 - 12) & 1) != 0;
    Bytes answer(kKeyRoom + 2, 0);
    Bytes session;
    if (with_key) {
        TPKI pki;
        const size_t length = ByteReader(packet).U16At(34 - 12);
        const KeySettings& ks = config_.keys;
        if (length != pki.PkiKeyBytes(ks.type, ks.size_code, TRUE) || length > kKeyRoom) {
            Error(conn, request, -2, "client key of a wrong length");
            return;
        }
        Bytes client_key(packet.begin() + 24, packet.begin() + 24 + static_cast<long>(length));
        peer.protection.BlowfishDecipherBlocks(&client_key);
        session = FreshSessionKey();
        Bytes sealed(4096, 0);
        std::copy(session.begin(), session.end(), sealed.begin());
        const int n = pki.PkiEncrypt(ks.type, sealed.data(), static_cast<DWORD>(session.size()),
                                     static_cast<DWORD>(sealed.size()), client_key.data());
        if (n < 1 || static_cast<size_t>(n) > kKeyRoom) {
            explicit_bzero(sealed.data(), sealed.size());
            explicit_bzero(session.data(), session.size());
            Error(conn, request, -5, "session key cannot be enciphered with the client key");
            return;
        }
        TcPut(answer, 0, 2, static_cast<uint32_t>(n));
        std::copy(sealed.begin(), sealed.begin() + n, answer.begin() + 2);
        explicit_bzero(sealed.data(), sealed.size());
    }
    TradingItems items;
    const Bytes& dict0 = Dictionary(0);
    const Bytes& dict1 = Dictionary(1);
    if (!std::equal(packet.begin() + 556, packet.begin() + 572, Md5(dict0).begin()))
        items.Add(15, dict0);
    if (packet.size() < 588 ||
        !std::equal(packet.begin() + 572, packet.begin() + 588, Md5(dict1).begin()))
        items.Add(18, dict1);
    const Bytes ext = items.Build();
    TcPut(answer, kKeyRoom + 2, 4, static_cast<uint32_t>(ext.size()));
    answer.insert(answer.end(), ext.begin(), ext.end());
    AnswerSealed(conn, peer, request, std::move(answer));
    // The answer above went out under the Blowfish layer; the session
    // cipher protects what follows.
    if (!session.empty()) {
        peer.keyed = peer.protection.SetSessionKey(config_.session, session);
        explicit_bzero(session.data(), session.size());
    }
}

void TradingServer::OnIdentity(Connection& conn, Peer& peer, const Request& request,
                               const Bytes& packet) {
    // Packet offsets: function number at 19, the IX length at 44 and the
    // dataset from 48.
    const uint16_t function = ByteReader(packet).U16At(19 - 12);
    const size_t length = ByteReader(packet).U32At(44 - 12);
    if (packet.size() < 36 || length > packet.size() - 36 ||
        (function != kTcFnLogin && function != 98)) {
        Error(conn, request, -2, "identity request of a wrong form");
        return;
    }
    std::map<uint16_t, std::string> values;
    const bool readable =
        ReadTradingDataset(0, function, packet.data() + 36, length, config_.ix_key, &values);
    const std::string aid = function == 98 ? values[1237] : values[120];
    std::string& password = function == 98 ? values[1238] : values[134];
    const Accounts::Verdict verdict =
        readable && !aid.empty() ? accounts_.Verify(aid, password) : Accounts::Verdict{};
    for (auto& [id, value] : values) explicit_bzero(value.data(), value.size());
    std::string dataset;
    if (verdict.held_ms != 0) {
        dataset = TradingAnswerText(static_cast<uint16_t>(function + 1), kLoginHeldCode,
                                    "too many wrong passwords: try again in " +
                                        std::to_string(LoginHeldSeconds(verdict.held_ms)) + " s",
                                    {});
    } else if (verdict.right) {
        peer.logged_in = true;
        peer.session = FreshSessionNumber();
        peer.account = aid;
        const std::string branch = std::to_string(config_.branch);
        std::string sessionId = "S";
        sessionId += std::to_string(peer.session);
        dataset = TradingAnswerText(static_cast<uint16_t>(function + 1), 0,
                                    branch + "," + aid + "," + aid,
                                    {{{1212, branch}, {120, aid}, {1248, sessionId}, {110, "L"}}});
    } else {
        dataset = TradingAnswerText(static_cast<uint16_t>(function + 1), -1,
                                    "account or password is wrong", {});
    }
    Bytes body(16 + dataset.size(), 0);
    TcPut(body, 4, 4, peer.session);
    TcPut(body, 8, 4, 0);
    TcPut(body, 12, 4, static_cast<uint32_t>(dataset.size()));
    std::copy(dataset.begin(), dataset.end(), body.begin() + 16);
    Answer(conn, peer, request, body);
}

void TradingServer::OnCall(Connection& conn, Peer& peer, const Request& request,
                           const Bytes& packet) {
    // 4000: type at 13, function at 14, IX length at 39, dataset from 43;
    // 3013: type at 14, function at 15, IX length at 40, dataset from 44.
    const bool form3013 = request.function == kTcCall3013;
    const size_t type_at = form3013 ? 2 : 1;
    const size_t length_at = form3013 ? 28 : 27;
    const uint8_t func_type = ByteReader(packet).U8At(type_at);
    const uint16_t function = ByteReader(packet).U16At(type_at + 1);
    const size_t length = ByteReader(packet).U32At(length_at);
    if (packet.size() < length_at + 4 || length > packet.size() - length_at - 4) {
        Error(conn, request, -2, "call of a wrong form");
        return;
    }
    if (!peer.logged_in) {
        Error(conn, request, -3, "not logged in");
        return;
    }
    std::map<uint16_t, std::string> values;
    const bool readable = ReadTradingDataset(func_type, function, packet.data() + length_at + 4,
                                             length, config_.ix_key, &values);
    const uint16_t answer_struct = static_cast<uint16_t>(function + 1);
    const bool answerable = readable && TradingStructType(answer_struct) == func_type;
    // The source (the simulated accounts) answers first; the table answers
    // what it leaves.
    TradingCallAnswer sourced;
    bool from_source = false;
    if (answerable) {
        std::lock_guard<std::mutex> lock(source_mu_);
        if (source_)
            from_source = source_(
                TradingCallRequest{func_type, function, peer.account, values, config_.branch},
                &sourced);
    }
    for (auto& [id, value] : values) explicit_bzero(value.data(), value.size());
    std::string dataset;
    const auto rows = rows_.find((static_cast<uint32_t>(func_type) << 16) | function);
    const bool answered = from_source ? sourced.code == 0 : answerable && rows != rows_.end();
    if (from_source)
        dataset = TradingAnswerText(answer_struct, sourced.code, sourced.text, sourced.rows);
    else if (!answered)
        dataset = TradingAnswerText(answer_struct, -1,
                                    "function " + std::to_string(function) + " not supported", {});
    else
        dataset = TradingAnswerText(answer_struct, 0, "", rows->second);
    Bytes body(form3013 ? 12 : 8, 0);
    TcPut(body, form3013 ? 8 : 4, 4, static_cast<uint32_t>(dataset.size()));
    body.insert(body.end(), dataset.begin(), dataset.end());
    Answer(conn, peer, request, body);
    if (!answered) return;
    // An order is answered, then reported again as a pushed answer.
    if (function == kTcFnOrder && func_type == 0) PushAnswer(conn, 0, answer_struct, dataset);
    if (function == kTcFnLogout && func_type == 0) peer.logged_in = false;
}

}  // namespace loopback
