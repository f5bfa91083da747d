#include "main_frame.h"

#include <algorithm>

#include "colour_info.h"
#include "colour_set.h"
#include "configurable_base_page.h"
#include "frame_page.h"
#include "main_tab_host.h"
#include "nav_bar_kit.h"
#include "skin_record.h"
#include "zav_core.h"
#include "zav_util.h"

namespace shell {
namespace {

// The trade kinds of the "Trade" item's children and their host types.
constexpr std::pair<const char*, int> kTradeKinds[] = {
    {"Trade.Stock", 0}, {"Trade.Credit", 1}, {"Trade.QH", 2}, {"Trade.GG", 3}, {"Trade.QQ", 4}};

}  // namespace

MainFrame::MainFrame(Options options) : m_options(std::move(options)) {}

MainFrame::~MainFrame() = default;

void MainFrame::Detach() {
    if (ZavServiceLocator* locator = m_options.services.locator) {
        if (locator->GetMainToolBarProtocol() == this) locator->setMainToolBarPro(nullptr);
        locator->curTabController = nullptr;
    }
}

std::shared_ptr<ui::NavigationController> MainFrame::addTabVC(
    std::shared_ptr<ui::ViewController> page) {
    auto nav = std::make_shared<ui::NavigationController>(std::move(page));
    // The bar is made and skinned here, before the navigation loads: a
    // tab's page loads when its tab first shows, not when the frame is
    // built (its first requests then find the quote session open).
    auto bar = ui::MakeView<ui::NavigationBar>();
    ApplyNavigationBarSkin(*bar);
    nav->setNavigationBar(bar);
    m_navBars.emplace_back(nav, bar);
    return nav;
}

void MainFrame::ApplyNavigationBarSkin(ui::NavigationController& nav) const {
    // Every screen pushed on a tab goes back with the skin's back button,
    // also one that sets no left button of its own; made anew with the
    // skin, so that a skin change shows the new skin's picture.
    if (ZavServiceLocator* locator = m_options.services.locator)
        nav.setBackItemMaker([locator](std::function<void()> back) {
            return navitem::SkinBackItem(*locator, std::move(back));
        });
    if (nav.isViewLoaded()) return ApplyNavigationBarSkin(nav.navigationBar());
    for (const auto& [made, bar] : m_navBars)
        if (made.lock().get() == &nav) ApplyNavigationBarSkin(*bar);
}

void MainFrame::ApplyNavigationBarSkin(ui::NavigationBar& bar) {
    bar.setBackgroundColor(SchemeColor("TOPBAR", "BackColor"));
    bar.titleLabel().setTextColor(SchemeColor("TOPBAR", "TxtColor"));
}

std::shared_ptr<ui::ViewController> MainFrame::MakeTabPage(const ZavItemPtr& item) {
    ScreenRequest request;
    request.item = item;
    if (item->templateName == "Custom") {
        // The page class the RunTag names, made with the application
        // delegate; without one the item gets no tab.
        request.key = item->runTag;
        return screens().Make(request);
    }
    request.key =
        item->templateName == "ViewLayout" ? "SettingViewController" : "ZavFrameViewController";
    if (auto page = screens().Make(request)) return page;
    // Until the page's subsystem registers it: the base page of the item.
    return std::make_shared<ConfigurableBasePage>(m_options.services, item->itemID);
}

void MainFrame::CollectTradeSegments(const ZavItemPtr& item,
                                     std::vector<std::pair<std::string, int>>* segments) const {
    for (const ZavItemPtr& child : item->childItems) {
        for (const auto& [id, hostType] : kTradeKinds)
            if (child->itemID == id) segments->emplace_back(DisplayText(child->title), hostType);
    }
}

void MainFrame::GotoMainView() {
    if (m_bGotoMainView) return;
    m_bGotoMainView = true;

    m_tabHost = m_options.makeTabHost ? m_options.makeTabHost(kTabBarHeight)
                                      : std::make_shared<MainTabHost>(kTabBarHeight);
    m_tabHost->setBackgroundImageName(m_options.tabbarBackImg0);
    m_tabHost->setTabEdgeColor(ui::Color::Clear());
    m_tabHost->setTabStrokeColor(ui::Color::Clear());
    m_tabHost->setDrawTabEffect(false);
    // A tap on the tab already selected changes nothing.
    m_tabHost->didTouchSelectedTab = [](size_t) {};
    ApplyTabColours();

    if (m_options.settings) changeScheme(uint32_t(m_options.settings->schemeType));

    std::vector<std::shared_ptr<ui::NavigationController>> tabs;
    m_tabvc.clear();
    std::vector<std::pair<std::string, int>> segments;
    if (m_options.services.layout) {
        for (const ZavItemPtr& item : m_options.services.layout->frameItems) {
            if (!item) continue;
            int tab = -1;
            if (auto page = MakeTabPage(item)) {
                tab = int(m_tabvc.size());
                tabs.push_back(addTabVC(page));
                m_tabvc.push_back(std::move(page));
            }
            m_itemTabs.push_back(tab);
            if (item->itemID == "Trade") CollectTradeSegments(item, &segments);
        }
    }
    if (m_options.setTradeSegments) m_options.setTradeSegments(std::move(segments));

    ScreenRequest login;
    login.key = "VovUruroLoginControllerV2";
    m_tradeLogin = screens().Make(login);
    if (m_tradeLogin && m_options.setTradeLogin) m_options.setTradeLogin(m_tradeLogin);

    if (!tabs.empty()) m_tabHost->setViewControllers(std::move(tabs));
    // Pages made before the skin was applied take its navigation bar look.
    for (const auto& nav : m_tabHost->viewControllers()) ApplyNavigationBarSkin(*nav);

    std::shared_ptr<ui::ViewController> host = m_tabHost->controller();
    AddChild(host);
    if (isViewLoaded()) {
        host->view()->setFrame(view()->bounds());
        view()->addSubview(host->viewPtr());
    }
    if (ZavServiceLocator* locator = m_options.services.locator) {
        locator->setMainToolBarPro(this);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        locator->curTabController = [this, weak]() -> std::shared_ptr<ui::NavigationController> {
            return weak.lock() ? GetCurTabController() : nullptr;
        };
    }
    if (!m_accountView) MakeDrawer();
    if (isVisible()) {
        host->BeginAppearanceTransition(true, false);
        host->EndAppearanceTransition();
    }
    if (m_options.afterBuild) m_options.afterBuild();
}

void MainFrame::MakeDrawer() {
    if (!isViewLoaded()) return;
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width() - bounds.width() / 6;
    ScreenRequest request;
    request.key = "ZavAccountCenterViewController";
    request.params.Set("width", width);
    request.params.Set("height", bounds.height());
    m_accountView = screens().Make(request);
    if (!m_accountView) return;
    AddChild(m_accountView);
    ui::View* drawerView = m_accountView->view();
    drawerView->setFrame(ui::Rect(-width, 0, width, bounds.height()));
    // Closed, the drawer is out of sight and out of reach whatever the
    // window's size: its rows are laid out for the width it was made at,
    // and a narrower window would otherwise bring their right ends in.
    drawerView->setClipsToBounds(true);
    drawerView->setHidden(true);
    if (m_tabHost) m_tabHost->controller()->view()->setFrame(bounds);
    view()->addSubview(m_accountView->viewPtr());
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_leftSwipe =
        std::make_shared<ui::SwipeGestureRecognizer>([this, weak](ui::GestureRecognizer& g) {
            if (weak.lock()) handleSwipes(static_cast<ui::SwipeGestureRecognizer&>(g));
        });
    m_leftSwipe->setDirection(ui::SwipeGestureRecognizer::kLeft);
    drawerView->addGestureRecognizer(m_leftSwipe);
}

void MainFrame::loadView() {
    ui::ViewController::loadView();
    view()->setBackgroundColor(ui::Color::Black());
    if (m_tabHost) {
        m_tabHost->controller()->view()->setFrame(view()->bounds());
        view()->addSubview(m_tabHost->controller()->viewPtr());
    }
    if (m_bGotoMainView && !m_accountView) MakeDrawer();
}

void MainFrame::viewWillLayoutSubviews() {
    if (!m_tabHost) return;
    const ui::Rect bounds = view()->bounds();
    ui::View* host = m_tabHost->controller()->view();
    const double x = m_drawerOpen ? bounds.width() - bounds.width() / 6 : 0;
    host->setFrame(ui::Rect(x, 0, bounds.width(), bounds.height()));
    if (m_navsearchvc) m_navsearchvc->view()->setFrame(bounds);
    // The drawer keeps five sixths of the screen's width, at its side.
    if (m_accountView && m_accountView->isViewLoaded()) {
        const double width = bounds.width() - bounds.width() / 6;
        m_accountView->view()->setFrame(
            ui::Rect(m_drawerOpen ? 0 : -width, 0, width, bounds.height()));
    }
    if (m_fakeButton) m_fakeButton->setFrame(ui::Rect(0, 0, bounds.width() / 6, bounds.height()));
    // The pop-ups' dimmed cover keeps covering the whole screen.
    if (ui::View* cover = popupCover()) cover->setFrame(bounds);
}

std::vector<ui::ViewController*> MainFrame::VisibleChildren() const {
    std::vector<ui::ViewController*> shown;
    if (m_tabHost) shown.push_back(m_tabHost->controller().get());
    if (m_navsearchvc) shown.push_back(m_navsearchvc.get());
    return shown;
}

std::shared_ptr<ui::NavigationController> MainFrame::GetCurTabController() const {
    return m_tabHost ? m_tabHost->GetCurTabController() : nullptr;
}

std::shared_ptr<ui::NavigationController> MainFrame::FrontNavigation() const {
    if (m_bShowSearchVC && m_navsearchvc) return m_navsearchvc;
    return GetCurTabController();
}

void MainFrame::selectTabByIndex(size_t index) {
    if (m_tabHost) m_tabHost->selectByIndex(index);
}

void MainFrame::selectTabByIndexNotChangeView(size_t index) {
    if (m_tabHost) m_tabHost->selectTabByIndex(index);
}

int MainFrame::TabOfItem(size_t position) const {
    return position < m_itemTabs.size() ? m_itemTabs[position] : -1;
}

void MainFrame::selectTab(std::string_view itemID) {
    if (!m_options.services.layout || !m_tabHost) return;
    const auto& items = m_options.services.layout->frameItems;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // An item that got no tab moves the tabs after it: the item's own
        // tab is selected, not the tab at the item's position.
        const int tab = TabOfItem(i);
        if (items[i]->itemID == itemID) {
            if (tab >= 0) m_tabHost->selectByIndex(size_t(tab));
            return;
        }
        for (const ZavItemPtr& child : items[i]->childItems) {
            if (child->itemID != itemID || tab < 0) continue;
            m_tabHost->selectByIndex(size_t(tab));
            if (auto* page = dynamic_cast<FrameTabPage*>(m_tabvc[size_t(tab)].get()))
                page->SelectSeg(itemID);
        }
    }
}

