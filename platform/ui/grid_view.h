// A grid view: cells in rows and columns, scrolled both ways, as quote
// lists show securities (a row each) with their figures (a column each).
//
// Only the cells in view exist: the data source is asked for a cell when it
// comes into view, and a cell leaving the view goes to a pool by its reuse
// identifier, for dequeueReusableCellWithIdentifier. A header row (the
// column titles) stays on top while the rows scroll vertically; the first
// columns (one by default: the security's name) stay at the left while the
// others scroll horizontally; the header cells of those columns stay in
// both directions. Drags lock to the axis they start along, so a list is
// scrolled up and down or sideways, not both at once.
//
// A tap on a row selects it (every cell of the row shows it) and tells the
// delegate, with the column tapped; Up and Down move the selection from row
// to row, scrolling it into view, and Return then acts as a tap on the
// row's first cell. A tap on a header cell tells the
// delegate its column. Rows are separated by hairlines one device pixel
// thick. reloadRow and reloadCell ask again for the cells of one row or one
// cell in view, for a quote that has changed.
#pragma once

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/cell_pool.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/scroll_view.h"

namespace ui {

// A cell's place: row kHeaderRow is the header row.
struct GridIndex {
    static constexpr int kHeaderRow = -1;
    int row = 0;
    int column = 0;
    auto operator<=>(const GridIndex&) const = default;
};

class GridViewCell : public View {
public:
    explicit GridViewCell(std::string reuseIdentifier = {});
    std::string className() const override { return "GridViewCell"; }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Made on first use; it fills the cell but for a small margin at each
    // side.
    Label& textLabel();

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    // Shown behind the content of a selected cell.
    static Color SelectedBackgroundColor() { return Color::FromWhite(0.85); }
    // Called when the cell is taken from the pool again.
    virtual void prepareForReuse() {}
    int reuseCount() const { return m_reuseCount; }

    void layoutSubviews() override;
    void drawRect(const Rect& rect) override;

    static constexpr double kTextMargin = 6;

private:
    friend class GridView;
    std::string m_reuseIdentifier;
    std::shared_ptr<Label> m_textLabel;
    bool m_selected = false;
    int m_reuseCount = 0;
};

using GridViewCellPtr = std::shared_ptr<GridViewCell>;
class GridView;

class GridViewDataSource {
public:
    virtual ~GridViewDataSource() = default;
    virtual int numberOfRowsInGridView(GridView&) = 0;
    virtual int numberOfColumnsInGridView(GridView&) = 0;
    // A negative width takes the grid's default column width.
    virtual double widthForColumn(GridView&, int /*column*/) { return -1; }
    // The cell of a row and column; index.row is never kHeaderRow here.
    virtual GridViewCellPtr cellForIndex(GridView&, GridIndex index) = 0;
    // The header cell of a column; nullptr leaves it empty.
    virtual GridViewCellPtr headerCellForColumn(GridView&, int /*column*/) { return nullptr; }
};

class GridViewDelegate : public ScrollViewDelegate {
public:
    virtual void didSelectRow(GridView&, int /*row*/, int /*column*/) {}
    virtual void didDeselectRow(GridView&, int /*row*/) {}
    virtual void didTapHeaderForColumn(GridView&, int /*column*/) {}
};

class GridView : public ScrollView, public KeyCommandTarget {
public:
    GridView();
    explicit GridView(const Rect& frame);
    ~GridView() override;
    std::string className() const override { return "GridView"; }

    // Neither is held; both must outlive their time here.
    GridViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(GridViewDataSource* dataSource);
    GridViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(GridViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // 0 shows no header row.
    double headerHeight() const { return m_headerHeight; }
    void setHeaderHeight(double height);
    double defaultColumnWidth() const { return m_columnWidth; }
    void setDefaultColumnWidth(double width);
    // How many columns from the left stay when the others scroll sideways.
    int frozenColumnCount() const { return m_frozenColumns; }
    void setFrozenColumnCount(int count);
    // Clear draws no separators.
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color color);

    // Asks the data source for the counts and widths again, and the cells
    // in view for their content on the next layout.
    void reloadData();
    // Asks again for the cells in view of one row, or of one cell; the
    // counts and widths stay.
    void reloadRow(int row);
    void reloadCell(GridIndex index);
    GridViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells waiting in the pool: at most twice the cells in view (and at
    // least CellPool's minimum); past that the cells pooled longest leave
    // the grid.
    size_t pooledCellCount() const { return m_pool.size(); }

    int numberOfRows() const { return m_rows; }
    int numberOfColumns() const { return int(m_columnLefts.size()) - 1; }
    // The width of the frozen columns together.
    double frozenWidth() const;
    // Where a cell lies in the content, as if nothing were pinned.
    Rect rectForIndex(GridIndex index) const;
    // Where a cell shows now, in the grid's bounds coordinates: pinned
    // header cells and frozen cells move with the offset.
    Rect visibleRectForIndex(GridIndex index) const;
    // The cell shown at a point of the grid's bounds (what a tap there
    // reaches, pinned parts first); nothing outside the cells.
    std::optional<GridIndex> indexAtPoint(Point p) const;
    // The cell of a place in view; nullptr otherwise.
    GridViewCell* cellAtIndex(GridIndex index) const;
    std::vector<GridViewCell*> visibleCells() const;
    size_t visibleCellCount() const { return m_visible.size(); }

    std::optional<int> selectedRow() const { return m_selected; }
    void selectRow(int row);
    void deselectRow(int row);

    void layoutSubviews() override;
    void drawOverSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool keyCommand(const KeyEvent& key) override;

    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultHeaderHeight = 30;
    static constexpr double kDefaultColumnWidth = 80;
    static Color DefaultSeparatorColor() { return Color::FromWhite(0.82); }

private:
    // The four parts of the view, back to front: the scrolling cells, the
    // frozen columns, the header row and the corner where the two meet.
    enum Part { kBody, kFrozen, kHeader, kCorner, kPartCount };
    void Measure();
    Part PartOf(GridIndex index) const;
    void PlaceParts();
    void Recycle(GridViewCellPtr cell);
    void RecycleAll();
    void ShowSelection(int row, bool selected);
    // The ring around the row the keys chose (list_keys.cpp).
    void DrawKeyRing();

    GridViewDataSource* m_dataSource = nullptr;
    GridViewDelegate* m_delegate = nullptr;
    double m_rowHeight = kDefaultRowHeight;
    double m_headerHeight = kDefaultHeaderHeight;
    double m_columnWidth = kDefaultColumnWidth;
    int m_frozenColumns = 1;
    Color m_separatorColor = DefaultSeparatorColor();

    bool m_measured = false;
    int m_rows = 0;
    std::vector<double> m_columnLefts{0};  // columns + 1 entries
    ViewPtr m_parts[kPartCount];
    std::map<GridIndex, GridViewCellPtr> m_visible;
    CellPool<GridViewCell> m_pool;
    std::optional<int> m_selected;
    // The cell under a finger that may become a tap.
    std::optional<GridIndex> m_pressed;
    // The selection was moved by keys: Return taps it.
    bool m_keyChosen = false;
};

}  // namespace ui
