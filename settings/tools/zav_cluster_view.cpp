#include "zav_cluster_view.h"

#include <algorithm>

#include "tool_look.h"
#include "ui/cell_accessory.h"
#include "ui/navigation_controller.h"

namespace settings {

ZavClusterView::ZavClusterView(core::ZAVCoreSDKDelegate* locator) : m_sdkdelegate(locator) {}

ZavClusterView::~ZavClusterView() {
    if (m_hostIDPrompt) m_hostIDPrompt->setDelegate(nullptr);
    for (auto* field : {m_textFieldName.get(), m_textFieldDefHost.get()})
        if (field) field->setDelegate(nullptr);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void ZavClusterView::viewDidLoad() {
    ui::View* root = view();
    width = root->bounds().width();
    DressToolPage(*this, m_sdkdelegate, kTitle, [this] { buttonBack(); });
    m_table = MakeToolTable(*root, this, this);
}

void ZavClusterView::viewWillAppear(bool) {
    // Back from the host editor the host rows show its changes.
    if (m_table) m_table->reloadData();
}

int ZavClusterView::numberOfRowsInSection(ui::TableView&, int) {
    return m_DicClusterAndHost ? kFixedRows + int(m_DicClusterAndHost->hosts.size()) : 0;
}

ui::TableViewCellPtr ZavClusterView::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < kFixedRows) {
        auto& cell = m_fixedCells[path.row];
        if (!cell) cell = BuildFixedRow(path.row);
        return cell;
    }
    return BuildHostRow(*m_DicClusterAndHost->hosts.at(size_t(path.row - kFixedRows)));
}

ui::TableViewCellPtr ZavClusterView::BuildFixedRow(int row) {
    auto cell = ui::MakeView<ui::TableViewCell>();
    if (row == 0 || row == 5) {
        DressToolRow(*cell, width, 15, true);
        return cell;
    }
    DressToolRow(*cell, width, 41, false);
    const ClusterRecord& record = *m_DicClusterAndHost;
    const double w = width - 20;
    struct Layout {
        const char* caption;
        double labelWidth;
        double gap;
    };
    static const Layout layouts[] = {{"", 0, 0},
                                     {"集群ID: ", 0.25, 0},
                                     {"名称: ", 0.25, 0},
                                     {"默认服务器ID: ", 0.25, 20},
                                     {"负载均衡: ", 0.25, 10},
                                     {"", 0, 0},
                                     {"服务器组", 0.5, 0}};
    double labelWidth = w * layouts[row].labelWidth;
    if (row == 2 || row == 4 || row == 6) labelWidth -= 10;
    if (row == 3) labelWidth += 20;
    auto caption = ui::MakeView<ui::Label>(ui::Rect(20, 6, labelWidth, 30));
    caption->setFont(ui::Font::SystemFont(15));
    caption->setTextColor(CaptionColour(m_sdkdelegate));
    caption->setText(layouts[row].caption);
    cell->contentView().addSubview(caption);
    const double x = caption->frame().MaxX() + layouts[row].gap;
    auto field = [this, x](double fieldWidth, const std::string& text) {
        auto f = ui::MakeView<ui::TextField>(ui::Rect(x, 2, fieldWidth, 38));
        f->setText(text);
        f->setFont(ui::Font::SystemFont(15));
        f->setTextColor(ui::Color::Black());
        f->setDelegate(this);
        return f;
    };
    switch (row) {
        case 1:
            m_labelClusterID = ui::MakeView<ui::Label>(ui::Rect(x, 2, width - w / 4, 38));
            m_labelClusterID->setFont(ui::Font::SystemFont(15));
            m_labelClusterID->setText(record.ID);
            cell->contentView().addSubview(m_labelClusterID);
            break;
        case 2:
            m_textFieldName = field(width - w / 4 - 30, record.Name);
            cell->contentView().addSubview(m_textFieldName);
            break;
        case 3:
            m_textFieldDefHost = field(w / 4 + 20, record.DefHost);
            cell->contentView().addSubview(m_textFieldDefHost);
            break;
        case 4:
            m_balanceSwitch = ui::MakeView<ui::Switch>(ui::Rect(x, 2, 51, 38));
            m_balanceSwitch->setOn(record.Balance == "YES");
            m_balanceSwitch->onValueChanged = [this](ui::Switch& s) { switchAction(s.isOn()); };
            cell->contentView().addSubview(m_balanceSwitch);
            break;
        case 6: {
            const ui::Rect first(x, 6, w / 4 - 10, 30);
            m_addButton =
                ToolButton(first, "添加", "bkok.png",
                           TradeColour(m_sdkdelegate, "SORT_NAME_COLOR", ui::Color::Black()),
                           [this] { addData(); });
            m_deleteButton =
                ToolButton(ui::Rect(first.MaxX() + 10, 6, w / 4 - 10, 30), "删除", "bkcancel.png",
                           ui::Color::Black(), [this] { deleteData(); });
            cell->contentView().addSubview(m_addButton);
            cell->contentView().addSubview(m_deleteButton);
            break;
        }
    }
    return cell;
}

