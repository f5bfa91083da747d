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
      m_text(std::move(text)) {
    if (m_contentHeight == 0) {
        const double inner = std::max(0.0, m_textWidth - 2 * kTextInsetX);
        auto measure = TextLabel(ui::Rect(0, 0, inner, 0), m_text, textFontSize);
        m_contentHeight = measure->sizeThatFits(ui::Size{inner, 0}).height + 2 * kTextInsetY;
    }
}

std::shared_ptr<ui::Button> ModalTextPanel::MakeButton(const ui::Rect& frame, int index) {
    auto button = ui::MakeView<ui::Button>(frame);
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
    const double height = std::min(m_contentHeight + kButtonBand + titleHight, kMaxHeight);
    const double width = root.bounds().size.width - 40;
    m_panel = ui::MakeView<ui::View>(
        ui::Rect(20, (root.bounds().size.height - height) / 2, width, height));
    m_panel->setBackgroundColor(ui::Color::White());
    m_panel->setCornerRadius(8);
    m_panel->setClipsToBounds(true);
    root.addSubview(m_panel);

    double top = 0;
    double content = height - kButtonBand;
    if (!title().empty()) {
        auto label = ui::MakeView<ui::Label>(ui::Rect(0, 0, width, titleHight));
        label->setText(title());
        label->setFont(ui::Font::BoldSystemFont(titleFontSize));
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setTextColor(ui::Color::Black());
        label->setBackgroundColor(ui::Color::Clear());
        m_panel->addSubview(label);
        auto line = ui::MakeView<ui::View>(ui::Rect(0, titleHight - 1.0, width, 1));
        line->setBackgroundColor(kBandGrey);
        m_panel->addSubview(line);
        top = titleHight;
        content -= titleHight;
    }
    content = std::floor(content);

    if (m_textWidth != 0) {
        auto scroll = ui::MakeView<ui::ScrollView>(ui::Rect(0, top, width, content));
        scroll->setBackgroundColor(ui::Color::Clear());
        scroll->setShowsVerticalScrollIndicator(false);
        scroll->setShowsHorizontalScrollIndicator(false);
        // The text keeps its measured height and scrolls when the panel cut
        // it short.
        const double textHeight = std::max(content, m_contentHeight);
        m_textView =
            TextLabel(TextFrame(ui::Rect(0, 0, m_textWidth, textHeight)), m_text, textFontSize);
        scroll->addSubview(m_textView);
        scroll->setContentSize(ui::Size{m_textWidth, textHeight});
        m_panel->addSubview(scroll);
    } else {
        m_textView = TextLabel(TextFrame(ui::Rect(0, top, width, content)), m_text, textFontSize);
        m_panel->addSubview(m_textView);
    }

    if (m_titles.size() == 1) {
        m_btnLeft = MakeButton(ui::Rect(0, height - kButtonBand, width + 1, kButtonBand), 0);
    } else if (m_titles.size() == 2) {
        m_btnLeft = MakeButton(ui::Rect(-1, height - kButtonBand, width / 2 + 2, 46), 0);
        m_btnRight = MakeButton(ui::Rect(width / 2, height - kButtonBand, width / 2 + 1, 46), 1);
    }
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
