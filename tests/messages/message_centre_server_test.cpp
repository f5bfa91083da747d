// The message centre of the loopback server through a raw client: pages of
// a category across its end, read flags set one by one and all at once,
// deletes of private messages only, the unread counts, the notices paged by
// ten with the day's notice first, and requests that do not read. The
// answers are read by the client's own row-table readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "iconv_text.h"
#include "json/value_json.h"
#include "loopback/ix_text_codec.h"
#include "loopback/message_centre.h"
#include "loopback/shell_services.h"
#include "service_fixture.h"
#include "zav_message_content.h"

using namespace rawclient;

namespace {

class MessageCentreTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& inet) {
            loopback::ShellServiceSettings settings;
            settings.data_folder = folder_.Path();
            shell_ = std::make_unique<loopback::ShellServices>(inet, settings);
            shell_->Register();
            centre_ = std::make_unique<loopback::MessageCentre>(inet, *shell_, folder_.Path(),
                                                                "今日通告");
            centre_->Register();
            // Users' logins give their connections their own messages.
            if (sign_in_)
                inet.SetUserLoginHook([this](uint64_t connection, const std::string& account) {
                    centre_->SignIn(connection, account);
                });
        });
    }
    void TearDown() override {
        LoopbackServiceTest::TearDown();
        centre_.reset();
        shell_.reset();
    }
    std::string Call(Socket& s, const std::string& name, const std::string& body) {
        auto packet = CallNamed(s, name, body);
        return packet ? testsupport::Converted("UTF-8", "GB18030", Text(packet->body))
                      : std::string("no answer");
    }
    std::unique_ptr<loopback::ShellServices> shell_;
    std::unique_ptr<loopback::MessageCentre> centre_;
    bool sign_in_ = false;
};

TEST_F(MessageCentreTest, PagesOfACategoryAcrossTheEndNewestFirst) {
    Socket s(server_->port());
    std::vector<messages::ZavMessageContent> all;
    int pos = 0;
    for (int page = 0; page < 10; ++page) {
        const std::string text = Call(s, "CMS.1022", messages::MessagePageBody(20, pos, 2));
        if (text.empty()) break;
        std::optional<messages::MessagePage> read = messages::ReadMessagePage(text);
        ASSERT_TRUE(read) << text;
        ASSERT_LE(read->records.size(), 20u);
        for (auto& r : read->records) all.push_back(r);
        pos = read->nextPos;
    }
    ASSERT_EQ(all.size(), centre_->Category(2).size());
    EXPECT_GE(all.size(), 100u);
    for (size_t i = 1; i < all.size(); ++i) {
        ASSERT_TRUE(all[i].time) << all[i].strTime;
        EXPECT_GE(*all[i - 1].time, *all[i].time);
    }
    // Past the end: an empty text.
    EXPECT_EQ(Call(s, "CMS.1022", messages::MessagePageBody(20, 500, 2)), "");
    EXPECT_NE(Call(s, "CMS.1022", "not json").find("[-9,"), std::string::npos);
}

