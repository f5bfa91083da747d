#include "settings_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "colour_info.h"
#include "file_size.h"
#include "nav_bar_kit.h"
#include "one_account_requests.h"
#include "page_style.h"
#include "run_param.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "social_text.h"
#include "trade_view_objects.h"
#include "ui/cell_accessory.h"
#include "ui/navigation_controller.h"
#include "ui/style.h"
#include "zav_util.h"

namespace shell {
namespace {

// The page's colours of the current skin: the table behind the sections,
// the rows, their lines and texts.
ui::Color SettingsTableBack() { return SchemeColor("Setting", "BackColor"); }

// The rows that open one screen by class-name key whatever the user's state.
struct SettingsRoute {
    const char* code;
    const char* key;
};
constexpr SettingsRoute kSettingsFixedRoutes[] = {
    {"ZXKF", "KwLoginViewController"},
    {"SJSZ", "TimeSettingController"},
    {"BBXX", "VersionController"},
    {"ZDYS", "SelTableViewController_Up_Down"},
    {"YYSZ", "SelTableViewController_Language"},
    {"PFSZ", "SelTableViewController_Color"},
    {"WLZT", "AboutViewController"},
    {"ZZSZ", "ZavMainStationSettingsViewController"},
    {"SSGG", "GGLoginViewController"},
    {"YHFK", "ZavFeedbackController"},
    {"TGZX", "ZavNoticeTableViewController"},
};

// The rows that need a logged-in user and open the login screen otherwise.
constexpr SettingsRoute kSettingsLoginRoutes[] = {
    {"XXZX", "ZavMessageCenterExViewController"},
    {"DYHTX", "ZavSubscribeAndNotificatioViewController"},
    {"WDSC", "ZavMyFavoriteTableViewController"},
    {"WDTG", "ChatViewController"},
};

// The bar record the page's buttons come from: "Me" when the layout has
// one, otherwise the parent item's own record.
std::string SettingsBarRecord(const FrameServices& services, const ZavItemPtr& parent) {
    if (services.layout && services.layout->fciDict.count("Me")) return "Me";
    return parent ? parent->itemID : std::string();
}

// The unread count's answer goes to the page while it lives.
class UnreadReceiver : public platform::Object {
public:
    explicit UnreadReceiver(std::weak_ptr<SettingViewController> page) : m_page(std::move(page)) {}
    void OnAnswer(const platform::Value& answer, const platform::Value&) {
        if (auto page = m_page.lock()) page->OnInfoTextRecive(answer);
    }

private:
    std::weak_ptr<SettingViewController> m_page;
};

// The badge's frame in the message centre row: 19 wide up to 10, 26 up to
// 99, 30 for "99+".
constexpr double kBadgeX = 100, kBadgeY = 12, kBadgeHeight = 19;
double BadgeWidth(int32_t n) { return n <= 10 ? 19 : n < 100 ? 26 : 30; }

}  // namespace

SettingViewController::SettingViewController(FrameServices services, ZavItemPtr parentItem,
                                             Hooks hooks)
    : ConfigurableBasePage(services, SettingsBarRecord(services, parentItem)),
      m_parentItem(std::move(parentItem)),
      m_hooks(std::move(hooks)) {
    delegate = this;
}

SettingViewController::~SettingViewController() {
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_alert) m_alert->setDelegate(nullptr);
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

std::string SettingViewController::RouteKeyOf(const std::string& code, bool loggedIn, bool hidePUL,
                                              bool hidePULInAccountManager) {
    for (const SettingsRoute& route : kSettingsFixedRoutes)
        if (code == route.code) return route.key;
    for (const SettingsRoute& route : kSettingsLoginRoutes)
        if (code == route.code) return loggedIn ? route.key : "ZavMessageLoginViewController";
    if (code == "GRZL") return loggedIn ? "ZavUserInfoViewController" : "";
    if (code == "ZHGL") {
        if (loggedIn && !hidePULInAccountManager && !hidePUL)
            return "ZavAccountManagerWithUserViewController";
        return "ZavAccountManagerViewController";
    }
    return {};
}

bool SettingViewController::LoggedIn() const {
    return services().locator && services().locator->getLoginType() == 2;
}

std::string SettingViewController::DetailOf(const std::string& code) const {
    if (code == "ZDYS") {
        std::shared_ptr<core::ColourInfo> colours =
            services().locator ? services().locator->GetColorInfo() : nullptr;
        return DisplayText(colours && colours->breverse_redgreen() ? "涨绿跌红" : "涨红跌绿");
    }
    if (code == "YYSZ") return DisplayText(core::ZavUtil::GetFTFlag() ? "繁体" : "简体");
    if (code == "PFSZ") return DisplayText(core::ZavUtil::GetSkinScheme() ? "经典黑" : "圣洁白");
    if (code == "QCHC") {
        char text[32];
        std::snprintf(
            text, sizeof text, "%.1fM",
            m_hooks.cacheFolder.empty() ? 0.0 : double(Filesize(m_hooks.cacheFolder)) / 1048576.0);
        return text;
    }
    return {};
}

void SettingViewController::ShowTitle() {
    const std::string title =
        bFromLeftView ? "设置" : (m_parentItem ? m_parentItem->title : std::string());
    setTitle(DisplayText(title));
    navitem::setNewTitle(navigationItem(), title);
    if (ui::NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->UpdateBar();
    if (bFromLeftView && services().locator) {
        ui::ViewController* page = this;
        navitem::setSkinBackButton(navigationItem(), *services().locator, [page] {
            if (ui::NavigationController* nav = page->navigationController())
                nav->popViewControllerAnimated(true);
        });
    }
}

void SettingViewController::viewDidLoad() {
    ConfigurableBasePage::viewDidLoad();
    ui::View* root = view();
    root->setBackgroundColor(SettingsTableBack());
    ShowTitle();
    // The page's view already stands below the bar and above the tab bar:
    // the table fills it, and follows it when the tab bar comes or goes.
    m_table = ui::MakeView<ui::TableView>(root->bounds());
    m_table->setAutoresizingMask(ui::kAutoresizingFlexibleWidth | ui::kAutoresizingFlexibleHeight);
    m_table->setBackgroundColor(SettingsTableBack());
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    root->addSubview(m_table);
    m_bLoadUnreadMsg = false;
    m_table->reloadData();
}

void SettingViewController::viewWillAppear(bool) {
    // Values may have changed elsewhere (skin, colours, cache).
    if (m_table) m_table->reloadData();
    ShowTitle();
}

void SettingViewController::viewDidAppear(bool) {
    if (m_bLoadUnreadMsg) loadUnReadMessage();
}

void SettingViewController::changeScheme() {
    ConfigurableBasePage::changeScheme();
    // The title takes the new skin's bar colour.
    ShowTitle();
    if (isViewLoaded()) view()->setBackgroundColor(SettingsTableBack());
    if (m_table) m_table->setBackgroundColor(SettingsTableBack());
    if (m_table) m_table->reloadData();
}

void SettingViewController::changeLanguage() {
    ConfigurableBasePage::changeLanguage();
    ShowTitle();
    if (m_table) m_table->reloadData();
}

int SettingViewController::numberOfSectionsInTableView(ui::TableView&) {
    return m_parentItem ? int(m_parentItem->childItems.size()) : 0;
}

int SettingViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (!m_parentItem || section < 0 || size_t(section) >= m_parentItem->childItems.size())
        return 0;
    const ZavItemPtr& group = m_parentItem->childItems[size_t(section)];
    return group ? int(group->childItems.size()) : 0;
}

ZavItemPtr SettingViewController::RowItem(ui::IndexPath path) const {
    if (!m_parentItem || path.section < 0 ||
        size_t(path.section) >= m_parentItem->childItems.size())
        return nullptr;
    const ZavItemPtr& group = m_parentItem->childItems[size_t(path.section)];
    if (!group || path.row < 0 || size_t(path.row) >= group->childItems.size()) return nullptr;
    return group->childItems[size_t(path.row)];
}

ui::TableViewCellPtr SettingViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("SettingCtrlCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>("SettingCtrlCell");
    // The lines of an earlier filling go.
    for (const ui::ViewPtr& old : std::vector<ui::ViewPtr>(cell->contentView().subviews()))
        if (old.get() != &cell->textLabel() && old.get() != &cell->detailTextLabel())
            old->removeFromSuperview();
    cell->setBackgroundColor(SchemeColor("Setting", "BackColor1"));
    cell->setSeparator(ui::Color::Clear(), {});
    const ZavItemPtr item = RowItem(path);
    const std::string code = item ? item->itemID : std::string();
    ui::Label& text = cell->textLabel();
    text.setText(item ? DisplayText(item->title) : std::string());
    text.setTextColor(SchemeColor("Setting", "TxtColor"));
    text.setFont(ui::Font::SystemFont(15));
    ui::Label& detail = cell->detailTextLabel();
    detail.setText(DetailOf(code));
    detail.setFont(ui::Font::SystemFont(15));
    detail.setTextColor(SchemeColor("Setting", "SubTxtColor"));

    // A line over the first row of a section and under its last.
    const double width = table.bounds().width();
    const double thick = int(MainScreenWidth()) == 414 ? 0.25 : 0.5;
    const int rows = numberOfRowsInSection(table, path.section);
    auto addLine = [&](double y) {
        auto line = ui::MakeView<ui::View>(ui::Rect(0, y, width, thick));
        line->setBackgroundColor(SchemeColor("Setting", "DivideColor"));
        cell->contentView().addSubview(line);
    };
    if (path.row == 0) addLine(0.25);
    if (path.row == rows - 1) addLine(kRowHeight - thick - 0.25);

    // The trade and cache commands act in place; every other row opens a
    // page. The trade lock row carries its switch, made anew with the row:
    // on while trading is locked.
    const bool command =
        code == "LockTrade" || code == "QuitTrade" || code == "ClearTradeAcc" || code == "QCHC";
    ui::SetCellAccessory(*cell, command || !item ? ui::CellAccessoryType::kNone
                                                 : ui::CellAccessoryType::kDisclosureIndicator);
    if (code == "LockTrade") {
        m_jyLockSwitch = ui::MakeView<ui::Switch>(ui::Rect(width - 12 - 50, 7, 50, 30));
        m_jyLockSwitch->setOn(TradeLockShown(services().locator));
        m_jyLockSwitch->onValueChanged = [this](ui::Switch&) { switchAction(); };
        cell->contentView().addSubview(m_jyLockSwitch);
    }
    if (code == "XXZX") {
        m_bLoadUnreadMsg = true;
        if (m_labelUnRead) m_labelUnRead->removeFromSuperview();
        m_labelUnRead =
            ui::MakeView<ui::Button>(ui::Rect(kBadgeX, kBadgeY, BadgeWidth(11), kBadgeHeight));
        m_labelUnRead->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
        m_labelUnRead->setBackgroundColor(ui::Color::FromBytes(255, 0, 0));
        m_labelUnRead->setCornerRadius(kBadgeHeight / 2);
        m_labelUnRead->setTitleFont(ui::Font::SystemFont(12));
        cell->contentView().addSubview(m_labelUnRead);
        cell->contentView().bringSubviewToFront(m_labelUnRead.get());
        updateUnReadNum();
    }
    return cell;
}

ui::ViewPtr SettingViewController::viewForHeaderInSection(ui::TableView& table, int) {
    auto header = ui::MakeView<ui::View>(ui::Rect(0, 0, table.bounds().width(), kHeaderHeight));
    header->setBackgroundColor(SettingsTableBack());
    return header;
}

void SettingViewController::ShowAlert(const std::string& message) {
    if (m_alert) m_alert->setDelegate(nullptr);
    m_alert = ui::MakeView<ui::AlertView>(DisplayText("提示"), DisplayText(message), this, "ok");
    m_alert->show();
}

void SettingViewController::Confirm(const std::string& message, int tag) {
    if (m_alert) m_alert->setDelegate(nullptr);
    m_alert = ui::MakeView<ui::AlertView>(DisplayText("提示"), DisplayText(message), this,
                                          DisplayText("取消"),
                                          std::vector<std::string>{DisplayText("清除")});
    m_alert->setTag(tag);
    m_alert->show();
}

void SettingViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    const ZavItemPtr item = RowItem(path);
    if (!item) return;
    const std::string& code = item->itemID;
    // The trade rows act on the trade core's accounts as the drawer's do.
    if (code == "LockTrade") {
        const TradeLockAnswer answer = LockTradeFromRow(services().locator);
        if (answer.locked && m_jyLockSwitch) m_jyLockSwitch->setOn(true);
        return ShowAlert(answer.message);
    }
    if (code == "QuitTrade") {
        ShowAlert(QuitTradeFromRow(services().locator));
        // Quitting ends the lock too: the switch says so.
        if (m_jyLockSwitch) m_jyLockSwitch->setOn(TradeLockShown(services().locator));
        return;
    }
    if (code == "ClearTradeAcc")
        return Confirm("是否清除所有本地保存交易账号", kTagClearTradeAccounts);
    if (code == "QCHC") return Confirm("是否清除本地缓存数据", kTagClearCache);
    const ControllerCustomSetting* settings =
        services().locator ? &services().locator->ctrlSetting() : nullptr;
    const std::string key = RouteKeyOf(code, LoggedIn(), settings && settings->bHidePUL,
                                       settings && settings->bHidePULInAccountManager);
    if (!key.empty()) {
        if (m_hooks.openByKey) m_hooks.openByKey(key);
        return;
    }
    OpenByTemplate(item);
}

