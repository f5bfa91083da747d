#include "page_frame.h"

#include <algorithm>

#include "find_page.h"
#include "device/main_screen.h"
#include "layout_grid_page.h"
#include "nav_bar_kit.h"
#include "pack_paths.h"
#include "runloop/run_loop.h"
#include "tab_strip.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"

namespace shell {
namespace {

using platform::Dictionary;
using platform::Value;
using PageKind = ZavFrameViewController::PageKind;

constexpr size_t kToolEntries = 5;
constexpr double kImageSide = 20;

// The trade kinds a "FrameSec" child may be, with their host types.
struct TradeKind {
    const char* itemID;
    int hostType;
};
constexpr TradeKind kTradeMenus[] = {
    {"Trade.Stock", 0}, {"Trade.Credit", 1}, {"Trade.QQ", 4}, {"Trade.QH", 2}, {"Trade.GG", 3}};

// The host type of a trade kind's ID; nothing for another ID.
std::optional<int> TradeHostType(const std::string& itemID) {
    for (const TradeKind& kind : kTradeMenus)
        if (itemID == kind.itemID) return kind.hostType;
    return std::nullopt;
}

// A tool name's skin images (group "NavBar"), the state of its pressed
// image and its action; a name without a row gets a bare button.
struct ToolRow {
    const char* normal;
    const char* pressed;
    unsigned pressedState;
    void (ZavFrameViewController::*action)();
};

std::optional<ToolRow> RowOf(const std::string& tool) {
    using F = ZavFrameViewController;
    const unsigned sel = ui::kControlStateSelected;
    const unsigned hi = ui::kControlStateHighlighted;
    if (tool == "Back") return ToolRow{"back", "back_p", sel, &F::buttonBack};
    if (tool == "Grzx") return ToolRow{"grzx", "grzx_p", sel, &F::goToAccountCenter};
    if (tool == "Find") return ToolRow{"find", "find_p", hi, &F::buttonSearch};
    if (tool == "ReFresh") return ToolRow{"rfresh", "rfresh_p", hi, &F::buttonFlush};
    if (tool == "More") return ToolRow{"more", "more_p", hi, &F::btnMoreClick};
    if (tool == "ZXGEdit") return ToolRow{"edit", "edit_p", hi, &F::buttonEdit};
    if (tool == "Setting") return ToolRow{"setting", "setting_p", hi, &F::buttonSetting};
    if (tool == "ChangeTradeAcc")
        return ToolRow{"changetradeacc", "changetradeacc_p", hi, &F::buttonChangeTradeAcc};
    return std::nullopt;
}

bool HasToolList(const ZavItemPtr& item) {
    return item && item->toolbarUnit && item->toolbarUnit->size() == kToolEntries;
}

// The tool list of the item, or else of its nearest ancestor with one.
ZavItemPtr ToolOwner(ZavItemPtr item) {
    while (item && !HasToolList(item)) item = item->parentItem.lock();
    return item;
}

std::shared_ptr<ui::View> Container(double width) {
    auto container = ui::MakeView<ui::View>();
    container->setFrame(ui::Rect(0, 0, width, ZavFrameViewController::kButtonSide));
    container->setBackgroundColor(ui::Color::Clear());
    return container;
}

}  // namespace

ZavFrameViewController::ZavFrameViewController(Options options, ZavItemPtr item)
    : m_options(std::move(options)), m_ZavItemInfo(std::move(item)) {
    MessageRouter::Options routing = m_options.routing;
    routing.screens = m_options.screens;
    routing.locator = m_options.services.locator;
    routing.navigation = [this] { return navigationController(); };
    m_router = std::make_unique<MessageRouter>(std::move(routing));
}

ZavFrameViewController::~ZavFrameViewController() { platform::RunLoop::Main().CancelDelayed(this); }

std::shared_ptr<ZavVCProtocol> ZavFrameViewController::Self() {
    return std::shared_ptr<ZavVCProtocol>(shared_from_this(), this);
}

std::shared_ptr<ui::ViewController> ZavFrameViewController::Make(ScreenRequest request) {
    if (!m_options.screens) return nullptr;
    request.vcdelegate = Self();
    return m_options.screens->Make(request);
}

void ZavFrameViewController::HandRouter(const Page& page) {
    // Pages hold the frame weakly: a request that arrives after the frame
    // has gone reaches nobody.
    std::weak_ptr<ZavVCProtocol> weak = Self();
    auto handler = [weak](const Dictionary& message) { PushToRouter(weak, Value(message)); };
    if (auto* tab = dynamic_cast<ZavTabViewController*>(page.vc.get())) {
        tab->setVcdelegate(weak);
    } else if (auto* find = dynamic_cast<ZavFindMainPageViewController*>(page.vc.get())) {
        find->vcdelegate = handler;
    } else if (auto* layout = dynamic_cast<ZavViewLayoutController*>(page.vc.get())) {
        layout->vcdelegate = handler;
        layout->tabRootVC = weak_from_this();
    } else if (auto* sub = dynamic_cast<TabSubPage*>(page.vc.get())) {
        sub->setVcdelegate(weak);
    }
}

ZavFrameViewController::Page ZavFrameViewController::MakeWebPage(const ZavItemPtr& item,
                                                                 const std::string& url,
                                                                 int pageType) {
    ScreenRequest request;
    request.key = "ZavZXListViewController";
    request.item = item;
    request.params = {
        {"url", url}, {"pageType", pageType}, {"menuTitleHeight", 0.0}, {"hideTabBar", false}};
    return {PageKind::kWeb, Make(std::move(request))};
}

ZavFrameViewController::Page ZavFrameViewController::SharedZxgPage(const ZavItemPtr& item,
                                                                   bool* created) {
    // One self-selected list page serves every frame and tab strip.
    ui::ViewControllerPtr& shared = TabPages().zxgvc;
    *created = false;
    if (!shared) {
        const ui::Rect bounds = view()->bounds();
        const ControllerCustomSetting* settings = m_options.settings;
        ScreenRequest request;
        request.key = "EZavZXGController";
        request.item = item;
        request.params = {{"hideXGButton", true},
                          {"hideZSView", false},
                          {"show4Col", true},
                          {"showSyncView", settings && settings->haveSyncZXG != 0},
                          {"rect", platform::Array{0.0, 0.0, bounds.size.width,
                                                   bounds.size.height - kChromeHeight}},
                          {"syncTime", settings ? settings->zxgSyncTime : std::string()}};
        shared = Make(std::move(request));
        *created = shared != nullptr;
    }
    return {PageKind::kZxg, shared};
}

ZavFrameViewController::Page ZavFrameViewController::MakePage(const ZavItemPtr& item,
                                                              bool subPage) {
    auto byScreen = [&](const char* screen, PageKind kind, Dictionary params = {}) {
        ScreenRequest request;
        request.key = screen;
        request.item = item;
        request.params = std::move(params);
        Page page{kind, Make(std::move(request))};
        if (!page.vc) page.kind = PageKind::kNone;
        return page;
    };
    // The trade kinds and the tab template come first for a sub-page; the
    // web, list, Find and layout rules follow in the same order for both.
    Page page;
    if (subPage && item->templateName == "Tab") {
        page = byScreen("ZavTabViewController", PageKind::kTab);
    } else if (subPage && TradeHostType(item->itemID)) {
        // A trade menu has the frame as its root page, not as its router.
        return byScreen("VovUruroMenuViewController", PageKind::kTradeMenu,
                        {{"hostType", *TradeHostType(item->itemID)}});
    } else if (!subPage && item->type == "LocalURL") {
        page = MakeWebPage(item, core::CachesPath("home/webApp/app/" + item->runTag), 1);
    } else if (item->type == "NetURL") {
        page = MakeWebPage(item, item->runTag, 0);
    } else if (item->type == "LocalURL") {
        page = MakeWebPage(item, core::CachesPath("home/webApp/app/" + item->runTag), 0);
    } else if (item->runTag == "ZXG") {
        bool created = false;
        page = SharedZxgPage(item, &created);
        if (page.vc) {
            auto* zxg = dynamic_cast<TabSubPage*>(page.vc.get());
            if (zxg && (created || subPage)) zxg->UpdateScheme();
        }
    } else if (item->runTag == "ZX") {
        // The news screen with its tabs.
        page = byScreen("ZavZXMainPageViewController", PageKind::kWeb);
    } else if (item->runTag == "FIND") {
        page = byScreen("ZavFindMainPageViewController", PageKind::kFind);
        if (page.vc) m_singlefindvc = page;
    } else if (item->templateName == "ViewLayout") {
        page = byScreen("ZavViewLayoutController", PageKind::kLayout);
        if (page.vc) m_singlelayoutvc = page;
    } else if (!subPage && item->templateName == "Tab") {
        page = byScreen("ZavTabViewController", PageKind::kTab);
    }
    if (!page.vc) return {};
    HandRouter(page);
    return page;
}

std::optional<std::pair<std::string, std::string>> ZavFrameViewController::ToolImages(
    const std::string& tool) {
    const std::optional<ToolRow> row = RowOf(tool);
    if (!row) return std::nullopt;
    return std::pair<std::string, std::string>(row->normal, row->pressed);
}

void ZavFrameViewController::viewDidLoad() {
    ApplyBackground();
    if (m_ZavItemInfo->templateName == "FrameSec") {
        initFrameSec();
        return;
    }
    m_single = MakePage(m_ZavItemInfo, false);
    if (m_single.vc) {
        AddChild(m_single.vc);
        view()->addSubview(m_single.vc->viewPtr());
    }
    initNavBar(m_ZavItemInfo);
    SetFrameTitle();
}

void ZavFrameViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    // The pages were made at the screen's size less the bars, as a phone
    // makes them: a screen of another size gets them so again.
    const ui::Size screen = ui::UprightScreenSize(view());
    // The segments were sized for the screen class they were made on: a
    // window resized to another class sizes them for that one, so that
    // segments squeezed on a small window spread again on a larger one.
    if (m_segmentedControl) {
        const platform::MainScreen main = platform::GetMainScreen();
        if (m_segmentsPlacedFor != ui::Size(main.width, main.height)) {
            PlaceSegments();
            if (ui::NavigationController* nav = navigationController())
                nav->navigationBar().setNeedsLayout();
        }
    }
    if (m_single.vc && m_single.vc->isViewLoaded()) {
        ui::View* page = m_single.vc->view();
        if (page->frame().size != screen) page->setFrame(ui::Rect(page->frame().origin, screen));
    }
    if (!m_ScrollView) return;
    const double W = view()->bounds().width();
    const double H = std::max(0.0, screen.height - kChromeHeight);
    if (m_ScrollView->frame().size == ui::Size(W, H)) return;
    m_ScrollView->setFrame(ui::Rect(0, 0, W, H));
    for (size_t i = 0; i < m_vcarr.size(); ++i) {
        const ui::ViewControllerPtr& vc = m_vcarr[i].vc;
        if (!vc || !vc->isViewLoaded() || vc->view()->superview() != m_ScrollView.get()) continue;
        // The self-selected page that every frame shares keeps its place.
        const bool shared = vc == TabPages().zxgvc;
        const ui::Point at = shared ? vc->view()->frame().origin : ui::Point(double(i) * W, 0);
        vc->view()->setFrame(ui::Rect(at, ui::Size(W, H)));
    }
    m_ScrollView->setContentSize(ui::Size(W * double(m_vcarr.size()), H));
    m_ScrollView->setContentOffset(ui::Point(W * selectedIndex(), 0), false);
}

