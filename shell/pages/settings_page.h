// The settings page: the table of settings and personal-centre entries of
// one layout item. The item's children are the sections and their children
// the rows; a row is known by its item ID ("PFSZ", "QCHC", ...). The page
// shows the current value of the rows that have one (rise/fall colours,
// language, skin, cache size, trade lock) and, when a row is chosen, opens
// the matching screen by class-name key through the frame's router, locks or
// quits trading as the drawer's trade rows do, asks before clearing the
// cache or the saved trade accounts, or opens the row's page by its template
// and type. The page is a
// main tab for a "ViewLayout" frame item and is pushed for the drawer's
// settings entry. Its colours are the skin's "Setting" group.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "configurable_base_page.h"
#include "object/object.h"
#include "screen_registry.h"
#include "ui/alert_view.h"
#include "ui/switch_view.h"
#include "ui/table_view.h"

namespace shell {

class SettingViewController : public ConfigurableBasePage,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public ZavConfigBaseDelegate {
public:
    struct Hooks {
        // Opens the screen of a class-name key on the selected tab's top
        // page (the class-name router).
        std::function<void(const std::string& key)> openByKey;
        // Makes the pages of "Native", "NetURL" and "LocalURL" rows.
        ScreenRegistry* screens = nullptr;
        // The cache folder whose size the "QCHC" row shows and clears.
        std::string cacheFolder;
        // The folder local web pages ("LocalURL" rows) are read from.
        std::string webAppRoot;
        // The application icon's badge: the unread message count.
        std::function<void(int64_t)> setIconBadge;
    };

    SettingViewController(FrameServices services, ZavItemPtr parentItem, Hooks hooks);
    ~SettingViewController() override;

    // Set by a pusher before the view loads: the page titled "设置" with a
    // back button, as tall as the screen below the bar (no tab bar).
    bool bFromLeftView = false;

    const ZavItemPtr& parentItem() const { return m_parentItem; }
    ui::TableView* table() const { return m_table.get(); }
    ui::Switch* lockSwitch() const { return m_jyLockSwitch.get(); }
    // The message centre row's unread badge (the latest filling's) and the
    // last count the server gave.
    ui::Button* unreadBadge() const { return m_labelUnRead.get(); }
    int32_t unreadNumber() const { return m_nUnReadNumber; }

    // What choosing a row of a code asks of the router: the class-name key,
    // or empty when the row is handled by its item's template and type.
    static std::string RouteKeyOf(const std::string& code, bool loggedIn, bool hidePUL,
                                  bool hidePULInAccountManager);
    // The layout item of a row; null outside the table.
    ZavItemPtr RowItem(ui::IndexPath path) const;
    // The detail text of a row of a code; empty for rows without a value.
    std::string DetailOf(const std::string& code) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void changeScheme() override;
    void changeLanguage() override;

    // ui::TableViewDataSource
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    // ui::TableViewDelegate
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    // The trade lock row's switch moved: locks trading, or while it is
    // locked stays on and shows the trade tab; off again without a trade
    // login.
    void switchAction();
    // ZavConfigBaseDelegate: the bar's refresh button reloads the rows,
    // its spinner turning for a second.
    void onBtnFlush() override;

    // The unread message count: asked of the server ("CMS:QueryMsgCount")
    // for a logged-in user, its answer read, the badge shown from it.
    void loadUnReadMessage();
    void OnInfoTextRecive(const platform::Value& answer);
    void updateUnReadNum();

    static constexpr double kRowHeight = 44;
    static constexpr double kHeaderHeight = 20;
    static constexpr int kTagClearTradeAccounts = 20001;
    static constexpr int kTagClearCache = 20002;
    static constexpr int64_t kFlushSpinMillis = 1000;

private:
    void ShowTitle();
    void ShowAlert(const std::string& message);
    void Confirm(const std::string& message, int tag);
    // Opens a row by its item's template and type.
    void OpenByTemplate(const ZavItemPtr& item);
    void Push(std::shared_ptr<ui::ViewController> page, const std::string& title);
    bool LoggedIn() const;

    ZavItemPtr m_parentItem;
    Hooks m_hooks;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::AlertView> m_alert;
    // The trade lock row's switch (the latest filling's).
    std::shared_ptr<ui::Switch> m_jyLockSwitch;
    std::shared_ptr<ui::Button> m_labelUnRead;
    int32_t m_nUnReadNumber = 0;
    // Set once a message centre row has been filled: each appearance then
    // asks for the unread count.
    bool m_bLoadUnreadMsg = false;
    // The receiver of the count's answer; forgotten with the page.
    std::shared_ptr<platform::Object> m_unreadReceiver;
};

}  // namespace shell
