// A trade login made from the trade tab as a user makes it, for the
// client's picture run: the normal trading menu's trade home entry meets the
// login gate (the login pop-up shows), the account logs in on its own trade
// session, the pop-up goes, and the same entry then opens the trade home.
#pragma once

#include <functional>
#include <string>

class SessionMgrProtocol;

namespace shell {
class MainFrame;
class TradeHandOver;
}  // namespace shell

namespace trade {

class TradeAccountRegistry;

struct TradeTabLogin {
    std::string account;
    std::string password;
    // Runs the main loop until the condition holds or the time is up;
    // answers the condition.
    std::function<bool(const std::function<bool()>&)> wait;
    // Told once the login pop-up shows, and once the trade home is pushed.
    std::function<void()> onLoginShown;
    std::function<void()> onTradeHome;
};

// False (with the reason) when a step did not happen.
bool LogInFromTradeTab(shell::MainFrame& frame, shell::TradeHandOver& gate,
                       TradeAccountRegistry& registry, SessionMgrProtocol& sessions,
                       const TradeTabLogin& login, std::string* reason);

}  // namespace trade