void ZavFrameViewController::ApplyBackground() {
    ZavServiceLocator* locator = m_options.services.locator;
    std::shared_ptr<core::ColourInfo> colours = locator ? locator->GetColorInfo() : nullptr;
    view()->setBackgroundColor(colours ? TableColor(colours->table_BackColor(), ui::Color::White())
                                       : ui::Color::White());
}

void ZavFrameViewController::SetFrameTitle() {
    std::string title = DisplayText(m_ZavItemInfo->title);
    const FrameConfigInfo* layout = m_options.services.layout;
    if (HasToolList(m_ZavItemInfo) && (*m_ZavItemInfo->toolbarUnit)[2] == "HomeTitle" && layout &&
        layout->hometitle)
        title = DisplayText(layout->hometitle->title);
    setTitle(title);
    navitem::setNewTitle(navigationItem(), title);
}

void ZavFrameViewController::StyleSegments() {
    if (!m_segmentedControl) return;
    m_segmentedControl->setTintColor(SchemeColor("TOPBAR", "SegBackColor_Sel"));
    m_segmentedControl->setTitleColors(SchemeColor("TOPBAR", "SegTextColor"),
                                       SchemeColor("TOPBAR", "SegTextColor_Sel"));
}

void ZavFrameViewController::PlaceSegments() {
    // Wider on tablets and taller phones; always a little lower than
    // fitted, to sit inside the bar.
    const platform::MainScreen screen = platform::GetMainScreen();
    m_segmentsPlacedFor = ui::Size(screen.width, screen.height);
    ui::Rect frame = m_segmentedControl->frame();
    frame.size = m_segmentsFitted;
    if (!(screen.IsPhoneClass() && screen.LongSide() < 660)) frame.size.width += 50;
    frame.size.height -= 4;
    // Many children would push the control past the bar's edges: it
    // keeps within the screen, the segments narrowing.
    frame.size.width = std::min(frame.size.width, screen.width - 20);
    m_segmentedControl->setFrame(frame);
}

