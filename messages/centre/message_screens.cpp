// Registering the message screens.
#include "message_screens.h"

#include "screen_registry.h"
#include "zav_message_main_page_view_controller.h"
#include "zav_notice_table_view_controller.h"

namespace messages {

void RegisterMessageScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    shell::ScreenRegistry* table = &screens;
    core::ZAVCoreSDKDelegate* services = &locator;
    screens.Register(
        ZavNoticeTableViewController::kClassName, [table, services](const shell::ScreenRequest& r) {
            auto list = std::make_shared<ZavNoticeTableViewController>();
            list->setAppdelegate(services);
            list->setBFromPush(r.params["bFromPush"].BoolValue());
            // A notice opens in the message detail page.
            list->setDetailMaker([table](const platform::Dictionary& content) {
                shell::ScreenRequest request;
                request.key = "ZavMessageDetailViewController";
                request.params = content;
                return table->IsRegistered(request.key) ? table->Make(request) : nullptr;
            });
            return std::shared_ptr<ui::ViewController>(list);
        });
    // The message centre (the drawer's class-name router opens it for the
    // logged-in one-account user); its detail pages come from the table.
    screens.Register(ZavMessageMainPageViewController::kClassName,
                     [table, services](const shell::ScreenRequest&) {
                         auto centre = std::make_shared<ZavMessageMainPageViewController>(services);
                         centre->setScreenMaker(
                             [table](const std::string& key, const platform::Dictionary& values) {
                                 shell::ScreenRequest request;
                                 request.key = key;
                                 request.params = values;
                                 return table->IsRegistered(request.key) ? table->Make(request)
                                                                         : nullptr;
                             });
                         return std::shared_ptr<ui::ViewController>(centre);
                     });
}

}  // namespace messages
