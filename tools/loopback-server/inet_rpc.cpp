// The RPC functions of the INET server: touch, session key, login and
// invokes answered by service.
#include <algorithm>
#include <cstring>

#include "inet_peer.h"

namespace loopback {
namespace {

constexpr size_t kRpcTouchBody = 61;
constexpr size_t kSessionKeyBody = 17;
constexpr size_t kLoginBody = 37;
constexpr size_t kAddressAnswer = 32;

std::string Field(const Bytes& body, size_t offset, size_t size) {
    const char* p = reinterpret_cast<const char*>(body.data() + offset);
    return std::string(p, strnlen(p, size));
}

}  // namespace

void InetServer::OnRpcTouch(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& body) {
    const bool touch = request.function == kFnRpcTouch;
    if (body.size() < (touch ? kRpcTouchBody : kSessionKeyBody)) {
        Error(conn, request, -2, "RPC touch request of a wrong length");
        return;
    }
    if (touch) peer.client_type = ByteReader(body).U16At(54);
    Bytes answer(kAddressAnswer, 0);
    conn.PeerAddress(answer.data());
    const int cut = touch ? rpc_.touch_answer_length.load() : rpc_.session_key_answer_length.load();
    if (cut >= 0) answer.resize(std::min(answer.size(), static_cast<size_t>(cut)));
    Answer(conn, peer, request, answer);
}

void InetServer::OnRpcLogin(Connection& conn, Peer& peer, const Request& request,
                            const Bytes& body) {
    rpc_.login_cipher = request.flags >> 6;
    if (body.size() < kLoginBody) {
        Error(conn, request, -2, "RPC login request of a wrong length");
        return;
    }
    const Accounts::Verdict verdict = accounts_.Verify(Field(body, 4, 16), Field(body, 20, 16));
    if (verdict.held_ms != 0) {
        Error(conn, request, kLoginHeldCode,
              "RPC login held after too many wrong passwords: try again in " +
                  std::to_string(LoginHeldSeconds(verdict.held_ms)) + " s");
        return;
    }
    if (!verdict.right) {
        Error(conn, request, -101, "RPC login refused");
        return;
    }
    peer.rpc_logged_in = true;
    rpc_.logins.fetch_add(1);
    Answer(conn, peer, request, Bytes{0});
}

void InetServer::OnRpcInvoke(Connection& conn, Peer& peer, const Request& request,
                             const Bytes& body) {
    rpc_.invoke_cipher = request.flags >> 6;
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

}  // namespace loopback
