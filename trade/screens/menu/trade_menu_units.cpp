#include "trade_menu_units.h"

#include <cmath>

#include "frame_theme.h"
#include "page_style.h"
#include "run_param.h"
#include "ui/button.h"
#include "zav_core_sdk_delegate.h"

namespace trade {

ui::Color MenuColour(std::string_view group, std::string_view name) {
    return shell::SchemeColor(group, name);
}

double MenuSize(std::string_view group, std::string_view name) {
    return shell::SetSize(group, name);
}

double MenuFont(std::string_view group, std::string_view name) {
    return shell::SetFont(group, name);
}

std::string MenuText(const std::string& text) { return shell::DisplayText(text); }

uint64_t MenuColumns(const std::string& runParam, uint64_t fallback) {
    const std::optional<int64_t> count = core::GetRunParamInteger("ColNum", runParam);
    // A count below one would divide the width by nothing: keep the default.
    return count && *count >= 1 ? uint64_t(*count) : fallback;
}

MenuUnitHeadCell::MenuUnitHeadCell(const std::string& reuseIdentifier,
                                   core::ZAVCoreSDKDelegate* locator)
    : ui::TableViewCell(reuseIdentifier) {
    const double h = MenuSize("TradeHome", "Height");
    setBackgroundColor(MenuColour("TradeList", "BackColor1"));
    setSelectionStyle(SelectionStyle::kNone);
    const double edge = MenuSize("TradeHome", "Edge");
    m_arrow = ui::MakeView<ui::ImageView>(ui::Rect(edge, (h - 10) / 2, 10, 10));
    if (locator != nullptr)
        m_arrow->setImage(locator->GetZavSkinImg2("ZavController_Resource", "img_arrow_zk"));
    m_arrow->setTransform(ui::AffineTransform::Rotation(kClosedAngle));
    contentView().addSubview(m_arrow);
    const double space2 = MenuSize("TradeHome", "Space2");
    m_label = ui::MakeView<ui::Label>(
        ui::Rect(edge + 10 + MenuSize("TradeHome", "Space"), space2, 150, h - 2 * space2));
    m_label->setTextAlignment(ui::TextAlignment::kLeft);
    m_label->setTextColor(MenuColour("TradeList", "TxtColor"));
    m_label->setFont(ui::Font::SystemFont(MenuFont("TradeHome", "Font")));
    m_label->setBackgroundColor(ui::Color::Clear());
    contentView().addSubview(m_label);
}

void MenuUnitHeadCell::setText(const std::string& text) {
    m_text = text;
    m_label->setText(text);
}

void MenuUnitHeadCell::setIsOpen(bool open) {
    m_isOpen = open;
    ui::ImageView* arrow = m_arrow.get();
    ui::View::animate(0.3, [arrow, open] {
        arrow->setTransform(ui::AffineTransform::Rotation(open ? 0 : kClosedAngle));
    });
}

MenuUnitView::MenuUnitView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator,
                           shell::ZavItemPtr group)
    : TradeBaseView(frame, locator), m_group(std::move(group)) {
    setBackgroundColor(MenuColour("TradeList", "BackColor1"));
    if (!m_group) return;
    m_colNum = MenuColumns(m_group->preParam, 3);
    const std::vector<shell::ZavItemPtr>& entries = m_group->childItems;
    const double width = shell::MainScreenWidth() / double(m_colNum);

    // Measuring: one label per entry, wrapped at the button's width; each
    // line is as high as its tallest title plus 20 points.
    std::vector<std::shared_ptr<ui::Label>> labels;
    double tallest = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        auto label = ui::MakeView<ui::Label>(ui::Rect(0, 0, width, 0));
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::kWordWrap);
        label->setText(MenuText(entries[i] ? entries[i]->title : std::string()));
        label->setTextColor(MenuColour("TradeList", "TxtColor"));
        label->setFont(ui::Font::SystemFont(14));
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setBackgroundColor(ui::Color::Clear());
        const ui::Size fit = label->sizeThatFits(ui::Size(width, 10000));
        label->setFrame(ui::Rect(0, 0, std::min(fit.width, width), fit.height));
        tallest = std::max(tallest, fit.height);
        labels.push_back(label);
        const bool lineFull = (i + 1) % m_colNum == 0;
        const bool last = i + 1 == entries.size();
        if (lineFull || last) {
            m_lineHeights.push_back(float(tallest));
            m_height = uint64_t(tallest + 20 + double(m_height));
            tallest = 0;
        }
    }

    // Placing: every button of a line is as high as the line.
    double x = 0, y = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const double lineHeight = m_lineHeights[i / m_colNum] + 20.0;
        auto button = ui::MakeView<ui::Button>(ui::Rect(x, y, width, lineHeight));
        button->setTag(kTradeEntryTagBase + int(i));
        const int tag = button->tag();
        button->addTarget([this, tag](ui::Button&) { btnClick(tag); },
                          ui::kControlEventTouchUpInside);
        addSubview(button);
        ui::Label& label = *labels[i];
        const ui::Size size = label.frame().size;
        label.setFrame(ui::Rect((width - size.width) / 2, (lineHeight - size.height) / 2,
                                size.width, size.height));
        button->addSubview(labels[i]);
        if ((i + 1) % m_colNum == 0) {
            y = std::floor(y + lineHeight);
            x = 0;
        } else {
            x = std::floor(x + width);
        }
    }
}

void MenuUnitView::btnClick(int tag) {
    if (!m_group || m_delegate == nullptr) return;
    const int index = tag - kTradeEntryTagBase;
    if (index < 0 || size_t(index) >= m_group->childItems.size()) return;
    m_delegate->OnTradeItemClick(m_group->childItems[size_t(index)]);
}

}  // namespace trade
