// Push bodies: leading words, the header block of each command, payloads.
#include "loopback/push.h"

namespace loopback {
namespace {

Bytes RouteHeader(const PushMessage& s) {
    Bytes inner;
    ByteWriter w(inner);
    w.Text(s.ap);
    // The user block: empty (no user), flag 0 and a user record, or flag 1
    // followed by the organisation id and user id after it.
    Bytes user;
    if (!s.uid.empty()) {
        user.push_back(1);
    } else if (!s.user_record.empty()) {
        user.push_back(0);
        user.insert(user.end(), s.user_record.begin(), s.user_record.end());
    }
    w.Block(user);
    if (!s.uid.empty()) {
        w.U32(s.org);
        w.Text(s.uid);
    }
    w.Text(s.description);
    w.U32(s.level);
    return inner;
}

Bytes RoamHeader(const PushMessage& s) {
    Bytes inner;
    ByteWriter w(inner);
    w.U32(s.ap_node);
    w.U32(s.ap_session);
    w.U32(s.org);
    w.Text(s.uid);
    w.Text(s.description);
    w.U32(s.level);
    return inner;
}

Bytes ChainHeader(const PushMessage& s) {
    Bytes inner;
    ByteWriter w(inner);
    const bool flagged = !s.uid.empty();
    w.Block(Bytes{static_cast<uint8_t>(flagged ? 1 : 0)});
    if (flagged) {
        w.U32(s.org);
        w.Text(s.uid);
    } else {
        w.Text(s.description);
        w.U32(s.level);
    }
    return inner;
}

}  // namespace

Bytes MessagePayload(const std::string& text) {
    Bytes out;
    ByteWriter(out).Text(text);
    return out;
}

Bytes KickOutPayload(const std::string& origin, const uint8_t address[16], uint64_t value) {
    Bytes out;
    ByteWriter w(out);
    w.Text(origin);
    w.Raw(address, 16);
    w.U64(value);
    return out;
}

Bytes QuotePayload(const Bytes& item, const Bytes& rest) {
    Bytes out;
    ByteWriter w(out);
    w.Block(item);
    w.Raw(rest);
    return out;
}

Bytes PushBody(const PushMessage& message, uint16_t client_type) {
    Bytes body;
    ByteWriter w(body);
    if (message.command == kPushChain) w.U32(message.link);
    w.U32(message.type);
    w.U32(message.option);
    const bool header = message.header == PushHeader::kWith ||
                        (message.header == PushHeader::kAuto && client_type >= 99);
    if (header) {
        if (message.command == kPushRoam)
            w.Block(RoamHeader(message));
        else if (message.command == kPushChain)
            w.Block(ChainHeader(message));
        else
            w.Block(RouteHeader(message));
    }
    w.Raw(message.payload);
    return body;
}

}  // namespace loopback
