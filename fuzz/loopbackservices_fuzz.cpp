// The loopback server's services over requests of any content, through the
// servers themselves: an INET server with the market, self-stock, upgrade
// and trade-login services, a trading server and a 5X-over-HTTP server run
// in this process (started once), and each input is sent to one of them on
// a connection of its own, which is then half-closed and read to its end.
// The first byte picks what the rest is:
//   0  INET requests, each "<kind> <option length> <body length, 16 bits>
//      <option> <body>": the kind picks the function (loader, touch, key
//      exchange, a named service by a byte of the option, a market record
//      4611-4680 by redirect, symbol search 10003, package range, version,
//      heartbeat) and the request is framed here;
//   1  the INET connection's bytes as they are;
//   2  trading requests "<function byte> <body length, 16 bits> <body>",
//      framed here (load, heartbeat, server info, key, identity, dictionary
//      info and download, notices, calls);
//   3  the trading connection's bytes as they are;
//   4  the HTTP connection's bytes (touch, shake, trade calls);
//   5  the server's own files, read by their readers: accounts.txt
//      (second byte even) or a key pair file of the type and size code the
//      second byte gives.
// A server that crashes, reads outside a request or leaks fails the run; so
// does a connection the server forgets: one that it still holds, silent,
// once it has read every byte sent and its loop has gone idle (a slow
// server on a loaded machine is waited for, however long it takes).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "loopback/accounts.h"
#include "loopback/framing.h"
#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "loopback/market_service.h"
#include "loopback/server_keys.h"
#include "loopback/trading.h"
#include "loopback/upgrade.h"
#include "loopback_servers.h"
#include "scratch_folder.h"

