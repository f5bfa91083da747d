#include "trade_hand_over.h"

#include <algorithm>

#include "runloop/run_loop.h"

namespace shell {

bool TradeHandOver::GotoTradeLogin(uint32_t hostType, std::function<void()> resume) {
    m_resume = nullptr;
    const TradeCoreAccess* pCore = m_host.TradeCore();
    const bool loggedIn = pCore != nullptr && pCore->GetActiveClientInfo(int32_t(hostType));
    const std::string demand = m_host.PhoneBindingDemand();
    auto show = [&](HandOverScreen screen) {
        m_shown = screen;
        m_resume = std::move(resume);
        m_host.Show(screen, hostType);
    };
    if (m_host.BindPhone().empty() && !demand.empty()) {
        if (demand == "UP")
            show(HandOverScreen::kQuickRegister);
        else if (demand == "DOWN")
            show(HandOverScreen::kBaseSignIn);
        return true;
    }
    if (pCore != nullptr && pCore->IsTradeLocked()) {
        show(HandOverScreen::kUnlock);
        return true;
    }
    if (loggedIn) return false;
    show(HandOverScreen::kTradeLogin);
    return true;
}

void TradeHandOver::Resume(std::initializer_list<HandOverScreen> from) {
    std::function<void()> resume = std::move(m_resume);
    m_resume = nullptr;
    if (!resume || std::find(from.begin(), from.end(), m_shown) == from.end()) return;
    // After the screen's own outcome has run its course (the pop-up is on
    // its way out, the held screens popped).
    platform::RunLoop::Main().Post(std::move(resume));
}

void TradeHandOver::OnLoginQuit() {
    m_resume = nullptr;
    m_host.DismissPopup();
}

void TradeHandOver::OnLoginOK(uint32_t) {
    m_host.DismissPopup();
    m_host.Refresh();
    Resume({HandOverScreen::kTradeLogin});
}

void TradeHandOver::OnLockQuit() {
    m_resume = nullptr;
    m_host.DismissPopup();
}

void TradeHandOver::OnLockOK() {
    m_host.DismissPopup();
    Resume({HandOverScreen::kUnlock});
}

void TradeHandOver::OnSignInOK() {
    m_host.PopHeldScreens();
    Resume({HandOverScreen::kQuickRegister, HandOverScreen::kBaseSignIn});
}

std::optional<TradeScreen> TradeScreenForMenu(const std::string& menuCode, const std::string& name,
                                              uint32_t hostType) {
    TradeScreen s;
    if (menuCode == "TM_Y2ZZZ" || menuCode == "TM_YZZZ") {
        s.kind = TradeScreen::Kind::kTransfer;
        s.title = name;
        s.hostType = hostType;
        return s;
    }
    const bool buy = menuCode == "TM_GGTRADE_BUY";
    if ((!buy && menuCode != "TM_GGTRADE_SELL") || hostType > 1) return std::nullopt;
    s.kind = TradeScreen::Kind::kBuySell;
    s.hostType = hostType;
    s.code = name;
    s.buySellFlag = buy ? 0 : 1;
    if (hostType == 0) {
        s.title = buy ? "买入" : "卖出";
    } else {
        s.title = buy ? "担保品买入" : "担保品卖出";
        s.stockType = 6;
    }
    return s;
}

}  // namespace shell
