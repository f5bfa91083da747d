// The modal panel's layout and its buttons.
#include "modal_text_panel.h"

#include <algorithm>
#include <cmath>

namespace trade {
namespace {

const ui::Color kBandGrey = ui::Color::FromBytes(236, 236, 236);
const ui::Color kDisabledGrey = ui::Color::FromBytes(188, 188, 188);
const ui::Color kRightBlue = ui::Color::FromBytes(25, 149, 230);

std::shared_ptr<ui::Label> TextLabel(const ui::Rect& frame, const std::string& text,
                                     double fontSize) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::White());
    label->setTextColor(ui::Color::FromBytes(128, 128, 128));
    label->setFont(ui::Font::SystemFont(fontSize));
    label->setNumberOfLines(0);
    label->setText(text);
    return label;
}

// A text view keeps its text off its edges: 8 points above and below, 5 at
// the sides.
constexpr double kTextInsetX = 5;
constexpr double kTextInsetY = 8;

ui::Rect TextFrame(const ui::Rect& box) {
    return ui::Rect(box.x() + kTextInsetX, box.y() + kTextInsetY,
                    std::max(0.0, box.width() - 2 * kTextInsetX),
                    std::max(0.0, box.height() - 2 * kTextInsetY));
}

}  // namespace

ModalTextPanel::ModalTextPanel(double contentHeight, double textWidth,
                               std::vector<std::string> titles, std::string text)
    : m_contentHeight(contentHeight),
      m_textWidth(textWidth),
      m_titles(std::move(titles)),
      m_text(std::move(text)),
      m_measured(contentHeight == 0) {
    if (m_measured) m_contentHeight = MeasureText(m_textWidth);
}

double ModalTextPanel::MeasureText(double textWidth) const {
    const double inner = std::max(0.0, textWidth - 2 * kTextInsetX);
    auto measure = TextLabel(ui::Rect(0, 0, inner, 0), m_text, textFontSize);
    return measure->sizeThatFits(ui::Size{inner, 0}).height + 2 * kTextInsetY;
}

std::shared_ptr<ui::Button> ModalTextPanel::MakeButton(int index) {
    auto button = ui::MakeView<ui::Button>();
    button->setTitle(m_titles[size_t(index)], ui::kControlStateNormal);
    button->setTitleFont(ui::Font::Named("Effra", 17));
    button->setTitleColor(kDisabledGrey, ui::kControlStateDisabled);
    button->setBackgroundColor(kBandGrey);
    button->addTarget([this](ui::Button& pressed) { buttonPressed(pressed); },
                      ui::kControlEventTouchUpInside);
    m_panel->addSubview(button);
    return button;
}

void ModalTextPanel::viewDidLoad() {
    ui::View& root = *view();
    root.setBackgroundColor(ui::Color::Clear());
    m_madeWidth = root.bounds().size.width - 40;
    m_panel = ui::MakeView<ui::View>();
    m_panel->setBackgroundColor(ui::Color::White());
    m_panel->setCornerRadius(8);
    m_panel->setClipsToBounds(true);
    root.addSubview(m_panel);

    if (!title().empty()) {
        m_titleLabel = ui::MakeView<ui::Label>();
        m_titleLabel->setText(title());
        m_titleLabel->setFont(ui::Font::BoldSystemFont(titleFontSize));
        m_titleLabel->setTextAlignment(ui::TextAlignment::kCenter);
        m_titleLabel->setTextColor(ui::Color::Black());
        m_titleLabel->setBackgroundColor(ui::Color::Clear());
        m_panel->addSubview(m_titleLabel);
        m_titleLine = ui::MakeView<ui::View>();
        m_titleLine->setBackgroundColor(kBandGrey);
        m_panel->addSubview(m_titleLine);
    }

    m_textView = TextLabel(ui::Rect(), m_text, textFontSize);
    if (m_textWidth != 0) {
        m_scroll = ui::MakeView<ui::ScrollView>();
        m_scroll->setBackgroundColor(ui::Color::Clear());
        m_scroll->setShowsVerticalScrollIndicator(false);
        m_scroll->setShowsHorizontalScrollIndicator(false);
        m_scroll->addSubview(m_textView);
        m_panel->addSubview(m_scroll);
    } else {
        m_panel->addSubview(m_textView);
    }

    if (m_titles.size() == 1 || m_titles.size() == 2) m_btnLeft = MakeButton(0);
    if (m_titles.size() == 2) m_btnRight = MakeButton(1);
    if (m_btnLeft) {
        m_btnLeft->setTag(kLeftTag);
        m_btnLeft->setTitleColor(ui::Color::Black(), ui::kControlStateNormal);
    }
    if (m_btnRight) {
        m_btnRight->setTag(kRightTag);
        m_btnRight->setTitleColor(kRightBlue, ui::kControlStateNormal);
        m_btnRight->setBackgroundImage(ui::Image::Named("theme/default/btn_dlg_disenabled.png"),
                                       ui::kControlStateDisabled);
    }
    LayoutPanel();
}

