#include "alert_settings_screen.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "page_style.h"
#include "price_reminders.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "trade_account_registry.h"
#include "ui/navigation_controller.h"
#include "ui/switch_view.h"
#include "ui/text_field.h"
#include "value/saturated.h"
#include "user_info.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace quotes {

namespace alert_settings {
namespace {

// The page takes the skin's settings-page colours, so it follows the white
// and black skins.
ui::Color GroupBack() { return shell::SchemeColor("Setting", "BackColor"); }
ui::Color RowBack() { return shell::SchemeColor("Setting", "BackColor1"); }
ui::Color RowTextColour() { return shell::SchemeColor("Setting", "TxtColor"); }
ui::Color RowSubText() { return shell::SchemeColor("Setting", "SubTxtColor"); }
ui::Color NoteText() { return shell::SchemeColor("Setting", "NoteTxtColor"); }

struct AlertRow {
    const char* title;
    const char* unit;
    uint64_t field;
};
const AlertRow kAlertRows[4] = {{"股价涨到", "元", kAlertFieldRise},
                                {"股价跌到", "元", kAlertFieldFall},
                                {"日涨幅超", "%", kAlertFieldGain},
                                {"日跌幅超", "%", kAlertFieldLoss}};

std::string AlertText(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

std::shared_ptr<ui::Label> AlertLabel(const ui::Rect& frame, const std::string& text, double size,
                                      ui::Color colour,
                                      ui::TextAlignment align = ui::TextAlignment::kLeft) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(text);
    label->setFont(ui::Font::SystemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(align);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

// A separator line across the row at y.
void AlertLine(ui::View& content, double width, double y) {
    auto line = ui::MakeView<ui::Label>(ui::Rect{0, y, width, 0.5});
    line->setBackgroundColor(shell::SchemeColor("Setting", "DivideColor"));
    content.addSubview(line);
}

}  // namespace
}  // namespace alert_settings

using namespace alert_settings;

// Hands the bridge's answers to the screen while it lives. The answers of
// a save come after the screen has gone: a failed subscription change is
// still shown, the rest change nothing.
class ZavStockNotificationDetailViewController::Receiver : public platform::Object {
public:
    Receiver(ZavStockNotificationDetailViewController* owner, core::ZAVCoreSDKDelegate& locator)
        : m_owner(owner), m_locator(locator) {}
    void Forget() { m_owner = nullptr; }
    void OnGetCombHQ(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetCombHQ(a.Dict());
    }
    void OnGetInitNofiticationData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitNofiticationData(a.Dict());
    }
    void OnGetRemindData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetRemindData(a.Dict());
    }
    void OnSetRemind(const platform::Value& a, const platform::Value&) {
        const platform::Dictionary& answer = a.Dict();
        const bool failed = answer["ERR_CODE"].IntValue() != 0;
        // A screen waiting for its save says what failed itself.
        if (m_owner && m_owner->SaveAnswered(!failed, answer)) return;
        if (failed) {
            const std::string info = answer["ERR_INFO"].StringValue();
            m_locator.ShowStatusBarNotification(AlertText(info));
        } else if (const std::string text = answer["KEY_DATA"].StringValue(); !text.empty()) {
            const auto json = platform::ReadJson(text);
            if (!json || !json->IsDictionary()) platform::SystemLog("json parse failed \r\n");
        }
    }
    // The store and delete answers: a failure keeps the screen open with
    // what the user entered.
    void OnGetResult(const platform::Value& a, const platform::Value&) { SaveResult(a.Dict()); }
    void OnGetClearResult(const platform::Value& a, const platform::Value&) {
        SaveResult(a.Dict());
    }

private:
    void SaveResult(const platform::Dictionary& answer) {
        const bool failed = answer["ERR_CODE"].IntValue() != 0;
        if (m_owner && m_owner->SaveAnswered(!failed, answer)) return;
        if (failed) {
            const std::string info = answer["ERR_INFO"].StringValue();
            m_locator.ShowStatusBarNotification(AlertText("提醒保存失败") +
                                                (info.empty() ? "" : ": " + AlertText(info)));
        }
    }

