// The news screens as the client program registers them: the news web
// views reach the trade accounts, the layout and the frame's tabs.
#pragma once

namespace shell {
class ClientFrame;
class ZavServiceLocator;
}  // namespace shell

namespace client {

void RegisterNewsScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator);

}  // namespace client
