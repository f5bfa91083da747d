// The stock page controller's pager and chart switching: one page per
// security in a horizontal pager, built when it first shows and kept; the
// shown page receives the page operations and the cache notices. A tap on
// a page's small chart lays the same chart full screen in landscape over
// the pager; inside full screen the charts switch between one day, five
// days, a past day and the K-line, and a double tap returns to the pager.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "colour_info.h"
#include "custom_setting.h"
#include "device/main_screen.h"
#include "page_style.h"
#include "position_info.h"
#include "stock_page_controller.h"
#include "ui/navigation_controller.h"
#include "ui/root_host.h"
#include "ui/view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr double kPagerQuarterTurn = M_PI / 2;
constexpr double kPagerFlipSeconds = 0.5;

bool CarriesQuickTradeBar(const std::string& kind, int style) {
    return kind == "ABGG" || kind == "HKGG" || kind == "SBGG" || (style == 2 && kind == "MAINQH");
}

}  // namespace

// ---- Pages ----

EZavGgMainView* EZavGgMainViewController::PageAt(size_t row) const {
    return row < m_pages.size() ? m_pages[row].get() : nullptr;
}

void EZavGgMainViewController::LayoutPager() {
    if (!m_tableView) return;
    m_pages.resize(m_zqinfos.size());
    const ui::Size size = m_tableView->bounds().size;
    m_tableView->setContentSize({size.width * double(m_zqinfos.size()), size.height});
    if (m_zqinfos.empty()) return;
    const size_t row = m_initSelectIndex < m_zqinfos.size() ? size_t(m_initSelectIndex) : 0;
    selectIndex(row);
}

void EZavGgMainViewController::Resize(const ui::Rect& frame) {
    view()->setFrame(frame);
    ui::Rect page{0, 0, frame.size.width, frame.size.height};
    if (m_landscapeShape) {
        // The pages wait under the cover, as they were, for the upright
        // screen to come back; the chart shown fills the landscape one.
        m_maskview->setFrame(page);
        for (ui::View* chart :
             {static_cast<ui::View*>(m_ezst.get()), static_cast<ui::View*>(m_efxt.get())})
            if (chart->alpha() > 0) PlaceFullScreenChart(*chart, page);
        return;
    }
    if (m_viewheight > 0) page.size.height = m_viewheight;
    m_tableView->setFrame(page);
    m_maskview->setFrame(page);
    m_tableView->setContentSize({page.size.width * double(m_zqinfos.size()), page.size.height});
    const auto sizes = m_SDKDelegate.GetPosInfo();
    const double barHeight = sizes ? sizes->GGBtnBar_Height() : 0;
    for (size_t row = 0; row < m_pages.size(); ++row) {
        if (!m_pages[row]) continue;
        const double h = page.size.height - (PageHasBar(row) ? barHeight : 0);
        m_pages[row]->setFrame({page.size.width * double(row), 0, page.size.width, h});
        if (m_zavjyview && m_zavjyview->superview() && PageHasBar(row) &&
            m_zavjyview->frame().origin.x == m_pages[row]->frame().origin.x)
            m_zavjyview->setFrame({page.size.width * double(row), h, page.size.width, barHeight});
    }
    m_tableView->setContentOffset({page.size.width * double(m_shownIndex), 0});
}

bool EZavGgMainViewController::PageHasBar(size_t row) const {
    const platform::Dictionary& s = m_zqinfos[row];
    const std::string kind = m_SDKDelegate.GetBreedTypeStr(int16_t(s["ZQSETCODE"].IntValue()),
                                                           s["ZQCODE"].StringValue());
    const auto settings = m_SDKDelegate.GetCustomSetting();
    return CarriesQuickTradeBar(kind, settings ? int(settings->nStyle) : 0);
}

