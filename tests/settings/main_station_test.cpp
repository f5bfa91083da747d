// The main-station chooser over the fake session manager: the rows of each
// mode with the host each cluster uses, the switch that hands every cluster
// to the engine's search, a host choice handed to the session layer and
// confirmed by the connection notice in an alert that goes after exactly 2
// seconds, and a quote host that cannot be reached put back to the previous
// one.
#include "main_station_controller.h"
#include "notify/notification_center.h"
#include "settings_fixture.h"
#include "station_clusters.h"

namespace settingstest {
namespace {

using settings::LoadStationClusters;
using settings::StationClusters;
using Chooser = settings::ZavMainStationSettingsViewController_V2;

const char kEngineDocument[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?><TAEngine><ClusterGroup>"
    "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\" Balance=\"NO\">"
    "<Host ID=\"1\" Name=\"一号站\" Addr=\"127.0.0.1\" Port=\"7709\"/>"
    "<Host ID=\"2\" Name=\"二号站\" Addr=\"127.0.0.2\" Port=\"7710\"/></Cluster>"
    "<Cluster ID=\"2\" Name=\"trade\" DefHost=\"1\" Balance=\"NO\">"
    "<Host ID=\"1\" Name=\"交易站\" Addr=\"127.0.0.1\" Port=\"7711\"/></Cluster>"
    "<Cluster ID=\"200\" Name=\"service\" DefHost=\"9\" Balance=\"YES\">"
    "<Host ID=\"1\" Name=\"服务站\" Addr=\"127.0.0.1\" Port=\"7712\"/></Cluster>"
    "</ClusterGroup></TAEngine>";

TEST(StationClusterLoading, StoredSettingsOverrideOnlyTheClustersTheyName) {
    const platform::Value stored(platform::Dictionary{
        {"HostSet",
         platform::Dictionary{{"100", platform::Dictionary{{"DefHost", "2"}, {"Balance", 1}}},
                              {"2", platform::Dictionary{{"DefHost", "1"}, {"Balance", 0}}}}}});
    const StationClusters clusters = LoadStationClusters(kEngineDocument, stored, false);
    ASSERT_EQ(clusters.size(), 3u);
    struct Expect {
        const char* id;
        const char* defHost;
        const char* balance;
    } expected[] = {{"100", "2", "YES"}, {"2", "1", "NO"}, {"200", "9", "YES"}};
    for (const Expect& e : expected) {
        const auto it = clusters.find(e.id);
        ASSERT_NE(it, clusters.end()) << e.id;
        EXPECT_EQ(it->second.DefHost, e.defHost) << e.id;
        EXPECT_EQ(it->second.Balance, e.balance) << e.id;
    }
    EXPECT_EQ(clusters.at("100").hosts.at(1).NamePort, "二号站(127.0.0.2:7710)");
    // Names only (broker 119); the engine's "0" is no search; the document
    // wrapped in "Optional" reads the same; bad text gives nothing.
    EXPECT_EQ(LoadStationClusters(kEngineDocument, {}, true).at("100").hosts.at(1).NamePort,
              "二号站");
    const std::string engineStyle =
        "<TAEngine><ClusterGroup><Cluster ID=\"100\" DefHost=\"1\" Balance=\"0\"/>"
        "</ClusterGroup></TAEngine>";
    EXPECT_EQ(LoadStationClusters(engineStyle, {}, false).at("100").Balance, "NO");
    EXPECT_EQ(LoadStationClusters("<Optional>" + engineStyle + "</Optional>", {}, false).size(),
              1u);
    EXPECT_TRUE(LoadStationClusters("<TAEngine><Cluster", {}, false).empty());
    EXPECT_TRUE(LoadStationClusters("", {}, false).empty());
}

class MainStationTest : public SettingsTest {
protected:
    Chooser* Open() {
        m_fake->SetRovedXML(kEngineDocument);
        OpenFromMoreTab("主站设置");
        return TopAs<Chooser>();
    }
    std::vector<std::string> Policies() {
        std::vector<std::string> policies;
        for (const auto& call : m_fake->Calls())
            if (call.op == "SetSessionPolicy") policies.push_back(call.name + ":" + call.body);
        return policies;
    }
    void PostQuoteResult(const std::string& error) {
        platform::NotificationCenter::Default().Post(
            Chooser::kHQConnectStatMsg, platform::Value(),
            platform::Value(platform::Dictionary{{Chooser::kHQConnectErrorInfo, error}}));
        m_driver.RunTurn();
    }
    // Taps the row, then the sheet's button of the host.
    void ChooseFromSheet(const std::string& row, const std::string& host) {
        TapText(row);
        TapText(host);
    }
};

TEST_F(MainStationTest, RowsOfTheModeShowTheHostEachClusterUses) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->title(), "主站设置");
    EXPECT_EQ(chooser->rowNames(),
              (std::vector<std::string>{"自动查找最快主站", "行情主站", "普通交易主站",
                                        "信用交易主站", "服务主站"}));
    // A cluster without search: the switch is off and every row listed.
    EXPECT_FALSE(chooser->isAutoSearch());
    EXPECT_EQ(chooser->table()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(chooser->shownHost("行情主站"), "一号站");
    EXPECT_EQ(chooser->shownHost("普通交易主站"), "交易站");
    // The service cluster's default host is not one of its hosts.
    EXPECT_EQ(chooser->shownHost("服务主站"), "未设置");
    EXPECT_NE(m_driver.FindByText("一号站"), nullptr);
}

TEST_F(MainStationTest, TheSwitchHandsEveryClusterToTheSearchAndBack) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    m_driver.Tap(*chooser->autoSearchSwitch());
    Settle();
    EXPECT_TRUE(chooser->isAutoSearch());
    EXPECT_EQ(chooser->table()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(Policies(), (std::vector<std::string>{"100:1/1", "2:1/1", "2:1/1", "200:1/9"}));
    m_driver.Tap(*chooser->autoSearchSwitch());
    Settle();
    EXPECT_EQ(chooser->table()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(Policies().size(), 8u);
    EXPECT_EQ(Policies().back(), "200:0/9");
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
}

TEST_F(MainStationTest, AQuoteHostChoiceWaitsForTheNoticeAndTheAlertGoesAfterTwoSeconds) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    ChooseFromSheet("行情主站", "二号站(127.0.0.2:7710)");
    EXPECT_EQ(Policies(), std::vector<std::string>{"100:0/2"});
    EXPECT_EQ(chooser->shownHost("行情主站"), "二号站");
    EXPECT_TRUE(chooser->isWaiting());
    EXPECT_FALSE(chooser->view()->isUserInteractionEnabled());
    PostQuoteResult("");
    EXPECT_FALSE(chooser->isWaiting());
    EXPECT_EQ(ShowingAlertMessage(), "设置成功!");
    EXPECT_EQ(ui::AlertView::Showing()->buttonTitleAtIndex(0), "2秒后消失");
    m_driver.AdvanceClock(1999);
    EXPECT_EQ(ShowingAlertMessage(), "设置成功!");
    m_driver.AdvanceClock(1);
    m_driver.AdvanceClock(500);  // the dismissal's fade
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    // A result without a choice still shows.
    PostQuoteResult("");
    EXPECT_EQ(ShowingAlertMessage(), "设置成功!");
}

TEST_F(MainStationTest, AnUnreachableQuoteHostIsUndoneToTheHostInUse) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    ChooseFromSheet("行情主站", "二号站(127.0.0.2:7710)");
    PostQuoteResult("连接失败");
    EXPECT_EQ(ShowingAlertMessage(), "设置失败，请重连!");
    // The policy of the host the quote session was connected to goes back.
    EXPECT_EQ(Policies(), (std::vector<std::string>{"100:0/2", "100:0/1"}));
    EXPECT_EQ(chooser->shownHost("行情主站"), "一号站");
    EXPECT_EQ(chooser->clusters().at("100").DefHost, "1");
}

TEST_F(MainStationTest, AQuoteHostWithoutAResultIsUndoneAfterFifteenSeconds) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    ChooseFromSheet("行情主站", "二号站(127.0.0.2:7710)");
    // The tap's settling took a second of the wait.
    m_driver.AdvanceClock(Chooser::kQuoteWaitMillis - 1000 - 1);
    EXPECT_TRUE(chooser->isWaiting());
    EXPECT_EQ(Policies(), std::vector<std::string>{"100:0/2"});
    m_driver.AdvanceClock(1);
    EXPECT_FALSE(chooser->isWaiting());
    EXPECT_EQ(ShowingAlertMessage(), "设置失败，请重连!");
    EXPECT_EQ(Policies(), (std::vector<std::string>{"100:0/2", "100:0/1"}));
}

