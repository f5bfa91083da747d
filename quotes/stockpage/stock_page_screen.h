// The stock page in the client's table of screens: under its class-name key
// (parameter "ShowGG": the securities) and under "GGVIEW" (parameter
// "PARAM0"), the route the search and the quote lists send.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen_registry.h"
#include "stock_page_shell.h"

namespace quotes {

inline constexpr char kStockPageScreenKey[] = "ZavNewGGViewController";
inline constexpr char kStockPageRouteKey[] = "GGVIEW";

// The shell opened on the list's securities that carry a code; nullptr
// when none does.
std::shared_ptr<ZavNewGGViewController> MakeStockPage(core::ZAVCoreSDKDelegate& locator,
                                                      const platform::Value& securities,
                                                      ZavNewGGViewController::Options options = {});

// `moreItems` gives the more-menu's item ids when a page is made (the
// layout may load after registration).
void RegisterStockPageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                              std::function<std::vector<std::string>()> moreItems = {});

}  // namespace quotes
