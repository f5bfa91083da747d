// The stock page controller's set-up, life cycle, refresh timer and the
// entry points that hand it securities.
#include "stock_page_controller.h"

#include <clock.h>

#include "chart_widget_support.h"
#include "colour_info.h"
#include "custom_setting.h"
#include "device/main_screen.h"
#include "page_style.h"
#include "session_mgr_protocol.h"
#include "stock_page_chart_services.h"
#include "stock_page_controller_receiver.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

// Landscape chart captions are larger only on the 736-point phone.
float LandscapeChartFontSize() { return charts::ChartScreen::Is736Phone() ? 11.0f : 9.0f; }

}  // namespace

EZavGgMainViewController::EZavGgMainViewController(core::ZAVCoreSDKDelegate& locator,
                                                   float viewHeight)
    : m_SDKDelegate(locator),
      m_receiver(std::make_shared<Receiver>(this)),
      m_viewheight(viewHeight) {}

EZavGgMainViewController::~EZavGgMainViewController() {
    GiveBackLandscapeShape(false);
    StopTimer();
    if (m_popTimer) m_popTimer->Invalidate();
    Subscribe(false);
    m_receiver->Forget();
    if (m_chartHost) m_chartHost->Forget();
    if (m_ezst) m_ezst->setM_delegate(nullptr);
    if (m_efxt) m_efxt->setM_delegate(nullptr);
    for (auto& page : m_pages) {
        if (!page) continue;
        page->vcdelegate = nullptr;
        page->ProcessCfgView();
    }
    vcdelegate = nullptr;
}

// ---- Securities ----

void EZavGgMainViewController::InitWithGGInfos(const platform::Array& securities,
                                               uint64_t showIndex) {
    if (m_hasList) return;
    ReInitWithGGInfos(securities, showIndex);
}

void EZavGgMainViewController::ReInitWithGGInfos(const platform::Array& securities,
                                                 uint64_t showIndex) {
    m_hasList = true;
    m_zqinfos.clear();
    for (const platform::Value& v : securities)
        if (v.IsDictionary()) m_zqinfos.push_back(v.Dict());
    m_initSelectIndex = showIndex;
    ApplySingleSecurityRule();
    if (isViewLoaded()) LayoutPager();
}

void EZavGgMainViewController::ApplySingleSecurityRule() {
    if (m_zqinfos.size() != 1) return;
    const platform::Dictionary& s = m_zqinfos.front();
    m_bjyswitchflag = s["JYTARGET"].IntValue() == 999;
    const std::string name = s["ZQNAME"].StringValue();
    if (!name.empty()) {
        SetNavigationTitle(name);
        return;
    }
    // Without a name the level-2 component, when one is registered, is
    // asked for it; it answers through OnHQMmpRecive.
    const platform::Value l2 = m_SDKDelegate.CenterobjectForKey("ZavL2HqProtocol");
    (void)l2;
}

bool EZavGgMainViewController::OnHQMmpRecive(const platform::Dictionary& answer) {
    if (answer.Size() < 8) return false;
    SetNavigationTitle(answer["ZQMC"].StringValue());
    return true;
}

void EZavGgMainViewController::SetNavigationTitle(const std::string& title) { setTitle(title); }

const platform::Dictionary* EZavGgMainViewController::FirstSecurity() const {
    return m_zqinfos.empty() ? nullptr : &m_zqinfos.front();
}

ui::NavigationController* EZavGgMainViewController::Navigation() const {
    return zavGGNavigationController ? zavGGNavigationController : navigationController();
}

void EZavGgMainViewController::setVcdelegatex(
    std::function<void(const platform::Dictionary&)> router) {
    vcdelegate = std::move(router);
    for (auto& page : m_pages)
        if (page) page->vcdelegate = vcdelegate;
}

void EZavGgMainViewController::RunRouter(const platform::Dictionary& message) const {
    if (vcdelegate) vcdelegate(message);
}

// ---- Set-up ----

void EZavGgMainViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto colours = m_SDKDelegate.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              ui::Color::White());
    view()->setBackgroundColor(back);
    ui::Rect page = view()->bounds();
    if (m_viewheight > 0) page.size.height = m_viewheight;
    m_blastzsttick = false;
    m_nlastzsttick = 0;

    m_tableView = std::make_shared<ui::ScrollView>(page);
    m_tableView->setPagingEnabled(true);
    m_tableView->setBounces(true);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setShowsHorizontalScrollIndicator(false);
    m_tableView->setBackgroundColor(m_SDKDelegate.GetColorStyle() == 1 ? ui::Color::Clear() : back);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    m_maskview = std::make_shared<ui::View>(page);
    m_maskview->setBackgroundColor(back);
    m_maskview->setAlpha(0);
    view()->addSubview(m_maskview);

    // The full-screen charts exist for the controller's life and are only
    // shown or hidden; their frame is a landscape one.
    const platform::MainScreen screen = platform::GetMainScreen();
    const ui::Rect landscape{0, 0, screen.height, screen.width};
    const float font = LandscapeChartFontSize();
    auto chartColours = charts::SharedChartColours(m_SDKDelegate);
    m_chartHost = std::make_shared<StockPageChartHost>(this, m_SDKDelegate);
    m_ezst = charts::EZavZstView::Create(landscape, 15, font, font, chartColours);
    m_ezst->setM_delegate(m_chartHost);
    m_ezst->m_bdynaMode = true;
    m_ezst->SetMineflag(false);
    m_ezst->m_bhasfxtbut = false;
    m_ezst->setAlpha(0);
    m_ezst->layoutButton();
    m_ezst->m_bzszqmode = m_bzsmode != 0;
    view()->addSubview(m_ezst);

    m_efxt = charts::EZavFxtView::initWithFrame(landscape, 13, 12, 30, font, font, true,
                                                chartColours, true);
    m_efxt->setM_delegate(m_chartHost.get());
    m_efxt->setAlpha(0);
    if (const auto settings = m_SDKDelegate.GetCustomSetting())
        m_efxt->setfqFlagx(settings->nfqflag);
    m_efxt->setM_bdynaMode(true);
    m_efxt->setM_bdrawrightflag(true);
    m_efxt->m_bhasperiodbut = m_efxt->m_bhaszstbut = m_efxt->m_bhaszbbut = false;
    m_efxt->m_bhashisbut = m_efxt->m_bhasfqbut = false;
    m_efxt->layoutButton();
    view()->addSubview(m_efxt);

    progressInd = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    progressInd->setFrame({0, 0, 20, 20});
    progressInd->setTag(101);
    view()->addSubview(progressInd);

    m_timefreq = 5;
    StartTimer();
    if (m_hasList) LayoutPager();
}

// ---- Life cycle ----

void EZavGgMainViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The bar shows unless a full-screen chart was left open.
    if (ui::NavigationController* nav = Navigation()) nav->setNavigationBarHidden(m_bfullscreen);
    if (!m_bFirstAppear && !m_Timer) StartTimer();
    // A full-screen chart left open lies in landscape again.
    if (m_bfullscreen && !m_landscapeShape) {
        TakeLandscapeShape();
        for (ui::View* chart :
             {static_cast<ui::View*>(m_ezst.get()), static_cast<ui::View*>(m_efxt.get())})
            if (m_landscapeShape && chart->alpha() > 0) ShowLandscape(*chart);
    }
}

void EZavGgMainViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The screens under it stand upright.
    GiveBackLandscapeShape();
}

void EZavGgMainViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!m_ggview) m_bviewdidapear = true;
    m_appeared = true;
    RegisterNotices();
    Subscribe(true);
}

void EZavGgMainViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    m_appeared = false;
    if (m_Timer) {
        StopTimer();
        m_bFirstAppear = false;
    }
    if (SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr()) session->UnregHQCacheNotify();
    Subscribe(false);
}

void EZavGgMainViewController::RegisterNotices() {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    HQCacheNotifyParam param(std::static_pointer_cast<HQCacheNotifyProtocol>(m_receiver));
    param.pageID = PageId();
    session->RegHQCacheNotify(param);
}

