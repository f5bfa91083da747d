#include "chat_screens.h"

#include "chat_view_controller.h"
#include "ui/alert_view.h"

namespace chat {

void RegisterChatScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    SetChatAlertHook([](const std::string& title, const std::string& message) {
        ui::MakeView<ui::AlertView>(title, message, nullptr, "确定")->show();
    });
    core::ZAVCoreSDKDelegate* pLocator = &locator;
    screens.Register(
        ChatViewController::kClassName, [pLocator](const shell::ScreenRequest& request) {
            auto screen = std::make_shared<ChatViewController>(*pLocator);
            screen->setName(request.params["name"].StringValue());
            screen->setConnectType(int32_t(request.params["connectType"].IntegerValue()));
            screen->initLoginServer(request.params["tid"].StringValue(),
                                    request.params["bLogin"].BoolValue(),
                                    request.params["sType"].IntegerValue());
            return screen;
        });
}

}  // namespace chat
