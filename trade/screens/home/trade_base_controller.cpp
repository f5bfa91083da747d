#include "trade_base_controller.h"

#include "trade_hand_over.h"
#include "ui/view.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

TradeBaseController::TradeBaseController(core::ZAVCoreSDKDelegate* locator,
                                         shell::TradeHandOver* gate)
    : m_locator(locator),
      m_sessionMgr(locator != nullptr ? locator->GetSessionMgr() : nullptr),
      m_gate(gate) {}

bool TradeBaseController::GotoTradeLogin(uint32_t hostType) {
    if (m_gate == nullptr) return true;
    return m_gate->GotoTradeLogin(hostType);
}

void TradeBaseController::showMaskView() { m_mask.Show(*view()); }

void TradeBaseController::hideMaskView() { m_mask.Hide(); }

void TradeBaseController::OnLoginOK(uint32_t hostType) {
    hideMaskView();
    if (m_gate != nullptr) m_gate->OnLoginOK(hostType);
}

void TradeBaseController::OnLoginQuit() {
    hideMaskView();
    if (m_gate != nullptr) m_gate->OnLoginQuit();
}

void TradeBaseController::OnLockOK() {
    hideMaskView();
    if (m_gate != nullptr) m_gate->OnLockOK();
}

void TradeBaseController::OnLockQuit() {
    hideMaskView();
    if (m_gate != nullptr) m_gate->OnLockQuit();
}

void TradeBaseController::OnSignInOK() {
    if (m_gate != nullptr) m_gate->OnSignInOK();
}

}  // namespace trade