void MainFrame::selectJYTab() {
    if (!m_options.services.layout || !m_tabHost) return;
    const auto& items = m_options.services.layout->frameItems;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->itemID == "Trade") {
            if (TabOfItem(i) >= 0) m_tabHost->selectByIndex(size_t(TabOfItem(i)));
            return;
        }
    }
}

void MainFrame::PopSearchController() {
    // A second search over the first would leave the first behind when the
    // search closes: the call is ignored while one is shown.
    if (m_bShowSearchVC || !isViewLoaded()) return;
    ScreenRequest request;
    request.key = "ZavSearchController";
    m_searchvc = screens().Make(request);
    if (!m_searchvc) return;
    m_navsearchvc = addTabVC(m_searchvc);
    AddChild(m_navsearchvc);
    m_navsearchvc->view()->setFrame(view()->bounds());
    const bool visible = isVisible();
    if (visible) m_navsearchvc->BeginAppearanceTransition(true, false);
    view()->addSubview(m_navsearchvc->viewPtr());
    if (visible) m_navsearchvc->EndAppearanceTransition();
    m_navsearchvc->view()->setAlpha(1);
    if (m_tabHost) m_tabHost->controller()->view()->setAlpha(0);
    m_bShowSearchVC = true;
}

void MainFrame::CloseSearchController() {
    if (m_bShowSearchVC && m_navsearchvc) {
        m_navsearchvc->view()->setAlpha(0);
        if (m_tabHost) m_tabHost->controller()->view()->setAlpha(1);
        // The keyboard goes away with the search's text field.
        if (ui::Responder* focused = ui::Responder::Current()) focused->resignFirstResponder();
        const bool visible = isVisible();
        if (visible) m_navsearchvc->BeginAppearanceTransition(false, false);
        m_navsearchvc->view()->removeFromSuperview();
        if (visible) m_navsearchvc->EndAppearanceTransition();
        RemoveChild(m_navsearchvc.get());
        m_navsearchvc.reset();
        m_searchvc.reset();
    }
    m_bShowSearchVC = false;
}

