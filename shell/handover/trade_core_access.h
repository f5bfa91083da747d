// What the page frame needs of the trade core before a trade page opens:
// the logged-in account of a host type, the current broker, whether
// trading is locked, and the switch of the main account that returns the
// frame to its root. The trade core implements it; until it does,
// TradeCoreState keeps the same facts in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// A logged-in trade account and its saved login input.
struct TradeAccount {
    int64_t qsid = 0;
    std::string account;
    int32_t hostType = 0;  // 0 normal, 1 credit
    int32_t accountType = 0;
    std::string virtualbranchId;
};

class TradeCoreAccess {
public:
    virtual ~TradeCoreAccess() = default;
    // The first logged-in account of that host type.
    virtual std::optional<TradeAccount> GetActiveClientInfo(int32_t hostType) const = 0;
    // The current broker's id, nothing without a broker list.
    virtual std::optional<int64_t> GetCurrentQSID() const = 0;
    virtual bool IsTradeLocked() const = 0;
};

class TradeCoreState : public TradeCoreAccess {
public:
    std::optional<TradeAccount> GetActiveClientInfo(int32_t hostType) const override {
        for (const auto& a : accounts)
            if (a.hostType == hostType) return a;
        return std::nullopt;
    }
    std::optional<int64_t> GetCurrentQSID() const override { return qsid; }
    bool IsTradeLocked() const override { return locked; }

    // Moves the matching account to the front and asks the trade frame to
    // return to its root; false when no account matches.
    bool SetActiveClientInfo(int64_t brokerID, const std::string& account, int32_t hostType,
                             int32_t accountType, const std::string& branchID) {
        for (size_t i = 0; i < accounts.size(); ++i) {
            const TradeAccount& a = accounts[i];
            if (a.qsid == brokerID && a.account == account && a.hostType == hostType &&
                a.accountType == accountType && a.virtualbranchId == branchID) {
                TradeAccount moved = a;
                accounts.erase(accounts.begin() + long(i));
                accounts.insert(accounts.begin(), moved);
                if (tradeFrameDelegate) tradeFrameDelegate();
                return true;
            }
        }
        return false;
    }

    std::vector<TradeAccount> accounts;  // logged in, main account first
    std::optional<int64_t> qsid;
    bool locked = false;
    // The frame's popToRootViewController.
    std::function<void()> tradeFrameDelegate;
};

}  // namespace shell
