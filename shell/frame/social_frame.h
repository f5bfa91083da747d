// What the social binding asks of the page the user is on, answered from
// the selected tab of the client's frame: which account screen is on top
// (known by the class-name key it was made with), whether it was opened
// from trading, the tab back at its root, the bind choice pushed on it,
// an operation told to the top screen and its navigation bar shown again.
#pragma once

#include <string>

#include "zav_social_binding.h"

namespace shell {

class ClientFrame;

namespace socialframe {

// The account screen on top of the selected tab; kNone without a tab,
// kOther for any other screen.
TopPage TopPageOf(const ClientFrame& client);
// Whether that screen was opened from trading ("bFromTrade" of the
// one-key registration, "bRegisterFromTrade" of the phone verification).
bool TopPageFromTrade(const ClientFrame& client);
void PopSelectedTabToRoot(ClientFrame& client);
// The bind-option screen ("ZavBindOptionViewController") for the social
// service, pushed on the selected tab's root page.
void PushBindOption(ClientFrame& client, SocialKind kind);
// Tells the top screen the operation, when it takes operations.
void TellTopPage(ClientFrame& client, const std::string& operation);
void ShowTopNavigationBar(ClientFrame& client);

}  // namespace socialframe
}  // namespace shell
