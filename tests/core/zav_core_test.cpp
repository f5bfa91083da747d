// The root object of the quote side over the generated pack and the
// bridge's stand-in: its stages, the colour schemes, the registry and the
// script bridge of the web application's pages.
#include "zav_core.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_session_mgr.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "notify/notification_center.h"
#include "pack_fixture.h"
#include "plist/property_list.h"

namespace {

using core::Colour;
using core::EZavColorRef;
using core::ZavCore;

// Chart and trade colours of two schemes; the skin file of the black
// scheme overrides the rise colour of colorset.xml.
const char kColorSet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<colors>
  <Nodes style="white">
    <Node name="HQ_KPCOLOR" R="200" G="0" B="0"/>
    <Node name="HQ_KNCOLOR" R="0" G="150" B="0"/>
    <Node name="GridBackColor" R="255" G="255" B="255"/>
  </Nodes>
  <Nodes style="black">
    <Node name="HQ_KPCOLOR" R="250" G="10" B="10"/>
    <Node name="HQ_KNCOLOR" R="10" G="250" B="10"/>
    <Node name="GridBackColor" R="0" G="0" B="0"/>
  </Nodes>
  <Nodes style="red">
    <Node name="HQ_KPCOLOR" R="240" G="60" B="60"/>
    <Node name="HQ_KNCOLOR" R="60" G="240" B="60"/>
    <Node name="GridBackColor" R="90" G="0" B="0"/>
  </Nodes>
</colors>)";

Colour Rgb(int r, int g, int b) { return Colour::FromChannels(r, g, b, 1.0); }

// A locator that answers only what the script bridge asks of it.
class ReviewLocator : public core::ZAVCoreSDKDelegate {
public:
    explicit ReviewLocator(ZavCore& zc) : m_core(zc) {}
    std::shared_ptr<core::ZAVLastedReviewProtocol> GetLastReviewProtocol() override {
        return m_core.lastedReview;
    }
    SessionMgrProtocol* GetSessionMgr() override { return m_core.sessionmgrPro(); }
    std::shared_ptr<core::ColourInfo> GetColorInfo() override { return nullptr; }
    std::shared_ptr<core::PositionInfo> GetPosInfo() override { return nullptr; }
    std::shared_ptr<core::CustomSetting> GetCustomSetting() override { return nullptr; }
    std::shared_ptr<core::MultiHqXmlUtil> GetMultiHqXmlUtil() override { return nullptr; }
    std::shared_ptr<core::ZavUserInfo> GetZavUserInfo() override { return nullptr; }
    core::MainToolBarProtocol* GetMainToolBarProtocol() override { return nullptr; }
    std::shared_ptr<core::ZAVZXGProtocol> GetZXGProtocol() override { return nullptr; }
    bool IsBackGround() override { return false; }
    std::shared_ptr<core::EGetData> GetEGetData() override { return nullptr; }
    platform::Value CenterobjectForKey(std::string_view) override { return {}; }
    void CenterSetObject(const platform::Value&, std::string_view) override {}
    void CenterRemoveObjectForKey(std::string_view) override {}
    std::shared_ptr<core::EZavGetData> GetFxtColorData() override { return nullptr; }
    void SetL2Hqflag(bool) override {}
    bool GetL2Hqflag() override { return false; }
    void SetGgL2Hqflag(bool) override {}
    bool GetGgL2Hqflag() override { return false; }
    void ChangeScheme(int32_t) override {}
    int32_t GetColorStyle() override { return 0; }
    std::shared_ptr<ui::NavigationController> GetCurTabController() override { return nullptr; }
    void reverse_redgreen(int32_t) override {}
    const std::vector<core::EZavGgPzxx>* GetGgPzxxDict(std::string_view) override {
        return nullptr;
    }
    const std::map<std::string, std::string, std::less<>>& GetGgHyDict() override {
        return m_core.m_gg_hydict();
    }
    int16_t getMarketTypeFromSetCode(int16_t) override { return 0; }
    void bindAfterLogin(const platform::Value&) override {}
    int32_t getSessionType() override { return 6; }
    std::shared_ptr<const ui::Image> GetZavSkinImg(std::string_view) override { return nullptr; }
    std::shared_ptr<const ui::Image> GetZavSkinImg2(std::string_view, std::string_view) override {
        return nullptr;
    }
    std::shared_ptr<const core::Zone> GetZoneInfo(std::string_view) override { return nullptr; }
    std::shared_ptr<core::timecfgInfo> GetTimeCfgInfo() override { return nullptr; }
    std::shared_ptr<core::ZbxxInfo> GetZbxxInfo() override { return nullptr; }
    platform::Value webViewShouldStartLoadWithRequest(core::ZavScriptWebView*,
                                                      std::string_view) override {
        return {};
    }
    std::shared_ptr<const core::BreedMenu> GetBreedsArr(const std::string&) override {
        return nullptr;
    }
    std::string GetBreedTypeStr(int16_t, std::string_view) override { return {}; }
    void ShowStatusBarNotification(std::string_view) override {}

private:
    ZavCore& m_core;
};

