// Push bodies byte by byte: leading words, the header block of each command
// for clients of client type 99 or more, and the payloads of the push types.
#include <gtest/gtest.h>

#include "loopback/push.h"

namespace {

using loopback::Bytes;

TEST(PushBody, LayoutsByCommandTypeAndClientType) {
    const uint8_t address[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 1, 2, 3};
    struct Case {
        const char* name;
        loopback::PushMessage message;
        uint16_t client_type;
        Bytes expected;
    };
    auto make = [](uint16_t command, uint32_t type, Bytes payload) {
        loopback::PushMessage s;
        s.command = command;
        s.type = type;
        s.option = 2;
        s.payload = std::move(payload);
        return s;
    };
    loopback::PushMessage route_user =
        make(loopback::kPushRoute, 103, loopback::MessagePayload("m"));
    route_user.uid = "u";
    route_user.org = 5;
    route_user.description = "d";
    route_user.level = 1;
    loopback::PushMessage roam = make(loopback::kPushRoam, 105, Bytes{'k'});
    roam.ap_node = 1;
    roam.ap_session = 2;
    roam.org = 3;
    roam.uid = "u";
    roam.description = "c";
    roam.level = 31;
    loopback::PushMessage forced = make(loopback::kPushRoute, 103, loopback::MessagePayload("m"));
    forced.header = loopback::PushHeader::kWithout;

    const Case cases[] = {
        {"message, client type 10: no header",
         make(200, 103, loopback::MessagePayload("hi")),
         10,
         {103, 0, 0, 0, 2, 0, 0, 0, 'h', 'i', 0}},
        {"kick-out payload",
         make(200, 102, loopback::KickOutPayload("1234", address, 7)),
         10,
         {102, 0, 0, 0, 2, 0, 0,  0, '1', '2', '3', '4', 0, 0, 0, 0, 0, 0, 0,
          0,   0, 0, 0, 0, 0, 10, 1, 2,   3,   7,   0,   0, 0, 0, 0, 0, 0}},
        {"quote item type 111",
         make(200, 111, loopback::QuotePayload({'q', 'q'}, {'r'})),
         10,
         {111, 0, 0, 0, 2, 0, 0, 0, 2, 0, 'q', 'q', 'r'}},
        {"route header with a user, client type 120",
         route_user,
         120,
         {103, 0, 0, 0, 2, 0, 0, 0,
          // block: ap "loopback", user block {1}, org 5, uid "u", desc "d", level 1
          24, 0, 'l', 'o', 'o', 'p', 'b', 'a', 'c', 'k', 0, 1, 0, 1, 5, 0, 0, 0, 'u', 0, 'd', 0, 1,
          0, 0, 0, 'm', 0}},
        {"roam header, client type 99", roam, 99, {105, 0, 0,   0, 2,  0, 0, 0, 20, 0, 1,
                                                   0,   0, 0,   2, 0,  0, 0, 3, 0,  0, 0,
                                                   'u', 0, 'c', 0, 31, 0, 0, 0, 'k'}},
        {"header left out on request", forced, 120, {103, 0, 0, 0, 2, 0, 0, 0, 'm', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loopback::PushBody(c.message, c.client_type), c.expected);
    }
}

}  // namespace