void EZavGgMainViewController::BuildPage(size_t row) {
    if (row >= m_zqinfos.size() || m_pages[row]) return;
    const platform::Dictionary& s = m_zqinfos[row];
    const std::string code = s["ZQCODE"].StringValue();
    const int32_t setcode = int32_t(s["ZQSETCODE"].IntValue());
    const bool withBar = PageHasBar(row);
    const ui::Rect frame = m_tableView->bounds();
    const double w = frame.size.width;
    const double h = m_viewheight > 0 ? m_viewheight : frame.size.height;
    const auto sizes = m_SDKDelegate.GetPosInfo();
    const double barHeight = sizes ? sizes->GGBtnBar_Height() : 0;
    const double pageHeight = withBar ? h - barHeight : h;
    const std::string name = s["ZQNAME"].StringValue();
    auto page = std::make_shared<EZavGgMainView>(
        ui::Rect{w * double(row), 0, w, pageHeight}, code,
        s.Find("ZQNAME") ? std::optional<std::string>(name) : std::nullopt, setcode,
        int32_t(s["TARGET"].IntValue()), m_SDKDelegate);
    page->vcdelegate = vcdelegate;
    if (m_SDKDelegate.GetColorStyle() == 1) page->setBackgroundColor(ui::Color::Clear());
    page->setTag(101);
    page->m_pageid = PageId();
    // The page's chart taps open this controller's full-screen charts, its
    // information list and web parts this controller's detail screens.
    page->ggCtrlPro = this;
    m_bviewdidapear = false;
    m_tableView->addSubview(page);
    m_pages[row] = page;
    if (withBar) {
        if (!m_zavjyview && m_ggoemDelegate)
            m_zavjyview = m_ggoemDelegate("ZAVOEMSDJY", 999, m_zqinfos.front());
        if (m_zavjyview) {
            m_zavjyview->removeFromSuperview();
            m_zavjyview->setFrame({w * double(row), pageHeight, w, barHeight});
            m_tableView->addSubview(m_zavjyview);
        }
    }
}

void EZavGgMainViewController::ShowPage(size_t row) {
    if (row >= m_zqinfos.size()) return;
    BuildPage(row);
    const bool changed = m_ggview != m_pages[row];
    m_shownIndex = row;
    m_ggview = m_pages[row];
    if (!changed) return;
    // The page's first refresh; the cache notices of its requests come to
    // this controller, and the pushed quotes followed are the shown ones.
    m_ggview->_FlushHQ();
    RegisterNotices();
    if (m_appeared) Subscribe(true);
}

void EZavGgMainViewController::selectIndex(size_t row) {
    if (!m_tableView || row >= m_zqinfos.size()) return;
    m_tableView->setContentOffset({m_tableView->bounds().size.width * double(row), 0});
    ShowPage(row);
}

bool EZavGgMainViewController::keyCommand(const ui::KeyEvent& key) {
    // Escape over a full-screen chart is its close button: back to the
    // pager, not off the page.
    if (key.code == ui::KeyCode::kEscape && key.modifiers == ui::kModifierNone && m_bfullscreen) {
        if (m_efxt && m_efxt->alpha() > 0)
            m_efxt->OnExitFullScreen();
        else if (m_ezst)
            m_ezst->OnExitFullScreen();
        return true;
    }
    if (key.code != ui::KeyCode::kPageUp && key.code != ui::KeyCode::kPageDown) return false;
    if (key.modifiers != ui::kModifierNone || m_bfullscreen || !m_tableView ||
        !m_tableView->isScrollEnabled() || m_zqinfos.size() < 2)
        return false;
    // As a swipe: the pager glides to the neighbouring page, which shows
    // when it comes to rest; at either end of the list it stays.
    const size_t row = m_shownIndex;
    const size_t next = key.code == ui::KeyCode::kPageDown ? std::min(row + 1, m_zqinfos.size() - 1)
                                                           : (row > 0 ? row - 1 : 0);
    if (next != row)
        m_tableView->setContentOffset({m_tableView->bounds().size.width * double(next), 0}, true);
    return true;
}

void EZavGgMainViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
    // Pages that come into sight are built so that the scroll shows them.
    const double w = scroll.bounds().size.width;
    if (w <= 0) return;
    const double x = scroll.contentOffset().x;
    const auto first = size_t(std::max(0.0, std::floor(x / w)));
    BuildPage(first);
    BuildPage(first + 1);
}

void EZavGgMainViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
    const double w = scroll.bounds().size.width;
    if (w <= 0) return;
    ShowPage(size_t(std::max(0.0, std::round(scroll.contentOffset().x / w))));
}

void EZavGgMainViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scroll) {
    scrollViewDidEndDecelerating(scroll);
}

