// The server tool ("集群组参数设置"), reached only by the hidden code of the
// stock search. Its first section lists the clusters of the engine
// configuration document, adds one under a free group ID and deletes them;
// a cluster opens in the cluster editor, which edits the same record. Its
// second section copies checked configuration files between the working
// configuration and the exchange folder at once. The clusters are written
// back and handed to the session layer only when the user leaves by the
// back button: a cluster the user added or changed must pass the editor's
// checks; one the document brought that fails them is named, and the user
// fixes or deletes it or leaves without saving.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config_exchange.h"
#include "main_station_controller.h"
#include "pass_value.h"
#include "server_clusters.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_cluster_view.h"
#include "zav_core_sdk_delegate.h"
#include "zav_picker_view.h"

namespace settings {

class zavToolsViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public PassValueReceiver,
                               public ui::AlertViewDelegate {
public:
    static constexpr char kTitle[] = "集群组参数设置";
    // The choice offered when a cluster of the document fails its checks.
    static constexpr char kFromFileNote[] = "\n（配置文件中原有的集群，未经修改）";
    static constexpr char kStayTitle[] = "返回修改";
    static constexpr char kLeaveTitle[] = "不保存离开";
    static constexpr char kSaveFailed[] = "配置保存失败，修改未保存";

    // brokerSites: the current broker's trade sites (empty without one).
    zavToolsViewController(core::ZAVCoreSDKDelegate* locator,
                           std::function<BrokerSites()> brokerSites);
    ~zavToolsViewController() override;

    void viewDidLoad() override;

    void passValue(const std::optional<std::string>& value) override;
    void LoadRoVEDXml();
    // Checks and writes the clusters back; false (with the message or the
    // choice shown) when a cluster is refused or named, or the document
    // cannot be built, and nothing is written.
    bool writeDataToXML();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void addCluster();
    void deleteData();
    void copyinData();
    void copyoutData();
    void buttonBack();

    const ClusterList& clusters() const { return m_ArrCluster; }
    const std::vector<std::string>& offeredIDs() const { return m_notUsedClusterID; }
    std::vector<bool> checkedRows() const;
    ui::TableView* table() const { return m_table.get(); }
    ZavClusterView* clusterView() const { return m_clusterView.get(); }
    ConfigExchange& exchange() { return m_exchange; }

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.section == 0 && path.row > 0;
    }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                            ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 42; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 40; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

private:
    ui::TableViewCellPtr HeadRow(int section);
    void ShowMessages(const std::vector<std::string>& messages);
    void Leave();

    core::ZAVCoreSDKDelegate* m_sdkdelegate;
    std::function<BrokerSites()> m_brokerSites;
    EngineClusterDocument document;
    ClusterList m_ArrCluster;
    ClusterSnapshot m_readClusters;  // the list as read, to tell the user's edits
    std::shared_ptr<ui::AlertView> m_leaveAlert;
    std::vector<std::string> m_arraySelectedState;  // "1" checked, "0" not
    std::vector<std::string> m_notUsedClusterID;
    ConfigExchange m_exchange;
    double width = 320;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ZavClusterView> m_clusterView;
    std::shared_ptr<ZavPickerView> m_picker;
};

}  // namespace settings
