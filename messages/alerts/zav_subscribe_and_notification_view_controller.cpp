#include "zav_subscribe_and_notification_view_controller.h"

#include "device/main_screen.h"
#include "json/value_json.h"
#include "alert_page_style.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "screen_registry.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "stock_alert_answers.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "zav_core_sdk_delegate.h"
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

class ZavSubscribeAndNotificatioViewController::Receiver : public platform::Object {
public:
    explicit Receiver(ZavSubscribeAndNotificatioViewController* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnGetInitdata(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitdata(a.Dict());
    }
    void OnGetInitdata2(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitdata2(a.Dict());
    }
    void OnSetdata(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnSetdata(a.Dict());
    }

private:
    ZavSubscribeAndNotificatioViewController* m_owner;
};

ZavSubscribeAndNotificatioViewController::ZavSubscribeAndNotificatioViewController(
    core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens)
    : m_locator(locator), m_screens(screens), m_receiver(std::make_shared<Receiver>(this)) {}

ZavSubscribeAndNotificatioViewController::~ZavSubscribeAndNotificatioViewController() {
    m_receiver->Forget();
}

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

void ZavSubscribeAndNotificatioViewController::Call(
    const char* service, const std::string& body,
    void (Receiver::*answer)(const platform::Value&, const platform::Value&),
    const char* selector) {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    session->CallKwL(
        service, body, m_locator.getSessionType(),
        std::make_shared<SessionCallParam>(m_receiver, platform::Operation2(answer, selector)));
}

void ZavSubscribeAndNotificatioViewController::initData() {
    if (const auto body = ColumnListBody())
        Call(kColumnListService, *body, &Receiver::OnGetInitdata, "OnGetInitdata:Option:");
}

void ZavSubscribeAndNotificatioViewController::OnGetInitdata(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const NewsColumnAnswer columns = ReadNewsColumns(answer["KEY_DATA"].StringValue());
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject)
        platform::SystemLog("json parse failed");
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject ||
        columns.kind == NewsColumnAnswer::Kind::kUnreadable)
        return;
    for (const NewsColumn& c : columns.rows) {
        if (c.tag == "zxg") m_zxgID = c.id;
        if (c.tag == "cc") m_ccgID = c.id;
    }
    if (const auto body = SubscribedColumnsBody())
        Call(kSubscribedColumnsService, *body, &Receiver::OnGetInitdata2, "OnGetInitdata2:Option:");
}

void ZavSubscribeAndNotificatioViewController::OnGetInitdata2(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const ColumnSubscriptionAnswer subs = ReadColumnSubscriptions(answer["KEY_DATA"].StringValue());
    using Kind = ColumnSubscriptionAnswer::Kind;
    if (subs.kind == Kind::kEmpty) {
        if (m_tableView) m_tableView->reloadData();
        return;
    }
    if (subs.kind == Kind::kUnreadable) platform::SystemLog("json parse failed");
    if (subs.kind != Kind::kRows) return;
    for (const ColumnSubscription& s : subs.rows) {
        if (s.source != kColumnSource) continue;
        int tag = 0;
        if (s.id == m_zxgID)
            tag = kSelfStockNewsTag;
        else if (s.id == m_ccgID)
            tag = kHeldStockNewsTag;
        if (tag == 0 || !m_tableView) continue;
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
    if (const auto body = ColumnSubscribeBody(column, on, seq))
        Call(kColumnSubscribeService, *body, &Receiver::OnSetdata, "OnSetdata:Option:");
}

void ZavSubscribeAndNotificatioViewController::OnSetdata(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const std::string text = answer["KEY_DATA"].StringValue();
    if (!text.empty()) {
        const auto json = platform::ReadJson(text);
        if (!json || !json->IsDictionary()) platform::SystemLog("json parse failed");
    }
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
    header->setBackgroundColor(kAlertGroupBack);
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
    cell->setBackgroundColor(ui::Color::White());
    if (!row) return cell;
    const double W = platform::GetMainScreen().width;
    ui::View& content = cell->contentView();
    cell->textLabel().setText(ShownText(row->text));
    cell->textLabel().setTextColor(ui::Color::Black());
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