void EZavGgMainViewController::OnInnerTickSingleClick() {
    if (!vcdelegate || !m_ggview) return;
    platform::Dictionary secu = m_ggview->GetSecuAsDict();
    const int decimals = m_ggview->m_sinHqInfo.xsflag;
    char close[64];
    std::snprintf(close, sizeof close, "%.*f", std::clamp(decimals, 0, 6),
                  double(m_ggview->m_sinHqInfo.closeP));
    secu.Set("CLOSEP", std::string(close));
    secu.Set("XSFLAG", std::to_string(decimals));
    RunRouter({{"MSGTYPE", "HQ_TICK"}, {"PARAM0", platform::Array{platform::Value(secu)}}});
}

// ---- Full-screen frames ----

ui::Rect EZavGgMainViewController::GetFxZstFrame() const {
    const platform::MainScreen screen = platform::GetMainScreen();
    const double H = screen.height, W = screen.width;
    if (H == 480) return {-80, 80, 480, W};
    if (H == 414 || H == 736) return {-161, 161, H, W};
    if (H == 667) return {-146, 146, 667, W};
    if (H == 568) return {-124, 124, 568, W};
    // Any other screen: turned about its centre the chart covers it.
    return {(W - H) / 2, (H - W) / 2, H, W};
}

ui::Rect EZavGgMainViewController::GetFxZstFrame2() const {
    const platform::MainScreen screen = platform::GetMainScreen();
    return {0, 0, screen.width, screen.height};
}

// ---- Entering and leaving full screen ----

void EZavGgMainViewController::EnterFullScreen() {
    m_bfullscreen = true;
    if (ui::NavigationController* nav = Navigation()) nav->setNavigationBarHidden(true);
    m_maskview->setAlpha(1.0);
    view()->bringSubviewToFront(m_maskview.get());
    TakeLandscapeShape();
}

void EZavGgMainViewController::TakeLandscapeShape() {
    ui::RootHost* host = view()->host();
    m_landscapeShape = host != nullptr && host->RequestLandscape(this);
    if (!m_landscapeShape) return;
    // The chart covers the whole landscape screen: a tab bar still shown
    // goes while it does.
    core::MainToolBarProtocol* bar = m_SDKDelegate.GetMainToolBarProtocol();
    if (bar != nullptr && !bar->IsToolBarHide()) {
        bar->HideToolBar();
        m_hidToolBar = true;
    }
    // The containers lay out for the landscape screen before the chart
    // takes its bounds (outside any animation: they move at once).
    if (host->rootView()) host->rootView()->layoutIfNeeded();
}

void EZavGgMainViewController::GiveBackLandscapeShape(bool showToolBar) {
    if (!m_landscapeShape) return;
    m_landscapeShape = false;
    ui::RootHost::ReleaseLandscape(this);
    if (m_hidToolBar && showToolBar) {
        m_hidToolBar = false;
        if (core::MainToolBarProtocol* bar = m_SDKDelegate.GetMainToolBarProtocol())
            bar->ShowToolBar();
    }
}

void EZavGgMainViewController::ShowLandscape(ui::View& chart) {
    chart.setTransform(ui::AffineTransform::Identity());
    // The screen itself in landscape: the chart covers the page unturned.
    PlaceFullScreenChart(chart, m_landscapeShape ? view()->bounds() : GetFxZstFrame());
    if (!m_landscapeShape) chart.setTransform(ui::AffineTransform::Rotation(kPagerQuarterTurn));
    chart.setAlpha(1.0);
    view()->bringSubviewToFront(&chart);
}

void EZavGgMainViewController::PlaceFullScreenChart(ui::View& chart, const ui::Rect& frame) {
    // Each chart lays itself out in its own frame setter.
    if (&chart == m_ezst.get())
        m_ezst->setFrame(frame);
    else if (&chart == m_efxt.get())
        m_efxt->setFrame(frame);
}

void EZavGgMainViewController::HideChart(ui::View& chart) {
    chart.setAlpha(0);
    chart.setTransform(ui::AffineTransform::Identity());
}

void EZavGgMainViewController::OnInnerZstSingleClick(const platform::Dictionary& secu,
                                                     bool fiveDays) {
    if (m_bfullscreen) return;
    m_cur_fxzst_secu = secu;
    EnterFullScreen();
    ui::View::animate(kPagerFlipSeconds, [&] {
        m_ezst->m_bhisflag = false;
        m_ezst->m_bduorzst = fiveDays;
        ShowLandscape(*m_ezst);
    });
    FetchZstInfo(0, secu);
}

