// The account centre drawer at the left of the main frame: the one-account
// user's head photo and nick name ("尚未登录" when nobody is logged in), the
// menu rows of the UI layout's "GrzxCenter" item by section, the setting
// button of the "GrzxBottom" item and the login or logout button. A row
// opens its screen by handing a class-name key to the root screen, whose
// router closes the drawer and pushes the screen on the current tab; the
// trade rows ask the trade view objects of the core object's registry; the
// cache row clears the local cache. The unread-message count shows on the
// message row's badge. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "account_kit.h"
#include "object/object.h"
#include "ui/alert_view.h"
#include "ui/image_view.h"
#include "ui/switch_view.h"

namespace account {

class ZavAccountCenterViewController : public AccountScreen, public ui::AlertViewDelegate {
public:
    static constexpr char kClassName[] = "ZavAccountCenterViewController";
    static constexpr int kClearTradeAccTag = 20001;
    static constexpr int kClearCacheTag = 20002;
    static constexpr int kLogoutTag = 100002;

    ZavAccountCenterViewController(AccountEnv env, ui::Rect frame);
    // An alert of the drawer may still be fading out when the drawer goes
    // (the program ending right after a logout): it must not call back.
    ~ZavAccountCenterViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    // The drawer slides in: unread count, head photo, texts, rows.
    void updateData();
    // "updateData" from the root screen.
    void Perform(const std::string& operation) override;

    void btnIDClick();
    void btnSettingClick();
    void btnLoginOutClick();
    void switchAction();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    int64_t nUnReadNumber = 0;
    bool loadsUnreadMessages() const { return m_bLoadUnreadMsg; }
    ui::Button* nameButton() const { return m_id.get(); }
    ui::Button* loginOutButton() const { return m_btnLoginOut.get(); }
    ui::Button* settingButton() const { return m_setting.get(); }
    ui::Button* unreadBadge() const { return m_labelUnRead.get(); }
    ui::Switch* lockSwitch() const { return m_jyLockSwitch.get(); }
    ui::ImageView* photo() const { return m_photo.get(); }
    // The row item at a position; null when there is none.
    shell::ZavItemPtr RowItem(ui::IndexPath path) const;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 40; }
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;

private:
    bool LoggedIn() const { return loginType() == 2; }
    shell::FrameConfigInfo* Layout() const { return m_env.layout ? m_env.layout() : nullptr; }
    void Open(const std::string& key);
    void OpenLogin();
    void UpdateTexts();
    void reloadHeadPhoto();
    void loadUnReadMessage();
    void OnInfoTextRecive(const platform::Value& answer);
    void updateUnReadNum();
    void deviceOffline();
    void OnDeviceOfflineRecive(const platform::Value& answer);
    void rememberAccount();
    void Alert(int tag, const std::string& message);
    void Ok(const std::string& message);
    // Places the head, the rows and the footer for the drawer's size.
    void LayOut();

    ui::Rect m_frame;
    shell::ZavItemPtr m_parentItem;
    bool m_bLoadUnreadMsg = false;
    std::shared_ptr<ui::ImageView> m_photo;
    std::shared_ptr<ui::Button> m_photoTap;
    std::shared_ptr<ui::Button> m_id;
    std::shared_ptr<ui::View> m_footView;
    std::shared_ptr<ui::Button> m_setting;
    std::shared_ptr<ui::Button> m_loginOut;
    std::shared_ptr<ui::Button> m_btnLoginOut;
    std::shared_ptr<ui::Button> m_labelUnRead;
    std::shared_ptr<ui::Switch> m_jyLockSwitch;
    std::shared_ptr<ui::AlertView> m_alert;
    // The width the rows were made for.
    double m_rowsWidth = 0;
};

}  // namespace account
