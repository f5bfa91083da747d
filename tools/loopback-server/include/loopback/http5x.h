// The HTTP server of family 14000: HTTP/1.1 POST requests whose content is a
// 20-byte block header (byte 3 = 1: the rest is enciphered with the
// connection's triple-DES cipher, zero-filled to whole 24-byte units) and
// a body. The cipher starts keyed with the stored key text and is re-keyed
// with the session key once a shake has been answered.
//   /Session.dll?CMD=sslbalance      I|0|now=<current>&max=<maximum>
//   /Session.dll?CMD=ssltouch        I|0|type=<size code>&pkey=<server key>
//                                    [&sign=<root key's signature over it>]
//                                    (both base64, then URL-encoded)
//   /Session.dll?CMD=sslshake        body "skey=<client key>" enciphered;
//                                    I|0|Key=<session key under the
//                                    client's public key, base64, URL-encoded>
//   /Trade.dll?FUNCTYPE=0&FUNCID=0   without body: the heartbeat and load
//                                    request, I|0|now=<current>&max=<maximum>
//   /Trade.dll?                      a trade call: FUNCTYPE=..&FUNCID=..&
//                                    BRANCHID=..&[more&]<body>, enciphered;
//                                    answered "0|<text>" or "1|<code>|<text>"
//                                    enciphered, the session id in the block
//                                    header
// Answer texts separate their fields with the configured separator (the
// '|' of the trade answers above stands for it too). A request that asks for
// "Connection: Close" is answered with the same and the connection ends; any
// other stays open. A request that is not HTTP ends its connection.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "loopback/access.h"
#include "loopback/bytes.h"
#include "loopback/server.h"
#include "loopback/server_keys.h"

namespace loopback {

struct Http5xConfig {
    std::string data_folder;  // the server's key pair
    uint8_t size_code = 2;    // of the small RSA key pair
    // The stored key text both sides key triple DES with before the shake
    // (a placeholder of the usual form: four capitals, two punctuation
    // marks, four digits, one punctuation mark, two digits).
    std::string stored_key = "LOOP-+2026=00";
    char separator = '|';
    uint32_t current_load = 1;
    uint32_t max_load = 100;
    // A key pair file that cannot be read is replaced by a new pair instead
    // of stopping the start.
    bool renew_keys = false;
    // Signs the server's public key for the touch answer ("&sign=" after
    // the key, base64 and URL-encoded), so that clients check it against
    // their root certificate; unset: the key goes unsigned.
    std::function<Bytes(const Bytes&)> sign_key;
};

struct TradeCall {
    uint64_t connection = 0;
    uint32_t func_type = 0;
    uint32_t func_id = 0;
    uint32_t branch = 0;
    std::string text;  // the whole deciphered text (parameters and body)
};

struct TradeResult {
    bool ok = true;
    int32_t code = 0;  // failures
    std::string text;  // after "0|" or "1|<code>|"
    // The text is the whole answer: nothing is put in front of it.
    bool raw = false;
    // What becomes of the call: answered, never answered (the connection
    // stays), or the connection ends unanswered.
    enum class Then { kAnswer, kDrop, kClose };
    Then then = Then::kAnswer;
    // The answer (or the end) comes this many milliseconds later.
    int delay_ms = 0;
};

using TradeHandler = std::function<TradeResult(const TradeCall&)>;

class Http5xServer {
public:
    explicit Http5xServer(Http5xConfig config);
    ~Http5xServer();
    Http5xServer(const Http5xServer&) = delete;
    Http5xServer& operator=(const Http5xServer&) = delete;

    // Trade calls by FUNCID, set before Start, each with its access rule
    // (loopback/access.h; one without a rule makes Start fail). A trade call
    // carries its login and password itself: the handlers check them, the
    // dispatcher has no login of its own to look at. Without a handler a
    // call is answered "1|-1|unknown function <id>".
    void AddTrade(uint32_t func_id, AccessRule rule, TradeHandler handler);
    // The trade functions with their rules, by number.
    std::vector<ServiceEntry> Registry() const;
    // Loads or makes the key pair, then listens; false on failure, with the
    // reason in error().
    bool Start();
    const std::string& error() const { return error_; }
    void Stop();
    uint16_t port() const { return server_.port(); }
    Server& server() { return server_; }
    const KeyPair& key() const { return key_; }
    // Requests answered so far (all connections).
    uint64_t requests() const { return server_.requests(); }

    struct Peer;

private:
    void OnRequest(Connection& conn, const Request& request);
    void Reply(Connection& conn, Peer& peer, const Request& request, const std::string& text,
               bool encipher, bool close);
    std::string Touch();
    std::string Shake(Peer& peer, const std::string& text, std::string* session_key);
    TradeResult Trade(Connection& conn, Peer& peer, const std::string& text, std::string* answer);
    void FinishTrade(Connection& conn, const Request& request, const TradeResult& result,
                     const std::string& answer, bool close);
    std::string Status(int32_t code, const std::string& rest) const;

    Http5xConfig config_;
    Server server_{Family::k14000};
    KeyPair key_;
    std::map<uint32_t, TradeHandler> trades_;
    std::map<uint32_t, AccessRule> rules_;
    std::string error_;
};

}  // namespace loopback
