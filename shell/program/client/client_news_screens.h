// The news screens as the client program registers them: the news web
// views reach the trade accounts, the layout and the frame's tabs.
#pragma once

#include <vector>

namespace shell {
class ClientFrame;
class ZavServiceLocator;
}  // namespace shell

namespace client {

struct ShotRoute;

void RegisterNewsScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator);

// The --shots run's pictures of the news screens: the news screen with its
// tabs, an article, the web stock-detail page and the web page alert.
std::vector<ShotRoute> NewsShotRoutes();

}  // namespace client
