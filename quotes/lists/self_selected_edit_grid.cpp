#include "self_selected_edit_grid.h"

#include <algorithm>

#include "colour_info.h"
#include "frame_theme.h"
#include "page_style.h"
#include "position_info.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

namespace {

ui::Color SelfSelectedEditGridSkin(const core::ColourInfo* info, core::ColourProperty property,
                                   ui::Color fallback) {
    return shell::TableColour(info, property, fallback);
}

size_t Characters(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

EZavEditGridViewCell::EZavEditGridViewCell(std::string reuseIdentifier,
                                           std::function<void(ui::Button&)> toTop,
                                           const core::ColourInfo* colours, double R, double W)
    : ui::TableViewCell(std::move(reuseIdentifier)) {
    const int h = int(R * 0.5), q = h / 2;
    // The separator spans the whole width, also while the content is indented.
    auto line = ui::MakeView<ui::View>(ui::Rect(0, R - 1, W, 1));
    line->setBackgroundColor(SelfSelectedEditGridSkin(
        colours, core::ColourProperty::table_LineColor, ui::Color::LightGray()));
    addSubview(line);
    const ui::Color text = SelfSelectedEditGridSkin(
        colours, core::ColourProperty::cell_setting_labeltextColor, ui::Color::Black());
    m_NameLabel = ui::MakeView<ui::Label>(ui::Rect(5, 0, 90, h + q));
    // The code keeps the room down to the separator, so its line is not cut.
    m_CodeLabel =
        ui::MakeView<ui::Label>(ui::Rect(5, h + 5, 90, std::max(double(q), R - (h + 5) - 1)));
    for (ui::Label* l : {m_NameLabel.get(), m_CodeLabel.get()}) {
        l->setTextColor(text);
        l->setBackgroundColor(ui::Color::Clear());
        l->setTextAlignment(ui::TextAlignment::kLeft);
    }
    m_CodeLabel->setFont(shell::zavFontOfSize(11, false));
    contentView().addSubview(m_NameLabel);
    contentView().addSubview(m_CodeLabel);
    m_Button = ui::MakeView<ui::Button>(ui::Rect(2 * W / 3 - 82, (R - 20) / 2, 20, 20));
    m_Button->setBackgroundColor(ui::Color::Clear());
    m_Button->setTitleColor(text, ui::kControlStateNormal);
    m_Button->addTarget(std::move(toTop), ui::kControlEventTouchUpInside);
    contentView().addSubview(m_Button);
    setImage("img_zxg_totop");
}

void EZavEditGridViewCell::setName(const std::string& name) {
    m_NameLabel->setFont(shell::zavFontOfSize(Characters(name) < 6 ? 15 : 12, false));
    m_NameLabel->setText(name);
}

void EZavEditGridViewCell::setCode(const std::string& code) { m_CodeLabel->setText(code); }

void EZavEditGridViewCell::setButtonTag(int tag) { m_Button->setTag(tag); }

void EZavEditGridViewCell::setImage(const std::string& name) {
    m_image = name;
    ui::ImagePtr image = shell::ZavimageNamed(name);
    m_Button->setBackgroundImage(image, ui::kControlStateNormal);
    // A skin without the pictures still shows what the button does.
    m_Button->setTitle(image ? "" : (name == "img_zxg_top" ? "⇡" : "↑"), ui::kControlStateNormal);
}

EZavEditGridView::EZavEditGridView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_SDKDelegate(locator),
      m_ColourInfo(locator.GetColorInfo()),
      m_PosInfo(locator.GetPosInfo()) {
    if (m_PosInfo) {
        m_rowHeight = m_PosInfo->ZXGrid_Height();
        m_headHeight = m_PosInfo->LISTH_H();
    }
    m_table =
        ui::MakeView<ui::TableView>(ui::Rect(0, 0, frame.width(), std::max(0.0, frame.height())));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_table->setTableFooterView(ui::MakeView<ui::View>(ui::Rect()));
    addSubview(m_table);
    UpdateScheme();
}

EZavEditGridView::~EZavEditGridView() {
    m_table->setDataSource(nullptr);
    m_table->setDelegate(nullptr);
}

void EZavEditGridView::layoutSubviews() {
    ui::View::layoutSubviews();
    m_table->setFrame(ui::Rect(0, 0, bounds().width(), bounds().height()));
}

void EZavEditGridView::UpdateScheme() {
    m_table->setBackgroundColor(
        m_SDKDelegate.GetColorStyle() == 1
            ? ui::Color::Clear()
            : SelfSelectedEditGridSkin(m_ColourInfo.get(), core::ColourProperty::table_BackColor,
                                       ui::Color::White()));
    m_table->reloadData();
}

void EZavEditGridView::setEditing(bool editing) {
    m_editing = editing;
    m_table->setEditing(editing, true);
}

void EZavEditGridView::setSecus(const platform::Array& secus) {
    m_secus = secus;
    m_table->reloadData();
}

ui::ViewPtr EZavEditGridView::viewForHeaderInSection(ui::TableView&, int) {
    const double W = m_table->frame().width();
    auto head = ui::MakeView<ui::View>(ui::Rect(0, 0, W, m_headHeight));
    head->setBackgroundColor(SelfSelectedEditGridSkin(
        m_ColourInfo.get(), core::ColourProperty::Zxg_TitleBackColor, ui::Color::LightGray()));
    const ui::Color text = SelfSelectedEditGridSkin(
        m_ColourInfo.get(), core::ColourProperty::Zxg_TitleColor, ui::Color::Black());
    const struct {
        const char* title;
        double x, width;
        ui::TextAlignment align;
    } columns[] = {{"名称", 0, W / 3, ui::TextAlignment::kCenter},
                   {"置顶", W / 3 - 20, W / 3, ui::TextAlignment::kRight},
                   {"拖动", 2 * W / 3, W / 3 - 10, ui::TextAlignment::kRight}};
    for (const auto& c : columns) {
        auto l = ui::MakeView<ui::Label>(ui::Rect(c.x, 0, c.width, m_headHeight));
        l->setTextColor(text);
        l->setBackgroundColor(ui::Color::Clear());
        l->setFont(ui::Font{"Effra", 14, ui::FontWeight::kRegular});
        l->setTextAlignment(c.align);
        l->setText(shell::DisplayText(c.title));
        head->addSubview(l);
    }
    return head;
}

ui::TableViewCellPtr EZavEditGridView::cellForRowAtIndexPath(ui::TableView& table,
                                                             ui::IndexPath path) {
    std::shared_ptr<EZavEditGridViewCell> cell = std::dynamic_pointer_cast<EZavEditGridViewCell>(
        table.dequeueReusableCellWithIdentifier("zavEditGridCell"));
    if (!cell)
        cell = std::make_shared<EZavEditGridViewCell>(
            "zavEditGridCell", [this](ui::Button& b) { buttonToTop(b.tag()); }, m_ColourInfo.get(),
            m_rowHeight, m_table->frame().width());
    cell->setBackgroundColor(m_SDKDelegate.GetColorStyle() == 1
                                 ? ui::Color::Clear()
                                 : SelfSelectedEditGridSkin(m_ColourInfo.get(),
                                                            core::ColourProperty::table_BackColor,
                                                            ui::Color::White()));
    const size_t r = size_t(path.row);
    if (r < m_secus.size()) {
        const platform::Value& e = m_secus[r];
        cell->setName(e["ZQNAME"].StringValue());
        cell->setCode(e["ZQCODE"].StringValue());
    }
    cell->setButtonTag(kToTopTag + path.row);
    cell->setImage(path.row == 0 ? "img_zxg_top" : "img_zxg_totop");
    return cell;
}

void EZavEditGridView::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                          ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::kDelete || size_t(path.row) >= m_secus.size())
        return;
    m_secus.erase(m_secus.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::kAutomatic);
    // The rows below take new tags and the new first row the top image.
    table.reloadData();
}

void EZavEditGridView::moveRowAtIndexPath(ui::TableView& table, ui::IndexPath from,
                                          ui::IndexPath to) {
    const auto a = size_t(from.row), b = size_t(to.row);
    if (a >= m_secus.size() || b >= m_secus.size()) return;
    platform::Value moved = m_secus[a];
    m_secus.erase(m_secus.begin() + std::ptrdiff_t(a));
    m_secus.insert(m_secus.begin() + std::ptrdiff_t(b), std::move(moved));
    table.reloadData();
}

void EZavEditGridView::buttonToTop(int tag) {
    const auto i = size_t(unsigned(tag - kToTopTag));
    if (tag < kToTopTag || i >= m_secus.size()) return;
    platform::Value copy = m_secus[i];
    m_secus.erase(m_secus.begin() + std::ptrdiff_t(i));
    m_secus.insert(m_secus.begin(), std::move(copy));
    m_table->reloadData();
}

}  // namespace quotes