    ZavStockNotificationDetailViewController* m_owner;
    core::ZAVCoreSDKDelegate& m_locator;
};

ZavStockNotificationDetailViewController::ZavStockNotificationDetailViewController(
    core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator), m_receiver(std::make_shared<Receiver>(this, locator)) {
    m_idArray.reserve(5);
    // The table's rise and fall colours already follow the user's red/green
    // reversal.
    const auto colours = locator.GetColorInfo();
    m_upColor =
        shell::TableColour(colours.get(), core::ColourProperty::hq_up_Color, ui::Color::Red());
    m_downColor =
        shell::TableColour(colours.get(), core::ColourProperty::hq_down_Color, ui::Color::Green());
}

ZavStockNotificationDetailViewController::~ZavStockNotificationDetailViewController() {
    m_receiver->Forget();
    if (m_failure) m_failure->setDelegate(nullptr);
}

void ZavStockNotificationDetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(AlertText("个股订阅详情"));
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_locator, [this] { back(); });
    view()->setBackgroundColor(GroupBack());
    const ui::Rect bounds = view()->bounds();
    m_tableView = ui::MakeView<ui::TableView>(ui::Rect{0, 0, bounds.width(), bounds.height()});
    m_tableView->setBackgroundColor(GroupBack());
    m_tableView->setSeparatorColor(shell::SchemeColor("Setting", "DivideColor"));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(ui::MakeView<ui::View>(ui::Rect{}));
    m_tableView->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                     ui::kAutoresizingFlexibleHeight);
    view()->addSubview(m_tableView);
}

void ZavStockNotificationDetailViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_appeared = true;
    if (!Allowed()) return;
    initNofiticationData();
    initData();
    initNoticeAndNews();
}

void ZavStockNotificationDetailViewController::ShowError(const platform::Dictionary& answer) const {
    m_locator.ShowStatusBarNotification(AlertText(answer["ERR_INFO"].StringValue()));
}

// ---- Requests ----

void ZavStockNotificationDetailViewController::initNofiticationData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto user = m_locator.GetZavUserInfo();
    const auto body =
        AlertDataset("5102", {{kAlertFieldUser, user ? user->m_zavid : std::string()}});
    if (session == nullptr || !body) return;
    SendCounted(m_queriesAwaited, [&] {
        return session->CallKwL(
            kAlertListService, *body, m_locator.getSessionType(),
            std::make_shared<SessionCallParam>(
                m_receiver, platform::Operation2(&Receiver::OnGetInitNofiticationData,
                                                 "OnGetInitNofiticationData:Option:")));
    });
}

void ZavStockNotificationDetailViewController::initData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) return;
    platform::Dictionary request;
    request.Set("WantCol", platform::Array{platform::Value("CLOSE"), platform::Value("NOW")});
    request.Set("Secu", platform::Array{platform::Value(platform::Dictionary{
                            {"ZQCODE", m_stockCode}, {"ZQSETCODE", AlertMarketCode(m_setCode)}})});
    SendCounted(m_queriesAwaited, [&] {
        return session->GetCombHQ(
            request, 0, 0, 0,
            std::make_shared<SessionCallParam>(
                m_receiver, platform::Operation2(&Receiver::OnGetCombHQ, "OnGetCombHQ:Option:")));
    });
}

void ZavStockNotificationDetailViewController::initNoticeAndNews() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = SubscriptionListBody();
    if (session == nullptr || !body) return;
    SendCounted(m_queriesAwaited, [&] {
        return session->CallKwL(kSubscriptionListService, *body, m_locator.getSessionType(),
                                std::make_shared<SessionCallParam>(
                                    m_receiver, platform::Operation2(&Receiver::OnGetRemindData,
                                                                     "OnGetRemindData:Option:")));
    });
}

void ZavStockNotificationDetailViewController::QueryAnswered() {
    if (m_queriesAwaited > 0) --m_queriesAwaited;
}

// ---- Answers ----

