// Steps of the tour's trade roads: the demo logins the tour types, the
// trade login and unlock pop-ups a gate shows filled in as a user at a desk
// fills them, the drawer's one-button answers, the network state's trade
// host, and the positions an order tab offers before and after a fill.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client_tour_walker.h"

namespace client::tour {

// A login the tour types, "account:password": from the environment
// variable when set, else the given one.
struct Login {
    const char* variable;
    const char* byDefault;
};
// The trade account: by default the loopback server's demo account.
inline constexpr Login kTradeLogin{"CLIENT_SHOTS_TRADE_LOGIN", "10000001:135790"};
// A second trade account, for the account manager's two.
inline constexpr Login kSecondTradeLogin{"CLIENT_SHOTS_SECOND_TRADE_LOGIN", "10000002:246802"};
// The one-account user: by default the loopback server's own test account.
inline constexpr Login kUserLogin{"CLIENT_SHOTS_USER_LOGIN", "loopback:loopback"};
// The phone verification before a first trade login, "phone:code": the
// code is the one the server's simulated carrier was told to send (its
// --sms-code).
inline constexpr Login kPhoneVerification{"CLIENT_SHOTS_PHONE_VERIFICATION", "13900000001:246810"};

// Types the login's account or password into the focused field.
Step TypeLogin(Login login, bool password);

// The account of a login typed into the field whose placeholder is given:
// an account the screen kept from the last login (shown in the field) is
// erased first, unless it is this one.
Step TypeAccountInto(const std::string& placeholder, Login login);

// The trade login a gate popped up, as a user at a desk fills it: the
// account typed unless the field keeps it already (another account kept
// there is erased first), the password, then Return.
std::vector<Step> GateLogin(Login login);

// The unlock pop-up of a locked trade area: the shown main account's
// password typed, then Return.
std::vector<Step> Unlock();

// A one-button alert's answer: its text, then "ok".
std::vector<Step> Told(const std::string& text);

// The network state names the trade host the active account trades on,
// not "未连接交易主站".
Step TradeHostNamed();

// What the sell tab offers of a security before an order fills in the buy
// tab, and that it offers the filled quantity when shown again: the buy
// tab's list shows the fill first, then the sell tab's must.
struct HeldBefore {
    std::string code;
    std::shared_ptr<std::string> quantity = std::make_shared<std::string>();
};
Step HoldingBefore(HeldBefore held);
Step SellTabOffersTheFill(HeldBefore held);

}  // namespace client::tour
