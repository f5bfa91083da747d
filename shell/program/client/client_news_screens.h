// The news screens as the client program registers them: the news web
// views reach the trade accounts, the layout and the frame's tabs.
#pragma once

namespace shell {
class ClientFrame;
class SocialPlatform;
class ZavServiceLocator;
}  // namespace shell

namespace client {

void RegisterNewsScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator);

// The kits behind the stock page's shares: no vendor kit is built in, so a
// share is recorded as the platform's share intent, as the news pages'
// shares are, and the user is told; every other request is refused. They
// last until the next call.
shell::SocialPlatform& RecordedShareKits(shell::ZavServiceLocator& locator);

}  // namespace client
