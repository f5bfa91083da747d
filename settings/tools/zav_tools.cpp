#include "zav_tools.h"

#include "zav_tools_view_controller.h"

namespace settings {

std::shared_ptr<ui::ViewController> CreateZavToolsController(
    const std::string& name, const std::string& /*param*/, core::ZAVCoreSDKDelegate* locator,
    std::function<BrokerSites()> brokerSites) {
    std::shared_ptr<ui::ViewController> screen;
    if (name == kServerToolName)
        screen = std::make_shared<zavToolsViewController>(locator, std::move(brokerSites));
    if (screen) screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

}  // namespace settings
