// The paged container of the message centre: one page per tab, side by side
// in a horizontally paging pager under a scrolling title strip with a
// "more" button at its right end. A tab's page is made only when it comes
// into view or its title is tapped; a page that leaves the view is detached
// and kept in a cache of four, so that a tab shown again shows the same
// page with its rows. The strip follows the pager and the pager the strip.
//
// While the selected page is the private-message list (category 3) the
// navigation bar shows an edit button; edit mode shows a footer with
// "全选" and "删除" that act on that list's rows.
//
// The container knows two kinds of page: the message list of one category
// and the broker notice list. Subclasses fill the titles and categories,
// hand them over with loadVC, open a tapped message (pushDetailViewContorller)
// and give the "more" button its action.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "column_menu.h"
#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_zx_base_view_controller.h"

namespace core {
class ColourInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace messages {

class ZavMessageCenterTableViewController;

class ZTViewController : public ui::ViewController,
                         public shell::MenuViewDelegate,
                         public ui::ScrollViewDelegate {
public:
    enum class PageKind { kMessageList, kNoticeList };
    // Makes a screen by class name with the given values (the notice
    // list's detail page); nullptr when none is to be had.
    using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>(
        const std::string& className, const platform::Dictionary& values)>;

    explicit ZTViewController(int32_t style);
    ~ZTViewController() override;

    void setAppdelegate(core::ZAVCoreSDKDelegate* locator);
    core::ZAVCoreSDKDelegate* appdelegate() const { return m_locator; }
    void setScreenMaker(ScreenMaker maker) { m_screenMaker = std::move(maker); }

    // Tab titles in display order, the titles the user hid, tab title to
    // category number, category number to column id.
    std::vector<std::string> menuTitles;
    std::optional<std::vector<std::string>> hideTitles;
    std::map<std::string, std::string, std::less<>> titleDic;
    std::map<std::string, std::string, std::less<>> titleIDDic;

    // One page kind per title; rebuilds the strip. The next layout pass
    // builds the pages.
    void loadVC(const std::vector<PageKind>& kinds, const std::vector<std::string>& titles);
    void resetPosition();
    // Selects the first tab of the category and reloads its page.
    void setSelectedTitle(int32_t category);

    void btnEditPressed();
    void btnAllDeleteClick();
    void btnDeleteClick();
    // Opens a tapped message; the container itself does nothing.
    virtual void pushDetailViewContorller(const platform::Dictionary& message);
    // The "more" button's action.
    virtual void btnMoreClick() {}

    int32_t style() const { return m_style; }
    int32_t selectedIndex() const { return m_selectedIndex; }
    ui::ViewController* selectedViewConTroller() const { return m_selected.lock().get(); }
    std::shared_ptr<ui::ViewController> DisplayedAt(int64_t index) const;
    const PageCache& controllerCache() const { return m_cache; }
    const std::vector<std::string>& titles() const { return m_titles; }
    const std::vector<PageKind>& subviewControllers() const { return m_kinds; }
    const std::vector<ui::Rect>& controllerFrames() const { return m_frames; }
    shell::MenuView* menuView() const { return m_menu.get(); }
    ui::Button* moreButton() const { return m_more.get(); }
    ui::Button* rightButton() const { return m_rightButton.get(); }
    ui::View* footView() const { return m_footer.get(); }
    ui::ScrollView* detailScrollView() const { return m_pager.get(); }
    // Pages made so far (the lazy making shows in it).
    size_t pagesMade() const { return m_made; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    void MenuViewDelegateWithIndex(shell::MenuView& menu, int32_t index) override;

protected:
    std::shared_ptr<core::ColourInfo> colours() const { return m_colours; }
    const ScreenMaker& screenMaker() const { return m_screenMaker; }

private:
    void loadMenuViewWithTitles(const std::vector<std::string>& titles);
    void addViewControllerViewAtIndex(int64_t index);
    void removeViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    void addCachedViewController(const std::shared_ptr<ui::ViewController>& page, int64_t index);
    bool isInScreen(const ui::Rect& frame) const;
    void setSelectedViewConTroller(const std::shared_ptr<ui::ViewController>& page);
    // The selected page when it is the private-message list.
    ZavMessageCenterTableViewController* PrivateList() const;
    void LayFooter(double width);
    ui::ScrollView& Pager();
    double ScreenWidth() const;

    int32_t m_style = 0;
    core::ZAVCoreSDKDelegate* m_locator = nullptr;
    std::shared_ptr<core::ColourInfo> m_colours;
    ScreenMaker m_screenMaker;
    std::vector<std::string> m_titles;
    std::vector<PageKind> m_kinds;
    std::vector<ui::Rect> m_frames;
    std::map<int64_t, std::shared_ptr<ui::ViewController>> m_displayed;
    PageCache m_cache;
    std::weak_ptr<ui::ViewController> m_selected;
    int32_t m_selectedIndex = 0;
    std::shared_ptr<shell::MenuView> m_menu;
    std::shared_ptr<ui::Button> m_more;
    std::shared_ptr<ui::ScrollView> m_pager;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::View> m_footer;
    size_t m_made = 0;
};

}  // namespace messages