void ZavStockNotificationDetailViewController::OnGetCombHQ(const platform::Dictionary& answer) {
    QueryAnswered();
    if (answer["ERR_CODE"].IntValue() != 0) {
        ShowError(answer);
        return;
    }
    const int decimals = priceDecimals ? priceDecimals(m_stockCode, m_setCode) : 2;
    const std::optional<AlertQuoteTexts> quote = ReadAlertQuote(answer["KEY_DATA"], decimals);
    if (!quote) return;
    m_newPrice = quote->price;
    m_marketChange = quote->change;
    if (m_tableView) m_tableView->reloadData();
}

void ZavStockNotificationDetailViewController::OnGetInitNofiticationData(
    const platform::Dictionary& answer) {
    QueryAnswered();
    if (answer.Find("CON_ERR") != nullptr || answer["ERR_CODE"].IntValue() != 0) return;
    m_idArray.clear();
    const std::optional<CodeAlertSettings> alert =
        ReadCodeAlertSettings(answer["KEY_DATA"].StringValue(), m_stockCode);
    if (!alert) return;
    m_idArray.push_back(alert->id);
    for (size_t k = 0; k < 4; ++k) {
        const std::string& value = alert->thresholds[k];
        m_on[k] = AlertThresholdSet(value);
        if (m_on[k]) m_value[k] = value;
    }
    if (m_tableView) m_tableView->reloadData();
}

void ZavStockNotificationDetailViewController::OnGetRemindData(const platform::Dictionary& answer) {
    QueryAnswered();
    if (answer["ERR_CODE"].IntValue() != 0) {
        ShowError(answer);
        return;
    }
    bool unreadable = false;
    const platform::Array rows = SubscriptionRows(answer["KEY_DATA"].StringValue(), &unreadable);
    if (unreadable) platform::SystemLog("json parse failed \r\n");
    if (const std::optional<int> flag = SubscriptionFlagOf(rows, m_stockCode)) {
        switch (*flag) {
            case 3:
                m_bGG = m_BXW = true;
                break;
            case 2:
                m_bGG = false;
                m_BXW = true;
                break;
            case 1:
                m_bGG = true;
                m_BXW = false;
                break;
            default:
                break;
        }
        if (m_tableView) {
            if (auto* s = dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(kNoticeSwitchTag)))
                s->setOn(m_bGG);
            if (auto* s = dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(kNewsSwitchTag)))
                s->setOn(m_BXW);
        }
    }
    if (m_tableView) m_tableView->reloadData();
}

void ZavStockNotificationDetailViewController::OnSetRemind(const platform::Dictionary& answer) {
    m_receiver->OnSetRemind(platform::Value(answer), platform::Value());
}

bool ZavStockNotificationDetailViewController::SaveAnswered(bool ok,
                                                            const platform::Dictionary& answer) {
    if (m_pendingSaves == 0) return false;
    --m_pendingSaves;
    if (!ok) {
        m_saveFailed = true;
        if (m_failInfo.empty()) m_failInfo = answer["ERR_INFO"].StringValue();
    }
    if (m_pendingSaves == 0 && !m_sending) FinishSave();
    return true;
}

void ZavStockNotificationDetailViewController::FinishSave() {
    if (!m_saveFailed) {
        Leave();
        return;
    }
    m_saveFailed = false;
    // Said in words the user can act on, and written to the log; the
    // values stay as entered.
    const std::string reason = m_failInfo.empty()
                                   ? AlertText("提醒未能发出，请检查网络或登录后重试")
                                   : AlertText(m_failInfo);
    m_failInfo.clear();
    platform::SystemLog("stock alert of " + m_stockCode + " not saved: " + reason);
    m_failure = std::make_shared<ui::AlertView>(AlertText("提醒保存失败"), reason, this,
                                                AlertText("继续编辑"),
                                                std::vector<std::string>{AlertText("放弃保存")});
    m_failure->show();
}

void ZavStockNotificationDetailViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                             int index) {
    if (&alert != m_failure.get()) return;
    // The alert fades out after this; the screen may be gone by then.
    alert.setDelegate(nullptr);
    m_failure.reset();
    if (index == alert.firstOtherButtonIndex()) Leave();
}

