// The trade pages' script bridge: reading calls, the fields a page may
// send, where a page may go and the scripts that answer it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "json/value_json.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"
#include "web_trade_account.h"
#include "ixcommon/ix_common.h"

namespace trade {
namespace {

namespace fs = std::filesystem;

TEST(WebBridgeCallTest, FunctionCallCarriesItsContext) {
    const auto call = ParseWebBridgeCall(
        "js-frame:Get_Ret;;7;;f1;;104;;%5B%7B%22F110%22%3A%221%22%7D%5D;;cb;;104");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->kind, WebCallKind::kFunction);
    EXPECT_EQ(call->callbackId, 7);
    EXPECT_EQ(call->frameId, "f1");
    EXPECT_EQ(call->funcId, 104);
    EXPECT_EQ(call->scriptFunction, "cb");
    EXPECT_EQ(call->funcIdText, "104");
    ASSERT_EQ(call->args.size(), 1u);

    const auto identity = ParseWebBridgeCall("js-frame:Get_Ret;;1;;fm;;uinfo;;[];;onId;;uinfo");
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->kind, WebCallKind::kIdentity);
    EXPECT_EQ(identity->scriptFunction, "onId");
}

TEST(WebBridgeCallTest, MenuCodesAndFunctionRequestsOpenScreens) {
    struct Case {
        const char* url;
        int type;
        const char* name;
        const char* param;
    };
    const Case cases[] = {
        {"js-frame:x;;0;;600000;;CCMR;;[];;f;;1", 0, "600000", "TM_GGTRADE_BUY"},
        {"js-frame:x;;0;;600000;;CCMC_POP;;[];;f;;1", 0, "600000", "TM_GGTRADE_SELL"},
        {"js-frame:x;;0;;000001;;XYMQHK;;[];;f;;1", 0, "000001", "XYMQHK"},
        {"js-frame:x;;0;;p;;YZZZ;;[];;f;;1", 0, "银证转账", "TM_YZZZ"},
        // Type 4 takes the name from the third object and the page from
        // the fourth when the first has them empty.
        {"js-frame:x;;0;;f;;1;;"
         "[{\"gntype\":4,\"gnname\":\"\",\"webpage\":\"\"},{},{\"gnname\":\"N\"},"
         "{\"webpage\":\"cd.html\"}];;f;;1",
         4, "N", "cd.html"},
        {"js-frame:x;;0;;f;;1;;"
         "[{\"gntype\":7,\"gnname\":\"A\",\"param1\":\"\"},{},{},{},{\"param1\":\"TM_X\"}];;f;;1",
         7, "A", "TM_X"},
    };
    for (const Case& c : cases) {
        const auto call = ParseWebBridgeCall(c.url);
        ASSERT_TRUE(call) << c.url;
        EXPECT_EQ(call->kind, WebCallKind::kOpenScreen) << c.url;
        EXPECT_EQ(call->menuType, c.type) << c.url;
        EXPECT_EQ(call->name, c.name) << c.url;
        EXPECT_EQ(call->param, c.param) << c.url;
    }
    // With an argument object, "CCMR" is no menu code but a function call,
    // and "CCMR" is no function the pages may send.
    EXPECT_FALSE(ParseWebBridgeCall("js-frame:Get_Ret;;0;;600000;;CCMR;;[{}];;f;;1"));
}

TEST(WebBridgeCallTest, RefusesCallsItDoesNotServe) {
    const char* refused[] = {
        "js-frame:Get_Ret;;1;;f;;104;;[]",                   // too few fields
        "js-frame:Get_Ret;;1;;f;;104;;{\"F1\":1};;cb;;104",  // arguments not an array
        "js-frame:Get_Ret;;1;;f;;104;;[;;cb;;104",           // not JSON
        "js-frame:Other;;1;;f;;104;;[];;cb;;104",            // not the served call
        "js-frame:Get_Ret;;1;;f;;106;;[];;cb;;106",          // password change: not for pages
        "js-frame:Get_Ret;;1;;f;;99999;;[];;cb;;99999",      // no such page function
        "js-frame:Get_Ret;;1;;f;;104;;[];;alert(1);;104",    // script instead of a name
        "js-frame:Get_Ret;;1;;f;;104;;[];;a%3Bb;;104",       // escaped script
        "js-frame:Get_Ret;;1;;f;;uinfo;;[];;x.y();;uinfo",   // a call, not a name
        "http://js-frame/Get_Ret;;1;;f;;104;;[];;cb;;104",   // not a bridge address
    };
    for (const char* url : refused) EXPECT_FALSE(ParseWebBridgeCall(url)) << url;
}

