#include "trade_hand_over.h"

namespace shell {

bool TradeHandOver::GotoTradeLogin(uint32_t hostType) {
    const TradeCoreAccess* pCore = m_host.TradeCore();
    const bool loggedIn = pCore != nullptr && pCore->GetActiveClientInfo(int32_t(hostType));
    const std::string demand = m_host.PhoneBindingDemand();
    if (m_host.BindPhone().empty() && !demand.empty()) {
        if (demand == "UP")
            m_host.Show(HandOverScreen::kQuickRegister, hostType);
        else if (demand == "DOWN")
            m_host.Show(HandOverScreen::kBaseSignIn, hostType);
        return true;
    }
    if (pCore != nullptr && pCore->IsTradeLocked()) {
        m_host.Show(HandOverScreen::kUnlock, hostType);
        return true;
    }
    if (loggedIn) return false;
    m_host.Show(HandOverScreen::kTradeLogin, hostType);
    return true;
}

void TradeHandOver::OnLoginOK(uint32_t) {
    m_host.DismissPopup();
    m_host.Refresh();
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
