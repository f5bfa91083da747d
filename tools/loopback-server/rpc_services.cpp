// The built-in services of the server's RPC side.
#include <cstdlib>
#include <string>

#include "loopback/rpc.h"

namespace loopback {
namespace {

RpcResult Text(const std::string& text) {
    RpcResult r;
    r.body.assign(text.begin(), text.end());
    return r;
}

}  // namespace

RpcSide::RpcSide(PushFn push) : push_(std::move(push)) { AddBuiltinServices(); }

void RpcSide::AddBuiltinServices() {
    // Each answers (or pushes to) the caller's own connection, about the
    // call it made.
    const AccessRule own_call =
        UserAccess("the dispatcher: the connection's RPC login; answers the caller's own call");
    AddService("echo", own_call, [](const RpcCall& c) {
        RpcResult r = Text("vuid=" + std::to_string(c.vuser_id) + " uid=" + c.user.uid +
                           " server=" + std::to_string(c.server_id) + " name=" + c.name + "|");
        r.body.insert(r.body.end(), c.params.begin(), c.params.end());
        return r;
    });
    AddService("silent", own_call, [](const RpcCall&) {
        RpcResult r;
        r.silent = true;
        return r;
    });
    AddService("error", own_call, [](const RpcCall& c) {
        RpcResult r;
        r.error = std::atoi(std::string(c.params.begin(), c.params.end()).c_str());
        r.error_text = "RPC service error";
        return r;
    });
    AddService("route", own_call, [](const RpcCall& c) {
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
    AddService("kickout", own_call, [this](const RpcCall& c) {
        PushMessage message;
        message.type = 102;
        message.ap = "kick";
        const uint8_t address[16] = {0};
        message.payload = KickOutPayload(std::to_string(c.vuser_id), address, c.request);
        push_(message, c.connection);
        return Text("ok");
    });
    AddService("usermanage", own_call, [this](const RpcCall& c) {
        RpcUserRecord user = c.user;
        user.uname.assign(c.params.begin(), c.params.end());
        PushMessage manage;
        manage.command = kPushChain;
        manage.type = 601;
        manage.link = c.request;
        manage.payload = EncodeUserRecord(user);
        push_(manage, c.connection);
        PushMessage flags = manage;
        flags.type = 605;
        flags.payload.clear();
        ByteWriter w(flags.payload);
        for (uint32_t v : {0x10u, 0xF0u, 7u, 8u}) w.U32(v);
        push_(flags, c.connection);
        RpcResult r;
        r.silent = true;
        return r;
    });
}

}  // namespace loopback
