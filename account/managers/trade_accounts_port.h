// What the account managers ask of the trade core: the login history, the
// logged-in accounts and their states, the lock, the log-outs, the broker
// catalogue, and its shared trade login and unlock screens shown as pop-ups
// with the manager told of their outcome. The client program serves it
// over the process's trade core (RegistryTradeAccounts); tests serve fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "value/value.h"

namespace ui {
class ViewController;
}

namespace account {

// The five values that name a trade account to the trade core.
struct TradeAccountKeys {
    uint64_t qsid = 0;
    std::string account;
    int32_t hostType = 0;
    int32_t accountType = 0;
    std::string branchId;
};

// A logged-in client as the binding of a new login reads it.
struct LoggedInTradeClient {
    uint64_t qsid = 0;
    std::string account;
    int32_t accountType = 0;
    int32_t hostType = 0;
    std::string branchId;
    std::string khh;
};

// The trade login's presets: a known account, or (nothing) a new account
// of host type 0.
struct TradeLoginPreset {
    TradeAccountKeys keys;
};

struct TradeLoginHooks {
    std::function<void(int32_t sessionId)> onLoginOK;
    std::function<void()> onLoginQuit;
};
struct TradeUnlockHooks {
    std::function<void()> onLockOK;
    std::function<void()> onLockQuit;
};

class TradeAccountsPort {
public:
    virtual ~TradeAccountsPort() = default;

    virtual std::optional<platform::Dictionary> History() const = 0;
    virtual bool IsAccountActive(const TradeAccountKeys& keys) const = 0;
    virtual bool IsAccountLogined(const TradeAccountKeys& keys) const = 0;
    virtual bool IsTradeLocked() const = 0;
    virtual void LockTrade() = 0;
    virtual bool HasMainClient() const = 0;
    virtual std::optional<LoggedInTradeClient> GetClientInfo(int32_t sessionId) const = 0;
    virtual bool SetActiveClientInfo(const TradeAccountKeys& keys) = 0;
    virtual bool QuitClient(const TradeAccountKeys& keys) = 0;
    virtual bool QuitAllClient() = 0;
    virtual bool DelHistAccountInfo(const TradeAccountKeys& keys) = 0;
    // The broker's tag; nothing when the broker is not in the catalogue.
    virtual std::optional<std::string> BrokerTag(uint64_t qsid) const = 0;

    // The shared trade login as a pop-up of the root screen over its cover;
    // the hooks replace those of its last opener.
    virtual void PresentLogin(const std::optional<TradeLoginPreset>& preset,
                              TradeLoginHooks hooks) = 0;
    virtual void DismissLogin() = 0;
    // The unlock screen as a pop-up presented from the screen (which dims
    // itself instead of the root screen's cover).
    virtual void PresentUnlock(ui::ViewController& from, TradeUnlockHooks hooks) = 0;
    virtual void DismissUnlock(ui::ViewController& from) = 0;
};

}  // namespace account
