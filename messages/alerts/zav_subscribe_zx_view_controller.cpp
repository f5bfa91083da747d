#include "zav_subscribe_zx_view_controller.h"

#include <algorithm>

#include "device/main_screen.h"
#include "json/value_json.h"
#include "alert_page_style.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "stock_alert_answers.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "zav_core_sdk_delegate.h"

namespace messages {

class ZavSubscribeZXViewController::Receiver : public platform::Object {
public:
    explicit Receiver(ZavSubscribeZXViewController* owner) : m_owner(owner) {}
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
    ZavSubscribeZXViewController* m_owner;
};

ZavSubscribeZXViewController::ZavSubscribeZXViewController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_receiver(std::make_shared<Receiver>(this)) {}

ZavSubscribeZXViewController::~ZavSubscribeZXViewController() { m_receiver->Forget(); }

void ZavSubscribeZXViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(ShownText("资讯订阅"));
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] { back(); });
    m_tableView = AddPageTable(*this, this, this);
    initData();
}

void ZavSubscribeZXViewController::Call(const char* service, const std::string& body,
                                        void (Receiver::*answer)(const platform::Value&,
                                                                 const platform::Value&),
                                        const char* selector) {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    session->CallKwL(
        service, body, m_locator.getSessionType(),
        std::make_shared<SessionCallParam>(m_receiver, platform::Operation2(answer, selector)));
}

void ZavSubscribeZXViewController::initData() {
    if (const auto body = ColumnListBody())
        Call(kColumnListService, *body, &Receiver::OnGetInitdata, "OnGetInitdata:Option:");
}

void ZavSubscribeZXViewController::OnGetInitdata(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    m_data.clear();
    const NewsColumnAnswer columns = ReadNewsColumns(answer["KEY_DATA"].StringValue());
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject)
        platform::SystemLog("json parse failed");
    if (columns.kind == NewsColumnAnswer::Kind::kNotObject ||
        columns.kind == NewsColumnAnswer::Kind::kUnreadable)
        return;
    for (const NewsColumn& c : columns.rows) {
        if (!c.tag.empty()) continue;
        m_data.push_back(c.id);
        m_dic[c.id] = c.name;
    }
    if (const auto body = SubscribedColumnsBody())
        Call(kSubscribedColumnsService, *body, &Receiver::OnGetInitdata2, "OnGetInitdata2:Option:");
}

void ZavSubscribeZXViewController::OnGetInitdata2(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_locator.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    const ColumnSubscriptionAnswer subs = ReadColumnSubscriptions(answer["KEY_DATA"].StringValue());
    if (subs.kind == ColumnSubscriptionAnswer::Kind::kUnreadable) {
        platform::SystemLog("json parse failed");
        return;
    }
    for (const ColumnSubscription& s : subs.rows) {
        if (s.source != kColumnSource) continue;
        if (std::find(m_data.begin(), m_data.end(), s.id) == m_data.end()) continue;
        m_dicStatus[s.id] = s.subscribed ? "1" : "0";
    }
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
    if (const auto body = ColumnSubscribeBody(id, on, 200 + row))
        Call(kColumnSubscribeService, *body, &Receiver::OnSetdata, "OnSetdata:Option:");
}

void ZavSubscribeZXViewController::OnSetdata(const platform::Dictionary& answer) {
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
    cell->textLabel().setTextColor(ui::Color::Black());
    auto toggle = ui::MakeView<ui::Switch>(ui::Rect{platform::GetMainScreen().width - 60, 5, 0, 0});
    toggle->sizeToFit();
    toggle->setTag(kColumnSwitchTag + path.row);
    toggle->setOn(Subscribed(column));
    toggle->onValueChanged = [this](ui::Switch& s) { switchAction(s.tag(), s.isOn()); };
    cell->contentView().addSubview(toggle);
    cell->setBackgroundColor(ui::Color::White());
    return cell;
}

}  // namespace messages
