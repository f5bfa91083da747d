// The screens the quote and trade subsystems build, as the client program
// offers them: each subsystem registers its screens in the frame's table of
// screens by class-name key before the frame shows, and names the routed
// screens a --shots run pictures after the main frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client_frame.h"
#include "value.h"
#include "zav_service_locator.h"

namespace client {

// Registers every subsystem's screens in the frame's table. tradeData: the
// application's classic trade data object (null until it is made).
void RegisterScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                     std::function<std::shared_ptr<platform::Object>()> tradeData);

// Logs the trade accounts out and stops the trade core's ticking, whose
// lock time and machine information come from the service locator: called
// before the locator and the session bridge go.
void StopTradeCore();

// The trade core as the page frames see it.
const shell::TradeCoreAccess* TradeCore();
// Hands the layout's trade segments to the trade login.
void SetTradeSegments(std::vector<std::pair<std::string, int>> segments);
// The host type of the trade core's main logged-in account; 0 when none.
int MainTradeHostType();
// Makes the logged-in account of the host type the main account (nothing
// when none of that host type is logged in).
void ActivateTradeAccount(int hostType);
// What the trade core calls to return the trade frame to its root.
void SetTradeFrameDelegate(std::function<void()> popToRoot);

// One routed screen of a --shots run: the picture's name, the class-name key
// of the screen, the route's parameters and whether the screen hides the
// tab bar when pushed (as the routers push most screens).
struct ShotRoute {
    std::string name;
    std::string key;
    platform::Dictionary params;
    bool hidesBottomBar = true;
    // Brings the pushed screen into the state pictured (a page paged to,
    // a chart laid full screen); runs before the answers are waited for.
    std::function<void(ui::ViewController&)> prepare = nullptr;
    // Sets the client up for the picture before the screen is made (true)
    // and back after it is popped (false): a user right, a session.
    std::function<void(shell::ZavServiceLocator&, bool)> setUp = nullptr;
    // Closes what the state pictured left over the screen (an alert shown
    // in the window) before the screen is popped.
    std::function<void(ui::ViewController&)> finish = nullptr;
};

// A --shots run's trade login from the trade tab with the account that
// CLIENT_SHOTS_TRADE_LOGIN names ("account:password"; nothing when unset):
// pictures the login pop-up the trade home entry meets and the trade home
// it opens once logged in.
void ShotTradeTabLogin(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                       const std::function<void(const std::string& name)>& picture);

// The routed screens a --shots run pictures, in order.
const std::vector<ShotRoute>& ShotRoutes();
// The network page's rows as the class-name router gives them, for its
// picture (set by the program).
std::function<platform::Value()>& ShotNetState();

}  // namespace client
