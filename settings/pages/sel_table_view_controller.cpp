#include "sel_table_view_controller.h"

#include "frame_theme.h"
#include "sub_page_frame.h"
#include "ui/cell_accessory.h"

namespace settings {

SelTableViewController::SelTableViewController(core::ZAVCoreSDKDelegate& locator)
    : m_locator(locator) {}

SelTableViewController::~SelTableViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void SelTableViewController::DressBar() {
    // The opener's title, converted for display each time.
    if (m_sourceTitle.empty()) m_sourceTitle = title();
    m_lButton = DressSubPage(*this, m_locator, m_sourceTitle);
}

void SelTableViewController::viewDidLoad() {
    DressBar();
    m_table = MakeSubPageTable(*view(), this, this);
    m_table->reloadData();
}

void SelTableViewController::changeLanguage() {
    if (!isViewLoaded()) return;
    DressBar();
    m_table->reloadData();
}

void SelTableViewController::changeScheme() {
    // The back button takes the new skin's bar colour and pictures, the
    // list the new skin's colours.
    if (!isViewLoaded()) return;
    DressBar();
    view()->setBackgroundColor(FrameGrey());
    m_table->setBackgroundColor(FrameGrey());
    m_table->setSeparatorColor(shell::SchemeColor("Setting", "DivideColor"));
    m_table->reloadData();
}

ui::ViewPtr SelTableViewController::viewForHeaderInSection(ui::TableView& table, int) {
    return GreyHeader(table, 20);
}

ui::TableViewCellPtr SelTableViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                   ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell) cell = ui::MakeView<ui::TableViewCell>("Cell");
    cell->setBackgroundColor(CellBackColour());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    const size_t row = size_t(path.row);
    cell->textLabel().setText(row < m_items.size() ? shell::DisplayText(m_items[row]) : "");
    cell->textLabel().setTextColor(CellTextColour());
    cell->textLabel().setFont(ui::Font::SystemFont(15));
    ui::SetCellAccessory(*cell, uint64_t(path.row) == m_selected ? ui::CellAccessoryType::kCheckmark
                                                                 : ui::CellAccessoryType::kNone);
    return cell;
}

void SelTableViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const uint64_t row = uint64_t(path.row);
    if (row == m_selected) return;
    if (m_selected != kNotFound)
        if (ui::TableViewCell* old = table.cellForRowAtIndexPath({0, int(m_selected)}))
            ui::SetCellAccessory(*old, ui::CellAccessoryType::kNone);
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath(path))
        ui::SetCellAccessory(*cell, ui::CellAccessoryType::kCheckmark);
    m_selected = row;
    // The choice may change the skin or language, and this list with it.
    if (m_choice) m_choice(m_type, row);
}

}  // namespace settings
