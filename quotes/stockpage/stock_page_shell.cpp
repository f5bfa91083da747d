// The stock page shell: construction, the navigation bar with its title,
// buttons and more-menu, the self-selected toggle, the mask, the second
// page's close and the appearance calls it hands its page controllers.
#include "stock_page_shell.h"

#include "colour_set.h"
#include "device/main_screen.h"
#include "message_router.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace quotes {

namespace {

constexpr double kShellMenuWidth = 150;
constexpr double kShellMenuRowHeight = 44;
constexpr double kShellMenuSeconds = 0.1;
// The open menu's soft shadow, which lifts it off the page's header under it.
const ui::Shadow kShellMenuShadow{ui::Color::Black(), {0, 2}, 6, 0.35};

ui::Color ShellColour(std::string_view group, std::string_view attr) {
    const core::Colour c = core::ZavColorSet::sharedInstance().GetColor(group, attr);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

std::shared_ptr<ui::Button> ShellBarButton(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                                           const char* image, const char* pressed,
                                           std::function<void()> action) {
    // The picture takes the left half of the 40-point cell, 10 points from
    // its top and bottom.
    auto b = std::make_shared<ui::Button>(ui::Rect{frame.origin.x, frame.origin.y + 10,
                                                   frame.size.width - 20, frame.size.height - 20});
    // Drawn to the button's size: the skin's pictures are larger than the
    // 20-point mark they show.
    b->setBackgroundImage(locator.GetZavSkinImg2("NavBar", image), ui::kControlStateNormal);
    b->setBackgroundImage(locator.GetZavSkinImg2("NavBar", pressed), ui::kControlStateHighlighted);
    b->addTarget([action = std::move(action)](ui::Button&) { action(); },
                 ui::kControlEventTouchUpInside);
    return b;
}

struct ShellMenuRow {
    const char* id;
    const char* title;  // the second title when the state is on
    const char* titleOn;
};
const ShellMenuRow kShellMenuRows[] = {
    {"GGMORE_OPZXG", "添加自选", "取消自选"},   {"GGMORE_TJTX", "添加提醒", "取消提醒"},
    {"GGMORE_FXDQQ", "分享到QQ", nullptr},      {"GGMORE_FXDQQKJ", "分享到QQ空间", nullptr},
    {"GGMORE_FXDPYQ", "分享到朋友圈", nullptr}, {"GGMORE_FXDWX", "分享到微信", nullptr},
    {"GGMORE_FXDWB", "分享到微博", nullptr},
};

}  // namespace

ZavNewGGViewController::ZavNewGGViewController(core::ZAVCoreSDKDelegate& locator, Options options)
    : m_locator(locator), m_options(std::move(options)) {
    m_ggvc1 = MakePageController();
}

// The page as the trade side sees it: the shell while it lives.
class ShellTradeHost : public StockPageTradeHost {
public:
    explicit ShellTradeHost(ZavNewGGViewController* shell) : m_shell(shell) {}
    void Forget() { m_shell = nullptr; }
    void OnPushVC(const platform::Dictionary& message) override {
        if (m_shell) m_shell->OnPushVC(message);
    }
    void QuickTradeShown() override {
        if (!m_shell) return;
        m_shell->shown()->RedirectToZst();
        for (auto* page : {m_shell->first(), m_shell->second()})
            if (page) page->SetSdjyShowFlag(true);
    }
    ui::NavigationController* TradeNavigation() override {
        return m_shell ? m_shell->navigationController() : nullptr;
    }
    void showMaskView() override {
        if (m_shell) m_shell->showMaskView();
    }
    void hideMaskView() override {
        if (m_shell) m_shell->hideMaskView();
    }

private:
    ZavNewGGViewController* m_shell;
};

const std::shared_ptr<StockPageTradeHost>& ZavNewGGViewController::tradeHost() {
    if (!m_tradeHost) m_tradeHost = std::make_shared<ShellTradeHost>(this);
    return m_tradeHost;
}

void ZavNewGGViewController::HideQuickTrade() {
    if (m_tradeHost)
        platform::NotificationCenter::Default().Post(
            kStockPageTradeHideNotice, platform::Value(),
            platform::Value(std::static_pointer_cast<platform::Object>(m_tradeHost)));
}

ZavNewGGViewController::~ZavNewGGViewController() {
    platform::RunLoop::Main().CancelDelayed(this);
    HideQuickTrade();
    if (m_tradeHost) static_cast<ShellTradeHost&>(*m_tradeHost).Forget();
    for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
        if (page) {
            page->setVcdelegatex(nullptr);
            page->pageShown = nullptr;
        }
}

void ZavNewGGViewController::ShowLearnedName() {
    const platform::Dictionary* secu = ShownSecurity();
    if (secu == nullptr || !(*secu)["ZQNAME"].StringValue().empty() || !shown()) return;
    const EZavGgMainView* page = shown()->GetCurrentView();
    // The title names the security of the page on screen.
    if (!page || page->m_zqcode != (*secu)["ZQCODE"].StringValue()) return;
    if (!page->m_zqname || page->m_zqname->empty()) return;
    const std::string name = core::ZavUtil::F(*page->m_zqname).value_or(*page->m_zqname);
    setTitle(name);
    if (m_titleName) m_titleName->setText(name);
}

void ZavNewGGViewController::FollowPage(const EZavGgMainViewController* controller,
                                        const platform::Dictionary& secu) {
    const bool second = controller != nullptr && controller == m_ggvc2.get();
    if (!second && controller != m_ggvc1.get()) return;
    platform::Dictionary& held = second ? m_secu2 : m_secu1;
    if (held["ZQCODE"].StringValue() == secu["ZQCODE"].StringValue() &&
        held["ZQSETCODE"].IntValue() == secu["ZQSETCODE"].IntValue())
        return;
    // A swipe to another security: the title, the code the reminders use,
    // the self-selected toggle and the menu act on the page shown.
    held = secu;
    if (m_nShowGGView != (second ? 2u : 1u)) return;
    m_setcode = secu["ZQSETCODE"].StringValue();
    const std::string name = secu["ZQNAME"].StringValue();
    setTitle(name.empty() ? secu["ZQCODE"].StringValue() : name);
    ShowNavBar(held, second);
    ShowLearnedName();
}

void ZavNewGGViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    // The view gets its place under the navigation bar only when it is laid
    // out on the stack: the page controllers (and the quick-trade bar at
    // the foot of a page) take its size then, and after every resize.
    const ui::Size size = view()->bounds().size;
    if (size.width == m_laidOut.width && size.height == m_laidOut.height) return;
    m_laidOut = size;
    for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
        if (page) page->Resize(view()->bounds());
}