void EZavGgMainViewController::Subscribe(bool on) {
    SessionMgrProtocol* session = m_SDKDelegate.GetSessionMgr();
    if (session == nullptr) return;
    if (m_subscribed) {
        session->HQDataMaintainUnSubscribeStock(m_subscribedCode, int(m_subscribedMarket));
        m_subscribed = false;
    }
    if (!on) return;
    // The pushed quotes followed are those of the security on screen.
    const platform::Dictionary* s =
        m_shownIndex < m_zqinfos.size() ? &m_zqinfos[m_shownIndex] : FirstSecurity();
    if (s == nullptr) return;
    m_subscribedCode = (*s)["ZQCODE"].StringValue();
    m_subscribedMarket = (*s)["ZQSETCODE"].IntValue();
    if (m_subscribedCode.empty()) return;
    session->HQDataMaintainSubscribeStock(m_subscribedCode, int(m_subscribedMarket));
    m_subscribed = true;
}

void EZavGgMainViewController::StartTimer() {
    StopTimer();
    m_Timer = platform::RunLoop::Main().ScheduleTimer(int64_t(m_timefreq) * 1000, true,
                                                      [this](platform::Timer&) { OnTime(); });
}

void EZavGgMainViewController::StopTimer() {
    if (m_Timer) m_Timer->Invalidate();
    m_Timer.reset();
}

// ---- Timer ----

bool EZavGgMainViewController::InFlight(int64_t sentAt) const {
    return sentAt != 0 && clib::ClockMonotonicMillis() - sentAt < kLostAfterMillis;
}

void EZavGgMainViewController::OnTime() {
    if (m_ezst->alpha() != 1.0) {
        if (m_efxt->alpha() == 1.0 && !m_efxt->touching()) {
            if (!InFlight(m_fxtSentAt)) FetchFxtInfo(m_cur_fxzst_secu, m_efxt->periodIndex);
            return;
        }
        if (m_ggview) m_ggview->_FlushHQ();
        return;
    }
    if (m_ezst->m_bhisflag) return;
    if (int64_t(clib::ClockWallSeconds()) - m_nlastzsttick > 59) {
        if (!InFlight(m_zstSentAt)) FetchZstInfo(0, m_cur_fxzst_secu);
    } else if (m_ezst->m_bhavemmpflag && !InFlight(m_mmpSentAt)) {
        FetchMmpInfo(m_cur_fxzst_secu);
    }
}

// ---- Commands ----

void EZavGgMainViewController::Back() {
    // Leaving the page ends its refresh for good; a later appearance starts
    // it again.
    StopTimer();
    m_bFirstAppear = false;
}

void EZavGgMainViewController::OnPopView() {
    if (ui::NavigationController* nav = Navigation()) {
        nav->setNavigationBarHidden(false);
        nav->popToRootViewControllerAnimated(false);
    }
}

void EZavGgMainViewController::OnToolbarRefresh() {
    if (m_ggview) m_ggview->_FlushHQ1();
}

void EZavGgMainViewController::startAnimate() {
    ui::View& chart =
        m_efxt->alpha() == 1.0 ? static_cast<ui::View&>(*m_efxt) : static_cast<ui::View&>(*m_ezst);
    const ui::Rect f = chart.frame();
    progressInd->setFrame(
        {f.origin.x + (f.size.width - 20) / 2, f.origin.y + (f.size.height - 20) / 2, 20, 20});
    view()->bringSubviewToFront(progressInd.get());
    progressInd->startAnimating();
}

void EZavGgMainViewController::stopAnimate() {
    if (progressInd) progressInd->stopAnimating();
}

void EZavGgMainViewController::RedirectToZst() {
    if (m_ezst->alpha() != 1.0 && m_efxt->alpha() != 1.0 && m_ggview) m_ggview->ShowZst(false);
}

void EZavGgMainViewController::SetZsFlag(int8_t flag) {
    m_bzsmode = flag;
    m_ezst->m_bzszqmode = flag != 0;
    m_efxt->setM_bzsmode(flag != 0);
}

}  // namespace quotes
