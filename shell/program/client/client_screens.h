// The screens the quote and trade subsystems build, as the client program
// offers them: each subsystem registers its screens in the frame's table of
// screens by class-name key before the frame shows.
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
// The trade session of the active account of the host type; -1 when none
// is logged in.
int64_t ActiveTradeSession(int hostType);
// Makes the logged-in account of the host type the main account (nothing
// when none of that host type is logged in).
void ActivateTradeAccount(int hostType);
// What the trade core calls to return the trade frame to its root (it
// answers whether that closed a screen).
void SetTradeFrameDelegate(std::function<bool()> popToRoot);

}  // namespace client