namespace {

using loopbackfuzz::Bytes;
using loopbackfuzz::Exchange;
using loopbackfuzz::Get16;

struct Servers {
    loopback::InetServer* inet = nullptr;
    loopback::TradingServer* trading = nullptr;
    loopback::Http5xServer* http = nullptr;
    loopback::MarketService* market = nullptr;
    loopback::UpgradeService* upgrade = nullptr;
};

// Started once and kept for the process: the key pairs are made on the
// first start only.
const Servers& Started() {
    static const Servers servers = [] {
        Servers s;
        const std::string folder = loopbackfuzz::ScratchSubfolder("server");
        loopback::InetConfig inet_config;
        inet_config.data_folder = folder;
        s.inet = new loopback::InetServer(inet_config);
        // The INET server registers its logins itself.
        s.market = new loopback::MarketService(*s.inet, loopback::MarketConfig{}, folder);
        s.upgrade = new loopback::UpgradeService;
        s.upgrade->Register(*s.inet);
        // One package to serve in ranges.
        loopback::UpgradeOffer offer;
        offer.name = "mod";
        offer.file_name = "mod.zip";
        offer.unzip_path = "mod";
        offer.bytes = Bytes(70000, 'p');
        s.upgrade->SetOffers({offer});
        loopback::TradingConfig trading_config;
        trading_config.data_folder = folder;
        s.trading = new loopback::TradingServer(trading_config);
        loopback::Http5xConfig http_config;
        http_config.data_folder = folder;
        s.http = new loopback::Http5xServer(http_config);
        if (!s.inet->Start() || !s.trading->Start() || !s.http->Start()) __builtin_trap();
        return s;
    }();
    return servers;
}

// Cuts the input into "<kind> <option length> <body length> <option> <body>"
// pieces.
struct Piece {
    uint8_t kind = 0;
    Bytes option;
    Bytes body;
};

std::vector<Piece> Pieces(const uint8_t* data, size_t size, bool with_option) {
    std::vector<Piece> pieces;
    const size_t head = with_option ? 4 : 3;
    while (size >= head && pieces.size() < 32) {
        Piece piece;
        piece.kind = data[0];
        const size_t option = with_option ? data[1] : 0;
        const size_t body = Get16(data + (with_option ? 2 : 1));
        data += head;
        size -= head;
        const size_t o = option < size ? option : size;
        piece.option.assign(data, data + o);
        data += o;
        size -= o;
        const size_t b = body < size ? body : size;
        piece.body.assign(data, data + b);
        data += b;
        size -= b;
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

const char* const kServiceNames[] = {
    "ZXG:QueryVer",
    "ZXG:DownSelfStock",
    "ZXG:UpSelfStock",
    "VersionAdm2:QueryUpgradeInfo",
    "FastHQ.Subscribe",
    "checkacc",
    "ACL.checkuser",
    "ACL.anonymlogin",
    "ACL.userinfo",
    "ZAVJY:100",
    "ZAVJY:112",
    "ZAVJY:login",
    "ZAVJY:300",
    "echo",
    "push",
    "fragments",
};
const uint16_t kRecords[] = {4611, 4612, 4618, 4630, 4631, 4632, 4650,
                             4651, 4652, 4653, 4654, 4655, 4659, 4680};

Bytes InetRequests(const uint8_t* data, size_t size) {
    Bytes stream;
    uint32_t number = 1;
    for (Piece& piece : Pieces(data, size, true)) {
        loopback::Request r;
        r.flags = 11;
        r.request = number++;
        r.body = std::move(piece.body);
        switch (piece.kind % 10) {
            case 0:
                r.function = loopback::kFnLoader;
                break;
            case 1:
                r.function = loopback::kFnTouch;
                break;
            case 2:
                r.function = loopback::kFnKeyExchange;
                break;
            case 3: {
                // The option names the service (and ends with its zero).
                r.function = loopback::kFnService;
                const size_t n = sizeof(kServiceNames) / sizeof(kServiceNames[0]);
                const char* name = kServiceNames[(piece.kind / 10) % n];
                r.option.assign(name, name + strlen(name) + 1);
                break;
            }
            case 4: {
                // The option: the record number, the target, the bridge flag.
                r.function = loopback::kFnRedirect;
                const uint16_t record =
                    kRecords[(piece.kind / 10) % (sizeof(kRecords) / sizeof(kRecords[0]))];
                r.option = {static_cast<uint8_t>(record), static_cast<uint8_t>(record >> 8), 3};
                break;
            }
            case 5:
                r.function = 10003;
                break;
            case 6:
                r.function = 9911;
                break;
            case 7:
                r.function = loopback::kFnVersion;
                break;
            case 8:
                r.function = loopback::kFnHeartbeat;
                break;
            default:
                // Any option with any named-service text.
                r.function = loopback::kFnService;
                r.option = std::move(piece.option);
                break;
        }
        if (r.option.empty() && piece.kind % 10 != 9) r.option = std::move(piece.option);
        const Bytes packet = loopback::EncodeRequest(loopback::Family::k11, r);
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    return stream;
}

const uint16_t kTradingFunctions[] = {
    loopback::kTcLoad,          loopback::kTcBranchLoad,   loopback::kTcHeartbeat,
    loopback::kTcServerInfo,    loopback::kTcKey,          loopback::kTcIdentity,
    loopback::kTcDictInfo,      loopback::kTcDictDownload, loopback::kTcSystemNotices,
    loopback::kTcBranchNotices, loopback::kTcCall,         loopback::kTcCall3013,
};

Bytes TradingRequests(const uint8_t* data, size_t size) {
    Bytes stream;
    uint32_t number = 1;
    for (Piece& piece : Pieces(data, size, false)) {
        loopback::Request r;
        r.flags = 14;
        r.request = number++;
        r.function = kTradingFunctions[piece.kind %
                                       (sizeof(kTradingFunctions) / sizeof(kTradingFunctions[0]))];
        r.body = std::move(piece.body);
        const Bytes packet = loopback::EncodeRequest(loopback::Family::k14, r);
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    return stream;
}

void ServerFiles(uint8_t variant, const uint8_t* data, size_t size) {
    const std::string folder = loopbackfuzz::ScratchSubfolder("files");
    if (variant % 2 == 0) {
        fuzzscratch::WriteFile(folder + "/accounts.txt", data, size);
        loopback::Accounts accounts;
        if (accounts.Load(folder, "loopback", "loopback")) {
            accounts.Check("loopback", "loopback");
            accounts.Check("", "");
        }
        return;
    }
    fuzzscratch::WriteFile(folder + "/pair.key", data, size);
    loopback::KeyPair pair;
    if (loopback::ReadKeyPairFile(folder + "/pair.key", (variant >> 1) % 3, (variant >> 3) % 4,
                                  &pair) &&
        (pair.public_key.empty() || pair.private_key.empty()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Servers& servers = Started();
    const uint8_t* rest = data + 1;
    const size_t count = size - 1;
    switch (data[0] % 6) {
        case 0:
            Exchange(servers.inet->server(), InetRequests(rest, count));
            break;
        case 1:
            Exchange(servers.inet->server(), Bytes(rest, rest + count));
            break;
        case 2:
            Exchange(servers.trading->server(), TradingRequests(rest, count));
            break;
        case 3:
            Exchange(servers.trading->server(), Bytes(rest, rest + count));
            break;
        case 4:
            Exchange(servers.http->server(), Bytes(rest, rest + count));
            break;
        default:
            ServerFiles(rest[0], rest + 1, count - 1);
            break;
    }
    return 0;
}
