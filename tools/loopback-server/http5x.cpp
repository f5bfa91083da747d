// The HTTP server of family 14000: block headers, triple-DES bodies, the
// balance, touch, shake and trade paths.
#include "loopback/http5x.h"

#include <strings.h>

#include <atomic>
#include <cstring>
#include <random>

#include "http5x_request.h"
#include "http_framing.h"
#include "loopback/capture.h"
#include "safevcrt_text.h"
#include "tdes.h"
#include "tpki.h"

namespace loopback {
namespace {

constexpr DWORD kDesMode = 3;

std::atomic<uint64_t> g_next_session{1000};

std::string RandomKeyText(size_t length) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::random_device rd;
    std::string key(length, '0');
    for (char& c : key) c = kAlphabet[rd() % 62];
    return key;
}

std::string Base64(const uint8_t* data, size_t size) {
    std::string out(size * 4 / 3 + 8, '\0');
    const int n =
        Base64Encode(data, static_cast<int>(size), out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

std::string UrlEncoded(const std::string& text) {
    std::string out(text.size() * 3 + 1, '\0');
    const int n = UrlEncode(text.c_str(), out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

}  // namespace

struct Http5xServer::Peer {
    DesContext cipher;
    uint64_t session_id = 0;
};

Http5xServer::Http5xServer(Http5xConfig config) : config_(std::move(config)) {}

Http5xServer::~Http5xServer() { Stop(); }

void Http5xServer::AddTrade(uint32_t func_id, AccessRule rule, TradeHandler handler) {
    trades_[func_id] = std::move(handler);
    rules_[func_id] = std::move(rule);
}

std::vector<ServiceEntry> Http5xServer::Registry() const {
    std::vector<ServiceEntry> out;
    for (const auto& [id, rule] : rules_)
        out.push_back(ServiceEntry{"http", "trade", std::to_string(id), rule});
    return out;
}

bool Http5xServer::Start() {
    const std::string path =
        config_.data_folder + "/http5x-0-" + std::to_string(config_.size_code) + ".key";
    error_.clear();
    for (const auto& [id, rule] : rules_) {
        if (rule.access != Access::kUndeclared) continue;
        error_ = "the trade function " + std::to_string(id) + " has no access rule";
        return false;
    }
    if (!LoadOrMakeKeyPair(path, PKI_TYPE_SMALLRSA, config_.size_code, config_.renew_keys, &key_,
                           &error_))
        return false;
    server_.OnDefault([this](Connection& c, const Request& r) { OnRequest(c, r); });
    if (server_.Start()) return true;
    error_ = server_.error();
    return false;
}

void Http5xServer::Stop() { server_.Stop(); }

std::string Http5xServer::Status(int32_t code, const std::string& rest) const {
    const char s = config_.separator;
    return std::string(code == 0 ? "I" : "E") + s + std::to_string(code) + s + rest;
}

void Http5xServer::Reply(Connection& conn, Peer& peer, const Request& request,
                         const std::string& text, bool encipher, bool close) {
    Bytes content;
    ByteWriter w(content);
    w.U8(0);
    w.U8(1);
    w.U8(0);
    w.U8(encipher ? 1 : 0);
    w.U8(0);
    w.Raw(request.body.data() + 5, 4);  // the request's number
    w.U64(peer.session_id);
    w.U8(static_cast<uint8_t>(config_.separator));
    w.U16(0);
    Bytes body(text.begin(), text.end());
    {
        // Captured as a content in clear: the cipher byte says so.
        Bytes clear = content;
        clear[3] = 0;
        clear.insert(clear.end(), body.begin(), body.end());
        CaptureAnswer("http5x", 0, clear);
    }
    if (encipher) {
        const DWORD unit = DesKeyLength(&peer.cipher);
        body.resize((body.size() + unit - 1) / unit * unit, 0);
        DesEncrypt(&peer.cipher, body.data(), static_cast<DWORD>(body.size()));
    }
    w.Raw(body);
    Answer a;
    const std::string http = HttpAnswer(content, close);
    a.body.assign(http.begin(), http.end());
    conn.Reply(a);
    if (close) conn.End();
}

std::string Http5xServer::Touch() {
    // "type" is the size selector the client makes its own key pair with.
    std::string text = "type=" + std::to_string(config_.size_code) + "&pkey=" +
                       UrlEncoded(Base64(key_.public_key.data(), key_.public_key.size()));
    if (config_.sign_key) {
        const Bytes signature = config_.sign_key(key_.public_key);
        if (!signature.empty())
            text += "&sign=" + UrlEncoded(Base64(signature.data(), signature.size()));
    }
    return Status(0, text);
}

std::string Http5xServer::Shake(Peer&, const std::string& text, std::string* session_key) {
    if (text.compare(0, 5, "skey=") != 0) return Status(-2, "shake body without skey");
    Bytes sealed = FromUrlBase64(text.substr(5));
    if (sealed.empty()) return Status(-2, "client key does not decode");
    TPKI pki;
    sealed.resize(sealed.size() + 4096, 0);
    const int n =
        pki.PkiDecrypt(PKI_TYPE_SMALLRSA, sealed.data(), static_cast<DWORD>(sealed.size() - 4096),
                       static_cast<DWORD>(sealed.size()), key_.private_key.data());
    if (n < 1) return Status(-3, "client key not enciphered with the server key");
    Bytes client_key(sealed.size());
    const std::string b64(sealed.begin(), sealed.begin() + n);
    const int m = Base64Decode(b64.c_str(), client_key.data(), static_cast<int>(client_key.size()));
    if (m != static_cast<int>(pki.PkiKeyBytes(PKI_TYPE_SMALLRSA, config_.size_code, TRUE)))
        return Status(-3, "client key of a wrong length");
    const std::string key = RandomKeyText(24);
    Bytes out(4096, 0);
    std::copy(key.begin(), key.end(), out.begin());
    const int k = pki.PkiEncrypt(PKI_TYPE_SMALLRSA, out.data(), static_cast<DWORD>(key.size()),
                                 static_cast<DWORD>(out.size()), client_key.data());
    if (k < 1) return Status(-3, "session key cannot be enciphered with the client key");
    *session_key = key;
    return Status(0, "Key=" + UrlEncoded(Base64(out.data(), static_cast<size_t>(k))));
}

TradeResult Http5xServer::Trade(Connection& conn, Peer& peer, const std::string& text,
                                std::string* answer) {
    TradeCall call;
    call.connection = conn.id();
    call.func_type = HttpParam(text, "FUNCTYPE");
    call.func_id = HttpParam(text, "FUNCID");
    call.branch = HttpParam(text, "BRANCHID");
    call.text = text;
    auto it = trades_.find(call.func_id);
    TradeResult result;
    if (it == trades_.end()) {
        result.ok = false;
        result.code = -1;
        result.text = "unknown function " + std::to_string(call.func_id);
    } else {
        result = it->second(call);
    }
    if (result.ok && peer.session_id == 0) peer.session_id = ++g_next_session;
    if (result.raw) {
        *answer = result.text;
        return result;
    }
    const char s = config_.separator;
    // Built by appending: g++ 12 reports a false overlap for a literal plus
    // a temporary string.
    std::string out(1, result.ok ? '0' : '1');
    out += s;
    if (!result.ok) {
        out += std::to_string(result.code);
        out += s;
    }
    *answer = out + result.text;
    return result;
}

void Http5xServer::FinishTrade(Connection& conn, const Request& request, const TradeResult& result,
                               const std::string& answer, bool close) {
    if (result.then == TradeResult::Then::kDrop) return;
    if (result.then == TradeResult::Then::kClose) {
        conn.End();
        return;
    }
    if (!conn.state()) return;
    Reply(conn, *static_cast<Peer*>(conn.state().get()), request, answer, true, close);
}

void Http5xServer::OnRequest(Connection& conn, const Request& request) {
    if (!conn.state()) {
        auto peer = std::make_shared<Peer>();
        DesInit(&peer->cipher, config_.stored_key.c_str(), kDesMode);
        conn.state() = peer;
    }
    Peer& peer = *static_cast<Peer*>(conn.state().get());
    HttpCall call;
    const HttpRead read = ReadHttpCall(request, &peer.cipher, &call);
    if (read == HttpRead::kNotOurs) {
        conn.End();  // not a request of this server
        return;
    }
    const std::string& path = call.path;
    const bool close = call.close;
    if (read == HttpRead::kNoBlock) {
        Answer a;
        const std::string http = HttpAnswer(Bytes{'n', 'o', ' ', 'b', 'l', 'o', 'c', 'k'}, close);
        a.body.assign(http.begin(), http.end());
        conn.Reply(a);
        if (close) conn.End();
        return;
    }
    if (read == HttpRead::kUndecipherable) {
        Reply(conn, peer, request, Status(-2, "body does not decipher"), false, close);
        return;
    }
    const bool enciphered = call.enciphered;
    const std::string& text = call.text;
    const std::string load =
        "now=" + std::to_string(config_.current_load) + "&max=" + std::to_string(config_.max_load);
    const bool heartbeat = path == "/Trade.dll?FUNCTYPE=0&FUNCID=0" && text.empty();
    if (heartbeat && conn.fault() == Fault::kSilentHeartbeat) return;
    if (path == "/Session.dll?CMD=sslbalance" || heartbeat) {
        Reply(conn, peer, request, Status(0, load), false, close);
    } else if (path == "/Session.dll?CMD=ssltouch") {
        Reply(conn, peer, request, Touch(), false, close);
    } else if (path == "/Session.dll?CMD=sslshake") {
        std::string key;
        const std::string answer =
            enciphered ? Shake(peer, text, &key) : Status(-2, "shake body not enciphered");
        Reply(conn, peer, request, answer, false, close);
        // Calls after the shake travel under the session key.
        if (!key.empty()) DesInit(&peer.cipher, key.c_str(), kDesMode);
    } else if (path.compare(0, 11, "/Trade.dll?") == 0) {
        if (!enciphered) {
            std::string refusal(1, '1');
            refusal += config_.separator;
            refusal += "-2";
            refusal += config_.separator;
            refusal += "trade call not enciphered";
            Reply(conn, peer, request, refusal, false, close);
            return;
        }
        std::string answer;
        const TradeResult result = Trade(conn, peer, text, &answer);
        if (result.delay_ms <= 0) {
            FinishTrade(conn, request, result, answer, close);
            return;
        }
        // Later, on the loop thread, if the connection is still there.
        server_.PostAfter(result.delay_ms, [this, id = conn.id(), request, result, answer, close] {
            server_.ForEachConnection([&](Connection& c) {
                if (c.id() == id) FinishTrade(c, request, result, answer, close);
            });
        });
    } else {
        Reply(conn, peer, request, Status(-4, "unknown path"), false, close);
    }
}

}  // namespace loopback
