// The INET server: family 11 on a loopback Server with the functions of an
// INET host.
//   9900  loader and probe: byte 0, maximum load (offset 1), current load
//         (offset 5), zero-filled to 30 bytes
//   9901  touch: the client's address as seen (16 bytes), 20 free bytes,
//         the server time (32-bit seconds), then the protection block: empty
//         below EncryptLv 2; else the seven protection bytes, the server's
//         public key and the root key's signature over it (blocks)
//   9902  key exchange: checks the client's public key against its digest,
//         answers byte 0 and a block holding the session key enciphered with
//         the client's public key as a block; the session cipher is on from
//         the next request
//   9803  named services by name (a table; see AddService)
//   9908  redirects by request number (a table; see AddRedirect)
//   9905  heartbeat, 9906 logout: one byte 0
//   9909  version: its 22 bytes back
//   any function given a raw handler (AddRaw): the handler's answer
// Any other function is answered with an error answer (function 100).
// Answers go out under the cipher and compression of their request. A
// request whose body does not decode, or whose kind is not 11, ends its
// connection.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "loopback/access.h"
#include "loopback/accounts.h"
#include "loopback/protection.h"
#include "loopback/push.h"
#include "loopback/rpc.h"
#include "loopback/server.h"
#include "loopback/server_keys.h"
#include "loopback/sign_on_tokens.h"
#include "loopback/social_bindings.h"
#include "loopback/trade_logins.h"

namespace loopback {

// Function numbers of the family.
enum InetFunction : uint16_t {
    kFnError = 100,
    kFnService = 9803,
    kFnLoader = 9900,
    kFnTouch = 9901,
    kFnKeyExchange = 9902,
    kFnHeartbeat = 9905,
    kFnLogout = 9906,
    kFnRedirect = 9908,
    kFnVersion = 9909,
};

// What the touch answer carries as the signature of the server's key.
enum class TouchSignature { kRight, kEmpty, kWrong };

struct InetConfig {
    std::string data_folder;  // keys, root certificate, accounts
    KeySettings keys;
    SessionSettings session;
    uint32_t max_load = 100;
    uint32_t current_load = 1;
    // The account written to a new accounts file (a placeholder test
    // account; real ones are added to the file).
    std::string default_aid = "loopback";
    std::string default_password = "loopback";
    // The Blowfish key text each connection starts with, until a touch
    // hands over another (the engine's "Peer"/"BlowfishKey"; a placeholder
    // of its default form). RPC clients protect their requests with it.
    std::string peer_key = "abcd123-456!?";
};

// One answer fragment of a named service or redirect.
struct Fragment {
    std::string option;  // JSON text (sent with its NUL), empty for none
    Bytes body;
};

// A handler's result: fragments (the last one completes the request) or a
// server error (error answer with code and text when code is not 0).
struct ServiceResult {
    std::vector<Fragment> fragments;
    int32_t error = 0;
    std::string error_text;
};

struct ServiceCall {
    uint64_t connection = 0;
    // The account logged in on the connection (see SetConnectionUser);
    // empty while none is. The services that keep a user's data serve this
    // account, never one a request merely names.
    std::string user;
    std::string name;
    std::string option;  // the option's JSON text after the name, if any
    Bytes body;
};

struct RedirectCall {
    uint64_t connection = 0;
    uint16_t req_no = 0;
    uint8_t target = 0;
    bool bridge = false;
    // The connection holds the real-time Hong Kong quote right.
    bool hong_kong_real_time = false;
    Bytes body;
};

// A raw command: the function number is the command, the option and the
// body are the client's as they came.
struct RawCall {
    uint64_t connection = 0;
    uint16_t function = 0;
    Bytes option;
    Bytes body;
};

using ServiceHandler = std::function<ServiceResult(const ServiceCall&)>;
// The answer a user service gives a caller without a login, in the
// service's own form (a dataset, a JSON head, ...).
using NoLoginAnswer = std::function<ServiceResult(const ServiceCall&)>;
using RedirectHandler = std::function<ServiceResult(const RedirectCall&)>;
using RawHandler = std::function<ServiceResult(const RawCall&)>;

class FileService;

class InetServer {
public:
    explicit InetServer(InetConfig config);
    ~InetServer();
    InetServer(const InetServer&) = delete;
    InetServer& operator=(const InetServer&) = delete;