void ZavStockNotificationDetailViewController::Leave() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::string AlertValueProblem(int row, const std::string& text, int decimals) {
    const char* priceProblem = "请输入大于0的价格";
    const char* changeProblem = "请输入0到100之间的幅度";
    const bool price = row < 2;
    // The whole text must be one plain decimal number.
    size_t digits = 0, point = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && point == std::string::npos)
            point = i;
        else
            return price ? priceProblem : changeProblem;
    }
    if (digits == 0) return price ? priceProblem : changeProblem;
    const double value = platform::TextDoubleValue(text);
    if (price) {
        if (value <= 0 || value > kAlertPriceLimit) return priceProblem;
        if (point != std::string::npos && int(text.size() - point - 1) > decimals)
            return decimals == 3 ? "价格最多三位小数" : "价格最多两位小数";
        return {};
    }
    if (value <= 0 || value > 100) return changeProblem;
    return {};
}

// ---- Saving ----

bool ZavStockNotificationDetailViewController::SwitchOn(int tag, bool fallback) {
    auto* s = m_tableView ? dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(tag)) : nullptr;
    return s ? s->isOn() : fallback;
}

bool ZavStockNotificationDetailViewController::CheckValues() {
    const int decimals = priceDecimals ? priceDecimals(m_stockCode, m_setCode) : 2;
    bool good = true;
    std::string first;
    for (int k = 0; k < 4; ++k) {
        m_problem[k].clear();
        auto* s = m_tableView
                      ? dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(kAlertSwitchTag + k))
                      : nullptr;
        auto* field =
            m_tableView ? dynamic_cast<ui::TextField*>(m_tableView->viewWithTag(kAlertFieldTag + k))
                        : nullptr;
        if (s != nullptr && s->isOn())
            m_problem[k] = AlertValueProblem(k, field ? field->text() : std::string(), decimals);
        if (!m_problem[k].empty()) {
            good = false;
            if (first.empty()) first = AlertText(m_problem[k]);
        }
        ShowProblem(k);
    }
    if (!good) m_locator.ShowStatusBarNotification(first);
    return good;
}

void ZavStockNotificationDetailViewController::ShowProblem(int row) {
    if (!m_tableView) return;
    auto* field = dynamic_cast<ui::TextField*>(m_tableView->viewWithTag(kAlertFieldTag + row));
    if (field == nullptr || field->superview() == nullptr) return;
    auto* note = dynamic_cast<ui::Label*>(field->superview()->viewWithTag(3));
    const bool bad = !m_problem[row].empty();
    field->setBorderColor(bad ? m_upColor : ui::Color::Gray());
    if (note) note->setText(bad ? AlertText(m_problem[row]) : std::string());
}

void ZavStockNotificationDetailViewController::back() {
    // While the answers are awaited, or the failure is being told, a
    // second press sends nothing more.
    if (m_pendingSaves > 0 || m_failure) return;
    if (!Allowed()) {
        Leave();
        return;
    }
    // A value that cannot be an alert stays on screen with its message.
    if (!CheckValues()) return;
    m_saveFailed = false;
    m_failInfo.clear();
    m_sending = true;
    uploadData();
    uploadNoticeAndNews();
    m_sending = false;
    // Leave once the server took the save; a failure keeps the values.
    if (m_pendingSaves == 0) FinishSave();
}

bool ZavStockNotificationDetailViewController::SendCounted(int& awaited,
                                                           const std::function<int64_t()>& send) {
    const int waiting = ++awaited;
    // A refused request has its answer delivered within the call.
    if (send() != 0 || awaited < waiting) return true;
    --awaited;
    return false;
}

void ZavStockNotificationDetailViewController::SendSave(const std::function<int64_t()>& send) {
    if (!SendCounted(m_pendingSaves, send)) m_saveFailed = true;
}