TEST_F(MessageCentreTest, ReadFlagsDeletesAndCounts) {
    Socket s(server_->port());
    const size_t unread = centre_->unread(1);
    ASSERT_GT(unread, 0u);
    const std::string id = centre_->Category(1).front().id;
    Call(s, "CMS:SetReadFlag", messages::MessageReadBody(id));
    EXPECT_TRUE(shell_->read(id));
    EXPECT_EQ(centre_->unread(1), unread - 1);
    // The content of a listed message, with its picture names.
    const std::string pictured =
        centre_->Category(1)[0].images.empty() ? std::string() : centre_->Category(1)[0].images[0];
    std::string content = Call(s, "CMS:ClientPMContent", messages::MessageContentBody(id));
    EXPECT_NE(content.find("[0,"), std::string::npos) << content;

    const std::string count = Call(s, "CMS:QueryMsgCount", "[{\"category\":\"0\"}]");
    EXPECT_NE(
        count.find("[\"0\",\"" +
                   std::to_string(centre_->unread(1) + centre_->unread(2) + centre_->unread(3) +
                                  centre_->unread(4) + centre_->unread(5) + centre_->unread(6) +
                                  centre_->unread(7)) +
                   "\"]"),
        std::string::npos)
        << count;

    Call(s, "CMS:SetAllRead", "[{\"category\":\"1\"}]");
    EXPECT_EQ(centre_->unread(1), 0u);

    const std::vector<loopback::CentreMessage> privates = centre_->Category(3);
    const std::string refused = Call(s, "CMS:ClientDelMsg",
                                     "[{\"r_account\":\"\",\"msg_id\":\"" +
                                         centre_->Category(1)[0].id + "\",\"category\":\"1\"}]");
    EXPECT_NE(refused.find("[-4,"), std::string::npos) << refused;
    EXPECT_EQ(centre_->Category(1).size(), 100u);
    Call(s, "CMS:ClientDelMsg", messages::MessageDeleteBody({privates[0].id, privates[5].id}));
    EXPECT_EQ(centre_->Category(3).size(), privates.size() - 2);
    (void)pictured;
}

TEST_F(MessageCentreTest, NoticesByTenWithTheDaysNoticeFirst) {
    Socket s(server_->port());
    std::vector<messages::ZavMessageContent> all;
    for (int pos = 0;; pos += 10) {
        const std::string text = Call(s, "NOTICE:QueryNotice", messages::NoticePageBody(pos, 10));
        if (text.empty()) break;
        std::optional<messages::MessagePage> page = messages::ReadNoticePage(text);
        ASSERT_TRUE(page) << text;
        EXPECT_LE(page->records.size(), 10u);
        for (auto& r : page->records) all.push_back(r);
        ASSERT_LT(pos, 1000);
    }
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all[0].subTitle, "今日通告");
    // The notice of the data folder replaces it; an empty one removes it.
    std::ofstream(folder_.Path() + "/notice.txt") << "文件通告\n";
    EXPECT_NE(Call(s, "NOTICE:QueryNotice", messages::NoticePageBody(0, 1)).find("文件通告"),
              std::string::npos);
    std::ofstream(folder_.Path() + "/notice.txt") << "";
    EXPECT_EQ(
        messages::ReadNoticePage(Call(s, "NOTICE:QueryNotice", messages::NoticePageBody(0, 30)))
            ->records.size(),
        24u);
}

TEST_F(MessageCentreTest, PicturesLieInTheFileServiceUnderSafeNames) {
    size_t pictures = 0;
    for (int category = 1; category <= 3; ++category)
        for (const auto& m : centre_->Category(category))
            for (const std::string& name : m.images) {
                ++pictures;
                EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/files/" + name)) << name;
            }
    EXPECT_GT(pictures, 0u);
}

}  // namespace

namespace {

// The message columns: the column list with one disabled column, the
// subscription table, a change of order and visibility, a change naming an
// unknown column refused whole, and mark-all-read without a category.
TEST_F(MessageCentreTest, ColumnsAndSubscriptions) {
    Socket s(server_->port());
    const std::optional<platform::Value> columns =
        platform::ReadJson(Call(s, "CMS:GetColumns", "[{\"begin_pos\":\"0\"}]"));
    ASSERT_TRUE(columns && columns->IsDictionary());
    const platform::Value& rows = (*columns)["Content"];
    ASSERT_EQ(rows.Count(), 5u);
    int enabled = 0;
    for (size_t i = 1; i < rows.Count(); ++i) {
        ASSERT_GE(rows[i].Count(), 8u);
        enabled += rows[i][size_t(7)].BoolValue();
        // Each column is a category with messages.
        EXPECT_FALSE(centre_->Category(rows[i][size_t(0)].IntValue()).empty());
    }
    EXPECT_EQ(enabled, 3);

    auto subscriptions = [&] {
        std::map<std::string, std::pair<std::string, std::string>> out;
        const std::optional<platform::Value> table =
            platform::ReadJson(Call(s, "CMS:GetSubColumns", "[{\"r_account\":\"\"}]"));
        EXPECT_TRUE(table && table->Count() > 3);
        for (size_t i = 3; table && i < table->Count(); ++i)
            out[(*table)[i][size_t(1)].StringValue()] = {(*table)[i][size_t(3)].StringValue(),
                                                         (*table)[i][size_t(0)].StringValue()};
        return out;
    };
    const auto before = subscriptions();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before.at("col4").first, "1");
    EXPECT_EQ(before.at("col6").first, "0");

