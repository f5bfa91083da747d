#include "registry_trade_view.h"

#include "trade_account_registry.h"

namespace account {

bool RegistryTradeView::IsLockScreen() { return m_registry.IsTradeLocked(); }

bool RegistryTradeView::LockScreen() {
    if (!m_registry.GetMainClientInfo()) return false;
    m_registry.LockTrade();
    return true;
}

void RegistryTradeView::OnSysTcjy() { m_registry.QuitAllClient(); }

}  // namespace account
