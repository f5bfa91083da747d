// The drawer's trade view object over the trade core's registry: the
// accounts it holds were logged in through any road (a trade gate of a tab
// or of a pushed page, the account manager), and locking and quitting act on
// all of them.
#pragma once

#include "trade_view_objects.h"

namespace trade {
class TradeAccountRegistry;
}

namespace account {

class RegistryTradeView : public shell::TradeViewObject {
public:
    // The registry is not held; it must outlive the object.
    explicit RegistryTradeView(trade::TradeAccountRegistry& registry) : m_registry(registry) {}

    bool IsLockScreen() override;
    bool LockScreen() override;
    void OnSysTcjy() override;

private:
    trade::TradeAccountRegistry& m_registry;
};

}  // namespace account
