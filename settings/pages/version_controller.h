// The version page ("关于"): the application icon, a line with the product
// name, version and build, and below it the broker's version information
// from its settings file or, where the broker gives none, the developer line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/label.h"
#include "ui/view_controller.h"
#include "zav_core_sdk_delegate.h"

namespace settings {

// What the client is, as the page shows it.
struct VersionFacts {
    uint32_t major = 1;
    uint32_t minor = 0;
    std::string build;
};

class VersionController : public ui::ViewController {
public:
    static constexpr char kClassName[] = "VersionController";
    // Shown when the broker's settings give no version information.
    static constexpr char kDeveloperLine[] = "本软件由证券客户端开发组开发";

    VersionController(core::ZAVCoreSDKDelegate& locator, VersionFacts facts);

    // "%@ v%d.%02d build:%@": the minor version in two digits.
    static std::string VersionLine(const std::string& product, uint32_t major, uint32_t minor,
                                   const std::string& build);

    void viewDidLoad() override;

    ui::Label* versionLabel() const { return m_version.get(); }
    ui::Label* brokerLabel() const { return m_broker.get(); }

private:
    core::ZAVCoreSDKDelegate& m_locator;
    VersionFacts m_facts;
    std::shared_ptr<ui::Label> m_version;
    std::shared_ptr<ui::Label> m_broker;
};

}  // namespace settings
