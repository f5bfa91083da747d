// The trade views the multi-account manager reaches by key in the service
// locator's object centre: back to the trade login ("VOVUruroViewProtocol"),
// the trade login for a saved account ("ZavMultiLoginDelegate2") and the
// saved accounts cleared ("VOVUruroViewProtocol2"). What each does in the
// client is the hooks'.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "multi_account_routes.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeLoginRoutes : public ZavPopToLogin,
                         public ZavMultiLoginDelegate2,
                         public ZavCleanAccount {
public:
    struct Hooks {
        // Leaves the trade screens shown for the trade tab's first screen.
        std::function<void()> popToLogin;
        // Opens the trade login of the host type with the account (and the
        // branch id, 0 when none) filled in; an empty account: a new login.
        std::function<void(uint64_t hostType, int32_t yybid, const std::string& user)> gotoLogin;
        // Forgets the trade accounts saved on the device.
        std::function<void()> cleanAccount;
    };
    explicit TradeLoginRoutes(Hooks hooks) : m_hooks(std::move(hooks)) {}

    void popToLogin2(int32_t) override {
        if (m_hooks.popToLogin) m_hooks.popToLogin();
    }
    void GotoLogin(uint64_t hostType, const std::string& user) override {
        GotoLogin(hostType, 0, user);
    }
    void GotoLogin(uint64_t hostType, int32_t yybid, const std::string& user) override {
        if (m_hooks.gotoLogin) m_hooks.gotoLogin(hostType, yybid, user);
    }
    void CleanAccount() override {
        if (m_hooks.cleanAccount) m_hooks.cleanAccount();
    }

private:
    Hooks m_hooks;
};

// Puts the routes into the locator's object centre under their three keys.
void InstallTradeLoginRoutes(core::ZAVCoreSDKDelegate& locator,
                             const std::shared_ptr<TradeLoginRoutes>& routes);

}  // namespace trade
