#include "account_center.h"

#include <cstdio>
#include <filesystem>

#include "frame_theme.h"
#include "head_photo.h"
#include "remembered_account.h"
#include "service_context.h"
#include "social_text.h"
#include "trade_view_objects.h"
#include "ui/image.h"
#include "ui/label.h"
#include "user_info.h"
#include "zav_util.h"

namespace account {
namespace {

// The rows that act only for a logged-in user, with their keys.
struct KeyedRow {
    const char* code;
    const char* key;
    bool needsLogin;
};
constexpr KeyedRow kKeyedRows[] = {
    {"GRZL", "ZavUserInfoViewController", true},
    {"XXZX", "ZavMessageCenterExViewController", true},
    {"DYHTX", "ZavSubscribeAndNotificatioViewController", true},
    {"WDSC", "ZavMyFavoriteTableViewController", true},
    {"WDTG", "ChatViewController", true},
    {"ZXKF", "KwLoginViewController", false},
    {"SJSZ", "TimeSettingController", false},
    {"BBXX", "VersionController", false},
    {"ZDYS", "SelTableViewController_Up_Down", false},
    {"YYSZ", "SelTableViewController_Language", false},
    {"PFSZ", "SelTableViewController_Color", false},
    {"WLZT", "AboutViewController", false},
    {"ZZSZ", "ZavMainStationSettingsViewController", false},
    {"SSGG", "GGLoginViewController", false},
    {"YHFK", "ZavFeedbackController", false},
    {"TGZX", "ZavNoticeTableViewController", false},
};

const KeyedRow* KeyedRowOf(const std::string& code) {
    for (const KeyedRow& row : kKeyedRows)
        if (code == row.code) return &row;
    return nullptr;
}

}  // namespace

ZavAccountCenterViewController::ZavAccountCenterViewController(AccountEnv env, ui::Rect frame)
    : AccountScreen(std::move(env)), m_frame(frame) {
    if (shell::FrameConfigInfo* layout = Layout()) m_parentItem = layout->grzxGroupInfoArray;
}

shell::ZavItemPtr ZavAccountCenterViewController::RowItem(ui::IndexPath path) const {
    if (!m_parentItem || path.section < 0 || path.row < 0) return nullptr;
    if (size_t(path.section) >= m_parentItem->childItems.size()) return nullptr;
    const shell::ZavItemPtr& section = m_parentItem->childItems[size_t(path.section)];
    if (!section || size_t(path.row) >= section->childItems.size()) return nullptr;
    return section->childItems[size_t(path.row)];
}

void ZavAccountCenterViewController::viewDidLoad() {
    const double W = m_frame.width(), H = m_frame.height();
    ui::View* root = view();
    root->setFrame(m_frame);
    auto background = std::make_shared<ui::ImageView>(
        locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "background") : nullptr);
    background->setFrame(ui::Rect(0, 0, W, H));
    background->setAutoresizingMask(ui::kAutoresizingFlexibleWidth |
                                    ui::kAutoresizingFlexibleHeight);
    background->setUserInteractionEnabled(false);
    // The drawer's own colour where the skin has no background picture.
    root->setBackgroundColor(shell::SchemeColor("TOPBAR", "BackColor"));
    root->addSubview(background);

    m_photo = std::make_shared<ui::ImageView>(nullptr);
    m_photo->setCornerRadius(35);
    m_photo->setClipsToBounds(true);
    m_photo->setBorderWidth(0.5);
    m_photo->setBorderColor(ui::Color::White());
    const shell::ControllerCustomSetting* s = settings();
    if (s && s->bLimitPUL && locator())
        m_photo->setImage(
            locator()->GetZavSkinImg2("ZavController_Resource", "default_head_photo"));
    // The photo takes taps through a clear button over it.
    m_photoTap = std::make_shared<ui::Button>();
    m_photoTap->setBackgroundColor(ui::Color::Clear());
    m_photoTap->addTarget([this](ui::Button&) { btnIDClick(); }, ui::kControlEventTouchUpInside);
    root->addSubview(m_photo);
    root->addSubview(m_photoTap);

    m_id = std::make_shared<ui::Button>();
    m_id->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_id->setTitleFont(ui::Font::SystemFont(16));
    m_id->addTarget([this](ui::Button&) { btnIDClick(); }, ui::kControlEventTouchUpInside);
    root->addSubview(m_id);
    const bool head = Layout() && Layout()->grzxHeadParentItem;
    m_photo->setHidden(!head);
    m_photoTap->setHidden(!head);
    m_id->setHidden(!head);