void ModalTextPanel::viewDidLayoutSubviews() {
    ui::ViewController::viewDidLayoutSubviews();
    LayoutPanel();
}

void ModalTextPanel::LayoutPanel() {
    if (!m_panel) return;
    // The panel stands 20 points in from the sides of the screen it covers,
    // at whatever size that takes (a window resized while it shows): the
    // text keeps its margins and is measured again for its new width.
    const ui::Size root = view()->bounds().size;
    const double width = root.width - 40;
    if (width == m_laidOut.width && root.height == m_laidOut.height) return;
    m_laidOut = ui::Size{width, root.height};
    const double textWidth =
        m_textWidth == 0 ? 0 : std::max(0.0, m_textWidth + width - m_madeWidth);
    if (m_measured && m_textWidth != 0) m_contentHeight = MeasureText(textWidth);
    const double height = std::min(m_contentHeight + kButtonBand + titleHight, kMaxHeight);
    m_panel->setFrame(ui::Rect(20, (root.height - height) / 2, width, height));

    double top = 0;
    double content = height - kButtonBand;
    if (m_titleLabel) {
        m_titleLabel->setFrame(ui::Rect(0, 0, width, titleHight));
        m_titleLine->setFrame(ui::Rect(0, titleHight - 1.0, width, 1));
        top = titleHight;
        content -= titleHight;
    }
    content = std::floor(content);

    if (m_scroll) {
        m_scroll->setFrame(ui::Rect(0, top, width, content));
        // The text keeps its measured height and scrolls when the panel cut
        // it short.
        const double textHeight = std::max(content, m_contentHeight);
        m_textView->setFrame(TextFrame(ui::Rect(0, 0, textWidth, textHeight)));
        m_scroll->setContentSize(ui::Size{textWidth, textHeight});
    } else {
        m_textView->setFrame(TextFrame(ui::Rect(0, top, width, content)));
    }

    if (m_btnRight) {
        m_btnLeft->setFrame(ui::Rect(-1, height - kButtonBand, width / 2 + 2, 46));
        m_btnRight->setFrame(ui::Rect(width / 2, height - kButtonBand, width / 2 + 1, 46));
    } else if (m_btnLeft) {
        m_btnLeft->setFrame(ui::Rect(0, height - kButtonBand, width + 1, kButtonBand));
    }
}

void ModalTextPanel::buttonPressed(ui::Button& button) {
    if (m_delegate != nullptr) m_delegate->modalViewButtonPressed(*this, button);
}

bool ModalTextPanel::keyCommand(const ui::KeyEvent& key) {
    if (key.modifiers != ui::kModifierNone) return false;
    if (key.code == ui::KeyCode::kEscape) return ui::PressButton(m_btnLeft.get());
    if (key.code == ui::KeyCode::kReturn)
        return ui::PressButton(m_btnRight.get()) || ui::PressButton(m_btnLeft.get());
    return false;
}

}  // namespace trade
