// Table answers from stored callbacks instead of a controller: a table
// made to use blocks keeps a callbacks object as its data source or
// delegate, and each question of the toolkit's table protocols is answered
// by the callback stored for it, with exactly the question's arguments.
// Every callback the table can ask for must be set before the table is
// used; a question without one gets the protocol's default answer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/table_view.h"

namespace shell {

class UITableViewDataSourceBlocks : public ui::TableViewDataSource {
public:
    std::function<int(ui::TableView&)> numberOfSectionsInTableViewBlock;
    std::function<int(ui::TableView&, int)> numberOfRowsInSectionBlock;
    std::function<ui::TableViewCellPtr(ui::TableView&, ui::IndexPath)> cellForRowAtIndexPathBlock;
    std::function<std::string(ui::TableView&, int)> titleForHeaderInSectionBlock;

    int numberOfSectionsInTableView(ui::TableView& table) override;
    int numberOfRowsInSection(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::string titleForHeaderInSection(ui::TableView& table, int section) override;
};

class UITableViewDelegateBlocks : public ui::TableViewDelegate {
public:
    std::function<double(ui::TableView&, ui::IndexPath)> heightForRowAtIndexPathBlock;
    std::function<double(ui::TableView&, int)> heightForHeaderInSectionBlock;
    std::function<ui::ViewPtr(ui::TableView&, int)> viewForHeaderInSectionBlock;
    std::function<void(ui::TableView&, ui::IndexPath)> didSelectRowAtIndexPathBlock;
    std::function<void(ui::TableView&, ui::IndexPath)> didDeselectRowAtIndexPathBlock;

    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForHeaderInSection(ui::TableView& table, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didDeselectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
};

// Makes a new callbacks object the table's data source (or delegate),
// kept alive as long as the table lives, and answers it so that the
// callbacks can be set: useBlocksForDataSource(*table).numberOfRowsInSectionBlock = ...
UITableViewDataSourceBlocks& useBlocksForDataSource(ui::TableView& table);
UITableViewDelegateBlocks& useBlocksForDelegate(ui::TableView& table);

}  // namespace shell