void ZavStockNotificationDetailViewController::uploadData() {
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        const std::string key = std::to_string(kAlertRows[k].field);
        auto* s = m_tableView
                      ? dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(kAlertSwitchTag + k))
                      : nullptr;
        if (s != nullptr) {
            auto* field =
                dynamic_cast<ui::TextField*>(m_tableView->viewWithTag(kAlertFieldTag + k));
            m_setDic.Set(key, s->isOn() ? (field ? field->text() : std::string()) : "0");
        }
        if (const platform::Value* v = m_setDic.Find(key); v && AlertThresholdSet(v->StringValue()))
            any = true;
    }
    if (!any) {
        clearOldData();
        return;
    }
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto user = m_locator.GetZavUserInfo();
    std::vector<std::pair<uint64_t, std::string>> row = {
        {kAlertFieldUser, user ? user->m_zavid : std::string()},
        {kAlertFieldCode, m_stockCode},
        {kAlertFieldMarket, m_setCode}};
    for (const AlertRow& r : kAlertRows)
        row.emplace_back(r.field, m_setDic[std::to_string(r.field)].StringValue());
    const auto body = AlertDataset("5100", row);
    if (session == nullptr || !body) {
        m_saveFailed = true;
        return;
    }
    SendSave([&] {
        return session->CallKwL(
            kAlertStoreService, *body, m_locator.getSessionType(),
            std::make_shared<SessionCallParam>(
                m_receiver, platform::Operation2(&Receiver::OnGetResult, "OnGetResult:Option:")));
    });
}

void ZavStockNotificationDetailViewController::clearOldData() {
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (session == nullptr) {
        m_saveFailed = !m_idArray.empty();
        return;
    }
    for (const std::string& id : m_idArray) {
        const auto body = AlertDataset("5106", {{kAlertFieldId, id}});
        if (!body) {
            m_saveFailed = true;
            continue;
        }
        SendSave([&] {
            return session->CallKwL(
                kAlertDeleteService, *body, m_locator.getSessionType(),
                std::make_shared<SessionCallParam>(
                    m_receiver,
                    platform::Operation2(&Receiver::OnGetClearResult, "OnGetClearResult:Option:")));
        });
    }
}

void ZavStockNotificationDetailViewController::uploadNoticeAndNews() {
    int sub = 0, unsub = 0;
    const std::pair<int, int> switches[] = {{kNoticeSwitchTag, 1}, {kNewsSwitchTag, 2}};
    for (const auto& [tag, bit] : switches) {
        auto* s = m_tableView ? dynamic_cast<ui::Switch*>(m_tableView->viewWithTag(tag)) : nullptr;
        if (s == nullptr) continue;
        (s->isOn() ? sub : unsub) |= bit;
    }
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    const auto body = SubscriptionChangeBody(m_stockCode, m_setCode, m_stockName, sub, unsub);
    if (session == nullptr || !body) {
        m_saveFailed = true;
        return;
    }
    // The message server takes this request's names in GBK.
    SendSave([&] {
        return session->CallKwLGBK(
            kSubscriptionService, *body, m_locator.getSessionType(),
            std::make_shared<SessionCallParam>(
                m_receiver, platform::Operation2(&Receiver::OnSetRemind, "OnSetRemind:Option:")));
    });
}

// ---- Table ----

int ZavStockNotificationDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return Allowed() ? 4 : 1;
}

int ZavStockNotificationDetailViewController::numberOfRowsInSection(ui::TableView&, int section) {
    return Allowed() && section == 1 ? 4 : 1;
}

double ZavStockNotificationDetailViewController::heightForRowAtIndexPath(ui::TableView&,
                                                                         ui::IndexPath) {
    return Allowed() ? 44 : 88;
}

double ZavStockNotificationDetailViewController::heightForHeaderInSection(ui::TableView&,
                                                                          int section) {
    if (section == 0) return 44;
    return section == 2 ? 70 : 20;
}

