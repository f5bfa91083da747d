// The news screen: the news page frame with the tabs of the web
// application's tab file, one news list page each. The frame's "more"
// button opens the column editor; after an edit the tabs are rebuilt and
// the file is written back, so the new order holds at the next start.
//
// Its navigation bar follows the layout's news item ("ZX") and its
// five-entry tool list: a pushed screen has the back button on the left,
// otherwise a first entry "Grzx" gives the account-centre button; a fifth
// entry "Find" gives the search button on the right, "ReFresh" the refresh
// button, which reloads the page in view and shows a spinner in its place
// for a second.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "news_tab_file.h"
#include "ui/activity_indicator.h"
#include "ui/button.h"
#include "ui_layout_model.h"
#include "zav_vc_protocol.h"
#include "zav_zx_base_view_controller.h"

namespace messages {

class ZavZXMainPageViewController : public ZavZXBaseViewController, public shell::TabSubPage {
public:
    // tabFile: the path of zxinfo.xml; read at once.
    ZavZXMainPageViewController(core::ZAVCoreSDKDelegate& services, std::string tabFile);
    ~ZavZXMainPageViewController() override;

    const NewsTabs& tabs() const { return m_tabs; }
    void setSelectedItemsTitle(std::string title) { m_selectedItemsTitle = std::move(title); }
    const std::string& selectedItemsTitle() const { return m_selectedItemsTitle; }
    void setIsPush(bool pushed) { m_isPush = pushed; }
    bool isPush() const { return m_isPush; }
    // Pushes the column editor (the frame's navigation, else none).
    void setNavigationPusher(std::function<void(std::shared_ptr<ui::ViewController>)> push) {
        m_push = std::move(push);
    }
    // The layout's record of the news item, for the bar's buttons; set
    // before the view loads. None: no account-centre, search or refresh
    // button.
    void setBarRecord(std::optional<shell::FrameControllerInfo> record) {
        m_record = std::move(record);
    }
    // Opens the account centre (the account-centre button's action).
    void setAccountCenterOpener(std::function<void()> open) {
        m_openAccountCenter = std::move(open);
    }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void btnMoreClick() override;
    // Rebuilds the pages from the current lists.
    void reloadData();
    void saveData();
    void back();
    // The bar buttons' actions.
    void goToAccountCenter();
    void buttonSearch();
    void btnRefresh();
    // The spinner in the refresh button's place, and the button back.
    void NavItemFlush();
    void NavItemStopFlush();
    ui::Button* refreshButton() const { return m_btnFlush.get(); }
    ui::ActivityIndicator* refreshIndicator() const { return m_indicator.get(); }
    // How long the spinner stands after a tap on the refresh button.
    static constexpr int64_t kStopFlushMillis = 1000;
    // The column editor's result.
    void ApplyEdit(const std::vector<std::string>& shown, const std::vector<std::string>& hidden);

    // shell::TabSubPage: the frame's refresh reloads the page in view.
    void flush() override { refreshCurrentPage(); }
    void loadPage() override { refreshCurrentPage(); }
    void UpdateScheme() override { changeScheme(); }
    void setHidesBottomBarWhenPushed(bool hides) override {
        ui::ViewController::setHidesBottomBarWhenPushed(hides);
    }

private:
    void ShowTabs();
    void MakeBarButtons();

    core::ZAVCoreSDKDelegate& m_services;
    std::string m_tabFile;
    NewsTabs m_tabs;
    std::string m_selectedItemsTitle;
    bool m_isPush = false;
    std::function<void(std::shared_ptr<ui::ViewController>)> m_push;
    std::optional<shell::FrameControllerInfo> m_record;
    std::function<void()> m_openAccountCenter;
    std::shared_ptr<ui::Button> m_btnFlush;
    std::shared_ptr<ui::ActivityIndicator> m_indicator;
};

inline constexpr char kNewsMainScreenKey[] = "ZavZXMainPageViewController";
// The layout's item of the news screen, whose record dresses its bar.
inline constexpr char kNewsItemID[] = "ZX";

}  // namespace messages
