// The account managers' trade core over the process's trade registry, its
// shared trade login screen and its unlock screen, shown as pop-ups of the
// root screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trade_accounts_port.h"
#include "ui/image.h"

class SessionMgrProtocol;

namespace trade {
class TradeAccountRegistry;
}

namespace account {

struct RegistryTradeAccountsOptions {
    trade::TradeAccountRegistry* registry = nullptr;
    SessionMgrProtocol* sessions = nullptr;
    std::function<bool()> darkSkin;
    std::function<ui::ImagePtr(const std::string& group, const std::string& name)> skinImage;
    // The root screen's pop-up over its cover, and its dismissal.
    std::function<void(std::shared_ptr<ui::ViewController> popup)> present;
    std::function<void()> dismiss;
    // A pop-up presented from a screen (no cover), and its dismissal.
    std::function<void(std::shared_ptr<ui::ViewController> popup, ui::ViewController& from)>
        presentFrom;
    std::function<void(ui::ViewController& from)> dismissFrom;
};

std::shared_ptr<TradeAccountsPort> MakeRegistryTradeAccounts(RegistryTradeAccountsOptions options);

}  // namespace account
