#include "zav_more_bind_table_view_cell.h"

#include "device/main_screen.h"
#include "alert_page_style.h"
#include "stock_alert_answers.h"

namespace messages {

namespace {

std::shared_ptr<ui::Label> RowLabel(const ui::Rect& frame, const std::string& text, double size,
                                    ui::Color colour, ui::TextAlignment align) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setText(ShownText(text));
    label->setFont(ui::Font::SystemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(align);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

}  // namespace

ZavMoreBindTableViewCell::ZavMoreBindTableViewCell(Style style, std::string reuseIdentifier,
                                                   double /*width*/, double height)
    : ui::TableViewCell(std::move(reuseIdentifier), style) {
    const double half = height / 2;
    const double lh = height > 44 ? 20 : half;
    const double screenWidth = platform::GetMainScreen().width;
    m_labelUp =
        RowLabel({20, half - lh, 100, lh}, "duz", 16, AlertRowText(), ui::TextAlignment::kLeft);
    m_labelDown =
        RowLabel({20, half, 100, lh}, "未关联", 12, AlertRowSubText(), ui::TextAlignment::kLeft);
    m_labelTail = RowLabel({screenWidth - 180, 0, 140, height}, "点击关联", 16, AlertRowSubText(),
                           ui::TextAlignment::kRight);
    contentView().addSubview(m_labelUp);
    contentView().addSubview(m_labelDown);
    contentView().addSubview(m_labelTail);
}

}  // namespace messages
