#include "main_station_controller.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "runloop/run_loop.h"
#include "session_mgr_protocol.h"
#include "sub_page_frame.h"
#include "ui/cell_accessory.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace settings {
namespace {

// The session whose connection confirms a host choice, by row: the quote
// session for row 1, then the normal-trade, credit-trade and service
// sessions.
int ConfirmingSession(int row) {
    switch (row) {
        case 1:
            return 0;
        case 2:
            return 3;
        case 3:
            return 4;
        default:
            return 6;
    }
}

constexpr int kHostLabelTagBase = 100003;

}  // namespace

ZavMainStationSettingsViewController_V2::ZavMainStationSettingsViewController_V2(
    core::ZAVCoreSDKDelegate& locator, int64_t brokerNumber)
    : m_locator(locator), m_brokerNumber(brokerNumber) {}

ZavMainStationSettingsViewController_V2::~ZavMainStationSettingsViewController_V2() {
    platform::NotificationCenter::Default().RemoveObserver(this);
    platform::RunLoop::Main().CancelDelayed(this);
    platform::RunLoop::Main().CancelDelayed(&m_pending);
    if (m_sheet) {
        m_sheet->setDelegate(nullptr);
        if (m_sheet->isVisible())
            m_sheet->dismissWithClickedButtonIndex(m_sheet->cancelButtonIndex(), false);
    }
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ZavMainStationSettingsViewController_V2::setSType(int32_t type, BrokerSites sites) {
    m_sType = type;
    m_sites = std::move(sites);
}

void ZavMainStationSettingsViewController_V2::BuildRows() {
    struct Row {
        const char* name;
        std::string cluster;
        const char* placeholder;
    };
    std::vector<Row> rows;
    if (m_sType == 0) {
        rows = {{"行情主站", "100", "未连接"}, {"交易主站", m_sites.ggjysite, "未设置"}};
    } else {
        rows = {{"行情主站", "100", "未连接"},
                {"普通交易主站", m_sites.ptjysite, "未设置"},
                {"信用交易主站", m_sites.xyjysite, "未设置"}};
        if (m_sType == 2) rows.push_back({"服务主站", "200", "未设置"});
    }
    m_projectNameArray = {kAutoSearchRow};
    m_dicProjectName = {{kAutoSearchRow, "0"}};
    m_dicDefProjectName.clear();
    for (const Row& row : rows) {
        m_projectNameArray.push_back(row.name);
        m_dicProjectName[row.name] = row.cluster;
        m_dicDefProjectName[row.name] = row.placeholder;
    }
}

void ZavMainStationSettingsViewController_V2::LoadClusters() {
    SessionMgrProtocol* bridge = m_locator.GetSessionMgr();
    if (!bridge) return;
    const platform::Value stored = bridge->GetRovedSetJson();
    const std::optional<std::string> xml = bridge->GetRovedXML();
    m_dicClusterGroup =
        LoadStationClusters(xml ? *xml : std::string(), stored, m_brokerNumber == 119);
}

const StationCluster* ZavMainStationSettingsViewController_V2::ClusterOfRow(int row) const {
    if (row < 1 || size_t(row) >= m_projectNameArray.size()) return nullptr;
    auto id = m_dicProjectName.find(m_projectNameArray[size_t(row)]);
    if (id == m_dicProjectName.end() || id->second.empty()) return nullptr;
    auto cluster = m_dicClusterGroup.find(id->second);
    return cluster == m_dicClusterGroup.end() ? nullptr : &cluster->second;
}

std::string ZavMainStationSettingsViewController_V2::shownHost(const std::string& rowName) const {
    auto it = m_dicDefProjectName.find(rowName);
    return it == m_dicDefProjectName.end() ? std::string() : it->second;
}

bool ZavMainStationSettingsViewController_V2::isWaiting() const {
    return m_indicator && m_indicator->isAnimating();
}

void ZavMainStationSettingsViewController_V2::viewDidLoad() {
    LoadClusters();
    ui::View* root = view();
    m_width = root->bounds().width();
    if (ui::NavigationController* nav = navigationController())
        m_oldNavigationBarHidden = nav->isNavigationBarHidden();
    BuildRows();
    m_isAutoSearch = true;
    for (size_t row = 1; row < m_projectNameArray.size(); ++row) {
        const StationCluster* cluster = ClusterOfRow(int(row));
        if (!cluster) continue;
        if (cluster->Balance == "NO") m_isAutoSearch = false;
        for (const StationHost& host : cluster->hosts)
            if (host.ID == cluster->DefHost)
                m_dicDefProjectName[m_projectNameArray[row]] = host.Name;
    }
    // The chooser's texts are shown as they stand.
    DressSubPage(*this, m_locator, m_gnname, false);
    root->setBackgroundColor(TableBackColour(m_locator));
    m_table = MakeSubPageTable(*root, this, this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);

    m_indicator = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhiteLarge);
    m_indicator->setFrame(ui::Rect(m_width / 2 - 25, root->bounds().height() / 2 - 25, 50, 50));
    m_indicator->setBackgroundColor(ui::Color::FromRgb(0.5, 0.5, 0.5, 0.5));
    m_indicator->setHidesWhenStopped(true);
    root->addSubview(m_indicator);
    m_table->reloadData();
}