class RecordingWebView : public core::ZavScriptWebView {
public:
    void EvaluateScript(const std::string& script) override { scripts.push_back(script); }
    std::vector<std::string> scripts;
};

class ZavCoreTest : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        WriteHome("config/colorset.xml", kColorSet);
        WriteBundle("colorset.xml", kColorSet);
        // The black skin's chart group sets its own rise colour.
        std::string skin = ReadAt(Home("skin/black/color_set.xml"));
        size_t root = skin.find("<Nodes>");
        ASSERT_NE(root, std::string::npos);
        skin.insert(root + 7, R"(<GGK><Node name="Up" R="255" G="0" B="255"/></GGK>)");
        WriteHome("skin/black/color_set.xml", skin);
    }

    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
};

TEST_F(ZavCoreTest, StagesMakeTheirModelsInTurnAndASecondLoadReplacesThem) {
    ZavCore zc(m_fake);
    // Creation: the bridge, the identity and the registry, no session.
    EXPECT_EQ(zc.sessionmgrPro(), m_fake.get());
    EXPECT_NE(zc.zavuserinfo, nullptr);
    EXPECT_EQ(zc.colorInfo, nullptr);
    EXPECT_EQ(zc.getdataDelegate(), nullptr);
    EXPECT_EQ(zc.m_colordata, nullptr);
    EXPECT_EQ(zc.GetZoneInfo("hs_zs"), nullptr);
    EXPECT_EQ(zc.GetGgPzxxDict("ABGG"), nullptr);
    EXPECT_EQ(zc.m_ncolorstyle, 0);
    EXPECT_TRUE(m_fake->Calls().empty());

    // The user settings' stock-page flag reaches the chart colours whichever
    // of the two stages runs last.
    platform::WritePropertyListFile(Home("user/customsetting.plist"),
                                    platform::Dictionary{{"GGQSFLAG", 3}});
    zc.InitAfterCfg();
    ASSERT_NE(zc.colorInfo, nullptr);
    ASSERT_NE(zc.posInfo, nullptr);
    ASSERT_NE(zc.zxgmgr, nullptr);
    ASSERT_NE(zc.lastedReview, nullptr);
    ASSERT_NE(zc.multiHQXmlUtil, nullptr);
    ASSERT_NE(zc.m_timecfginfos, nullptr);
    ASSERT_NE(zc.m_zbxxs, nullptr);
    EXPECT_EQ(zc.customsetting->m_nggqsflag, 3);
    EXPECT_NE(zc.GetZoneInfo("hs_zs"), nullptr);
    EXPECT_EQ(zc.GetZoneInfo(""), nullptr);
    EXPECT_EQ(zc.GetZoneInfo("no_such_zone"), nullptr);
    EXPECT_FALSE(zc.m_gg_hydict().empty());
    EXPECT_NE(zc.GetGgPzxxDict("ABGG"), nullptr);
    EXPECT_FALSE(zc.m_timecfginfos->timecfgs.empty());

    zc.InitEGetData(nullptr);
    ASSERT_NE(zc.getdataDelegate(), nullptr);
    ASSERT_NE(zc.getdataDelegate()->clientinfos(), nullptr);
    EXPECT_EQ(zc.getdataDelegate()->clientinfos()->scheme(), "black");
    ASSERT_NE(zc.m_colordata, nullptr);
    EXPECT_EQ(zc.m_colordata->m_nstyle, 1);
    EXPECT_EQ(zc.m_colordata->m_nggqsflag, 3);
    // Before the first scheme: the skin table is white, the trade and chart
    // colours black.
    EXPECT_EQ(*zc.getdataDelegate()->clientinfos()->ColourNamed("GridBackColor"), Rgb(0, 0, 0));

    auto oldColours = zc.colorInfo;
    auto oldSettings = zc.customsetting;
    auto oldTimes = zc.m_timecfginfos;
    platform::WritePropertyListFile(Home("user/customsetting.plist"),
                                    platform::Dictionary{{"GGQSFLAG", 5}});
    RemoveHome("config/hqzoneinfo.xml");
    zc.InitAfterCfg();
    EXPECT_NE(zc.colorInfo, oldColours);
    EXPECT_NE(zc.customsetting, oldSettings);
    EXPECT_NE(zc.m_timecfginfos, oldTimes);
    EXPECT_EQ(zc.m_colordata->m_nggqsflag, 5);    // copied now the chart colours exist
    EXPECT_EQ(zc.GetZoneInfo("hs_zs"), nullptr);  // the zones were read again
}

