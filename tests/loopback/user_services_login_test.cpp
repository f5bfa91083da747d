// The services that keep a user's data serve the account logged in on the
// caller's connection, never one a request merely names: for each of them a
// connection logged in as alice is served her own data, refused when it
// names bob, and a connection without a login is told to log in; bob's
// data stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "chat_stack.h"
#include "iconv_text.h"
#include "ix_request.h"
#include "loopback/market_service.h"
#include "service_fixture.h"

using namespace rawclient;
using testsupport::Converted;

namespace {

namespace fs = std::filesystem;

class UserServicesLogin : public LoopbackServiceTest {
protected:
    void SetUp() override {
        StartServer([this](loopback::InetServer& server) {
            market_ = std::make_unique<loopback::MarketService>(server, loopback::MarketConfig{},
                                                                folder_.Path());
            chat_ = std::make_unique<ChatStack>(server, folder_.Path());
        });
    }

    // The answer as text in UTF-8: a named-service answer's body (sent in
    // GB18030 unless `gb18030` is false), or "error <code> <text>" for an
    // error answer.
    std::string Call(Socket& s, const std::string& name, const std::string& body,
                     bool gb18030 = true) {
        const Bytes option(name.c_str(), name.c_str() + name.size() + 1);
        EXPECT_TRUE(s.Send(Encode(p_.Request(9803, next_++, Of(body), 0, false, option))));
        const std::optional<Packet> answer = ReadPacket(s);
        if (!answer) return "<no answer>";
        const Bytes plain = p_.Plain(*answer).value_or(Bytes{});
        if (answer->function == 100 && plain.size() >= 12)
            return "error " + std::to_string(int32_t(Get32(plain.data() + 6))) + " " +
                   std::string(reinterpret_cast<const char*>(plain.data()) + 12);
        std::string text(plain.begin(), plain.end());
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return gb18030 ? Converted("UTF-8", "GB18030", text) : text;
    }

    bool Exists(const std::string& path) const {
        std::error_code error;
        return fs::exists(fs::path(folder_.Path()) / path, error);
    }

    std::unique_ptr<loopback::MarketService> market_;
    std::unique_ptr<ChatStack> chat_;
};

TEST_F(UserServicesLogin, EachServiceServesTheConnectionsOwnAccount) {
    On("bob");
    Socket& bob = on();
    // Bob's own data, which alice's requests must leave alone.
    const std::string bobsFavourite =
        Call(bob, "ZXG.CLOUD_COLLECT_ADD",
             R"([{"ZAVID":"Zbob","CollectType":"1","Collect":"bob-url","Title":"b"}])");
    const std::string added = R"([["0",""],[],[],[")";
    ASSERT_EQ(bobsFavourite.rfind(added, 0), 0u) << bobsFavourite;
    const std::string bobsId =
        bobsFavourite.substr(added.size(), bobsFavourite.find('"', added.size()) - added.size());
    for (const char* code : {"600001", "600002"})
        ASSERT_NE(Call(bob, "PDataSvc.5100",
                       Ix("5100", "1000|1001|1002|1003|1004|1005|1006|",
                          std::string("Zbob|") + code + "|1|9|0|0|0|"))
                      .find("STRUCT=5103"),
                  std::string::npos);

    On("alice");
    Socket& alice = on();
    Socket nobody(server_->port());
    // Alice signs into the chat as herself; the conversation is hers.
    ASSERT_NE(Call(alice, "IMS.100", Ix("100", "120|", "Zalice|")).find("\r\n0||1|"),
              std::string::npos);

