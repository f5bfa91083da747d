// The INET server's services of the client's app shell through a raw
// client: the notice, message contents and read flags, social bindings and
// the three version answers; the single sign-on token, the head photo and
// the long-lived tokens of the data folder; requests that do not read.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <functional>

#include "iconv_text.h"
#include "loopback/hex_text.h"
#include "loopback/ix_text_codec.h"
#include "loopback/shell_services.h"
#include "service_fixture.h"

using namespace rawclient;
namespace ixtext = loopback::ixtext;

namespace {

std::string IxRequest(const std::string& structName,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string tags, row;
    int id = 1;
    for (const auto& [key, value] : fields) {
        tags += ixtext::Escape(std::to_string(id++) + "," + key) + "|";
        row += ixtext::Escape(value) + "|";
    }
    return "IX,SPEC=2834,STRUCT=" + structName + "\r\n" + tags + "\r\n" + row + "\r\n";
}

class ShellServiceTest : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& inet) {
            loopback::ShellServiceSettings settings;
            settings.data_folder = folder_.Path();
            shell_ = std::make_unique<loopback::ShellServices>(inet, settings);
            shell_->Register();
        });
        if (HasFatalFailure()) return;
        server_->accounts().Add("30001", "right-pw");
    }
    void TearDown() override {
        LoopbackServiceTest::TearDown();
        shell_.reset();
    }
    std::string Call(Socket& s, const std::string& name, const std::string& body) {
        auto packet = CallNamed(s, name, body);
        // Answers come in GB18030.
        return packet ? testsupport::Converted("UTF-8", "GB18030", Text(packet->body))
                      : std::string();
    }
    std::optional<ixtext::Request> CallIx(Socket& s, const std::string& name,
                                          const std::string& body, int* ret) {
        const std::string text = Call(s, name, body);
        const size_t first = text.find("\r\n");
        *ret = first == std::string::npos ? -100 : std::atoi(text.c_str() + first + 2);
        return ixtext::ParseDataset(text);
    }
    std::unique_ptr<loopback::ShellServices> shell_;
};

TEST_F(ShellServiceTest, JsonServicesAnswerTheirLayouts) {
    Socket s(server_->port());
    loopback::ServerMessage m;
    m.id = "42";
    m.title = "开户提醒";
    m.abstract = "摘要";
    m.images = {"https://img.example/a.png", "https://img.example/b.png"};
    shell_->AddMessage(m);
    const struct {
        const char* name;
        std::string body;
        std::string answer;
    } cases[] = {
        {"NOTICE:QueryNotice", R"([{"@POS":"","@COUNT":"1","content":""}])",
         R"([[0,"",1,"",0],["source","title","stime","etime","stat","content"],[{},{},{},{},{},{}],)"
         R"(["loopback","通告","20260101","20361231","1","回环服务器通告：今日行情服务正常。"]])"},
        {"NOTICE:QueryNotice", "not json", R"([[-9,"request unreadable",0,"",0]])"},
        {"CMS:ClientPMContent", R"([{"msgid": 42}])",
         R"([[0,"",1,"",0],["msgid","title","source","abstract","text1","images","text2","read",)"
         R"("time"],[{},{},{},{},{},{},{},{},{}],["42","开户提醒","loopback","摘要","",)"
         R"("[\"https://img.example/a.png\",\"https://img.example/b.png\"]","","0",)"
         R"("2026-12-15 09:30"]])"},
        {"CMS:ClientPMContent", R"([{"msgid": 7}])", R"([[-1,"no such message",0,"",0]])"},
        {"CMS:ClientPMContent", "[{}]", R"([[-9,"request unreadable",0,"",0]])"},
        {"CMS:SetReadFlag", R"([{"r_account":"","msg_id":"42","read_flag":"1"}])",
         R"([[0,"",0,"",0]])"},
        {"CMS:SetReadFlag", R"([{"r_account":"","msg_id":"9","read_flag":"1"}])",
         R"([[-1,"no such message",0,"",0]])"},
        {"SSO:applysso", "[{}]", R"([[-3,"not logged in",0,"",0]])"},
        {"PUL:get_user_image", "[{}]", R"([[-3,"not logged in",0,"",0]])"},
    };
    for (const auto& c : cases) EXPECT_EQ(Call(s, c.name, c.body), c.answer) << c.name << c.body;
    EXPECT_TRUE(shell_->read("42"));

    // A notice of the data folder; an empty one answers no row.
    for (const char* text : {"文件通告\n", ""}) {
        std::ofstream(folder_.Path() + "/notice.txt") << text;
        const std::string answer = Call(s, "NOTICE:QueryNotice", "[{}]");
        EXPECT_EQ(answer.find("文件通告") != std::string::npos, *text != 0) << answer;
    }
}

