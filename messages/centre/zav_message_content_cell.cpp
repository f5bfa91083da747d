#include "zav_message_content_cell.h"

#include "colour_info.h"
#include "frame_theme.h"
#include "page_style.h"
#include "ui/image.h"
#include "zav_util.h"

namespace messages {

ZavMessageContentTableViewCell::ZavMessageContentTableViewCell(const std::string& reuseIdentifier,
                                                               double width, double height)
    : ui::TableViewCell(reuseIdentifier) {
    const double a = width - 40;
    const double b = (height - 12) / 3;
    m_separator = ui::MakeView<ui::Label>(ui::Rect(0, 0, width, 0.5));
    m_separator->setBackgroundColor(ui::Color::FromBytes(29, 34, 40));
    m_title = ui::MakeView<ui::Label>(ui::Rect(20, 6, a * 6 / 7 - 10, b));
    m_title->setTextAlignment(ui::TextAlignment::kLeft);
    m_title->setFont(ui::Font::SystemFont(18));
    m_image = ui::MakeView<ui::ImageView>(ui::Image::Named("uncheck"));
    m_image->setFrame(ui::Rect(15, height * 0.5 - 10, 20, 20));
    m_image->setHidden(true);
    m_time = ui::MakeView<ui::Label>(ui::Rect(a * 6 / 7 + 10, 6, a / 7 + 10, b));
    m_time->setTextAlignment(ui::TextAlignment::kRight);
    m_time->setFont(ui::Font::SystemFont(14));
    m_subTitle = ui::MakeView<ui::Label>(ui::Rect(20, b + 6, a, 2 * (height - 12) / 3));
    m_subTitle->setNumberOfLines(2);
    m_subTitle->setLineBreakMode(ui::LineBreakMode::kTruncateTail);
    m_subTitle->setTextAlignment(ui::TextAlignment::kLeft);
    m_subTitle->setFont(ui::Font::SystemFont(14));
    for (const ui::ViewPtr& v :
         {ui::ViewPtr(m_separator), ui::ViewPtr(m_title), ui::ViewPtr(m_image), ui::ViewPtr(m_time),
          ui::ViewPtr(m_subTitle)})
        contentView().addSubview(v);
}

void ZavMessageContentTableViewCell::setEditing(bool editing, bool) {
    m_editingLayout = editing;
    LayOutLabels();
}

void ZavMessageContentTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // A cell made before the table gave it its width lays out again now.
    if (bounds().width() != m_laidOutWidth) LayOutLabels();
}

void ZavMessageContentTableViewCell::LayOutLabels() {
    const bool editing = m_editingLayout;
    m_laidOutWidth = bounds().width();
    if (m_laidOutWidth <= 0) return;
    m_separator->setFrame(ui::Rect(0, 0, m_laidOutWidth, 0.5));
    const double w = bounds().width() - 40;
    const double h = bounds().height();
    const double b = (h - 12) / 3;
    if (editing) {
        const double a = w - 30;
        m_title->setFrame(ui::Rect(50, 6, a * 6 / 7 - 10, b));
        m_time->setFrame(ui::Rect(a * 6 / 7 + 40, 6, a / 7 + 10, b));
        m_subTitle->setFrame(ui::Rect(50, b + 6, a, 2 * (h - 12) / 3));
    } else {
        m_title->setFrame(ui::Rect(20, 6, w * 6 / 7 - 10, b));
        m_time->setFrame(ui::Rect(w * 6 / 7 + 10, 6, w / 7 + 10, b));
        m_subTitle->setFrame(ui::Rect(20, b + 6, w, 2 * (h - 12) / 3));
    }
    m_image->setHidden(!editing);
}

ui::Color MessageColour(core::ZAVCoreSDKDelegate& locator, core::ColourProperty property,
                        ui::Color fallback) {
    std::shared_ptr<core::ColourInfo> colours = locator.GetColorInfo();
    return shell::TableColour(colours.get(), property, fallback);
}

bool BlackSkin() { return core::ZavUtil::GetSkinScheme() != 0; }

ui::ImagePtr CheckMarkImage(core::ZAVCoreSDKDelegate& locator, bool selected) {
    return locator.GetZavSkinImg2("ZavController_Resource", selected ? "check" : "uncheck");
}

std::shared_ptr<ZavMessageContentTableViewCell> MessageRow(ui::TableView& table,
                                                           core::ZAVCoreSDKDelegate& locator,
                                                           const ZavMessageContent& record,
                                                           double width, double now) {
    auto cell = std::dynamic_pointer_cast<ZavMessageContentTableViewCell>(
        table.dequeueReusableCellWithIdentifier(ZavMessageContentTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = ui::MakeView<ZavMessageContentTableViewCell>(
            ZavMessageContentTableViewCell::kReuseIdentifier, width,
            ZavMessageContentTableViewCell::kRowHeight);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    }
    cell->labelTitle().setText(record.title);
    cell->labelTime().setText(ShownTime(record, now));
    cell->labelSubTitle().setText(record.subTitle);
    cell->setBackgroundColor(
        MessageColour(locator, core::ColourProperty::table_BackColor, ui::Color::White()));
    const ui::Color detail =
        MessageColour(locator, core::ColourProperty::table_Detail_TextColor, ui::Color::Gray());
    cell->labelTime().setTextColor(detail);
    cell->labelSubTitle().setTextColor(detail);
    cell->image().setImage(CheckMarkImage(locator, record.isSelected));
    return cell;
}

ui::TableViewCellPtr EmptyListRow(ui::TableView& table, core::ZAVCoreSDKDelegate& locator) {
    static constexpr char kIdentifier[] = "NoMessageCell";
    if (ui::TableViewCellPtr reused = table.dequeueReusableCellWithIdentifier(kIdentifier))
        return reused;
    auto cell = ui::MakeView<ui::TableViewCell>(kIdentifier);
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    cell->setBackgroundColor(
        MessageColour(locator, core::ColourProperty::table_BackColor, ui::Color::White()));
    const double w = table.bounds().width();
    const double h = table.bounds().height();
    auto image =
        ui::MakeView<ui::ImageView>(locator.GetZavSkinImg2("ZavController_Resource", "nomessage"));
    image->setFrame(ui::Rect(w * 0.5 - 40, h / 3 - 50, 80, 100));
    cell->contentView().addSubview(image);
    auto label = ui::MakeView<ui::Label>(ui::Rect(0, 0, 200, 40));
    label->setText(kEmptyListText);
    label->setTextColor(ui::Color::FromBytes(75, 145, 214));
    label->setTextAlignment(ui::TextAlignment::kCenter);
    const ui::Rect imageFrame = image->frame();
    label->setCenter(ui::Point(imageFrame.MidX(), imageFrame.MaxY() + 20));
    cell->contentView().addSubview(label);
    return cell;
}

}  // namespace messages
