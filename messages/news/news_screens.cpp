// Registering the news screens.
#include "news_screens.h"

#include "ezav_web_gg_detail_controller.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_my_favorite_table_view_controller.h"
#include "zav_find_detail_view_controller.h"
#include "zav_zx_list_view_controller.h"
#include "zav_zx_main_page_view_controller.h"

namespace messages {

void RegisterNewsScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                         NewsScreensOptions options) {
    RegisterNewsListScreen(screens, locator, options.environment);
    RegisterWebStockDetailScreen(screens, locator, options.webAppFolder);
    if (options.appDelegate != nullptr)
        RegisterNewsDetailScreen(screens, *options.appDelegate, options.environment,
                                 options.articleMenus);
    if (options.appDelegate != nullptr)
        RegisterFindDetailScreen(screens, *options.appDelegate, options.environment);
    if (options.appDelegate != nullptr) RegisterFavouritesScreen(screens, *options.appDelegate);
    shell::ScreenRegistry* table = &screens;
    core::ZAVCoreSDKDelegate* services = &locator;
    const std::string tabFile = options.tabFile;
    const std::string webApp = options.webAppFolder;
    screens.Register(kNewsMainScreenKey, [table, services, tabFile, webApp,
                                          barRecord = options.barRecord,
                                          openAccountCenter = options.openAccountCenter](
                                             const shell::ScreenRequest& r) {
        auto page = std::make_shared<ZavZXMainPageViewController>(*services, tabFile);
        page->setIsPush(r.params["isPush"].BoolValue());
        page->setSelectedItemsTitle(r.params["selectedItemsTitle"].StringValue());
        if (barRecord) page->setBarRecord(barRecord(kNewsItemID));
        page->setAccountCenterOpener(openAccountCenter);
        // The tabs' pages send their pages' requests to the router of the
        // frame that holds the news screen, so that articles and stock
        // pages open from them.
        std::weak_ptr<shell::ZavVCProtocol> router = r.vcdelegate;
        page->setPageMaker([table, router, webApp](const std::string& url, double menuTitleHeight) {
            // A tab's address without a scheme names a page of the web
            // application.
            std::string address = url;
            if (!address.empty() && address.find("://") == std::string::npos &&
                address.front() != '/')
                address = webApp + "/" + address;
            shell::ScreenRequest request;
            request.key = kNewsListScreenKey;
            request.params = {{"url", address},
                              {"pageType", 0},
                              {"menuTitleHeight", menuTitleHeight},
                              {"hideTabBar", false}};
            request.vcdelegate = router;
            return table->Make(request);
        });
        return std::shared_ptr<ui::ViewController>(page);
    });
}

void OpenNewsTab(shell::ScreenRegistry& screens, ui::NavigationController& nav,
                 const std::string& tabName) {
    if (nav.viewControllers().empty()) return;
    if (auto* news = dynamic_cast<ZavZXMainPageViewController*>(nav.topViewController())) {
        news->setSelectedTitle(tabName);
        return;
    }
    shell::ScreenRequest request;
    request.key = kNewsMainScreenKey;
    request.params = {{"isPush", true}, {"selectedItemsTitle", tabName}};
    request.vcdelegate =
        std::dynamic_pointer_cast<shell::ZavVCProtocol>(nav.viewControllers().front());
    if (std::shared_ptr<ui::ViewController> news = screens.Make(request))
        nav.pushViewController(std::move(news), true);
}

}  // namespace messages