// The charts share the root's scheme and re-colour themselves on its notice:
// a reversal that changes something and every scheme switch post it.
TEST_F(ZavCoreTest, ChartColourChangesAreAnnounced) {
    ZavCore zc(m_fake);
    zc.InitAfterCfg();
    zc.InitEGetData(nullptr);
    int notices = 0;
    platform::Observation watch = platform::NotificationCenter::Default().AddObserver(
        this, core::kChartColoursChangedNotification,
        [&notices](const platform::Notification&) { ++notices; });
    zc.reverse_redgreen(1);
    EXPECT_EQ(notices, 1);
    zc.reverse_redgreen(1);  // already reversed: nothing changes
    EXPECT_EQ(notices, 1);
    zc.ChangeScheme(1);
    EXPECT_EQ(notices, 2);
}

TEST_F(ZavCoreTest, SchemesMoveEveryColourHolderAndKeepTheReversal) {
    ZavCore zc(m_fake);
    zc.InitAfterCfg();
    zc.InitEGetData(nullptr);
    auto& trade = *zc.getdataDelegate()->clientinfos();
    auto& chart = *zc.m_colordata;

    zc.ChangeScheme(0);
    const auto whiteBack = zc.colorInfo->Default_BackColor();
    EXPECT_EQ(zc.m_ncolorstyle, 0);
    EXPECT_EQ(trade.scheme(), "white");
    EXPECT_EQ(chart.m_nstyle, 0);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{200, 0, 0, 1.0f}));

    zc.ChangeScheme(1);
    EXPECT_NE(zc.colorInfo->Default_BackColor(), whiteBack);
    EXPECT_EQ(trade.scheme(), "black");
    EXPECT_EQ(*trade.ColourNamed("GridBackColor"), Rgb(0, 0, 0));
    EXPECT_EQ(chart.m_nstyle, 1);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"),
              (EZavColorRef{255, 0, 255, 1.0f}));  // the skin file wins
    EXPECT_EQ(chart.colorcfg().Get("HQ_KNCOLOR"), (EZavColorRef{10, 250, 10, 1.0f}));

    zc.ChangeScheme(2);
    EXPECT_EQ(zc.m_ncolorstyle, 2);
    EXPECT_EQ(trade.scheme(), "red");
    EXPECT_EQ(chart.scheme(), "red");
    EXPECT_EQ(chart.m_nstyle, 1);  // the red scheme loads by name and keeps the style
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{240, 60, 60, 1.0f}));

    // A number outside the three schemes changes nothing.
    zc.ChangeScheme(7);
    EXPECT_EQ(zc.m_ncolorstyle, 2);
    EXPECT_EQ(trade.scheme(), "red");

    // The reversal: twice 1 reverses once.
    zc.ChangeScheme(0);
    zc.reverse_redgreen(1);
    zc.reverse_redgreen(1);
    EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 1);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{0, 150, 0, 1.0f}));
    EXPECT_EQ(chart.colorcfg().Get("HQ_KNCOLOR3"), (EZavColorRef{200, 0, 0, 1.0f}));
    zc.reverse_redgreen(0);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{200, 0, 0, 1.0f}));
    EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 0);

    // The user's reversal outlives every scheme switch: the table's rise and
    // fall colours and the chart colours of the new scheme come reversed.
    zc.ChangeScheme(1);
    const auto blackUp = zc.colorInfo->hq_up_Color();
    const auto blackDown = zc.colorInfo->hq_down_Color();
    ASSERT_NE(blackUp, blackDown);
    zc.ChangeScheme(0);
    zc.reverse_redgreen(1);
    for (int32_t scheme : {1, 2, 1}) {
        SCOPED_TRACE(scheme);
        zc.ChangeScheme(scheme);
        EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 1);
        EXPECT_EQ(zc.colorInfo->GetUpDownColor("GGHQ1_PriceColor", 0),
                  zc.colorInfo->Default_Down());
    }
    EXPECT_EQ(zc.colorInfo->hq_up_Color(), blackDown);
    EXPECT_EQ(zc.colorInfo->hq_down_Color(), blackUp);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{10, 250, 10, 1.0f}));
    EXPECT_EQ(chart.colorcfg().Get("HQ_KNCOLOR"), (EZavColorRef{255, 0, 255, 1.0f}));
    zc.ChangeScheme(0);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{0, 150, 0, 1.0f}));
    zc.reverse_redgreen(0);
    zc.ChangeScheme(1);
    EXPECT_EQ(zc.colorInfo->hq_up_Color(), blackUp);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{255, 0, 255, 1.0f}));

    // The background flag reaches the trade data object.
    zc.SetBackGroundFlag(true);
    EXPECT_TRUE(zc.getdataDelegate()->m_bbackground());
    zc.SetBackGroundFlag(false);
    EXPECT_FALSE(zc.getdataDelegate()->m_bbackground());
}

