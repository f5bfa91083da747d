// The trading server: family 14 on a loopback Server with the functions of a
// trade host. Request offsets below are packet offsets (12-byte header, then
// the option area, then the body); answer offsets count from the answer's
// 16-byte header on.
//   3000  main-station load: u32 current, u32 maximum, u32 status (bit 0
//         busy)
//   3010  branch load: u32 current, u32 maximum, u32 back-end delay in
//         milliseconds (all ones when the host refuses)
//   3001  heartbeat: the load words of 3000 (12 bytes)
//   3002  server info: the client's address as seen, the branch, the
//         server's names, its protection settings and capability flags, and
//         an extension container (server key data, texts, time, code
//         pages, notice); the body carries its own Blowfish layer (whole
//         8-byte blocks) under the peer key
//   3005  key negotiation: the client's public key comes Blowfish-enciphered
//         (whole blocks); the answer holds a fresh session key enciphered
//         with it, and the dictionaries of types 0 and 1 whose digests the
//         client got wrong (items 15 and 18), under the same Blowfish layer;
//         the session cipher protects what follows
//   3006  identity check: an IX dataset of log-in function 100 with the
//         account (120) and the passwords (134, 138, secure) checked against
//         "accounts.txt"; answered with session number, return code and the
//         log-in dataset (struct 101), or a dataset whose return number is -1
//   3007  dictionary info: configuration document, branch name, server data;
//         item 39 asks the client to download the dictionaries whose digests
//         differ (or, with inline dictionaries, items 17 to 19 carry them)
//   3014  dictionary download: pieces of the asked dictionary from the
//         offset the client has reached (length 0: nothing to send)
//   3008  system notices, 3009 branch notices: u32 0, 8 zero bytes, u32
//         length of an extension container whose item 0 is the text
//   4000, 3013  numbered trading functions (IX datasets, dictionary-driven)
//         answered by the call source when one is set (the simulated
//         account of the logged-in login: shareholders, banks, funds,
//         positions, orders, quotes and the trading day), else from a
//         table of rows per function; raw calls (any other
//         function with option length 0) echo their data with return code 0
// Unknown functions get an error answer (function 4200). Answers go out
// under the cipher and compression of their request. A request whose body
// does not decode ends its connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/accounts.h"
#include "loopback/protection.h"
#include "loopback/server.h"
#include "loopback/server_keys.h"

namespace loopback {

enum TradingFunction : uint16_t {
    kTcLoad = 3000,
    kTcHeartbeat = 3001,
    kTcServerInfo = 3002,
    kTcKey = 3005,
    kTcIdentity = 3006,
    kTcDictInfo = 3007,
    kTcSystemNotices = 3008,
    kTcBranchNotices = 3009,
    kTcBranchLoad = 3010,
    kTcCall3013 = 3013,
    kTcDictDownload = 3014,
    kTcCall = 4000,
    kTcError = 4200,
    kTcServerMessage = 4300,
    kTcPushedAnswer = 4302,
};

// Functions of the built-in dictionaries (function type 0 unless said).
enum TradingCall : uint16_t {
    kTcFnLogin = 100,          // answer struct 101
    kTcFnSessionInfo = 112,    // 113
    kTcFnLogout = 116,         // 117
    kTcFnBanks = 908,          // 909: bank name, account, currency
    kTcFnShareholders = 1122,  // 1123: branch, shareholder code, market kind, fund account
    kTcFnFunds = 1500,         // 1501
    kTcFnPositions = 1502,     // 1503: as many rows as the table holds
    kTcFnOrder = 1504,         // 1505: the answer, then the same row pushed (4302)
    kTcFnQuote = 600,          // type 1: 601
    kTcFnCalendar = 700,       // type 2: 701
};

// One row of an answer: field id and text value, in column order.
using TradingRow = std::vector<std::pair<uint16_t, std::string>>;

// A numbered call of a logged-in account, and its answer from a source
// other than the table (the simulated accounts): the rows, or a non-zero
// return number with its text.
struct TradingCallRequest {
    uint8_t func_type = 0;
    uint16_t function = 0;
    const std::string& account;
    const std::map<uint16_t, std::string>& values;
    uint16_t branch = 0;  // the server's branch, as its log-in answer gives it
};
struct TradingCallAnswer {
    int32_t code = 0;
    std::string text;
    std::vector<TradingRow> rows;
};
// False leaves the call to the table.
using TradingCallSource = std::function<bool(const TradingCallRequest&, TradingCallAnswer*)>;

struct TradingConfig {
    std::string data_folder;  // keys and accounts
    KeySettings keys;
    SessionSettings session;
    // The peer key both sides key Blowfish with before the session key (the
    // engine's "Peer"/"BlowfishKey"; a placeholder of its default form).
    std::string peer_key = "abcd123-456!?";
    // Load answers.
    uint32_t current_load = 1;
    uint32_t max_load = 100;
    bool busy = false;               // bit 0 of the 3000 status
    uint32_t backend_delay = 0;      // 3010; 0xFFFFFFFF refuses
    uint16_t branch = 8;             // server branch value
    std::string name = "LOOPTRADE";  // at most 10 characters
    // Dictionaries reach the client by download (item 39) or inline in the
    // dictionary-info answer.
    bool dictionary_download = true;
    uint32_t piece_size = 700;  // bytes per download answer
    std::string notice = "loopback trade host";
    std::string system_notices = "system notice: markets open 09:30";
    std::string branch_notices = "branch notice: loopback branch";
    // Key of secure IX values (passwords): the client's IX key setting's
    // default.
    std::string ix_key = "IX-placeholder!";
    // The account written to a new accounts file.
    std::string default_aid = "loopback";
    std::string default_password = "loopback";
};

class TradingServer {
public:
    explicit TradingServer(TradingConfig config);
    ~TradingServer();
    TradingServer(const TradingServer&) = delete;
    TradingServer& operator=(const TradingServer&) = delete;