void SettingViewController::Push(std::shared_ptr<ui::ViewController> page,
                                 const std::string& title) {
    ui::NavigationController* nav = navigationController();
    if (!page || !nav) return;
    if (!title.empty()) page->setTitle(title);
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(std::move(page), true);
}

void SettingViewController::OpenByTemplate(const ZavItemPtr& item) {
    if (item->templateName == "ViewLayout") {
        auto nested = std::make_shared<SettingViewController>(
            FrameServices{services().locator, services().layout, services().goToAccountCenter},
            item, m_hooks);
        nested->bFromLeftView = true;
        return Push(std::move(nested), {});
    }
    if (!m_hooks.screens) return;
    ScreenRequest request;
    request.item = item;
    if (item->type == "Native") {
        request.key = item->runTag;
        request.params.Set("title", item->title);
    } else if (item->type == "NetURL" || item->type == "LocalURL") {
        const bool local = item->type == "LocalURL";
        request.key = "ZavFindDetailViewController";
        request.params.Set("url", local ? m_hooks.webAppRoot + "/" + item->runTag : item->runTag);
        request.params.Set(
            "pageType",
            !local && core::GetRunParamValue("NoEncodeURL", item->preParam) == "1" ? 100 : 0);
        request.params.Set("menuTitleHeight", 0.0);
        request.params.Set("title", item->title);
    } else {
        return;
    }
    if (request.key.empty()) return;
    Push(m_hooks.screens->Make(request), item->title);
}

