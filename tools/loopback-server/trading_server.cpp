// The trading server's frame: per-connection state, body decoding under the
// family-14 header bits, answers under the request's protection, error
// answers, and the small functions (load, heartbeat, notices, raw calls).
#include <algorithm>
#include <cstring>

#include "loopback/capture.h"
#include "trading_peer.h"

namespace loopback {
namespace {

// Family 14 keeps compression in bit 4 and the cipher in bits 5-7 of its
// first byte; the protection code reads the family-11 layout (cipher in
// bits 6-7, compression in bits 4-5).
uint8_t ToProtectionFlags(uint8_t flags14) {
    return static_cast<uint8_t>((((flags14 >> 5) & 7) << 6) | ((flags14 & 0x10) ? 0x30 : 0));
}

}  // namespace

TradingServer::TradingServer(TradingConfig config)
    : config_(std::move(config)),
      dictionaries_(BuildTradingDictionaries()),
      current_load_(config_.current_load),
      max_load_(config_.max_load),
      busy_(config_.busy),
      backend_delay_(config_.backend_delay) {
    SetRows(kTcFnFunds, {{{150, "CNY"}, {151, "100000.00"}, {152, "85000.50"}}});
    SetRows(kTcFnPositions, {{{140, "600001"}, {141, "LOOP STEEL"}, {142, "1000"}, {143, "8.25"}},
                             {{140, "000002"}, {141, "LOOP PORT"}, {142, "300"}, {143, "15.10"}},
                             {{140, "300003"}, {141, "LOOP SOFT"}, {142, "50"}, {143, "99.99"}}});
    SetRows(kTcFnOrder, {{{144, "A0001"}, {140, "600001"}, {145, "reported"}}});
    SetRows(kTcFnShareholders, {{{1212, "8"}, {146, "A000000001"}}});
    SetRows(kTcFnBanks, {{{147, "LOOPBANK"}, {148, "6200000001"}}});
    SetRows(kTcFnSessionInfo, {{{110, "S1"}}});
    SetRows(kTcFnLogout, {});
    SetRows(kTcFnQuote, {{{140, "600001"}, {143, "8.30"}}}, 1);
    SetRows(kTcFnCalendar, {{{149, "20261214"}}}, 2);
}

TradingServer::~TradingServer() { Stop(); }

void TradingServer::SetRows(uint16_t function, std::vector<TradingRow> rows, uint8_t func_type) {
    rows_[(static_cast<uint32_t>(func_type) << 16) | function] = std::move(rows);
}

void TradingServer::SetCallSource(TradingCallSource source) {
    std::lock_guard<std::mutex> lock(source_mu_);
    source_ = std::move(source);
}

const Bytes& TradingServer::Dictionary(uint8_t func_type) const {
    static const Bytes kNone;
    return func_type < dictionaries_.size() ? dictionaries_[func_type] : kNone;
}

void TradingServer::SetLoad(uint32_t current, uint32_t maximum, bool busy, uint32_t backend_delay) {
    current_load_.store(current);
    max_load_.store(maximum);
    busy_.store(busy);
    backend_delay_.store(backend_delay);
}

bool TradingServer::Start() {
    error_.clear();
    if (!keys_.Load(config_.data_folder, config_.keys, &error_) ||
        !accounts_.Load(config_.data_folder, config_.default_aid, config_.default_password,
                        &error_))
        return false;
    const std::pair<uint16_t, Route> routes[] = {
        {kTcLoad, &TradingServer::OnLoad},
        {kTcBranchLoad, &TradingServer::OnLoad},
        {kTcHeartbeat, &TradingServer::OnHeartbeat},
        {kTcServerInfo, &TradingServer::OnServerInfo},
        {kTcKey, &TradingServer::OnKey},
        {kTcIdentity, &TradingServer::OnIdentity},
        {kTcDictInfo, &TradingServer::OnDictInfo},
        {kTcDictDownload, &TradingServer::OnDictDownload},
        {kTcSystemNotices, &TradingServer::OnNotices},
        {kTcBranchNotices, &TradingServer::OnNotices},
        {kTcCall, &TradingServer::OnCall},
        {kTcCall3013, &TradingServer::OnCall},
    };
    for (const auto& [function, route] : routes)
        server_.On(function,
                   [this, route = route](Connection& c, const Request& r) { Handle(c, r, route); });
    server_.OnDefault(
        [this](Connection& c, const Request& r) { Handle(c, r, &TradingServer::OnOther); });
    server_.SetRequestKind(14);
    if (server_.Start()) return true;
    error_ = server_.error();
    return false;
}

void TradingServer::Stop() { server_.Stop(); }

uint64_t TradingServer::Count(uint16_t function) const {
    std::lock_guard<std::mutex> lock(count_mu_);
    auto it = counts_.find(function);
    return it == counts_.end() ? 0 : it->second;
}

void TradingServer::Counted(uint16_t function) {
    std::lock_guard<std::mutex> lock(count_mu_);
    ++counts_[function];
}

void TradingServer::Handle(Connection& conn, const Request& request, Route route) {
    if (!conn.state()) {
        auto peer = std::make_shared<Peer>();
        peer->protection.SetBlowfishKey(config_.peer_key);
        conn.state() = peer;
    }
    Peer& peer = *static_cast<Peer*>(conn.state().get());
    const uint8_t cipher = (request.flags >> 5) & 7;
    const auto plain = cipher > 3 ? std::nullopt
                                  : peer.protection.Decode(ToProtectionFlags(request.flags),
                                                           request.body, request.raw_length);
    if (!plain) {
        // A body that does not decode under its own header: the connection
        // speaks something else.
        conn.End();
        return;
    }
    // The handlers read the packet from offset 12 on: option area, then
    // the plain body.
    Bytes packet = request.option;
    packet.insert(packet.end(), plain->begin(), plain->end());
    Counted(request.function);
    (this->*route)(conn, peer, request, packet);
}

void TradingServer::Send(Connection& conn, uint16_t function, uint32_t request, uint8_t flags,
                         const Bytes& body, size_t raw_length) {
    loopback::Answer a;
    a.request = request;
    a.function = function;
    a.flags = static_cast<uint8_t>(flags | 14);
    a.body = body;
    a.raw_length = static_cast<int32_t>(raw_length);
    conn.Reply(a);
}

void TradingServer::Answer(Connection& conn, Peer& peer, const Request& request,
                           const Bytes& body) {
    CaptureAnswer("trading", request.function, body);
    uint8_t cipher = (request.flags >> 5) & 7;
    // A request under the session cipher before the key exchange cannot be
    // answered under it.
    if (cipher == kCipherSession && !peer.protection.has_session()) cipher = kCipherNone;
    uint8_t flags11 = 0;
    auto sealed = peer.protection.Encode(cipher, (request.flags & 0x10) != 0, body, &flags11);
    if (!sealed) {
        Error(conn, request, -1, "answer cannot be protected");
        return;
    }
    const uint8_t flags =
        static_cast<uint8_t>(((flags11 >> 6) << 5) | ((flags11 & 0x30) ? 0x10 : 0));
    Send(conn, request.function, request.request, flags, *sealed, body.size());
}

void TradingServer::AnswerSealed(Connection& conn, Peer& peer, const Request& request, Bytes body) {
    CaptureAnswer("trading", request.function, body);
    const size_t raw = body.size();
    // The body's own Blowfish layer covers its whole 8-byte blocks; the
    // client deciphers the raw length rounded down to 8.
    Bytes whole(body.begin(), body.begin() + static_cast<long>(raw / 8 * 8));
    if (!whole.empty()) {
        uint8_t flags11 = 0;
        auto sealed = peer.protection.Encode(kCipherBlowfish, false, whole, &flags11);
        if (!sealed) {
            Error(conn, request, -1, "answer cannot be protected");
            return;
        }
        std::copy(sealed->begin(), sealed->end(), body.begin());
    }
    Send(conn, request.function, request.request, 0, body, raw);
}

void TradingServer::Error(Connection& conn, const Request& request, int32_t code,
                          const std::string& text) {
    loopback::Answer a =
        ErrorAnswer(Family::k14, request.request, static_cast<uint32_t>(code), text.c_str());
    a.flags = 14;
    conn.Reply(a);
}

void TradingServer::OnLoad(Connection& conn, Peer& peer, const Request& request, const Bytes&) {
    Bytes body;
    TcPut(body, 0, 4, current_load_.load());
    TcPut(body, 4, 4, max_load_.load());
    TcPut(body, 8, 4,
          request.function == kTcLoad ? (busy_.load() ? 1u : 0u) : backend_delay_.load());
    Answer(conn, peer, request, body);
}

void TradingServer::OnHeartbeat(Connection& conn, Peer& peer, const Request& request,
                                const Bytes&) {
    if (conn.fault() == Fault::kSilentHeartbeat) return;
    Bytes body;
    TcPut(body, 0, 4, current_load_.load());
    TcPut(body, 4, 4, max_load_.load());
    TcPut(body, 8, 4, 0);
    Answer(conn, peer, request, body);
}

void TradingServer::OnNotices(Connection& conn, Peer& peer, const Request& request, const Bytes&) {
    TradingItems items;
    items.AddText(
        0, request.function == kTcSystemNotices ? config_.system_notices : config_.branch_notices);
    const Bytes ext = items.Build();
    Bytes body(16, 0);
    TcPut(body, 12, 4, static_cast<uint32_t>(ext.size()));
    body.insert(body.end(), ext.begin(), ext.end());
    Answer(conn, peer, request, body);
}

void TradingServer::OnOther(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& packet) {
    // A raw call: u32 length at offset 12 and the data; echoed with return
    // code 0 (u32 at answer offset 16, length at 20, data at 24).
    const uint32_t length = ByteReader(packet).U32At(0);
    if (!request.option.empty() || packet.size() < 4 || length > packet.size() - 4) {
        Error(conn, request, -1, "unknown function " + std::to_string(request.function));
        return;
    }
    if (!peer.logged_in) {
        Error(conn, request, -3, "not logged in");
        return;
    }
    Bytes body(8, 0);
    TcPut(body, 4, 4, length);
    body.insert(body.end(), packet.begin() + 4, packet.begin() + 4 + length);
    Answer(conn, peer, request, body);
}

void TradingServer::PushMessage(const std::string& text) {
    TradingItems items;
    items.AddText(0, text);
    const Bytes ext = items.Build();
    Bytes body(16, 0);
    TcPut(body, 12, 4, static_cast<uint32_t>(ext.size()));
    body.insert(body.end(), ext.begin(), ext.end());
    server_.ForEachConnection(
        [this, body](Connection& conn) { Send(conn, kTcServerMessage, 0, 0, body, body.size()); });
}

void TradingServer::PushAnswer(Connection& conn, uint8_t func_type, uint16_t structure,
                               const std::string& dataset) {
    Bytes body(30 + dataset.size(), 0);
    body[0] = func_type;
    TcPut(body, 1, 2, structure);
    TcPut(body, 26, 4, static_cast<uint32_t>(dataset.size()));
    std::copy(dataset.begin(), dataset.end(), body.begin() + 30);
    Send(conn, kTcPushedAnswer, 0, 0, body, body.size());
}

}  // namespace loopback