TEST_F(ShellServiceTest, VersionCheckAnswersBySetting) {
    Socket s(server_->port());
    const struct {
        loopback::ClientUpgrade upgrade;
        size_t rows;
        const char* state;
    } cases[] = {{loopback::ClientUpgrade::kUpToDate, 0, ""},
                 {loopback::ClientUpgrade::kOptional, 1, "3"},
                 {loopback::ClientUpgrade::kForced, 1, "0"}};
    for (const auto& c : cases) {
        shell_->SetUpgrade(c.upgrade);
        int ret = 0;
        auto answer = CallIx(s, "VersionAdm2:QueryUpgradeInfo",
                             IxRequest("QueryUpgradeInfo", {{"ClientVer", "256"}}), &ret);
        ASSERT_TRUE(answer);
        EXPECT_EQ(ret, 0);
        ASSERT_EQ(answer->rows.size(), c.rows);
        if (c.rows == 1) {
            EXPECT_EQ(answer->ByKey(0, "VersionST"), c.state);
            EXPECT_EQ(answer->ByKey(0, "PKGFileName"), "https://download.example.com/client");
        }
    }
    EXPECT_EQ(shell_->version_queries(), 3);
}

TEST_F(ShellServiceTest, PushesGoOutAsGb18030DataTheClientReads) {
    Socket s(server_->port());
    // An answer first: the server has taken the connection.
    Call(s, "NOTICE:QueryNotice", "[{}]");
    loopback::ServerMessage m;
    m.id = "m7";
    m.title = "季度 报告";
    m.abstract = "已发布";
    const struct {
        std::function<void()> push;
        uint32_t type;
        std::string text;
    } cases[] = {
        {[&] { shell_->Push(m); }, 105,
         "{title:季度 报告,abstract:已发布,row:0,refContent:1,content:m7}"},
        {[&] { shell_->PushText(105, "行情提示"); }, 105, "行情提示"},
    };
    for (const auto& c : cases) {
        c.push();
        auto push = ReadPacket(s);
        ASSERT_TRUE(push.has_value()) << c.text;
        // The type and option words (no header for this client type), then
        // the text in GB18030 with its NUL.
        Bytes expected = {static_cast<uint8_t>(c.type), 0, 0, 0, 0, 0, 0, 0};
        const std::string gb = testsupport::Converted("GB18030", "UTF-8", c.text);
        expected.insert(expected.end(), gb.begin(), gb.end());
        expected.push_back(0);
        EXPECT_EQ(push->body, expected) << c.text;
    }
    // The message stays for its content request.
    EXPECT_NE(Call(s, "CMS:ClientPMContent", R"([{"msgid": "m7"}])").find("季度 报告"),
              std::string::npos);
}

TEST_F(ShellServiceTest, LongLivedTokenLogsInAndServesTheUsersServices) {
    unsigned char digest[32];
    unsigned int n = 0;
    const std::string token = "remembered-token";
    EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr);
    std::ofstream(folder_.Path() + "/tokens.txt")
        << "# account, digest\n30001\t" << loopback::HexText(digest, 32) << "\n";
    Socket s(server_->port());
    int ret = 0;
    // The device check: no user, the OID as sent.
    auto device = CallIx(s, "ACL.checkuser",
                         IxRequest("ACL.checkuser", {{"LoginType", "99"}, {"OID", "O5"}}), &ret);
    EXPECT_EQ(ret, 0);
    EXPECT_EQ(device->ByKey(0, "OID"), "O5");
    EXPECT_EQ(device->ByKey(0, "ZAVID"), std::nullopt);
    // The long-lived token serves every time, without the account.
    for (int round = 0; round < 2; ++round) {
        auto login =
            CallIx(s, "ACL.checkuser",
                   IxRequest("ACL.checkuser", {{"LoginType", "2"}, {"Token", token}}), &ret);
        EXPECT_EQ(ret, 0);
        EXPECT_EQ(login->ByKey(0, "ZH"), "30001");
        EXPECT_EQ(login->ByKey(0, "ZAVID"), "Z30001");
    }
    CallIx(s, "ACL.checkuser", IxRequest("ACL.checkuser", {{"LoginType", "2"}, {"Token", "other"}}),
           &ret);
    EXPECT_EQ(ret, -2);

    // The single sign-on token logs in once with type 5.
    const std::string sso = Call(s, "SSO:applysso", "[{}]");
    const size_t at = sso.rfind("[\"") + 2;
    const std::string fresh = sso.substr(at, sso.find('"', at) - at);
    EXPECT_EQ(fresh.size(), 32u) << sso;
    Socket other(server_->port());
    CallIx(other, "ACL.checkuser",
           IxRequest("ACL.checkuser", {{"LoginType", "5"}, {"Token", fresh}}), &ret);
    EXPECT_EQ(ret, 0);

    // The head photo: a PNG in Base64.
    const std::string photo = Call(s, "PUL:get_user_image", "[{}]");
    EXPECT_EQ(photo.rfind(R"([[0,"",1,"",0],["image"],[{}],["iVBORw0KGgo)", 0), 0u) << photo;
}

TEST(ShellServicePictures, SolidPngIsAPng) {
    const loopback::Bytes png = loopback::SolidPng(2, 3, 10, 20, 30);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(png[19], 2);
    EXPECT_EQ(png[23], 3);
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    EXPECT_EQ(loopback::Base64Text({'a', 'b', 'c', 'd'}), "YWJjZA==");
}

}  // namespace
