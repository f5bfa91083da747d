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

void TradeBaseController::showMaskView() {
    ui::View* mask = view()->viewWithTag(kMaskTag);
    if (mask == nullptr) {
        auto made = ui::MakeView<ui::View>();
        const ui::Rect frame = view()->frame();
        made->setFrame(ui::Rect(frame.origin.x, 0, frame.size.width, frame.size.height));
        made->setBackgroundColor(ui::Color::Black());
        made->setTag(kMaskTag);
        view()->addSubview(made);
        mask = made.get();
    }
    mask->setAlpha(0.5);
}

void TradeBaseController::hideMaskView() {
    if (!isViewLoaded()) return;
    ui::View* mask = view()->viewWithTag(kMaskTag);
    if (mask == nullptr) return;
    // The view stays in place, see-through, for the next pop-up.
    ui::View::animate(0.5, [mask] { mask->setAlpha(0); });
}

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
