// A news page's call of a trade function, as the view decides on it: the
// function goes out as the number the page wrote, or no call is made; none
// is read as another function.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "news_bridge_url.h"
#include "news_page_dispatch.h"

namespace messages {
namespace {

std::string TradeCall(const std::string& funcId) {
    return "zav-frame:CallKwL;;fm;;" + funcId + ";;" +
           PercentEscapeAll(R"({"SessionType":"JYSession","JYParam":[{"F140":"600000"}]})") +
           ";;onAnswer";
}

TEST(NewsTradeCallTest, TheFunctionAsWrittenOrNoCall) {
    NewsPageState state;
    state.rule = {"/nowhere/webApp/app", {"https://news.example:443"}};
    state.shownPage = "https://news.example/news.html";
    const struct {
        std::string funcId;
        bool called;
        uint32_t function;
    } cases[] = {
        {"1114", true, 1114},
        {"0", true, 0},
        {"2147483647", true, 2147483647u},
        {"2147483648", false, 0},
        // Cut to 32 bits this would be 1114.
        {"4294968410", false, 0},
        {"-1", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        const NewsPageAction action = DecideNewsPageAddress(TradeCall(c.funcId), state);
        EXPECT_EQ(action.kind == NewsPageAction::Kind::kTradeCall, c.called) << c.funcId;
        if (c.called) {
            EXPECT_EQ(action.flag, c.function) << c.funcId;
        }
    }
}

}  // namespace
}  // namespace messages
