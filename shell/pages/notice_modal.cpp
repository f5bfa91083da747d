#include "notice_modal.h"

#include <algorithm>
#include <cmath>

#include "display/zav_util.h"
#include "zav_service_locator.h"

namespace shell {

namespace {

const ui::Color kBlueText = ui::Color::FromBytes(10, 122, 255);
const ui::Color kLightGrey = ui::Color::FromBytes(188, 188, 188);

ui::ImagePtr PackSkinImage(std::string_view group, std::string_view name) {
    return ui::Image::FromFile(ZavServiceLocator::SkinImagePath(group, name));
}

}  // namespace

ZavNoticeTextView::ZavNoticeTextView(const ui::Rect& frame) : ui::ScrollView(frame) {
    m_label = ui::MakeView<ui::Label>();
    m_label->setNumberOfLines(0);
    m_label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
    m_label->setBackgroundColor(ui::Color::Clear());
    addSubview(m_label);
    setShowsHorizontalScrollIndicator(false);
}

void ZavNoticeTextView::setText(const std::string& text) {
    // Plain text only: the label draws the characters as they are.
    m_label->setText(text);
    setNeedsLayout();
}

void ZavNoticeTextView::setFont(const ui::Font& font) {
    m_label->setFont(font);
    setNeedsLayout();
}

void ZavNoticeTextView::setTextColor(ui::Color color) { m_label->setTextColor(color); }

void ZavNoticeTextView::layoutSubviews() {
    const double width = std::max(0.0, bounds().width() - 2 * kInset);
    const ui::Size fit = m_label->sizeThatFits({width, ui::kUnbounded});
    const double height = std::ceil(fit.height);
    m_label->setFrame(ui::Rect(kInset, kInset, width, height));
    setContentSize({bounds().width(), height + 2 * kInset});
}

ZavTGModalViewController::ZavTGModalViewController(std::string text)
    : skinImage(PackSkinImage), m_text(std::move(text)) {}

void ZavTGModalViewController::viewDidLoad() {
    ui::View* v = view();
    v->setBackgroundColor(ui::Color::Clear());

    m_panel = ui::MakeView<ui::View>();
    m_panel->setBackgroundColor(ui::Color::White());
    m_panel->setCornerRadius(8);
    m_panel->setClipsToBounds(true);
    v->addSubview(m_panel);

    if (!title().empty()) {
        m_titleLabel = ui::MakeView<ui::Label>();
        m_titleLabel->setText(title());
        m_titleLabel->setFont(ui::Font::BoldSystemFont(18));
        m_titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
        m_titleLabel->setTextColor(ui::Color::Red());
        m_titleLabel->setBackgroundColor(ui::Color::Clear());
        m_panel->addSubview(m_titleLabel);

        m_btnClose = ui::MakeView<ui::Button>(ui::Rect(0, 10, 25, 25));
        ui::ImagePtr close = skinImage ? skinImage("ZavJyCoreV2_Resource", "login_close") : nullptr;
        // The skin's pictures carry no scale: one larger than the button is
        // shrunk into it, at the screen's pixels.
        const ui::Size box = m_btnClose->bounds().size;
        if (close && (close->size().width > box.width || close->size().height > box.height)) {
            if (auto fitted = ui::ScaledImage(*close, box, ui::Image::ScreenScale()))
                close = fitted;
        }
        m_btnClose->setImage(close, ui::kControlStateNormal);
        m_btnClose->setImage(close, ui::kControlStateHighlighted);
        m_btnClose->setBackgroundColor(ui::Color::Clear());
        m_btnClose->addTarget([this](ui::Button&) { buttonQuit(); },
                              ui::kControlEventTouchUpInside);
        m_panel->addSubview(m_btnClose);
    }

    m_textView = ui::MakeView<ZavNoticeTextView>(ui::Rect());
    m_textView->setBackgroundColor(ui::Color::White());
    m_textView->setTextColor(ui::Color::Gray());
    m_textView->setFont(ui::Font::SystemFont(14));
    m_textView->setText(m_text);
    m_panel->addSubview(m_textView);

    m_checked = false;
    m_btnNotify = ui::MakeView<ui::Button>();
    m_btnNotify->setBackgroundColor(ui::Color::Clear());
    m_btnNotify->addTarget([this](ui::Button&) { btnCheckPress(); },
                           ui::kControlEventTouchUpInside);
    m_imgviewCheck = ui::MakeView<ui::ImageView>(ui::Rect(0, 10, 20, 20));
    m_imgviewCheck->setImage(ui::Image::Named("uncheck"));
    m_imgviewCheck->setUserInteractionEnabled(false);
    m_btnNotify->addSubview(m_imgviewCheck);
    auto checkText = ui::MakeView<ui::Label>(ui::Rect(25, 0, 125, 40));
    checkText->setText(kNotAgainToday);
    checkText->setTextColor(kBlueText);
    checkText->setFont(ui::Font::Named("Effra", 17));
    checkText->setTextAlignment(ui::TextAlignment::kLeft);
    checkText->setBackgroundColor(ui::Color::Clear());
    checkText->setUserInteractionEnabled(false);
    m_btnNotify->addSubview(checkText);
    m_panel->addSubview(m_btnNotify);

    m_btnQuit = ui::MakeView<ui::Button>();
    m_btnQuit->setTitle(core::ZavUtil::F(kGotIt).value_or(kGotIt), ui::kControlStateNormal);
    m_btnQuit->setTitleColor(kBlueText, ui::kControlStateNormal);
    m_btnQuit->setTitleColor(kLightGrey, ui::kControlStateDisabled);
    m_btnQuit->setTitleFont(ui::Font::Named("Effra", 17));
    m_btnQuit->setBorderColor(kLightGrey);
    m_btnQuit->setBorderWidth(0.5);
    m_btnQuit->setBackgroundColor(ui::Color::White());
    m_btnQuit->addTarget([this](ui::Button&) { buttonQuit(); }, ui::kControlEventTouchUpInside);
    m_panel->addSubview(m_btnQuit);
    LayoutPanel();
}

void ZavTGModalViewController::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    LayoutPanel();
}