void ZavFrameViewController::initFrameSec() {
    const auto& children = m_ZavItemInfo->childItems;
    if (children.size() != 1) {
        m_segmentedControl = ui::MakeView<ui::SegmentedControl>();
        int i = 0;
        for (const ZavItemPtr& child : children)
            m_segmentedControl->insertSegmentWithTitle(DisplayText(child->title), i++);
        m_segmentedControl->sizeToFit();
        m_segmentsFitted = m_segmentedControl->frame().size;
        if (!children.empty()) m_segmentedControl->setSelectedSegmentIndex(0);
        StyleSegments();
        PlaceSegments();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_segmentedControl->onValueChanged = [this, weak](ui::SegmentedControl&) {
            if (weak.lock()) segmentedControlSelected();
        };
        navigationItem().titleView = m_segmentedControl;
    } else {
        SetSegmentedTitle(DisplayText(children[0]->title));
    }

    const ui::Rect bounds = view()->bounds();
    m_ScrollView = ui::MakeView<ui::ScrollView>();
    m_ScrollView->setFrame(ui::Rect(0, 0, bounds.size.width, bounds.size.height - kChromeHeight));
    m_ScrollView->setDelegate(this);
    m_ScrollView->setBackgroundColor(ui::Color::Clear());
    m_ScrollView->setPagingEnabled(true);
    m_ScrollView->setShowsHorizontalScrollIndicator(false);
    const ui::Size page = m_ScrollView->frame().size;
    m_ScrollView->setContentSize(ui::Size(page.width * double(children.size()), page.height));
    view()->addSubview(m_ScrollView);

    // One slot per child, even for a child that makes no page, so that the
    // slots and the segment indexes stay in step.
    for (size_t i = 0; i < children.size(); ++i) {
        const bool sharedZxg = children[i]->runTag == "ZXG" && TabPages().zxgvc;
        Page sub = MakePage(children[i], true);
        if (sub.vc) {
            if (!sharedZxg)
                sub.vc->view()->setFrame(
                    ui::Rect(double(i) * page.width, 0, page.width, page.height));
            AddChild(sub.vc);
            m_ScrollView->addSubview(sub.vc->viewPtr());
        }
        m_vcarr.push_back(sub);
        if (i > 0) {
            Relay(sub, false, false);
        } else {
            initNavBar(children[0]);
            Relay(sub, true, false);
        }
    }
}