void ZavMainStationSettingsViewController_V2::viewWillAppear(bool) {
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false);
}

void ZavMainStationSettingsViewController_V2::viewDidAppear(bool) {
    platform::NotificationCenter& centre = platform::NotificationCenter::Default();
    centre.RemoveObserver(this);
    centre
        .AddObserver(this, kHQConnectStatMsg,
                     [this](const platform::Notification& n) { ConnectHQStat(n.userInfo); })
        .Detach();
    centre
        .AddObserver(this, kJYConnectStatMsg,
                     [this](const platform::Notification& n) { ConnectJYStat(n.userInfo); })
        .Detach();
}

void ZavMainStationSettingsViewController_V2::viewWillDisappear(bool) {
    platform::NotificationCenter::Default().RemoveObserver(this);
    if (m_oldNavigationBarHidden)
        if (ui::NavigationController* nav = navigationController())
            nav->setNavigationBarHidden(true);
}

void ZavMainStationSettingsViewController_V2::changeScheme() {
    if (!isViewLoaded()) return;
    view()->setBackgroundColor(TableBackColour(m_locator));
    m_table->reloadData();
}

void ZavMainStationSettingsViewController_V2::changeLanguage() {
    if (m_table) m_table->reloadData();
}

int ZavMainStationSettingsViewController_V2::numberOfRowsInSection(ui::TableView&, int) {
    return m_isAutoSearch ? 1 : int(m_projectNameArray.size());
}

ui::ViewPtr ZavMainStationSettingsViewController_V2::viewForHeaderInSection(ui::TableView& table,
                                                                            int) {
    auto header = GreyHeader(table, 30);
    auto label = ui::MakeView<ui::Label>(ui::Rect(20, 10, m_width - 40, 30));
    label->setBackgroundColor(FrameGrey());
    header->addSubview(label);
    // The label reaches 10 points below the 30-point header: kept inside
    // it, it does not lie as a strip over the top of the first row.
    header->setClipsToBounds(true);
    return header;
}

