// The price reminder subscriptions of the message services: subscribe,
// list and cancel per account, the notices and news bits added and taken
// away, names in GBK in and GB18030 out, the list kept in the account's
// file, and refused requests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "iconv_text.h"
#include "loopback/market_service.h"
#include "service_fixture.h"

using namespace rawclient;
using testsupport::Converted;

namespace {

class ReminderServiceTest : public LoopbackServiceTest {
protected:
    // The calls go on a connection logged in as "loopback" unless a test
    // logs another one in (On).
    void SetUp() override {
        StartWith(market_, loopback::MarketConfig{}, folder_.Path());
        if (!HasFatalFailure()) On("loopback");
    }
    // The answer text in UTF-8, or "<error>" for an error answer.
    std::string Call(const std::string& name, const std::string& utf8Body, bool gbk = false) {
        auto answer = CallNamed(on(), name, gbk ? Converted("GBK", "UTF-8", utf8Body) : utf8Body);
        if (!answer) return "<error>";
        const auto body = p_.Plain(*answer);
        if (!body) return "<error>";
        std::string text(body->begin(), body->end());
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return Converted("UTF-8", "GB18030", text);
    }
    static std::string Subscribe(const std::string& account, const std::string& code,
                                 const std::string& name, const char* sub, const char* unsub) {
        return R"([{"r_account":")" + account + R"(","stock_code":")" + code +
               R"(","set_code":1,"stock_name":")" + name + R"(","sub_flag":")" + sub +
               R"(","unsub_flag":")" + unsub + R"("}])";
    }
    static std::string List(const std::string& account) {
        return R"([{"r_account":")" + account + R"(","flag":"-1"}])";
    }
    std::unique_ptr<loopback::MarketService> market_;
};

TEST_F(ReminderServiceTest, SubscribeListAndCancelPerAccount) {
    const std::string head =
        R"({"Content":[["id","stock_code","set_code","stock_name","sub_flag"])";
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")), head + "]}");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "600001", "样本\\\"一号", "1", "0"), true),
              R"({"Result":0})");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "000002", "样本二号", "1", "0"), true),
              R"({"Result":0})");
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")),
              head + R"(,["1","600001","1","样本\"一号","1"],["2","000002","1","样本二号","1"]]})");
    // Another account keeps its own list.
    On("alice");
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")), head + "]}");
    On("loopback");
    // Stored in the account's file, under its ZAVID.
    std::ifstream file(folder_.Path() + "/reminders/Zloopback.txt");
    std::stringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str(), "600001\t1\t样本\"一号\t1\n000002\t1\t样本二号\t1\n");

    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "600001", "", "0", "3"), true),
              R"({"Result":0})");
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")),
              head + R"(,["1","000002","1","样本二号","1"]]})");
}

TEST_F(ReminderServiceTest, NoticeAndNewsBitsAreAddedAndTakenAway) {
    const std::string head =
        R"({"Content":[["id","stock_code","set_code","stock_name","sub_flag"])";
    struct Step {
        const char *sub, *unsub, *listed;
    };
    // News alone, both, notices taken away, then news too: the code goes.
    const Step steps[] = {{"2", "1", R"(,["1","600001","1","样本","2"]]})"},
                          {"3", "0", R"(,["1","600001","1","样本","3"]]})"},
                          {"0", "1", R"(,["1","600001","1","样本","2"]]})"},
                          {"0", "2", "]}"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.sub) + "/" + step.unsub);
        EXPECT_EQ(
            Call("CMS:StockSubscribe", Subscribe("", "600001", "样本", step.sub, step.unsub), true),
            R"({"Result":0})");
        EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")), head + step.listed);
    }
}

TEST_F(ReminderServiceTest, ListsWrittenBeforeTheFlagsReadAsNotices) {
    std::filesystem::create_directories(folder_.Path() + "/reminders");
    std::ofstream(folder_.Path() + "/reminders/Zloopback.txt") << "600001\t1\tone\n";
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("")),
              R"({"Content":[["id","stock_code","set_code","stock_name","sub_flag"],)"
              R"(["1","600001","1","one","1"]]})");
}

TEST_F(ReminderServiceTest, RefusedRequests) {
    EXPECT_EQ(Call("CMS:GetStockSubscribes", List("../x")), "<error>");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "", "x", "1", "0"), true), "<error>");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "600001", "x", "4", "0"), true), "<error>");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "600001", "x", "1", "-1"), true), "<error>");
    EXPECT_EQ(Call("CMS:StockSubscribe", Subscribe("", "60\t01", "x", "1", "0"), true), "<error>");
}

}  // namespace
