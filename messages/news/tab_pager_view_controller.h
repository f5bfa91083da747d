// The frame of a tabbed screen: a scrolling title strip with a "more"
// button at its right end over a horizontally paging pager that holds one
// page per tab, side by side. A tab's page is made only when it comes into
// view or its title is tapped; a page that leaves the view is detached and
// kept in a cache of four, so that a tab shown again shows the same page
// with its content. The strip follows the pager and the pager the strip.
// Subclasses make the pages and say what a selected page changes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "column_menu.h"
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
    const std::map<int64_t, std::shared_ptr<ui::ViewController>>& pages() const { return m_pages; }

private:
    std::map<int64_t, std::shared_ptr<ui::ViewController>> m_pages;
    std::deque<int64_t> m_order;
};

class TabPagerViewController : public ui::ViewController,
                               public shell::MenuViewDelegate,
                               public ui::ScrollViewDelegate {
public:
    // Styles 1 to 3 are the strip's; any other is 0.
    explicit TabPagerViewController(int32_t style);
    ~TabPagerViewController() override;

    void setAppdelegate(core::ZAVCoreSDKDelegate* services);
    core::ZAVCoreSDKDelegate* appdelegate() const { return m_services; }
    void resetPosition();
    // The "more" button's action.
    virtual void btnMoreClick() {}

    int32_t style() const { return m_style; }
    int32_t selectedIndex() const { return m_selectedIndex; }
    ui::ViewController* selectedViewConTroller() const { return m_selected.lock().get(); }
    std::shared_ptr<ui::ViewController> DisplayedAt(int64_t position) const;
    // The pages shown and the pages kept for later, each once.
    std::vector<std::shared_ptr<ui::ViewController>> KeptPages() const;
    const PageCache& controllerCache() const { return m_cache; }
    const std::vector<std::string>& titles() const { return m_titles; }
    const std::vector<ui::Rect>& controllerFrames() const { return m_frames; }
    shell::MenuView* menuView() const { return m_menu.get(); }
    ui::Button* moreButton() const { return m_more.get(); }
    ui::ScrollView* detailScrollView() const { return m_pager.get(); }
    // How many pages were made so far (the lazy making shows in it).
    size_t pagesMade() const { return m_made; }

    // ui::ScrollViewDelegate
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    // shell::MenuViewDelegate
    void MenuViewDelegateWithIndex(shell::MenuView& menu, int32_t index) override;

protected:
    // The number of pages and the strip's titles: the strip and the "more"
    // button are made anew; the next layout pass lays the pages out.
    void SetTabs(size_t pageCount, const std::vector<std::string>& titles);
    // Detaches every page and empties the cache (the pages belonged to
    // another tab list).
    void DropPages();
    // Lays out the strip, the "more" button, the pager and the shown pages;
    // the first pass, with no page shown, makes the first tab's page.
    void LayTabs();
    void ClearFrames() { m_frames.clear(); }
    size_t pageCount() const { return m_pageCount; }
    double ScreenWidth();
    ui::ScrollView& Pager();
    std::shared_ptr<core::ColourInfo> colours() const { return m_colours; }

    // The page of a position; nullptr when none can be made.
    virtual std::shared_ptr<ui::ViewController> MakePage(int64_t position) = 0;
    // A shown page became the selected one.
    virtual void PageSelected(ui::ViewController&) {}

private:
    void addViewControllerViewAtIndex(int64_t index);
    void removeViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    void addCachedViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    // Shows the position's kept page, or makes one.
    void ShowPage(int64_t index);
    void Select(const std::shared_ptr<ui::ViewController>& page);
    bool isInScreen(const ui::Rect& frame) const;

    int32_t m_style = 0;
    core::ZAVCoreSDKDelegate* m_services = nullptr;
    std::shared_ptr<core::ColourInfo> m_colours;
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
    size_t m_made = 0;
};

}  // namespace messages
