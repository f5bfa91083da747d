// Table views: editing mode (delete, multiple selection, moving rows by
// their handles), separators and section headers.
#include <algorithm>
#include <memory>
#include <utility>

#include "runloop/run_loop.h"
#include "ui/root_host.h"
#include "ui/table_view.h"

namespace ui {

namespace {

// A title header: its text inset from the sides on a light grey band.
class SectionHeaderView : public View {
public:
    SectionHeaderView(const std::string& title, const EdgeInsets& inset) : m_inset(inset) {
        setBackgroundColor(Color::FromWhite(0.94));
        m_label = MakeView<Label>();
        m_label->setText(title);
        m_label->setFont(Font::SystemFont(14));
        addSubview(m_label);
    }
    std::string className() const override { return "TableSectionHeader"; }
    void layoutSubviews() override {
        m_label->setFrame(Rect({0, 0}, bounds().size).Inset(m_inset));
    }

private:
    std::shared_ptr<Label> m_label;
    EdgeInsets m_inset;
};

}  // namespace

ViewPtr TableView::MakeHeaderView(int section) {
    ViewPtr header = m_delegate ? m_delegate->viewForHeaderInSection(*this, section) : nullptr;
    if (!header)
        header = MakeView<SectionHeaderView>(m_sections[size_t(section)].title, m_headerInset);
    return header;
}

void TableView::setSectionHeaderInset(const EdgeInsets& inset) {
    m_headerInset = inset;
    ClearHeaders();
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewSeparatorStyle style) {
    m_separatorStyle = style;
    for (auto& [ip, cell] : m_visible) PrepareCell(*cell, ip);
}

void TableView::setSeparatorColor(Color color) {
    m_separatorColor = color;
    for (auto& [ip, cell] : m_visible) PrepareCell(*cell, ip);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    m_separatorInset = inset;
    for (auto& [ip, cell] : m_visible) PrepareCell(*cell, ip);
}

void TableView::PrepareCell(TableViewCell& cell, IndexPath ip) {
    using Control = TableViewCell::EditingControl;
    Control control = Control::kNone;
    bool reorder = false;
    if (m_editing && m_dataSource) {
        if (m_dataSource->canEditRowAtIndexPath(*this, ip)) {
            if (m_multipleDuringEditing)
                control = Control::kCheckmark;
            else if (!m_delegate || m_delegate->editingStyleForRowAtIndexPath(*this, ip) ==
                                        TableViewCellEditingStyle::kDelete)
                control = Control::kDelete;
        }
        reorder = m_dataSource->canMoveRowAtIndexPath(*this, ip);
    }
    cell.setEditing(m_editing, control, reorder);
    cell.setShowingDeleteConfirmation(m_confirming == ip);
    const bool checking = m_editing && m_multipleDuringEditing;
    cell.setSelected(checking ? m_checked.count(ip) > 0 : m_selected == ip);
    const bool lines = m_separatorStyle != TableViewSeparatorStyle::kNone;
    cell.setSeparator(lines ? m_separatorColor : Color::Clear(), m_separatorInset);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing == m_editing) return;
    if (m_reorder) EndReorder(false);
    m_editing = editing;
    m_checked.clear();
    m_confirming.reset();
    m_pressed.reset();
    m_editPress = EditPress::kNone;
    if (!animated) {
        for (auto& [ip, cell] : m_visible) PrepareCell(*cell, ip);
        setNeedsLayout();
        return;
    }
    // The cells in view take their controls first, a new one past the
    // cell's left edge, and are laid out inside the animation: the controls
    // slide in (or out past the edge) while the content moves aside (or
    // back).
    auto cells = std::make_shared<std::vector<TableViewCellPtr>>();
    for (auto& [ip, cell] : m_visible) {
        cell->m_slideControls = true;
        PrepareCell(*cell, ip);
        cell->m_slideControls = false;
        cells->push_back(cell);
    }
    View::animate(
        kEditingSlideDuration,
        [cells] {
            for (const TableViewCellPtr& cell : *cells) {
                cell->layoutIfNeeded();
                cell->SlideLeavingControlOut();
            }
        },
        [cells](bool) {
            for (const TableViewCellPtr& cell : *cells) cell->DropLeavingControl();
        });
    setNeedsLayout();
}

