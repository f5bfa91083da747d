// The stock page's table: one row in each of up to four sections. Section 0
// hosts the quote header, the chart tab bar, the intraday and K-line charts
// and the bid/ask area; sections 1 to 3 host the information list, web
// pages and entry views of the three information tab groups, each headed
// by its tab bar. The page view creates each hosted view once; cells only
// hold them and lay them out again on every reload. Dragging the table
// past its top refreshes the page's quote.
#pragma once

#include <memory>
#include <string>

#include "device/main_screen.h"
#include "market_tables.h"
#include "ui/pull_refresh_view.h"
#include "runloop/run_loop.h"
#include "ui/table_view.h"

namespace core {
class PositionInfo;
}  // namespace core

namespace quotes {

class EZavGgMainView;
class EZavGridController;

// What the first row's height and the chart area's width depend on.
struct TopRowLayout {
    int headerHeight = 0;        // the quote header's height
    bool fullChart = false;      // the chart fills the page under the header
    bool compact = true;         // the bid/ask area sits beside the chart
    bool levelsBelow = false;    // a bid/ask area below the chart is counted
    bool levelTwoShare = false;  // a level-2 A-share: a 215-point bid/ask area
    double pageHeight = 0;
};
int StockPageTopRowHeight(const core::PositionInfo& sizes, const TopRowLayout& layout);
// The chart's width in a row of width W: all of it, or three fifths (plus
// 15 on screens whose longer side is 660 points or more) beside the side
// panel in compact mode for securities that have one.
double StockPageChartWidth(double W, bool compact, bool index, const platform::MainScreen& screen);
class StockPageTable : public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public ui::PullRefreshDelegate {
public:
    explicit StockPageTable(EZavGgMainView& page) : m_page(page) {}
    ~StockPageTable() override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int section) override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;

    void pullRefreshDidTrigger(ui::PullRefreshView&) override;
    bool pullRefreshIsLoading(ui::PullRefreshView&) override;
    std::string pullRefreshCaption(ui::PullRefreshView&) override { return ""; }
    void reloadTableViewDataSource();
    void doneLoadingTableViewData();

    // An embedded quote list for a configured grid entry, kept by the page.
    ui::ViewPtr GetCfgView(const core::EZavSegDict& entry);

private:
    void BuildTopRow(ui::View& content, bool fresh);
    void BuildInfoRow(ui::View& content, int section, bool fresh);
    double GroupHeight(int section) const;

    EZavGgMainView& m_page;
    std::shared_ptr<platform::Timer> m_springBack;
    // The information sections' headers, handed back to the table at every
    // reload: a header made anew would take its tab bar out of the tree and
    // cancel a tap that is under way on it.
    ui::ViewPtr m_infoHeaders[3];
};

}  // namespace quotes