    m_footView = std::make_shared<ui::View>();
    root->addSubview(m_footView);
    m_setting = std::make_shared<ui::Button>(ui::Rect(25, 0, 70, 20));
    m_setting->addTarget([this](ui::Button&) { btnSettingClick(); },
                         ui::kControlEventTouchUpInside);
    auto gear = std::make_shared<ui::ImageView>(
        locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "user_setting") : nullptr);
    gear->setFrame(ui::Rect(0, 0, 20, 20));
    gear->setUserInteractionEnabled(false);
    m_setting->addSubview(gear);
    auto settingText = std::make_shared<ui::Label>();
    settingText->setFrame(ui::Rect(25, 0, 40, 20));
    settingText->setText(shell::DisplayText("设置"));
    settingText->setTextColor(ui::Color::White());
    settingText->setFont(ui::Font::SystemFont(14));
    m_setting->addSubview(settingText);
    const shell::ZavItemPtr bottom = Layout() ? Layout()->grzxBottomParentItem : nullptr;
    m_setting->setHidden(!bottom || bottom->childItems.empty());
    m_footView->addSubview(m_setting);

    m_loginOut = std::make_shared<ui::Button>();
    m_loginOut->addTarget([this](ui::Button&) { btnLoginOutClick(); },
                          ui::kControlEventTouchUpInside);
    auto door = std::make_shared<ui::ImageView>(
        locator() ? locator()->GetZavSkinImg2("ZavController_Resource", "tcdqzh") : nullptr);
    door->setFrame(ui::Rect(15, 0, 20, 20));
    door->setUserInteractionEnabled(false);
    m_loginOut->addSubview(door);
    m_btnLoginOut = std::make_shared<ui::Button>(ui::Rect(40, 0, 30, 20));
    m_btnLoginOut->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
    m_btnLoginOut->setTitleFont(ui::Font::SystemFont(14));
    m_btnLoginOut->addTarget([this](ui::Button&) { btnLoginOutClick(); },
                             ui::kControlEventTouchUpInside);
    m_loginOut->addSubview(m_btnLoginOut);
    m_loginOut->setHidden(s && s->bHidePUL);
    m_footView->addSubview(m_loginOut);
    UpdateTexts();

    m_tableView = std::make_shared<ui::TableView>();
    m_tableView->setBackgroundColor(ui::Color::Clear());
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
    nUnReadNumber = 0;
    LayOut();
}

void ZavAccountCenterViewController::viewWillLayoutSubviews() { LayOut(); }

void ZavAccountCenterViewController::LayOut() {
    if (!m_tableView) return;
    // For the drawer's size now: the frame gives it five sixths of the
    // screen's width, which a desktop window changes.
    const double W = view()->bounds().width(), H = view()->bounds().height();
    const double S = H;
    m_photo->setFrame(ui::Rect(W / 2 - 35, S / 12, 70, 70));
    m_photoTap->setFrame(m_photo->frame());
    m_id->setFrame(ui::Rect(W / 2 - 60, S / 12 + 80, 120, 30));
    m_footView->setFrame(ui::Rect(0, H - 40, W, 80));
    m_loginOut->setFrame(ui::Rect(W - 95, 0, 70, 20));
    const bool head = !m_id->isHidden();
    const double nameY = S / 12 + 80;
    m_tableView->setFrame(head ? ui::Rect(0, nameY + 10 + S / 12, W, H - nameY - 20 - S / 12 - 80)
                               : ui::Rect(0, S / 12 + 10, W, H - 20 - S / 12 - 80));
    // The rows place their texts, switch and arrows by the table's width.
    if (W != m_rowsWidth) {
        m_rowsWidth = W;
        m_tableView->reloadData();
    }
}

void ZavAccountCenterViewController::viewWillAppear(bool) {
    if (m_tableView) m_tableView->reloadData();
}

void ZavAccountCenterViewController::UpdateTexts() {
    std::string name = "尚未登录";
    if (LoggedIn())
        if (core::ZavUserInfo* record = user()) name = record->m_data["nick_name"].StringValue();
    if (m_id) m_id->setTitle(LoggedIn() ? name : shell::DisplayText(name), ui::kControlStateNormal);
    if (m_btnLoginOut)
        m_btnLoginOut->setTitle(shell::DisplayText(LoggedIn() ? "退出" : "登录"),
                                ui::kControlStateNormal);
}