void ZavFrameViewController::SetSegmentedTitle(const std::string& title) {
    setTitle(title);
    navitem::setNewTitle(navigationItem(), title);
}

std::shared_ptr<ui::Button> ZavFrameViewController::GetNavButton(const std::string& tool,
                                                                 int index) {
    auto button = ui::MakeView<ui::Button>();
    button->setFrame(ui::Rect(kButtonSide * index, 0, kButtonSide, kButtonSide));
    button->setBackgroundColor(ui::Color::Clear());
    const std::optional<ToolRow> row = RowOf(tool);
    if (!row) return button;
    ZavServiceLocator* locator = m_options.services.locator;
    // The image sits in the button's left half, 20 points square: the
    // insets take 10 off the top and bottom and 20 off the right.
    auto load = [&](const char* name) -> ui::ImagePtr {
        ui::ImagePtr image = locator ? locator->GetZavSkinImg2("NavBar", name) : nullptr;
        if (!image) return nullptr;
        ui::ImagePtr fitted =
            ui::ScaledImage(*image, {kImageSide, kImageSide}, ui::Image::ScreenScale());
        return fitted ? fitted : image;
    };
    button->setImage(load(row->normal), ui::kControlStateNormal);
    button->setImage(load(row->pressed), row->pressedState);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    button->addTarget(
        [this, weak, action = row->action](ui::Button&) {
            if (weak.lock()) (this->*action)();
        },
        ui::kControlEventTouchUpInside);
    if (tool == "ReFresh") {
        m_btnFlush = button;
        m_indicator = ui::MakeView<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
        m_indicator->setFrame(ui::Rect(button->frame().origin.x, 0, 20, kButtonSide));
        m_indicator->setAutoresizingMask(
            ui::kAutoresizingFlexibleLeftMargin | ui::kAutoresizingFlexibleRightMargin |
            ui::kAutoresizingFlexibleTopMargin | ui::kAutoresizingFlexibleBottomMargin);
        m_indicator->setHidesWhenStopped(false);
        m_indicator->setHidden(true);
    }
    return button;
}