void EZavGgMainViewController::OnInnerFxtSingleClick(const platform::Dictionary& secu,
                                                     int32_t periodIndex) {
    if (m_bfullscreen) return;
    m_cur_fxzst_secu = secu;
    EnterFullScreen();
    ui::View::animate(kPagerFlipSeconds, [&] {
        m_efxt->periodIndex = periodIndex;
        m_efxt->ResetZqSegment();
        m_efxt->setM_bzsmode(m_bzsmode != 0);
        m_efxt->setM_bzavvertmode(false);
        ShowLandscape(*m_efxt);
    });
    m_efxt->calc().m_ReadNum = 0;
    FetchFxtInfo(secu, periodIndex);
}

void EZavGgMainViewController::OnInnerFxtSingleClick2(const platform::Dictionary& secu,
                                                      int32_t periodIndex) {
    if (m_bfullscreen) return;
    m_cur_fxzst_secu = secu;
    EnterFullScreen();
    m_efxt->periodIndex = periodIndex;
    m_efxt->ResetZqSegment();
    m_efxt->setAlpha(1.0);
    m_efxt->setM_bzavvertmode(true);
    m_efxt->setM_bzsmode(m_bzsmode != 0);
    m_efxt->setTransform(ui::AffineTransform::Identity());
    m_efxt->setFrame(GetFxZstFrame2());
    m_efxt->calc().m_ReadNum = 0;
    view()->bringSubviewToFront(m_efxt.get());
    FetchFxtInfo(secu, periodIndex);
}

void EZavGgMainViewController::LeaveFullScreen(ui::View& chart) {
    if (!m_bfullscreen) return;
    m_bfullscreen = false;
    m_cur_fxzst_secu = platform::Dictionary();
    if (ui::NavigationController* nav = Navigation()) nav->setNavigationBarHidden(false);
    m_maskview->setAlpha(0);
    GiveBackLandscapeShape();
    ui::View::animate(kPagerFlipSeconds, [&] { HideChart(chart); });
    view()->bringSubviewToFront(m_tableView.get());
    const bool refresh = m_bsyncflag && m_ggview && m_ggview->IsNeedRefreshKLine();
    m_bsyncflag = false;
    if (refresh) OnTime();
}

void EZavGgMainViewController::OnZstDoubleClick() { LeaveFullScreen(*m_ezst); }

void EZavGgMainViewController::OnFxtDoubleClick() { LeaveFullScreen(*m_efxt); }

// ---- Switches inside full screen ----

void EZavGgMainViewController::switchToFxt() {
    m_efxt->setM_bzavvertmode(false);
    HideChart(*m_ezst);
    m_efxt->ResetZqSegment();
    ShowLandscape(*m_efxt);
    FetchFxtInfo(m_cur_fxzst_secu, m_efxt->periodIndex);
}

void EZavGgMainViewController::switchToFxt2(int32_t periodIndex) {
    m_efxt->setM_bzavvertmode(false);
    HideChart(*m_ezst);
    m_efxt->periodIndex = periodIndex;
    m_efxt->ResetZqSegment();
    ShowLandscape(*m_efxt);
    startAnimate();
    FetchFxtInfo(m_cur_fxzst_secu, periodIndex);
}

void EZavGgMainViewController::switchToZst() {
    HideChart(*m_efxt);
    m_ezst->ClearCross();
    m_ezst->m_bduorzst = false;
    m_ezst->m_bhisflag = false;
    ShowLandscape(*m_ezst);
    startAnimate();
    FetchZstInfo(0, m_cur_fxzst_secu);
}

void EZavGgMainViewController::switchToZst2() {
    HideChart(*m_efxt);
    m_ezst->ClearCross();
    m_ezst->m_bduorzst = true;
    m_ezst->m_bhisflag = false;
    ShowLandscape(*m_ezst);
    FetchZstInfo(0, m_cur_fxzst_secu);
}

void EZavGgMainViewController::switchToHisZst(int32_t date) {
    if (!m_zst_his_move) {
        HideChart(*m_efxt);
        m_ezst->m_bhisflag = true;
        m_ezst->m_bduorzst = false;
        ShowLandscape(*m_ezst);
    }
    m_zst_his_move = false;
    view()->bringSubviewToFront(m_ezst.get());
    FetchZstInfo(uint64_t(uint32_t(date)), m_cur_fxzst_secu);
}

void EZavGgMainViewController::dealTheDirection(bool left) {
    m_zst_his_move = true;
    if (!m_efxt->MoveCursor(!left)) m_ezst->slideFlag = false;
}

}  // namespace quotes
