// The chat conversation's service queue and the files sent in it, over raw
// sockets: a queue ticket is used or left only by the connection that took
// it, and goes with that connection or its time; a file uploaded into a
// chat partner's folder is downloaded by its uploader and, once sent to the
// partner, by the partner, by no one else, while the server's own pictures
// are anyone's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chat_stack.h"
#include "file_client.h"
#include "fixture_clock.h"
#include "iconv_text.h"
#include "ix_request.h"
#include "loopback/file_service.h"
#include "loopback/ix_text_codec.h"
#include "service_fixture.h"
#include "wait_until.h"

namespace {

namespace fs = std::filesystem;

class ChatConversationTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        clock_ = &fixture_clock_.Install();
        StartServer([this](loopback::InetServer& server) {
            // The clock is moved by hours here: no connection times out.
            loopback::Limits limits;
            limits.idle_timeout_ms = 0;
            limits.request_timeout_ms = 0;
            server.server().SetLimits(limits);
            chat_ = std::make_unique<ChatStack>(server, folder_.Path());
        });
    }
    void TearDown() override {
        LoopbackServiceTest::TearDown();
        chat_.reset();
    }

    // The ticket a connection takes in the queue of type 1.
    std::string Join(rawclient::Socket& s) {
        const auto answer = CallNamed(s, "IMS.5874", Ix("5874", "5124|", "1|"));
        const std::string text = answer ? rawclient::Text(answer->body) : std::string();
        const size_t at = text.find("\r\nQ");
        if (at == std::string::npos) return {};
        return text.substr(at + 2, text.find('|', at) - at - 2);
    }
    // The first row of a queue poll's answer ("2|0|0|0|"), or its return
    // number when refused ("-1").
    std::string Poll(rawclient::Socket& s, const std::string& ticket) {
        const auto answer = CallNamed(s, "IMS.5880", Ix("5880", "5310|5124|", ticket + "|1|"));
        if (ReturnNumber(answer) != 0) return std::to_string(ReturnNumber(answer));
        const std::string text = rawclient::Text(answer->body);
        const size_t row = text.rfind("\r\n", text.size() - 3);
        return text.substr(row + 2, text.size() - row - 4);
    }
    void ChatLogin(rawclient::Socket& s, const std::string& account) {
        EXPECT_EQ(ReturnNumber(CallNamed(s, "IMS.100", Ix("100", "120|", "Z" + account + "|"))), 0);
    }

    testsupport::FixtureClock fixture_clock_;
    clib::ManualClock* clock_ = nullptr;
    std::unique_ptr<ChatStack> chat_;
};

// Another connection, whoever is logged in on it, neither polls a ticket it
// did not take (it is told the ticket is unknown, and the agent greets no
// one for it) nor leaves the queue in its place.
TEST_F(ChatConversationTest, AQueueTicketIsUsedAndLeftOnlyByTheConnectionThatTookIt) {
    On("bob");
    rawclient::Socket& bob = on();
    ChatLogin(bob, "bob");
    const std::string ticket = Join(bob);
    ASSERT_EQ(ticket.rfind('Q', 0), 0u) << ticket;

    rawclient::Socket nobody(server_->port()), guest(server_->port());
    ASSERT_EQ(GuestLogin(guest), 0);
    On("alice");
    ChatLogin(on(), "alice");
    for (rawclient::Socket* s : {&nobody, &guest, &on()}) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Poll(*s, ticket), "-1");
        EXPECT_EQ(ReturnNumber(CallNamed(*s, "IMS.5876", Ix("5876", "5310|", ticket + "|"))), 0);
        // Nothing was pushed to it: the next packet is its own answer.
        const auto echo = CallNamed(*s, "echo", "mine");
        EXPECT_TRUE(echo && rawclient::Text(echo->body) == "mine");
    }

    // The ticket is as bob took it: three ahead, one off at each poll, and
    // the agent greets bob.
    EXPECT_EQ(Poll(bob, ticket), "2|0|0|0|");
    EXPECT_EQ(Poll(bob, ticket), "1|0|0|0|");
    EXPECT_EQ(Poll(bob, ticket), "0|0|0|0|");
    std::string pushed;
    for (int i = 0; i < 2; ++i) {
        const std::optional<rawclient::Packet> push = rawclient::ReadPacket(bob);
        ASSERT_TRUE(push);
        pushed += testsupport::Converted("UTF-8", "GB18030", rawclient::Text(push->body));
    }
    EXPECT_NE(pushed.find("周小满"), std::string::npos) << pushed;
    EXPECT_EQ(Poll(bob, ticket), "-1") << "served: the ticket is gone";
}

