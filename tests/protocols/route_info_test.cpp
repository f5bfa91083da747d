// Route information of calls: the group patterns, the client's cache over a
// fake clock, and the hint added to requests and kept from answers.
#include <cstring>
#include <string>

#include "clock/clock.h"
#include "engine_testkit.h"

TEST(RoutePattern, StarsAndQuestionMarksMatchCaseSensitively) {
    struct Case {
        const char* lpszPattern;
        const char* lpszName;
        bool bMatch;
    } cases[] = {
        {"quote*", "quote.list", true},
        {"quote*", "quote", true},
        {"quote*", "Quote.list", false},
        {"quote*", "xquote", false},
        {"*", "anything", true},
        {NULL, "anything", true},
        {"*", "", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*.get", "trade.order.get", true},
        {"*.get", "trade.get.list", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"exact", "exact", true},
        {"exact", "exactly", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!!TARouteMatch(c.lpszPattern, c.lpszName), c.bMatch)
            << (c.lpszPattern ? c.lpszPattern : "null") << " ~ " << c.lpszName;
}

TEST(RouteJson, SetAndGetStrings) {
    HJSONVARIANT hDoc = JsonVariantNew(NULL, "", JT_OBJECT);
    ASSERT_TRUE(JsonSetString(hDoc, "RI", "route-1"));
    char szText[64];
    EXPECT_STREQ(JsonGetString(szText, sizeof(szText), hDoc, "RI"), "route-1");
    EXPECT_STREQ(JsonGetString(szText, 4, hDoc, "RI"), "rou");
    EXPECT_STREQ(JsonGetString(szText, sizeof(szText), hDoc, "missing"), "");
    // An empty key replaces the document with the parsed text.
    ASSERT_TRUE(JsonSetString(hDoc, "", "[\"first\",\"second\"]"));
    EXPECT_STREQ(JsonGetString(szText, sizeof(szText), hDoc, ""), "first");
    szText[0] = 'x';
    JsonGetString(szText, 0, hDoc, "");
    EXPECT_EQ(szText[0], 'x');
    JsonVariantRelease(hDoc);
}

namespace {

class RouteEngine : public EngineFixture {
protected:
    std::string Config() override {
        return "<TAEngine>"
               "<ClusterGroup><Cluster ID=\"7\"><Host ID=\"1\" Addr=\"127.0.0.1\" Port=\"1\"/>"
               "</Cluster></ClusterGroup>"
               "<JobOptionRIGroup>"
               "<Route Call=\"quote*\" Cluster=\"quotes\"/>"
               "<Route Call=\"trade*\" Cluster=\"trades\" ExpireTime=\"30\"/>"
               "<Route Call=\"nogroup*\"/>"
               "</JobOptionRIGroup>"
               "</TAEngine>";
    }

    // The members a request for the call gets: "RI=<route>", "RIR=1" or "".
    std::string Hint(const char* lpszCall) {
        HJSONVARIANT hDoc = JsonVariantNew(NULL, "", JT_OBJECT);
        Core()->AddRouteInfoOption(Client(), hDoc, lpszCall);
        char szRI[256], szRIR[8];
        JsonGetString(szRI, sizeof(szRI), hDoc, "RI");
        JsonGetString(szRIR, sizeof(szRIR), hDoc, "RIR");
        JsonVariantRelease(hDoc);
        if (szRI[0] != 0) return std::string("RI=") + szRI;
        if (szRIR[0] != 0) return std::string("RIR=") + szRIR;
        return "";
    }
    void Answer(const char* lpszCall, const char* lpszOption) {
        Core()->SaveRouteInfo(Client(), lpszCall, lpszOption,
                              lpszOption != NULL ? (DWORD)strlen(lpszOption) : 0);
    }
    CTAClient* Client() { return CTAClient::FromIClient(m_pClient); }

    // The tests' manual clock: a member, so that it outlives the engine's
    // I/O threads, which still read the clock until the fixture's tear-down
    // stops them.
    clib::ManualClock m_clock{1700000000000LL};
};

}  // namespace

TEST_F(RouteEngine, RouteIsSentUntilItExpires) {
    clib::ManualClock& clock = m_clock;
    clib::ScopedClock scoped(&clock);
    EXPECT_EQ(Hint("quote.list"), "RIR=1");  // none yet: ask for one
    Answer("quote.list", "{\"RI\":\"srv-3\",\"other\":1}");
    EXPECT_EQ(Hint("quote.detail"), "RI=srv-3");  // same group
    EXPECT_EQ(Hint("trade.order"), "RIR=1");      // another group
    // Used 100 s later, then 900 s after that use: still alive at the edge.
    clock.Advance(100000);
    EXPECT_EQ(Hint("quote.list"), "RI=srv-3");
    clock.Advance(900000);
    EXPECT_EQ(Hint("quote.list"), "RI=srv-3");
    // 901 s of silence: gone.
    clock.Advance(901000);
    EXPECT_EQ(Hint("quote.list"), "RIR=1");
    EXPECT_EQ(Client()->GetRouteCount(), 0u);
    // A group with its own lifetime.
    Answer("trade.order", "{\"RI\":\"t-1\"}");
    clock.Advance(31000);
    EXPECT_EQ(Hint("trade.order"), "RIR=1");
}

TEST_F(RouteEngine, AnswersKeepReplaceOrEmptyTheRoute) {
    clib::ManualClock& clock = m_clock;
    clib::ScopedClock scoped(&clock);
    Answer("quote.list", "{\"RI\":\"srv-1\"}");
    Answer("quote.list", "{\"other\":\"x\"}");  // no "RI": kept
    Answer("quote.list", "not json");           // unparsable: kept
    Answer("quote.list", "{\"RI\":null}");      // null: kept
    EXPECT_EQ(Hint("quote.list"), "RI=srv-1");
    Answer("quote.list", "{\"RI\":\"srv-2\"}");
    EXPECT_EQ(Hint("quote.list"), "RI=srv-2");
    // No option text at all: an empty route, so the next call asks again.
    Answer("quote.list", NULL);
    EXPECT_EQ(Hint("quote.list"), "RIR=1");
    // Calls of no group, or of a route without a group, get nothing.
    EXPECT_EQ(Hint("Quote.list"), "");
    EXPECT_EQ(Hint("nogroup.call"), "");
    // Clearing (the connection closed) forgets every route.
    Answer("quote.list", "{\"RI\":\"srv-3\"}");
    Client()->ClearRouteInfo();
    EXPECT_EQ(Hint("quote.list"), "RIR=1");
}