    // Refused whole: nothing changes.
    const std::string refused =
        Call(s, "CMS:Subscribe",
             R"([{"r_account":"","col_id":"col6","subscribe":"1","comment":"","seq":"3"},)"
             R"({"col_id":"nope","subscribe":"1","comment":"","seq":"4"}])");
    EXPECT_NE(refused.find("[-5,"), std::string::npos) << refused;
    EXPECT_EQ(subscriptions(), before);

    Call(s, "CMS:Subscribe",
         R"([{"r_account":"","col_id":"col6","subscribe":"1","comment":"","seq":"3"},)"
         R"({"col_id":"col4","subscribe":"0","comment":"","seq":"5"}])");
    const auto after = subscriptions();
    EXPECT_EQ(after.at("col6"), std::make_pair(std::string("1"), std::string("3")));
    EXPECT_EQ(after.at("col4"), std::make_pair(std::string("0"), std::string("5")));
    EXPECT_EQ(after.at("col5"), before.at("col5"));

    ASSERT_GT(centre_->unread(2) + centre_->unread(5), 0u);
    Call(s, "CMS:SetAllRead", R"([{"r_account": "","read_flag":"1"}])");
    EXPECT_EQ(centre_->unread(2), 0u);
    EXPECT_EQ(centre_->unread(5), 0u);
}

}  // namespace

namespace {

// Two users logged in on their own connections each have their own
// messages: one user's read marks, deletes and column choices leave the
// other's as they were; a connection without a login keeps the shared ones.
class MessageCentreUsersTest : public MessageCentreTest {
protected:
    MessageCentreUsersTest() { sign_in_ = true; }
    void SetUp() override {
        MessageCentreTest::SetUp();
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "pw-one");
        server_->accounts().Add("30002", "pw-two");
    }
    void LogIn(Socket& s, const std::string& account, const std::string& password) {
        namespace ixtext = loopback::ixtext;
        const std::string text =
            "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n" + ixtext::Escape("1,InputZH") + "|" +
            ixtext::Escape("2,InputMM") + "|\r\n" + ixtext::Escape(account) + "|" +
            ixtext::Escape(ixtext::Protect(password, "IX-placeholder!")) + "|\r\n";
        auto packet = CallNamed(s, "ACL.checkuser", text);
        ASSERT_TRUE(packet);
        ASSERT_NE(Text(packet->body).find("\r\n0|"), std::string::npos) << Text(packet->body);
    }
};

