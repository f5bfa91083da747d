// The tab strip: a page of sub-pages (columns) taken from one item of the UI
// layout, switched with the column menu above a horizontal pager. Which tabs
// show and in which order the user decides in the column editor, opened by
// the "more" button through the router; the choice is kept in the layout
// model's tab state and survives restarts. Requests of the sub-pages go up
// to the router unchanged.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "object/object.h"
#include "page_style.h"
#include "scrolling_menu_page.h"
#include "ui_layout_model.h"
#include "zav_vc_protocol.h"

namespace shell {

class ZavTabViewController;

// How the pages of the tab templates are made. The screens that provide
// them fill these in; a template without a maker gives an empty page.
struct TabPageMakers {
    // runTag "HqZones": the quote-zone page of the item.
    std::function<ui::ViewControllerPtr(const ZavItemPtr& item)> hqZone;
    // type "LocalURL" (page type 1, a path) or "NetURL" (page type 0, an
    // address): a news list page under a menu of the height given.
    std::function<ui::ViewControllerPtr(const std::string& url, int pageType,
                                        double menuTitleHeight)>
        newsList;
    // runTag "ZXG": makes the self-selected list screen, which all tab
    // strips share; configure is called once, with the page's rectangle.
    std::function<ui::ViewControllerPtr()> makeZxg;
    std::function<void(ui::ViewController& zxg, ui::Rect rect)> configureZxg;
    // runTag "FIND": the Find page.
    std::function<ui::ViewControllerPtr()> find;
    // The one self-selected list screen, once made.
    ui::ViewControllerPtr zxgvc;
};

// The process's makers.
TabPageMakers& TabPages();

// The tab strip as a message parameter: held weakly, so a late editor
// result for a tab strip that has gone reaches nobody.
class TabStripRef : public platform::Object {
public:
    explicit TabStripRef(std::weak_ptr<ZavTabViewController> strip) : m_strip(std::move(strip)) {}
    std::shared_ptr<ZavTabViewController> strip() const { return m_strip.lock(); }

private:
    std::weak_ptr<ZavTabViewController> m_strip;
};

// The tab strip is the scrolling menu page's data source for its own tabs;
// it leaves the page's delegate unset.
class ZavTabViewController : public ZavScrollBaseViewController,
                             public ZavScrollBaseVCDataSource,
                             public ZavVCProtocol {
public:
    // The tab-strip item; the layout model keeps the tab state (the
    // process's model when none is given; it must outlive the page).
    ZavTabViewController(core::ZAVCoreSDKDelegate& locator, ZavItemPtr item,
                         FrameConfigInfo* layout = nullptr);
    // The same with the title of the tab to open first.
    ZavTabViewController(core::ZAVCoreSDKDelegate& locator, ZavItemPtr item,
                         const std::string& initItemTitle, FrameConfigInfo* layout = nullptr);
    ~ZavTabViewController() override;

    void viewDidLoad() override;
    // The page of shown tab i, made by the tab's template.
    std::shared_ptr<ZavScrollBaseCell> scrollBaseVC(ZavScrollBaseViewController& page,
                                                    size_t index) override;
    void btnMoreClick() override;
    // Applies the editor's result: the shown and the hidden raw titles.
    void reloadTab(const std::vector<std::string>& shown, const std::vector<std::string>& hidden);
    ZavItemPtr GetChildItemsByTitle(const std::string& title) const;
    ZavItemPtr GetChildItemsByID(const std::string& itemID) const;
    void changeLanguage();
    void changeScheme();
    void flush();
    void SelectTitle();
    void OnPushVC(const platform::Value& message) override;
    void buttonBack();

    // The router, held weakly.
    void setVcdelegate(std::weak_ptr<ZavVCProtocol> router) { m_vcdelegate = std::move(router); }
    // A router given as a call taking message dictionaries (what the layout
    // grid page hands on): the strip keeps the adapter, and the call is
    // expected to hold its own router weakly.
    void setVcdelegate(PushVCHandler router);
    std::shared_ptr<ZavVCProtocol> vcdelegate() const { return m_vcdelegate.lock(); }

    const std::vector<ZavItemPtr>& shownItems() const { return m_showItemInfo; }
    const std::vector<ZavItemPtr>& hiddenItems() const { return m_hideItemInfo; }
    const std::string& initItemTitle() const { return m_sInitItemTitle; }
    ui::Button* backButton() const { return m_backButton.get(); }

    // The tab strip a message's "PARAM2" names, while it lives.
    static std::shared_ptr<ZavTabViewController> FromParam(const platform::Value& param);

private:
    std::string DisplayTitle(const ZavItemPtr& item) const;
    void ApplyTitles();

    core::ZAVCoreSDKDelegate& m_appDelegate;
    ZavItemPtr m_ZavItemInfo;
    FrameConfigInfo& m_layout;
    std::vector<ZavItemPtr> m_showItemInfo;
    std::vector<ZavItemPtr> m_hideItemInfo;
    std::string m_sInitItemTitle;
    std::weak_ptr<ZavVCProtocol> m_vcdelegate;
    std::shared_ptr<ZavVCProtocol> m_handlerRouter;
    std::shared_ptr<ui::Button> m_backButton;
};

}  // namespace shell
