// The RPC functions of the INET server: touch, session key, login and
// invokes answered by service, with the built-in services.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "inet_peer.h"

namespace loopback {
namespace {

constexpr size_t kTouchBody = 61;
constexpr size_t kSessionKeyBody = 17;
constexpr size_t kLoginBody = 37;
constexpr size_t kAddressAnswer = 32;

std::string Field(const Bytes& body, size_t offset, size_t size) {
    const char* p = reinterpret_cast<const char*>(body.data() + offset);
    return std::string(p, strnlen(p, size));
}

RpcResult Text(const std::string& text) {
    RpcResult r;
    r.body.assign(text.begin(), text.end());
    return r;
}

}  // namespace

void InetServer::OnRpcTouch(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& body) {
    const bool touch = request.function == kFnRpcTouch;
    if (body.size() < (touch ? kTouchBody : kSessionKeyBody)) {
        Error(conn, request, -2, "RPC touch request of a wrong length");
        return;
    }
    if (touch) peer.client_type = static_cast<uint16_t>(body[54] | (body[55] << 8));
    Bytes answer(kAddressAnswer, 0);
    conn.PeerAddress(answer.data());
    const int cut = touch ? rpc_.touch_answer_length.load() : rpc_.session_key_answer_length.load();
    if (cut >= 0) answer.resize(std::min(answer.size(), static_cast<size_t>(cut)));
    Answer(conn, peer, request, answer);
}

void InetServer::OnRpcLogin(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& body) {
    if (body.size() < kLoginBody) {
        Error(conn, request, -2, "RPC login request of a wrong length");
        return;
    }
    if (!accounts_.Check(Field(body, 4, 16), Field(body, 20, 16))) {
        Error(conn, request, -101, "RPC login refused");
        return;
    }
    peer.rpc_logged_in = true;
    rpc_.logins.fetch_add(1);
    Answer(conn, peer, request, Bytes{0});
}

void InetServer::OnRpcInvoke(Connection& conn, Peer& peer, const Request& request,
                             const Bytes& body) {
    if (!peer.rpc_logged_in) {
        Error(conn, request, -102, "RPC call before login");
        return;
    }
    RpcCall call;
    call.connection = conn.id();
    call.request = request.request;
    if (!ParseRpcCall(request.option, body, &call)) {
        Error(conn, request, -2, "RPC call of a wrong form");
        return;
    }
    rpc_.NoteCaller(call.vuser_id, call.connection);
    const RpcHandler* handler = rpc_.FindService(call.name);
    if (handler == nullptr) {
        Error(conn, request, -7, "no such RPC service: " + call.name);
        return;
    }
    const RpcResult result = (*handler)(call);
    if (result.silent) return;
    rpc_.invokes.fetch_add(1);
    if (result.error != 0) {
        Error(conn, request, result.error, result.error_text);
        return;
    }
    Answer(conn, peer, request, result.body, result.option);
}

void InetServer::AddBuiltinRpcServices() {
    rpc_.AddService("echo", [](const RpcCall& c) {
        RpcResult r = Text("vuid=" + std::to_string(c.vuser_id) + " uid=" + c.user.uid +
                           " server=" + std::to_string(c.server_id) + " name=" + c.name + "|");
        r.body.insert(r.body.end(), c.params.begin(), c.params.end());
        return r;
    });
    rpc_.AddService("silent", [](const RpcCall&) {
        RpcResult r;
        r.silent = true;
        return r;
    });
    rpc_.AddService("error", [](const RpcCall& c) {
        RpcResult r;
        r.error = std::atoi(std::string(c.params.begin(), c.params.end()).c_str());
        r.error_text = "RPC service error";
        return r;
    });
    rpc_.AddService("route", [](const RpcCall& c) {
        const std::string params(c.params.begin(), c.params.end());
        RpcResult r;
        if (!params.empty() && params[0] == '-') {
            r.error = std::atoi(params.c_str());
            r.error_text = "route reset";
            return r;
        }
        r = Text(c.options);
        r.option = "{\"RI\":\"" + params + "\"}";
        return r;
    });
    rpc_.AddService("kickout", [this](const RpcCall& c) {
        PushSpec spec;
        spec.type = 102;
        spec.ap = "kick";
        const uint8_t address[16] = {0};
        spec.payload = KickOutPayload(std::to_string(c.vuser_id), address, c.request);
        Push(spec, c.connection);
        return Text("ok");
    });
    rpc_.AddService("usermanage", [this](const RpcCall& c) {
        RpcUserRecord user = c.user;
        user.uname.assign(c.params.begin(), c.params.end());
        PushSpec manage;
        manage.command = kPushChain;
        manage.type = 601;
        manage.link = c.request;
        manage.payload = EncodeUserRecord(user);
        Push(manage, c.connection);
        PushSpec flags = manage;
        flags.type = 605;
        flags.payload.clear();
        ByteWriter w(flags.payload);
        for (uint32_t v : {0x10u, 0xF0u, 7u, 8u}) w.U32(v);
        Push(flags, c.connection);
        RpcResult r;
        r.silent = true;
        return r;
    });
}

}  // namespace loopback
