#include "ui/grid_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/draw_context.h"
#include "ui/hairline.h"
#include "ui/root_host.h"

namespace ui {

GridViewCell::GridViewCell(std::string reuseIdentifier)
    : m_reuseIdentifier(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::White());
}

Label& GridViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = MakeView<Label>();
        m_textLabel->setFont(Font::SystemFont(15));
        addSubview(m_textLabel);
        setNeedsLayout();
    }
    return *m_textLabel;
}

void GridViewCell::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    setNeedsDisplay();
}

void GridViewCell::layoutSubviews() {
    if (m_textLabel) m_textLabel->setFrame(Rect({0, 0}, bounds().size).Inset(kTextMargin, 0));
}

void GridViewCell::drawRect(const Rect&) {
    if (!m_selected) return;
    if (DrawContext* ctx = CurrentContext()) {
        ctx->SetFillColor(SelectedBackgroundColor());
        ctx->FillRect(Rect({0, 0}, bounds().size));
    }
}

GridView::GridView() : GridView(Rect()) {}

GridView::GridView(const Rect& frame) : ScrollView(frame) {
    setClipsToBounds(true);
    setDirectionalLockEnabled(true);
    for (auto& part : m_parts) {
        part = MakeView<View>();
        part->setClipsToBounds(true);
        addSubview(part);
    }
}

GridView::~GridView() = default;

void GridView::setDataSource(GridViewDataSource* dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

void GridView::setDelegate(GridViewDelegate* delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
}

void GridView::setRowHeight(double height) {
    m_rowHeight = std::max(0.0, height);
    if (m_measured) reloadData();
}

void GridView::setHeaderHeight(double height) {
    m_headerHeight = std::max(0.0, height);
    if (m_measured) reloadData();
}

void GridView::setDefaultColumnWidth(double width) {
    m_columnWidth = std::max(0.0, width);
    if (m_measured) reloadData();
}

void GridView::setFrozenColumnCount(int count) {
    m_frozenColumns = std::max(0, count);
    if (m_measured) reloadData();
}

void GridView::setSeparatorColor(Color color) {
    m_separatorColor = color;
    if (RootHost* h = host()) h->SetNeedsCompose();
}

void GridView::Measure() {
    m_measured = true;
    m_rows = m_dataSource ? std::max(0, m_dataSource->numberOfRowsInGridView(*this)) : 0;
    int columns = m_dataSource ? std::max(0, m_dataSource->numberOfColumnsInGridView(*this)) : 0;
    m_columnLefts.assign(size_t(columns) + 1, 0);
    for (int c = 0; c < columns; ++c) {
        double w = m_dataSource->widthForColumn(*this, c);
        m_columnLefts[size_t(c) + 1] = m_columnLefts[size_t(c)] + (w < 0 ? m_columnWidth : w);
    }
    setContentSize({m_columnLefts.back(), m_headerHeight + m_rows * m_rowHeight});
    // The offset stays within the new content.
    if (!isDragging() && !isDecelerating()) {
        Point o = contentOffset(), min = MinimumOffset(), max = MaximumOffset();
        setContentOffset({std::clamp(o.x, min.x, max.x), std::clamp(o.y, min.y, max.y)});
    }
}

void GridView::reloadData() {
    RecycleAll();
    Measure();
    if (m_selected && *m_selected >= m_rows) m_selected.reset();
    setNeedsLayout();
}

void GridView::reloadRow(int row) {
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (it->first.row != row) {
            ++it;
            continue;
        }
        Recycle(std::move(it->second));
        it = m_visible.erase(it);
    }
    setNeedsLayout();
}

void GridView::reloadCell(GridIndex index) {
    auto it = m_visible.find(index);
    if (it == m_visible.end()) return;
    Recycle(std::move(it->second));
    m_visible.erase(it);
    setNeedsLayout();
}

GridViewCellPtr GridView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    GridViewCellPtr cell = m_pool.Take(identifier);
    if (!cell) return nullptr;
    ++cell->m_reuseCount;
    cell->setSelected(false);
    cell->prepareForReuse();
    return cell;
}

void GridView::Recycle(GridViewCellPtr cell) {
    cell->setHidden(true);
    m_pool.Put(std::move(cell));
}

void GridView::RecycleAll() {
    for (auto& [index, cell] : m_visible) Recycle(std::move(cell));
    m_visible.clear();
}

double GridView::frozenWidth() const {
    int frozen = std::min(m_frozenColumns, numberOfColumns());
    return m_columnLefts[size_t(frozen)];
}

Rect GridView::rectForIndex(GridIndex index) const {
    if (index.column < 0 || index.column >= numberOfColumns()) return {};
    const double x = m_columnLefts[size_t(index.column)];
    const double w = m_columnLefts[size_t(index.column) + 1] - x;
    if (index.row == GridIndex::kHeaderRow) return Rect(x, 0, w, m_headerHeight);
    if (index.row < 0 || index.row >= m_rows) return {};
    return Rect(x, m_headerHeight + index.row * m_rowHeight, w, m_rowHeight);
}

