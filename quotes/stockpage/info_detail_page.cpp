#include "info_detail_page.h"

#include <algorithm>

#include "colour_info.h"
#include "detail_page_chrome.h"
#include "page_style.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr double kTextFontSize = 14;
constexpr double kTextInset = 8;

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
    m_titleLabel = SetDetailNavigation(*this, m_SDKDelegate, m_title, [this] { Back(); });

    m_contentFrame = ScreenFollowingFrame(DetailContentFrame(*view()));
    m_textview = std::make_shared<ReadOnlyTextView>(m_contentFrame.Now());
    m_textview->setBackgroundColor(
        shell::TableColour(colours, core::ColourProperty::table_BackColor, ui::Color::White()));
    m_textview->setTextColor(shell::TableColour(
        colours, core::ColourProperty::cell_setting_labeltextColor, ui::Color::Black()));
    m_textview->setFont(shell::zavFontOfSize(kTextFontSize, false));
    m_textview->setText(m_detail);
    view()->addSubview(m_textview);
}

void EZavZxinfoDetailController::viewWillLayoutSubviews() {
    ui::ViewController::viewWillLayoutSubviews();
    if (m_textview) m_textview->setFrame(m_contentFrame.Now());
}

void EZavZxinfoDetailController::SetNavTitle(const std::string& title) {
    m_title = title;
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        FitDetailTitle(*m_titleLabel);
    }
    if (ui::NavigationController* nav = navigationController()) nav->UpdateBar();
}

void EZavZxinfoDetailController::SetDetail(const std::string& detail) {
    m_detail = detail;
    if (m_textview) m_textview->setText(detail);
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
