// The scrollable quote grid of the ranking list and the combined quote
// page: one row a security, with a fixed first column (name above code)
// and value columns that scroll sideways together with the header row's
// titles. A tap on a value column's title changes the sort order; a pull
// past the top or the bottom asks the owner for the previous or the next
// page; a grid embedded in a larger page may end with a "查看更多" row.
//
// The grid only displays. The owner requests the quotes, formats every
// value as display text, fills header, rows and colWidth, sets the sort
// state and calls Flush; it hears of taps, sort changes and page requests
// through EZavGridViewProtocol. Only the rows in view have cells; cells
// leaving the view are reused for the rows coming in. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quote_grid_cell.h"
#include "ui/grid_view.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

class EZavGridView;

// The owner's side. Every operation has a default that does nothing, so an
// owner implements only what it needs.
class EZavGridViewProtocol {
public:
    virtual ~EZavGridViewProtocol() = default;
    // A row was tapped: row 1 to n the data rows (n + 1 the "查看更多"
    // row); column 0 the fixed column or the more row, k value column k-1.
    virtual void didSelectRow(EZavGridView&, unsigned /*row*/, unsigned /*col*/) {}
    // A value column's title was tapped: the header's new sort state
    // (column 1-based over the value columns). The grid's own sortcol and
    // sorttype keep their values until the owner sets them.
    virtual void didSort(EZavGridView&, unsigned /*sortCol*/, unsigned /*sortType*/) {}
    // The caption lines of the pull views.
    virtual std::string getRefreshHeaderDataSource(EZavGridView&) { return {}; }
    virtual std::string getRefreshFooterDataSource(EZavGridView&) { return {}; }
    // The user pulled: false past the top (previous page), true past the
    // bottom (next page). The owner ends it with doneHead... or
    // doneFooterLoadingTableViewData.
    virtual void reloadTableViewDataSource(EZavGridView&, bool /*direct*/) {}
};

class EZavGridView : public ui::View,
                     private ui::GridViewDataSource,
                     private ui::GridViewDelegate,
                     private ui::PullRefreshDelegate,
                     private EZavGridCellDelegate {
public:
    // A list screen's grid with both pull views; a grid embedded in a
    // larger page (no header row, no scrolling of its own, no pull views);
    // a list screen's grid with the pull-down view only.
    enum class Kind { kPaged, kEmbedded, kPullDownOnly };

    // btflag: the screen hides the bottom tab bar, whose 50 points the grid
    // takes until its frame next changes.
    EZavGridView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator, bool btflag,
                 Kind kind = Kind::kPaged);
    ~EZavGridView() override;
    std::string className() const override { return "EZavGridView"; }

    // The content. header[0] is the fixed column's title, header[k] value
    // column k-1's; rows[i - 1] is data row i.
    std::vector<std::string> header;
    std::vector<QuoteGridRow> rows;
    // Widths in points: entry 0 the fixed column, entry k value column k-1;
    // a last width of 0 or less hides the last column.
    std::vector<double> colWidth;
    // The colouring rule set (0 to 4).
    unsigned style = 0;
    // With an embedded grid: end with the "查看更多" row.
    bool m_bmoreflag = false;
    EZavGridViewProtocol* gridDelegate = nullptr;  // not owned

    unsigned sortcol() const { return m_sortcol; }
    // Only stores: the header takes it when it is first shown.
    void setSortcol(unsigned col) { m_sortcol = col; }
    unsigned sorttype() const { return m_sorttype; }
    // Stores it and hands it to the header, which moves its sort mark.
    void setSorttype(unsigned type);
    bool bcfgflag() const { return m_kind == Kind::kEmbedded; }
    Kind kind() const { return m_kind; }

    // The vertical scroll offset of the rows.
    ui::Point contentOffset() const;
    void setContentOffset(ui::Point offset);

    // Reloads the rows and the header's titles and moves the pull-up view
    // below the last row.
    void Flush();
    // The rows only; the header's titles only.
    void Reloaddata();
    void FlushHead();
    void ResetFooterViewFrame();
    // Both pull views read their caption again.
    void RefreshDataSource();
    // End the loading a pull started.
    void doneHeadLoadingTableViewData();
    void doneFooterLoadingTableViewData();
    // What a pull view calls: false the pull-down view, true the pull-up.
    void reloadTableViewDataSource(bool direct);
    bool isLoading() const { return m_loading; }

    // The header's sort state as it shows it now.
    const GridSortState& headSort() const { return m_headSort; }

    ui::GridView& table() const { return *m_table; }
    ui::PullRefreshView* headerPullView() const { return m_pullDown.get(); }
    ui::PullRefreshView* footerPullView() const { return m_pullUp.get(); }
    // The "查看更多" row, while it is shown.
    ui::View* moreRow() const;
    // The number of rows the table shows (data rows and the more row).
    int tableRowCount() const;

    void layoutSubviews() override;

private:
    // GridViewDataSource.
    int numberOfRowsInGridView(ui::GridView&) override;
    int numberOfColumnsInGridView(ui::GridView&) override;
    double widthForColumn(ui::GridView&, int column) override;
    ui::GridViewCellPtr cellForIndex(ui::GridView&, ui::GridIndex index) override;
    ui::GridViewCellPtr headerCellForColumn(ui::GridView&, int column) override;
    // GridViewDelegate.
    void didSelectRow(ui::GridView&, int row, int column) override;
    void didTapHeaderForColumn(ui::GridView&, int column) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;
    // PullRefreshDelegate.
    void pullRefreshDidTrigger(ui::PullRefreshView&) override;
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return m_loading; }
    std::string pullRefreshCaption(ui::PullRefreshView&) override;
    // EZavGridCellDelegate.
    const std::vector<double>& GetColWidth() const override { return colWidth; }
    const std::vector<std::string>& GetHeader() const override { return header; }
    const std::vector<QuoteGridRow>& GetRows() const override { return rows; }
    unsigned GetStyle() const override { return style; }
    bool IsEmbedded() const override { return bcfgflag(); }
    const GridSortState& GetHeadSort() const override { return m_headSort; }

    double TableHeight(double frameHeight) const;
    void PlaceMoreRow();
    ui::PullRefreshView* PullViewFor(const ui::ScrollView& scroll) const;

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    Kind m_kind;
    unsigned m_sortcol = 0;
    unsigned m_sorttype = kSortDescending;
    GridSortState m_headSort;
    bool m_headShown = false;
    bool m_loading = false;
    double m_sideways = 0;
    ui::Size m_builtSize;
    std::shared_ptr<ui::GridView> m_table;
    std::shared_ptr<ui::PullRefreshView> m_pullDown, m_pullUp;
    std::shared_ptr<ui::View> m_more;
};

}  // namespace quotes