    // Tables are filled before Start. The built-in services are "echo",
    // "echo.fragments", "fragments", "route", "error", "push" and
    // "checkacc". A name is added once: adding a name that a service
    // (named or stream) already has makes Start fail, naming it, so that no
    // service silently takes another's place.
    //
    // Every service comes with its access rule (loopback/access.h); one
    // registered without a rule makes Start fail, naming it. The dispatcher
    // checks the rule's own part before the handler runs: a user service
    // answers a caller without a login with `no_login` (an error answer -3
    // when none is given), an operator service takes only requests whose
    // body starts with "key=<operator key>&" (see SetOperatorKey), which it
    // hands on without that prefix, and refuses every other with an error
    // answer. Owners of named objects are the handlers' to check.
    void AddService(const std::string& name, AccessRule rule, ServiceHandler handler,
                    NoLoginAnswer no_login = {});
    // Puts the handler in place of the named service added before (a
    // service that answers a name in a fuller way than the one it
    // replaces); false when there is none of that name.
    bool ReplaceService(const std::string& name, AccessRule rule, ServiceHandler handler,
                        NoLoginAnswer no_login = {});
    void AddRedirect(uint16_t req_no, AccessRule rule, RedirectHandler handler);
    void AddRaw(uint16_t function, AccessRule rule, RawHandler handler);
    // Every service registered (named, stream, redirects, raw functions,
    // then the RPC side's), with its rule, in the order of registration.
    std::vector<ServiceEntry> Registry() const;
    // The key operator services take (before Start); while none is set they
    // refuse every request.
    void SetOperatorKey(std::string key) { operator_key_ = std::move(key); }

    // The answers of a named service that answers by itself (the file
    // service): any number of fragments, now or later.
    class Reply {
    public:
        // One answer fragment; completion 100 ends the request.
        void Send(const Bytes& body, uint8_t completion);
        Connection& connection() { return *conn_; }
        // Runs fn on the loop thread after the delay with a reply to the
        // same request; nothing when the connection has gone meanwhile.
        void After(int milliseconds, std::function<void(Reply&)> fn);

    private:
        friend class InetServer;
        InetServer* server_ = nullptr;
        Connection* conn_ = nullptr;
        Request request_;
    };
    using StreamHandler = std::function<void(const ServiceCall&, Reply&)>;
    // What a connection must have done before a stream service serves it;
    // before that the service answers a server error (-9).
    enum class Gate {
        kNone,
        // opened its session: touched, and at protection level 2 or more
        // exchanged its keys
        kOpenedSession,
        // and passed an account check on the connection: "checkacc", or a
        // user's check-user login by password or token
        kCheckedAccount,
    };
    // A user rule needs the account check as kCheckedAccount does.
    void AddStreamService(const std::string& name, AccessRule rule, StreamHandler handler,
                          Gate gate = Gate::kNone);
    // Records the account logged in on the connection: a user's check-user
    // login, a passed account check ("checkacc") or, on a connection
    // without a login, the registration of a new account with its SMS code.
    // The connection has then passed an account check, and its named
    // services' calls carry the account as ServiceCall::user (loop thread).
    void SetConnectionUser(uint64_t connection, const std::string& account);
    // Grants the connection real-time Hong Kong quotes, and tells whether it
    // has them (loop thread; a connection that has gone has none).
    void GrantHongKongRealTime(uint64_t connection);
    bool HongKongRealTime(uint64_t connection);
    // The file service, confined to "files" in the data folder.
    FileService& files() { return *files_; }

    // Loads or makes the keys and accounts, then listens; false on
    // failure, with the reason in error().
    bool Start();
    const std::string& error() const { return error_; }
    void Stop();
    uint16_t port() const { return server_.port(); }
    Server& server() { return server_; }
    const ServerKeys& keys() const { return keys_; }
    Accounts& accounts() { return accounts_; }
    // The single sign-on tokens its services share.
    SignOnTokens& sign_on_tokens() { return sign_on_tokens_; }
    // The users' bound social and trade accounts, which the binding
    // services change and the single sign-on service reads.
    SocialBindings& social_bindings() { return social_bindings_; }
    void SetTouchSignature(TouchSignature s) { signature_.store(s); }
    // The RPC functions' services, faults and counters (loopback/rpc.h).
    RpcSide& rpc() { return rpc_; }
    // How many tokens the built-in logins hold (loopback/trade_logins.h).
    TradeLoginCounts login_counts() const { return login_counts_(); }

