// The paged-tab page under the tab strip: a column menu of titles (with an
// optional "more" button at its right end) above a horizontal pager with one
// page per title. Tapping a title or swiping the pager selects a page; the
// menu's marker follows the swipe. Pages are made lazily by the subclass;
// only the selected page and its neighbours are kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "column_menu.h"
#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_vc_protocol.h"

namespace shell {

// The record of one pager index.
struct ZavScrollBaseCell {
    bool isDestory = false;
    ui::ViewControllerPtr cellVC;
};

class TabPagerBase : public ui::ViewController,
                     public MenuViewDelegate,
                     public ui::ScrollViewDelegate {
public:
    // The service locator must outlive the page.
    explicit TabPagerBase(core::ZAVCoreSDKDelegate& locator);
    ~TabPagerBase() override;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Rebuilds menu and pages from titleArr; nothing when it is empty.
    void layoutByTitles();
    void selectIndex(uint64_t index);
    // Selects the tab whose menu title is the text.
    void selectTitle(const std::string& title);
    ui::ViewController* GetSelectedVC() const;
    ZavScrollBaseCell CreateVCCell(uint64_t index);
    // The page of an index; none by default.
    virtual ZavScrollBaseCell scrollBaseVCCellAtIndex(uint64_t index);
    virtual void btnMoreClick();

    // Menu and pager call-backs.
    void MenuViewDelegateWithIndex(MenuView& menu, int32_t index) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

    std::vector<std::string> titleArr;
    bool haveMoreBtn = true;
    bool isMenuAutoLayout = false;

    uint64_t selectedIndex() const { return m_selectindex; }
    MenuView* menuView() const { return m_menu.get(); }
    ui::Button* moreButton() const { return m_more.get(); }
    ui::ScrollView* pager() const { return m_pager.get(); }
    const std::vector<ZavScrollBaseCell>& cells() const { return m_cells; }

protected:
    core::ZAVCoreSDKDelegate& m_appDelegate;

private:
    void removeAllVC();
    // Pages are as wide as the pager; below the menu they fill the height
    // left over the screen's bars.
    ui::Rect PagerFrame();
    void PlacePage(uint64_t index);
    void DestroyPage(ZavScrollBaseCell& cell);
    void TellAppearance(ui::ViewController* page, bool appearing);

    std::shared_ptr<MenuView> m_menu;
    std::shared_ptr<ui::Button> m_more;
    std::shared_ptr<ui::ScrollView> m_pager;
    std::vector<ZavScrollBaseCell> m_cells;
    uint64_t m_selectindex = 0;
};

}  // namespace shell
