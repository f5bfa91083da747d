#include "table_view_with_block.h"

namespace messages {

TableViewWithBlock::~TableViewWithBlock() {
    setDataSource(nullptr);
    setDelegate(nullptr);
}

void TableViewWithBlock::initTableViewDataSourceAndDelegate(RowsBlock rows, CellBlock cell,
                                                            SelectBlock select) {
    m_rows = std::move(rows);
    m_cell = std::move(cell);
    m_select = std::move(select);
    setDataSource(this);
    setDelegate(this);
}

int TableViewWithBlock::numberOfRowsInSection(ui::TableView& table, int section) {
    return m_rows ? m_rows(table, section) : 0;
}

ui::TableViewCellPtr TableViewWithBlock::cellForRowAtIndexPath(ui::TableView& table,
                                                               ui::IndexPath path) {
    return m_cell ? m_cell(table, path) : nullptr;
}

void TableViewWithBlock::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (m_select) m_select(table, path);
}

double TableViewWithBlock::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const ui::TableViewCellPtr cell = cellForRowAtIndexPath(table, path);
    return cell ? cell->frame().height() : 0;
}

}  // namespace messages
