// The RPC functions of the INET server (family 11):
//   4560  heartbeat: one byte 0
//   4561  touch (61 bytes: device, local address, hardware address, build,
//         client type, version): answers the client's address as seen
//         (16 bytes) and 16 free bytes
//   4562  session key (the client's address and a 0 byte): the same answer
//   4563  login (server number, user name and password of 16 bytes each):
//         one byte 0, or an error answer when the account is unknown
//   4565  invoke: the option holds the caller's domain, the call's name and
//         the user's zone, entry point and organisation; the body three
//         blocks: the user's record, the call header ("VUID:ServerID" among
//         it) and the parameters. Calls are answered by the service of their
//         name (see RpcSide::AddService), only after a login.
// Clients from protection level 1 on send logins and invokes under the
// connection's Blowfish key (InetConfig::peer_key); answers go back under it.
// Built-in services: "echo" (answers who called: "vuid=V uid=U server=S
// name=N|" and the parameters), "silent" (never answers), "error" (error
// answer, code from the parameters' text), "route" (answers the call's JSON
// options with the route option {"RI":"<parameters>"}; parameters starting
// with '-' give an error answer of that code), "kickout" (pushes a kick-out naming the
// caller, then answers "ok"), "usermanage" (pushes a user-management push
// with the caller's record, its UName replaced by the parameters, and a
// session-management push of flags 0x10/0xF0 and data 7 and 8 for the call's
// transaction, and does not answer).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/access.h"
#include "loopback/bytes.h"
#include "loopback/push.h"

namespace loopback {

enum RpcFunction : uint16_t {
    kFnRpcHeartbeat = 4560,
    kFnRpcTouch = 4561,
    kFnRpcSessionKey = 4562,
    kFnRpcLogin = 4563,
    kFnRpcInvoke = 4565,
};

// The record of a virtual user as invokes carry it.
struct RpcUserRecord {
    std::string device;
    Bytes ethernet_ip = Bytes(16, 0);
    Bytes mac = Bytes(6, 0);
    std::string build;
    uint16_t client_type = 0;
    uint32_t client_ver = 0;
    uint16_t entry_point = 0;
    uint8_t zone = 0;
    uint32_t uorg_id = 0;
    std::string uorg, uid;
    uint32_t role_id = 0;
    std::string uname;
    uint32_t access_code = 0;
    Bytes internet_ip = Bytes(16, 0);
    uint32_t server_id = 0, session_id = 0, ap_socket = 0;
};

Bytes EncodeUserRecord(const RpcUserRecord& user);
// Reads the record (its APSocketID may be missing); false when a field of
// the first seventeen is.
bool DecodeUserRecord(ByteReader& reader, RpcUserRecord* user);

struct RpcCall {
    uint64_t connection = 0;
    uint32_t request = 0;
    // The option.
    std::string option_domain, option_name;
    uint8_t zone = 0;
    uint16_t entry_point = 0;
    uint32_t uorg_id = 0;
    // The body.
    RpcUserRecord user;
    uint8_t from_extern = 0;
    std::string domain;
    std::string caller;  // "VUID:ServerID"
    uint32_t vuser_id = 0, server_id = 0;
    uint8_t call_type = 0, partition = 0, ms_flag = 0;
    std::string name;
    uint32_t code_page = 0;
    std::string options;  // the call's JSON options, when sent
    Bytes params;
};

// A service's answer: a body (and an option text), an error answer when
// error is not 0, or nothing at all when silent.
struct RpcResult {
    Bytes body;
    std::string option;
    int32_t error = 0;
    std::string error_text;
    bool silent = false;
};

using RpcHandler = std::function<RpcResult(const RpcCall&)>;

// Reads an invoke; false when a part of it is missing.
bool ParseRpcCall(const Bytes& option, const Bytes& body, RpcCall* call);

// The server's RPC state beside the INET state: services, faults, counters
// and the connection each user's last call came on. Thread-safe.
class RpcSide {
public:
    // The built-in services push through the function given (to the
    // connection with the id).
    using PushFn = std::function<void(const PushMessage&, uint64_t)>;
    explicit RpcSide(PushFn push);

    // Services are added before the server starts, each with its access
    // rule; one of a built-in name replaces it. Every invoke needs the RPC
    // login of its connection (the dispatcher answers -102 before one), so
    // a service serves only logged-in callers whatever its rule says
    // beyond that.
    void AddService(const std::string& name, AccessRule rule, RpcHandler handler) {
        services_[name] = std::move(handler);
        rules_[name] = std::move(rule);
    }
    // The services with their rules, by name.
    std::vector<ServiceEntry> Registry() const {
        std::vector<ServiceEntry> out;
        for (const auto& [name, rule] : rules_)
            out.push_back(ServiceEntry{"inet", "rpc", name, rule});
        return out;
    }
    const RpcHandler* FindService(const std::string& name) const {
        auto it = services_.find(name);
        return it != services_.end() ? &it->second : nullptr;
    }

    // Faults: touch and session-key answers cut to this many bytes (-1: whole).
    std::atomic<int> touch_answer_length{-1};
    std::atomic<int> session_key_answer_length{-1};

    // Counters: logins accepted, invokes answered by a service.
    std::atomic<uint64_t> logins{0};
    std::atomic<uint64_t> invokes{0};
    // The cipher code of the last login and of the last invoke received
    // (-1: none yet).
    std::atomic<int> login_cipher{-1};
    std::atomic<int> invoke_cipher{-1};

    void NoteCaller(uint32_t vuser_id, uint64_t connection) {
        std::lock_guard<std::mutex> lock(mu_);
        callers_[vuser_id] = connection;
    }
    // The connection of the user's last call, 0 for none.
    uint64_t ConnectionOf(uint32_t vuser_id) const {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = callers_.find(vuser_id);
        return it != callers_.end() ? it->second : 0;
    }

private:
    void AddBuiltinServices();

    PushFn push_;
    std::map<std::string, RpcHandler> services_;
    std::map<std::string, AccessRule> rules_;
    mutable std::mutex mu_;
    std::map<uint32_t, uint64_t> callers_;
};

}  // namespace loopback