void SettingViewController::switchAction() {
    if (!m_jyLockSwitch) return;
    const TradeLockSwitch moved = MoveTradeLockSwitch(services().locator);
    m_jyLockSwitch->setOn(moved.on);
    if (!moved.message.empty()) ShowAlert(moved.message);
}

void SettingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (buttonIndex == 0) return;
    if (alert.tag() == kTagClearTradeAccounts) CleanTradeAccounts(services().locator);
    if (alert.tag() == kTagClearCache) {
        if (!m_hooks.cacheFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_hooks.cacheFolder, ignored);
        }
        if (m_table) m_table->reloadData();
        ShowAlert("清除缓存成功");
    }
}

void SettingViewController::onBtnFlush() {
    if (m_table) m_table->reloadData();
    NavItemFlush();
    platform::RunLoop::Main().PostDelayed(
        kFlushSpinMillis, [this] { NavItemStopFlush(); }, this);
}

void SettingViewController::loadUnReadMessage() {
    if (!LoggedIn()) return;
    SessionMgrProtocol* bridge = services().locator->GetSessionMgr();
    const std::optional<std::string> body = OneObjectBody({{"r_account", ""}, {"category", "0"}});
    if (!bridge || !body) return;
    auto receiver = std::make_shared<UnreadReceiver>(
        std::static_pointer_cast<SettingViewController>(shared_from_this()));
    m_unreadReceiver = receiver;
    bridge->CallKwL("CMS:QueryMsgCount", *body, services().locator->ctrlSetting().sessionType,
                    std::make_shared<SessionCallParam>(
                        receiver, platform::Operation2(&UnreadReceiver::OnAnswer, "OnAnswer")));
}