ui::ViewPtr ZavStockNotificationDetailViewController::StockHeading(double V) {
    auto heading = ui::MakeView<ui::View>(ui::Rect{0, 0, V, 44});
    heading->setBackgroundColor(GroupBack());
    const double gap = (V - 30 - 70) / 5;
    const ui::Color black = RowTextColour();
    auto name = AlertLabel({15, 0, 70, 44}, m_stockName, 16, black);
    double x = 15 + 70 + gap / 6;
    auto priceTitle = AlertLabel({x, 0, gap * 7 / 6, 44}, AlertText("最新价"), 14, black,
                                 ui::TextAlignment::kRight);
    x += gap * 7 / 6;
    const std::string change = m_marketChange.substr(0, m_marketChange.find('%'));
    const bool falling = !change.empty() && change != "--" && platform::TextDoubleValue(change) < 0;
    const ui::Color tone = falling ? m_downColor : m_upColor;
    auto price = AlertLabel({x, 0, gap / 12 + gap * 7 / 6, 44}, m_newPrice, 14, tone);
    x += gap / 12 + gap * 7 / 6 + gap / 12;
    auto changeTitle = AlertLabel({x, 0, gap * 7 / 6, 44}, AlertText("涨跌幅"), 14, black,
                                  ui::TextAlignment::kRight);
    x += gap * 7 / 6;
    auto changeLabel = AlertLabel({x, 0, gap * 7 / 6 + 15, 44}, m_marketChange, 14, tone);
    for (const ui::ViewPtr& label :
         std::initializer_list<ui::ViewPtr>{name, priceTitle, price, changeTitle, changeLabel})
        heading->addSubview(label);
    return heading;
}

ui::ViewPtr ZavStockNotificationDetailViewController::viewForHeaderInSection(ui::TableView& table,
                                                                             int section) {
    const double V = table.bounds().width();
    if (section == 0) return StockHeading(V);
    auto heading = ui::MakeView<ui::View>(ui::Rect{0, 0, V, section == 2 ? 70.0 : 20.0});
    heading->setBackgroundColor(GroupBack());
    if (section == 2) {
        auto note = AlertLabel({15, 10, V - 30, 68},
                               AlertText("Zav提醒为您提供实时股价、公告、研报提醒服务，该服务依赖于"
                                         "苹果信息系统推送服务，个别情况下可能会出现延时"),
                               13, NoteText());
        note->setNumberOfLines(0);
        note->sizeToFit();
        heading->addSubview(note);
    }
    return heading;
}

ui::TableViewCellPtr ZavStockNotificationDetailViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath path) {
    const std::string id = "ZavSubscribeAndNotificatioViewControllerCell" +
                           std::to_string(path.section) + std::to_string(path.row);
    if (!Allowed() || path.section == 0) return TextCell(table, path.section, id);
    if (path.section == 1) return AlertCell(table, path.row, id);
    return SwitchCell(table, path.section, id);
}

ui::TableViewCellPtr ZavStockNotificationDetailViewController::TextCell(ui::TableView& table, int,
                                                                        const std::string& id) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    if (cell) return cell;
    cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(RowBack());
    ui::View& content = cell->contentView();
    const double V = table.bounds().width();
    if (!Allowed()) {
        AlertLine(content, V, 0);
        auto note =
            AlertLabel({15, 10, V - 30, 68},
                       AlertText("如需开通Zav个股提醒，请在iphone的\"设置\"-\"通知\"功能中，"
                                 "找到应用程序\"Zav\",将提醒样式打开"),
                       13, NoteText());
        note->setNumberOfLines(0);
        content.addSubview(note);
        AlertLine(content, V, 87.5);
        return cell;
    }
    AlertLine(content, V, 0);
    content.addSubview(AlertLabel({15, 0, 100, 42}, AlertText("提醒方式"), 16, RowTextColour()));
    content.addSubview(AlertLabel({V - 105, 0, 70, 42}, AlertText("程序提醒"), 16, RowSubText()));
    content.addSubview(AlertLabel({V - 30, 0, 15, 42}, "›", 20, RowSubText()));
    AlertLine(content, V, 43.5);
    return cell;
}

