// The cluster editor ("集群参数设置"): one cluster record of the server
// tool's list, edited in place: its name and default host (written into the
// record when the user leaves), its balance switch (at once), and its hosts,
// added under a typed ID, deleted down to one, and opened in the host
// editor. Leaving is refused, with a message, while the cluster is
// incomplete or holds a value the engine cannot use.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "server_clusters.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/switch_view.h"
#include "ui/table_view.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_host_view.h"

namespace settings {

class ZavClusterView : public ui::ViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::TextFieldDelegate,
                       public ui::AlertViewDelegate {
public:
    static constexpr char kTitle[] = "集群参数设置";
    static constexpr int kFixedRows = 7;

    explicit ZavClusterView(core::ZAVCoreSDKDelegate* locator);
    ~ZavClusterView() override;

    void setM_DicClusterAndHost(ClusterRecordPtr cluster) {
        m_DicClusterAndHost = std::move(cluster);
    }
    const ClusterRecordPtr& cluster() const { return m_DicClusterAndHost; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void buttonBack();
    void addData();
    void deleteData();
    void switchAction(bool on);
    // The fault that keeps the user on the screen, or none.
    std::optional<std::string> calibrateParameter() const;

    ui::TableView* table() const { return m_table.get(); }
    ui::TextField* nameField() const { return m_textFieldName.get(); }
    ui::TextField* defHostField() const { return m_textFieldDefHost.get(); }
    ui::Switch* balanceSwitch() const { return m_balanceSwitch.get(); }
    ZavHostView* hostView() const { return m_hostView.get(); }

    int numberOfRowsInSection(ui::TableView&, int) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row >= kFixedRows;
    }
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                            ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override {
        return path.row == 0 || path.row == 5 ? 16 : 42;
    }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    ui::TableViewCellPtr BuildFixedRow(int row);
    ui::TableViewCellPtr BuildHostRow(const HostRecord& host);
    void OpenHost(const HostRecordPtr& host);
    void EndEditing();
    void Alert(const std::string& title, const std::string& message, const std::string& button);

    core::ZAVCoreSDKDelegate* m_sdkdelegate;
    ClusterRecordPtr m_DicClusterAndHost;
    double width = 320;
    std::shared_ptr<ui::TableView> m_table;
    std::map<int, ui::TableViewCellPtr> m_fixedCells;  // rows 0 to 6, built once
    std::shared_ptr<ui::Label> m_labelClusterID;
    std::shared_ptr<ui::TextField> m_textFieldName, m_textFieldDefHost;
    std::shared_ptr<ui::Switch> m_balanceSwitch;
    std::shared_ptr<ui::Button> m_addButton, m_deleteButton;
    std::shared_ptr<ui::AlertView> m_hostIDPrompt;
    std::shared_ptr<ZavHostView> m_hostView;
};

}  // namespace settings
