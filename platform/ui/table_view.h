// A table view: rows in sections, scrolled vertically. Row and header
// heights come from the delegate (or the table's defaults) for every row,
// but cells only for the rows that show: the data source is asked for a
// row's cell when it comes into view, and a cell leaving the view goes to
// a pool by its reuse identifier, for dequeueReusableCellWithIdentifier.
// Tapping a row selects it and tells the delegate; rows and sections may be
// inserted, deleted and reloaded, with the selection following its row.
#pragma once

#include <compare>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/label.h"
#include "ui/scroll_view.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

class TableViewCell : public View {
public:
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
    void setSelectionStyle(SelectionStyle style) { m_selectionStyle = style; }
    // Called when the cell is taken from the pool again.
    virtual void prepareForReuse() {}
    int reuseCount() const { return m_reuseCount; }

    void layoutSubviews() override;

protected:
    // How far the content view stands to the right of the cell's origin
    // (cells whose content slides aside).
    virtual double contentShift() const { return 0; }

private:
    friend class TableView;
    void ShowSelection();

    std::string m_reuseIdentifier;
    Style m_style;
    ViewPtr m_contentView;
    ViewPtr m_selectedBackground;
    std::shared_ptr<Label> m_textLabel;
    std::shared_ptr<Label> m_detailTextLabel;
    bool m_selected = false;
    bool m_highlighted = false;
    SelectionStyle m_selectionStyle = SelectionStyle::kDefault;
    int m_reuseCount = 0;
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
};

enum class TableViewScrollPosition { kNone, kTop, kMiddle, kBottom };
enum class TableViewRowAnimation { kNone, kFade, kRight, kLeft, kTop, kBottom, kAutomatic };

class TableView : public ScrollView {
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
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    static constexpr double kDefaultRowHeight = 44;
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

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = kDefaultRowHeight;
    double m_headerHeight = kDefaultHeaderHeight;
    ViewPtr m_tableHeader;
    ViewPtr m_tableFooter;
    std::vector<Section> m_sections;
    bool m_measured = false;
    std::map<IndexPath, TableViewCellPtr> m_visible;
    std::map<int, ViewPtr> m_headers;
    std::map<std::string, std::vector<TableViewCellPtr>> m_pool;
    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    // The row under a finger that may become a tap.
    std::optional<IndexPath> m_pressed;
};

}  // namespace ui