    // A request for an account, built for a name (the owner's ZAVID).
    using Build = std::function<std::string(const std::string&)>;
    const Build selfstockQuery = [](const std::string& id) {
        return Ix("ZXG:QueryVer", "1,ZAVID|", id + "|");
    };
    const Build favourites = [](const std::string& id) {
        return R"([{"ZAVID":")" + id + R"(","Pos":"0","Count":"20"}])";
    };
    const Build r_account = [](const std::string& id) {
        return R"([{"r_account":")" + id.substr(1) + R"(","flag":"-1","col_from":"101"}])";
    };
    struct Case {
        const char* service;
        Build request;
        // What alice's own request, one naming bob, and one from a
        // connection without a login get (a part of the answer).
        std::string own, other, none;
        // The self-selected list services answer in UTF-8.
        bool gb18030 = true;
    };
    const std::string selfstockOther = "\r\n-7|账号不符|";
    const std::string selfstockNone = "\r\n-6|请先登录|";
    const std::string rowsOther = R"([["-1","账号不符"])";
    const std::string rowsNone = R"([["-3","请先登录"])";
    const std::string errorOther = "error -1 账号不符";
    const std::string errorNone = "error -3 请先登录";
    const Case cases[] = {
        {"ZXG:QueryVer", selfstockQuery, "\r\n0||0|", selfstockOther, selfstockNone, false},
        {"ZXG:DownSelfStock",
         [](const std::string& id) {
             return Ix("ZXG:DownSelfStock", "1,ZAVID|2,GroupName|", id + "|zxg|");
         },
         "\r\n-2|自选股不存在|", selfstockOther, selfstockNone, false},
        {"ZXG:UpSelfStock",
         [](const std::string& id) {
             return Ix("ZXG:UpSelfStock", "1,ZAVID|2,GroupName|3,SelfStock|", id + "|zxg|1600001|");
         },
         "\r\n0||1|", selfstockOther, selfstockNone, false},
        {"ZXG.CLOUD_COLLECT_QUERY", favourites, R"([["0",""],[],[]])", rowsOther, rowsNone},
        {"ZXG.CLOUD_COLLECT_ISEXIST",
         [](const std::string& id) {
             return R"([{"ZAVID":")" + id + R"(","CollectType":"1","Collect":"bob-url"}])";
         },
         R"([["0",""],[],[],["0",""]])", rowsOther, rowsNone},
        {"ZXG.CLOUD_COLLECT_ADD",
         [](const std::string& id) {
             return R"([{"ZAVID":")" + id + R"(","CollectType":"1","Collect":"a-url"}])";
         },
         R"([["0",""],[],[],[")", rowsOther, rowsNone},
        {"PDataSvc.5102", [](const std::string& id) { return Ix("5102", "1000|", id + "|"); },
         "STRUCT=5103", errorOther, errorNone},
        {"PDataSvc.5100",
         [](const std::string& id) {
             return Ix("5100", "1000|1001|1002|1003|1004|1005|1006|", id + "|600001|1|8|0|0|0|");
         },
         "STRUCT=5103", errorOther, errorNone},
        {"PDataSvc.5106", [](const std::string& id) { return Ix("5106", "1010|", id + "-1|"); },
         "STRUCT=5103", errorOther, errorNone},
        {"CMS:GetStockSubscribes", r_account, R"({"Content":[)", errorOther, errorNone},
        {"CMS:StockSubscribe",
         [](const std::string& id) {
             return R"([{"r_account":")" + id.substr(1) +
                    R"(","stock_code":"600001","set_code":"1","stock_name":"x","sub_flag":"1","unsub_flag":"0"}])";
         },
         R"({"Result":0})", errorOther, errorNone},
        {"CMS:GetSubColumns2", r_account, R"(["0","",)", errorOther, errorNone},
        {"CMS:Subscribe2",
         [](const std::string& id) {
             return R"([{"r_account":")" + id.substr(1) +
                    R"(","col_id":"1001","col_from":"101","subscribe":"1","comment":"","seq":"1"}])";
         },
         R"({"Result":0})", errorOther, errorNone},
        {"IMS.100", [](const std::string& id) { return Ix("100", "120|", id + "|"); }, "\r\n0||1|",
         "\r\n-1|账号不符|", "\r\n-3|请先登录|"},
        {"IMS.5734",
         [](const std::string& id) {
             return Ix("5734", "5080|5104|5105|120|", "svc_zhou|4|text|kw_" + id + "|");
         },
         "\r\n0||1|", "\r\n-1|发送者不符|", "\r\n-3|请先登录聊天|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        const std::string own = Call(alice, c.service, c.request("Zalice"), c.gb18030);
        EXPECT_NE(own.find(c.own), std::string::npos) << own;
        const std::string other = Call(alice, c.service, c.request("Zbob"), c.gb18030);
        EXPECT_NE(other.find(c.other), std::string::npos) << other;
        const std::string none = Call(nobody, c.service, c.request("Zalice"), c.gb18030);
        EXPECT_NE(none.find(c.none), std::string::npos) << none;
    }

    // A delete names records only: alice's delete of bob's record is served
    // for her own records and takes none of his; without a login it is
    // refused.
    const std::string remove = R"([{"CollectID":")" + bobsId + R"("}])";
    EXPECT_EQ(Call(nobody, "ZXG.CLOUD_COLLECT_DELETE", remove).rfind(rowsNone, 0), 0u);
    EXPECT_EQ(Call(alice, "ZXG.CLOUD_COLLECT_DELETE", remove), R"([["0",""],[],[]])");

    // Bob's data is as he left it; alice's went to her own stores.
    EXPECT_NE(Call(bob, "ZXG.CLOUD_COLLECT_QUERY", favourites("Zbob")).find("bob-url"),
              std::string::npos);
    const std::string bobsAlerts = Call(bob, "PDataSvc.5102", Ix("5102", "1000|", "|"));
    EXPECT_NE(bobsAlerts.find("Zbob-1"), std::string::npos) << bobsAlerts;
    EXPECT_NE(bobsAlerts.find("Zbob-2"), std::string::npos) << bobsAlerts;
    for (const char* path : {"selfstock/Zbob", "reminders/Zbob.txt", "columns/Zbob.txt"})
        EXPECT_FALSE(Exists(path)) << path;
    for (const char* path : {"selfstock/Zalice/zxg.blk", "reminders/Zalice.txt",
                             "columns/Zalice.txt", "alerts/Zalice.txt"})
        EXPECT_TRUE(Exists(path)) << path;
}

// The chat's pushes go to the chat user's own connections: an adviser's
// reply to bob reaches bob, not a connection that tried to sign in as him.
TEST_F(UserServicesLogin, ChatRepliesReachTheSendersOwnConnection) {
    On("bob");
    Socket& bob = on();
    ASSERT_NE(Call(bob, "IMS.100", Ix("100", "120|", "Zbob|")).find("\r\n0||1|"),
              std::string::npos);
    Socket intruder(server_->port());
    EXPECT_NE(Call(intruder, "IMS.100", Ix("100", "120|", "Zbob|")).find("\r\n-3|"),
              std::string::npos);
    EXPECT_EQ(chat_->chat.users().size(), 1u);
    EXPECT_NE(Call(bob, "IMS.5734", Ix("5734", "5080|5105|120|", "adv_li|hello|kw_Zbob|"))
                  .find("\r\n0||1|"),
              std::string::npos);
    // The adviser's reply comes as a push to bob's connection.
    const std::optional<Packet> push = ReadPacket(bob);
    ASSERT_TRUE(push.has_value());
    EXPECT_EQ(push->function, 200);
}

}  // namespace
