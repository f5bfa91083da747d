// The stock page in the client's table of screens: under its class-name key
// (parameter "ShowGG": the securities) and under "GGVIEW" (parameter
// "PARAM0"), the route the search and the quote lists send.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen_registry.h"
#include "social_platform.h"
#include "stock_page_shell.h"

namespace quotes {

inline constexpr char kStockPageScreenKey[] = "ZavNewGGViewController";
inline constexpr char kStockPageRouteKey[] = "GGVIEW";

// The shell opened on the list's securities that carry a code; nullptr
// when none does.
std::shared_ptr<ZavNewGGViewController> MakeStockPage(core::ZAVCoreSDKDelegate& locator,
                                                      const platform::Value& securities,
                                                      ZavNewGGViewController::Options options = {});

// The more-menu's share rows share a picture of the page through the kits
// (which outlive the pages); without kits they only close the menu.
void AddShareRows(ZavNewGGViewController& page, shell::SocialPlatform& kits);

// `moreItems` gives the more-menu's item ids when a page is made (the
// layout may load after registration); `kits` takes the pages' shares.
void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              std::function<std::vector<std::string>()> moreItems = {},
                              shell::SocialPlatform* kits = nullptr);

}  // namespace quotes