TEST_F(MainStationTest, ATradeHostForASessionNotConnectedIsSetAtOnce) {
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    ChooseFromSheet("信用交易主站", "交易站(127.0.0.1:7711)");
    EXPECT_FALSE(chooser->isWaiting());
    EXPECT_EQ(ShowingAlertMessage(), "设置成功!");
    DismissAlerts();
    // The sheet's cancel changes nothing.
    const size_t before = Policies().size();
    TapText("服务主站");
    TapText("取消");
    EXPECT_EQ(Policies().size(), before);
    // A trade notice of another host type shows nothing.
    platform::NotificationCenter::Default().Post(
        Chooser::kJYConnectStatMsg, platform::Value(),
        platform::Value(platform::Dictionary{{Chooser::kJYConnectHostType, "OTHER"},
                                             {Chooser::kJYConnectErrorInfo, ""}}));
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
}

TEST_F(MainStationTest, BrokersWithOnlyATradeRow) {
    m_broker = 119;
    Chooser* chooser = Open();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->rowNames(),
              (std::vector<std::string>{"自动查找最快主站", "行情主站", "交易主站"}));
    TapText("行情主站");
    EXPECT_NE(m_driver.FindByText("二号站"), nullptr);
    EXPECT_EQ(m_driver.FindByText("二号站(127.0.0.2:7710)"), nullptr);
    TapText("取消");
}

}  // namespace
}  // namespace settingstest