void ZavAccountCenterViewController::updateData() {
    if (!isViewLoaded()) view();
    if (m_bLoadUnreadMsg) loadUnReadMessage();
    const shell::ControllerCustomSetting* s = settings();
    if (!(s && s->bLimitPUL)) reloadHeadPhoto();
    UpdateTexts();
    if (m_tableView) m_tableView->reloadData();
    view()->setNeedsDisplay();
}

void ZavAccountCenterViewController::Perform(const std::string& operation) {
    if (operation == "updateData") updateData();
}

int ZavAccountCenterViewController::numberOfSectionsInTableView(ui::TableView&) {
    return m_parentItem ? int(m_parentItem->childItems.size()) : 0;
}

int ZavAccountCenterViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (!m_parentItem || section < 0 || size_t(section) >= m_parentItem->childItems.size())
        return 0;
    const shell::ZavItemPtr& item = m_parentItem->childItems[size_t(section)];
    return item ? int(item->childItems.size()) : 0;
}

double ZavAccountCenterViewController::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 0 : 15;
}

ui::ViewPtr ZavAccountCenterViewController::viewForHeaderInSection(ui::TableView&, int) {
    auto header = std::make_shared<ui::View>();
    header->setBackgroundColor(ui::Color::Clear());
    return header;
}

ui::TableViewCellPtr ZavAccountCenterViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("ZavAccountCenterCell");
    if (!cell) cell = std::make_shared<ui::TableViewCell>("ZavAccountCenterCell");
    ui::View& content = cell->contentView();
    // A badge or switch of an earlier row does not stay.
    while (!content.subviews().empty()) content.subviews().back()->removeFromSuperview();
    cell->setBackgroundColor(ui::Color::Clear());
    const shell::ZavItemPtr item = RowItem(path);
    if (!item) return cell;
    const double W = table.bounds().width();
    double textX = 15;
    if (!item->image.empty() && locator()) {
        auto icon = std::make_shared<ui::ImageView>(
            locator()->GetZavSkinImg2("ZavController_Resource", item->image));
        icon->setFrame(ui::Rect(15, 10, 20, 20));
        content.addSubview(icon);
        textX = 45;
    }
    auto title = std::make_shared<ui::Label>();
    title->setFrame(ui::Rect(textX, 0, W - textX - 100, 40));
    title->setText(shell::DisplayText(item->title));
    title->setTextColor(ui::Color::White());
    title->setFont(ui::Font::SystemFont(16));
    content.addSubview(title);

    const std::string& code = item->itemID;
    std::string detail;
    bool disclosure = true;
    if (code == "XXZX") {
        m_bLoadUnreadMsg = true;
        if (m_labelUnRead) m_labelUnRead->removeFromSuperview();
        m_labelUnRead = std::make_shared<ui::Button>(ui::Rect(143, 12, 26, 19));
        m_labelUnRead->setTitleColor(ui::Color::White(), ui::kControlStateNormal);
        m_labelUnRead->setBackgroundColor(ui::Color::FromBytes(255, 0, 0));
        m_labelUnRead->setCornerRadius(9.5);
        m_labelUnRead->setTitleFont(ui::Font::SystemFont(12));
        content.addSubview(m_labelUnRead);
        updateUnReadNum();
    } else if (code == "LockTrade") {
        m_jyLockSwitch = std::make_shared<ui::Switch>(ui::Rect(W - 62, 7, 50, 30));
        m_jyLockSwitch->setOn(shell::TradeLockShown(locator()));
        m_jyLockSwitch->onValueChanged = [this](ui::Switch&) { switchAction(); };
        content.addSubview(m_jyLockSwitch);
        disclosure = false;
    } else if (code == "QCHC") {
        disclosure = false;
        const double bytes = m_env.cacheSize ? m_env.cacheSize() : 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.1fM", bytes / 1048576.0);
        detail = text;
    } else if (code == "ZDYS") {
        std::shared_ptr<core::ColourInfo> colours = locator() ? locator()->GetColorInfo() : nullptr;
        detail =
            shell::DisplayText(colours && colours->breverse_redgreen() ? "涨绿跌红" : "涨红跌绿");
    } else if (code == "YYSZ") {
        detail = shell::DisplayText(core::ZavUtil::GetFTFlag() ? "繁体" : "简体");
    } else if (code == "PFSZ") {
        detail = shell::DisplayText(core::ZavUtil::GetSkinScheme() != 0 ? "经典黑" : "圣洁白");
    }
    if (!detail.empty()) {
        auto label = std::make_shared<ui::Label>();
        label->setFrame(ui::Rect(W - 130, 0, 100, 40));
        label->setText(detail);
        label->setTextColor(ui::Color::White());
        label->setFont(ui::Font::SystemFont(14));
        label->setTextAlignment(ui::TextAlignment::kRight);
        content.addSubview(label);
    }
    if (disclosure) {
        auto arrow = std::make_shared<ui::Label>();
        arrow->setFrame(ui::Rect(W - 25, 0, 15, 40));
        arrow->setText("›");
        arrow->setTextColor(ui::Color::White());
        arrow->setFont(ui::Font::SystemFont(20));
        content.addSubview(arrow);
    }
    return cell;
}