void MainFrame::HideToolBar() {
    if (m_tabHost) m_tabHost->hideTabBar(false);
}

void MainFrame::ShowToolBar() {
    if (m_tabHost) m_tabHost->showTabBar(false);
}

bool MainFrame::IsToolBarHide() { return m_tabHost && m_tabHost->isTabBarHide(); }

ui::View* MainFrame::popupCover() {
    for (const ui::ViewPtr& sub : view()->subviews())
        if (sub->tag() == kPopupCoverTag) return sub.get();
    return nullptr;
}

void MainFrame::ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> popup,
                                              int animationType) {
    if (m_bShowPopupView || !popup) return;
    m_bShowPopupView = true;
    ui::View* cover = popupCover();
    if (!cover) {
        auto made = ui::MakeView<ui::View>();
        made->setFrame(view()->bounds());
        made->setBackgroundColor(ui::Color::Black());
        made->setTag(kPopupCoverTag);
        view()->addSubview(made);
        cover = made.get();
    }
    cover->setAlpha(kPopupCoverAlpha);
    presentPopupViewController(std::move(popup), animationType);
}

void MainFrame::ZavDismissPopupViewControllerWithanimationType(int animationType) {
    m_bShowPopupView = false;
    dismissPopupViewControllerWithAnimationType(animationType);
    if (ui::View* cover = popupCover())
        ui::View::animate(kPopupCoverFadeSeconds, [cover] { cover->setAlpha(0); });
}

