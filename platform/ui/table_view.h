// A table view: rows in sections, scrolled vertically. Row and header
// heights come from the delegate (or the table's defaults) for every row,
// but cells only for the rows that show: the data source is asked for a
// row's cell when it comes into view, and a cell leaving the view goes to
// a pool by its reuse identifier, for dequeueReusableCellWithIdentifier.
// Tapping a row selects it and tells the delegate. Up and Down move the
// selection from row to row with a ring round it (also over rows that show
// no selection), scrolling it into view; Return then acts as a tap on that
// row (list_keys.cpp). Rows and sections may be
// inserted, deleted and reloaded, with the selection following its row.
// Section headers stay at the top while their section scrolls under them
// (the next one pushes the previous one up); rows are separated by
// hairlines one device pixel thick, inset from the left.
//
// In editing mode each row shows, at its left, a delete control (a tap on
// it shows a delete button at the right; a tap on that commits the delete
// through the data source) or, with multiple selection, a checkmark that a
// tap on the row turns on and off; rows the data source lets move show a
// handle at the right that drags the row to another place in its section
// while the rows between make room, and tells the data source from where
// to where it went.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "ui/cell_pool.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/scroll_view.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewCellEditingStyle { kNone, kDelete };

class TableViewCell : public View {
public:
    // What the cell shows at its left in editing mode.
    enum class EditingControl { kNone, kDelete, kCheckmark };
    enum class SelectionStyle { kNone, kDefault };
    // Where the labels stand: the text on the left and the detail on the
    // right of one line, or the detail in smaller grey type under the text.
    enum class Style { kDefault, kSubtitle };
    explicit TableViewCell(std::string reuseIdentifier = {}, Style style = Style::kDefault);
    std::string className() const override { return "TableViewCell"; }

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // The view the cell's content goes into; it fills the cell.
    View& contentView() { return *m_contentView; }
    // Made on first use, in the content view.
    Label& textLabel();
    Label& detailTextLabel();

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    // The background a selected or pressed row takes over what shows behind
    // it: a light grey on light rows, a lighter shade of a dark row.
    static Color SelectionColor(Color behind);
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    // Called when the cell is taken from the pool again.
    virtual void prepareForReuse() {}
    int reuseCount() const { return m_reuseCount; }

    // Editing mode, set by the table for the cells in view: the control at
    // the left, the reorder handle at the right, and the delete button
    // (shown after a tap on the delete control).
    bool isEditing() const { return m_editing; }
    EditingControl editingControl() const { return m_editingControl; }
    bool showsReorderControl() const { return m_showsReorder; }
    void setEditing(bool editing, EditingControl control, bool showsReorderControl);
    bool isShowingDeleteConfirmation() const { return m_confirmingDelete; }
    void setShowingDeleteConfirmation(bool showing);
    // In the cell's bounds; empty when not shown.
    Rect deleteConfirmationRect() const;
    Rect editingControlRect() const;
    Rect reorderControlRect() const;
    static constexpr double kEditingControlWidth = 38;
    static constexpr double kReorderControlWidth = 44;
    static constexpr double kDeleteButtonWidth = 74;
    static Color DeleteColor() { return Color::FromBytes(230, 50, 40); }
    static Color CheckmarkColor() { return Color::FromBytes(20, 120, 240); }

    // The separator under the cell: its colour (clear for none) and how far
    // it stays from the cell's sides (left and right).
    void setSeparator(Color color, const EdgeInsets& inset);
    Color separatorColor() const { return m_separatorColor; }

    void layoutSubviews() override;
    void drawOverSubviews() override;

protected:
    // How far the content view stands to the right of the cell's origin
    // (cells whose content slides aside).
    virtual double contentShift() const { return 0; }

private:
    friend class TableView;
    void ShowSelection();
    // The control an animated end of editing slides out past the left
    // edge, and its end.
    void SlideLeavingControlOut();
    void DropLeavingControl();

