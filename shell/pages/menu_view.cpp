#include "menu_view.h"

#include <algorithm>
#include <cmath>

#include "page_style.h"
#include "ui/text.h"

namespace shell {
namespace {

const char kGroup[] = "SCSCROLL";

}  // namespace

MenuView::MenuView(int style, std::vector<std::string> titles, bool hasMiddleLine)
    : m_style(style), m_bMiddleLine(hasMiddleLine), m_titles(std::move(titles)) {
    setBackgroundColor(SetColour(kGroup, "BackColor"));
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    const ui::Font font = ui::Font::SystemFont(SetFont(kGroup, "Font"));
    for (size_t i = 0; i < m_titles.size(); ++i) {
        auto button = ui::MakeView<ui::Button>();
        button->setTag(int(i));
        button->setTitle(DisplayText(m_titles[i]), ui::kControlStateNormal);
        button->setTitleFont(font);
        button->setTitleColor(SetColour(kGroup, "TxtColor"), ui::kControlStateNormal);
        button->setTitleColor(SetColour(kGroup, "TxtColor_Sel"), ui::kControlStateSelected);
        button->addTarget(
            [this](ui::Button& sender) {
                ui::ViewPtr keep = sender.shared_from_this();
                Tapped(sender.tag());
            },
            ui::kControlEventTouchUpInside);
        addSubview(button);
        m_buttons.push_back(button);
        if (m_bMiddleLine && i + 1 < m_titles.size()) {
            auto line = ui::MakeView<ui::View>();
            line->setBackgroundColor(SetColour(kGroup, "DivideColor"));
            line->setUserInteractionEnabled(false);
            addSubview(line);
            m_dividers.push_back(line);
        }
    }
    m_underline = ui::MakeView<ui::View>();
    m_underline->setBackgroundColor(SetColour(kGroup, "TxtColor_Sel"));
    m_underline->setUserInteractionEnabled(false);
    addSubview(m_underline);
    MarkSelected(0);
}

void MenuView::setBAutoLayout(bool autoLayout) {
    m_bAutoLayout = autoLayout;
    setNeedsLayout();
}

void MenuView::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    const size_t n = m_buttons.size();
    if (n == 0) return;
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        double bw = w / double(n);
        if (!m_bAutoLayout) {
            const double text =
                ui::MeasureText(m_buttons[i]->currentTitle(), m_buttons[i]->titleFont()).width;
            bw = std::max(bw, std::ceil(text) + 2 * kTitlePadding);
        }
        m_buttons[i]->setFrame(ui::Rect(x, 0, bw, h));
        x += bw;
        if (i < m_dividers.size()) m_dividers[i]->setFrame(ui::Rect(x - 0.25, h / 4, 0.5, h / 2));
    }
    setContentSize(ui::Size(x, h));
    PlaceUnderline(m_underlineAt);
}

void MenuView::PlaceUnderline(double position) {
    if (m_buttons.empty()) return;
    m_underlineAt = std::clamp(position, 0.0, double(m_buttons.size() - 1));
    const size_t i = size_t(std::floor(m_underlineAt));
    const double f = m_underlineAt - double(i);
    ui::Rect a = m_buttons[i]->frame();
    ui::Rect b = i + 1 < m_buttons.size() ? m_buttons[i + 1]->frame() : a;
    const double x = a.origin.x + (b.origin.x - a.origin.x) * f;
    const double width = a.size.width + (b.size.width - a.size.width) * f;
    const double h = bounds().size.height;
    m_underline->setFrame(ui::Rect(x + kTitlePadding / 2, h - kUnderlineHeight,
                                   width - kTitlePadding, kUnderlineHeight));
}

void MenuView::MarkSelected(int index) {
    if (index < 0 || size_t(index) >= m_buttons.size()) return;
    for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->setSelected(int(i) == index);
    m_selected = index;
}

void MenuView::Tapped(int index) {
    if (index < 0 || size_t(index) >= m_buttons.size()) return;
    if (index == m_selected) {
        if (delegate != nullptr) delegate->ClickSelectedDelegateWithIndex(*this, index);
        return;
    }
    MarkSelected(index);
    PlaceUnderline(index);
    if (delegate != nullptr) delegate->MenuViewDelegateWithIndex(*this, index);
}

void MenuView::setSelectedIndex(const std::string& title) {
    for (size_t i = 0; i < m_titles.size(); ++i)
        if (m_titles[i] == title) return Tapped(int(i));
}

void MenuView::selectWithIndex(int index, int otherIndex) {
    if (index < 0 || size_t(index) >= m_buttons.size()) return;
    m_buttons[size_t(index)]->setSelected(true);
    if (otherIndex >= 0 && size_t(otherIndex) < m_buttons.size() && otherIndex != index)
        m_buttons[size_t(otherIndex)]->setSelected(false);
    m_selected = index;
    scrollRectToVisible(m_buttons[size_t(index)]->frame(), true);
}

void MenuView::SelectedBtnMoveToCenterWithIndexMoving(int, double rate) { PlaceUnderline(rate); }

void MenuView::SelectedBtnMoveToCenterWithIndex(int index, double) {
    if (index < 0 || size_t(index) >= m_buttons.size()) return;
    MarkSelected(index);
    PlaceUnderline(index);
    scrollRectToVisible(m_buttons[size_t(index)]->frame(), true);
}

}  // namespace shell