void MainFrame::ZavPresentPopupViewController(std::shared_ptr<ui::ViewController> popup,
                                              int animationType, ui::ViewController* from) {
    if (from) from->presentPopupViewController(std::move(popup), animationType);
}

void MainFrame::ZavDismissPopupViewControllerWithanimationType(int animationType,
                                                               ui::ViewController* from) {
    if (from) from->dismissPopupViewControllerWithAnimationType(animationType);
}

void MainFrame::showLeftViewController(bool open) {
    if (auto nav = GetCurTabController()) nav->popToRootViewControllerAnimated(false);
    if (!m_accountView || !m_tabHost || !isViewLoaded()) return;
    ui::View* drawerView = m_accountView->view();
    ui::View* host = m_tabHost->controller()->view();
    const ui::Rect bounds = view()->bounds();
    const double strip = bounds.width() / 6;
    if (!open) {
        CloseDrawer();
        return;
    }
    m_drawerOpen = true;
    drawerView->setHidden(false);
    ui::View::animate(kDrawerSlideSeconds, [&] {
        ui::Rect f = drawerView->frame();
        drawerView->setFrame(ui::Rect(0, f.y(), f.width(), f.height()));
        ui::Rect h = host->frame();
        host->setFrame(ui::Rect(h.width() - strip, h.y(), h.width(), h.height()));
        if (!m_fakeButton) {
            m_fakeButton = ui::MakeView<ui::Button>();
            m_fakeButton->setFrame(ui::Rect(0, 0, strip, bounds.height()));
            m_fakeButton->setBackgroundColor(ui::Color::Clear());
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            m_fakeButton->addTarget(
                [this, weak](ui::Button&) {
                    if (weak.lock()) btnFakeClick();
                },
                ui::kControlEventTouchUpInside);
            host->addSubview(m_fakeButton);
        }
        m_fakeButton->setHidden(false);
        host->bringSubviewToFront(m_fakeButton.get());
    });
    if (m_options.drawerUpdateData) m_options.drawerUpdateData(*m_accountView);
}