void SettingViewController::OnInfoTextRecive(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        if (services().locator)
            services().locator->ShowStatusBarNotification(DisplayText(ErrInfo(answer)));
        return;
    }
    const std::optional<int64_t> count = UnreadMessageCount(answer);
    if (!count) return;
    // Held to the badge's range rather than wrapped into another count.
    m_nUnReadNumber = int32_t(std::clamp<int64_t>(*count, INT32_MIN, INT32_MAX));
    if (m_hooks.setIconBadge) m_hooks.setIconBadge(m_nUnReadNumber);
    updateUnReadNum();
}

void SettingViewController::updateUnReadNum() {
    if (m_labelUnRead) {
        if (!LoggedIn() || m_nUnReadNumber == 0) {
            m_labelUnRead->setHidden(true);
        } else {
            const int32_t n = m_nUnReadNumber;
            m_labelUnRead->setTitle(n < 100 ? std::to_string(n) : "99+", ui::kControlStateNormal);
            m_labelUnRead->setFrame(ui::Rect(kBadgeX, kBadgeY, BadgeWidth(n), kBadgeHeight));
            m_labelUnRead->setCornerRadius(kBadgeHeight / 2);
            m_labelUnRead->setHidden(false);
        }
    }
    if (m_hooks.setIconBadge) m_hooks.setIconBadge(m_nUnReadNumber);
}

}  // namespace shell
