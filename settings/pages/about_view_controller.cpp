#include "about_view_controller.h"

#include "sub_page_frame.h"

namespace settings {

AboutViewController::AboutViewController(core::ZAVCoreSDKDelegate& locator) : m_locator(locator) {}

AboutViewController::~AboutViewController() {
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void AboutViewController::setInfos(platform::Array infos) {
    m_infos = std::move(infos);
    if (m_table) m_table->reloadData();
}

void AboutViewController::viewDidLoad() {
    DressSubPage(*this, m_locator, title());
    view()->setBackgroundColor(TableBackColour(m_locator));
    m_table = MakeSubPageTable(*view(), this, this);
    m_table->reloadData();
}

ui::ViewPtr AboutViewController::viewForHeaderInSection(ui::TableView& table, int) {
    return GreyHeader(table, 20);
}

ui::TableViewCellPtr AboutViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                ui::IndexPath path) {
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier("AboutCtrlCell");
    if (!cell) cell = ui::MakeView<ui::TableViewCell>("AboutCtrlCell");
    cell->setBackgroundColor(CellBackColour());
    cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    const platform::Value& row =
        size_t(path.row) < m_infos.size() ? m_infos[size_t(path.row)] : platform::Value::Null();
    cell->textLabel().setText(row["text"].StringValue());
    cell->textLabel().setTextColor(CellTextColour());
    cell->textLabel().setFont(ui::Font::SystemFont(15));
    cell->detailTextLabel().setText(row["detail"].StringValue());
    cell->detailTextLabel().setFont(ui::Font::SystemFont(15));
    cell->detailTextLabel().setTextColor(DetailTextColour(m_locator));
    return cell;
}

void AboutViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}

}  // namespace settings