GridView::Part GridView::PartOf(GridIndex index) const {
    const bool header = index.row == GridIndex::kHeaderRow;
    const bool frozen = index.column < m_frozenColumns;
    if (header) return frozen ? kCorner : kHeader;
    return frozen ? kFrozen : kBody;
}

Rect GridView::visibleRectForIndex(GridIndex index) const {
    Rect r = rectForIndex(index);
    const Part part = PartOf(index);
    const Point o = contentOffset();
    if (part == kFrozen || part == kCorner) r.origin.x += o.x;
    if (part == kHeader || part == kCorner) r.origin.y += o.y;
    return r;
}

std::optional<GridIndex> GridView::indexAtPoint(Point p) const {
    const Point o = contentOffset();
    const Point local{p.x - o.x, p.y - o.y};
    if (local.x < 0 || local.y < 0 || local.x >= bounds().width() || local.y >= bounds().height())
        return std::nullopt;
    GridIndex index;
    if (m_headerHeight > 0 && local.y < m_headerHeight) {
        index.row = GridIndex::kHeaderRow;
    } else {
        if (m_rowHeight <= 0) return std::nullopt;
        const double row = std::floor((p.y - m_headerHeight) / m_rowHeight);
        if (row < 0 || row >= m_rows) return std::nullopt;
        index.row = int(row);
    }
    // Frozen columns answer in view coordinates, the others in the content.
    const bool frozen = local.x < frozenWidth();
    const double x = frozen ? local.x : p.x;
    auto it = std::upper_bound(m_columnLefts.begin(), m_columnLefts.end(), x);
    const int column = int(it - m_columnLefts.begin()) - 1;
    if (column < 0 || column >= numberOfColumns()) return std::nullopt;
    index.column = column;
    return index;
}

GridViewCell* GridView::cellAtIndex(GridIndex index) const {
    auto it = m_visible.find(index);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<GridViewCell*> GridView::visibleCells() const {
    std::vector<GridViewCell*> out;
    out.reserve(m_visible.size());
    for (const auto& [index, cell] : m_visible) out.push_back(cell.get());
    return out;
}

void GridView::PlaceParts() {
    const Point o = contentOffset();
    const double w = bounds().width(), h = bounds().height();
    const double fw = std::min(frozenWidth(), w);
    const double hh = std::min(m_headerHeight, h);
    // Each part stays where it shows; its bounds' origin makes the cells in
    // it stand at their content coordinates (the header row at y 0, the
    // frozen columns at their own x), so a pinned part moves nothing in it.
    m_parts[kBody]->setFrame(Rect(o.x + fw, o.y + hh, w - fw, h - hh));
    m_parts[kBody]->setBounds(Rect({o.x + fw, o.y + hh}, m_parts[kBody]->bounds().size));
    m_parts[kFrozen]->setFrame(Rect(o.x, o.y + hh, fw, h - hh));
    m_parts[kFrozen]->setBounds(Rect({0, o.y + hh}, m_parts[kFrozen]->bounds().size));
    m_parts[kHeader]->setFrame(Rect(o.x + fw, o.y, w - fw, hh));
    m_parts[kHeader]->setBounds(Rect({o.x + fw, 0}, m_parts[kHeader]->bounds().size));
    m_parts[kCorner]->setFrame(Rect(o.x, o.y, fw, hh));
    m_parts[kCorner]->setBounds(Rect({0, 0}, m_parts[kCorner]->bounds().size));
}

void GridView::layoutSubviews() {
    if (!m_measured) Measure();
    m_pool.RemoveLeaving(isTracking());
    PlaceParts();
    const Point o = contentOffset();
    const double w = bounds().width(), h = bounds().height();
    const int columns = numberOfColumns();
    const int frozen = std::min(m_frozenColumns, columns);
    const double fw = frozenWidth();

    // The rows and scrolling columns in view, as half-open ranges.
    int firstRow = 0, endRow = 0;
    if (m_rowHeight > 0 && m_rows > 0) {
        firstRow = std::clamp(int(std::floor(o.y / m_rowHeight)), 0, m_rows);
        endRow = std::clamp(int(std::ceil((o.y + h - m_headerHeight) / m_rowHeight)), 0, m_rows);
    }
    auto columnAt = [&](double x) {
        return int(std::upper_bound(m_columnLefts.begin(), m_columnLefts.end(), x) -
                   m_columnLefts.begin()) -
               1;
    };
    const int firstColumn = std::max(frozen, columnAt(o.x + fw));
    const int endColumn = std::min(columns, columnAt(o.x + w - 1e-9) + 1);
    const bool header = m_headerHeight > 0;
    auto wanted = [&](GridIndex i) {
        const bool columnShown =
            i.column < frozen || (i.column >= firstColumn && i.column < endColumn);
        if (!columnShown || i.column >= columns) return false;
        if (i.row == GridIndex::kHeaderRow) return header;
        return i.row >= firstRow && i.row < endRow;
    };

    // Cells leaving the view go to the pool first, so the cells coming in
    // can have them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (wanted(it->first)) {
            ++it;
            continue;
        }
        Recycle(std::move(it->second));
        it = m_visible.erase(it);
    }
    auto show = [&](GridIndex i) {
        auto found = m_visible.find(i);
        if (found == m_visible.end()) {
            if (!m_dataSource) return;
            GridViewCellPtr cell = i.row == GridIndex::kHeaderRow
                                       ? m_dataSource->headerCellForColumn(*this, i.column)
                                       : m_dataSource->cellForIndex(*this, i);
            if (!cell) return;
            cell->setSelected(i.row != GridIndex::kHeaderRow && m_selected == i.row);
            cell->setHidden(false);
            View& part = *m_parts[PartOf(i)];
            if (cell->superview() != &part) part.addSubview(cell);
            found = m_visible.emplace(i, std::move(cell)).first;
        }
        found->second->setFrame(rectForIndex(i));
    };
    auto showRow = [&](int row) {
        for (int c = 0; c < frozen; ++c) show({row, c});
        for (int c = firstColumn; c < endColumn; ++c) show({row, c});
    };
    if (header) showRow(GridIndex::kHeaderRow);
    for (int r = firstRow; r < endRow; ++r) showRow(r);
    // Bounded by the cells now in view.
    m_pool.Trim(m_visible.size(), isTracking());
}

