// The screen pushed whenever the user opens a security. It hosts the stock
// page controller of the securities it is opened with and puts around it
// the navigation bar (name and code as title; back, close, search, and the
// self-selected toggle or the more-menu), the dark mask behind pop-ups, and
// the page's message router. The router can stack a second page controller
// for a linked security over the first; the close button returns to the
// first.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen_registry.h"
#include "stock_page_controller.h"
#include "trade_hand_off.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/popup_mask.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"

namespace shell {
class MessageRouter;
}

namespace quotes {

class ZavNewGGViewController : public ui::ViewController, public shell::QuoteScreen {
public:
    struct Options {
        // The screens the router opens (ranking list, tick list, details);
        // not retained, may be null.
        shell::ScreenRegistry* screens = nullptr;
        // The item ids of the more-menu, in order.
        std::vector<std::string> moreItems;
    };
    ZavNewGGViewController(core::ZAVCoreSDKDelegate& locator, Options options);
    ~ZavNewGGViewController() override;

    // Starts the first page controller on the list; an empty list changes
    // nothing.
    void ShowGG(const platform::Array& securities);

    void viewDidLoad() override;
    // The page controllers fill the shell's view at every size it gets (a
    // resized window, the bar hidden for a full-screen chart).
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ---- The page's message router ----
    void OnPushVC(const platform::Dictionary& message);
    // Titles the screen with the shown page's name when it was opened
    // without one and has learnt it since.
    void ShowLearnedName();
    // A page controller shows the page of another security (a swipe).
    void FollowPage(const EZavGgMainViewController* controller, const platform::Dictionary& secu);

    // ---- Navigation bar ----
    void ChangeNavBar1();
    void ChangeNavBar2();
    void buttonBack();
    void buttonClose();
    void buttonSearch();
    // The self-selected toggle: shows what the list answered.
    void buttonZXG();
    void btnMoreClick();
    bool isMenuOpened() const { return m_isOpened; }
    ui::View* menu() const { return m_dropdownList.get(); }

    // ---- Overlays ----
    static constexpr int kMaskTag = 20000;
    void showMaskView();
    void hideMaskView();
    ui::View* maskView() const;
    // Leaves the first page's full-screen chart.
    void closeOrientation();
    // The page as the trade side sees it (handed with its trade requests).
    const std::shared_ptr<StockPageTradeHost>& tradeHost();
    // The trade button bar for "ZAVOEMSDJY", from the maker the trade side
    // left in the registry; none without one.
    ui::ViewPtr zavGetHqggNodesView2(const std::string& node, int index,
                                     const platform::Dictionary& secu);

    // ---- State ----
    EZavGgMainViewController* first() const { return m_ggvc1.get(); }
    EZavGgMainViewController* second() const { return m_ggvc2.get(); }
    EZavGgMainViewController* shown() const {
        return m_nShowGGView == 2 && m_ggvc2 ? m_ggvc2.get() : m_ggvc1.get();
    }
    uint64_t ShowGGView() const { return m_nShowGGView; }
    const platform::Dictionary& secu1() const { return m_secu1; }
    const platform::Dictionary& secu2() const { return m_secu2; }
    const std::string& setcode() const { return m_setcode; }
    ui::Label* titleName() const { return m_titleName.get(); }
    ui::Label* titleCode() const { return m_titleCode.get(); }
    ui::Button* closeButton() const { return m_btnClose.get(); }
    ui::Button* zxgButton() const { return m_btnZXG.get(); }
    // Whether the toggle shows the remove image (the security is listed).
    bool zxgShowsListed() const { return m_zxgListed; }
    // Actions of more-menu rows that other parts of the page supply
    // (reminders, sharing), by item id.
    std::map<std::string, std::function<void()>> menuActions;
    // Whether the more-menu has a row of its own for an item ID (any other
    // ID gives an empty row).
    static bool IsMenuItem(const std::string& id);

    // The router's page controller factory (tests give a controller of a
    // fixed page height).
    std::shared_ptr<EZavGgMainViewController> MakePageController();

private:
    void Attach(const std::shared_ptr<EZavGgMainViewController>& page);
    void ShowNavBar(const platform::Dictionary& secu, bool second);
    void SetZxgImage(bool listed);
    bool IsListed(const platform::Dictionary& secu) const;
    void BuildMenu();
    void OpenLinkedSecurity(const platform::Dictionary& message);
    void OpenScreen(const platform::Dictionary& message);
    const platform::Dictionary* ShownSecurity() const;

    core::ZAVCoreSDKDelegate& m_locator;
    Options m_options;
    std::shared_ptr<EZavGgMainViewController> m_ggvc1, m_ggvc2;
    uint64_t m_nShowGGView = 1;
    platform::Dictionary m_secu1, m_secu2;
    std::string m_setcode;
    std::shared_ptr<ui::Label> m_titleName, m_titleCode;
    std::shared_ptr<ui::Button> m_btnBack, m_btnClose, m_btnSearch, m_btnZXG, m_btnMore;
    std::shared_ptr<ui::View> m_dropdownList;
    std::shared_ptr<ui::Button> m_backgoundButton;
    std::vector<std::shared_ptr<ui::Button>> m_menuRows;
    bool m_isOpened = false;
    bool m_zxgListed = false;
    // The view's size the page controllers were last laid out in.
    ui::Size m_laidOut;
    std::unique_ptr<shell::MessageRouter> m_router;
    std::shared_ptr<StockPageTradeHost> m_tradeHost;
    // Dims the whole screen behind the trade pop-ups the page presents.
    ui::PopupMask m_mask{kMaskTag};
    // Tells the trade side that this page's quick-trade pop-up goes.
    void HideQuickTrade();
};

}  // namespace quotes
