// The paged container of the message centre: the tabbed frame (title
// strip, pager, lazy pages kept in a cache of four) over the message lists.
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

#include "ui/button.h"
#include "value/value.h"
#include "tab_pager_view_controller.h"

namespace messages {

class ZavMessageCenterTableViewController;

class ZTViewController : public TabPagerViewController {
public:
    enum class PageKind { kMessageList, kNoticeList };
    // Makes a screen by class name with the given values (the notice
    // list's detail page); nullptr when none is to be had.
    using ScreenMaker = std::function<std::shared_ptr<ui::ViewController>(
        const std::string& className, const platform::Dictionary& values)>;

    explicit ZTViewController(int32_t style) : TabPagerViewController(style) {}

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
    // Selects the first tab of the category and reloads its page.
    void setSelectedTitle(int32_t category);

    void btnEditPressed();
    void btnAllDeleteClick();
    void btnDeleteClick();
    // Opens a tapped message; the container itself does nothing.
    virtual void pushDetailViewContorller(const platform::Dictionary& message);

    const std::vector<PageKind>& subviewControllers() const { return m_kinds; }
    ui::Button* rightButton() const { return m_rightButton.get(); }
    ui::View* footView() const { return m_footer.get(); }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

protected:
    const ScreenMaker& screenMaker() const { return m_screenMaker; }
    std::shared_ptr<ui::ViewController> MakePage(int64_t position) override;
    // The edit button shows while the private-message list is selected.
    void PageSelected(ui::ViewController& page) override;

private:
    // The selected page when it is the private-message list.
    ZavMessageCenterTableViewController* PrivateList() const;
    void LayFooter(double width);

    ScreenMaker m_screenMaker;
    std::vector<PageKind> m_kinds;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::View> m_footer;
};

}  // namespace messages