std::shared_ptr<EZavGgMainViewController> ZavNewGGViewController::MakePageController() {
    auto page = std::make_shared<EZavGgMainViewController>(m_locator);
    ZavNewGGViewController* self = this;
    page->setVcdelegatex([self](const platform::Dictionary& m) { self->OnPushVC(m); });
    const EZavGgMainViewController* controller = page.get();
    page->pageShown = [self, controller](const platform::Dictionary& secu) {
        self->FollowPage(controller, secu);
    };
    page->m_ggoemDelegate = [self](const std::string& node, int index,
                                   const platform::Dictionary& secu) {
        return self->zavGetHqggNodesView2(node, index, secu);
    };
    return page;
}

void ZavNewGGViewController::ShowGG(const platform::Array& securities) {
    if (securities.empty() || !securities.front().IsDictionary()) return;
    m_secu1 = securities.front().Dict();
    const std::string name = m_secu1["ZQNAME"].StringValue();
    setTitle(name.empty() ? m_secu1["ZQCODE"].StringValue() : name);
    m_ggvc1->InitWithGGInfos(securities, 0);
}

void ZavNewGGViewController::Attach(const std::shared_ptr<EZavGgMainViewController>& page) {
    page->zavGGNavigationController = navigationController();
    view()->addSubview(page->viewPtr());
}

void ZavNewGGViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const double screenLong = platform::GetMainScreen().LongSide();
    const double W = screenLong < 660 ? 100 : 120;
    auto title = std::make_shared<ui::View>(ui::Rect{0, 0, W, 40});
    m_titleName = std::make_shared<ui::Label>(ui::Rect{0, 4, W, 16});
    m_titleName->setFont(ui::Font::BoldSystemFont(14));
    m_titleName->setTextAlignment(ui::TextAlignment::kCenter);
    m_titleName->setTextColor(ShellColour("TOPBAR", "TxtColor"));
    m_titleName->setText(core::ZavUtil::F(m_secu1["ZQNAME"].StringValue()).value_or(""));
    m_titleCode = std::make_shared<ui::Label>(ui::Rect{0, 22, W, 14});
    m_titleCode->setFont(ui::Font::BoldSystemFont(10));
    m_titleCode->setTextAlignment(ui::TextAlignment::kCenter);
    m_titleCode->setTextColor(ShellColour("TOPBAR", "SubTxtColor"));
    m_titleCode->setText(m_secu1["ZQCODE"].StringValue());
    title->addSubview(m_titleName);
    title->addSubview(m_titleCode);
    navigationItem().titleView = title;
    m_setcode = m_secu1["ZQSETCODE"].StringValue();
    m_nShowGGView = 1;

    auto left = std::make_shared<ui::View>(ui::Rect{0, 0, 80, 40});
    m_btnBack =
        ShellBarButton(m_locator, {0, 0, 40, 40}, "back", "back_p", [this] { buttonBack(); });
    m_btnClose =
        ShellBarButton(m_locator, {40, 0, 40, 40}, "close", "close_p", [this] { buttonClose(); });
    m_btnClose->setHidden(true);
    left->addSubview(m_btnBack);
    left->addSubview(m_btnClose);
    navigationItem().leftBarButtonItem = std::make_shared<ui::BarButtonItem>();
    navigationItem().leftBarButtonItem->customView = left;

    auto right = std::make_shared<ui::View>(ui::Rect{0, 0, 80, 40});
    m_btnSearch =
        ShellBarButton(m_locator, {0, 0, 40, 40}, "find", "find_p", [this] { buttonSearch(); });
    right->addSubview(m_btnSearch);
    if (m_options.moreItems.size() == 1) {
        m_btnZXG =
            ShellBarButton(m_locator, {40, 0, 40, 40}, "zxgadd", "zxgadd", [this] { buttonZXG(); });
        right->addSubview(m_btnZXG);
        SetZxgImage(IsListed(m_secu1));
        view()->addSubview(m_ggvc1->viewPtr());
    } else {
        m_btnMore = ShellBarButton(m_locator, {40, 0, 40, 40}, "more", "more_p",
                                   [this] { btnMoreClick(); });
        right->addSubview(m_btnMore);
        view()->addSubview(m_ggvc1->viewPtr());
        m_backgoundButton = std::make_shared<ui::Button>(ui::Rect{});
        m_backgoundButton->addTarget([this](ui::Button&) { btnMoreClick(); },
                                     ui::kControlEventTouchUpInside);
        view()->addSubview(m_backgoundButton);
        BuildMenu();
        view()->addSubview(m_dropdownList);
    }
    navigationItem().rightBarButtonItem = std::make_shared<ui::BarButtonItem>();
    navigationItem().rightBarButtonItem->customView = right;
    m_ggvc1->Resize(view()->bounds());
    m_laidOut = view()->bounds().size;
}

void ZavNewGGViewController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
        if (page && page->isViewLoaded() && page->view()->frame() != bounds) page->Resize(bounds);
    // The More menu hangs from the bar's right end.
    if (m_dropdownList) {
        ui::Rect list = m_dropdownList->frame();
        list.origin.x = bounds.width() - kShellMenuWidth;
        m_dropdownList->setFrame(list);
        if (m_isOpened) m_backgoundButton->setFrame(bounds);
    }
}

// ---- Appearance: handed to the page controller shown ----

void ZavNewGGViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
        if (page) page->zavGGNavigationController = navigationController();
    shown()->viewWillAppear(animated);
}

void ZavNewGGViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    shown()->viewDidAppear(animated);
}

void ZavNewGGViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    shown()->viewWillDisappear(animated);
}

void ZavNewGGViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    shown()->viewDidDisappear(animated);
}

// ---- Navigation bar ----

bool ZavNewGGViewController::IsListed(const platform::Dictionary& secu) const {
    const auto list = m_locator.GetZXGProtocol();
    return list && !secu.Empty() && list->IsInZXG(platform::Value(secu));
}