// Until the user chooses, a scheme whose colour dictionary sets the reversal
// brings it: the chart colours, loaded in their normal order, are reversed
// anew, and the white scheme's dictionary clears it again. Once the user has
// chosen, the choice wins over the dictionary.
TEST_F(ZavCoreTest, SchemeDictionarySetsTheReversalUntilTheUserChooses) {
    platform::Value black = *platform::ReadPropertyListFile(m_bundle + "/colourInfo_black.dict");
    black.MutableDict()
        .Find("colorInfo")
        ->MutableArray()[0]
        .MutableDict()
        .Set("breverse_redgreen", "1");
    ASSERT_TRUE(platform::WritePropertyListFile(m_bundle + "/colourInfo_black.dict", black));
    ZavCore zc(m_fake);
    zc.InitAfterCfg();
    zc.InitEGetData(nullptr);
    auto& chart = *zc.m_colordata;

    zc.ChangeScheme(1);
    EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 1);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{10, 250, 10, 1.0f}));
    EXPECT_EQ(chart.colorcfg().Get("HQ_KNCOLOR"), (EZavColorRef{255, 0, 255, 1.0f}));
    zc.ChangeScheme(0);
    EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 0);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{200, 0, 0, 1.0f}));

    zc.reverse_redgreen(0);  // the user keeps rise red
    zc.ChangeScheme(1);
    EXPECT_EQ(zc.colorInfo->breverse_redgreen(), 0);
    EXPECT_EQ(chart.colorcfg().Get("HQ_KPCOLOR"), (EZavColorRef{255, 0, 255, 1.0f}));
}

