// The news screens as the client program registers them: the news web
// views reach the trade accounts, the layout and the frame's tabs.
#pragma once

#include <string>

namespace shell {
class ClientFrame;
class SocialPlatform;
class ZavServiceLocator;
}  // namespace shell

namespace client {

void RegisterNewsScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator);

// A notification that names a news tab: the news screen on top of the
// selected tab switches to that tab; otherwise a news screen is pushed
// there, with a back button, and shows that tab once it appears.
void OpenNewsTab(shell::ClientFrame& frame, const std::string& tabName);

// The kits behind the stock page's shares: no vendor kit is built in, so a
// share is recorded as the platform's share intent, as the news pages'
// shares are, and the user is told; every other request is refused. They
// last until the next call.
shell::SocialPlatform& RecordedShareKits(shell::ZavServiceLocator& locator);

}  // namespace client