void ZavTGModalViewController::LayoutPanel() {
    if (!m_panel) return;
    // 20 points in from the sides of the screen the notice covers, at any
    // size that takes (a window resized while it shows), in the middle.
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.width() - 40;
    const double c = std::min(heightContentView + 40, 400.0);
    m_panel->setFrame(ui::Rect(20, (bounds.height() - c) * 0.5, w, c));
    const double t = m_titleLabel ? 42 : 0;
    if (m_titleLabel) m_titleLabel->setFrame(ui::Rect(0, 0, w, 42));
    if (m_btnClose) m_btnClose->setFrame(ui::Rect(w - 30, 10, 25, 25));
    const double h = std::floor(c - 40 - t) - 40;
    m_textView->setFrame(ui::Rect(15, t, w - 30, h));
    m_btnNotify->setFrame(ui::Rect(15, t + h, w - 30, 40));
    m_btnQuit->setFrame(ui::Rect(0, c - 40, w + 1, 40));
}

void ZavTGModalViewController::buttonQuit() {
    if (delegate) delegate->TGModalQuit();
}

void ZavTGModalViewController::btnCheckPress() {
    m_checked = !m_checked;
    if (m_imgviewCheck) m_imgviewCheck->setImage(ui::Image::Named(m_checked ? "check" : "uncheck"));
    if (delegate) delegate->TGModalNotNotify(m_checked);
}

bool ZavTGModalViewController::keyCommand(const ui::KeyEvent& key) {
    if (key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kEscape)
        return ui::PressButton(m_btnClose.get()) || ui::PressButton(m_btnQuit.get());
    if (key.code == ui::KeyCode::kReturn) return ui::PressButton(m_btnQuit.get());
    return false;
}

}  // namespace shell
