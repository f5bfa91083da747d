#include "tab_strip.h"

#include "colour_info.h"
#include "files/folders.h"
#include "frame_theme.h"
#include "nav_bar_kit.h"
#include "runloop/run_loop.h"
#include "ui/navigation_controller.h"
#include "zav_util.h"

namespace shell {

namespace {

constexpr const char* kEditTag = "ZDYTabEdit";
constexpr int64_t kInitSelectMillis = 100;

platform::Array Titles(const std::vector<ZavItemPtr>& items) {
    platform::Array titles;
    for (const auto& item : items) titles.emplace_back(item->title);
    return titles;
}

// The rectangle the self-selected list screen is laid out in.
ui::Rect ZxgRect(ui::View& view) {
    return ui::Rect(0, 0, view.bounds().width(),
                    view.frame().height() - SetSize("SCSCROLL", "Height") - 50 - 44 - 20);
}

// Hands the strip's requests to a router given as a call.
class HandlerRouter : public ZavVCProtocol {
public:
    explicit HandlerRouter(PushVCHandler handler) : m_handler(std::move(handler)) {}
    void OnPushVC(const platform::Value& message) override {
        if (m_handler && message.IsDictionary()) m_handler(message.Dict());
    }

private:
    PushVCHandler m_handler;
};

}  // namespace

TabPageMakers& TabPages() {
    static TabPageMakers makers;
    return makers;
}

ZavTabViewController::ZavTabViewController(core::ZAVCoreSDKDelegate& locator, ZavItemPtr item,
                                           FrameConfigInfo* layout)
    : ZavScrollBaseViewController(&locator),
      m_appDelegate(locator),
      m_ZavItemInfo(std::move(item)),
      m_layout(layout != nullptr ? *layout : FrameConfigInfo::sharedInstance()) {
    zavScrollBaseVCDataSource = this;
    haveMoreBtn = false;
    isMenuAutoLayout = true;
    if (!m_ZavItemInfo) return;
    const auto saved = m_layout.getTabPersistents(m_ZavItemInfo->itemID);
    if (saved && !saved->empty()) {
        haveMoreBtn = true;
        for (const auto& id : *saved)
            if (ZavItemPtr child = GetChildItemsByID(id)) m_showItemInfo.push_back(child);
        for (const auto& child : m_ZavItemInfo->childItems) {
            if (child->runTag == kEditTag) continue;
            bool shown = false;
            for (const auto& s : m_showItemInfo) shown = shown || s->itemID == child->itemID;
            if (!shown) m_hideItemInfo.push_back(child);
        }
    } else {
        for (const auto& child : m_ZavItemInfo->childItems) {
            if (child->runTag == kEditTag)
                haveMoreBtn = true;
            else if (child->ishide)
                m_hideItemInfo.push_back(child);
            else
                m_showItemInfo.push_back(child);
        }
    }
    ApplyTitles();
}

ZavTabViewController::ZavTabViewController(core::ZAVCoreSDKDelegate& locator, ZavItemPtr item,
                                           const std::string& initItemTitle,
                                           FrameConfigInfo* layout)
    : ZavTabViewController(locator, std::move(item), layout) {
    m_sInitItemTitle = initItemTitle;
}

ZavTabViewController::~ZavTabViewController() { platform::RunLoop::Main().CancelDelayed(this); }

std::string ZavTabViewController::DisplayTitle(const ZavItemPtr& item) const {
    return core::ZavUtil::F(item->title).value_or(item->title);
}

void ZavTabViewController::ApplyTitles() {
    titleArr.clear();
    for (const auto& item : m_showItemInfo) titleArr.push_back(DisplayTitle(item));
}

ZavItemPtr ZavTabViewController::GetChildItemsByTitle(const std::string& title) const {
    if (!m_ZavItemInfo) return nullptr;
    for (const auto& child : m_ZavItemInfo->childItems)
        if (child->title == title) return child;
    return nullptr;
}

ZavItemPtr ZavTabViewController::GetChildItemsByID(const std::string& itemID) const {
    if (!m_ZavItemInfo) return nullptr;
    for (const auto& child : m_ZavItemInfo->childItems)
        if (child->itemID == itemID) return child;
    return nullptr;
}

void ZavTabViewController::viewDidLoad() {
    ZavScrollBaseViewController::viewDidLoad();
    if (!title().empty()) {
        navitem::setNewTitle(navigationItem(), core::ZavUtil::F(title()).value_or(title()));
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_backButton = navitem::setSkinBackButton(navigationItem(), m_appDelegate, [weak] {
            if (auto self = weak.lock()) static_cast<ZavTabViewController&>(*self).buttonBack();
        });
    }
    if (!m_sInitItemTitle.empty()) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        platform::RunLoop::Main().PostDelayed(
            kInitSelectMillis,
            [weak] {
                if (auto self = weak.lock())
                    static_cast<ZavTabViewController&>(*self).SelectTitle();
            },
            this);
    }
}

void ZavTabViewController::SelectTitle() { selectTitle(m_sInitItemTitle); }