ui::TableViewCellPtr ZavMainStationSettingsViewController_V2::cellForRowAtIndexPath(
    ui::TableView&, ui::IndexPath path) {
    const size_t row = size_t(path.row);
    auto cell = ui::MakeView<ui::TableViewCell>();
    cell->setBackgroundColor(CellBackColour());
    const std::string name = row < m_projectNameArray.size() ? m_projectNameArray[row] : "";
    auto label = ui::MakeView<ui::Label>(ui::Rect(20, 10, (m_width - 40) / 2, 30));
    label->setText(name);
    label->setTextColor(CellTextColour());
    label->setFont(row == 0 ? ui::Font::BoldSystemFont(16) : ui::Font::SystemFont(16));
    cell->contentView().addSubview(label);
    auto line = ui::MakeView<ui::View>(ui::Rect(0, 49, m_width, 1));
    line->setBackgroundColor(ui::Color::FromBytes(236, 236, 236));
    cell->contentView().addSubview(line);
    if (row == 0) {
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        m_switch = ui::MakeView<ui::Switch>(ui::Rect(m_width - 70, 10, 51, 31));
        m_switch->setOn(m_isAutoSearch);
        m_switch->onValueChanged = [this](ui::Switch& s) { switchAction(s.isOn()); };
        cell->contentView().addSubview(m_switch);
        return cell;
    }
    auto host =
        ui::MakeView<ui::Label>(ui::Rect((m_width - 40) / 2, 10, (m_width - 40) / 2 - 20, 30));
    host->setTag(int(row) + kHostLabelTagBase);
    host->setText(shownHost(name));
    host->setTextColor(CellTextColour());
    host->setFont(ui::Font::SystemFont(15));
    host->setTextAlignment(ui::TextAlignment::kRight);
    cell->contentView().addSubview(host);
    ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
    return cell;
}

void ZavMainStationSettingsViewController_V2::switchAction(bool on) {
    m_isAutoSearch = on;
    if (SessionMgrProtocol* bridge = m_locator.GetSessionMgr())
        for (size_t row = 1; row < m_projectNameArray.size(); ++row) {
            const std::string& id = m_dicProjectName[m_projectNameArray[row]];
            const StationCluster* cluster = ClusterOfRow(int(row));
            bridge->SetSessionPolicy(id, m_isAutoSearch, cluster ? cluster->DefHost : "");
        }
    if (m_table) m_table->reloadData();
}

void ZavMainStationSettingsViewController_V2::didSelectRowAtIndexPath(ui::TableView& table,
                                                                      ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 1) {
        m_cellClickedTag = 0;
        return;
    }
    m_cellClickedTag = path.row;
    m_arrNamePort.clear();
    m_arrName.clear();
    if (const StationCluster* cluster = ClusterOfRow(path.row))
        for (const StationHost& host : cluster->hosts) {
            m_arrNamePort.push_back(host.NamePort);
            m_arrName.push_back(host.Name);
        }
    if (m_sheet) m_sheet->setDelegate(nullptr);
    m_sheet = ui::MakeView<ui::ActionSheet>(m_projectNameArray[size_t(path.row)], this, "取消", "",
                                            m_arrNamePort);
    m_sheet->showInView(*view());
}

void ZavMainStationSettingsViewController_V2::actionSheetClickedButtonAtIndex(
    ui::ActionSheet& sheet, int buttonIndex) {
    // The sheet lists the hosts first; the cancel button and anything past
    // the hosts does nothing.
    const int first = sheet.firstOtherButtonIndex();
    if (first < 0 || buttonIndex < first) return;
    chooseHost(m_cellClickedTag, size_t(buttonIndex - first));
}

