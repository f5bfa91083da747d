// The trade views' base: the locator and the session bridge.
#include "trade_base_view.h"

#include "zav_core_sdk_delegate.h"

namespace trade {

TradeBaseView::TradeBaseView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator)
    : ui::View(frame),
      m_locator(locator),
      m_sessionMgr(locator != nullptr ? locator->GetSessionMgr() : nullptr) {}

}  // namespace trade
