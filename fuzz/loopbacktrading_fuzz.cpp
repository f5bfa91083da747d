// The loopback trading server (family 14) over requests of any content past
// its handshake: a trading server runs in this process with the simulated
// accounts answering its numbered calls, as the program runs it. Each input
// opens a connection of its own with the client's steps (server info, then
// the key negotiation with a client key pair, after which the session
// cipher is on), sends its requests under the session cipher, half-closes
// the connection and reads it to its end. The first byte picks what the
// rest is:
//   0  requests on a session without a login;
//   1  requests after the demo user's identity check (as the client sends
//      it), so that the numbered calls read the bytes;
//   2  an answer extension container: it is read, and the items it holds,
//      written again, read back the same.
// Requests are "<kind> <length, 16 bits> <bytes>"; the low two bits of the
// kind pick the request, bit 2 packs its body with zlib, and the bits above
// pick a request struct or a function:
//   0  the identity check (3006) whose dataset is the bytes;
//   1  a numbered call (4000) of a request struct, its dataset the bytes;
//   2  the same in the 3013 form;
//   3  a request of a trading function: the first byte is the length of
//      its option area, the option area and the body follow.
// A server that crashes, leaks, reads outside a request or forgets a
// connection fails the run. The servers are made again every 2,000
// inputs over a data folder emptied but for its keys and accounts, so that
// the simulated account's orders stay bounded over long runs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "loopback/market_model.h"
#include "loopback/trade_sim.h"
#include "loopback/trading.h"
#include "loopback_servers.h"
#include "trading_client.h"

namespace {

namespace fs = std::filesystem;
using loopbackfuzz::Bytes;
using loopbackfuzz::InFolder;
using tradingclient::Put;

constexpr unsigned kInputsPerServer = 2000;
constexpr uint8_t kSessionCipher = 1;

// The demo user's identity check as the client writes it: the rows form of
// the login struct's common fields, the account second and the password,
// protected, sixth.
constexpr char kIdentity[] = "|loopback||||9VTBLHuhV8T7TGjlySbFGw==|||||||||||||||\r\n";

// The request structs of the dictionaries: function type and number.
const std::pair<uint8_t, uint16_t> kStructs[] = {
    {0, loopback::kTcFnLogin},     {0, loopback::kTcFnSessionInfo},  {0, loopback::kTcFnLogout},
    {0, loopback::kTcFnBanks},     {0, loopback::kTcFnShareholders}, {0, loopback::kTcFnFunds},
    {0, loopback::kTcFnPositions}, {0, loopback::kTcFnOrder},        {1, loopback::kTcFnQuote},
    {2, loopback::kTcFnCalendar},
};

const uint16_t kFunctions[] = {
    loopback::kTcLoad,
    loopback::kTcBranchLoad,
    loopback::kTcHeartbeat,
    loopback::kTcServerInfo,
    loopback::kTcKey,
    loopback::kTcIdentity,
    loopback::kTcDictInfo,
    loopback::kTcDictDownload,
    loopback::kTcSystemNotices,
    loopback::kTcBranchNotices,
    loopback::kTcCall,
    loopback::kTcCall3013,
    5555,  // a raw call
};

std::string Folder() { return loopbackfuzz::ScratchSubfolder("trading"); }

// The trading server with the simulated accounts behind its numbered calls.
struct Trading {
    Trading()
        : market(0),
          sim(InFolder<loopback::TradeSimConfig>(Folder()), market),
          server(InFolder<loopback::TradingConfig>(Folder())) {
        if (!sim.Load()) __builtin_trap();
        server.SetCallSource(
            [this](const loopback::TradingCallRequest& call, loopback::TradingCallAnswer* answer) {
                return sim.AnswerNumberedCall(call, answer);
            });
        if (!server.Start()) __builtin_trap();
    }
    ~Trading() { server.Stop(); }

