// A table that is its own data source and delegate and answers through
// three call-backs given at set-up: the row count of a section, the cell of
// a row, and what a tap on a row does. Screens use it for small drop-down
// lists whose rows they keep in their own arrays.
//
// The table keeps no row height: a row is as high as the frame of the cell
// the cell call-back gives for it, so that call-back runs once for the
// height and once for display and must give a cell already sized.
#pragma once

#include <functional>

#include "ui/table_view.h"

namespace messages {

class TableViewWithBlock : public ui::TableView,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    using RowsBlock = std::function<int(ui::TableView&, int section)>;
    using CellBlock = std::function<ui::TableViewCellPtr(ui::TableView&, ui::IndexPath)>;
    using SelectBlock = std::function<void(ui::TableView&, ui::IndexPath)>;

    using ui::TableView::TableView;
    ~TableViewWithBlock() override;
    std::string className() const override { return "TableViewWithBlock"; }

    // Keeps the three call-backs and makes the table its own data source
    // and delegate.
    void initTableViewDataSourceAndDelegate(RowsBlock rows, CellBlock cell, SelectBlock select);

    const RowsBlock& numberOfRowsInSectionBlock() const { return m_rows; }
    void setNumberOfRowsInSectionBlock(RowsBlock block) { m_rows = std::move(block); }
    const CellBlock& cellForRowAtIndexPathBlock() const { return m_cell; }
    void setCellForRowAtIndexPathBlock(CellBlock block) { m_cell = std::move(block); }
    // Called when a row is tapped (selected), not when it is deselected.
    const SelectBlock& didDeselectRowAtIndexPathBlock() const { return m_select; }
    void setDidDeselectRowAtIndexPathBlock(SelectBlock block) { m_select = std::move(block); }

    // The table's own questions stay callable beside the answers below.
    using ui::TableView::cellForRowAtIndexPath;
    using ui::TableView::numberOfRowsInSection;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;

private:
    RowsBlock m_rows;
    CellBlock m_cell;
    SelectBlock m_select;
};

}  // namespace messages