TEST(WebBridgeCallTest, RequestFieldsLeaveTheAccountToTheClient) {
    const auto args = platform::ReadJson(
        R"([{"F140":"600000","145":5,"F1":[1],"F2":{},"F3":null},)"
        R"({"F120":"other","F134":"guess","121":"x","F1292":"mac","F1248":"s","F1212":"b",)"
        R"("F110":"9","F1250":"c","name":"n","F12x":"y","F":"z","F123":"A1"}])");
    ASSERT_TRUE(args);
    const auto fields = WebRequestFields(args->Elements());
    const std::vector<std::pair<uint64_t, std::string>> expected{
        {140, "600000"}, {145, "5"}, {1, ""}, {2, ""}, {3, ""}, {123, "A1"}};
    EXPECT_EQ(fields, expected);
}

class WebPagePolicyTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/webpolicy.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_root = (m_dir / "webApp" / "app").string();
        fs::create_directories(m_root + "/jyhtml");
        std::ofstream(m_root + "/jyhtml/cd.html") << "<p>";
        std::ofstream(m_dir / "secret.html") << "<p>";
        fs::create_symlink(m_dir / "secret.html", m_root + "/jyhtml/link.html");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_root;
};

TEST_F(WebPagePolicyTest, NavigationTable) {
    const std::string inside = "file://" + m_root + "/jyhtml/cd.html?color=white";
    struct Case {
        std::string url;
        WebNavigation action;
        std::string target;
    };
    const std::vector<Case> cases{
        {inside, WebNavigation::kLoad, inside},
        {"file://" + m_root + "/jyhtml/new.html", WebNavigation::kLoad,
         "file://" + m_root + "/jyhtml/new.html"},
        {"js-frame:Get_Ret;;1", WebNavigation::kBridgeCall, ""},
        {"tel:+86-21-1234", WebNavigation::kDial, "+86-21-1234"},
        {"TEL:95500", WebNavigation::kDial, "95500"},
        {"https://broker.example.com/open?x=1", WebNavigation::kConfirmExternal,
         "https://broker.example.com/open?x=1"},
        {"http://news.example:8080/a", WebNavigation::kConfirmExternal,
         "http://news.example:8080/a"},
        // Refused: outside the folder, by "..", escaped "..", a link out,
        // a host in a file address, other schemes, odd phone numbers and
        // https addresses with user information or blanks.
        {"file://" + m_root + "/../secret.html", WebNavigation::kBlock, ""},
        {"file://" + m_root + "/jyhtml/%2E%2E/%2E%2E/../secret.html", WebNavigation::kBlock, ""},
        {"file://" + m_root + "/jyhtml/link.html", WebNavigation::kBlock, ""},
        {"file://" + m_root + "x/a.html", WebNavigation::kBlock, ""},
        {"file://evil" + m_root + "/jyhtml/cd.html", WebNavigation::kBlock, ""},
        {"file:///etc/passwd", WebNavigation::kBlock, ""},
        {"http://broker.example.com/", WebNavigation::kBlock, ""},
        {"javascript:alert(1)", WebNavigation::kBlock, ""},
        {"data:text/html,<script>x</script>", WebNavigation::kBlock, ""},
        {"about:blank", WebNavigation::kBlock, ""},
        {"tel:95500;ext=1", WebNavigation::kBlock, ""},
        {"tel:", WebNavigation::kBlock, ""},
        {"tel:%2A%2321%23", WebNavigation::kBlock, ""},
        {"https://user@evil.example/", WebNavigation::kBlock, ""},
        {"https://a.example/ b", WebNavigation::kBlock, ""},
        {"https://", WebNavigation::kBlock, ""},
        // Only the client's own hosts are offered: another https host, or
        // one of ours by another scheme or port, is refused.
        {"https://evil.example/", WebNavigation::kBlock, ""},
        {"https://broker.example.com:8443/", WebNavigation::kBlock, ""},
        {"https://news.example:8080/a", WebNavigation::kBlock, ""},
    };
    const std::vector<std::string> hosts{"https://broker.example.com:443",
                                         "http://news.example:8080"};
    for (const Case& c : cases) {
        const WebNavigationDecision decision = DecideWebNavigation(c.url, m_root, hosts);
        EXPECT_EQ(decision.action, c.action) << c.url;
        EXPECT_EQ(decision.target, c.target) << c.url;
    }
}