void TableView::setAllowsMultipleSelectionDuringEditing(bool allows) {
    if (allows == m_multipleDuringEditing) return;
    m_multipleDuringEditing = allows;
    m_checked.clear();
    m_confirming.reset();
    for (auto& [ip, cell] : m_visible) PrepareCell(*cell, ip);
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    if (m_editing && m_multipleDuringEditing) return {m_checked.begin(), m_checked.end()};
    if (m_selected) return {*m_selected};
    return {};
}

std::optional<IndexPath> TableView::indexPathForReorderingRow() const {
    if (!m_reorder) return std::nullopt;
    return m_reorder->from;
}

void TableView::HideDeleteConfirmation() {
    if (!m_confirming) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*m_confirming))
        cell->setShowingDeleteConfirmation(false);
    m_confirming.reset();
}

bool TableView::EditingTouchBegan(const Touch& touch) {
    const Point p = touch.locationInView(this);
    for (const auto& [section, header] : m_headers)
        if (header->frame().Contains(p)) return false;
    const std::optional<IndexPath> ip = indexPathForRowAtPoint(p);
    TableViewCell* cell = ip ? cellForRowAtIndexPath(*ip) : nullptr;
    const Point local = cell ? cell->convertPointFromView(p, this) : Point{};
    // An open delete button takes the next tap: on it, the delete; anywhere
    // else, it closes.
    if (m_confirming) {
        const bool onButton =
            cell && ip == m_confirming && cell->deleteConfirmationRect().Contains(local);
        m_editPress = onButton ? EditPress::kDeleteButton : EditPress::kDismiss;
        return false;
    }
    if (!cell) return false;
    if (cell->reorderControlRect().Contains(local)) {
        const Rect row = rectForRowAtIndexPath(*ip);
        m_reorder = Reorder{touch.id(), *ip, *ip, p.y - row.MinY(), p.y};
        cell->setHighlighted(false);
        bringSubviewToFront(cell);
        return true;
    }
    if (cell->editingControl() == TableViewCell::EditingControl::kCheckmark) {
        m_editPress = EditPress::kCheck;
        m_pressed = ip;
    } else if (cell->editingControl() == TableViewCell::EditingControl::kDelete &&
               cell->editingControlRect().Contains(local)) {
        m_editPress = EditPress::kDeleteControl;
        m_pressed = ip;
    }
    return false;
}

void TableView::EditingTap() {
    switch (m_editPress) {
        case EditPress::kDeleteControl:
            if (m_pressed) {
                m_confirming = m_pressed;
                if (TableViewCell* cell = cellForRowAtIndexPath(*m_pressed))
                    cell->setShowingDeleteConfirmation(true);
            }
            break;
        case EditPress::kDeleteButton: {
            const IndexPath ip = *m_confirming;
            HideDeleteConfirmation();
            if (m_dataSource)
                m_dataSource->commitEditingStyle(*this, TableViewCellEditingStyle::kDelete, ip);
            break;
        }
        case EditPress::kDismiss:
            HideDeleteConfirmation();
            break;
        case EditPress::kCheck:
            if (m_pressed) ToggleChecked(*m_pressed);
            break;
        case EditPress::kNone:
            break;
    }
}

void TableView::ToggleChecked(IndexPath ip) {
    const bool checked = !m_checked.count(ip);
    if (checked)
        m_checked.insert(ip);
    else
        m_checked.erase(ip);
    if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(checked);
    if (!m_delegate) return;
    if (checked)
        m_delegate->didSelectRowAtIndexPath(*this, ip);
    else
        m_delegate->didDeselectRowAtIndexPath(*this, ip);
}