    std::string m_reuseIdentifier;
    Style m_style;
    ViewPtr m_contentView;
    ViewPtr m_selectedBackground;
    // The content's own background, put aside while the row is selected.
    std::optional<Color> m_contentBackground;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    bool m_selected = false;
    bool m_highlighted = false;
    SelectionStyle m_selectionStyle = SelectionStyle::kDefault;
    int m_reuseCount = 0;
    bool m_editing = false;
    EditingControl m_editingControl = EditingControl::kNone;
    bool m_showsReorder = false;
    bool m_confirmingDelete = false;
    ViewPtr m_editingControlView;
    ViewPtr m_leavingControlView;  // sliding out, until the slide ends
    bool m_slideControls = false;  // the table animates the change of editing
    ViewPtr m_reorderView;
    std::shared_ptr<Label> m_deleteButton;
    Color m_separatorColor = Color::Clear();
    EdgeInsets m_separatorInset;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;
class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView&, IndexPath indexPath) = 0;
    // Empty for no header text.
    virtual std::string titleForHeaderInSection(TableView&, int /*section*/) { return {}; }

    // Editing. Rows that cannot be edited show no control.
    virtual bool canEditRowAtIndexPath(TableView&, IndexPath) { return true; }
    // The user confirmed the delete of a row: the data source removes it
    // and tells the table (deleteRowsAtIndexPaths).
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, IndexPath) {}
    // Rows that may move show a reorder handle in editing mode.
    virtual bool canMoveRowAtIndexPath(TableView&, IndexPath) { return false; }
    // The user moved a row; the table shows the rows in their new order
    // already, and asks the data source again on its next reload.
    virtual void moveRowAtIndexPath(TableView&, IndexPath /*from*/, IndexPath /*to*/) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A negative height takes the table's default: the row height, and for
    // headers the header height when the section has a title, else none.
    virtual double heightForRowAtIndexPath(TableView&, IndexPath) { return -1; }
    virtual double heightForHeaderInSection(TableView&, int /*section*/) { return -1; }
    // nullptr shows the data source's title, if any.
    virtual ViewPtr viewForHeaderInSection(TableView&, int /*section*/) { return nullptr; }
    virtual void didSelectRowAtIndexPath(TableView&, IndexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView&, IndexPath) {}
    // Whether the keys may choose the row (a title row is passed over).
    virtual bool canChooseRowByKeys(TableView&, IndexPath) { return true; }
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, IndexPath) {
        return TableViewCellEditingStyle::kDelete;
    }
};

enum class TableViewSeparatorStyle { kNone, kSingleLine };
enum class TableViewScrollPosition { kNone, kTop, kMiddle, kBottom };
enum class TableViewRowAnimation { kNone, kFade, kRight, kLeft, kTop, kBottom, kAutomatic };

class TableView : public ScrollView, public KeyCommandTarget {
public:
    TableView();
    explicit TableView(const Rect& frame);
    ~TableView() override;
    std::string className() const override { return "TableView"; }

    // Neither is held; both must outlive their time here.
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TableViewDelegate* delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    // The header height of sections with a title or header view when the
    // delegate does not say.
    double sectionHeaderHeight() const { return m_headerHeight; }
    void setSectionHeaderHeight(double height);
    // Views above the first section and below the last.
    void setTableHeaderView(ViewPtr view);
    View* tableHeaderView() const { return m_tableHeader.get(); }
    void setTableFooterView(ViewPtr view);
    View* tableFooterView() const { return m_tableFooter.get(); }

    // Asks the data source for the counts and the delegate for the heights
    // again, and the rows in view for their cells on the next layout.
    void reloadData();
    TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells waiting in the pool. The pool keeps at most twice the rows in
    // view (and at least kMinPooledCells): past that the cells pooled
    // longest leave the table, so a data source that never takes cells
    // back, or names every cell differently, does not grow it for ever.
    size_t pooledCellCount() const { return m_pool.size(); }
    static constexpr size_t kMinPooledCells = CellPool<TableViewCell>::kMinKept;

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    Rect rectForRowAtIndexPath(IndexPath indexPath) const;
    Rect rectForHeaderInSection(int section) const;
    // Nothing when no row is there.
    std::optional<IndexPath> indexPathForRowAtPoint(Point p) const;
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row in view; nullptr otherwise.
    TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<TableViewCell*> visibleCells() const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(IndexPath indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position,
                                bool animated);