void ZavMainStationSettingsViewController_V2::chooseHost(int row, size_t hostIndex) {
    const StationCluster* known = ClusterOfRow(row);
    if (!known || hostIndex >= known->hosts.size()) return;
    StationCluster& cluster = m_dicClusterGroup[known->ID];
    const StationHost host = cluster.hosts[hostIndex];
    const std::string& rowName = m_projectNameArray[size_t(row)];
    SessionMgrProtocol* bridge = m_locator.GetSessionMgr();
    // The host to return to: the one the session is connected to now, else
    // the cluster's default.
    Pending pending{row, cluster.ID, cluster.DefHost, m_dicDefProjectName[rowName]};
    const int64_t connected = bridge ? bridge->GetCurentConnectID(ConfirmingSession(row)) : -1;
    if (connected >= 0)
        for (const StationHost& h : cluster.hosts)
            if (h.ID == std::to_string(connected)) {
                pending.previousHost = h.ID;
                pending.previousShown = h.Name;
            }

    m_dicDefProjectName[rowName] = host.Name;
    if (m_table)
        if (ui::View* label = m_table->viewWithTag(row + kHostLabelTagBase))
            if (auto* text = dynamic_cast<ui::Label*>(label)) text->setText(host.Name);
    cluster.DefHost = host.ID;
    if (bridge) bridge->SetSessionPolicy(cluster.ID, m_isAutoSearch, host.ID);

    if (row == 1) {
        // The quote notice ends the wait; a failure puts the old host back.
        m_pending = pending;
        StartWaiting();
        platform::RunLoop::Main().CancelDelayed(&m_pending);
        platform::RunLoop::Main().PostDelayed(
            kQuoteWaitMillis,
            [this] {
                if (m_pending && m_pending->row == 1)
                    ConnectHQStat(platform::Value(
                        platform::Dictionary{{kHQConnectErrorInfo, "no connection result"}}));
            },
            &m_pending);
        return;
    }
    if (connected < 0) {
        // Not connected: the choice applies to the next connection.
        Alert("设置成功!");
        return;
    }
    m_pending.reset();
    StartWaiting();
}

void ZavMainStationSettingsViewController_V2::StartWaiting() {
    if (m_indicator) m_indicator->startAnimating();
    if (isViewLoaded()) view()->setUserInteractionEnabled(false);
}

void ZavMainStationSettingsViewController_V2::StopWaiting() {
    if (m_indicator) m_indicator->stopAnimating();
    if (isViewLoaded()) view()->setUserInteractionEnabled(true);
}

void ZavMainStationSettingsViewController_V2::ConnectHQStat(const platform::Value& userInfo) {
    platform::RunLoop::Main().CancelDelayed(&m_pending);
    StopWaiting();
    const bool ok = userInfo[kHQConnectErrorInfo].StringValue().empty();
    if (!ok && m_pending && m_pending->row == 1) {
        // The chosen quote host could not be reached: the previous policy
        // goes back, and the quote session with it to the host it had.
        const Pending undo = *m_pending;
        m_dicClusterGroup[undo.clusterID].DefHost = undo.previousHost;
        m_dicDefProjectName[m_projectNameArray[1]] = undo.previousShown;
        if (SessionMgrProtocol* bridge = m_locator.GetSessionMgr())
            // Without a host to go back to, the engine finds a reachable one.
            bridge->SetSessionPolicy(undo.clusterID, m_isAutoSearch || undo.previousHost.empty(),
                                     undo.previousHost);
        if (m_table) m_table->reloadData();
    }
    m_pending.reset();
    Alert(ok ? "设置成功!" : "设置失败，请重连!");
}

void ZavMainStationSettingsViewController_V2::ConnectJYStat(const platform::Value& userInfo) {
    StopWaiting();
    const std::string type = userInfo[kJYConnectHostType].StringValue();
    if (type != "ZAV_JY_CONNECT_STAT_PT" && type != "ZAV_JY_CONNECT_STAT_XY") return;
    Alert(userInfo[kJYConnectErrorInfo].StringValue().empty() ? "设置成功!" : "设置失败，请重连!");
}

void ZavMainStationSettingsViewController_V2::Alert(const std::string& message) {
    if (m_connectAlertView && m_connectAlertView->isVisible())
        m_connectAlertView->dismissWithClickedButtonIndex(0, false);
    m_connectAlertView = ui::MakeView<ui::AlertView>("提示", message, nullptr, "2秒后消失");
    m_connectAlertView->show();
    // The alert kept at that moment goes after 2 seconds.
    platform::RunLoop::Main().PostDelayed(
        kAlertMillis,
        [this] {
            if (m_connectAlertView && m_connectAlertView->isVisible())
                m_connectAlertView->dismissWithClickedButtonIndex(0, true);
        },
        this);
}

}  // namespace settings
