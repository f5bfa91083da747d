// Two demo pages of the list views: a quote list (a grid of 30 invented
// securities by 12 columns, rising figures red and falling ones green, the
// name column frozen and the header row pinned) and a table in editing
// mode (titled sections, rows that may be deleted and moved).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/grid_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace demo {

struct Quote {
    std::string name;
    std::string code;
    double last;
    double previousClose;
    double open, high, low;
    double volume;  // lots
};

// 30 made-up securities with figures that look like a trading day's.
std::vector<Quote> InventedQuotes();

class QuoteGridPage : public ui::ViewController,
                      private ui::GridViewDataSource,
                      private ui::GridViewDelegate {
public:
    QuoteGridPage();
    ~QuoteGridPage() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    static const std::vector<std::string>& ColumnTitles();
    std::shared_ptr<ui::GridView> grid;
    std::vector<Quote> quotes;

private:
    int numberOfRowsInGridView(ui::GridView&) override;
    int numberOfColumnsInGridView(ui::GridView&) override;
    double widthForColumn(ui::GridView&, int column) override;
    ui::GridViewCellPtr cellForIndex(ui::GridView& grid, ui::GridIndex index) override;
    ui::GridViewCellPtr headerCellForColumn(ui::GridView& grid, int column) override;
};

class EditTablePage : public ui::ViewController,
                      private ui::TableViewDataSource,
                      private ui::TableViewDelegate {
public:
    EditTablePage();
    ~EditTablePage() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    std::shared_ptr<ui::TableView> table;
    // Names by section: the self-selected list and the recently viewed.
    std::vector<std::vector<std::string>> sections;

private:
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::string titleForHeaderInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& t, ui::IndexPath ip) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditingStyle(ui::TableView& t, ui::TableViewCellEditingStyle,
                            ui::IndexPath ip) override;
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath from, ui::IndexPath to) override;
};

}  // namespace demo
