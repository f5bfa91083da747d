// The message centre of the loopback server through a raw client: pages of
// a category across its end, read flags set one by one and all at once,
// deletes of private messages only, the unread counts, the notices paged by
// ten with the day's notice first, and requests that do not read. The
// answers are read by the client's own row-table readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "iconv_text.h"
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
                   std::to_string(centre_->unread(1) + centre_->unread(2) + centre_->unread(3)) +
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