TEST_F(ZavCoreTest, RegistryKeepsReplacesAndIgnoresEmptyKeysAndObjects) {
    ZavCore zc(m_fake);
    EXPECT_TRUE(zc.CenterobjectForKey("ZavL2HqProtocol").IsNull());
    zc.CenterSetObject(platform::Value("first"), "ZavQqView_3");
    zc.CenterSetObject(platform::Value("second"), "ZavQqView_3");
    EXPECT_EQ(zc.CenterobjectForKey("ZavQqView_3").String(), "second");
    zc.CenterSetObject(platform::Value(), "ZavQqView_3");  // a null object is ignored
    EXPECT_EQ(zc.CenterobjectForKey("ZavQqView_3").String(), "second");
    zc.CenterSetObject(platform::Value("x"), "");
    EXPECT_TRUE(zc.CenterobjectForKey("").IsNull());
    zc.CenterRemoveObjectForKey("");
    zc.CenterRemoveObjectForKey("missing");
    EXPECT_EQ(zc.controllerProtocalCenter().Size(), 1u);
    zc.CenterRemoveObjectForKey("ZavQqView_3");
    EXPECT_TRUE(zc.CenterobjectForKey("ZavQqView_3").IsNull());
}

// Percent-escapes a JSON text as a page would put it into the request's last field.
std::string Escaped(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '_' || c == '-' || c == '.') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Frame(const std::string& json) { return "js-frame:cb;;x;;y;;open;;" + Escaped(json); }

