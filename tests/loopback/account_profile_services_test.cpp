// The INET server's one-account password and profile services through a
// raw client: nothing before a login, a password change only of the account
// logged in on the connection and only with its password, the nick name
// and photo uploads with their refusals, the uploaded photo answered by the
// photo download, and a reset of an unknown number.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "iconv_text.h"
#include "loopback/hex_text.h"
#include "loopback/ix_text_codec.h"
#include "service_fixture.h"

using namespace rawclient;
namespace ixtext = loopback::ixtext;

namespace {

class AccountProfileServices : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer();
        if (HasFatalFailure()) return;
        server_->accounts().Add("13800000001", "old-pw");
    }
    std::string Call(Socket& s, const std::string& name, const std::string& body) {
        auto packet = CallNamed(s, name, body);
        return packet ? testsupport::Converted("UTF-8", "GB18030", Text(packet->body))
                      : std::string();
    }
    // The head's code of a JSON answer ("[[code,...").
    static int Code(const std::string& answer) {
        return answer.rfind("[[", 0) == 0 ? std::atoi(answer.c_str() + 2) : -100;
    }
    // Logs the account in on the socket with a long-lived token.
    void LogIn(Socket& s, const std::string& account) {
        const std::string token = "token-" + account;
        unsigned char digest[32];
        unsigned int n = 0;
        EVP_Digest(token.data(), token.size(), digest, &n, EVP_sha256(), nullptr);
        std::ofstream(folder_.Path() + "/tokens.txt", std::ios::app)
            << account << "\t" << loopback::HexText(digest, 32) << "\n";
        const std::string text = Call(s, "ACL.checkuser",
                                      "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,LoginType|2,Token|"
                                      "\r\n2|" +
                                          token + "|\r\n");
        const size_t first = text.find("\r\n");
        ASSERT_NE(first, std::string::npos) << text;
        ASSERT_EQ(std::atoi(text.c_str() + first + 2), 0) << text;
    }
};

TEST_F(AccountProfileServices, ChangeOnlyTheLoggedInAccountWithItsPassword) {
    Socket s(server_->port());
    const std::string change =
        R"([{"BTYPE":"300","ATYPE":"340","AID":"13800000001","NPWD":"new","OPWD":"old-pw","XGFS":"0"}])";
    EXPECT_EQ(Code(Call(s, "PUL.change_password", change)), -3) << "before a login";
    EXPECT_EQ(Code(Call(s, "PUL.update_individual", R"([{"NICK":"a"}])")), -3);
    EXPECT_EQ(Code(Call(s, "PUL:upload_user_image", R"([{"image_info":"QQ==","custom":"1"}])")),
              -3);

    server_->accounts().Add("13800000002", "other-pw");
    LogIn(s, "13800000002");
    if (HasFatalFailure()) return;
    // Another account's password stays, even with its right old password.
    EXPECT_EQ(Code(Call(s, "PUL.change_password", change)), -1);
    EXPECT_TRUE(server_->accounts().Check("13800000001", "old-pw"));
    const std::string own =
        R"([{"BTYPE":"300","ATYPE":"340","AID":"13800000002","NPWD":"n\"ew","OPWD":"%s","XGFS":"0"}])";
    auto With = [&](const std::string& old) {
        std::string body = own;
        return body.replace(body.find("%s"), 2, old);
    };
    EXPECT_EQ(Code(Call(s, "PUL.change_password", With("wrong"))), -1);
    EXPECT_TRUE(server_->accounts().Check("13800000002", "other-pw"));
    EXPECT_EQ(Code(Call(s, "PUL.change_password", With("other-pw"))), 0);
    EXPECT_TRUE(server_->accounts().Check("13800000002", "n\"ew"));
    EXPECT_FALSE(server_->accounts().Check("13800000002", "other-pw"));
}

TEST_F(AccountProfileServices, NickAndPhotoUploadsAndTheirRefusals) {
    Socket s(server_->port());
    LogIn(s, "13800000001");
    if (HasFatalFailure()) return;
    const struct {
        const char* name;
        std::string body;
        int code;
    } cases[] = {
        {"PUL.update_individual", testsupport::Converted("GBK", "UTF-8", R"([{"NICK":"小 明"}])"),
         0},
        {"PUL.update_individual", R"([{"NICK":"   "}])", -1},
        {"PUL.update_individual", R"([{}])", -9},
        {"PUL:upload_user_image", R"([{"image_info":"","custom":"1"}])", -1},
        {"PUL:upload_user_image", R"([{"image_info":"QQ==\"}","custom":"1"}])", -1},
        {"PUL:upload_user_image", R"([{"image_info":"","custom":"0","image_id":"../../x"}])", -1},
        {"PUL:upload_user_image", R"([{"image_info":"","custom":"0","image_id":""}])", -1},
        {"PUL:upload_user_image", R"([{"image_info":"","custom":"7"}])", -9},
    };
    for (const auto& c : cases) EXPECT_EQ(Code(Call(s, c.name, c.body)), c.code) << c.body;

    // An uploaded photo is what the download answers; a system photo drops it.
    EXPECT_EQ(
        Code(Call(s, "PUL:upload_user_image", R"([{"image_info":"/9j/4AAQ+w==","custom":"1"}])")),
        0);
    EXPECT_NE(Call(s, "PUL:get_user_image", "[{}]").find(R"(["/9j/4AAQ+w=="])"), std::string::npos);
    EXPECT_EQ(Code(Call(s, "PUL:upload_user_image",
                        R"([{"image_info":"","custom":"0","image_id":"sub/7"}])")),
              0);
    EXPECT_EQ(Call(s, "PUL:get_user_image", "[{}]").find("/9j/4AAQ"), std::string::npos);
}

TEST_F(AccountProfileServices, ResetNeedsAKnownNumberAndItsCode) {
    Socket s(server_->port());
    EXPECT_EQ(Code(Call(s, "PUL.reset_password",
                        R"([{"ATYPE":"340","AID":"13900000000","APASD":"x","YZM":"1"}])")),
              -1);
    EXPECT_EQ(Code(Call(s, "PUL.reset_password",
                        R"([{"ATYPE":"340","AID":"13800000001","APASD":"x","YZM":"000000"}])")),
              -2)
        << "no code was sent";
    EXPECT_EQ(Code(Call(s, "PUL.reset_password", "[{}]")), -9);
    EXPECT_TRUE(server_->accounts().Check("13800000001", "old-pw"));
}

}  // namespace
