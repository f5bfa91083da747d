#include "zav_stock_remind_list_view_controller.h"

#include <algorithm>

#include "colour_info.h"
#include "alert_page_style.h"
#include "log/system_log.h"
#include "nav_bar_kit.h"
#include "object/object.h"
#include "page_style.h"
#include "price_reminder_screen.h"
#include "price_reminders.h"
#include "screen_registry.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "stock_alert_answers.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "user_info.h"
#include "zav_core_sdk_delegate.h"
#include "zav_more_bind_table_view_cell.h"

namespace messages {

namespace {

// The height of a listed security's row.
constexpr double kRemindRowHeight = 50;

}  // namespace

// Hands the bridge's answers to the list while it lives.
class ZavStockRemindListViewController::Receiver : public platform::Object {
public:
    explicit Receiver(ZavStockRemindListViewController* owner) : m_owner(owner) {}
    void Forget() { m_owner = nullptr; }
    void OnGetInitNofiticationData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetInitNofiticationData(a.Dict());
    }
    void OnGetRemindData(const platform::Value& a, const platform::Value&) {
        if (m_owner) m_owner->OnGetRemindData(a.Dict());
    }

private:
    ZavStockRemindListViewController* m_owner;
};

ZavStockRemindListViewController::ZavStockRemindListViewController(
    core::ZAVCoreSDKDelegate& locator, const shell::ScreenRegistry& screens)
    : m_appDelegate(locator), m_screens(screens), m_receiver(std::make_shared<Receiver>(this)) {
    m_remindArray.reserve(5);
    m_remindSetCodeArray.reserve(5);
    m_remindNameArray.reserve(5);
}

ZavStockRemindListViewController::~ZavStockRemindListViewController() { m_receiver->Forget(); }

void ZavStockRemindListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(ShownText("个股提醒"));
    shell::navitem::setNewTitle(navigationItem(), title());
    shell::navitem::setSkinBackButton(navigationItem(), m_appDelegate, [this] { back(); });
    auto search = ui::MakeView<ui::Button>(ui::Rect{0, 0, 20, 20});
    search->setImage(shell::navitem::SkinBarPicture(m_appDelegate, "find"),
                     ui::kControlStateNormal);
    search->setImage(shell::navitem::SkinBarPicture(m_appDelegate, "find_p"),
                     ui::kControlStateHighlighted);
    search->setBackgroundColor(ui::Color::Clear());
    search->addTarget([this](ui::Button&) { buttonSearch(); }, ui::kControlEventTouchUpInside);
    navigationItem().rightBarButtonItem = shell::navitem::BarItemWithView(search);
    m_tableView = AddPageTable(*this, this, this);
}

void ZavStockRemindListViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_bLoadDJDL = m_bLoadXWGG = false;
    m_remindArray.clear();
    m_remindSetCodeArray.clear();
    m_remindNameArray.clear();
    // The rows of the last appearance go at once: no row reads past the
    // emptied lists while the answers are on their way.
    if (m_tableView) m_tableView->reloadData();
    getDJDLData();
    getRemindStatus();
}

void ZavStockRemindListViewController::getDJDLData() {
    SessionMgrProtocol* session = m_appDelegate.GetSessionMgr();
    const auto user = m_appDelegate.GetZavUserInfo();
    const auto body =
        quotes::AlertDataset("5102", {{quotes::kAlertFieldUser, user ? user->m_zavid : ""}});
    if (session == nullptr || !body) return;
    session->CallKwL(quotes::kAlertListService, *body, m_appDelegate.getSessionType(),
                     std::make_shared<SessionCallParam>(
                         m_receiver, platform::Operation2(&Receiver::OnGetInitNofiticationData,
                                                          "OnGetInitNofiticationData:Option:")));
}

void ZavStockRemindListViewController::getRemindStatus() {
    SessionMgrProtocol* session = m_appDelegate.GetSessionMgr();
    const auto body = quotes::SubscriptionListBody();
    if (session == nullptr || !body) return;
    session->CallKwL(quotes::kSubscriptionListService, *body, m_appDelegate.getSessionType(),
                     std::make_shared<SessionCallParam>(
                         m_receiver, platform::Operation2(&Receiver::OnGetRemindData,
                                                          "OnGetRemindData:Option:")));
}

void ZavStockRemindListViewController::Add(const std::string& code, const std::string& setcode,
                                           const std::string& name) {
    if (std::find(m_remindArray.begin(), m_remindArray.end(), code) != m_remindArray.end()) return;
    m_remindArray.push_back(code);
    m_remindSetCodeArray.push_back(setcode);
    m_remindNameArray.push_back(name);
}

void ZavStockRemindListViewController::OnGetInitNofiticationData(
    const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_appDelegate.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    m_bLoadDJDL = true;
    if (answer.Find("CON_ERR") != nullptr) return;
    for (const StockAlertRecord& row : ReadStockAlerts(answer))
        if (StockAlertHasThreshold(row) && !row.code.empty() && !row.setcode.empty() &&
            !row.name.empty())
            Add(row.code, row.setcode, row.name);
    if (m_tableView) m_tableView->reloadData();
}

