// A base page that shows sub-pages side by side in a horizontally paging
// scroll view (the pager) under a title bar with one title per sub-page and
// an optional More button at its right end. Tapping a title or swiping the
// pager changes the selected sub-page. Sub-pages are made through a data
// source, and only the selected one and its direct neighbours are kept;
// the others are dropped (told to stop their timers first) and made again
// when they come near. The page hands its appear and disappear events on
// to the sub-pages, so each knows whether it is the one on screen.
#pragma once

#include <cstddef>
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

// The record of one index of the pager.
struct ZavScrollBaseCell {
    std::shared_ptr<ui::ViewController> cellVC;  // nullptr while not made
    bool isDestory = false;                      // a placeholder
};

class ZavScrollBaseViewController;

class ZavScrollBaseVCDataSource {
public:
    virtual ~ZavScrollBaseVCDataSource() = default;
    // A record with a new sub-page for the index; asked each time the
    // sub-page of an index is to be made.
    virtual std::shared_ptr<ZavScrollBaseCell> scrollBaseVC(ZavScrollBaseViewController& page,
                                                            size_t index) = 0;
};

// Each notice does nothing unless overridden.
class ZavScrollBaseVCDelegate {
public:
    virtual ~ZavScrollBaseVCDelegate() = default;
    // The selected index changed (after the new sub-page was told it
    // appeared).
    virtual void OnZavScrollBaseVCTabChange(ZavScrollBaseViewController&, size_t /*index*/) {}
    // The selected title was tapped again.
    virtual void OnZavScrollBaseVCTabTouchit(ZavScrollBaseViewController&, size_t /*index*/) {}
    virtual void OnZavScrollBaseVCBtnMoreClick(ZavScrollBaseViewController&) {}
};

class ZavScrollBaseViewController : public ui::ViewController,
                                    public MenuViewDelegate,
                                    public ui::ScrollViewDelegate {
public:
    explicit ZavScrollBaseViewController(core::ZAVCoreSDKDelegate* locator,
                                         std::vector<std::string> titles = {});
    ~ZavScrollBaseViewController() override;

    bool haveMoreBtn = true;
    bool isMenuAutoLayout = false;
    // Neither is held.
    ZavScrollBaseVCDelegate* zavScrollBaseVCDelegate = nullptr;
    ZavScrollBaseVCDataSource* zavScrollBaseVCDataSource = nullptr;
    std::vector<std::string> titleArr;

    void viewDidLoad() override;
    // The menu, its more button and the pager again for the screen's size
    // when it changed (a resized window), by the rules they were made with.
    void viewWillLayoutSubviews() override;
    // Rebuilds the title bar, the More button and every record from the
    // titles; a subclass calls it again after replacing them.
    void layoutByTitles();
    // Makes the index (below the title count) the selected one.
    void selectIndex(size_t index);
    // Selects the title with exactly this text through the title bar.
    void selectTitle(const std::string& title);
    // The selected sub-page, or nullptr.
    std::shared_ptr<ui::ViewController> GetSelectedVC() const;
    std::shared_ptr<ZavScrollBaseCell> CreateVCCell(size_t index);
    // Drops every made sub-page and the records.
    void removeAllVC();
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidAppear2() { viewDidAppear(false); }
    // Tells the delegate; a subclass may handle the More button itself.
    virtual void btnMoreClick();

    // MenuViewDelegate
    void MenuViewDelegateWithIndex(MenuView& menu, int index) override;
    void ClickSelectedDelegateWithIndex(MenuView& menu, int index) override;
    // The pager's notices.
    void scrollViewDidScroll(ui::ScrollView& pager) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& pager) override;
    void scrollViewDidEndDragging(ui::ScrollView& pager, bool willDecelerate) override;

    size_t selectedIndex() const { return m_selectindex; }
    const std::vector<std::shared_ptr<ZavScrollBaseCell>>& cells() const { return m_vcCellArr; }
    MenuView* menuView() const { return m_MenuView.get(); }
    ui::Button* moreButton() const { return m_MoreButton.get(); }
    ui::ScrollView* pager() const { return m_ScrollView.get(); }

    // The delay of the settling appear event after a page change.
    static constexpr int64_t kSettleMillis = 300;

private:
    // A made record for the index, placed in the pager; a placeholder when
    // the data source gives no sub-page.
    std::shared_ptr<ZavScrollBaseCell> MakeCell(size_t index);
    void Drop(ZavScrollBaseCell& cell);

    core::ZAVCoreSDKDelegate* m_appDelegate;
    std::shared_ptr<MenuView> m_MenuView;
    std::shared_ptr<ui::Button> m_MoreButton;
    std::shared_ptr<ui::ScrollView> m_ScrollView;
    std::vector<std::shared_ptr<ZavScrollBaseCell>> m_vcCellArr;
    size_t m_selectindex = 0;
};

}  // namespace shell