void MainFrame::btnFakeClick() { CloseDrawer(); }

void MainFrame::handleSwipes(const ui::SwipeGestureRecognizer& swipe) {
    if (swipe.recognizedDirection() & ui::SwipeGestureRecognizer::kLeft) CloseDrawer();
}

void MainFrame::CloseDrawer() {
    if (!m_accountView || !m_tabHost) return;
    m_drawerOpen = false;
    ui::View* drawerView = m_accountView->view();
    ui::View* host = m_tabHost->controller()->view();
    const ui::Rect bounds = view()->bounds();
    if (m_fakeButton) m_fakeButton->setHidden(true);
    std::weak_ptr<ui::View> drawer = drawerView->weak_from_this();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ui::View::animate(
        kDrawerSlideSeconds,
        [&] {
            ui::Rect f = drawerView->frame();
            drawerView->setFrame(ui::Rect(f.x() - f.width(), f.y(), f.width(), f.height()));
            host->setFrame(bounds);
        },
        [this, drawer, weak](bool) {
            // Hidden once out of sight, unless it was opened again meanwhile.
            auto view = drawer.lock();
            if (view && weak.lock() && !m_drawerOpen) view->setHidden(true);
        });
}

void MainFrame::ApplyTabColours() {
    if (!m_tabHost) return;
    m_tabHost->setSelectedTextColor(SchemeColor("BOTTOMBAR", "BtnTxtColor_Sel"));
    m_tabHost->setTextColor(SchemeColor("BOTTOMBAR", "BtnTxtColor"));
}

void MainFrame::changeScheme(uint32_t scheme) {
    if (m_options.settings) {
        m_options.settings->schemeType = scheme;
        m_options.settings->flush();
    }
    if (m_options.services.locator) m_options.services.locator->ChangeScheme(int32_t(scheme));
    core::ZavUtil::SetSkinScheme(scheme);
    ApplyTabColours();
    if (m_options.services.locator)
        if (auto colours = m_options.services.locator->GetColorInfo())
            colours->setStateBar_Color(
                core::ZavColorSet::sharedInstance().GetColor("TOPBAR", "BackColor"));
    if (m_tabHost) {
        m_tabHost->setBackgroundImageName(scheme != 0 ? m_options.tabbarBackImg0
                                                      : m_options.tabbarBackImg1);
        m_tabHost->setTabNeedsDisplay();
        for (const auto& nav : m_tabHost->viewControllers()) ApplyNavigationBarSkin(*nav);
    }
    if (m_options.tradeChangeScheme) m_options.tradeChangeScheme();
    for (const auto& page : m_tabvc) {
        if (auto* frame = dynamic_cast<FrameTabPage*>(page.get())) {
            frame->changeScheme();
            frame->popToRootViewController();
        } else if (auto* aware = dynamic_cast<SchemeAware*>(page.get())) {
            aware->changeScheme();
        }
    }
    if (!m_options.skinRecordPath.empty()) ChangeBindInfo(m_options.skinRecordPath, scheme);
}

void MainFrame::onChangeLanguage() {
    if (m_tabHost) m_tabHost->setTabNeedsDisplay();
    for (const auto& page : m_tabvc)
        if (auto* aware = dynamic_cast<SchemeAware*>(page.get())) aware->changeLanguage();
}

}  // namespace shell