    // Pushes to the connection with the id (0: every connection).
    void Push(const PushMessage& message, uint64_t connection = 0);

    // Called on the loop thread after a user's check-user login succeeded
    // (by token or password; not the device check), with the connection and
    // the account, just before the login's answer is written. Set before
    // Start.
    using UserLoginHook = std::function<void(uint64_t connection, const std::string& account)>;
    void SetUserLoginHook(UserLoginHook hook) { user_login_hook_ = std::move(hook); }
    const UserLoginHook& user_login_hook() const { return user_login_hook_; }

    // The connection state the handlers share (loop thread only).
    struct Peer;

private:
    using Route = void (InetServer::*)(Connection&, Peer&, const Request&, const Bytes&);
    void Handle(Connection& conn, const Request& request, Route route);
    // An answer whose option does not fit its header is an error answer
    // instead.
    void Answer(Connection& conn, Peer& peer, const Request& request, const Bytes& body,
                const std::string& option = {}, uint8_t completion = 100);
    static bool OptionFits(const std::string& option);
    void Error(Connection& conn, const Request& request, int32_t code, const std::string& text);
    void SendResult(Connection& conn, Peer& peer, const Request& request,
                    const ServiceResult& result);
    void SendPush(Connection& conn, const PushMessage& message);

    void OnLoader(Connection&, Peer&, const Request&, const Bytes&);
    void OnTouch(Connection&, Peer&, const Request&, const Bytes&);
    void OnKeyExchange(Connection&, Peer&, const Request&, const Bytes&);
    void OnService(Connection&, Peer&, const Request&, const Bytes&);
    void OnRedirect(Connection&, Peer&, const Request&, const Bytes&);
    void OnRaw(Connection&, Peer&, const Request&, const Bytes&);
    void OnOneByte(Connection&, Peer&, const Request&, const Bytes&);
    void OnVersion(Connection&, Peer&, const Request&, const Bytes&);
    void OnUnknown(Connection&, Peer&, const Request&, const Bytes&);
    void AddBuiltinServices();
    void OnRpcTouch(Connection&, Peer&, const Request&, const Bytes&);
    void OnRpcLogin(Connection&, Peer&, const Request&, const Bytes&);
    void OnRpcInvoke(Connection&, Peer&, const Request&, const Bytes&);
    ServiceResult CheckAcc(const ServiceCall& call);
    ServiceResult PushService(Connection& conn, const ServiceCall& call);
    // Records a registration (a rule replaced for a name that is there).
    void Register(const std::string& kind, const std::string& name, const AccessRule& rule);
    // The dispatcher's part of an operator rule: whether the body starts
    // with the operator key, which is then taken off it.
    bool OperatorCall(Bytes* body) const;

    InetConfig config_;
    Server server_{Family::k11};
    ServerKeys keys_;
    Accounts accounts_;
    SignOnTokens sign_on_tokens_;
    SocialBindings social_bindings_;
    std::atomic<TouchSignature> signature_{TouchSignature::kRight};
    std::map<std::string, ServiceHandler> services_;
    std::map<std::string, StreamHandler> stream_services_;
    std::map<std::string, Gate> gates_;
    std::map<std::string, AccessRule> rules_;  // named and stream services
    std::map<std::string, NoLoginAnswer> no_login_;
    std::map<uint16_t, AccessRule> redirect_rules_, raw_rules_;
    std::vector<ServiceEntry> registry_;
    std::string operator_key_;
    // Names added twice (Start fails on them).
    std::vector<std::string> twice_;
    std::unique_ptr<FileService> files_;
    std::function<TradeLoginCounts()> login_counts_;
    UserLoginHook user_login_hook_;
    std::string error_;
    std::map<uint16_t, RedirectHandler> redirects_;
    std::map<uint16_t, RawHandler> raws_;
    RpcSide rpc_{
        [this](const PushMessage& message, uint64_t connection) { Push(message, connection); }};
};

}  // namespace loopback