TEST_F(WebPagePolicyTest, PagePathsStayInTheFolder) {
    EXPECT_EQ(ConfinePagePath(m_root, "jyhtml/cd.html"), m_root + "/jyhtml/cd.html");
    EXPECT_EQ(ConfinePagePath(m_root, "jyhtml/./cd.html?a=1"), m_root + "/jyhtml/cd.html?a=1");
    EXPECT_EQ(ConfinePagePath(m_root, "jyhtml/../jyhtml/cd.html"), m_root + "/jyhtml/cd.html");
    for (const char* path : {"", "/etc/passwd", "../secret.html", "jyhtml/../../secret.html",
                             "jyhtml/link.html", ".", "jyhtml/..", "missing/..", "a/b/../.."}) {
        EXPECT_FALSE(ConfinePagePath(m_root, path)) << path;
    }
}

// A page path opens at its file, then its query with the colour, then its
// fragment: a "#" ends the path as a "?" does, so nothing after it is taken
// for a folder or a file, and the colour never lands in the fragment.
TEST_F(WebPagePolicyTest, PagePathsOpenAtTheirFileThenQueryThenFragment) {
    const std::string file = "file://" + m_root + "/jyhtml/cd.html";
    const struct {
        const char* path;
        bool black;
        std::string url;
    } cases[] = {
        {"jyhtml/cd.html", false, file + "?color=white"},
        {"jyhtml/./cd.html?x=1", true, file + "?x=1&color=black"},
        {"jyhtml/cd.html?", false, file + "?&color=white"},
        {"jyhtml/cd.html#top", false, file + "?color=white#top"},
        {"jyhtml/cd.html?a#f", true, file + "?a&color=black#f"},
        {"jyhtml/cd.html#a?b", false, file + "?color=white#a?b"},
        // Dots after a "#" are the fragment's: the file stays cd.html.
        {"jyhtml/cd.html#/../../../etc/passwd", false, file + "?color=white#/../../../etc/passwd"},
        {"jyhtml/../jyhtml/cd.html#/..", false, file + "?color=white#/.."},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> path = ConfinePagePath(m_root, c.path);
        ASSERT_TRUE(path) << c.path;
        EXPECT_EQ(TradePageUrl(*path, c.black), c.url) << c.path;
    }
    for (const char* path : {"../secret.html#x", "jyhtml/../../secret.html#/jyhtml/cd.html",
                             "jyhtml/cd.html%23/../../../secret.html"})
        EXPECT_FALSE(ConfinePagePath(m_root, path)) << path;
    // Each segment of the path is escaped; the separators stay.
    EXPECT_EQ(TradePageUrl("/h/webApp/app/a b#c.html", false),
              "file:///h/webApp/app/a%20b?color=white#c.html");
    EXPECT_EQ(TradePageUrl("/h/webApp/app/页 面.html?x=1", true),
              "file:///h/webApp/app/%E9%A1%B5%20%E9%9D%A2.html?x=1&color=black");
}