    loopback::MarketModel market;
    loopback::TradeSim sim;
    loopback::TradingServer server;
};

Bytes Dataset(const Bytes& text) {
    Bytes body;
    Put(body, 0, 4, static_cast<uint32_t>(text.size()));
    body.insert(body.end(), text.begin(), text.end());
    return body;
}

Bytes Identity(tradingclient::TradeClient& client, const Bytes& dataset, bool compress) {
    Bytes option(32, 0);
    Put(option, 19 - 12, 2, loopback::kTcFnLogin);
    return client.Packet(loopback::kTcIdentity, option, Dataset(dataset), kSessionCipher, compress);
}

// A session opened on a new connection (the client's first steps), with
// the demo user's identity check when asked; its identity answer's return
// number in *identity.
struct Session {
    loopbackfuzz::Connected connected;
    std::unique_ptr<tradingclient::TradeClient> client;
};

bool Open(loopback::TradingServer& server, bool log_in, Session* session, int* identity) {
    session->connected.id = server.server().accepted() + 1;
    session->connected.received_before = server.server().received();
    session->client = std::make_unique<tradingclient::TradeClient>(server.port());
    tradingclient::TradeClient& client = *session->client;
    if (!client.connected()) return false;
    session->connected.fd = client.socket().fd();
    tradingclient::OpenedSession opened;
    if (!tradingclient::OpenSession(client, Bytes(16, 0), &opened)) return false;
    if (log_in) {
        const std::string text = kIdentity;
        if (!client.socket().Send(Identity(client, Bytes(text.begin(), text.end()), false)))
            return false;
        const tradingclient::Answer14 answer = client.Read();
        // Session number, two words, the dataset's length, then its summary
        // line "return|text|...".
        if (!answer.ok || answer.plain.size() < 17) return false;
        *identity = std::atoi(reinterpret_cast<const char*>(answer.plain.data()) + 16);
    }
    // Every byte sent so far has been read: the server answered each step.
    session->connected.sent = server.server().received() - session->connected.received_before;
    return true;
}

Trading& Running() {
    return loopbackfuzz::Remade<Trading>(Folder(), kInputsPerServer, [] {
        auto* trading = new Trading;
        // The demo user's identity check must pass: otherwise no input
        // would reach the numbered calls.
        Session session;
        int identity = -1;
        if (!Open(trading->server, true, &session, &identity) || identity != 0) __builtin_trap();
        return trading;
    });
}

Bytes Requests(tradingclient::TradeClient& client, const uint8_t* data, size_t size) {
    Bytes stream;
    for (int n = 0; size >= 3 && n < 32; ++n) {
        const uint8_t kind = data[0];
        const size_t length = std::min<size_t>(loopbackfuzz::Get16(data + 1), size - 3);
        const Bytes bytes(data + 3, data + 3 + length);
        data += 3 + length;
        size -= 3 + length;
        const bool compress = (kind & 4) != 0;
        const size_t pick = kind >> 3;
        Bytes packet;
        switch (kind & 3) {
            case 0:
                packet = Identity(client, bytes, compress);
                break;
            case 1:
            case 2: {
                const auto [type, function] = kStructs[pick % std::size(kStructs)];
                const bool form3013 = (kind & 3) == 2;
                Bytes option(form3013 ? 28 : 27, 0);
                option[form3013 ? 2 : 1] = type;
                Put(option, form3013 ? 3 : 2, 2, function);
                packet = client.Packet(form3013 ? loopback::kTcCall3013 : loopback::kTcCall, option,
                                       Dataset(bytes), kSessionCipher, compress);
                break;
            }
            default: {
                // The option area's length, the area, then the body.
                const size_t option =
                    bytes.empty() ? 0 : std::min<size_t>(bytes[0], bytes.size() - 1);
                const auto area = bytes.begin() + (bytes.empty() ? 0 : 1);
                packet = client.Packet(
                    kFunctions[pick % std::size(kFunctions)], Bytes(area, area + long(option)),
                    Bytes(area + long(option), bytes.end()), kSessionCipher, compress);
                break;
            }
        }
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    return stream;
}

void Container(const uint8_t* data, size_t size) {
    std::map<uint8_t, Bytes> items;
    if (!loopback::TradingItems::Parse(data, size, &items)) return;
    size_t total = 0;
    loopback::TradingItems again;
    for (const auto& [tag, bytes] : items) {
        total += bytes.size();
        again.Add(tag, bytes);
    }
    if (total > size) __builtin_trap();
    const Bytes built = again.Build();
    std::map<uint8_t, Bytes> reread;
    if (!loopback::TradingItems::Parse(built.data(), built.size(), &reread) || reread != items)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] % 3 == 2) {
        Container(data + 1, size - 1);
        return 0;
    }
    Trading& trading = Running();
    Session session;
    int identity = 0;
    // A server that no longer opens sessions, or no longer takes the demo
    // user, fails the run.
    const bool log_in = data[0] % 3 == 1;
    if (!Open(trading.server, log_in, &session, &identity) || identity != 0) __builtin_trap();
    loopbackfuzz::Finish(trading.server.server(), session.connected,
                         Requests(*session.client, data + 1, size - 1));
    return 0;
}
