#include "zav_tools.h"

#include <cstdlib>

#include "device/device_info.h"
#include "scan_view_controller.h"
#include "zav_tools_view_controller.h"

namespace settings {

std::shared_ptr<ui::ViewController> CreateZavToolsController(
    const std::string& name, const std::string& /*param*/, core::ZAVCoreSDKDelegate* locator,
    std::function<BrokerSites()> brokerSites) {
    std::shared_ptr<ui::ViewController> screen;
    if (name == kServerToolName) {
        screen = std::make_shared<zavToolsViewController>(locator, std::move(brokerSites));
    } else if (name == kScannerName) {
        // The scanner on the camera's code output from system version 7.0,
        // the zbar reader's below. No receiver is set: the one caller asks
        // for the server tool, and nothing takes a scanned text.
        if (std::atof(platform::SystemVersion().c_str()) >= 7.0)
            screen = std::make_shared<AVScanViewController>();
        else
            screen = std::make_shared<ScanViewController>();
    }
    if (screen) screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

}  // namespace settings
