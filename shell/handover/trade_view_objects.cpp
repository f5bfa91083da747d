#include "trade_view_objects.h"

#include "zav_core_sdk_delegate.h"

namespace shell {

std::shared_ptr<TradeViewObject> RegisteredTradeView(core::ZAVCoreSDKDelegate* locator) {
    if (!locator) return nullptr;
    return std::dynamic_pointer_cast<TradeViewObject>(
        locator->CenterobjectForKey(kTradeViewObjectKey).ObjectRef());
}

std::shared_ptr<TradeAccountsObject> RegisteredTradeAccounts(core::ZAVCoreSDKDelegate* locator) {
    if (!locator) return nullptr;
    return std::dynamic_pointer_cast<TradeAccountsObject>(
        locator->CenterobjectForKey(kTradeAccountsObjectKey).ObjectRef());
}

bool TradeLockShown(core::ZAVCoreSDKDelegate* locator) {
    const std::shared_ptr<TradeViewObject> trade = RegisteredTradeView(locator);
    return trade && trade->IsLockScreen();
}

TradeLockAnswer LockTradeFromRow(core::ZAVCoreSDKDelegate* locator) {
    const std::shared_ptr<TradeViewObject> trade = RegisteredTradeView(locator);
    TradeLockAnswer answer;
    answer.locked = trade && trade->LockScreen();
    answer.message = answer.locked ? "交易已锁定" : "请先登录交易";
    return answer;
}

TradeLockSwitch MoveTradeLockSwitch(core::ZAVCoreSDKDelegate* locator) {
    const std::shared_ptr<TradeViewObject> trade = RegisteredTradeView(locator);
    if (trade && trade->IsLockScreen()) {
        if (core::MainToolBarProtocol* tabs = locator->GetMainToolBarProtocol())
            tabs->selectJYTab();
        return {true, ""};
    }
    if (trade && trade->LockScreen()) return {true, "交易已锁定"};
    return {false, "请先登录交易"};
}

std::string QuitTradeFromRow(core::ZAVCoreSDKDelegate* locator) {
    if (const std::shared_ptr<TradeViewObject> trade = RegisteredTradeView(locator))
        trade->OnSysTcjy();
    return "交易已经退出";
}

void CleanTradeAccounts(core::ZAVCoreSDKDelegate* locator) {
    if (const std::shared_ptr<TradeAccountsObject> accounts = RegisteredTradeAccounts(locator))
        accounts->CleanAccount();
}

}  // namespace shell