void ZavAccountCenterViewController::Open(const std::string& key) {
    if (m_env.pushViewControllerWithString) m_env.pushViewControllerWithString(key);
}

void ZavAccountCenterViewController::OpenLogin() {
    if (m_env.rootIsWelcome && m_env.rootIsWelcome() && m_env.showLeftViewController)
        m_env.showLeftViewController(false);
    Open("ZavMessageLoginViewController");
}

ZavAccountCenterViewController::~ZavAccountCenterViewController() {
    if (m_alert) m_alert->setDelegate(nullptr);
}

void ZavAccountCenterViewController::Ok(const std::string& message) {
    auto alert = std::make_shared<ui::AlertView>(shell::DisplayText("提示"),
                                                 shell::DisplayText(message), nullptr, "ok");
    alert->show();
}

void ZavAccountCenterViewController::Alert(int tag, const std::string& message) {
    const bool logout = tag == kLogoutTag;
    m_alert = std::make_shared<ui::AlertView>(
        shell::DisplayText("提示"), shell::DisplayText(message), this,
        shell::DisplayText(logout ? "确定" : "取消"),
        std::vector<std::string>{shell::DisplayText(logout ? "取消" : "清除")});
    m_alert->setTag(tag);
    m_alert->show();
}

void ZavAccountCenterViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    const shell::ZavItemPtr item = RowItem(path);
    if (!item) return;
    const std::string& code = item->itemID;
    const KeyedRow* keyed = KeyedRowOf(code);
    if (keyed && (!keyed->needsLogin || LoggedIn())) {
        Open(keyed->key);
        return;
    }
    if (code == "ZHGL") {
        const shell::ControllerCustomSetting* s = settings();
        const bool withUser = LoggedIn() && s && !s->bHidePULInAccountManager && !s->bHidePUL;
        Open(withUser ? "ZavAccountManagerWithUserViewController"
                      : "ZavAccountManagerViewController");
        return;
    }
    if (code == "LockTrade") {
        const shell::TradeLockAnswer answer = shell::LockTradeFromRow(locator());
        // The row's switch shows the lock it has just set.
        if (answer.locked && m_jyLockSwitch) m_jyLockSwitch->setOn(true);
        Ok(answer.message);
        return;
    }
    if (code == "QuitTrade") {
        Ok(shell::QuitTradeFromRow(locator()));
        // Quitting ends the lock too: the switch says so.
        if (m_jyLockSwitch) m_jyLockSwitch->setOn(shell::TradeLockShown(locator()));
        return;
    }
    if (code == "ClearTradeAcc") {
        Alert(kClearTradeAccTag, "是否清除所有本地保存交易账号");
        return;
    }
    if (code == "QCHC") {
        Alert(kClearCacheTag, "是否清除本地缓存数据");
        return;
    }
    // Any other row: a layout page, a command, or else the login screen.
    if (item->templateName == "ViewLayout") {
        Open("ViewLayout");
    } else if (item->type == "Command") {
        if (m_env.showLeftViewController) m_env.showLeftViewController(false);
    } else {
        OpenLogin();
    }
}

void ZavAccountCenterViewController::switchAction() {
    const shell::TradeLockSwitch moved = shell::MoveTradeLockSwitch(locator());
    m_jyLockSwitch->setOn(moved.on);
    if (!moved.message.empty()) Ok(moved.message);
}

void ZavAccountCenterViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert,
                                                                   int buttonIndex) {
    const int tag = alert.tag();
    if (tag == kClearTradeAccTag && buttonIndex == 1) {
        shell::CleanTradeAccounts(locator());
    } else if (tag == kClearCacheTag && buttonIndex == 1) {
        if (m_env.deleteCache) m_env.deleteCache();
        if (m_tableView) m_tableView->reloadData();
        Ok("清除缓存成功");
    } else if (tag == kLogoutTag && buttonIndex == 0) {
        deviceOffline();
    }
}

void ZavAccountCenterViewController::btnIDClick() {
    if (LoggedIn())
        Open("ZavUserInfoViewController");
    else
        OpenLogin();
}

void ZavAccountCenterViewController::btnSettingClick() { Open("SettingViewController"); }

void ZavAccountCenterViewController::btnLoginOutClick() {
    if (!LoggedIn()) {
        OpenLogin();
        return;
    }
    Alert(kLogoutTag, "是否退出帐号？");
}

void ZavAccountCenterViewController::deviceOffline() {
    auto self = std::static_pointer_cast<ZavAccountCenterViewController>(shared_from_this());
    Call("PUL.device_offline", DeviceOfflineBody(shell::VendorIdentifier()),
         configuredSessionType(), [self](const platform::Value& answer, const platform::Value&) {
             self->OnDeviceOfflineRecive(answer);
         });
}

void ZavAccountCenterViewController::OnDeviceOfflineRecive(const platform::Value& answer) {
    if (ErrCode(answer) != 0) {
        Notice(ErrInfo(answer));
        return;
    }
    EndServerLogin();
    rememberAccount();
    Open("root");
    UpdateTexts();
    if (m_env.anonymousCheckUser) m_env.anonymousCheckUser();
    view()->setNeedsDisplay();
}

void ZavAccountCenterViewController::rememberAccount() {
    core::ZavUserInfo* record = user();
    if (record == nullptr) return;
    ForgetLogin(*record);
    record->m_data.Set("nick_name", platform::Value(std::string()));
    if (m_env.setIconBadge) m_env.setIconBadge(0);
    nUnReadNumber = 0;
    updateUnReadNum();
}

void ZavAccountCenterViewController::loadUnReadMessage() {
    if (!LoggedIn()) return;
    auto self = std::static_pointer_cast<ZavAccountCenterViewController>(shared_from_this());
    Call("CMS:QueryMsgCount", QueryMsgCountBody(), configuredSessionType(),
         [self](const platform::Value& answer, const platform::Value&) {
             self->OnInfoTextRecive(answer);
         });
}

void ZavAccountCenterViewController::OnInfoTextRecive(const platform::Value& answer) {
    if (ErrCode(answer) != 0 || EmptyKeyData(answer)) return;
    const std::optional<int64_t> count = shell::UnreadMessageCount(answer);
    if (!count) return;
    nUnReadNumber = *count;
    if (m_env.setIconBadge) m_env.setIconBadge(nUnReadNumber);
    updateUnReadNum();
}

void ZavAccountCenterViewController::updateUnReadNum() {
    if (!m_labelUnRead) return;
    if (!LoggedIn() || nUnReadNumber == 0) {
        m_labelUnRead->setHidden(true);
    } else {
        const int64_t n = nUnReadNumber;
        const double width = n < 11 ? 19 : n < 100 ? 26 : 30;
        m_labelUnRead->setTitle(n < 100 ? std::to_string(n) : "99+", ui::kControlStateNormal);
        m_labelUnRead->setFrame(ui::Rect(143, 12, width, 19));
        m_labelUnRead->setCornerRadius(9.5);
        m_labelUnRead->setHidden(false);
    }
    if (m_env.setIconBadge) m_env.setIconBadge(nUnReadNumber);
}

void ZavAccountCenterViewController::reloadHeadPhoto() {
    core::ZavUserInfo* record = user();
    if (!m_photo || !locator()) return;
    const std::optional<std::string> path =
        record ? shell::HeadPhoto::PhotoPath(record->m_zavid) : std::nullopt;
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(*path, ec)) {
        m_photo->setImage(ui::Image::FromFile(*path));
    } else {
        m_photo->setImage(
            locator()->GetZavSkinImg2("ZavController_Resource", "default_head_photo"));
        if (LoggedIn() && m_env.downloadHeadPhoto) m_env.downloadHeadPhoto();
    }
    m_photo->setNeedsDisplay();
}

}  // namespace account