TEST(WebAnswerScriptTest, ValuesGoAsLiteralsTheScriptCannotLeave) {
    WebCallRecord record;
    record.strcallbackfunc = "cb";
    record.strfmid = "f1";
    record.strfuncids = "104";
    record.nfuncid = 104;
    EXPECT_EQ(WebAnswerScript(record, true, R"([["0","","0","",""],[],[]])"),
              R"(cb("f1","104:104","1",[["0","","0","",""],[],[]]))");

    // A hostile frame id and server texts stay inside their strings.
    record.strfmid = "\");alert(1);//";
    const std::string answer =
        "[[\"-1\",\"</script><script>x\u2028y\u2029\",\"0\",\"\",\"\"],[],[]]";
    const std::string script = WebAnswerScript(record, false, answer);
    EXPECT_EQ(script,
              "cb(\"\\\");alert(1);//\",\"104:104\",\"0\","
              "[[\"-1\",\"<\\/script><script>x\\u2028y\\u2029\",\"0\",\"\",\"\"],[],[]])");

    record.strfmid = "f_UrlEncode";
    EXPECT_EQ(WebAnswerScript(record, true, "[\"a b'\"]"),
              "cb(\"f_UrlEncode\",\"104:104\",\"1\",'%5B%22a%20b%27%22%5D')");

    record.strcallbackfunc = "alert(1)";
    EXPECT_EQ(WebAnswerScript(record, true, "[]"), "");

    EXPECT_EQ(WebIdentityScript("onId", "fm", "uinfo", R"({"khh":"a'b"})"),
              R"(onId("fm","uinfo","1","{\"khh\":\"a'b\"}"))");
}

TEST(WebAnswerTextTest, FailedCallsAndServerRefusals) {
    platform::Dictionary failed;
    failed.Set("ERR_CODE", -1);
    failed.Set("ERR_INFO", "连接\r\n失败\n");
    EXPECT_EQ(WebAnswerText(failed, 104), R"([["-1","连接<br>失败<br>","0","",""],[],[]])");

    platform::Dictionary refused;
    refused.Set("ERR_CODE", 0);
    refused.Set("KEY_DATA", "E|5|bad");
    EXPECT_EQ(WebAnswerText(refused, 104), R"([["-5","bad","0","",""],[],[]])");
}

// A value holding an escaped line break reaches the page as "<br>" and
// the answer stays JSON.
TEST(WebAnswerTextTest, RowsWithLineBreaksBecomeBr) {
    platform::Dictionary answer;
    answer.Set("ERR_CODE", 0);
    answer.Set("KEY_DATA", "0|2|ok\r\nF101|name|0|qty|1|\r\na\\nb|1|\r\nc|2|\r\n");
    const std::string text = WebAnswerText(answer, 1156);
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    EXPECT_NE(text.find("a<br>b"), std::string::npos) << text;
    const auto parsed = platform::ReadJson(text);
    ASSERT_TRUE(parsed) << text;
    const platform::Array& all = parsed->Elements();
    ASSERT_EQ(all.size(), 5u) << text;
    EXPECT_EQ(all[0].Elements()[0].StringValue(), "0");
    EXPECT_EQ(all[0].Elements()[2].StringValue(), "2");
    EXPECT_EQ(all[4].Elements()[0].StringValue(), "c");
}

// An account that writes fixed common fields.
class FixedAccount : public WebTradeAccount {
public:
    bool WriteCommonFields(IXCommon& request) const override {
        if (!request.WriteInit("0", 4096)) return false;
        request.SetItemValue2(120, std::string("10001"), false);
        request.SetItemValue2(134, std::string("secret"), false);
        request.SetItemValue2(121, std::string("20001"), false);
        return true;
    }
    int64_t Send(uint32_t, const std::string&, const SessionCallParamRef&) override { return 0; }
    platform::Dictionary Identity() const override { return {}; }
};

TEST(WebRequestTest, PageFieldsFollowTheAccountsAndCannotReplaceThem) {
    const auto args =
        platform::ReadJson(R"([{"F110":"1","F134":"guess","F120":"other"},{"140":600000}])");
    ASSERT_TRUE(args);
    const std::optional<std::string> text = BuildWebRequest(FixedAccount(), args->Elements());
    ASSERT_TRUE(text);
    // The order channel, password and login account are the account's.
    EXPECT_EQ(*text, "F120=10001&F134=secret&F121=20001&F140=600000");

    // A value cannot add fields of its own.
    const auto smuggling = platform::ReadJson(R"([{"F141":"x&F120=evil"}])");
    ASSERT_TRUE(smuggling);
    const std::optional<std::string> smuggled =
        BuildWebRequest(FixedAccount(), smuggling->Elements());
    ASSERT_TRUE(smuggled);
    EXPECT_EQ(smuggled->find("&F120=evil"), std::string::npos) << *smuggled;

    // Numbers past 16 bits are no fields: 65656 and 65670 would be 120 and
    // 134 once cut to the wire's width, 4294967416 would be 120 as an int.
    const auto wide = platform::ReadJson(
        R"([{"F65656":"other","F65670":"guess","4294967416":"x","F0":"z","F65535":"top"}])");
    ASSERT_TRUE(wide);
    const std::optional<std::string> widened = BuildWebRequest(FixedAccount(), wide->Elements());
    ASSERT_TRUE(widened);
    EXPECT_EQ(*widened, "F120=10001&F134=secret&F121=20001&F65535=top");
}

TEST(WebRequestTest, IdentityMembers) {
    WebIdentity identity;
    identity.shareholders = {{0, "A001"}, {1, "B002"}};
    identity.orderChannel = 7;
    identity.customer = "10001";
    identity.fundAccounts = {"20001", "20002"};
    identity.brokerId = 16;
    EXPECT_EQ(platform::WriteJson(platform::Value(WebIdentityMembers(identity))),
              R"({"gddm":"0-A001|1-B002","wtfs":"7","khh":"10001","zjzh":"20001|20002",)"
              R"("qsid":"16","useft":"0"})");
    identity.branchCode = "F1";
    identity.customerCode = "K1";
    identity.traditional = true;
    const platform::Dictionary members = WebIdentityMembers(identity);
    EXPECT_EQ(members["fzdm"].StringValue(), "F1");
    EXPECT_EQ(members["khdm"].StringValue(), "K1");
    EXPECT_EQ(members["useft"].StringValue(), "1");
}

}  // namespace
}  // namespace trade
