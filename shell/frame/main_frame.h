// The main frame: the root screen once the configuration is loaded. A tab
// per frame item of the UI layout, each tab a page in its own navigation
// controller, and, to the left of it and hidden, the account drawer that
// slides in over five sixths of the screen width. It is the main tool bar
// object every screen reaches through the service locator: it switches
// tabs, lays the stock search over the window, hides and shows the tab
// bar, presents pop-ups over a dimmed cover and applies skin and language
// changes.
//
// Pages come from the screen table by class-name key: the frame page of a
// frame item ("ZavFrameViewController"), the settings page of a
// "ViewLayout" item ("SettingViewController"), the page a "Custom" item's
// RunTag names, the stock search ("ZavSearchController"), the account
// drawer ("ZavAccountCenterViewController") and the trade login screen
// ("VovUruroLoginControllerV2"). Until the subsystem of a frame item's page
// registers it, the tab shows a base page configured by the item.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client_ui_settings.h"
#include "frame_services.h"
#include "screen_registry.h"
#include "tab_host.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"
#include "ui/view_controller.h"
#include "ui_layout_model.h"
#include "zav_core_sdk_delegate.h"

namespace shell {

class MainFrame : public ui::ViewController, public core::MainToolBarProtocol {
public:
    struct Options {
        FrameServices services;
        ControllerCustomSetting* settings = nullptr;
        // The screens by class-name key (not retained).
        ScreenRegistry* screens = nullptr;
        // The tab container (the frame's own tab bar when unset).
        std::function<std::shared_ptr<TabHost>(double barHeight)> makeTabHost;
        // The tab bar's background images: the dark skins', the white's.
        std::string tabbarBackImg0 = "tab_back_0.png";
        std::string tabbarBackImg1 = "tab_back_1.png";
        // The skin record file (home/user/bindinfo.xml under the caches
        // folder).
        std::string skinRecordPath;
        // The trade core: the trade kinds of the "Trade" item (titles and
        // host types, in order), its login screen, and its return to the
        // root page and redraw after a skin change.
        std::function<void(std::vector<std::pair<std::string, int>>)> setTradeSegments;
        std::function<void(std::shared_ptr<ui::ViewController>)> setTradeLogin;
        std::function<void()> tradeChangeScheme;
        // Refreshes the account drawer as it opens.
        std::function<void(ui::ViewController&)> drawerUpdateData;
        // Run at the end of building: the push waiting for the frame, the
        // OID, the anonymous device login.
        std::function<void()> afterBuild;
    };

    explicit MainFrame(Options options);
    ~MainFrame() override;

    // Unhooks the frame from the service locator (before either goes).
    void Detach();

    // Builds the frame once; a second call does nothing.
    void GotoMainView();
    bool isBuilt() const { return m_bGotoMainView; }
    // The adviser build's entries: the same frame; its login view is not
    // shown from here.
    void GotoKwMainView() { GotoMainView(); }
    void GotoKwLoginView() {}

    ScreenRegistry& screens() const { return *m_options.screens; }
    FrameConfigInfo* layout() const { return m_options.services.layout; }
    // What opens the account drawer for the pages' account buttons (the
    // application delegate's goToAccountCenter).
    void setGoToAccountCenter(std::function<void()> open) {
        m_options.services.goToAccountCenter = std::move(open);
    }
    TabHost* tabHost() const { return m_tabHost.get(); }
    // The root page of each tab, in tab order.
    const std::vector<std::shared_ptr<ui::ViewController>>& tabPages() const { return m_tabvc; }
    // The selected tab's navigation controller.
    std::shared_ptr<ui::NavigationController> GetCurTabController() const;
    // The navigation the user sees: the stock search's while it is up over
    // the tabs (its stock pages are pushed there), else the selected tab's.
    std::shared_ptr<ui::NavigationController> FrontNavigation() const;
    // A page in a navigation controller with the client's navigation bar.
    std::shared_ptr<ui::NavigationController> addTabVC(std::shared_ptr<ui::ViewController> page);