std::shared_ptr<ZavScrollBaseCell> ZavTabViewController::scrollBaseVC(ZavScrollBaseViewController&,
                                                                      size_t index) {
    auto cell = std::make_shared<ZavScrollBaseCell>();
    if (index >= m_showItemInfo.size()) return cell;
    const ZavItemPtr& item = m_showItemInfo[index];
    TabPageMakers& makers = TabPages();
    const double menuHeight = SetSize("SCSCROLL", "Height");
    bool showsBottomBar = false;
    if (item->runTag == "HqZones") {
        if (makers.hqZone) cell->cellVC = makers.hqZone(item);
    } else if (item->type == "LocalURL") {
        const std::string path = platform::Folders::Caches() + "/home/webApp/app/" + item->runTag;
        if (makers.newsList) cell->cellVC = makers.newsList(path, 1, menuHeight);
        showsBottomBar = true;
    } else if (item->type == "NetURL") {
        if (makers.newsList) cell->cellVC = makers.newsList(item->runTag, 0, menuHeight);
        showsBottomBar = true;
    } else if (item->runTag == "ZXG") {
        if (!makers.zxgvc && makers.makeZxg) {
            makers.zxgvc = makers.makeZxg();
            if (makers.zxgvc) {
                if (auto* page = dynamic_cast<TabSubPage*>(makers.zxgvc.get()))
                    page->setVcdelegate(std::shared_ptr<ZavVCProtocol>(shared_from_this(), this));
                if (makers.configureZxg) makers.configureZxg(*makers.zxgvc, ZxgRect(*view()));
            }
        }
        cell->cellVC = makers.zxgvc;
        return cell;
    } else if (item->runTag == "FIND") {
        if (makers.find) cell->cellVC = makers.find();
        showsBottomBar = true;
    }
    if (auto* page = dynamic_cast<TabSubPage*>(cell->cellVC.get())) {
        page->setVcdelegate(std::shared_ptr<ZavVCProtocol>(shared_from_this(), this));
        if (showsBottomBar) page->setHidesBottomBarWhenPushed(false);
    }
    return cell;
}

void ZavTabViewController::btnMoreClick() {
    platform::Dictionary message;
    message.Set("MSGTYPE", "EditViewController");
    message.Set("PARAM0", Titles(m_showItemInfo));
    message.Set("PARAM1", Titles(m_hideItemInfo));
    auto self = std::static_pointer_cast<ZavTabViewController>(shared_from_this());
    message.Set("PARAM2", std::shared_ptr<platform::Object>(std::make_shared<TabStripRef>(self)));
    PushToRouter(m_vcdelegate, platform::Value(std::move(message)));
}

std::shared_ptr<ZavTabViewController> ZavTabViewController::FromParam(
    const platform::Value& param) {
    auto ref = std::dynamic_pointer_cast<TabStripRef>(param.ObjectRef());
    return ref ? ref->strip() : nullptr;
}

void ZavTabViewController::reloadTab(const std::vector<std::string>& shown,
                                     const std::vector<std::string>& hidden) {
    std::vector<ZavItemPtr> newShown;
    std::vector<ZavItemPtr> newHidden;
    std::vector<std::string> ids;
    for (const auto& title : shown) {
        ZavItemPtr child = GetChildItemsByTitle(title);
        if (!child) continue;
        child->ishide = false;
        newShown.push_back(child);
        ids.push_back(child->itemID);
    }
    for (const auto& title : hidden) {
        ZavItemPtr child = GetChildItemsByTitle(title);
        if (!child) continue;
        child->ishide = true;
        newHidden.push_back(child);
    }
    m_showItemInfo = std::move(newShown);
    m_hideItemInfo = std::move(newHidden);
    ApplyTitles();
    if (m_ZavItemInfo) m_layout.setTabPersistents(m_ZavItemInfo->itemID, ids);
    m_layout.flushPersistents();
    if (isViewLoaded()) layoutByTitles();
}

void ZavTabViewController::changeLanguage() {
    ApplyTitles();
    changeScheme();
}

void ZavTabViewController::changeScheme() {
    if (isViewLoaded()) layoutByTitles();
    if (auto* zxg = dynamic_cast<TabSubPage*>(TabPages().zxgvc.get())) zxg->UpdateScheme();
}

void ZavTabViewController::flush() {
    const uint64_t index = selectedIndex();
    if (index >= m_showItemInfo.size()) return;
    auto* page = dynamic_cast<TabSubPage*>(GetSelectedVC().get());
    if (page == nullptr) return;
    const ZavItemPtr& item = m_showItemInfo[index];
    if (item->runTag == "HqZones" || item->runTag == "ZXG")
        page->flush();
    else if (item->type == "LocalURL" || item->type == "NetURL")
        page->loadPage();
}

void ZavTabViewController::setVcdelegate(PushVCHandler router) {
    m_handlerRouter = router ? std::make_shared<HandlerRouter>(std::move(router)) : nullptr;
    m_vcdelegate = m_handlerRouter;
}

void ZavTabViewController::OnPushVC(const platform::Value& message) {
    PushToRouter(m_vcdelegate, message);
}

void ZavTabViewController::buttonBack() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

}  // namespace shell
