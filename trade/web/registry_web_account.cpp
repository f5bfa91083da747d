#include "registry_web_account.h"

#include <cstdint>

#include "session_mgr_protocol.h"
#include "trade_account_registry.h"

namespace trade {

bool RegistryWebAccount::WriteCommonFields(IXCommon& request) const {
    // The account may have been logged out since the page asked for it.
    if (m_registry.GetClientInfo(m_account->sessionid) != m_account) return false;
    return m_registry.Write5XCommon(m_account->sessionid, request);
}

int64_t RegistryWebAccount::Send(uint32_t funcId, const std::string& text,
                                 const SessionCallParamRef& record) {
    SessionMgrProtocol* sessions = m_registry.SessionMgr();
    if (sessions == nullptr || m_registry.GetClientInfo(m_account->sessionid) != m_account)
        return 0;
    return sessions->TCJYCall5xHCheck(funcId, text, m_account->sessionid, record);
}

platform::Dictionary RegistryWebAccount::Identity() const {
    WebIdentity identity;
    const ZavDI50ClientInfo& a = *m_account;
    for (const auto& holder : a.gdinfo)
        if (holder) identity.shareholders.emplace_back(holder->zhlb, holder->gddm);
    identity.orderChannel = a.khh.wtfs;
    identity.customer = a.khh.account.empty() ? a.inputsave.account : a.khh.account;
    if (!a.mainzjzh.account.empty()) identity.fundAccounts.push_back(a.mainzjzh.account);
    for (const auto& fund : a.subzjzh)
        if (fund && !fund->account.empty() && fund->account != a.mainzjzh.account)
            identity.fundAccounts.push_back(fund->account);
    identity.brokerId = int(a.qsid);
    identity.branchCode = a.khh.dffzcode;
    identity.customerCode = a.khh.dfkhcode;
    return WebIdentityMembers(identity);
}

WebTradeAccount* RegistryWebAccounts::ActiveAccount(unsigned hostType) {
    ClientInfoRef active = m_registry.GetActiveClientInfo(int32_t(hostType));
    if (!active) {
        m_accounts.erase(hostType);
        return nullptr;
    }
    std::unique_ptr<RegistryWebAccount>& held = m_accounts[hostType];
    if (!held || held->account() != active)
        held = std::make_unique<RegistryWebAccount>(m_registry, std::move(active));
    return held.get();
}

WebTradeAccount* RegistryWebAccounts::SessionAccount(int64_t sessionId) {
    ClientInfoRef account;
    if (sessionId >= INT32_MIN && sessionId <= INT32_MAX)
        account = m_registry.GetClientInfo(int32_t(sessionId));
    if (!account) {
        m_sessions.erase(sessionId);
        return nullptr;
    }
    std::unique_ptr<RegistryWebAccount>& held = m_sessions[sessionId];
    if (!held || held->account() != account)
        held = std::make_unique<RegistryWebAccount>(m_registry, std::move(account));
    return held.get();
}

}  // namespace trade