void TableView::LayOutReorder() {
    Reorder& r = *m_reorder;
    const Section& sec = m_sections[size_t(r.from.section)];
    const int rows = int(sec.rowTops.size()) - 1;
    const double rowsTop = sec.top + sec.headerHeight;
    const Rect from = rectForRowAtIndexPath(r.from);
    const double h = from.height();
    // The row follows the finger within its section.
    const double y = std::clamp(r.fingerY - r.grab, rowsTop, rowsTop + sec.rowTops.back() - h);
    // It goes after the other rows whose middles it has passed: the rows
    // above it until its middle rises above theirs, the rows below once it
    // reaches theirs (so that held at either end it takes the end place).
    const double middle = y + h / 2;
    int to = 0;
    for (int i = 0; i < rows; ++i) {
        if (i == r.from.row) continue;
        const double mid = rowsTop + (sec.rowTops[size_t(i)] + sec.rowTops[size_t(i) + 1]) / 2;
        if (i < r.from.row ? mid < middle : mid <= middle) ++to;
    }
    r.to = {r.from.section, to};
    // The rows between make room, sliding there.
    for (auto& [ip, cell] : m_visible) {
        if (ip.section != r.from.section) continue;
        Rect f = rectForRowAtIndexPath(ip);
        if (ip == r.from) {
            f.origin.y = y;
            if (cell->frame() != f) cell->setFrame(f);
            continue;
        }
        if (r.from.row < to && ip.row > r.from.row && ip.row <= to)
            f.origin.y -= h;
        else if (to < r.from.row && ip.row >= to && ip.row < r.from.row)
            f.origin.y += h;
        if (cell->frame() == f) continue;
        TableViewCell* moving = cell.get();
        View::animate(kMakeRoomDuration, [moving, f] { moving->setFrame(f); });
    }
}

void TableView::AutoScroll() {
    if (!m_reorder) return;
    // Points a frame at the very edge, and how near the edge it starts.
    constexpr double kMaxStep = 8, kEdge = 40;
    const double top = contentOffset().y + contentInset().top;
    const double bottom = contentOffset().y + bounds().height() - contentInset().bottom;
    const double y = m_reorder->fingerY;
    double step = 0;
    if (y < top + kEdge)
        step = -kMaxStep * std::min(1.0, (top + kEdge - y) / kEdge);
    else if (y > bottom - kEdge)
        step = kMaxStep * std::min(1.0, (y - bottom + kEdge) / kEdge);
    const double next = std::clamp(contentOffset().y + step, MinimumOffset().y, MaximumOffset().y);
    const double moved = next - contentOffset().y;
    if (moved == 0) {
        m_reorder->scrolling = false;
        return;
    }
    if (m_reorder->scrolling) {
        // Each frame: the content and the finger's place in it move on.
        setContentOffset({contentOffset().x, next});
        m_reorder->fingerY += moved;
        setNeedsLayout();
    }
    m_reorder->scrolling = true;
    platform::RunLoop::Main().CancelDelayed(&m_reorder);
    platform::RunLoop::Main().PostDelayed(
        16, [this] { AutoScroll(); }, &m_reorder);
}

void TableView::EndReorder(bool commit) {
    platform::RunLoop::Main().CancelDelayed(&m_reorder);
    const Reorder r = *m_reorder;
    m_reorder.reset();
    const bool moved = commit && r.to != r.from;
    if (moved) {
        // The checked rows move with the rows.
        auto follow = [&](IndexPath ip) {
            if (ip.section != r.from.section) return ip;
            if (ip == r.from) return r.to;
            if (r.from.row < r.to.row && ip.row > r.from.row && ip.row <= r.to.row) --ip.row;
            if (r.to.row < r.from.row && ip.row >= r.to.row && ip.row < r.from.row) ++ip.row;
            return ip;
        };
        std::set<IndexPath> checked;
        for (const IndexPath& ip : m_checked) checked.insert(follow(ip));
        m_checked = std::move(checked);
        if (m_selected) m_selected = follow(*m_selected);
        if (m_dataSource) m_dataSource->moveRowAtIndexPath(*this, r.from, r.to);
    }
    reloadData();
}

}  // namespace ui