void ZavNewGGViewController::SetZxgImage(bool listed) {
    m_zxgListed = listed;
    if (!m_btnZXG) return;
    const char* name = listed ? "zxgdel" : "zxgadd";
    m_btnZXG->setImage(m_locator.GetZavSkinImg2("NavBar", name), ui::kControlStateNormal);
    m_btnZXG->setImage(m_locator.GetZavSkinImg2("NavBar", name), ui::kControlStateHighlighted);
}

void ZavNewGGViewController::ShowNavBar(const platform::Dictionary& secu, bool second) {
    if (m_titleName) m_titleName->setText(secu["ZQNAME"].StringValue());
    if (m_titleCode) m_titleCode->setText(secu["ZQCODE"].StringValue());
    SetZxgImage(IsListed(secu));
    if (m_btnClose) m_btnClose->setHidden(!second);
    BuildMenu();
}

void ZavNewGGViewController::ChangeNavBar1() { ShowNavBar(m_secu1, false); }

void ZavNewGGViewController::ChangeNavBar2() { ShowNavBar(m_secu2, true); }

const platform::Dictionary* ZavNewGGViewController::ShownSecurity() const {
    if (m_nShowGGView == 1) return &m_secu1;
    if (m_nShowGGView == 2) return &m_secu2;
    return nullptr;
}

void ZavNewGGViewController::buttonZXG() {
    const platform::Dictionary* secu = ShownSecurity();
    const auto list = m_locator.GetZXGProtocol();
    if (secu != nullptr && list) {
        // The toggle shows what the list holds afterwards: a refused add
        // (a full list) leaves it showing "add".
        if (list->IsInZXG(platform::Value(*secu)))
            list->DelZXG(platform::Value(*secu));
        else
            list->AddZXG(platform::Value(*secu));
        SetZxgImage(list->IsInZXG(platform::Value(*secu)));
    }
    BuildMenu();
}