void ZavFrameViewController::initNavBar(const ZavItemPtr& item) {
    const ZavItemPtr owner = ToolOwner(item);
    if (!owner) return;
    const std::vector<std::string>& tools = *owner->toolbarUnit;
    if (m_indicator) m_indicator->removeFromSuperview();
    m_indicator.reset();
    m_btnFlush.reset();
    navigationItem().leftBarButtonItem.reset();
    navigationItem().rightBarButtonItem.reset();

    auto side = [this](const std::string& first, const std::string& second, bool pair) {
        auto barItem = std::make_shared<ui::BarButtonItem>();
        if (pair) {
            auto b0 = GetNavButton(first, 0);
            auto b1 = GetNavButton(second, 1);
            auto container = Container(2 * kButtonSide);
            if (m_indicator) container->addSubview(m_indicator);
            container->addSubview(b0);
            container->addSubview(b1);
            barItem->customView = container;
        } else {
            auto b0 = GetNavButton(first, 0);
            if (m_indicator) {
                auto container = Container(kButtonSide);
                container->addSubview(m_indicator);
                container->addSubview(b0);
                barItem->customView = container;
            } else {
                barItem->customView = b0;
            }
        }
        return barItem;
    };
    if (!tools[1].empty())
        navigationItem().leftBarButtonItem = side(tools[0], tools[1], true);
    else if (!tools[0].empty())
        navigationItem().leftBarButtonItem = side(tools[0], {}, false);
    if (!tools[3].empty())
        navigationItem().rightBarButtonItem = side(tools[3], tools[4], true);
    else if (!tools[4].empty())
        navigationItem().rightBarButtonItem = side(tools[4], {}, false);
    if (ui::NavigationController* nav = navigationController())
        if (nav->topViewController() == this) nav->UpdateBar();
}

