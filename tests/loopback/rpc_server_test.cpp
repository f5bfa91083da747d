// The INET server's RPC functions answered through a raw client whose
// packets are built by hand from the wire layouts: touch and session key
// with their faults, login, invokes answered per user, calls of a wrong form
// or before login, and the kick-out push.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service_fixture.h"

using namespace rawclient;

namespace {

void PutText(Bytes& b, const std::string& text) {
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

class RpcServerTest : public LoopbackServiceTest {
protected:
    void SetUp() override { StartServer(); }
    Packet Call(Socket& s, uint16_t function, uint32_t number, const Bytes& body, Bytes option = {},
                uint8_t cipher = 0) {
        EXPECT_TRUE(s.Send(Encode(p_.Request(function, number, body, cipher, false, option))));
        auto answer = ReadPacket(s);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(Packet{});
    }
    static Bytes Touch() {
        Bytes b(61, 0);
        std::memcpy(b.data(), "device", 6);
        b[54] = 120;  // client type
        return b;
    }
    static Bytes Login(const std::string& user, const std::string& password) {
        Bytes b(37, 0);
        b[0] = 7;  // server number
        std::memcpy(b.data() + 4, user.data(), user.size());
        std::memcpy(b.data() + 20, password.data(), password.size());
        return b;
    }
    // An invoke's option and body for user 12 of server 7.
    static void Invoke(const std::string& name, const std::string& params, Bytes* option,
                       Bytes* body, bool with_header = true) {
        Bytes o;
        PutText(o, "Intranet");
        PutText(o, name);
        o.insert(o.end(), {1, 2, 0, 3, 0, 0, 0});  // zone, entry point, organisation
        option->clear();
        PutBlock(*option, o);
        Bytes user;
        PutText(user, "dev");
        user.insert(user.end(), 22, 0);  // Ethernet address, MAC
        PutText(user, "build");
        user.insert(user.end(), 13, 0);  // type, version, entry point, zone, organisation
        PutText(user, "org");
        PutText(user, "alice");
        user.insert(user.end(), 4, 0);
        PutText(user, "Alice");
        user.insert(user.end(), 4 + 16, 0);  // access code, internet address
        Put32(user, 7);
        Put32(user, 1);
        Put32(user, 12);
        Bytes header{1};
        PutText(header, "Intranet");
        PutText(header, "12:7");
        header.insert(header.end(), {3, 0, 0});
        PutText(header, name);
        header.insert(header.end(), 12, 0);
        body->clear();
        PutBlock(*body, user);
        if (with_header) PutBlock(*body, header);
        PutBlock(*body, Of(params));
    }
};

}  // namespace

TEST_F(RpcServerTest, TouchAndSessionKeyAnswerTheAddressSeenUnlessCut) {
    Socket s(server_->port());
    Bytes address(16, 0);
    address[12] = 127;
    address[15] = 1;
    Packet touch = Call(s, 4561, 1, Touch());
    ASSERT_EQ(touch.function, 4561);
    ASSERT_EQ(touch.body.size(), 32u);
    EXPECT_EQ(Bytes(touch.body.begin(), touch.body.begin() + 16), address);
    Packet key = Call(s, 4562, 2, Bytes(17, 0));
    EXPECT_EQ(Bytes(key.body.begin(), key.body.begin() + 16), address);
    server_->rpc().touch_answer_length = 5;
    server_->rpc().session_key_answer_length = 0;
    EXPECT_EQ(Call(s, 4561, 3, Touch()).body.size(), 5u);
    EXPECT_EQ(Call(s, 4562, 4, Bytes(17, 0)).body.size(), 0u);
    // A touch shorter than its layout is refused.
    EXPECT_EQ(Call(s, 4561, 5, Bytes(60, 0)).function, 100);
}

TEST_F(RpcServerTest, InvokesNeedALoginAndAreAnsweredForTheirUser) {
    Socket s(server_->port());
    Bytes option, body;
    Invoke("echo", "xy", &option, &body);
    Packet early = Call(s, 4565, 1, body, option);
    ASSERT_EQ(early.function, 100);
    EXPECT_EQ(static_cast<int32_t>(Get32(&early.body[6])), -102);
    Packet refused = Call(s, 4563, 2, Login("loopback", "wrong"));
    ASSERT_EQ(refused.function, 100);
    EXPECT_EQ(static_cast<int32_t>(Get32(&refused.body[6])), -101);
    EXPECT_EQ(Call(s, 4563, 3, Login("loopback", "loopback")).body, Bytes{0});
    EXPECT_EQ(server_->rpc().logins.load(), 1u);

    Packet answer = Call(s, 4565, 4, body, option);
    ASSERT_EQ(answer.function, 4565);
    EXPECT_EQ(answer.request, 4u);
    EXPECT_EQ(Text(answer.body), "vuid=12 uid=alice server=7 name=echo|xy");
    EXPECT_EQ(server_->rpc().ConnectionOf(12) != 0, true);
    // A call without its header block, or of an unknown service.
    Invoke("echo", "xy", &option, &body, false);
    EXPECT_EQ(static_cast<int32_t>(Get32(&Call(s, 4565, 5, body, option).body[6])), -2);
    Invoke("nothing", "", &option, &body);
    EXPECT_EQ(static_cast<int32_t>(Get32(&Call(s, 4565, 6, body, option).body[6])), -7);
}

// Route information too long for the answer's option area is refused, and
// the next answer of the connection is read in step.
TEST_F(RpcServerTest, LongRouteInformationIsRefusedAndTheAnswersStayInStep) {
    Socket s(server_->port());
    Call(s, 4563, 1, Login("loopback", "loopback"));
    Bytes option, body;
    Invoke("route", std::string(300, 'r'), &option, &body);
    const Packet route = Call(s, 4565, 2, body, option);
    EXPECT_EQ(route.request, 2u);
    ASSERT_EQ(route.function, 100);
    EXPECT_EQ(static_cast<int32_t>(Get32(&route.body[6])), -2);
    Invoke("echo", "xy", &option, &body);
    const Packet echo = Call(s, 4565, 3, body, option);
    EXPECT_EQ(echo.request, 3u);
    EXPECT_EQ(Text(echo.body), "vuid=12 uid=alice server=7 name=echo|xy");
}

// A client at protection level 1 or more sends its login and calls under the
// Blowfish key both sides are configured with (the touch carries none); the
// answers come back under it.
TEST_F(RpcServerTest, LoginAndInvokesUnderTheConfiguredBlowfishKey) {
    Socket s(server_->port());
    p_.SetBlowfish(loopback::InetConfig{}.peer_key);
    Call(s, 4561, 1, Touch());
    const Packet login = Call(s, 4563, 2, Login("loopback", "loopback"), {}, 2);
    ASSERT_EQ(login.function, 4563);
    EXPECT_EQ(login.flags >> 6, 2);
    EXPECT_EQ(p_.Plain(login), Bytes{0});
    EXPECT_EQ(server_->rpc().login_cipher.load(), 2);

    Bytes option, body;
    Invoke("echo", "xy", &option, &body);
    const Packet answer = Call(s, 4565, 3, body, option, 2);
    ASSERT_EQ(answer.function, 4565);
    EXPECT_EQ(answer.flags >> 6, 2);
    auto plain = p_.Plain(answer);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(Text(*plain), "vuid=12 uid=alice server=7 name=echo|xy");
    EXPECT_EQ(server_->rpc().invoke_cipher.load(), 2);
}

TEST_F(RpcServerTest, KickOutPushesTheCallersIdThenAnswers) {
    Socket s(server_->port());
    Call(s, 4561, 1, Touch());  // client type 120: pushes carry their header
    Call(s, 4563, 2, Login("loopback", "loopback"));
    Bytes option, body;
    Invoke("kickout", "", &option, &body);
    ASSERT_TRUE(s.Send(Encode(p_.Request(4565, 3, body, 0, false, option))));
    auto push = ReadPacket(s);
    ASSERT_TRUE(push.has_value());
    EXPECT_EQ(push->function, 200);
    EXPECT_EQ(push->msg_type, 2);
    EXPECT_EQ(push->request, 0u);
    const Bytes& b = push->body;
    ASSERT_GE(b.size(), 10u);
    EXPECT_EQ(Get32(&b[0]), 102u);
    const uint16_t header = Get16(&b[8]);
    ASSERT_GE(b.size(), 10u + header + 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[10 + header]), "12");
    auto answer = ReadPacket(s);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->request, 3u);
    EXPECT_EQ(Text(answer->body), "ok");
}
