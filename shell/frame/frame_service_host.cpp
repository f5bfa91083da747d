#include "frame_service_host.h"

#include "log/system_log.h"
#include "page_frame.h"
#include "tab_strip.h"
#include "ui/navigation_controller.h"
#include "zav_qs_cfg.h"

namespace shell {

namespace {

// The pop-ups of the hand-over come up from the bottom and leave at the top
// (in) and go back up (out).
constexpr int kPopupIn = 1;
constexpr int kPopupOut = 3;

}  // namespace

FrameServiceHost::FrameServiceHost(Options options)
    : m_options(std::move(options)),
      m_sync(std::make_shared<ZxgCloudSync>(*this)),
      m_sheet(m_sync),
      m_handOver(*this) {}

// The sync outlives the host while the session manager holds it for an
// answer still on its way.
FrameServiceHost::~FrameServiceHost() { m_sync->DetachHost(); }

int64_t FrameServiceHost::getLoginType() {
    return m_options.locator ? m_options.locator->getLoginType() : 0;
}

const TradeCoreAccess* FrameServiceHost::TradeCore() {
    return m_options.tradeCore ? m_options.tradeCore : &m_noTradeCore;
}

std::shared_ptr<core::ZavUserInfo> FrameServiceHost::UserInfo() {
    return m_options.locator ? m_options.locator->GetZavUserInfo() : nullptr;
}

std::shared_ptr<core::ZAVZXGProtocol> FrameServiceHost::ZxgMgr() {
    return m_options.locator ? m_options.locator->GetZXGProtocol() : nullptr;
}

SessionMgrProtocol* FrameServiceHost::SessionMgr() {
    return m_options.locator ? m_options.locator->GetSessionMgr() : nullptr;
}

void FrameServiceHost::ShowSyncSheet() {
    MainFrame* frame = m_options.frame ? m_options.frame() : nullptr;
    if (frame && frame->isViewLoaded()) m_sheet.Show(*frame->view());
}

void FrameServiceHost::ShowAlert(const std::string& title, const std::string& message,
                                 const std::string& button) {
    m_alert = ShowShellAlert(title, message, button);
}

void FrameServiceHost::ShowStatusBarNotification(const std::string& text) {
    if (m_options.locator) m_options.locator->ShowStatusBarNotification(text);
}

void FrameServiceHost::SetSyncTime(const std::string& text) {
    if (auto* page = dynamic_cast<TabSubPage*>(TabPages().zxgvc.get())) page->SetSyncTime(text);
}

std::string FrameServiceHost::PhoneBindingDemand() {
    return ZavQsCfg::SharedInstance()
        .GetValue("Frame", "VERIFY01", IXTextEncoding::kUtf8)
        .value_or(std::string());
}

std::string FrameServiceHost::BindPhone() {
    return m_options.bindPhone ? m_options.bindPhone() : std::string();
}

ZavFrameViewController* FrameServiceHost::FramePage() const {
    MainFrame* frame = m_options.frame ? m_options.frame() : nullptr;
    std::shared_ptr<ui::NavigationController> nav = frame ? frame->GetCurTabController() : nullptr;
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return dynamic_cast<ZavFrameViewController*>(nav->viewControllers().front().get());
}

void FrameServiceHost::PresentOverMask(std::shared_ptr<ui::ViewController> screen) {
    MainFrame* frame = m_options.frame ? m_options.frame() : nullptr;
    ZavFrameViewController* page = FramePage();
    if (!frame || !page || !screen) return;
    // The pop-up goes where the user looks. The stock search hides the
    // tabs, and a page pushed over the frame page (the new-share calendar,
    // a stock page) covers the frame page's own mask: the pop-up then goes
    // over the whole frame.
    std::shared_ptr<ui::NavigationController> front = frame->FrontNavigation();
    const bool pushedOver =
        front && !front->viewControllers().empty() && front->viewControllers().back().get() != page;
    m_popupOverFrame = frame->IsSearchControllerPoped() || pushedOver;
    if (m_popupOverFrame) {
        frame->ZavPresentPopupViewController(std::move(screen), kPopupIn);
        return;
    }
    page->showMaskView();
    frame->ZavPresentPopupViewController(std::move(screen), kPopupIn, page);
}

void FrameServiceHost::Show(HandOverScreen screen, uint32_t hostType) {
    if (!m_options.screens) return;
    ScreenRequest request;
    switch (screen) {
        case HandOverScreen::kQuickRegister:
        case HandOverScreen::kBaseSignIn: {
            const bool registering = screen == HandOverScreen::kQuickRegister;
            request.key =
                registering ? "ZavQuickRegisterViewController" : "ZavBaseSignInViewController";
            request.params = {{registering ? "bFromTrade" : "bRegisterFromTrade", true}};
            // Pushed over the gate that asked, on the navigation in front
            // (a tab's, or the search's for its stock pages); the gate is
            // where the verified user comes back to.
            std::shared_ptr<ui::ViewController> page = m_options.screens->Make(request);
            MainFrame* main = m_options.frame ? m_options.frame() : nullptr;
            std::shared_ptr<ui::NavigationController> nav =
                main ? main->FrontNavigation() : nullptr;
            if (!page || !nav || nav->viewControllers().empty()) return;
            page->setHidesBottomBarWhenPushed(true);
            m_held.push_back({page, nav->viewControllers().back()});
            nav->pushViewController(page, true);
            return;
        }
        case HandOverScreen::kUnlock:
            request.key = "VovUruroLockController";
            break;
        case HandOverScreen::kTradeLogin:
            request.key = "VovUruroLoginControllerV2";
            request.params = {{"selectHostType", int64_t(hostType)}};
            break;
    }
    PresentOverMask(m_options.screens->Make(request));
}

void FrameServiceHost::DismissPopup() {
    MainFrame* frame = m_options.frame ? m_options.frame() : nullptr;
    ZavFrameViewController* page = FramePage();
    if (frame && m_popupOverFrame) {
        m_popupOverFrame = false;
        frame->ZavDismissPopupViewControllerWithanimationType(kPopupOut);
        return;
    }
    if (!frame || !page) return;
    page->hideMaskView();
    frame->ZavDismissPopupViewControllerWithanimationType(kPopupOut, page);
}

void FrameServiceHost::Refresh() {
    if (ZavFrameViewController* page = FramePage()) page->buttonFlush();
}

void FrameServiceHost::PopHeldScreens() {
    for (const HeldScreen& held : m_held) {
        std::shared_ptr<ui::ViewController> page = held.screen.lock();
        ui::NavigationController* nav = page ? page->navigationController() : nullptr;
        if (!nav) continue;
        std::shared_ptr<ui::ViewController> gate = held.gate.lock();
        if (gate && gate->navigationController() == nav)
            nav->popToViewController(gate.get(), true);
        else
            nav->popToRootViewControllerAnimated(true);
    }
    m_held.clear();
}

}  // namespace shell
