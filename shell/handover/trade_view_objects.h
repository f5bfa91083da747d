// The trade view objects a trade module registers in the core object's
// registry, and the trade rows that act through them: "交易锁定" (its row
// and its switch), "退出交易" and "清除交易账号". The account drawer and the
// settings page show the same rows and answer them here alike, so that a row
// does the same whichever of the two the user taps it in. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "object/object.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace shell {

// Registered under "VOVUruroViewProtocol": locks and quits trading. The
// object may answer other callers' interfaces under the same key too.
class TradeViewObject : public virtual platform::Object {
public:
    virtual bool IsLockScreen() = 0;
    // Locks trading; false when no trade account is logged in, so that there
    // is nothing to lock.
    virtual bool LockScreen() = 0;
    // Logs every trade account out.
    virtual void OnSysTcjy() = 0;
};

// Registered under "VOVUruroViewProtocol2": the trade accounts saved on the
// device.
class TradeAccountsObject : public virtual platform::Object {
public:
    virtual void CleanAccount() = 0;
};

inline constexpr char kTradeViewObjectKey[] = "VOVUruroViewProtocol";
inline constexpr char kTradeAccountsObjectKey[] = "VOVUruroViewProtocol2";

// The objects registered now; null when none is, or the one registered does
// not answer the interface.
std::shared_ptr<TradeViewObject> RegisteredTradeView(core::ZAVCoreSDKDelegate* locator);
std::shared_ptr<TradeAccountsObject> RegisteredTradeAccounts(core::ZAVCoreSDKDelegate* locator);

// Whether trading is locked now: what the lock row's switch shows.
bool TradeLockShown(core::ZAVCoreSDKDelegate* locator);

// The "交易锁定" row: locks trading when an account is logged in. The
// message to show: "交易已锁定", or "请先登录交易" when nothing was locked.
struct TradeLockAnswer {
    bool locked = false;
    std::string message;
};
TradeLockAnswer LockTradeFromRow(core::ZAVCoreSDKDelegate* locator);

// The lock row's switch moved, whichever way: while trading is locked it
// stays on and the trade tab, where the user unlocks, is selected (no
// message); otherwise trading locks and it stays on ("交易已锁定"), or with no
// account to lock it turns off ("请先登录交易").
struct TradeLockSwitch {
    bool on = false;
    std::string message;  // empty: nothing to say
};
TradeLockSwitch MoveTradeLockSwitch(core::ZAVCoreSDKDelegate* locator);

// The "退出交易" row: every trade account logged out. The message, said
// once it is true: "交易已经退出".
std::string QuitTradeFromRow(core::ZAVCoreSDKDelegate* locator);

// "清除交易账号" confirmed: the saved trade accounts are forgotten.
void CleanTradeAccounts(core::ZAVCoreSDKDelegate* locator);

}  // namespace shell
