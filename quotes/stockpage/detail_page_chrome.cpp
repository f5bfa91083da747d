#include "detail_page_chrome.h"

#include <algorithm>
#include <cstdlib>

#include "colour_info.h"
#include "device/device_info.h"
#include "page_style.h"
#include "popup_support.h"
#include "ui/button.h"
#include "ui/image.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr double kDetailNavBarHeight = 44;
constexpr double kDetailStatusBarHeight = 20;
constexpr double kDetailTitleWidth = 100;
constexpr double kDetailTitleHeight = 20;
constexpr double kDetailTitleFontSize = 18;
constexpr double kDetailBackSize = 20;

bool DetailUnderStatusBar() {
    return std::strtod(platform::SystemVersion().c_str(), nullptr) > 7.0;
}

}  // namespace

std::shared_ptr<ui::Label> SetDetailNavigation(ui::ViewController& page,
                                               core::ZAVCoreSDKDelegate& locator,
                                               const std::string& title,
                                               std::function<void()> back) {
    const auto colourTable = locator.GetColorInfo();
    const core::ColourInfo* colours = colourTable.get();
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, kDetailTitleWidth, kDetailTitleHeight});
    label->setBackgroundColor(ui::Color::Clear());
    label->setFont(ui::Font::Named("Effra", kDetailTitleFontSize));
    // White over the black skin's bar; the white skin's light bar takes the
    // skin's text colour so that the title stays readable.
    label->setTextColor(locator.GetColorStyle() == 1
                            ? ui::Color::White()
                            : shell::TableColour(colours, core::ColourProperty::table_TextColor,
                                                 ui::Color::Black()));
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setText(title);
    FitDetailTitle(*label);
    page.navigationItem().titleView = label;

    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, kDetailBackSize, kDetailBackSize});
    button->setImage(ui::Image::Named("navbar_back"), ui::kControlStateNormal);
    button->setImage(ui::Image::Named("navbar_back_p"), ui::kControlStateHighlighted);
    button->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::stateBar_Color, ui::Color::Clear()));
    button->addTarget([back = std::move(back)](ui::Button&) { back(); },
                      ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = button;
    page.navigationItem().leftBarButtonItem = item;
    return label;
}

void FitDetailTitle(ui::Label& title) {
    // At least 100 by 20 points, and as large as the name and code need.
    const ui::Size fits = title.sizeThatFits({1e6, 1e6});
    title.setFrame(
        {0, 0, std::max(kDetailTitleWidth, fits.width), std::max(kDetailTitleHeight, fits.height)});
}

ui::Rect DetailContentFrame(const ui::View& pageView) {
    ui::Rect frame = pageView.frame();
    frame.origin.y = 0;
    frame.size.height -=
        kDetailNavBarHeight + (DetailUnderStatusBar() ? kDetailStatusBarHeight : 0);
    return frame;
}

ScreenFollowingFrame::ScreenFollowingFrame(const ui::Rect& loaded)
    : m_loaded(loaded), m_screen(MainScreenSize()) {}

ui::Rect ScreenFollowingFrame::Now() const {
    const ui::Size screen = MainScreenSize();
    ui::Rect now = m_loaded;
    now.size.width = std::max(0.0, now.size.width + screen.width - m_screen.width);
    now.size.height = std::max(0.0, now.size.height + screen.height - m_screen.height);
    return now;
}

}  // namespace quotes
