// The classic trade pages' calls: which calls are served and how, the
// scripts that answer them (hostile texts stay texts), the password check
// with its limit, and the answer table of a classic reply.
#include "classic_web_call.h"

#include <gtest/gtest.h>

#include "parse_recv.h"
#include "web_page_policy.h"
#include "web_password_check.h"

namespace {

using trade::ClassicWebCallKind;

TEST(ClassicWebCallTest, CallsAreSortedByKindAndHostileOnesRefused) {
    struct Case {
        const char* url;
        std::optional<ClassicWebCallKind> kind;
        const char* param;
    } cases[] = {
        {"js-frame:Get_Ret;;1;;https%3A%2F%2Fexample.com%2Fa;;Openurl;;%5B%5D;;f;;x",
         ClassicWebCallKind::kOpenUrl, "https://example.com/a"},
        {"js-frame:Other;;1;;https%3A%2F%2Fexample.com;;Openurl;;%5B%5D;;f;;x", std::nullopt, ""},
        {"js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;"
         "%5B%7B%22LocalStorageType%22%3A%22get%22%2C%22key%22%3A%22k%22%7D%5D;;onKv;;x",
         ClassicWebCallKind::kLocalStorage, nullptr},
        {"js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;%5B%5D;;onKv;;x", std::nullopt, ""},
        {"js-frame:Get_Ret;;1;;12;;99999;;%5B%5D;;f;;x", ClassicWebCallKind::kPasswordCheck, "12"},
        {"js-frame:Get_Ret;;1;;12;;99999;;%5B%22secret%22%5D;;f;;x",
         ClassicWebCallKind::kPasswordCheck, "[\"secret\"]"},
        {"js-frame:Get_Ret;;1;;600000;;CCMR;;%5B%5D;;f;;x", ClassicWebCallKind::kShared, nullptr},
        {"js-frame:Get_Ret;;1;;fm;;1114;;%5B%7B%22F140%22%3A%221%22%7D%5D;;onRows;;1114",
         ClassicWebCallKind::kShared, nullptr},
        // Outside the pages' functions, or a callback that is script.
        {"js-frame:Get_Ret;;1;;fm;;9001;;%5B%7B%22F140%22%3A%221%22%7D%5D;;onRows;;9001",
         std::nullopt, nullptr},
        {"js-frame:Get_Ret;;1;;fm;;1114;;%5B%7B%22F140%22%3A%221%22%7D%5D;;alert(1)%3Bf;;1114",
         std::nullopt, nullptr},
        {"js-frame:Get_Ret;;1;;fm", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<trade::ClassicWebCall> call = trade::ParseClassicWebCall(c.url);
        ASSERT_EQ(call.has_value(), c.kind.has_value()) << c.url;
        if (!call) continue;
        EXPECT_EQ(call->kind, *c.kind) << c.url;
        if (c.param) {
            EXPECT_EQ(call->param, c.param) << c.url;
        }
    }
    const auto menu = trade::ParseClassicWebCall("js-frame:Get_Ret;;1;;600000;;CCMC;;%5B%5D;;f;;x");
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->shared.kind, trade::WebCallKind::kOpenScreen);
    EXPECT_EQ(menu->shared.name, "600000");
    EXPECT_EQ(menu->shared.param, "TM_GGTRADE_SELL");
}

TEST(ClassicWebCallTest, AnswerScriptsKeepPageAndServerTextsAsTexts) {
    EXPECT_EQ(trade::PasswordCheckScript("12", 0), "Get_Ret(12,99999,0,[])");
    EXPECT_EQ(trade::PasswordCheckScript("0", 0), "Get_Ret(0,99999,0,[])");
    // A leading zero would make the number an octal literal in script.
    EXPECT_EQ(trade::PasswordCheckScript("010", 1), "Get_Ret(\"010\",99999,1,[])");
    EXPECT_EQ(trade::PasswordCheckScript("000000", 1), "Get_Ret(\"000000\",99999,1,[])");
    EXPECT_EQ(trade::PasswordCheckScript("1);alert(1", 1), "Get_Ret(\"1);alert(1\",99999,1,[])");
    EXPECT_EQ(trade::LocalStorageAnswerScript("onKv", "k", "v"), "onKv({\"k\":\"v\"})");
    const std::string hostile = trade::LocalStorageAnswerScript("onKv", "k", "</script>\u2028x");
    EXPECT_EQ(hostile.find("</"), std::string::npos) << hostile;
    EXPECT_EQ(hostile.find("\u2028"), std::string::npos) << hostile;
    EXPECT_EQ(trade::LocalStorageAnswerScript("x;alert(1)", "k", "v"), "");
}

TEST(ClassicWebCallTest, PasswordCheckCountsWrongTextsToTheLimit) {
    trade::WebPasswordCheck check;
    check.SetLimit(3);
    int logouts = 0;
    auto logout = [&] { ++logouts; };
    EXPECT_EQ(check.Check("", "", logout), 1) << "empty text, no password stored";
    EXPECT_EQ(check.Check("", "pw", logout), 1);
    EXPECT_EQ(check.failures(), 0u) << "an empty text is no guess";
    EXPECT_EQ(check.Check("pw", "pw", logout), 0);
    EXPECT_EQ(check.Check("x", "pw", logout), 1);
    EXPECT_EQ(check.Check("pw", "pw", logout), 0);
    EXPECT_EQ(check.failures(), 0u) << "a right text starts the count again";
    for (const char* wrong : {"a", "pw2", "p"}) EXPECT_EQ(check.Check(wrong, "pw", logout), 1);
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(check.Check("pw", "", logout), 1) << "no password: nothing matches";
}

TEST(ClassicWebCallTest, AnswerTableOfAClassicReply) {
    trade::ParseRecv table;
    const std::string reply =
        "0 ok\r\nF140|代码|0|F1286|定位串|1|\r\n600000|p\\r\\n1|\r\n000001|p2|\r\n";
    table.parseit2(&reply);
    EXPECT_EQ(trade::ClassicWebAnswerText(table, 1114),
              "[[\"0\",\"\",\"2\",\"\",\"p<br>1\"],[\"F140\",\"F1286\"],"
              "[[\"1114\",\"F140\",\"代码\",\"0\",\"\",\"66\",\"0\",\"\"],"
              "[\"1114\",\"F1286\",\"定位串\",\"0\",\"\",\"66\",\"1\",\"\"]],"
              "[\"600000\",\"p<br>1\"],[\"000001\",\"p2\"]]");

    trade::ParseRecv failed;
    const std::string error = "1|-12|资金\r\n不足|";
    failed.parseit2(&error);
    EXPECT_FALSE(failed.bsucflag);
    EXPECT_EQ(trade::ClassicWebAnswerText(failed, 1114),
              "[[\"-12\",\"资金<br>不足\",\"0\",\"\",\"\"],[],[]]");
}

}  // namespace