void ZavNewGGViewController::buttonBack() {
    HideQuickTrade();
    for (auto* page : {m_ggvc1.get(), m_ggvc2.get()})
        if (page) page->SetSdjyShowFlag(false);
    // The page's refresh ends with it.
    shown()->Back();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavNewGGViewController::buttonClose() {
    if (m_nShowGGView != 2) return;
    m_nShowGGView = 1;
    // The reminders pair the shown code with this market code: it follows
    // the first security again.
    m_setcode = m_secu1["ZQSETCODE"].StringValue();
    m_secu2 = platform::Dictionary();
    ChangeNavBar1();
    if (m_ggvc2) {
        m_ggvc2->viewWillDisappear(false);
        m_ggvc2->view()->removeFromSuperview();
        m_ggvc2->viewDidDisappear(false);
        m_ggvc2->setVcdelegatex(nullptr);
        m_ggvc2->pageShown = nullptr;
        m_ggvc2.reset();
    }
    m_ggvc1->viewWillAppear(false);
    m_ggvc1->view()->setAlpha(1.0);
    m_ggvc1->viewDidAppear(false);
    HideQuickTrade();
    m_ggvc1->SetSdjyShowFlag(false);
}

void ZavNewGGViewController::buttonSearch() {
    core::MainToolBarProtocol* bar = m_locator.GetMainToolBarProtocol();
    if (bar == nullptr) return;
    if (bar->IsSearchControllerPoped()) {
        if (ui::NavigationController* nav = navigationController())
            nav->popViewControllerAnimated(true);
        return;
    }
    bar->PopSearchController();
}

// ---- More-menu ----

bool ZavNewGGViewController::IsMenuItem(const std::string& id) {
    for (const ShellMenuRow& r : kShellMenuRows)
        if (id == r.id) return true;
    return false;
}

void ZavNewGGViewController::BuildMenu() {
    if (m_btnZXG && m_options.moreItems.size() == 1) return;
    if (!m_dropdownList) {
        const double w = platform::GetMainScreen().width;
        m_dropdownList =
            std::make_shared<ui::View>(ui::Rect{w - kShellMenuWidth, 0, kShellMenuWidth, 0});
        m_dropdownList->setBackgroundColor(ShellColour("Pop_News", "BackColor"));
        m_dropdownList->setClipsToBounds(true);
        m_dropdownList->setBorderWidth(0.5);
    }
    m_dropdownList->setBorderColor(ShellColour("Pop_News", "DivideColor"));
    for (auto& row : m_menuRows) row->removeFromSuperview();
    m_menuRows.clear();
    const platform::Dictionary* secu = ShownSecurity();
    const bool listed = secu != nullptr && IsListed(*secu);
    for (size_t i = 0; i < m_options.moreItems.size(); ++i) {
        const std::string& id = m_options.moreItems[i];
        std::string title;
        for (const ShellMenuRow& r : kShellMenuRows)
            if (id == r.id)
                title = r.titleOn && id == "GGMORE_OPZXG" && listed ? r.titleOn : r.title;
        auto row = std::make_shared<ui::Button>(
            ui::Rect{0, kShellMenuRowHeight * double(i), kShellMenuWidth, kShellMenuRowHeight});
        row->setTitle(core::ZavUtil::F(title).value_or(title), ui::kControlStateNormal);
        row->setTitleColor(ShellColour("Pop_News", "TxtColor"), ui::kControlStateNormal);
        row->setTitleFont(ui::Font::SystemFont(15));
        row->addTarget(
            [this, id](ui::Button&) {
                btnMoreClick();
                if (id == "GGMORE_OPZXG")
                    buttonZXG();
                else if (auto it = menuActions.find(id); it != menuActions.end() && it->second)
                    it->second();
                BuildMenu();
            },
            ui::kControlEventTouchUpInside);
        // Every row but the self-selected one starts with a divider.
        if (id != "GGMORE_OPZXG") {
            auto line = std::make_shared<ui::View>(ui::Rect{0, 0, kShellMenuWidth, 0.5});
            line->setBackgroundColor(id == "GGMORE_FXDQQKJ"
                                         ? ui::Color::Black()
                                         : ShellColour("Pop_News", "DivideColor"));
            line->setUserInteractionEnabled(false);
            row->addSubview(line);
        }
        m_dropdownList->addSubview(row);
        m_menuRows.push_back(row);
    }
}

void ZavNewGGViewController::btnMoreClick() {
    if (!m_dropdownList) return;
    ui::Rect list = m_dropdownList->frame();
    if (m_isOpened) {
        list.size.height = 0;
        ui::View::animate(kShellMenuSeconds, [&] {
            m_dropdownList->setFrame(list);
            m_backgoundButton->setFrame({});
        });
        m_dropdownList->setShadow({});
        m_isOpened = false;
        return;
    }
    m_dropdownList->setShadow(kShellMenuShadow);
    list.size.height = kShellMenuRowHeight * double(m_options.moreItems.size());
    ui::View::animate(kShellMenuSeconds, [&] {
        m_dropdownList->setFrame(list);
        m_backgoundButton->setFrame(view()->bounds());
    });
    view()->bringSubviewToFront(m_backgoundButton.get());
    view()->bringSubviewToFront(m_dropdownList.get());
    m_isOpened = true;
}

// ---- Overlays ----

ui::View* ZavNewGGViewController::maskView() const { return m_mask.view(); }

void ZavNewGGViewController::showMaskView() { m_mask.Show(*view()); }

void ZavNewGGViewController::hideMaskView() { m_mask.Hide(); }

void ZavNewGGViewController::closeOrientation() {
    if (m_ggvc1) m_ggvc1->OnZstDoubleClick();
}

ui::ViewPtr ZavNewGGViewController::zavGetHqggNodesView2(const std::string& node, int,
                                                         const platform::Dictionary& secu) {
    // The trade button bar belongs to order entry, which leaves its maker
    // in the registry; without it the page keeps the bar's strip empty.
    if (node != kStockPageTradeBarKey) return nullptr;
    const platform::Value maker = m_locator.CenterobjectForKey(kStockPageTradeBarKey);
    auto bars = std::dynamic_pointer_cast<StockPageTradeBarMaker>(maker.ObjectRef());
    if (!bars) return nullptr;
    ZavNewGGViewController* self = this;
    std::weak_ptr<ui::ViewController> alive = weak_from_this();
    return bars->MakeTradeBar(secu, [self, alive](const platform::Dictionary& message) {
        if (alive.lock()) self->OnPushVC(message);
    });
}

}  // namespace quotes