    // Replaces the rows a function answers (type 0 unless given); set
    // before Start.
    void SetRows(uint16_t function, std::vector<TradingRow> rows, uint8_t func_type = 0);
    // Answers the numbered calls it knows from the source first (any time).
    void SetCallSource(TradingCallSource source);
    // Loads or makes the keys and accounts, then listens; false on
    // failure, with the reason in error().
    bool Start();
    const std::string& error() const { return error_; }
    void Stop();
    uint16_t port() const { return server_.port(); }
    Server& server() { return server_; }
    Accounts& accounts() { return accounts_; }
    const ServerKeys& keys() const { return keys_; }
    // Load figures of the answers from now on (any thread).
    void SetLoad(uint32_t current, uint32_t maximum, bool busy, uint32_t backend_delay);
    // The serialised dictionary of a function type (empty when none).
    const Bytes& Dictionary(uint8_t func_type) const;
    // Pushes a server message (4300) to every connection.
    void PushMessage(const std::string& text);
    // Requests answered per function (all connections).
    uint64_t Count(uint16_t function) const;

    struct Peer;

private:
    using Route = void (TradingServer::*)(Connection&, Peer&, const Request&, const Bytes&);
    void Handle(Connection& conn, const Request& request, Route route);
    // An answer to the request under its cipher and compression.
    void Answer(Connection& conn, Peer& peer, const Request& request, const Bytes& body);
    // An answer whose body carries its own Blowfish layer (whole blocks),
    // sent with cipher code 0.
    void AnswerSealed(Connection& conn, Peer& peer, const Request& request, Bytes body);
    void Error(Connection& conn, const Request& request, int32_t code, const std::string& text);
    void Send(Connection& conn, uint16_t function, uint32_t request, uint8_t flags,
              const Bytes& body, size_t raw_length);

    void OnLoad(Connection&, Peer&, const Request&, const Bytes&);
    void OnHeartbeat(Connection&, Peer&, const Request&, const Bytes&);
    void OnServerInfo(Connection&, Peer&, const Request&, const Bytes&);
    void OnKey(Connection&, Peer&, const Request&, const Bytes&);
    void OnIdentity(Connection&, Peer&, const Request&, const Bytes&);
    void OnDictInfo(Connection&, Peer&, const Request&, const Bytes&);
    void OnDictDownload(Connection&, Peer&, const Request&, const Bytes&);
    void OnNotices(Connection&, Peer&, const Request&, const Bytes&);
    void OnCall(Connection&, Peer&, const Request&, const Bytes&);
    void OnOther(Connection&, Peer&, const Request&, const Bytes&);

    // The answer dataset text of a call (summary, field line, rows).
    std::string CallAnswer(uint8_t func_type, uint16_t function, int32_t* return_code);
    void PushAnswer(Connection& conn, uint8_t func_type, uint16_t structure,
                    const std::string& dataset);
    void Counted(uint16_t function);

    TradingConfig config_;
    Server server_{Family::k14};
    std::string error_;
    ServerKeys keys_;
    Accounts accounts_;
    std::vector<Bytes> dictionaries_;                   // by function type
    std::map<uint32_t, std::vector<TradingRow>> rows_;  // type << 16 | function
    std::mutex source_mu_;
    TradingCallSource source_;
    std::atomic<uint32_t> current_load_;
    std::atomic<uint32_t> max_load_;
    std::atomic<bool> busy_;
    std::atomic<uint32_t> backend_delay_;
    mutable std::mutex count_mu_;
    std::map<uint16_t, uint64_t> counts_;
};

// ---- Helpers the trading server's files share -----------------------------

// The answer extension container: a count byte, a directory of 5-byte
// entries (tag, u32 length) sized to a multiple of four entries (at least
// four), then the items' bytes in directory order.
class TradingItems {
public:
    void Add(uint8_t tag, const Bytes& data) { items_.emplace_back(tag, data); }
    void AddText(uint8_t tag, const std::string& text) {
        Bytes b(text.begin(), text.end());
        b.push_back(0);
        Add(tag, b);
    }
    void AddU32(uint8_t tag, uint32_t value);
    void AddU64(uint8_t tag, uint64_t value);
    Bytes Build() const;
    // Reads a container; false when its directory and lengths do not add up
    // to exactly the size.
    static bool Parse(const uint8_t* data, size_t size, std::map<uint8_t, Bytes>* items);

private:
    std::vector<std::pair<uint8_t, Bytes>> items_;
};

// The built-in dictionaries of function types 0, 1 and 2 in the serialised
// form the client imports (version 4: field infos, then structs).
std::vector<Bytes> BuildTradingDictionaries();
// The MD5 digest of the bytes (16 bytes).
Bytes Md5(const Bytes& data);

// Values of an IX request dataset of a struct of the function type: field
// id to text, secure fields deciphered under `ix_key`. A text with the "IX,"
// header names its columns; one without has the struct's. False when the
// dataset cannot be read as the struct or holds no row.
bool ReadTradingDataset(uint8_t func_type, uint16_t structure, const uint8_t* data, size_t size,
                        const std::string& ix_key, std::map<uint16_t, std::string>* values);
// The text of an answer dataset as the dictionary defines it: summary line
// "return|text|total|||" and the rows in the struct's columns, with neither
// header nor field line.
std::string TradingAnswerText(uint16_t structure, int32_t return_no, const std::string& text,
                              const std::vector<TradingRow>& rows);

}  // namespace loopback
