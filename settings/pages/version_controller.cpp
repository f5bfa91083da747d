#include "version_controller.h"

#include <cstdio>

#include "custom_setting.h"
#include "frame_theme.h"
#include "sub_page_frame.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "zav_qs_cfg.h"

namespace settings {

VersionController::VersionController(core::ZAVCoreSDKDelegate& locator, VersionFacts facts)
    : m_locator(locator), m_facts(std::move(facts)) {}

std::string VersionController::VersionLine(const std::string& product, uint32_t major,
                                           uint32_t minor, const std::string& build) {
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, " v%u.%02u build:", major, minor);
    return product + numbers + build;
}

void VersionController::viewDidLoad() {
    DressSubPage(*this, m_locator, title());
    ui::View* root = view();
    root->setBackgroundColor(FrameGrey());
    const double w = root->bounds().width(), h = root->bounds().height();

    auto icon = ui::MakeView<ui::ImageView>(ui::Rect(w / 2 - 40, 120, 80, 80));
    icon->setImage(ui::Image::Named("icon-120"));
    root->addSubview(icon);

    std::shared_ptr<core::CustomSetting> settings = m_locator.GetCustomSetting();
    const std::string product = settings ? settings->productName : std::string();
    m_version = ui::MakeView<ui::Label>(ui::Rect(0, 200, w, 40));
    m_version->setText(
        shell::DisplayText(VersionLine(product, m_facts.major, m_facts.minor, m_facts.build)));
    m_version->setFont(ui::Font::SystemFont(15));
    m_version->setTextColor(CellTextColour());
    m_version->setTextAlignment(ui::TextAlignment::kCenter);
    m_version->setBackgroundColor(ui::Color::Clear());
    root->addSubview(m_version);

    // The broker's own text is shown as it stands.
    std::optional<std::string> brokerInfo =
        ZavQsCfg::SharedInstance().GetValue("Frame", "VERSIONINFO", IXTextEncoding::kGb18030);
    m_broker = ui::MakeView<ui::Label>(ui::Rect(0, h - 44 - 100, w, 40));
    m_broker->setText(brokerInfo && !brokerInfo->empty() ? *brokerInfo
                                                         : shell::DisplayText(kDeveloperLine));
    m_broker->setTextColor(ui::Color::LightGray());
    m_broker->setFont(ui::Font::SystemFont(15));
    m_broker->setTextAlignment(ui::TextAlignment::kCenter);
    m_broker->setBackgroundColor(ui::Color::Clear());
    m_broker->setAutoresizingMask(ui::kAutoresizingFlexibleTopMargin);
    root->addSubview(m_broker);
}

}  // namespace settings