ui::TableViewCellPtr ZavClusterView::BuildHostRow(const HostRecord& host) {
    auto cell = ui::MakeView<ui::TableViewCell>();
    DressToolRow(*cell, width, 41, false);
    auto label = ui::MakeView<ui::Label>(ui::Rect(40, 6, width - 80, 30));
    label->setFont(ui::Font::BoldSystemFont(15));
    label->setTextColor(ui::Color::Black());
    label->setText(host.ID);
    cell->contentView().addSubview(label);
    ui::SetCellAccessory(*cell, ui::CellAccessoryType::kDisclosureIndicator);
    return cell;
}

void ZavClusterView::EndEditing() {
    for (auto* f : {m_textFieldName.get(), m_textFieldDefHost.get()})
        if (f && f->isFirstResponder()) f->resignFirstResponder();
}

void ZavClusterView::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    EndEditing();
    if (path.row < kFixedRows || !m_DicClusterAndHost) return;
    const size_t index = size_t(path.row - kFixedRows);
    if (index < m_DicClusterAndHost->hosts.size()) OpenHost(m_DicClusterAndHost->hosts[index]);
}

void ZavClusterView::OpenHost(const HostRecordPtr& host) {
    m_hostView = std::make_shared<ZavHostView>(m_sdkdelegate);
    m_hostView->setM_DicHost(host);
    m_hostView->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(m_hostView, true);
}

void ZavClusterView::switchAction(bool on) {
    if (m_DicClusterAndHost) m_DicClusterAndHost->Balance = on ? "YES" : "NO";
}

void ZavClusterView::Alert(const std::string& title, const std::string& message,
                           const std::string& button) {
    ui::MakeView<ui::AlertView>(title, message, nullptr, button)->show();
}

void ZavClusterView::addData() {
    EndEditing();
    m_hostIDPrompt = ui::MakeView<ui::AlertView>("请输入HostID", "", this, "取消",
                                                 std::vector<std::string>{"确定"});
    m_hostIDPrompt->setAlertViewStyle(ui::AlertViewStyle::kPlainTextInput);
    m_hostIDPrompt->show();
}

void ZavClusterView::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (&alert != m_hostIDPrompt.get() || alert.buttonTitleAtIndex(buttonIndex) != "确定") return;
    if (!m_DicClusterAndHost) return;
    ui::TextField* field = alert.textFieldAtIndex(0);
    const std::string id = field ? field->text() : std::string();
    auto& hosts = m_DicClusterAndHost->hosts;
    if (std::any_of(hosts.begin(), hosts.end(),
                    [&](const HostRecordPtr& h) { return h->ID == id; })) {
        Alert("添加失败", "不能添加已有ID", "取消");
        return;
    }
    hosts.push_back(NewHostRecord(id));
    if (m_table)
        m_table->insertRowsAtIndexPaths({ui::IndexPath{0, kFixedRows + int(hosts.size()) - 1}},
                                        ui::TableViewRowAnimation::kNone);
    OpenHost(hosts.back());
}

void ZavClusterView::deleteData() {
    if (!m_DicClusterAndHost || !m_table) return;
    if (m_DicClusterAndHost->hosts.size() == 1) {
        Alert("提示", "请至少保留一个Host", "确定");
        return;
    }
    m_table->setEditing(!m_table->isEditing(), true);
}

void ZavClusterView::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                        ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::kDelete || !m_DicClusterAndHost) return;
    auto& hosts = m_DicClusterAndHost->hosts;
    const size_t index = size_t(path.row - kFixedRows);
    if (path.row < kFixedRows || index >= hosts.size() || hosts.size() <= 1) return;
    hosts.erase(hosts.begin() + std::ptrdiff_t(index));
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::kAutomatic);
    if (hosts.size() == 1) table.setEditing(false, true);
}

std::optional<std::string> ZavClusterView::calibrateParameter() const {
    if (!m_DicClusterAndHost) return std::nullopt;
    return ClusterFault(*m_DicClusterAndHost);
}

void ZavClusterView::buttonBack() {
    EndEditing();
    if (m_DicClusterAndHost) {
        if (m_textFieldName) m_DicClusterAndHost->Name = m_textFieldName->text();
        if (m_textFieldDefHost) m_DicClusterAndHost->DefHost = m_textFieldDefHost->text();
    }
    if (auto fault = calibrateParameter()) {
        Alert("提示", *fault, "确定");
        return;
    }
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavClusterView::textFieldDidBeginEditing(ui::TextField&) {
    if (m_table) m_table->setContentOffset({0, 16}, true);
}

void ZavClusterView::textFieldDidEndEditing(ui::TextField&) {
    if (m_table) m_table->setContentOffset({0, 0}, true);
}

bool ZavClusterView::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

}  // namespace settings