ui::TableViewCellPtr ZavStockNotificationDetailViewController::AlertCell(ui::TableView& table,
                                                                         int row,
                                                                         const std::string& id) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    const double W = table.bounds().width(), H = 44;
    const double half = (W - 100 - 5) * 0.5;
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        cell->setBackgroundColor(RowBack());
        ui::View& content = cell->contentView();
        if (row == 0) AlertLine(content, W, 0);
        auto title = AlertLabel({15, 0, half, H}, "", 16, RowTextColour());
        title->setTag(1);
        auto field = ui::MakeView<ui::TextField>(ui::Rect{half + 15, 7, half - 15, H - 14});
        field->setTextColor(RowTextColour());
        field->setBorderWidth(0.5);
        field->setBorderColor(ui::Color::Gray());
        field->setCornerRadius(5);
        field->setKeyboardType(ui::KeyboardType::kDecimalPad);
        auto unit = AlertLabel({2 * half + 5, 5, 20, H - 5}, "", 16, RowTextColour());
        unit->setTag(2);
        auto toggle = ui::MakeView<ui::Switch>(ui::Rect{W - 65, 5, 50, H - 5});
        // What is wrong with the value, under the title.
        auto note = AlertLabel({15, H - 13, half + 60, 12}, "", 10, m_upColor);
        note->setTag(3);
        for (const ui::ViewPtr& v :
             std::initializer_list<ui::ViewPtr>{title, field, unit, toggle, note})
            content.addSubview(v);
        if (row == 3) AlertLine(content, W, H - 0.5);
    }
    // Every time the cell is asked for, the stored state goes back in.
    ui::View& content = cell->contentView();
    const AlertRow& r = kAlertRows[row];
    if (auto* title = dynamic_cast<ui::Label*>(content.viewWithTag(1)))
        title->setText(AlertText(r.title));
    if (auto* unit = dynamic_cast<ui::Label*>(content.viewWithTag(2))) {
        unit->setText(AlertText(r.unit));
        unit->setTextColor(row == 2 ? m_upColor : row == 3 ? m_downColor : RowTextColour());
    }
    for (const ui::ViewPtr& v : content.subviews()) {
        if (auto* toggle = dynamic_cast<ui::Switch*>(v.get())) {
            toggle->setTag(kAlertSwitchTag + row);
            toggle->setOn(m_on[row]);
        } else if (auto* field = dynamic_cast<ui::TextField*>(v.get())) {
            field->setTag(kAlertFieldTag + row);
            field->setText(m_value[row]);
        }
    }
    ShowProblem(row);
    return cell;
}

ui::TableViewCellPtr ZavStockNotificationDetailViewController::SwitchCell(ui::TableView& table,
                                                                          int section,
                                                                          const std::string& id) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    const double V = table.bounds().width();
    const bool notices = section == 2;
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        cell->setBackgroundColor(RowBack());
        ui::View& content = cell->contentView();
        AlertLine(content, V, 0);
        content.addSubview(
            AlertLabel({15, 0, 100, 39}, AlertText(notices ? "公告" : "新闻"), 16, RowTextColour()));
        auto toggle = ui::MakeView<ui::Switch>(ui::Rect{V - 65, 5, 50, 39});
        toggle->setTag(notices ? kNoticeSwitchTag : kNewsSwitchTag);
        content.addSubview(toggle);
        AlertLine(content, V, 43.5);
    }
    if (auto* toggle = dynamic_cast<ui::Switch*>(
            cell->contentView().viewWithTag(notices ? kNoticeSwitchTag : kNewsSwitchTag)))
        toggle->setOn(notices ? m_bGG : m_BXW);
    return cell;
}

void RegisterAlertSettingsScreen(shell::ScreenRegistry& screens,
                                 core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kAlertSettingsScreenKey, [&locator](const shell::ScreenRequest& request) {
        const std::string code = request.params["stockCode"].StringValue();
        if (code.empty()) return std::shared_ptr<ui::ViewController>();
        auto screen = std::make_shared<ZavStockNotificationDetailViewController>(locator);
        screen->setStockCode(code);
        screen->setStockName(request.params["stockName"].StringValue());
        const platform::Value& setcode = request.params["setCode"];
        screen->setSetCode(setcode.IsString() ? setcode.String()
                                              : std::to_string(setcode.IntValue()));
        // The market class records of the classic trade layer say how many
        // decimals the security's prices have.
        screen->priceDecimals = [](const std::string& code, const std::string& market) {
            const trade::ScStrucInfo* record =
                trade::TradeAccountRegistry::Shared().GetScStructInfo(code,
                                                                      AlertMarketCode(market));
            return record && record->nxsflag == 3 ? 3 : 2;
        };
        return std::shared_ptr<ui::ViewController>(screen);
    });
}

}  // namespace quotes