TEST_F(ZavCoreTest, ScriptBridgeTurnsRequestsIntoMessages) {
    ZavCore zc(m_fake);
    zc.InitAfterCfg();
    ReviewLocator locator(zc);
    zc.InitEGetData(&locator);
    zc.lastedReview->Review(core::MakeSecurity("600000", "青松", 1, 0));

    struct Case {
        const char* json;
        platform::Dictionary expected;  // empty: no message
    };
    const Case cases[] = {
        {R"([{"gntype":0,"gnid":"FGN_HQPZ"}])", {{"MSGTYPE", "FGN_HQPZ"}}},
        {R"([{"gntype":0,"gnid":"HOME_DPZS"}])",
         {{"MSGTYPE", "MULTIHQVIEW"},
          {"PARAM0", "沪深指数"},
          {"PARAM1", 11004},
          {"PARAM2", "ZavHsZS"},
          {"PARAM3", 0},
          {"PARAM4", 14},
          {"PARAM5", 1},
          {"PARAM6", 1}}},
        {R"([{"gntype":0,"gnid":"OTHER"}])", {}},
        {R"([{"gntype":1,"param3":"QQTX","gnname":"期权"}])", {{"MSGTYPE", "FGN_QQTX"}}},
        {R"([{"gntype":"1","param1":"12","param2":3,"param3":"ZavCol","gnname":"板块"}])",
         {{"MSGTYPE", "MULTIHQVIEW"},
          {"PARAM0", "板块"},
          {"PARAM1", 12},
          {"PARAM2", "ZavCol"},
          {"PARAM3", 3},
          {"PARAM4", 14},
          {"PARAM5", 1},
          {"PARAM6", 1}}},
        {R"([{"gntype":21,"param2":"4","param3":"C","gnname":"n"}])",
         {{"MSGTYPE", "MULTIHQVIEW"},
          {"PARAM0", "n"},
          {"PARAM1", 4},
          {"PARAM2", "C"},
          {"PARAM3", 1},
          {"PARAM4", 14},
          {"PARAM5", 1},
          {"PARAM6", 1}}},
        // A block that does not exist and a missing title are left out.
        {R"([{"gntype":5,"param1":"NOSUCHBK","param3":"C"}])",
         {{"MSGTYPE", "COMBHQVIEW"}, {"PARAM2", "C"}}},
        {R"([{"gntype":2}])", {}},
        {R"([{"gntype":3}])", {}},
        {R"([{"gntype":4}])", {}},
        {R"([{"gntype":6}])", {}},
        {R"({"gntype":0,"gnid":"FGN_HQPZ"})", {}},  // not an array
        {R"(["FGN_HQPZ"])", {}},                    // first element not a dictionary
        {R"([{"gntype":0,)", {}},                   // not JSON
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        platform::Value message = zc.webViewShouldStartLoadWithRequest(nullptr, Frame(c.json));
        if (c.expected.Empty()) {
            EXPECT_TRUE(message.IsNull());
        } else {
            EXPECT_EQ(message, platform::Value(c.expected));
        }
    }

    // A fixed block and the recently viewed list travel as arrays.
    platform::Value block = zc.webViewShouldStartLoadWithRequest(
        nullptr, Frame(R"([{"gntype":5,"param1":"HOTBK","gnname":"热门","param3":"C"}])"));
    EXPECT_EQ(block["PARAM0"].Count(), 6u);
    EXPECT_EQ(block["PARAM1"].String(), "热门");
    platform::Value recent = zc.webViewShouldStartLoadWithRequest(
        nullptr, Frame(R"([{"gntype":0,"gnid":"HOME_ZJLL","gnname":"最近"}])"));
    EXPECT_EQ(recent["MSGTYPE"].String(), "COMBHQVIEW");
    ASSERT_EQ(recent["PARAM0"].Count(), 1u);
    EXPECT_EQ(recent["PARAM0"][0]["ZQCODE"].String(), "600000");
    EXPECT_EQ(recent["PARAM2"].String(), "HK");

    // Malformed requests: other schemes, too few parts, broken escapes.
    platform::LogCapture log;
    for (const char* url : {"https://example.invalid/a", "js-frameX", "js-frame:a;;b;;c;;d",
                            "js-frame:a;;b;;c;;d;;%7B%zz"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(zc.webViewShouldStartLoadWithRequest(nullptr, url).IsNull());
    }
    EXPECT_TRUE(log.Contains("Other request"));
}

TEST_F(ZavCoreTest, LoadLocalFileHandsOnlyWebAppFilesToThePageAsLiterals) {
    namespace fs = std::filesystem;
    ZavCore zc(m_fake);
    // A page whose text holds both quotes, a line break and a backslash.
    const std::string page = "var a = 'x';\nvar b = \"y\\z\";\n";
    WriteHome("webApp/pages/list.js", page);
    WriteHome("user/secret.txt", "token");
    fs::create_directories(Home("webApp/links"));
    fs::create_symlink(Home("user/secret.txt"), Home("webApp/links/out.txt"));
    fs::create_symlink(Home("webApp/pages/list.js"), Home("webApp/links/in.js"));

    auto load = [&](const std::string& function, const std::string& path) {
        RecordingWebView view;
        platform::LogCapture log;
        platform::Value message = zc.webViewShouldStartLoadWithRequest(
            &view, "js-frame:" + function + ";;1;;2;;LoadLocalFile;;" + path);
        EXPECT_TRUE(message.IsNull());
        return view.scripts;
    };
    const std::string pageLiteral = R"("var a = 'x';\nvar b = \"y\\z\";\n")";
    struct Case {
        std::string path;
        std::string text;  // the literal handed to the page
    };
    const Case cases[] = {
        {"pages/list.js", pageLiteral},
        {Home("webApp/pages/list.js"), pageLiteral},
        {"links/in.js", pageLiteral},
        {"pages/../pages/list.js", pageLiteral},
        {"../user/secret.txt", "\"(null)\""},
        {"pages/../../user/secret.txt", "\"(null)\""},
        {Home("user/secret.txt"), "\"(null)\""},
        {"/etc/passwd", "\"(null)\""},
        {"links/out.txt", "\"(null)\""},
        {"pages", "\"(null)\""},
        {"pages/missing.js", "\"(null)\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> scripts = load("onFile", c.path);
        ASSERT_EQ(scripts.size(), 1u);
        std::string pathLiteral = *platform::WriteJson(platform::Value(c.path), nullptr, true);
        EXPECT_EQ(scripts[0], "onFile(" + pathLiteral + ",\"\",\"\"," + c.text + ")");
    }
    // A path that would close the first literal stays inside it.
    std::vector<std::string> scripts = load("app.onFile", "a\");alert(1);//");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], R"x(app.onFile("a\");alert(1);//","","","(null)"))x");
    // The first field must name a function: anything else runs nothing.
    for (const char* function : {"alert(1);f", "", "a..b", "1f", "f.", "f g"}) {
        SCOPED_TRACE(function);
        EXPECT_TRUE(load(function, "pages/list.js").empty());
    }
}

}  // namespace
