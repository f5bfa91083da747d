#include "zav_tools_view_controller.h"

#include "files/folders.h"
#include "session_mgr_protocol.h"
#include "tool_look.h"
#include "ui/alert_view.h"
#include "ui/cell_accessory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace settings {

zavToolsViewController::zavToolsViewController(core::ZAVCoreSDKDelegate* locator,
                                               std::function<BrokerSites()> brokerSites)
    : m_sdkdelegate(locator),
      m_brokerSites(std::move(brokerSites)),
      m_exchange(platform::Folders::Caches(), platform::Folders::Documents()) {}

zavToolsViewController::~zavToolsViewController() {
    if (m_leaveAlert) m_leaveAlert->setDelegate(nullptr);
    if (m_picker) m_picker->delegate = nullptr;
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void zavToolsViewController::LoadRoVEDXml() {
    m_ArrCluster.clear();
    SessionMgrProtocol* bridge = m_sdkdelegate ? m_sdkdelegate->GetSessionMgr() : nullptr;
    const std::optional<std::string> text = bridge ? bridge->GetRovedXML() : std::nullopt;
    if (text && document.Load(*text)) m_ArrCluster = document.Clusters();
    m_readClusters = ClusterSnapshot(m_ArrCluster);
}

void zavToolsViewController::viewDidLoad() {
    LoadRoVEDXml();
    m_arraySelectedState.assign(kExchangeItemCount, "0");
    ui::View* root = view();
    width = root->bounds().width();
    DressToolPage(*this, m_sdkdelegate, kTitle, [this] { buttonBack(); });
    m_table = MakeToolTable(*root, this, this);
    m_table->reloadData();
}

std::vector<bool> zavToolsViewController::checkedRows() const {
    std::vector<bool> checked;
    for (const std::string& state : m_arraySelectedState) checked.push_back(state == "1");
    return checked;
}

int zavToolsViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return 1 + (section == 0 ? int(m_ArrCluster.size()) : int(kExchangeItemCount));
}

ui::ViewPtr zavToolsViewController::viewForHeaderInSection(ui::TableView&, int section) {
    auto header = ui::MakeView<ui::View>(ui::Rect(0, 0, width, 40));
    header->setBackgroundColor(ui::Color::FromRgb(0.6, 0.4, 0.2));
    auto label = ui::MakeView<ui::Label>(ui::Rect(5, 5, width, 30));
    label->setBackgroundColor(ui::Color::Clear());
    label->setTextColor(ui::Color::FromRgb(1, 0, 0));
    label->setText(section == 0 ? "集群服务器管理" : "文件管理");
    header->addSubview(label);
    return header;
}

ui::TableViewCellPtr zavToolsViewController::HeadRow(int section) {
    auto cell = ui::MakeView<ui::TableViewCell>();
    DressToolRow(*cell, width, 41, false);
    auto label = ui::MakeView<ui::Label>(ui::Rect(20, 6, (width - 20) / 2 - 10, 30));
    label->setFont(ui::Font::SystemFont(15));
    label->setTextColor(CaptionColour(m_sdkdelegate));
    label->setText(section == 0 ? "集群组" : "文件名称");
    cell->contentView().addSubview(label);
    const double buttonWidth = (width - 20) / 4 - 10;
    const ui::Rect first(label->frame().MaxX(), 6, buttonWidth, 30);
    const ui::Rect second(first.MaxX() + 10, 6, buttonWidth, 30);
    if (section == 0) {
        cell->contentView().addSubview(
            ToolButton(first, "添加", "bkok.png", ui::Color::Black(), [this] { addCluster(); }));
        cell->contentView().addSubview(ToolButton(second, "删除", "bkcancel.png",
                                                  ui::Color::Black(), [this] { deleteData(); }));
    } else {
        cell->contentView().addSubview(
            ToolButton(first, "拷入", "bkok.png", ui::Color::Black(), [this] { copyinData(); }));
        cell->contentView().addSubview(ToolButton(second, "拷出", "bkcancel.png",
                                                  ui::Color::Black(), [this] { copyoutData(); }));
    }
    return cell;
}

ui::TableViewCellPtr zavToolsViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                   ui::IndexPath path) {
    if (path.row == 0) return HeadRow(path.section);
    auto cell = ui::MakeView<ui::TableViewCell>();
    DressToolRow(*cell, width, 41, false);
    auto label = ui::MakeView<ui::Label>(ui::Rect(40, 6, width - 80, 30));
    label->setFont(ui::Font::BoldSystemFont(15));
    label->setTextColor(ui::Color::Black());
    cell->contentView().addSubview(label);
    const size_t index = size_t(path.row - 1);
    if (path.section == 0) {
        if (index < m_ArrCluster.size()) label->setText(m_ArrCluster[index]->ID);
        ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
    } else if (index < kExchangeItemCount) {
        label->setText(ExchangeItems()[index].displayName);
        auto box = ui::MakeView<ui::ImageView>(ui::Rect(5, 10, 20, 20));
        box->setImage(
            ui::Image::Named(m_arraySelectedState[index] == "1" ? "zz_check" : "zz_uncheck"));
        box->setUserInteractionEnabled(false);
        cell->contentView().addSubview(box);
    }
    return cell;
}

void zavToolsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (path.row == 0) return;
    const size_t index = size_t(path.row - 1);
    if (path.section == 0) {
        if (index >= m_ArrCluster.size()) return;
        m_clusterView = std::make_shared<ZavClusterView>(m_sdkdelegate);
        m_clusterView->setM_DicClusterAndHost(m_ArrCluster[index]);
        m_clusterView->setHidesBottomBarWhenPushed(true);
        if (ui::NavigationController* nav = navigationController())
            nav->pushViewController(m_clusterView, true);
        return;
    }
    if (index >= m_arraySelectedState.size()) return;
    m_arraySelectedState[index] = m_arraySelectedState[index] == "0" ? "1" : "0";
    table.reloadData();
}

void zavToolsViewController::addCluster() {
    const BrokerSites sites = m_brokerSites ? m_brokerSites() : BrokerSites();
    m_notUsedClusterID = FreeGroupIDs(m_ArrCluster, sites.ptjysite, sites.xyjysite, sites.ggjysite);
    if (m_notUsedClusterID.empty()) {
        ui::MakeView<ui::AlertView>("提示", "ID已全部被使用。", nullptr, "取消")->show();
        return;
    }
    m_picker = std::make_shared<ZavPickerView>();
    m_picker->pickerData = m_notUsedClusterID;
    m_picker->delegate = this;
    m_picker->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(m_picker, true);
}

void zavToolsViewController::passValue(const std::optional<std::string>& value) {
    // Only an ID this screen offered becomes a cluster.
    if (!value || std::find(m_notUsedClusterID.begin(), m_notUsedClusterID.end(), *value) ==
                      m_notUsedClusterID.end())
        return;
    m_ArrCluster.push_back(NewClusterRecord(*value));
    m_notUsedClusterID = {};
    if (m_table)
        m_table->insertRowsAtIndexPaths({ui::IndexPath{0, int(m_ArrCluster.size())}},
                                        ui::TableViewRowAnimation::kNone);
}

void zavToolsViewController::deleteData() {
    if (m_table) m_table->setEditing(!m_table->isEditing(), true);
}

void zavToolsViewController::commitEditingStyle(ui::TableView& table,
                                                ui::TableViewCellEditingStyle style,
                                                ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::kDelete || path.section != 0 || path.row < 1)
        return;
    const size_t index = size_t(path.row - 1);
    if (index >= m_ArrCluster.size()) return;
    m_ArrCluster.erase(m_ArrCluster.begin() + std::ptrdiff_t(index));
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::kAutomatic);
}

void zavToolsViewController::ShowMessages(const std::vector<std::string>& messages) {
    for (const std::string& message : messages)
        ui::MakeView<ui::AlertView>("提示", message, nullptr, "确定")->show();
}

void zavToolsViewController::copyinData() { ShowMessages(m_exchange.CopyIn(checkedRows())); }

void zavToolsViewController::copyoutData() { ShowMessages(m_exchange.CopyOut(checkedRows())); }

bool zavToolsViewController::writeDataToXML() {
    if (!document.IsLoaded()) return true;  // nothing was read, nothing to write
    // What the user changed must pass the editor's checks; a cluster the
    // document brought and the user left alone is only named, since the
    // user may not know it: fixing or deleting it, or leaving without
    // saving, is the user's choice.
    const ClusterSaveCheck check = CheckClustersForSave(m_ArrCluster, m_readClusters);
    if (check.edited) {
        ShowMessages({*check.edited});
        return false;
    }
    if (check.fromFile) {
        m_leaveAlert =
            ui::MakeView<ui::AlertView>("提示", *check.fromFile + kFromFileNote, this, kStayTitle,
                                        std::vector<std::string>{kLeaveTitle});
        m_leaveAlert->show();
        return false;
    }
    const std::optional<std::string> text = document.Save(m_ArrCluster);
    SessionMgrProtocol* bridge = m_sdkdelegate ? m_sdkdelegate->GetSessionMgr() : nullptr;
    if (!text || !bridge) {
        // The edits stay on the screen: the user may try again or leave.
        ShowMessages({kSaveFailed});
        return false;
    }
    bridge->SetRovedXML(*text);
    return true;
}

void zavToolsViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (&alert != m_leaveAlert.get()) return;
    m_leaveAlert.reset();
    if (index == alert.cancelButtonIndex()) return;
    Leave();
}

void zavToolsViewController::buttonBack() {
    if (!writeDataToXML()) return;
    Leave();
}

void zavToolsViewController::Leave() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

}  // namespace settings
