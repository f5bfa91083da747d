// Bodies of the pushes a family-11 server sends without being asked
// (function = command 200 route, 201 roam, 202 chain; message type 2;
// request number 0): the leading words (chain: link id first), then, for
// clients of client type 99 or more, the command's header block, then the
// payload of the push type.
#pragma once

#include <string>

#include "loopback/bytes.h"

namespace loopback {

constexpr uint16_t kPushRoute = 200;
constexpr uint16_t kPushRoam = 201;
constexpr uint16_t kPushChain = 202;

enum class PushHeader { kAuto, kWith, kWithout };

struct PushMessage {
    uint16_t command = kPushRoute;
    uint32_t type = 103;
    uint32_t option = 0;
    uint32_t link = 0;  // chain only
    // kAuto: a header for clients whose touch or loader gave client type 99
    // or more.
    PushHeader header = PushHeader::kAuto;
    std::string ap = "loopback";  // route header
    // Route header without a user id: a user block of flag 0 and this record
    // when it is not empty (the record of the user the AP text names).
    Bytes user_record;
    uint32_t org = 0;  // with a user id: route, roam and flagged chain headers
    std::string uid;
    std::string description;
    uint32_t level = 0;
    uint32_t ap_node = 0, ap_session = 0;  // roam header
    Bytes payload;
};

// Payloads by push type.
Bytes MessagePayload(const std::string& text);                              // 103
Bytes KickOutPayload(const std::string& origin, const uint8_t address[16],  // 102
                     uint64_t value);
// 111: a 16-bit length-prefixed block (a quote push item), then the rest.
Bytes QuotePayload(const Bytes& item, const Bytes& rest);
// 105 (KwL) carries its data as it stands: the payload is the data.

// The pushed body for a client of the given client type.
Bytes PushBody(const PushMessage& message, uint16_t client_type);

}  // namespace loopback
