// Registering the message screens.
#include "message_screens.h"

#include "screen_registry.h"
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
}

}  // namespace messages
