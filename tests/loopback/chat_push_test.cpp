// The chat's pushes: a message pushed with a picture writes the picture
// into the file service's folder of its sender ("files/mypic/<sender>"):
// only a plain chat ID names that folder, so a sender that would name a
// path elsewhere pushes nothing and writes nothing. The chat users are those
// of the open connections: one whose connection closed is forgotten.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "loopback/chat_services.h"
#include "loopback/shell_services.h"
#include "service_fixture.h"

namespace {

namespace fs = std::filesystem;

class ChatPush : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& server) {
            shell_ =
                std::make_unique<loopback::ShellServices>(server, loopback::ShellServiceSettings{});
            shell_->Register();
            chat_ = std::make_unique<loopback::ChatServices>(server, *shell_, data_);
            chat_->Register();
        });
    }

    // Logs the connection of the account (see On) into the chat.
    void ChatLogin(const std::string& account) {
        On(account);
        const std::string login = "IX,SPEC=2834,STRUCT=100\r\n120|\r\nZ" + account + "|\r\n";
        EXPECT_EQ(ReturnNumber(CallNamed(on(), "IMS.100", login)), 0) << account;
    }

    // The files under the scratch folder, as paths relative to it.
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder_.Path(), error))
            if (entry.is_regular_file())
                out.push_back(fs::relative(entry.path(), folder_.Path()).string());
        return out;
    }

    // The data folder one level down, so that a path that leaves it is seen.
    const std::string data_ = folder_.Path() + "/data";
    std::unique_ptr<loopback::ShellServices> shell_;
    std::unique_ptr<loopback::ChatServices> chat_;
};

TEST_F(ChatPush, OnlyAPlainSenderIdNamesThePicturesFolder) {
    ChatLogin("alice");
    ASSERT_EQ(chat_->users().size(), 1u);
    const auto before = Files();

    for (const char* sender :
         {"../../escape", "..", "a/b", "a\\b", "", "adv li",
          "x123456789x123456789x123456789x123456789x123456789x123456789xxxxx"}) {
        loopback::ChatServices::Message message;
        message.from = sender;
        message.picture = true;
        EXPECT_EQ(chat_->PushMessage(message), "") << sender;
    }
    EXPECT_EQ(Files(), before);

    loopback::ChatServices::Message message;
    message.from = "adv_li-2";
    message.picture = true;
    const std::string name = chat_->PushMessage(message);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(fs::exists(data_ + "/files/mypic/adv_li-2/" + name));
}

TEST_F(ChatPush, TheUsersOfClosedConnectionsAreForgottenAtTheNextLogin) {
    ChatLogin("alice");
    ChatLogin("bob");
    const uint64_t closed = server_->server().closed();
    logins_.erase("alice");
    ASSERT_TRUE(server_->server().WaitClosed(closed + 1, 10000));
    ChatLogin("carol");
    std::set<std::string> users;
    for (const auto& [connection, id] : chat_->users()) users.insert(id);
    EXPECT_EQ(users, (std::set<std::string>{"kw_Zbob", "kw_Zcarol"}));
}

}  // namespace
