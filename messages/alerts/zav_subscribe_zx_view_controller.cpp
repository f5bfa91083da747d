#include "zav_subscribe_zx_view_controller.h"

#include <algorithm>

#include "device/main_screen.h"
#include "alert_page_style.h"
#include "nav_bar_kit.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"

namespace messages {

void ZavSubscribeZXViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(ShownText("资讯订阅"));
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] { back(); });
    m_tableView = AddPageTable(*this, this, this);
    initData();
}

void ZavSubscribeZXViewController::TakeColumns(const NewsColumnAnswer& columns) {
    m_data.clear();
    for (const NewsColumn& c : columns.rows) {
        if (!c.tag.empty()) continue;
        m_data.push_back(c.id);
        m_dic[c.id] = c.name;
    }
}

void ZavSubscribeZXViewController::TakeSubscriptions(const ColumnSubscriptionAnswer& subs) {
    for (const ColumnSubscription& s : subs.rows) {
        if (s.source != kColumnSource) continue;
        if (std::find(m_data.begin(), m_data.end(), s.id) == m_data.end()) continue;
        m_dicStatus[s.id] = s.subscribed ? "1" : "0";
    }
    // The subscribed columns first, each group in the list's order.
    std::stable_partition(m_data.begin(), m_data.end(),
                          [this](const std::string& id) { return Subscribed(id); });
    if (m_tableView) m_tableView->reloadData();
}

bool ZavSubscribeZXViewController::Subscribed(const std::string& id) const {
    auto it = m_dicStatus.find(id);
    return it != m_dicStatus.end() && it->second == "1";
}

void ZavSubscribeZXViewController::switchAction(int tag, bool on) {
    const int row = tag - kColumnSwitchTag;
    if (row < 0 || size_t(row) >= m_data.size()) return;
    const std::string id = m_data[size_t(row)];
    m_dicStatus[id] = on ? "1" : "0";
    SendSubscription(id, on, 200 + row);
}

void ZavSubscribeZXViewController::back() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

int ZavSubscribeZXViewController::numberOfRowsInSection(ui::TableView&, int) {
    return int(m_data.size());
}

ui::TableViewCellPtr ZavSubscribeZXViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         ui::IndexPath path) {
    const std::string id = "ZavSubscribeAndNotificatioViewControllerCell";
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    }
    // The switch of an earlier use of the cell goes first.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>(cell->contentView().subviews()))
        if (dynamic_cast<ui::Switch*>(v.get())) v->removeFromSuperview();
    const size_t row = size_t(path.row);
    if (row >= m_data.size()) return cell;
    const std::string& column = m_data[row];
    // The label first: the switch stands over it.
    auto it = m_dic.find(column);
    cell->textLabel().setText(it == m_dic.end() ? std::string() : it->second);
    cell->textLabel().setTextColor(AlertRowText());
    auto toggle = ui::MakeView<ui::Switch>(ui::Rect{platform::GetMainScreen().width - 60, 5, 0, 0});
    toggle->sizeToFit();
    toggle->setTag(kColumnSwitchTag + path.row);
    toggle->setOn(Subscribed(column));
    toggle->onValueChanged = [this](ui::Switch& s) { switchAction(s.tag(), s.isOn()); };
    cell->contentView().addSubview(toggle);
    cell->setBackgroundColor(AlertRowBack());
    return cell;
}

}  // namespace messages
