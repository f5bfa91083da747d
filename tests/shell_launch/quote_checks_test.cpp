// The checks after the quote connections: the user check on each
// connection in server-session mode, the version check at most every
// 1,800 s of answers with its three kinds of answer, and the day's notice
// with its suppression; hostile answers change nothing.
#include "clock/clock.h"
#include "json/value_json.h"
#include "plist/property_list.h"
#include "shell_services_fixture.h"
#include "ui/status_banner.h"

namespace {

using namespace shelltest;
using shell::QuoteChecks;

std::string VersionAnswer(const std::vector<std::vector<std::string>>& rows, int32_t returnNo = 0) {
    return loopback::ixtext::WriteAnswer(
        0x222, "1114", returnNo, returnNo == 0 ? "" : "failed",
        loopback::ixtext::KeyedColumns({"PKGFileName", "TipInfo", "VersionST"}), rows);
}

TEST_F(ShellServicesTest, EachConnectionChecksTheUserAndTheVersionWaits1800Seconds) {
    Launch(6);
    Connect();
    // The user check: on the quote session, as the device with no push token.
    auto check = Last("CallKwL", "ACL.checkuser");
    EXPECT_EQ(check.sessionType, 0);
    auto req = Fields(check);
    EXPECT_EQ(req.struct_name, "ACL.checkuser");
    EXPECT_EQ(req.ByKey(0, "LoginType"), "99");
    EXPECT_EQ(req.ByKey(0, "CHANNEL"), "1");
    EXPECT_EQ(req.ByKey(0, "PTYPE"), "-1");
    EXPECT_EQ(req.ByKey(0, "PTOKEN").value_or(""), "");
    const std::string info = req.ByKey(0, "MobileMachineInfo").value_or("");
    const std::string vendor = shell::VendorIdentifier();
    EXPECT_EQ(info, "2;;;;;;" + vendor + ";9.300000;;;;" + vendor + ";;1.00;");
    EXPECT_TRUE(CallsOf("CallKwL", "VersionAdm2:QueryUpgradeInfo").empty());

    // Any answer to it asks for the version.
    ASSERT_TRUE(AnswerLast("CallKwL", "ACL.checkuser", Text("", 5)));
    auto version = Fields(Last("CallKwL", "VersionAdm2:QueryUpgradeInfo"));
    EXPECT_EQ(version.ByKey(0, "ClientVer"), "256");
    EXPECT_EQ(version.ByKey(0, "DeviceName"), "iPhone");
    EXPECT_EQ(version.ByKey(0, "ClientType"), "35");
    EXPECT_EQ(version.ByKey(0, "GetFrame"), "1");
    ASSERT_TRUE(AnswerLast("CallKwL", "VersionAdm2:QueryUpgradeInfo", Text(VersionAnswer({}))));

    // Ten minutes later: a user check, no version check; the next one
    // 1,800 s after the version answer. Each reconnection takes 1.0 s.
    const struct {
        int64_t after;
        size_t versions;
    } steps[] = {{10 * 60 * 1000 - 1000, 1}, {20 * 60 * 1000 - 1000 - 1, 1}, {0, 2}};
    for (const auto& s : steps) {
        m_driver.AdvanceClock(s.after);
        Drop();
        Connect();
        ASSERT_TRUE(AnswerLast("CallKwL", "ACL.checkuser", Text("")));
        EXPECT_EQ(CallsOf("CallKwL", "VersionAdm2:QueryUpgradeInfo").size(), s.versions) << s.after;
        if (s.versions == 2)
            AnswerLast("CallKwL", "VersionAdm2:QueryUpgradeInfo", Text(VersionAnswer({})));
    }
    EXPECT_EQ(CallsOf("CallKwL", "ACL.checkuser").size(), 4u);
}

TEST_F(ShellServicesTest, QuoteSessionModeSendsNoUserCheck) {
    Launch(0);
    Connect();
    Drop();
    Connect();
    EXPECT_TRUE(CallsOf("CallKwL", "ACL.checkuser").empty());
    EXPECT_TRUE(CallsOf("CallKwL", "VersionAdm2:QueryUpgradeInfo").empty());
}

TEST_F(ShellServicesTest, VersionAnswersOfferBlockOrLeaveTheClient) {
    const std::string https = "https://download.example.com/client";
    const struct {
        const char* name;
        std::string answer;
        int64_t errCode;
        bool alert, update, blocked;
        std::vector<std::string> opened;
        bool failedNotice;
    } cases[] = {
        {"up to date (no row)", VersionAnswer({}), 0, false, false, false, {}, false},
        {"optional", VersionAnswer({{https, "新版本", "3"}}), 0, true, false, false, {}, false},
        {"upgrade service", VersionAnswer({{https, "", "5"}}), 0, false, true, false, {}, false},
        {"forced", VersionAnswer({{https, "", "0"}}), 0, false, false, true, {https}, false},
        {"forced, plain http elsewhere",
         VersionAnswer({{"http://evil.example/x", "", "7"}}),
         0,
         false,
         false,
         true,
         {},
         false},
        {"forced, on the server",
         VersionAnswer({{"http://127.0.0.1:8/c", "", "0"}}),
         0,
         false,
         false,
         true,
         {"http://127.0.0.1:8/c"},
         false},
        {"empty state", VersionAnswer({{https, "", ""}}), 0, false, false, false, {}, false},
        {"unreadable state", VersionAnswer({{https, "", "x1"}}), 0, false, false, false, {}, false},
        {"missing state",
         loopback::ixtext::WriteAnswer(0x222, "1114", 0, "",
                                       loopback::ixtext::KeyedColumns({"PKGFileName"}), {{https}}),
         0,
         false,
         false,
         false,
         {},
         false},
        {"error code", VersionAnswer({{https, "", "0"}}), 3, false, false, false, {}, true},
        {"return number", VersionAnswer({}, -1), 0, false, false, false, {}, true},
        {"not IX", "garbage|||", 0, false, false, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_fake = std::make_shared<FakeSessionMgr>();
        m_opened.clear();
        Launch(6, false);
        Connect();
        AnswerLast("CallKwL", "ACL.checkuser", Text(""));
        AnswerLast("CallKwL", "VersionAdm2:QueryUpgradeInfo", Text(c.answer, c.errCode));
        ui::AlertView* alert = ui::AlertView::Showing();
        EXPECT_EQ(alert != nullptr, c.alert);
        EXPECT_EQ(!CallsOf("Update").empty(), c.update);
        EXPECT_EQ(m_services->checks().blocked(), c.blocked);
        EXPECT_EQ(Shows("此版本已经不可用\n请安装最新版本！\n如果没有升级最新版本,\n"
                        "请关闭app后重新打开进行升级！"),
                  c.blocked);
        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(Shows("对比版本失败"), c.failedNotice);
        if (alert != nullptr) {
            EXPECT_EQ(alert->title(), "版本升级");
            EXPECT_EQ(alert->message(), "新版本");
            ASSERT_EQ(alert->numberOfButtons(), 2);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
            EXPECT_EQ(alert->buttonTitleAtIndex(1), "升级");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ShellServicesTest, OptionalUpgradeCancelOnlyClosesAndUpgradeOpensThePage) {
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        m_fake = std::make_shared<FakeSessionMgr>();
        m_opened.clear();
        Launch(6, false);
        Connect();
        AnswerLast("CallKwL", "ACL.checkuser", Text(""));
        AnswerLast("CallKwL", "VersionAdm2:QueryUpgradeInfo",
                   Text(VersionAnswer({{"https://d.example/c", "", "3"}})));
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        m_driver.Tap(*alert->buttonAtIndex(button));
        m_driver.AdvanceClock(1000);
        EXPECT_EQ(ui::AlertView::Showing(), nullptr);
        EXPECT_TRUE(CallsOf("Update").empty());
        EXPECT_EQ(m_opened.size(), size_t(button));
        TearDown();
        SetUp();
    }
}

const char kNotice[] = R"([[0,"",1,"",0],["content","title"],[{},{}],["今日开市时间调整","通告"]])";

TEST_F(ShellServicesTest, NoticeShowsOnceADayUnlessTheUserAskedNotToSeeIt) {
    Launch(6, true);
    Connect();
    AnswerLast("CallKwL", "ACL.checkuser", Text(""));
    AnswerLast("CallKwL", "VersionAdm2:QueryUpgradeInfo", Text(VersionAnswer({})));
    // The request: one object of empty fields and a count of 1.
    auto request = Last("CallKwL", "NOTICE:QueryNotice");
    EXPECT_EQ(request.sessionType, 0);
    auto json = platform::ReadJson(request.body);
    ASSERT_TRUE(json && json->IsArray() && json->Count() == 1);
    EXPECT_EQ((*json)[0]["@COUNT"].String(), "1");
    for (const char* key : {"@POS", "source", "title", "stime", "etime", "stat", "content"})
        EXPECT_EQ((*json)[0][key].String(), "") << key;

    // "content" first among the fields still finds its value.
    AnswerLast("CallKwL", "NOTICE:QueryNotice", Text(kNotice));
    ui::AlertView* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "【通告】");
    EXPECT_EQ(alert->message(), "今日开市时间调整");
    // "今日不再提示": no notice for the rest of the day.
    m_driver.Tap(*alert->buttonAtIndex(1));
    m_driver.AdvanceClock(1000);
    auto record = platform::ReadPropertyListFile(QuoteChecks::SuppressionPath());
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["date"].String(), QuoteChecks::TodayText());
    m_services->checks().FetchGongGao();
    AnswerLast("CallKwL", "NOTICE:QueryNotice", Text(kNotice));
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);