void GridView::drawOverSubviews() {
    DrawContext* ctx = CurrentContext();
    if (ctx && !m_separatorColor.IsClear() && m_rowHeight > 0) {
        const Point o = contentOffset();
        const double w = bounds().width(), h = bounds().height();
        const double scale = ScaleOfView(*this);
        const double right = o.x + std::min(w, std::max(0.0, m_columnLefts.back() - o.x));
        // Under the header row, then under each row in view below it.
        if (m_headerHeight > 0)
            FillHorizontalHairline(*ctx, o.x, right, o.y + m_headerHeight, scale, m_separatorColor);
        const double top = o.y + m_headerHeight;
        int first = std::max(0, int(std::floor(o.y / m_rowHeight)));
        for (int r = first; r < m_rows; ++r) {
            const double y = m_headerHeight + (r + 1) * m_rowHeight;
            if (y > o.y + h) break;
            if (y <= top) continue;
            FillHorizontalHairline(*ctx, o.x, right, y, scale, m_separatorColor);
        }
    }
    DrawKeyRing();
    ScrollView::drawOverSubviews();
}

void GridView::ShowSelection(int row, bool selected) {
    for (auto it = m_visible.lower_bound({row, 0}); it != m_visible.end() && it->first.row == row;
         ++it)
        it->second->setSelected(selected);
}

void GridView::selectRow(int row) {
    if (row < 0 || row >= m_rows) return;
    if (m_selected) ShowSelection(*m_selected, false);
    m_selected = row;
    ShowSelection(row, true);
}

void GridView::deselectRow(int row) {
    if (m_selected != row) return;
    m_selected.reset();
    ShowSelection(row, false);
}

void GridView::touchesBegan(const TouchSet& touches, const Event& event) {
    // A touch on running content only stops it; a touch on resting content
    // may become a tap on its cell.
    const bool wasMoving = isDecelerating();
    ScrollView::touchesBegan(touches, event);
    m_pressed.reset();
    if (m_keyChosen) setNeedsDisplay();
    m_keyChosen = false;
    const Touch* touch = touches.front();
    // A drag handed over from a view inside is no press.
    if (!wasMoving && !touch->movedPastSlop())
        m_pressed = indexAtPoint(touch->locationInView(this));
}

void GridView::touchesMoved(const TouchSet& touches, const Event& event) {
    // A finger that leaves its place drags (this grid or, when it does not
    // scroll, the view around it): no cell is pressed any more.
    if (touches.front()->movedPastSlop()) m_pressed.reset();
    ScrollView::touchesMoved(touches, event);
}

void GridView::touchesEnded(const TouchSet& touches, const Event& event) {
    const bool dragged = isDragging();
    ScrollView::touchesEnded(touches, event);
    std::optional<GridIndex> pressed = std::exchange(m_pressed, std::nullopt);
    if (dragged || !pressed) return;
    if (pressed->row == GridIndex::kHeaderRow) {
        if (m_delegate) m_delegate->didTapHeaderForColumn(*this, pressed->column);
        return;
    }
    if (m_selected && *m_selected != pressed->row) {
        const int old = *m_selected;
        deselectRow(old);
        if (m_delegate) m_delegate->didDeselectRow(*this, old);
    }
    selectRow(pressed->row);
    if (m_delegate) m_delegate->didSelectRow(*this, pressed->row, pressed->column);
}

void GridView::touchesCancelled(const TouchSet& touches, const Event& event) {
    ScrollView::touchesCancelled(touches, event);
    m_pressed.reset();
}

}  // namespace ui
