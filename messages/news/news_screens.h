// The news screens in the screens' table: the news list page, the news
// screen with its tabs, the web stock-detail page and the article pages.
#pragma once

#include <functional>
#include <string>

#include "zav_zx_base_web_view.h"
#include "zav_zx_detail_view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
class ZavServiceLocator;
}  // namespace shell

namespace messages {

struct NewsScreensOptions {
    // What the news web views reach beyond the locator, made for each page.
    std::function<NewsWebEnvironment()> environment;
    // The web application's folder and the news tab file in it.
    std::string webAppFolder;
    std::string tabFile;
    // The application services the article pages, the find detail page
    // and the favourites list need (settings, login state); without them
    // those screens are not registered.
    shell::ZavServiceLocator* appDelegate = nullptr;
    // The layout's article menus ("ZXMore", "TWMore").
    std::function<ArticleMenus()> articleMenus;
};

void RegisterNewsScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                         NewsScreensOptions options);

}  // namespace messages
