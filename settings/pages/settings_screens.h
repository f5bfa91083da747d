// Registers the settings sub-pages with the shell's table of screens under
// the class names the class-name router asks for: the time settings, the
// single-choice list, the network status page, the version page, the
// feedback form, the main-station chooser and the hidden tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "main_station_controller.h"
#include "screen_registry.h"
#include "version_controller.h"
#include "zav_service_locator.h"

namespace settings {

struct SettingsScreenOptions {
    shell::ZavServiceLocator* locator = nullptr;
    // The client's version and build for the version page.
    std::function<VersionFacts()> version;
    // The current broker's trade sites and tag (empty when there is no
    // broker), and the classic trade layer's broker number.
    std::function<BrokerSites()> brokerSites;
    std::function<std::string()> brokerTag;
    std::function<int64_t()> brokerNumber;
};

void RegisterSettingsScreens(shell::ScreenRegistry& screens, SettingsScreenOptions options);

}  // namespace settings