    // The next day it shows again.
    m_driver.AdvanceClock(24 * 3600 * 1000);
    m_services->checks().FetchGongGao();
    AnswerLast("CallKwL", "NOTICE:QueryNotice", Text(kNotice));
    EXPECT_NE(ui::AlertView::Showing(), nullptr);
    // Asking to see them again clears the record.
    m_services->checks().TGModalNotNotify(false);
    EXPECT_TRUE(m_services->checks().EnableGGNotify());
}

TEST_F(ShellServicesTest, NoticeAnswersWithoutANoticeShowNothing) {
    const struct {
        const char* name;
        std::string data;
        int64_t errCode;
    } cases[] = {
        {"error code", kNotice, 1},
        {"head error", R"([[7,"x",1,"",0],["content"],[{}],["n"]])", 0},
        {"no field names", R"([[0,"",1,"",0],[],[],["n"]])", 0},
        {"no content field", R"([[0,"",1,"",0],["title"],[{}],["n"]])", 0},
        {"value missing", R"([[0,"",1,"",0],["title","content"],[{},{}],["n"]])", 0},
        {"value not text", R"([[0,"",1,"",0],["content"],[{}],[[1,2]]])", 0},
        {"short head", R"([[0],["content"],[{}],["n"]])", 0},
        {"not JSON", "content", 0},
        {"empty array", "[]", 0},
        {"huge count", R"([[0,"",99999999999,"",0],["content"],[{}],[]])", 0},
    };
    Launch(6, true);
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_services->checks().FetchGongGao();
        AnswerLast("CallKwL", "NOTICE:QueryNotice", Text(c.data, c.errCode));
        ui::AlertView* alert = ui::AlertView::Showing();
        // "short head" keeps the default head (error 0): its value shows.
        if (std::string(c.name) == "short head") {
            ASSERT_NE(alert, nullptr);
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        } else {
            EXPECT_EQ(alert, nullptr);
        }
    }
}

