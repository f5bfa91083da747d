// The INET server's frame: per-connection state, body decoding, answers
// under the request's protection, error answers, and the small functions
// (heartbeat, logout, version).
#include <cstring>

#include "inet_peer.h"
#include "loopback/capture.h"
#include "loopback/file_service.h"

namespace loopback {

InetServer::InetServer(InetConfig config)
    : config_(std::move(config)),
      files_(std::make_unique<FileService>(config_.data_folder + "/files")) {
    AddBuiltinServices();
    files_->Register(*this);
    // A connection's sign-on tokens go with it.
    server_.OnClose([this](Connection& conn) { sign_on_tokens_.Closed(conn.id()); });
}

InetServer::~InetServer() { Stop(); }

void InetServer::Register(const std::string& kind, const std::string& name,
                          const AccessRule& rule) {
    for (ServiceEntry& entry : registry_) {
        if (entry.server == "inet" && entry.kind == kind && entry.name == name) {
            entry.rule = rule;
            return;
        }
    }
    registry_.push_back(ServiceEntry{"inet", kind, name, rule});
}

void InetServer::AddService(const std::string& name, AccessRule rule, ServiceHandler handler,
                            NoLoginAnswer no_login) {
    if (services_.count(name) != 0 || stream_services_.count(name) != 0) twice_.push_back(name);
    services_[name] = std::move(handler);
    rules_[name] = rule;
    no_login_[name] = std::move(no_login);
    Register("named", name, rule);
}

bool InetServer::ReplaceService(const std::string& name, AccessRule rule, ServiceHandler handler,
                                NoLoginAnswer no_login) {
    auto it = services_.find(name);
    if (it == services_.end()) return false;
    it->second = std::move(handler);
    rules_[name] = rule;
    no_login_[name] = std::move(no_login);
    Register("named", name, rule);
    return true;
}

void InetServer::AddStreamService(const std::string& name, AccessRule rule, StreamHandler handler,
                                  Gate gate) {
    if (services_.count(name) != 0 || stream_services_.count(name) != 0) twice_.push_back(name);
    stream_services_[name] = std::move(handler);
    gates_[name] = rule.access == Access::kUser ? Gate::kCheckedAccount : gate;
    rules_[name] = rule;
    Register("stream", name, rule);
}

std::vector<ServiceEntry> InetServer::Registry() const {
    std::vector<ServiceEntry> all = registry_;
    const std::vector<ServiceEntry> rpc = rpc_.Registry();
    all.insert(all.end(), rpc.begin(), rpc.end());
    return all;
}

bool InetServer::OperatorCall(Bytes* body) const {
    const std::string prefix = "key=" + operator_key_ + "&";
    if (operator_key_.empty() || body->size() < prefix.size()) return false;
    // Compared in full whatever the first difference, so that the time an
    // answer takes tells nothing of the key.
    unsigned char differ = 0;
    for (size_t i = 0; i < prefix.size(); ++i)
        differ |= static_cast<unsigned char>((*body)[i] ^ static_cast<unsigned char>(prefix[i]));
    if (differ != 0) return false;
    body->erase(body->begin(), body->begin() + static_cast<long>(prefix.size()));
    return true;
}

void InetServer::SetConnectionUser(uint64_t connection, const std::string& account) {
    server_.ForEachConnection([connection, account](Connection& conn) {
        if (conn.id() != connection || !conn.state()) return;
        Peer* peer = static_cast<Peer*>(conn.state().get());
        peer->account_checked = true;
        peer->user = account;
    });
}

void InetServer::GrantHongKongRealTime(uint64_t connection) {
    server_.ForEachConnection([connection](Connection& conn) {
        if (conn.id() == connection && conn.state())
            static_cast<Peer*>(conn.state().get())->hong_kong_real_time = true;
    });
}

bool InetServer::HongKongRealTime(uint64_t connection) {
    bool granted = false;
    server_.ForEachConnection([connection, &granted](Connection& conn) {
        if (conn.id() == connection && conn.state())
            granted = static_cast<Peer*>(conn.state().get())->hong_kong_real_time;
    });
    return granted;
}

void InetServer::Reply::Send(const Bytes& body, uint8_t completion) {
    Peer& peer = *static_cast<Peer*>(conn_->state().get());
    server_->Answer(*conn_, peer, request_, body, {}, completion);
}

void InetServer::Reply::After(int milliseconds, std::function<void(Reply&)> fn) {
    InetServer* server = server_;
    const uint64_t id = conn_->id();
    Request request = request_;
    server->server_.PostAfter(milliseconds, [server, id, request, fn] {
        server->server_.ForEachConnection([server, id, request, fn](Connection& conn) {
            if (conn.id() != id || !conn.state()) return;
            Reply reply;
            reply.server_ = server;
            reply.conn_ = &conn;
            reply.request_ = request;
            fn(reply);
        });
    });
}

void InetServer::AddRedirect(uint16_t req_no, AccessRule rule, RedirectHandler handler) {
    redirects_[req_no] = std::move(handler);
    redirect_rules_[req_no] = rule;
    Register("redirect", std::to_string(req_no), rule);
}

void InetServer::AddRaw(uint16_t function, AccessRule rule, RawHandler handler) {
    raws_[function] = std::move(handler);
    raw_rules_[function] = rule;
    Register("raw", std::to_string(function), rule);
}

bool InetServer::Start() {
    error_.clear();
    if (!twice_.empty()) {
        error_ = "the named service \"" + twice_.front() + "\" is registered twice";
        return false;
    }
    for (const ServiceEntry& entry : Registry()) {
        if (entry.rule.access != Access::kUndeclared) continue;
        error_ = "the " + entry.kind + " service \"" + entry.name + "\" has no access rule";
        return false;
    }
    if (!keys_.Load(config_.data_folder, config_.keys, &error_) ||
        !accounts_.Load(config_.data_folder, config_.default_aid, config_.default_password,
                        &error_))
        return false;
    const std::pair<uint16_t, Route> routes[] = {
        {kFnLoader, &InetServer::OnLoader},           {kFnTouch, &InetServer::OnTouch},
        {kFnKeyExchange, &InetServer::OnKeyExchange}, {kFnService, &InetServer::OnService},
        {kFnRedirect, &InetServer::OnRedirect},       {kFnHeartbeat, &InetServer::OnOneByte},
        {kFnLogout, &InetServer::OnOneByte},          {kFnVersion, &InetServer::OnVersion},
        {kFnRpcHeartbeat, &InetServer::OnOneByte},    {kFnRpcTouch, &InetServer::OnRpcTouch},
        {kFnRpcSessionKey, &InetServer::OnRpcTouch},  {kFnRpcLogin, &InetServer::OnRpcLogin},
        {kFnRpcInvoke, &InetServer::OnRpcInvoke},
    };
    for (const auto& [function, route] : routes)
        server_.On(function,
                   [this, route = route](Connection& c, const Request& r) { Handle(c, r, route); });
    for (const auto& raw : raws_)
        server_.On(raw.first,
                   [this](Connection& c, const Request& r) { Handle(c, r, &InetServer::OnRaw); });
    server_.OnDefault(
        [this](Connection& c, const Request& r) { Handle(c, r, &InetServer::OnUnknown); });
    server_.SetRequestKind(11);
    if (server_.Start()) return true;
    error_ = server_.error();
    return false;
}

void InetServer::Stop() { server_.Stop(); }

void InetServer::Handle(Connection& conn, const Request& request, Route route) {
    if (!conn.state()) {
        // Every connection starts with the configured Blowfish key; an INET
        // touch may hand over another.
        auto fresh = std::make_shared<Peer>();
        fresh->protection.SetBlowfishKey(config_.peer_key);
        conn.state() = fresh;
    }
    Peer& peer = *static_cast<Peer*>(conn.state().get());
    const auto plain = peer.protection.Decode(request.flags, request.body, request.raw_length);
    if (!plain) {
        // A body that does not decode under its own header: the connection
        // speaks something else.
        conn.End();
        return;
    }
    (this->*route)(conn, peer, request, *plain);
}

bool InetServer::OptionFits(const std::string& option) {
    // The header holds the option area's length in one byte: the text and
    // its NUL.
    return option.size() < 0xFF;
}

void InetServer::Answer(Connection& conn, Peer& peer, const Request& request, const Bytes& body,
                        const std::string& option, uint8_t completion) {
    // An option the header cannot describe would be read as a shorter one
    // and put every later answer of the connection out of step.
    if (!OptionFits(option)) {
        Error(conn, request, -2, "answer option too long for its header");
        return;
    }
    CaptureAnswer("inet", request.function, body);
    loopback::Answer a;
    a.request = request.request;
    a.function = request.function;
    a.completion = completion;
    if (!option.empty()) a.option.assign(option.c_str(), option.c_str() + option.size() + 1);
    uint8_t flags = 0;
    const bool compress = ((request.flags >> 4) & 3) != 0;
    auto sealed =
        peer.protection.Encode(static_cast<uint8_t>(request.flags >> 6), compress, body, &flags);
    if (!sealed) {
        Error(conn, request, -1, "answer cannot be protected");
        return;
    }
    a.flags = static_cast<uint8_t>(flags | (request.flags & 0x0F));
    a.body = std::move(*sealed);
    a.raw_length = static_cast<int32_t>(body.size());
    conn.Reply(a);
}

void InetServer::Error(Connection& conn, const Request& request, int32_t code,
                       const std::string& text) {
    loopback::Answer a =
        ErrorAnswer(Family::k11, request.request, static_cast<uint32_t>(code), text.c_str());
    CaptureAnswer("inet", a.function, a.body);
    a.flags = static_cast<uint8_t>(request.flags & 0x0F);
    conn.Reply(a);
}

void InetServer::OnOneByte(Connection& conn, Peer& peer, const Request& request, const Bytes&) {
    if ((request.function == kFnHeartbeat || request.function == kFnRpcHeartbeat) &&
        conn.fault() == Fault::kSilentHeartbeat)
        return;
    Answer(conn, peer, request, Bytes{0});
}

void InetServer::OnVersion(Connection& conn, Peer& peer, const Request& request,
                           const Bytes& body) {
    if (body.size() != 22) {
        Error(conn, request, -2, "version request of a wrong length");
        return;
    }
    Answer(conn, peer, request, body);
}

void InetServer::OnUnknown(Connection& conn, Peer&, const Request& request, const Bytes&) {
    Error(conn, request, -1, "unknown function " + std::to_string(request.function));
}

void InetServer::SendPush(Connection& conn, const PushMessage& message) {
    const Peer* peer = static_cast<const Peer*>(conn.state().get());
    loopback::Answer a;
    a.request = 0;
    a.function = message.command;
    a.msg_type = 2;
    a.completion = 100;
    a.flags = 11;
    a.body = PushBody(message, peer != nullptr ? peer->client_type : 0);
    CaptureAnswer("inet-push", a.function, a.body);
    // Dropped for a client that has stopped reading (see Connection::Push).
    conn.Push(a);
}

void InetServer::Push(const PushMessage& message, uint64_t connection) {
    server_.ForEachConnection([this, message, connection](Connection& conn) {
        if (connection == 0 || conn.id() == connection) SendPush(conn, message);
    });
}

}  // namespace loopback
