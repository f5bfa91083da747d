// The news screens in the screens' table: the news list page, the news
// screen with its tabs and the web stock-detail page.
#pragma once

#include <functional>
#include <string>

#include "zav_zx_base_web_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

struct NewsScreensOptions {
    // What the news web views reach beyond the locator, made for each page.
    std::function<NewsWebEnvironment()> environment;
    // The web application's folder and the news tab file in it.
    std::string webAppFolder;
    std::string tabFile;
};

void RegisterNewsScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                         NewsScreensOptions options);

}  // namespace messages
