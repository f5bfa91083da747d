// The hidden tools' factory: the screen of a tool by its name ("服务器配置",
// the server tool; "二维码扫描", a code scanner), set to hide the bottom bar
// when pushed; none for any other name. The stock search's hidden code asks it through the shell's
// table of screens under kToolsScreenKey with the name in "name".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "main_station_controller.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

inline constexpr char kToolsScreenKey[] = "ZavToolsController";
inline constexpr char kServerToolName[] = "服务器配置";
inline constexpr char kScannerName[] = "二维码扫描";

std::shared_ptr<ui::ViewController> CreateZavToolsController(
    const std::string& name, const std::string& param, core::ZAVCoreSDKDelegate* locator,
    std::function<BrokerSites()> brokerSites);

}  // namespace settings
