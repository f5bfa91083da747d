// The quote side's screens as the client offers them: the search, the quote
// lists, the self-selected list, the stock page with its panels, the market
// overview, the new-share calendar and the option board, registered in the
// frame's table of screens by class-name key.
#pragma once

#include "client_frame.h"
#include "social_platform.h"
#include "zav_service_locator.h"

namespace client {

// Screens a quote page opens itself (without a navigation controller of its
// own to push on) go on the selected tab's navigation. The stock page's
// shares go to the kits (none: its share rows only close its menu).
void RegisterQuoteScreens(shell::ClientFrame& frame, shell::ZavServiceLocator& locator,
                          shell::SocialPlatform* shareKits = nullptr);

}  // namespace client
