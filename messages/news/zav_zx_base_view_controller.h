// The frame of tabbed news pages: a scrolling title menu with a "more"
// button over a pager that holds one page per title, side by side. A page
// is made only when its position first comes into view, is detached when
// it leaves the view and is kept in a cache of four for reuse with its
// loaded content. The menu and the pager follow each other.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "column_menu.h"
#include "zav_vc_protocol.h"
#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace core {
class ColourInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace messages {

// Detached pages by position, at most four; the oldest goes first.
class PageCache {
public:
    static constexpr size_t kCountLimit = 4;
    std::shared_ptr<ui::ViewController> Find(int64_t position) const;
    // Keeps the page unless one is held for the position already.
    void Keep(int64_t position, std::shared_ptr<ui::ViewController> page);
    size_t size() const { return m_order.size(); }

private:
    std::map<int64_t, std::shared_ptr<ui::ViewController>> m_pages;
    std::deque<int64_t> m_order;
};

class ZavZXBaseViewController : public ui::ViewController,
                                public shell::MenuViewDelegate,
                                public ui::ScrollViewDelegate {
public:
    // A page of a position: made by plain creation, then given its title's
    // address and the menu's height.
    using PageMaker = std::function<std::shared_ptr<ui::ViewController>(const std::string& url,
                                                                        double menuTitleHeight)>;

    explicit ZavZXBaseViewController(int32_t style);
    ~ZavZXBaseViewController() override;

    void setAppdelegate(core::ZAVCoreSDKDelegate* services);
    void setPageMaker(PageMaker maker) { m_pageMaker = std::move(maker); }
    // The titles and their number of pages; builds the title menu anew.
    void loadVC(size_t pageCount, const std::vector<std::string>& titles);
    void resetPosition();
    void setSelectedTitle(const std::string& title);
    void refreshCurrentPage();

    std::vector<std::string> menuTitles;
    std::map<std::string, std::string, std::less<>> titleDic;

    int32_t style() const { return m_style; }
    int32_t selectedIndex() const { return m_selectedIndex; }
    ui::ViewController* selectedViewConTroller() const { return m_selected.lock().get(); }
    std::shared_ptr<ui::ViewController> DisplayedAt(int64_t position) const;
    const PageCache& controllerCache() const { return m_cache; }
    shell::MenuView* menuView() const { return m_menu.get(); }
    ui::Button* moreButton() const { return m_more.get(); }
    ui::ScrollView* detailScrollView() const { return m_pager.get(); }
    // How many pages were made so far (for tests of the lazy making).
    size_t pagesMade() const { return m_made; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    // The "more" button's action.
    virtual void btnMoreClick() {}

    // ui::ScrollViewDelegate
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    // shell::MenuViewDelegate
    void MenuViewDelegateWithIndex(shell::MenuView& menu, int32_t index) override;

protected:
    core::ZAVCoreSDKDelegate* services() const { return m_services; }
    std::shared_ptr<core::ColourInfo> colours() const { return m_colours; }

private:
    void loadMenuViewWithTitles(const std::vector<std::string>& titles);
    void addViewControllerViewAtIndex(int64_t index);
    void removeViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    void addCachedViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    bool isInScreen(const ui::Rect& frame) const;
    ui::ScrollView& Pager();
    double ScreenWidth();

    int32_t m_style = 0;
    core::ZAVCoreSDKDelegate* m_services = nullptr;
    std::shared_ptr<core::ColourInfo> m_colours;
    PageMaker m_pageMaker;
    size_t m_pageCount = 0;
    std::vector<std::string> m_titles;
    std::vector<ui::Rect> m_frames;
    std::map<int64_t, std::shared_ptr<ui::ViewController>> m_displayed;
    PageCache m_cache;
    std::weak_ptr<ui::ViewController> m_selected;
    int32_t m_selectedIndex = 0;
    std::shared_ptr<shell::MenuView> m_menu;
    std::shared_ptr<ui::Button> m_more;
    std::shared_ptr<ui::ScrollView> m_pager;
    bool m_needRefresh = false;
    size_t m_made = 0;
};

}  // namespace messages