int ZavFrameViewController::selectedIndex() const {
    return m_segmentedControl ? m_segmentedControl->selectedSegmentIndex() : m_selected;
}

ZavItemPtr ZavFrameViewController::SelectedChild() const {
    const int index = selectedIndex();
    const auto& children = m_ZavItemInfo->childItems;
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return children[size_t(index)];
}

void ZavFrameViewController::segmentedControlSelected() {
    if (!m_ScrollView) return;
    const int index = selectedIndex();
    m_ScrollView->setContentOffset(
        ui::Point(m_ScrollView->frame().size.width * index, m_ScrollView->contentOffset().y),
        false);
    if (ZavItemPtr child = SelectedChild()) initNavBar(child);
    DoSegChanged();
}

void ZavFrameViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const double width = view()->frame().size.width;
    if (width <= 0) return;
    const int index = int(scroll.contentOffset().x / width);
    if (m_segmentedControl)
        m_segmentedControl->setSelectedSegmentIndex(index);
    else
        m_selected = index;
    if (ZavItemPtr child = SelectedChild()) initNavBar(child);
    DoSegChanged();
}

void ZavFrameViewController::SelectSeg(std::string_view itemID) {
    const auto& children = m_ZavItemInfo->childItems;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->itemID != itemID) continue;
        if (m_segmentedControl)
            m_segmentedControl->setSelectedSegmentIndex(int(i));
        else
            m_selected = int(i);
        if (m_ScrollView)
            m_ScrollView->setContentOffset(ui::Point(m_ScrollView->frame().size.width * double(i),
                                                     m_ScrollView->contentOffset().y),
                                           false);
        initNavBar(children[i]);
        DoSegChanged();
    }
}

void ZavFrameViewController::DoSegChanged() {
    const int selected = selectedIndex();
    for (size_t i = 0; i < m_vcarr.size(); ++i) Relay(m_vcarr[i], int(i) == selected, false);
    if (m_ZavItemInfo->itemID != "Trade") return;
    const ZavItemPtr child = SelectedChild();
    if (!child || !m_options.activateTradeAccount) return;
    if (child->itemID == "Trade.Stock")
        m_options.activateTradeAccount(0);
    else if (child->itemID == "Trade.Credit")
        m_options.activateTradeAccount(1);
}

bool ZavFrameViewController::gestureRecognizerShouldBegin() const {
    ui::NavigationController* nav = navigationController();
    return !nav || nav->viewControllers().size() != 1;
}

void ZavFrameViewController::Relay(const Page& page, bool appeared, bool animated) {
    if (!page.vc) return;
    if (appeared)
        page.vc->viewDidAppear(animated);
    else
        page.vc->viewDidDisappear(animated);
}

void ZavFrameViewController::viewDidAppear(bool animated) {
    Relay(m_single, true, animated);
    if (m_singlefindvc.vc != m_single.vc) Relay(m_singlefindvc, true, animated);
    if (m_singlelayoutvc.vc != m_single.vc) Relay(m_singlelayoutvc, true, animated);
    const int selected = selectedIndex();
    for (size_t i = 0; i < m_vcarr.size(); ++i) Relay(m_vcarr[i], int(i) == selected, animated);
}

void ZavFrameViewController::viewDidDisappear(bool animated) {
    Relay(m_single, false, animated);
    if (m_singlefindvc.vc != m_single.vc) Relay(m_singlefindvc, false, animated);
    if (m_singlelayoutvc.vc != m_single.vc) Relay(m_singlelayoutvc, false, animated);
    for (const Page& page : m_vcarr) Relay(page, false, animated);
}

