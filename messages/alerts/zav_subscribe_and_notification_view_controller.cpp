#include "zav_subscribe_and_notification_view_controller.h"

#include "device/main_screen.h"
#include "alert_page_style.h"
#include "nav_bar_kit.h"
#include "screen_registry.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "zav_stock_remind_list_view_controller.h"

namespace messages {

namespace {

struct SettingsRow {
    int section, row;
    const char* text;
    int tag;          // the switch's tag; 0 for a row that opens a screen
    const char* key;  // the screen it opens
};
const SettingsRow kRows[] = {
    {0, 0, "资讯订阅", 0, kColumnSubscriptionsKey},
    {0, 1, "自选股新闻订阅", kSelfStockNewsTag, nullptr},
    {0, 2, "持仓股新闻订阅", kHeldStockNewsTag, nullptr},
    {1, 0, "成交回报", kTradeReportTag, nullptr},
    {2, 0, "个股提醒", 0, kStockRemindListKey},
};

const SettingsRow* RowAt(ui::IndexPath path) {
    for (const SettingsRow& r : kRows)
        if (r.section == path.section && r.row == path.row) return &r;
    return nullptr;
}

}  // namespace

void ZavSubscribeAndNotificatioViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(ShownText("订阅提醒"));
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] { back(); });
    m_tableView = AddPageTable(*this, this, this);
    m_zxgID.clear();
    m_ccgID.clear();
}

void ZavSubscribeAndNotificatioViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    initData();
}

void ZavSubscribeAndNotificatioViewController::TakeColumns(const NewsColumnAnswer& columns) {
    // The last row of a tag wins; a tag not in this answer keeps its id.
    for (const NewsColumn& c : columns.rows) {
        if (c.tag == "zxg") m_zxgID = c.id;
        if (c.tag == "cc") m_ccgID = c.id;
    }
}

void ZavSubscribeAndNotificatioViewController::TakeSubscriptions(
    const ColumnSubscriptionAnswer& subs) {
    using Kind = ColumnSubscriptionAnswer::Kind;
    if (subs.kind == Kind::kNoTable) return;
    for (const ColumnSubscription& s : subs.rows) {
        if (s.source != kColumnSource) continue;
        int tag = 0;
        if (s.id == m_zxgID)
            tag = kSelfStockNewsTag;
        else if (s.id == m_ccgID)
            tag = kHeldStockNewsTag;
        if (tag == 0 || !m_tableView) continue;
        // Set on the switch shown: each place keeps its own cell.
        if (auto* toggle = dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(tag)))
            toggle->setOn(s.subscribed);
    }
    if (m_tableView) m_tableView->reloadData();
}

void ZavSubscribeAndNotificatioViewController::switchAction(int tag, bool on) {
    std::string column;
    int seq = 0;
    if (tag == kSelfStockNewsTag) {
        column = m_zxgID;
        seq = 100;
    } else if (tag == kHeldStockNewsTag) {
        column = m_ccgID;
        seq = 101;
    }
    SendSubscription(column, on, seq);
}

void ZavSubscribeAndNotificatioViewController::back() {
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

int ZavSubscribeAndNotificatioViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return section == 0 ? 3 : 1;
}

ui::ViewPtr ZavSubscribeAndNotificatioViewController::viewForHeaderInSection(ui::TableView& table,
                                                                             int) {
    auto header = ui::MakeView<ui::View>(ui::Rect{0, 0, table.bounds().width(), 20});
    header->setBackgroundColor(AlertGroupBack());
    return header;
}

ui::TableViewCellPtr ZavSubscribeAndNotificatioViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath path) {
    const SettingsRow* row = RowAt(path);
    // One cell per place, so that a switch the loading answer set is the
    // one shown after the reload.
    const std::string id = "ZavSubscribeAndNotificatioViewControllerCell" +
                           std::to_string(path.section) + std::to_string(path.row);
    if (ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id)) return cell;
    auto cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(AlertRowBack());
    if (!row) return cell;
    const double W = platform::GetMainScreen().width;
    ui::View& content = cell->contentView();
    cell->textLabel().setText(ShownText(row->text));
    cell->textLabel().setTextColor(AlertRowText());
    if (path.row == 0) AddRowLine(content, W, 0);
    if ((path.section == 0 && path.row == 2) || path.section > 0) AddRowLine(content, W, 39.5);
    if (row->tag != 0) {
        auto toggle = ui::MakeView<ui::Switch>(ui::Rect{W - 60, 5, 0, 0});
        toggle->sizeToFit();
        toggle->setTag(row->tag);
        toggle->onValueChanged = [this](ui::Switch& s) { switchAction(s.tag(), s.isOn()); };
        content.addSubview(toggle);
    } else {
        AddDisclosureMark(content, W, 40);
    }
    return cell;
}

void ZavSubscribeAndNotificatioViewController::Open(const char* key) {
    shell::ScreenRequest request;
    request.key = key;
    auto screen = m_screens.Make(request);
    if (!screen || !navigationController()) return;
    screen->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(screen, true);
}

void ZavSubscribeAndNotificatioViewController::didSelectRowAtIndexPath(ui::TableView&,
                                                                       ui::IndexPath path) {
    if (const SettingsRow* row = RowAt(path); row && row->key) Open(row->key);
}

}  // namespace messages