void ZavStockRemindListViewController::OnGetRemindData(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0) {
        m_appDelegate.ShowStatusBarNotification(ShownText(answer["ERR_INFO"].StringValue()));
        return;
    }
    m_bLoadXWGG = true;
    bool unreadable = false;
    const auto rows = ReadStockSubscriptions(answer, &unreadable);
    if (unreadable) platform::SystemLog("json parse failed \r\n");
    for (const auto& row : rows)
        if (row.size() >= 4) Add(row[1], row[2], row[3]);
    if (m_tableView) m_tableView->reloadData();
}

void ZavStockRemindListViewController::back() {
    if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ZavStockRemindListViewController::buttonSearch() {
    if (core::MainToolBarProtocol* bar = m_appDelegate.GetMainToolBarProtocol())
        bar->PopSearchController();
}

int ZavStockRemindListViewController::numberOfRowsInSection(ui::TableView&, int) {
    return m_remindArray.empty() ? 1 : int(m_remindArray.size());
}

double ZavStockRemindListViewController::heightForRowAtIndexPath(ui::TableView& table,
                                                                 ui::IndexPath) {
    return m_remindArray.empty() ? table.bounds().height() : kRemindRowHeight;
}

double ZavStockRemindListViewController::heightForHeaderInSection(ui::TableView&, int) {
    return 20;
}

ui::ViewPtr ZavStockRemindListViewController::viewForHeaderInSection(ui::TableView& table, int) {
    auto header = ui::MakeView<ui::View>(ui::Rect{0, 0, table.bounds().width(), 20});
    header->setBackgroundColor(AlertGroupBack());
    return header;
}

ui::TableViewCellPtr ZavStockRemindListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             ui::IndexPath path) {
    if (m_remindArray.empty()) return EmptyCell(table);
    const size_t row = size_t(path.row);
    if (row >= m_remindArray.size()) return EmptyCell(table);
    const std::string id = "ZavStockRemindListCell";
    auto cell = std::dynamic_pointer_cast<ZavMoreBindTableViewCell>(
        table.dequeueReusableCellWithIdentifier(id));
    const double width = view()->bounds().width();
    if (!cell) {
        cell = std::make_shared<ZavMoreBindTableViewCell>(ui::TableViewCell::Style::kDefault, id,
                                                          width, kRemindRowHeight);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
        AddDisclosureMark(cell->contentView(), width, kRemindRowHeight);
        if (row == 0) AddRowLine(cell->contentView(), width, 0);
        if (row + 1 == m_remindArray.size() && m_bLoadDJDL && m_bLoadXWGG)
            AddRowLine(cell->contentView(), width, kRemindRowHeight - 0.5);
    }
    cell->labelDown().setText(m_remindArray[row]);
    cell->labelDown().setFont(ui::Font::SystemFont(12));
    cell->labelUp().setText(m_remindNameArray[row]);
    cell->labelUp().setFont(ui::Font::SystemFont(16));
    cell->labelTail().setText(ShownText("已设置提醒"));
    cell->setBackgroundColor(AlertRowBack());
    return cell;
}

ui::TableViewCellPtr ZavStockRemindListViewController::EmptyCell(ui::TableView& table) {
    const std::string id = "NoMessageCell";
    if (auto cell = table.dequeueReusableCellWithIdentifier(id)) return cell;
    auto cell = std::make_shared<ui::TableViewCell>(id);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(AlertRowBack());
    const double W = table.bounds().width(), H = table.bounds().height();
    auto image = ui::MakeView<ui::ImageView>(ui::Rect{W / 2 - 40, H / 3 - 50, 80, 100});
    image->setImage(m_appDelegate.GetZavSkinImg2("ZavController_Resource", "nomessage"));
    cell->contentView().addSubview(image);
    auto text = ui::MakeView<ui::Label>(ui::Rect{0, 0, 200, 40});
    text->setText("还未设置个股提醒");
    text->setTextColor(shell::TableColour(m_appDelegate.GetColorInfo().get(),
                                          core::ColourProperty::title_TextColor,
                                          ui::Color::Gray()));
    text->setTextAlignment(ui::TextAlignment::kCenter);
    text->setBackgroundColor(ui::Color::Clear());
    text->setCenter({W / 2, H / 3 - 50 + 100 + 20});
    cell->contentView().addSubview(text);
    return cell;
}

void ZavStockRemindListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const size_t row = size_t(path.row);
    if (m_remindNameArray.empty() || m_remindSetCodeArray.empty() || row >= m_remindArray.size())
        return;
    shell::ScreenRequest request;
    request.key = quotes::kAlertSettingsScreenKey;
    request.params.Set("stockName", m_remindNameArray[row]);
    request.params.Set("stockCode", m_remindArray[row]);
    request.params.Set("setCode", m_remindSetCodeArray[row]);
    auto settings = m_screens.Make(request);
    if (!settings || !navigationController()) return;
    settings->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(settings, true);
}

}  // namespace messages
