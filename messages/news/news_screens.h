// The news screens in the screens' table: the news list page, the news
// screen with its tabs, the web stock-detail page and the article pages.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui_layout_model.h"

#include "zav_zx_base_web_view.h"
#include "zav_zx_detail_view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace ui {
class NavigationController;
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
    // The layout's bar record of an item (the news screen's is "ZX"),
    // looked up when a screen is made; and the account centre's opener.
    std::function<std::optional<shell::FrameControllerInfo>(const std::string& itemID)> barRecord;
    std::function<void()> openAccountCenter;
};

void RegisterNewsScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                         NewsScreensOptions options);

// A notification that names a news tab, on the navigation of the selected
// tab: a news screen on top switches to that tab; otherwise a news screen
// is pushed there, with a back button, and shows that tab once it appears.
// Its pages' requests go to the router of the navigation's root page.
void OpenNewsTab(shell::ScreenRegistry& screens, ui::NavigationController& nav,
                 const std::string& tabName);

}  // namespace messages
