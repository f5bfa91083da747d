// The news screen: the news page frame with the tabs of the web
// application's tab file, one news list page each. The frame's "more"
// button opens the column editor; after an edit the tabs are rebuilt and
// the file is written back, so the new order holds at the next start.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "news_tab_file.h"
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

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void btnMoreClick() override;
    // Rebuilds the pages from the current lists.
    void reloadData();
    void saveData();
    void back();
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

    core::ZAVCoreSDKDelegate& m_services;
    std::string m_tabFile;
    NewsTabs m_tabs;
    std::string m_selectedItemsTitle;
    bool m_isPush = false;
    std::function<void(std::shared_ptr<ui::ViewController>)> m_push;
};

inline constexpr char kNewsMainScreenKey[] = "ZavZXMainPageViewController";

}  // namespace messages