TEST_F(ShellServicesTest, DownloadAddresses) {
    const struct {
        const char* url;
        bool safe;
    } cases[] = {{"https://d.example/c.ipa", true},  {"https://", false},
                 {"http://d.example/c", false},      {"http://127.0.0.1/c", true},
                 {"http://127.0.0.1:9/c", true},     {"http://127.0.0.1.evil/c", false},
                 {"http://127.0.0.1@evil/c", false}, {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},      {"", false},
                 {"https://d.example/a b", false}};
    for (const auto& c : cases)
        EXPECT_EQ(QuoteChecks::SafeDownloadAddress(c.url, "127.0.0.1"), c.safe) << c.url;
}

}  // namespace

namespace {

using namespace shelltest;

TEST_F(ShellServicesTest, NetworkStateNamesTheConnectedHosts) {
    Launch(6, false);
    EXPECT_FALSE(m_services->checks().GetNetState());
    m_fake->m_rovedXml =
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><TAEngine><ClusterGroup>"
        "<Cluster ID=\"1\"><Host ID=\"1\" Name=\"行情一\" Addr=\"10.0.0.1\"/>"
        "<Host ID=\"2\" Name=\"行情二\" Addr=\"10.0.0.2\"/></Cluster>"
        "<Cluster ID=\"300\"><Host ID=\"2\" Name=\"other\" Addr=\"10.0.0.9\"/></Cluster>"
        "</ClusterGroup></TAEngine>";
    auto rows = m_services->checks().GetNetState();
    ASSERT_TRUE(rows);
    std::vector<std::string> texts;
    for (const Value& r : *rows) texts.push_back(r["text"].String() + "=" + r["detail"].String());
    // The quote session is on group 1, host 1 (the fake's); neither the
    // one-account host nor a trade host is connected.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "当前网络类型=未知", "行情服务器名称=行情一", "行情服务器地址=10.0.0.1",
                         "duz服务器名称=未连接交易主站", "duz服务器地址=未连接交易主站",
                         "交易服务器名称=未连接交易主站", "交易服务器地址=未连接交易主站"}));

    // The active normal trade account's session is on host 2 of cluster
    // 300: the trade rows name that host.
    m_services->tradeSession = [](int hostType) -> int64_t { return hostType == 0 ? 5 : -1; };
    m_fake->m_hostOf[5] = {300, 2};
    rows = m_services->checks().GetNetState();
    ASSERT_TRUE(rows);
    texts.clear();
    for (const Value& r : *rows) texts.push_back(r["text"].String() + "=" + r["detail"].String());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "当前网络类型=未知", "行情服务器名称=行情一", "行情服务器地址=10.0.0.1",
                         "交易服务器名称=other", "交易服务器地址=10.0.0.9",
                         "duz服务器名称=未连接交易主站", "duz服务器地址=未连接交易主站"}));
}

}  // namespace
