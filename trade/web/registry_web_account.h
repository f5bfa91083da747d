// The accounts of the account registry as the trade web pages use them: the
// active account of a host type, its requests started with the registry's
// common fields and sent on that account's own trade session.
#pragma once

#include <map>
#include <memory>

#include "logged_in_account.h"
#include "web_trade_account.h"

namespace trade {

class TradeAccountRegistry;

class RegistryWebAccount : public WebTradeAccount {
public:
    // Not held beyond the calls; the registry must outlive them.
    RegistryWebAccount(TradeAccountRegistry& registry, ClientInfoRef account)
        : m_registry(registry), m_account(std::move(account)) {}

    bool WriteCommonFields(IXCommon& request) const override;
    int64_t Send(uint32_t funcId, const std::string& text,
                 const SessionCallParamRef& record) override;
    platform::Dictionary Identity() const override;
    const ClientInfoRef& account() const { return m_account; }

private:
    TradeAccountRegistry& m_registry;
    ClientInfoRef m_account;
};

class RegistryWebAccounts : public WebTradeAccounts {
public:
    explicit RegistryWebAccounts(TradeAccountRegistry& registry) : m_registry(registry) {}
    // The registry's active account of the host type; the object stays
    // valid while that account stays the active one.
    WebTradeAccount* ActiveAccount(unsigned hostType) override;
    // The registry's account of the trade session; the object stays valid
    // while that account stays logged in on it.
    WebTradeAccount* SessionAccount(int64_t sessionId) override;

private:
    TradeAccountRegistry& m_registry;
    std::map<unsigned, std::unique_ptr<RegistryWebAccount>> m_accounts;
    std::map<int64_t, std::unique_ptr<RegistryWebAccount>> m_sessions;
};

}  // namespace trade
