#include "info_detail_page.h"

#include <algorithm>
#include <cstdlib>

#include "colour_info.h"
#include "device/device_info.h"
#include "page_style.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr double kNavBarHeight = 44;
constexpr double kStatusBarHeight = 20;
constexpr double kTextFontSize = 14;
constexpr double kTextInset = 8;
constexpr double kTitleWidth = 100;
constexpr double kTitleHeight = 20;

// Systems after 7.0 draw the page under the status bar as well.
bool UnderStatusBar() { return std::strtod(platform::SystemVersion().c_str(), nullptr) > 7.0; }

}  // namespace

ReadOnlyTextView::ReadOnlyTextView(const ui::Rect& frame)
    : ui::ScrollView(frame), m_label(std::make_shared<ui::Label>(ui::Rect{})) {
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
    m_label->setBackgroundColor(ui::Color::Clear());
    addSubview(m_label);
}

void ReadOnlyTextView::setText(const std::string& text) {
    m_label->setText(text);
    setNeedsLayout();
}

void ReadOnlyTextView::setFont(const ui::Font& font) {
    m_label->setFont(font);
    setNeedsLayout();
}

void ReadOnlyTextView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    const double width = std::max(0.0, bounds().size.width - 2 * kTextInset);
    const ui::Size fits = m_label->sizeThatFits({width, 1e6});
    m_label->setFrame({kTextInset, kTextInset, width, fits.height});
    setContentSize({bounds().size.width, fits.height + 2 * kTextInset});
}

EZavZxinfoDetailController::EZavZxinfoDetailController(core::ZAVCoreSDKDelegate& locator)
    : m_SDKDelegate(locator), m_ColourInfo(locator.GetColorInfo()) {}

void EZavZxinfoDetailController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const core::ColourInfo* colours = m_ColourInfo.get();
    view()->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::grid_backColor, ui::Color::White()));

    m_titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, kTitleWidth, kTitleHeight});
    m_titleLabel->setBackgroundColor(ui::Color::Clear());
    m_titleLabel->setFont(ui::Font::Named("Effra", 18));
    // White over the black skin's bar; the white skin's light bar takes the
    // skin's text colour so that the title stays readable.
    m_titleLabel->setTextColor(m_SDKDelegate.GetColorStyle() == 1
                                   ? ui::Color::White()
                                   : shell::TableColour(colours,
                                                        core::ColourProperty::table_TextColor,
                                                        ui::Color::Black()));
    m_titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
    m_titleLabel->setText(m_title);
    FitTitle();
    navigationItem().titleView = m_titleLabel;

    auto back = std::make_shared<ui::Button>(ui::Rect{0, 0, 20, 20});
    back->setImage(ui::Image::Named("navbar_back"), ui::kControlStateNormal);
    back->setImage(ui::Image::Named("navbar_back_p"), ui::kControlStateHighlighted);
    back->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::stateBar_Color, ui::Color::Clear()));
    back->addTarget([this](ui::Button&) { Back(); }, ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = back;
    navigationItem().leftBarButtonItem = item;

    ui::Rect frame = view()->frame();
    frame.origin.y = 0;
    frame.size.height -= kNavBarHeight + (UnderStatusBar() ? kStatusBarHeight : 0);
    m_textview = std::make_shared<ReadOnlyTextView>(frame);
    m_textview->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::table_BackColor, ui::Color::White()));
    m_textview->setTextColor(shell::TableColour(
        colours, core::ColourProperty::cell_setting_labeltextColor, ui::Color::Black()));
    m_textview->setFont(shell::zavFontOfSize(kTextFontSize, false));
    m_textview->setText(m_detail);
    view()->addSubview(m_textview);
}

void EZavZxinfoDetailController::SetNavTitle(const std::string& title) {
    m_title = title;
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        FitTitle();
    }
    if (ui::NavigationController* nav = navigationController()) nav->UpdateBar();
}

void EZavZxinfoDetailController::SetDetail(const std::string& detail) {
    m_detail = detail;
    if (m_textview) m_textview->setText(detail);
}

void EZavZxinfoDetailController::FitTitle() {
    // At least 100 by 20 points, and as large as the name and code need.
    const ui::Size fits = m_titleLabel->sizeThatFits({1e6, 1e6});
    m_titleLabel->setFrame(
        {0, 0, std::max(kTitleWidth, fits.width), std::max(kTitleHeight, fits.height)});
}

void EZavZxinfoDetailController::Back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void RegisterInfoDetailScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator) {
    screens.Register(kInfoDetailScreenKey, [&locator](const shell::ScreenRequest& request) {
        auto page = std::make_shared<EZavZxinfoDetailController>(locator);
        page->SetNavTitle(request.params["TITLE"].StringValue());
        page->SetDetail(request.params["DETAIL"].StringValue());
        page->setHidesBottomBarWhenPushed(true);
        return std::shared_ptr<ui::ViewController>(page);
    });
}

}  // namespace quotes