TEST_F(MessageCentreUsersTest, EachUserHasMessagesOfItsOwn) {
    Socket one(server_->port()), two(server_->port()), nobody(server_->port());
    LogIn(one, "30001", "pw-one");
    LogIn(two, "30002", "pw-two");
    if (HasFatalFailure()) return;
    const std::string page1 = Call(one, "CMS.1022", messages::MessagePageBody(20, 0, 3));
    const std::string page2 = Call(two, "CMS.1022", messages::MessagePageBody(20, 0, 3));
    auto first = messages::ReadMessagePage(page1), second = messages::ReadMessagePage(page2);
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(first->records.empty());
    EXPECT_NE(first->records[0].messageID, second->records[0].messageID);

    Call(one, "CMS:SetAllRead", R"([{"r_account": "","read_flag":"1"}])");
    EXPECT_EQ(centre_->unread(3, "30001"), 0u);
    EXPECT_EQ(centre_->unread(3, "30002"), 100u);
    EXPECT_EQ(centre_->unread(3), 100u);

    Call(one, "CMS:ClientDelMsg", messages::MessageDeleteBody({first->records[0].messageID}));
    EXPECT_EQ(centre_->Category(3, "30001").size(), 99u);
    EXPECT_EQ(centre_->Category(3, "30002").size(), 100u);
    // Another user's message id deletes nothing.
    Call(one, "CMS:ClientDelMsg", messages::MessageDeleteBody({second->records[0].messageID}));
    EXPECT_EQ(centre_->Category(3, "30002").size(), 100u);

    Call(one, "CMS:Subscribe",
         R"([{"r_account":"","col_id":"col6","subscribe":"1","comment":"","seq":"3"}])");
    EXPECT_NE(Call(one, "CMS:GetSubColumns", "[{}]").find(R"(["3","col6","6","1")"),
              std::string::npos);
    EXPECT_NE(Call(two, "CMS:GetSubColumns", "[{}]").find(R"(["3","col6","6","0")"),
              std::string::npos);
    EXPECT_NE(Call(nobody, "CMS:GetSubColumns", "[{}]").find(R"(["3","col6","6","0")"),
              std::string::npos);

    // A new message for one user comes first in that user's category only.
    const std::string id = centre_->PushNew("30002", 5, "新到消息", "刚刚推送");
    EXPECT_EQ(centre_->Category(5, "30002").front().id, id);
    EXPECT_EQ(centre_->Category(5, "30002").size(), 13u);
    EXPECT_EQ(centre_->Category(5, "30001").size(), 12u);
    // It reaches the user's connection as a push naming it.
    const std::optional<Packet> push = ReadPacket(two);
    ASSERT_TRUE(push);
    EXPECT_NE(push->function, 9803);
    EXPECT_NE(Text(push->body).find(id), std::string::npos);
    const std::string newest = Call(two, "CMS.1022", messages::MessagePageBody(20, 0, 5));
    EXPECT_NE(newest.find("新到消息"), std::string::npos);
    EXPECT_EQ(Call(one, "CMS.1022", messages::MessagePageBody(20, 0, 5)).find("新到消息"),
              std::string::npos);
}

// A user's message is its addressee's alone: read by content or marked
// read only on a connection logged in as that user; any other caller
// (without a login, a guest, another user) is told there is no such
// message and marks nothing. A message to everyone (the store of the
// connections without a login) is anyone's.
TEST_F(MessageCentreUsersTest, AMessageIsReadAndMarkedOnlyByItsAddressee) {
    Socket one(server_->port()), two(server_->port()), guest(server_->port()),
        nobody(server_->port());
    LogIn(one, "30001", "pw-one");
    LogIn(two, "30002", "pw-two");
    ASSERT_EQ(GuestLogin(guest), 0);
    if (HasFatalFailure()) return;
    auto page =
        messages::ReadMessagePage(Call(one, "CMS.1022", messages::MessagePageBody(1, 0, 3)));
    ASSERT_TRUE(page && !page->records.empty());
    const std::string id = page->records[0].messageID;
    const std::string title = page->records[0].title;
    const std::string content = R"([{"msgid":")" + id + R"("}])";
    const std::string mark = R"([{"r_account":"","msg_id":")" + id + R"(","read_flag":"1"}])";
    const std::string none = R"([[-1,"no such message",0,"",0]])";
    for (Socket* s : {&nobody, &guest, &two}) {
        EXPECT_EQ(Call(*s, "CMS:ClientPMContent", content), none);
        EXPECT_EQ(Call(*s, "CMS:SetReadFlag", mark), none);
    }
    EXPECT_FALSE(shell_->read(id));
    EXPECT_NE(Call(one, "CMS:ClientPMContent", content).find(title), std::string::npos);
    EXPECT_EQ(Call(one, "CMS:SetReadFlag", mark), R"([[0,"",0,"",0]])");
    EXPECT_TRUE(shell_->read(id));

    const std::string shared = centre_->Category(3).front().id;
    EXPECT_NE(Call(two, "CMS:ClientPMContent", R"([{"msgid":")" + shared + R"("}])")
                  .find(centre_->Category(3).front().title),
              std::string::npos);
}

}  // namespace
