#include "table_view_blocks.h"

#include <map>

namespace shell {

namespace {

// The callbacks objects of each table, dropped once their table is gone
// (the toolkit's tables hold their data source and delegate unretained).
struct Kept {
    std::weak_ptr<ui::View> table;
    std::shared_ptr<UITableViewDataSourceBlocks> dataSource;
    std::shared_ptr<UITableViewDelegateBlocks> delegate;
};

Kept& KeptFor(ui::TableView& table) {
    static std::map<const ui::TableView*, Kept> kept;
    for (auto it = kept.begin(); it != kept.end();) {
        it = it->second.table.expired() ? kept.erase(it) : std::next(it);
    }
    Kept& entry = kept[&table];
    entry.table = table.weak_from_this();
    return entry;
}

}  // namespace

int UITableViewDataSourceBlocks::numberOfSectionsInTableView(ui::TableView& table) {
    return numberOfSectionsInTableViewBlock
               ? numberOfSectionsInTableViewBlock(table)
               : ui::TableViewDataSource::numberOfSectionsInTableView(table);
}

int UITableViewDataSourceBlocks::numberOfRowsInSection(ui::TableView& table, int section) {
    return numberOfRowsInSectionBlock ? numberOfRowsInSectionBlock(table, section) : 0;
}

ui::TableViewCellPtr UITableViewDataSourceBlocks::cellForRowAtIndexPath(ui::TableView& table,
                                                                        ui::IndexPath path) {
    return cellForRowAtIndexPathBlock ? cellForRowAtIndexPathBlock(table, path) : nullptr;
}

std::string UITableViewDataSourceBlocks::titleForHeaderInSection(ui::TableView& table,
                                                                 int section) {
    return titleForHeaderInSectionBlock ? titleForHeaderInSectionBlock(table, section)
                                        : std::string();
}

double UITableViewDelegateBlocks::heightForRowAtIndexPath(ui::TableView& table,
                                                          ui::IndexPath path) {
    return heightForRowAtIndexPathBlock ? heightForRowAtIndexPathBlock(table, path) : -1;
}

double UITableViewDelegateBlocks::heightForHeaderInSection(ui::TableView& table, int section) {
    return heightForHeaderInSectionBlock ? heightForHeaderInSectionBlock(table, section) : -1;
}

ui::ViewPtr UITableViewDelegateBlocks::viewForHeaderInSection(ui::TableView& table, int section) {
    return viewForHeaderInSectionBlock ? viewForHeaderInSectionBlock(table, section) : nullptr;
}

void UITableViewDelegateBlocks::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    if (didSelectRowAtIndexPathBlock) didSelectRowAtIndexPathBlock(table, path);
}

void UITableViewDelegateBlocks::didDeselectRowAtIndexPath(ui::TableView& table,
                                                          ui::IndexPath path) {
    if (didDeselectRowAtIndexPathBlock) didDeselectRowAtIndexPathBlock(table, path);
}

UITableViewDataSourceBlocks& useBlocksForDataSource(ui::TableView& table) {
    Kept& kept = KeptFor(table);
    kept.dataSource = std::make_shared<UITableViewDataSourceBlocks>();
    table.setDataSource(kept.dataSource.get());
    return *kept.dataSource;
}

UITableViewDelegateBlocks& useBlocksForDelegate(ui::TableView& table) {
    Kept& kept = KeptFor(table);
    kept.delegate = std::make_shared<UITableViewDelegateBlocks>();
    table.setDelegate(kept.delegate.get());
    return *kept.delegate;
}

}  // namespace shell
