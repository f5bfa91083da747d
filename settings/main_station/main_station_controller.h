// The main-station chooser ("主站设置"): one row per server role (quotes,
// normal trade, credit trade, service servers; or quotes and one trade row
// for the brokers that have only those) showing the host now chosen for its
// cluster, and above them the switch that lets the engine find the fastest
// host itself. Choosing a host hands the cluster's host policy to the
// session layer and waits for the affected session's connection notice,
// then tells the outcome in an alert that goes by itself after 2 seconds. A
// quote host that cannot be reached (a failed result, or none within 15
// seconds) puts the previous policy back, so the quote session returns to
// the host it had.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notify/notification_center.h"
#include "station_clusters.h"
#include "ui/action_sheet.h"
#include "ui/activity_indicator.h"
#include "ui/alert_view.h"
#include "ui/switch_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "frame_page.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

// The cluster IDs of the current broker's trade sites.
struct BrokerSites {
    std::string ptjysite, xyjysite, ggjysite;
};

class ZavMainStationSettingsViewController_V2 : public ui::ViewController,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate,
                                                public ui::ActionSheetDelegate,
                                                public shell::SchemeAware {
public:
    static constexpr char kClassName[] = "ZavMainStationSettingsViewController_V2";
    static constexpr char kHQConnectStatMsg[] = "ZAV_HQ_CONNECT_STAT_MSG";
    static constexpr char kHQConnectErrorInfo[] = "ZAV_HQ_CONNECT_ERROR_INFO";
    static constexpr char kJYConnectStatMsg[] = "ZAV_JY_CONNECT_STAT_MSG";
    static constexpr char kJYConnectHostType[] = "ZAV_JY_CONNECT_HOST_TYPE";
    static constexpr char kJYConnectErrorInfo[] = "ZAV_JY_CONNECT_ERROR_INFO";
    static constexpr char kAutoSearchRow[] = "自动查找最快主站";
    static constexpr int64_t kAlertMillis = 2000;
    // A quote host choice that has no connection result after this long
    // counts as failed: the session is not left trying a host that never
    // answers.
    static constexpr int64_t kQuoteWaitMillis = 15000;

    // brokerNumber: the classic trade layer's broker number (119 shows host
    // names without address and port).
    ZavMainStationSettingsViewController_V2(core::ZAVCoreSDKDelegate& locator,
                                            int64_t brokerNumber);
    ~ZavMainStationSettingsViewController_V2() override;

    // The mode (0: quotes and one trade row; 2: quotes, normal and credit
    // trade, service; other: quotes, normal and credit trade) with the
    // current broker's sites. Set before the view loads.
    void setSType(int32_t type, BrokerSites sites);
    void setGnname(const std::string& name) { m_gnname = name; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void changeScheme() override;
    void changeLanguage() override;

    // What the page shows and holds, for its owner's checks.
    const std::vector<std::string>& rowNames() const { return m_projectNameArray; }
    std::string shownHost(const std::string& rowName) const;
    bool isAutoSearch() const { return m_isAutoSearch; }
    bool isWaiting() const;
    const StationClusters& clusters() const { return m_dicClusterGroup; }
    ui::TableView* table() const { return m_table.get(); }
    ui::Switch* autoSearchSwitch() const { return m_switch.get(); }
    ui::ActionSheet* hostSheet() const { return m_sheet.get(); }
    ui::AlertView* resultAlert() const { return m_connectAlertView.get(); }

    // The switch's change and a host picked from the sheet of a row.
    void switchAction(bool on);
    void chooseHost(int row, size_t hostIndex);

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 50; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 30; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

private:
    struct Pending {
        int row = 0;
        std::string clusterID;
        std::string previousHost;
        std::string previousShown;
    };

    void BuildRows();
    void LoadClusters();
    const StationCluster* ClusterOfRow(int row) const;
    void StartWaiting();
    void StopWaiting();
    void ConnectHQStat(const platform::Value& userInfo);
    void ConnectJYStat(const platform::Value& userInfo);
    void Alert(const std::string& message);

    core::ZAVCoreSDKDelegate& m_locator;
    int64_t m_brokerNumber;
    int32_t m_sType = 2;
    BrokerSites m_sites;
    std::string m_gnname;

    std::vector<std::string> m_projectNameArray;
    std::map<std::string, std::string> m_dicProjectName;     // row name -> cluster ID
    std::map<std::string, std::string> m_dicDefProjectName;  // row name -> shown host
    StationClusters m_dicClusterGroup;
    bool m_isAutoSearch = true;
    int m_cellClickedTag = 0;
    std::vector<std::string> m_arrNamePort, m_arrName;
    // The quote host choice waiting for its notice, to undo on failure.
    std::optional<Pending> m_pending;

    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Switch> m_switch;
    std::shared_ptr<ui::ActionSheet> m_sheet;
    std::shared_ptr<ui::ActivityIndicator> m_indicator;
    std::shared_ptr<ui::AlertView> m_connectAlertView;
    double m_width = 0;
    bool m_oldNavigationBarHidden = false;
};

}  // namespace settings