void ZavFrameViewController::FlushPage(const Page& page) {
    ui::ViewController* vc = page.vc.get();
    switch (page.kind) {
        case PageKind::kTab:
            if (auto* tab = dynamic_cast<ZavTabViewController*>(vc)) tab->flush();
            break;
        case PageKind::kFind:
            if (auto* find = dynamic_cast<ZavFindMainPageViewController*>(vc)) find->flush();
            break;
        case PageKind::kLayout:
            if (auto* layout = dynamic_cast<ZavViewLayoutController*>(vc)) layout->flush();
            break;
        case PageKind::kWeb:
            if (auto* web = dynamic_cast<TabSubPage*>(vc)) web->loadPage();
            break;
        case PageKind::kZxg:
            if (auto* zxg = dynamic_cast<TabSubPage*>(vc)) zxg->flush();
            break;
        case PageKind::kTradeMenu:
            if (auto* trade = dynamic_cast<SchemeAware*>(vc)) trade->changeLanguage();
            break;
        case PageKind::kNone:
            break;
    }
}

void ZavFrameViewController::buttonFlush() {
    NavItemFlush();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        kStopFlushMillis,
        [this, weak] {
            if (weak.lock()) NavItemStopFlush();
        },
        this);
    if (m_ZavItemInfo->templateName == "FrameSec") {
        const int selected = selectedIndex();
        if (selected >= 0 && size_t(selected) < m_vcarr.size())
            FlushPage(m_vcarr[size_t(selected)]);
    } else {
        FlushPage(m_single);
    }
}