    // Row separators.
    TableViewSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewSeparatorStyle style);
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color color);
    // From the row's sides; by default 15 points from the left.
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);
    static Color DefaultSeparatorColor() { return Color::FromWhite(0.78); }
    // How far a title header's text stands from the header's sides; by
    // default 15 points from the left, as the rows' text.
    const EdgeInsets& sectionHeaderInset() const { return m_headerInset; }
    void setSectionHeaderInset(const EdgeInsets& inset);

    // Editing mode.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated);
    // In editing mode, rows show checkmarks and taps select several rows.
    // Whether a tap on a row selects it in editing mode too (the data
    // source then shows marks of its own).
    bool allowsSelectionDuringEditing() const { return m_selectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool allows) { m_selectionDuringEditing = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return m_multipleDuringEditing; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    // The selected rows in order: the checked ones while multiple selection
    // is on, else the selected row if any.
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // The row being dragged by its handle, if any.
    std::optional<IndexPath> indexPathForReorderingRow() const;

    // The data source has changed already; the table asks it again. Index
    // paths are those before the change for deletes and reloads, after it
    // for inserts, each list in any order.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation);

    void layoutSubviews() override;
    DragClaim claimDrag(const Touch& touch) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    bool keyCommand(const KeyEvent& key) override;
    // Whether a row was chosen by the arrow keys (and wears the ring).
    bool hasRowChosenByKeys() const { return m_keyChosen && m_selected.has_value(); }
    // A tap on the first row the keys may choose, as Return taps a chosen
    // one: what a screen's Return does with no row chosen when its first
    // row is its default (a search's first result). False when there is
    // no such row or the list takes no taps now.
    bool tapFirstRowForKeys();
    // The ring round the row chosen by keys, while it shows.
    View* keyRing() const {
        return m_keyRing && !m_keyRing->isHidden() ? m_keyRing.get() : nullptr;
    }

    static constexpr double kDefaultRowHeight = 44;
    // Seconds the rows take to make room for a row dragged by its handle.
    static constexpr double kMakeRoomDuration = 0.2;
    // Seconds the editing controls take to slide in or out (animated
    // setEditing).
    static constexpr double kEditingSlideDuration = 0.3;
    static constexpr double kDefaultHeaderHeight = 22;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::vector<double> rowTops;  // rows + 1 entries, from the section's top
        std::string title;
        double Height() const { return headerHeight + rowTops.back(); }
    };
    void Measure();
    void RecycleAll();
    void Recycle(TableViewCellPtr cell);
    void ClearHeaders();
    void Highlight(bool on);
    void SelectByTap(IndexPath indexPath);
    // Editing: how the cell of a row shows, and what the touches do.
    void PrepareCell(TableViewCell& cell, IndexPath indexPath);
    void HideDeleteConfirmation();
    // Answers whether the touch began an editing action (it then is not
    // passed to the scroll view).
    bool EditingTouchBegan(const Touch& touch);
    void EditingTap();
    void ToggleChecked(IndexPath indexPath);
    // While a row is dragged by its handle: where each row of its section
    // shows, and the place it would go to.
    void LayOutReorder();
    void EndReorder(bool commit);
    // A row dragged near the top or bottom edge scrolls the table, faster
    // the nearer it is, a step every frame while it stays there.
    void AutoScroll();
    // Moves the checked rows across inserted (+1) or deleted (-1) rows.
    void ShiftChecked(const std::vector<IndexPath>& paths, int direction);
    ViewPtr MakeHeaderView(int section);
    // Puts the key ring round the selected row, or hides it.
    void PlaceKeyRing();

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    bool m_selectionDuringEditing = false;
    double m_rowHeight = kDefaultRowHeight;
    double m_headerHeight = kDefaultHeaderHeight;
    ViewPtr m_tableHeader;
    ViewPtr m_tableFooter;
    std::vector<Section> m_sections;
    bool m_measured = false;
    std::map<IndexPath, TableViewCellPtr> m_visible;
    std::map<int, ViewPtr> m_headers;
    // The headers before a reload, until the next layout asks again.
    std::map<int, ViewPtr> m_staleHeaders;
    CellPool<TableViewCell> m_pool;
    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    // The row under a finger that may become a tap.
    std::optional<IndexPath> m_pressed;

    TableViewSeparatorStyle m_separatorStyle = TableViewSeparatorStyle::kSingleLine;
    Color m_separatorColor = DefaultSeparatorColor();
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    EdgeInsets m_headerInset{0, 15, 0, 15};

    bool m_editing = false;
    bool m_multipleDuringEditing = false;
    std::set<IndexPath> m_checked;
    // What a finger pressed in editing mode, acted on when it lifts.
    enum class EditPress { kNone, kDeleteControl, kDeleteButton, kDismiss, kCheck };
    EditPress m_editPress = EditPress::kNone;
    std::optional<IndexPath> m_confirming;
    struct Reorder {
        int touchId = -1;
        IndexPath from;
        IndexPath to;
        double grab = 0;     // the finger's distance below the row's top
        double fingerY = 0;  // in the table's bounds
        bool scrolling = false;
    };
    std::optional<Reorder> m_reorder;
    // The selection was moved by keys: the ring shows it and Return taps it.
    bool m_keyChosen = false;
    // The row Return last tapped: the keys go on from it when the tap took
    // the selection away (a delegate that deselects, as most do) and the
    // screen stayed, so a folded section keeps the user's place.
    std::optional<IndexPath> m_keyTapped;
    ViewPtr m_keyRing;
};

}  // namespace ui
