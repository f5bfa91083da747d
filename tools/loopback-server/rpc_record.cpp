// The RPC user record and the parts of an invoke, read and written with the
// server's own byte helpers.
#include <cstdio>
#include <cstring>

#include "loopback/rpc.h"

namespace loopback {
namespace {

bool Text(ByteReader& r, std::string* out) {
    if (r.left() == 0) return false;  // (an empty range may have no address)
    const uint8_t* start = r.here();
    const void* nul = memchr(start, 0, r.left());
    if (nul == nullptr) return false;
    const size_t n = static_cast<size_t>(static_cast<const uint8_t*>(nul) - start);
    out->assign(reinterpret_cast<const char*>(start), n);
    return r.Skip(n + 1);
}

}  // namespace

Bytes EncodeUserRecord(const RpcUserRecord& u) {
    Bytes out;
    ByteWriter w(out);
    w.Text(u.device);
    w.Raw(u.ethernet_ip);
    w.Raw(u.mac);
    w.Text(u.build);
    w.U16(u.client_type);
    w.U32(u.client_ver);
    w.U16(u.entry_point);
    w.U8(u.zone);
    w.U32(u.uorg_id);
    w.Text(u.uorg);
    w.Text(u.uid);
    w.U32(u.role_id);
    w.Text(u.uname);
    w.U32(u.access_code);
    w.Raw(u.internet_ip);
    w.U32(u.server_id);
    w.U32(u.session_id);
    w.U32(u.ap_socket);
    return out;
}

bool DecodeUserRecord(ByteReader& r, RpcUserRecord* u) {
    if (!Text(r, &u->device) || !r.Raw(16, &u->ethernet_ip) || !r.Raw(6, &u->mac) ||
        !Text(r, &u->build) || !r.U16(&u->client_type) || !r.U32(&u->client_ver) ||
        !r.U16(&u->entry_point) || !r.U8(&u->zone) || !r.U32(&u->uorg_id) || !Text(r, &u->uorg) ||
        !Text(r, &u->uid) || !r.U32(&u->role_id) || !Text(r, &u->uname) ||
        !r.U32(&u->access_code) || !r.Raw(16, &u->internet_ip) || !r.U32(&u->server_id) ||
        !r.U32(&u->session_id))
        return false;
    r.U32(&u->ap_socket);
    return true;
}

bool ParseRpcCall(const Bytes& option, const Bytes& body, RpcCall* c) {
    ByteReader o(option);
    Bytes block;
    if (!o.Block(&block)) return false;
    ByteReader ob(block);
    if (!Text(ob, &c->option_domain) || !Text(ob, &c->option_name) || !ob.U8(&c->zone) ||
        !ob.U16(&c->entry_point) || !ob.U32(&c->uorg_id))
        return false;

    ByteReader b(body);
    Bytes user, header;
    if (!b.Block(&user) || !b.Block(&header) || !b.Block(&c->params)) return false;
    ByteReader ur(user);
    if (!DecodeUserRecord(ur, &c->user)) return false;
    ByteReader h(header);
    uint32_t zero = 0;
    if (!h.U8(&c->from_extern) || !Text(h, &c->domain) || !Text(h, &c->caller) ||
        !h.U8(&c->call_type) || !h.U8(&c->partition) || !h.U8(&c->ms_flag) || !Text(h, &c->name) ||
        !h.U32(&c->code_page) || !h.U32(&zero) || !h.U32(&zero))
        return false;
    if (h.left() > 0 && !Text(h, &c->options)) return false;
    unsigned vuid = 0, server = 0;
    if (sscanf(c->caller.c_str(), "%u:%u", &vuid, &server) != 2) return false;
    c->vuser_id = vuid;
    c->server_id = server;
    return true;
}

}  // namespace loopback