void ZavFrameViewController::NavItemFlush() {
    navitem::ShowRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ZavFrameViewController::NavItemStopFlush() {
    navitem::HideRefreshSpinner(m_indicator.get(), m_btnFlush.get());
}

void ZavFrameViewController::SchemePage(const Page& page) {
    ui::ViewController* vc = page.vc.get();
    switch (page.kind) {
        case PageKind::kTab:
            if (auto* tab = dynamic_cast<ZavTabViewController*>(vc)) tab->changeScheme();
            break;
        case PageKind::kFind:
            if (auto* find = dynamic_cast<ZavFindMainPageViewController*>(vc)) find->changeScheme();
            break;
        case PageKind::kLayout:
            if (auto* layout = dynamic_cast<ZavViewLayoutController*>(vc)) layout->changeScheme();
            break;
        case PageKind::kWeb:
            if (auto* web = dynamic_cast<TabSubPage*>(vc)) web->UpdateScheme();
            break;
        case PageKind::kZxg:
            if (auto* zxg = dynamic_cast<TabSubPage*>(vc)) zxg->UpdateScheme();
            break;
        case PageKind::kTradeMenu:
            if (auto* trade = dynamic_cast<SchemeAware*>(vc)) trade->changeScheme();
            break;
        case PageKind::kNone:
            break;
    }
}

void ZavFrameViewController::LanguagePage(const Page& page) {
    ui::ViewController* vc = page.vc.get();
    switch (page.kind) {
        case PageKind::kTab:
            if (auto* tab = dynamic_cast<ZavTabViewController*>(vc)) tab->changeLanguage();
            break;
        case PageKind::kFind:
            if (auto* find = dynamic_cast<ZavFindMainPageViewController*>(vc))
                find->changeLanguage();
            break;
        case PageKind::kLayout:
            if (auto* layout = dynamic_cast<ZavViewLayoutController*>(vc)) layout->changeLanguage();
            break;
        case PageKind::kZxg:
            if (auto* zxg = dynamic_cast<TabSubPage*>(vc)) zxg->UpdateScheme();
            break;
        case PageKind::kWeb:
        case PageKind::kTradeMenu:
            if (auto* page2 = dynamic_cast<SchemeAware*>(vc)) page2->changeLanguage();
            break;
        case PageKind::kNone:
            break;
    }
}

void ZavFrameViewController::changeScheme() {
    // Find and layout sub-pages are redrawn once, with the sub-pages.
    for (const Page& page : m_vcarr) SchemePage(page);
    SchemePage(m_single);
    if (m_vcarr.empty()) {
        if (m_singlefindvc.vc != m_single.vc) SchemePage(m_singlefindvc);
        if (m_singlelayoutvc.vc != m_single.vc) SchemePage(m_singlelayoutvc);
    }
    if (isViewLoaded()) ApplyBackground();
    StyleSegments();
    if (m_ZavItemInfo->templateName == "FrameSec") {
        if (ZavItemPtr child = SelectedChild()) initNavBar(child);
    } else {
        initNavBar(m_ZavItemInfo);
    }
}

void ZavFrameViewController::changeLanguage() {
    for (const Page& page : m_vcarr) LanguagePage(page);
    LanguagePage(m_single);
    if (m_vcarr.empty()) {
        if (m_singlefindvc.vc != m_single.vc) LanguagePage(m_singlefindvc);
        if (m_singlelayoutvc.vc != m_single.vc) LanguagePage(m_singlelayoutvc);
    }
    if (m_ZavItemInfo->templateName == "FrameSec") {
        const auto& children = m_ZavItemInfo->childItems;
        if (m_segmentedControl) {
            for (size_t i = 0; i < children.size(); ++i)
                m_segmentedControl->setTitle(DisplayText(children[i]->title), int(i));
        } else if (children.size() == 1) {
            SetSegmentedTitle(DisplayText(children[0]->title));
        }
    } else {
        SetFrameTitle();
    }
}

void ZavFrameViewController::popToRootViewController() {
    if (ui::NavigationController* nav = navigationController())
        nav->popToRootViewControllerAnimated(false);
}

std::string ZavFrameViewController::tabImageName() const {
    return m_ZavItemInfo->image.empty() ? "tab_self" : m_ZavItemInfo->image;
}

std::string ZavFrameViewController::tabTitle() const {
    return DisplayText(m_ZavItemInfo->image.empty() ? m_ZavItemInfo->subtitle
                                                    : m_ZavItemInfo->title);
}

std::optional<std::string> ZavFrameViewController::tabImageTitle() const {
    if (!m_ZavItemInfo->image.empty()) return std::nullopt;
    return DisplayText(m_ZavItemInfo->title);
}

void ZavFrameViewController::showMaskView() { m_mask.Show(*view()); }

void ZavFrameViewController::hideMaskView() { m_mask.Hide(); }

void ZavFrameViewController::buttonBack() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavFrameViewController::goToAccountCenter() {
    if (m_options.services.goToAccountCenter) m_options.services.goToAccountCenter();
}

void ZavFrameViewController::buttonSearch() {
    if (ZavServiceLocator* locator = m_options.services.locator)
        if (core::MainToolBarProtocol* toolBar = locator->GetMainToolBarProtocol())
            toolBar->PopSearchController();
}

void ZavFrameViewController::Push(const char* screen, ScreenRequest request) {
    request.key = screen;
    std::shared_ptr<ui::ViewController> page = Make(std::move(request));
    if (!page) return;
    page->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController* nav = navigationController())
        nav->pushViewController(std::move(page), true);
}

void ZavFrameViewController::buttonEdit() { Push("ZavZXGController", {}); }

void ZavFrameViewController::buttonSetting() {
    ScreenRequest request;
    if (m_options.services.layout) request.item = m_options.services.layout->grzxBottomParentItem;
    request.params = {{"bFromLeftView", true}};
    Push("SettingViewController", std::move(request));
}

void ZavFrameViewController::buttonChangeTradeAcc() { Push("ZavAccountManagerViewController", {}); }

void ZavFrameViewController::OnPushVC(const Value& message) {
    m_router->options().owner = Self();
    m_router->OnPushVC(message);
}

}  // namespace shell