// The queue's table holds a ticket per open connection at most: a
// connection's ticket goes when it closes or when it joins again, and any
// ticket once its time is up (at its edge).
TEST_F(ChatConversationTest, QueueTicketsGoWithTheirConnectionsAndTheirTime) {
    const uint64_t closed = server_->server().closed();
    {
        std::vector<std::unique_ptr<rawclient::Socket>> many;
        for (int i = 0; i < 20; ++i) {
            many.push_back(std::make_unique<rawclient::Socket>(server_->port()));
            ASSERT_FALSE(Join(*many.back()).empty());
        }
        EXPECT_EQ(chat_->conversation.tickets(), 2u * 20);
    }
    ASSERT_TRUE(server_->server().WaitClosed(closed + 20, 10000));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return chat_->conversation.tickets() == 0; }));

    rawclient::Socket s(server_->port());
    std::string ticket;
    for (int i = 0; i < 50; ++i) ticket = Join(s);
    EXPECT_EQ(chat_->conversation.tickets(), 2u) << "one ticket, and its connection's note of it";

    clock_->Advance(loopback::ChatConversation::kTicketMillis - 1);
    EXPECT_EQ(Poll(s, ticket), "2|0|0|0|");
    clock_->Advance(1);
    EXPECT_EQ(Poll(s, ticket), "-1");
    EXPECT_EQ(chat_->conversation.tickets(), 0u);
}

// A picture uploaded into the chat partner's folder is its uploader's; the
// "file sent" of its uploader lets that partner download it too, and a new
// upload over it is sent to nobody yet. No one else downloads it: not a
// connection without a login, a guest, another user, nor the partner before
// it was sent. The server's own pictures are anyone's.
TEST_F(ChatConversationTest, AnUploadIsDownloadedByItsUploaderAndThePartnerItWasSentTo) {
    using fileclient::FileClient;
    for (const char* account : {"alice", "bob", "carol"})
        server_->accounts().Add(account, std::string("pw-") + account);
    FileClient alice(server_->port()), bob(server_->port()), carol(server_->port()),
        nobody(server_->port()), guest(server_->port());
    for (FileClient* c : {&alice, &bob, &carol, &nobody, &guest}) ASSERT_TRUE(c->Touch());
    ASSERT_EQ(alice.LogIn("alice", "pw-alice"), 0);
    ASSERT_EQ(bob.LogIn("bob", "pw-bob"), 0);
    ASSERT_EQ(carol.LogIn("carol", "pw-carol"), 0);
    auto named = [](FileClient& c, const std::string& service, const std::string& text) {
        const auto answer = c.Service(service, rawclient::Of(text));
        return ReturnNumber(answer);
    };
    ASSERT_EQ(named(guest, "ACL.anonymlogin", Ix("ACL.anonymlogin", "1,LoginType|", "99|")), 0);
    ASSERT_EQ(named(alice, "IMS.100", Ix("100", "120|", "Zalice|")), 0);
    ASSERT_EQ(named(bob, "IMS.100", Ix("100", "120|", "Zbob|")), 0);
    // The picture message makes the partner's folder; the upload follows.
    ASSERT_EQ(named(alice, "IMS.5734",
                    Ix("5734", "5080|5104|5105|120|",
                       "kw_Zbob|1|<msg><image TYPE=\"1\" NAME=\"p.jpg\" POS=\"0\" /></msg>|"
                       "kw_Zalice|")),
              0);
    const std::string name = "mypic|kw_Zbob|p.jpg";
    ASSERT_TRUE(alice.Upload(name, "alice's picture"));
    fs::create_directories(server_->files().root() + "/mypic/adv_li");
    std::ofstream(server_->files().root() + "/mypic/adv_li/server.jpg") << "the server's";

    const std::string sent = Ix(
        "5738", "5080|5105|", "kw_Zbob|" + loopback::ixtext::Escape("mypic\\kw_Zbob\\p.jpg") + "|");
    for (FileClient* c : {&bob, &carol, &nobody, &guest}) {
        EXPECT_FALSE(c->Download(name));
        EXPECT_FALSE(c->Download(name, true));
        EXPECT_EQ(c->Download("mypic|adv_li|server.jpg"), "the server's");
    }
    EXPECT_EQ(alice.Download(name), "alice's picture");
    // Only its uploader sends it.
    EXPECT_EQ(named(bob, "IMS.5738", sent), -1);
    EXPECT_EQ(named(nobody, "IMS.5738", sent), -3);
    EXPECT_FALSE(bob.Download(name));

    EXPECT_EQ(named(alice, "IMS.5738", sent), 0);
    EXPECT_EQ(bob.Download(name), "alice's picture");
    EXPECT_EQ(bob.Download(name, true), "alice's picture");
    for (FileClient* c : {&carol, &nobody, &guest}) EXPECT_FALSE(c->Download(name));

    ASSERT_TRUE(alice.Upload(name, "another picture"));
    EXPECT_FALSE(bob.Download(name));
    EXPECT_EQ(alice.Download(name), "another picture");
}

}  // namespace
