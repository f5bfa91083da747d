// The news web view's page addresses and the two bridge forms: tables of
// addresses through the parsers and the message builders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "json/value_json.h"
#include "news_bridge_url.h"
#include "temp_folder.h"

namespace {

using messages::ComposeNewsPageUrl;
using platform::Dictionary;
using platform::Value;

Dictionary Json(const std::string& text) {
    std::optional<Value> v = platform::ReadJson(text);
    return v ? v->Dict() : Dictionary();
}

TEST(NewsPageUrl, ColourAndBrokerAreAddedOrSwitched) {
    struct Case {
        const char* url;
        bool black;
        const char* expected;
    };
    const Case cases[] = {
        {"file:///a/zx.html", false, "file:///a/zx.html?color=white&qsid=12"},
        {"file:///a/list.html?id=3", false, "file:///a/list.html?id=3&color=white&qsid=12"},
        {"file:///a/a.html?color=black&id=3", false, "file:///a/a.html?color=white&id=3"},
        // Already the skin's colour: nothing added, no broker id.
        {"file:///a/a.html?color=black&id=3", true, "file:///a/a.html?color=black&id=3"},
        {"https://h/x.html", true, "https://h/x.html?color=black&qsid=12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeNewsPageUrl(c.url, c.black, 12), c.expected) << c.url;
    EXPECT_EQ(ComposeNewsPageUrl("z.html", false, 0), "z.html?color=white&qsid=0");
}

TEST(NewsPageUrl, QuoteHostMarkersComeFromTheConnectionThenTheConfiguration) {
    const std::string url = "http://#HQIP#:#HQPORT#/news/#HQIP#.html";
    const Value current = Dictionary{{"ip", "10.0.0.1"}, {"port", "7709"}};
    const Value configured = platform::Array{Value(Dictionary{{"ip", "10.0.0.2"}, {"port", "80"}})};
    EXPECT_EQ(messages::ReplaceQuoteHostMarkers(url, current, configured),
              "http://10.0.0.1:7709/news/10.0.0.1.html");
    const Value notConnected = Dictionary{{"ip", ""}, {"port", "7709"}};
    EXPECT_EQ(messages::ReplaceQuoteHostMarkers(url, notConnected, configured),
              "http://10.0.0.2:80/news/10.0.0.2.html");
    EXPECT_EQ(messages::ReplaceQuoteHostMarkers(url, notConnected, platform::Array{}), url);
    const Value noPort = platform::Array{Value(Dictionary{{"ip", "10.0.0.2"}})};
    EXPECT_EQ(messages::ReplaceQuoteHostMarkers(url, Value(), noPort), url);
}

TEST(NewsPageUrl, EscapingFollowsThePageType) {
    const std::string url = "http://h/a b.html?q=%41&n=资";
    EXPECT_EQ(messages::EscapeNewsPageUrl(url, 100), url);
    EXPECT_EQ(messages::EscapeNewsPageUrl(url, 0), "http://h/a%20b.html?q=%2541&n=%E8%B5%84");
}

TEST(BridgeForms, ScriptFormIsTakenApartBySixParts) {
    const std::string url =
        "js-frame:Get_Ret;;1;;2;;GetLocalFile;;"
        "%5B%7B%22filename%22%3A%22a%0Ab%22%2C%22filetype%22%3A3%7D%5D;;onList";
    const std::optional<messages::ScriptFormCall> call = messages::ParseScriptForm(url);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->word, "Get_Ret");
    EXPECT_EQ(call->functionDecoded, "GetLocalFile");
    ASSERT_EQ(call->args.size(), 1u);
    // Line breaks in the arguments reach the command as "<br>".
    EXPECT_EQ(call->args[0]["filename"].StringValue(), "a<br>b");
    EXPECT_EQ(call->answerFunction, "onList");
    // Malformed arguments give none; a short address gives empty parts.
    const auto bad = messages::ParseScriptForm("js-frame:Get_Ret;;1;;2;;x;;%5B%7B");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(bad->args.empty());
    EXPECT_TRUE(messages::ParseScriptForm("js-frame:f")->answerFunction.empty());
    EXPECT_FALSE(messages::ParseScriptForm("zav-frame:CallKwL;;a;;b;;c;;d"));
}

TEST(BridgeForms, FrameFormNeedsFiveParts) {
    EXPECT_FALSE(messages::ParseFrameForm("zav-frame:WebCall;;f;;zavOpenUrl;;%7B%7D"));
    const auto call = messages::ParseFrameForm(
        "zav-frame:CallKwL;;form_UrlEncode;;CMS%3A1;;%7B%22SessionType%22%3A%22FWSession%22%7D;;"
        "cb");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->word, "CallKwL");
    EXPECT_EQ(call->formId, "form_UrlEncode");
    EXPECT_EQ(call->funcId, "CMS%3A1");  // as it stands
    EXPECT_TRUE(call->argsParsed);
    EXPECT_EQ(call->args["SessionType"].StringValue(), "FWSession");
    EXPECT_EQ(call->answerFunction, "cb");
    const auto noJson = messages::ParseFrameForm("zav-frame:WebCall;;f;;zavOpenUrl;;%7B;;cb");
    ASSERT_TRUE(noJson);
    EXPECT_FALSE(noJson->argsParsed);
    EXPECT_TRUE(noJson->args.Empty());
}

TEST(BridgeForms, OnlyTheListedWebCallsAreServed) {
    for (const char* id : {"zavOpenUrl", "zavOpenNativeModule", "zavEnumTradeAcc", "zavLoginTrade",
                           "zavGetLocation", "zavCallTel", "zavJumpPage", "zavOpenJyFunc"})
        EXPECT_TRUE(messages::IsServedWebCall(id)) << id;
    for (const char* id : {"", "zavopenurl", "zavOpenUrl ", "eval"})
        EXPECT_FALSE(messages::IsServedWebCall(id)) << id;
}

class GetRetTest : public ::testing::Test {
protected:
    messages::ScriptFormCall Call(const std::string& argsJson, std::string answer = "") {
        messages::ScriptFormCall call;
        call.word = "Get_Ret";
        std::optional<Value> v = platform::ReadJson(argsJson);
        if (v) call.args = v->Elements();
        call.answerFunction = std::move(answer);
        return call;
    }
    messages::GetRetRequest Read(const std::string& argsJson, std::string answer = "") {
        return messages::ReadGetRet(Call(argsJson, std::move(answer)), "600000", 1, m_root.Path(),
                                    false);
    }
    TempFolder m_root;
};

TEST_F(GetRetTest, Type2OpensTheWebStockPageInsideTheWebApplication) {
    auto r = Read(R"([{"gntype":"2","gnname":"F10","webpage":"f10/f10.html"}])");
    ASSERT_EQ(r.kind, messages::GetRetRequest::Kind::kMessage);
    EXPECT_EQ(r.message["MSGTYPE"].StringValue(), "EZavWebGGDetailController");
    EXPECT_EQ(r.message["PARAM0"].StringValue(), "600000");
    EXPECT_EQ(r.message["PARAM1"].StringValue(), "1");
    EXPECT_EQ(r.message["PARAM2"].StringValue(), "F10");
    EXPECT_TRUE(r.message["PARAM3"].StringValue().ends_with("mainhtml/f10/f10.html?color=white"));
    r = Read(R"([{"gntype":2,"gnid":"BK01","webpage":"f10/f10.html?x=1"}])");
    EXPECT_EQ(r.message["PARAM0"].StringValue(), "BK01");
    EXPECT_EQ(r.message["PARAM1"].StringValue(), "999");
    EXPECT_TRUE(r.message["PARAM3"].StringValue().ends_with("f10.html?x=1"));
    // The colour goes into the query, never into the fragment.
    r = Read(R"([{"gntype":2,"webpage":"f10/f10.html#top?x"}])");
    EXPECT_TRUE(r.message["PARAM3"].StringValue().ends_with("f10.html?color=white#top?x"))
        << r.message["PARAM3"].StringValue();
    // A page path that climbs out of the web application opens nothing.
    r = Read(R"([{"gntype":2,"webpage":"../../../../etc/passwd"}])");
    EXPECT_EQ(r.kind, messages::GetRetRequest::Kind::kRefused);
    EXPECT_EQ(r.refused, "../../../../etc/passwd");
}

TEST_F(GetRetTest, OtherTypesByTheirFixedPositions) {
    using Kind = messages::GetRetRequest::Kind;
    EXPECT_EQ(Read(R"([{"gntype":1}])").kind, Kind::kQuoteCore);
    EXPECT_EQ(Read(R"([{"gntype":5}])").kind, Kind::kQuoteCore);
    EXPECT_EQ(Read("[]").kind, Kind::kNothing);
    // The self-selected list only with an answer function.
    const std::string zxg = R"([{"gntype":"zxg"},{},{},{}])";
    EXPECT_EQ(Read(zxg).kind, Kind::kNothing);
    EXPECT_EQ(Read(zxg, "onZxg").kind, Kind::kSelfSelected);
    // An article: the fourth object's page, the fifth to eighth its fields.
    auto r = Read(R"([{"gntype":"7"},{},{},{"webpage":"a.html"},{"param1":"T"},{"param2":"I"},)"
                  R"({"param3":"0"},{"param4":"2026"}])");
    ASSERT_EQ(r.kind, Kind::kMessage);
    EXPECT_EQ(r.message["MSGTYPE"].StringValue(), "NetURLDetail");
    EXPECT_EQ(r.message["PARAM0"].StringValue(), "T");
    EXPECT_EQ(r.message["PARAM1"].StringValue(), "I");
    EXPECT_EQ(r.message["PARAM2"].StringValue(), "");
    EXPECT_EQ(r.message["PARAM3"].StringValue(), "2026");
    EXPECT_EQ(r.message["PARAM4"].StringValue(), "a.html");
    // A stock page: third object's name, fifth to seventh the security.
    r = Read(R"([{"gntype":"9"},{},{"gnname":"样本"},{},{"param1":"1"},{"param2":"600001"},)"
             R"({"param3":"0"}])");
    ASSERT_EQ(r.kind, Kind::kMessage);
    EXPECT_EQ(r.message["MSGTYPE"].StringValue(), "GGVIEW");
    const Value& security = r.message["PARAM0"][size_t(0)];
    EXPECT_EQ(security["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(security["ZQSETCODE"].StringValue(), "1");
    EXPECT_EQ(security["ZQNAME"].StringValue(), "样本");
    EXPECT_EQ(Read(R"([{"gntype":"8"},{},{},{}])").kind, Kind::kNothing);
}

class OpenUrlTest : public ::testing::Test {
protected:
    std::optional<Dictionary> Open(const std::string& json) {
        return messages::OpenUrlMessage(Json(json), "file:///x/app/news/list.html?id=3",
                                        m_root.Path(), m_host);
    }
    TempFolder m_root;
    Value m_host = Dictionary{{"ip", "127.0.0.1"}, {"port", "8080"}};
};

TEST_F(OpenUrlTest, TargetsByUrlKind) {
    auto m = Open(R"({"OpenName":"N","OpenUrl":"detail.html","OpenParam":{"UrlType":"Relative"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["MSGTYPE"].StringValue(), "ZavOpenWebViewController");
    EXPECT_EQ((*m)["PARAM0"].StringValue(), "N");
    EXPECT_EQ((*m)["PARAM1"].StringValue(), "file:///x/app/news/detail.html");
    EXPECT_EQ((*m)["PARAM2"].StringValue(), "0");
    m = Open(R"({"OpenUrl":"https://h/a","OpenParam":{"NoEncodeURL":"1"}})");
    EXPECT_EQ((*m)["PARAM1"].StringValue(), "https://h/a");
    EXPECT_EQ((*m)["PARAM2"].StringValue(), "100");
    EXPECT_FALSE(m->Contains("PARAM0"));
    m = Open(R"({"OpenUrl":"mainhtml/a.html","OpenParam":{"UrlType":"Absolute"}})");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["PARAM1"].StringValue(),
              (std::filesystem::weakly_canonical(m_root.Path()) / "mainhtml/a.html").string());
    // Absolute paths stay inside the web application.
    EXPECT_FALSE(Open(R"({"OpenUrl":"../../etc/passwd","OpenParam":{"UrlType":"Absolute"}})"));
    EXPECT_FALSE(Open(R"({"OpenUrl":"/etc/passwd","OpenParam":{"UrlType":"Absolute"}})"));
}

TEST_F(OpenUrlTest, ShareInfoAndTradePages) {
    auto m = Open(
        R"({"OpenName":"N","OpenUrl":"https://h/a","ShareInfo":{"jihui":"1","DisableShare":"0"}})");
    EXPECT_EQ((*m)["MSGTYPE"].StringValue(), "ZavFindDetailViewController");
    EXPECT_EQ((*m)["PARAM2"].StringValue(), "1");
    m = Open(R"({"OpenUrl":"https://h/a","ShareInfo":{"DisableShare":"1"}})");
    EXPECT_EQ((*m)["PARAM2"].StringValue(), "0");
    m = Open(
        R"({"OpenUrl":"https://h/a","ShareInfo":{"Title":"T","ShareUrl":"s/1","SetFont":"2"}})");
    EXPECT_EQ((*m)["MSGTYPE"].StringValue(), "NetURLDetail");
    EXPECT_EQ((*m)["PARAM4"].StringValue(), "https://h/a");
    EXPECT_EQ((*m)["PARAM5"].StringValue(), "1");
    EXPECT_EQ((*m)["PARAM6"].StringValue(), "http://127.0.0.1:8080/s/1");
    // No share address: none is made from the host alone.
    m = Open(R"({"OpenUrl":"https://h/a","ShareInfo":{"Title":"T","ShareUrl":""}})");
    EXPECT_EQ((*m)["PARAM6"].StringValue(), "");
    // A trade page: the raw path, whatever the rest says; never outside.
    m = Open(
        R"({"OpenName":"持仓","OpenUrl":"jyhtml/works/cc.html",)"
        R"("OpenParam":{"WebViewType":"JyURL","UrlType":"Absolute"},"ShareInfo":{"Title":"x"}})");
    EXPECT_EQ((*m)["MSGTYPE"].StringValue(), "JyURL");
    EXPECT_EQ((*m)["PARAM0"].StringValue(), "jyhtml/works/cc.html");
    EXPECT_EQ((*m)["PARAM1"].StringValue(), "持仓");
    EXPECT_FALSE(Open(R"({"OpenUrl":"../x.html","OpenParam":{"WebViewType":"JyURL"}})"));
}

TEST_F(OpenUrlTest, TheBrowserOpensWebAddressesOnly) {
    auto m = Open(R"({"OpenType":"browser","OpenUrl":"https://h/a"})");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["MSGTYPE"].StringValue(), "ZavOpenUrl");
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "smb://h/x", "ftp://h"})
        EXPECT_FALSE(Open(std::string(R"({"OpenType":"browser","OpenUrl":")") + url + "\"}"))
            << url;
}

TEST(BridgeCommands, StockTargetsDialNumbersAndFileNames) {
    for (const auto& [setcode, target] :
         std::vector<std::pair<Value, int64_t>>{{Value(0), 0}, {Value("1"), 0}, {Value(2), 1}}) {
        const Dictionary m = messages::OpenStockMessage(Dictionary{{"ZQSETCODE", setcode}});
        EXPECT_EQ(m["PARAM0"][size_t(0)]["TARGET"].IntegerValue(), target);
    }
    EXPECT_EQ(messages::PositionPagePath(0, "pt.html", "xy.html"), "pt.html");
    EXPECT_EQ(messages::PositionPagePath(1, "pt.html", ""), "jyhtml/works/stock/ggcc.html");
    EXPECT_EQ(messages::PositionPagePath(2, "pt.html", "xy.html"), "jyhtml/works/stock/ggcc.html");
    for (const char* ok : {"+86-10-1234", "95555"}) EXPECT_TRUE(messages::IsDialNumber(ok));
    for (const char* bad : {"", "123;456", "1 2", "tel:1"})
        EXPECT_FALSE(messages::IsDialNumber(bad));
    for (const char* ok : {"a.txt", "notice/2026/1.txt"})
        EXPECT_TRUE(messages::IsPlainFileName(ok));
    for (const char* bad : {"", "/etc/passwd", "../a", "a/../../b", "a\\..\\b"})
        EXPECT_FALSE(messages::IsPlainFileName(bad)) << bad;
}

}  // namespace
