// A fixture for tests of the loopback server's services through a raw
// client: the server's INET side in a scratch folder, started with the
// services a test adds, the client's packet protection, and requests to
// named services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"
#include "raw_client.h"
#include "temp_folder.h"

class LoopbackServiceTest : public ::testing::Test {
protected:
    // Makes and starts the server; addServices adds the test's services (and
    // may change the configuration) first.
    void StartServer(const std::function<void(loopback::InetServer&)>& addServices = {}) {
        loopback::InetConfig config;
        config.data_folder = folder_.Path();
        server_ = std::make_unique<loopback::InetServer>(config);
        if (addServices) addServices(*server_);
        ASSERT_TRUE(server_->Start());
    }
    // Starts the server with one service, made of the server and `args`,
    // held in `service`, and opens socket_ to it.
    template <typename Service, typename... Args>
    void StartWith(std::unique_ptr<Service>& service, Args&&... args) {
        StartServer([&](loopback::InetServer& server) {
            service = std::make_unique<Service>(server, std::forward<Args>(args)...);
        });
        if (HasFatalFailure()) return;
        socket_ = std::make_unique<rawclient::Socket>(server_->port());
    }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    // Sends text to the named service (function 9803, the name and its zero
    // as the option) and reads the packet that answers it; nothing when no
    // 9803 packet comes.
    std::optional<rawclient::Packet> CallNamed(rawclient::Socket& s, const std::string& name,
                                               const std::string& text) {
        const rawclient::Bytes option(name.c_str(), name.c_str() + name.size() + 1);
        EXPECT_TRUE(s.Send(
            rawclient::Encode(p_.Request(9803, next_++, rawclient::Of(text), 0, false, option))));
        auto answer = rawclient::ReadPacket(s);
        EXPECT_TRUE(answer.has_value());
        if (!answer || answer->function != 9803) return std::nullopt;
        return answer;
    }

    // The return number of an IX answer (the start of its second line);
    // -100 when nothing readable came.
    static int ReturnNumber(const std::optional<rawclient::Packet>& answer) {
        if (!answer) return -100;
        const std::string t = rawclient::Text(answer->body);
        const size_t line = t.find("\r\n");
        return line == std::string::npos ? -100 : std::atoi(t.c_str() + line + 2);
    }

    // A quote record sent on socket_ as a redirect (function 9908, the
    // record's number as the option), and the answer's body in clear;
    // nothing when no 9908 answer comes.
    std::optional<rawclient::Bytes> Redirect(uint16_t number, const rawclient::Bytes& record) {
        rawclient::Bytes option;
        rawclient::Put16(option, number);
        option.push_back(0);
        EXPECT_TRUE(
            socket_->Send(rawclient::Encode(p_.Request(9908, next_++, record, 0, false, option))));
        auto answer = rawclient::ReadPacket(*socket_);
        if (!answer || answer->function != 9908) return std::nullopt;
        return p_.Plain(*answer);
    }

    // The real-time Hong Kong quote login of an account of the server's
    // accounts on the socket, as the client's second quote session sends
    // it; its return number (-100 when nothing readable came).
    int HongKongQuoteLogin(rawclient::Socket& s, const std::string& account,
                           const std::string& password) {
        namespace ix = loopback::ixtext;
        const std::string text =
            "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,InputZH|2,PWD|3,InputZHLB|4,SSOMode|\r\n" +
            ix::Escape(account) + "|" + ix::Escape(ix::Protect(password, "IX-placeholder!")) +
            "|290|2|\r\n";
        return ReturnNumber(CallNamed(s, "ACL.checkuser", text));
    }

    // A user's check-user login by account and password on the socket, as
    // the client's server session sends it; its return number (-100 when
    // nothing readable came).
    int UserLogin(rawclient::Socket& s, const std::string& account, const std::string& password) {
        namespace ix = loopback::ixtext;
        const std::string text = "IX,SPEC=2834,STRUCT=ACL.checkuser\r\n1,InputZH|2,InputMM|\r\n" +
                                 ix::Escape(account) + "|" +
                                 ix::Escape(ix::Protect(password, "IX-placeholder!")) + "|\r\n";
        return ReturnNumber(CallNamed(s, "ACL.checkuser", text));
    }
    // A guest's login on the socket (a new guest, as the client's quote
    // session asks for one); its return number.
    int GuestLogin(rawclient::Socket& s) {
        return ReturnNumber(
            CallNamed(s, "ACL.anonymlogin",
                      "IX,SPEC=2834,STRUCT=ACL.anonymlogin\r\n1,LoginType|\r\n99|\r\n"));
    }
    // A new connection logged in as the account, which is added to the
    // server's accounts first (after Start).
    std::unique_ptr<rawclient::Socket> LoggedIn(const std::string& account) {
        server_->accounts().Add(account, "pw-" + account);
        auto s = std::make_unique<rawclient::Socket>(server_->port());
        EXPECT_EQ(UserLogin(*s, account, "pw-" + account), 0) << account;
        return s;
    }

    // Makes on() a connection logged in as the account: its own, made (and
    // the account added) the first time.
    void On(const std::string& account) {
        std::unique_ptr<rawclient::Socket>& s = logins_[account];
        if (!s) s = LoggedIn(account);
        on_ = s.get();
    }
    rawclient::Socket& on() { return *on_; }

    TempFolder folder_;
    std::unique_ptr<loopback::InetServer> server_;
    std::unique_ptr<rawclient::Socket> socket_;  // StartWith's
    rawclient::ClientProtection p_;
    uint32_t next_ = 1;
    std::map<std::string, std::unique_ptr<rawclient::Socket>> logins_;
    rawclient::Socket* on_ = nullptr;
};