    // The main tool bar object.
    void selectTabByIndex(size_t index) override;
    void selectTabByIndexNotChangeView(size_t index) override;
    void selectJYTab() override;
    void selectTab(std::string_view itemID) override;
    void PopSearchController() override;
    bool IsSearchControllerPoped() override { return m_bShowSearchVC; }
    void CloseSearchController() override;
    void HideToolBar() override;
    void ShowToolBar() override;
    bool IsToolBarHide() override;
    void ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> popup,
                                       int animationType) override;
    void ZavDismissPopupViewControllerWithanimationType(int animationType) override;
    void ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> popup, int animationType,
                                       ui::ViewController* from) override;
    void ZavDismissPopupViewControllerWithanimationType(int animationType,
                                                        ui::ViewController* from) override;
    void onChangeLanguage() override;
    void changeScheme(uint32_t scheme) override;

    // The account drawer.
    void showLeftViewController(bool open);
    void btnFakeClick();
    void handleSwipes(const ui::SwipeGestureRecognizer& swipe);
    ui::ViewController* drawer() const { return m_accountView.get(); }
    bool isDrawerOpen() const { return m_drawerOpen; }
    ui::Button* fakeButton() const { return m_fakeButton.get(); }
    ui::View* popupCover();

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // A digit or letter typed at a desk on a quote screen (the page of any
    // tab but the trade and settings tabs, or a quote screen pushed over it,
    // with nothing else taking it) opens the stock search with it, or types
    // it into the search already open; Escape closes the account drawer
    // (main_frame_keys.cpp).
    bool keyCommand(const ui::KeyEvent& key) override;

    static constexpr double kTabBarHeight = 50;
    static constexpr double kDrawerSlideSeconds = 0.3;
    static constexpr int kPopupCoverTag = 19836;
    static constexpr double kPopupCoverAlpha = 0.5;
    static constexpr double kPopupCoverFadeSeconds = 0.5;

protected:
    std::vector<ui::ViewController*> VisibleChildren() const override;

private:
    std::shared_ptr<ui::ViewController> MakeTabPage(const ZavItemPtr& item);
    void CollectTradeSegments(const ZavItemPtr& item,
                              std::vector<std::pair<std::string, int>>* segments) const;
    void MakeDrawer();
    void ApplyTabColours();
    void ApplyNavigationBarSkin(ui::NavigationController& nav) const;
    static void ApplyNavigationBarSkin(ui::NavigationBar& bar);
    void CloseDrawer();
    // The tab of the frame item at a position; -1 when it got none.
    int TabOfItem(size_t position) const;
    // Whether the selected tab shows quotes: the tab of a frame item other
    // than the trade, settings and custom items.
    bool OnQuoteTab() const;
    // Whether that tab shows its own page or a quote screen pushed over it,
    // with nothing presented over them.
    bool QuoteScreenInFront() const;

    Options m_options;
    std::shared_ptr<TabHost> m_tabHost;
    // The bars of the navigations addTabVC made, by navigation: skinned
    // before (and while) their navigation has not loaded.
    std::vector<
        std::pair<std::weak_ptr<ui::NavigationController>, std::shared_ptr<ui::NavigationBar>>>
        m_navBars;
    std::vector<std::shared_ptr<ui::ViewController>> m_tabvc;
    std::vector<int> m_itemTabs;
    std::shared_ptr<ui::ViewController> m_accountView;
    std::shared_ptr<ui::Button> m_fakeButton;
    std::shared_ptr<ui::SwipeGestureRecognizer> m_leftSwipe;
    std::shared_ptr<ui::ViewController> m_searchvc;
    std::shared_ptr<ui::NavigationController> m_navsearchvc;
    std::shared_ptr<ui::ViewController> m_tradeLogin;
    bool m_bGotoMainView = false;
    bool m_bShowSearchVC = false;
    bool m_bShowPopupView = false;
    bool m_drawerOpen = false;
};

}  // namespace shell
