#include "ui/table_view.h"

#include <algorithm>
#include <set>
#include <utility>

#include "runloop/run_loop.h"

namespace ui {

TableView::TableView() = default;
TableView::TableView(const Rect& frame) : ScrollView(frame) {}
TableView::~TableView() { platform::RunLoop::Main().CancelDelayed(&m_reorder); }

void TableView::setDataSource(TableViewDataSource* dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    if (m_measured) reloadData();
}

void TableView::setRowHeight(double height) {
    m_rowHeight = height;
    if (m_measured) reloadData();
}

void TableView::setSectionHeaderHeight(double height) {
    m_headerHeight = height;
    if (m_measured) reloadData();
}

void TableView::setTableHeaderView(ViewPtr view) {
    if (m_tableHeader) m_tableHeader->removeFromSuperview();
    m_tableHeader = std::move(view);
    if (m_tableHeader) addSubview(m_tableHeader);
    if (m_measured) reloadData();
}

void TableView::setTableFooterView(ViewPtr view) {
    if (m_tableFooter) m_tableFooter->removeFromSuperview();
    m_tableFooter = std::move(view);
    if (m_tableFooter) addSubview(m_tableFooter);
    if (m_measured) reloadData();
}

void TableView::Measure() {
    m_sections.clear();
    m_measured = true;
    double y = m_tableHeader ? m_tableHeader->bounds().height() : 0;
    int count = m_dataSource ? std::max(0, m_dataSource->numberOfSectionsInTableView(*this)) : 0;
    m_sections.resize(size_t(count));
    for (int s = 0; s < count; ++s) {
        Section& sec = m_sections[size_t(s)];
        sec.top = y;
        sec.title = m_dataSource->titleForHeaderInSection(*this, s);
        double header = m_delegate ? m_delegate->heightForHeaderInSection(*this, s) : -1;
        // Sections with a title get the default header height; a header
        // view without a title needs its height from the delegate.
        if (header < 0) header = sec.title.empty() ? 0 : m_headerHeight;
        sec.headerHeight = header;
        int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, s));
        sec.rowTops.resize(size_t(rows) + 1);
        double top = 0;
        for (int r = 0; r < rows; ++r) {
            sec.rowTops[size_t(r)] = top;
            double h = m_delegate ? m_delegate->heightForRowAtIndexPath(*this, {s, r}) : -1;
            top += h < 0 ? m_rowHeight : h;
        }
        sec.rowTops[size_t(rows)] = top;
        y += sec.Height();
    }
    if (m_tableFooter) {
        Rect f = m_tableFooter->frame();
        m_tableFooter->setFrame(Rect(0, y, bounds().width(), f.height()));
        y += f.height();
    }
    if (m_tableHeader)
        m_tableHeader->setFrame(Rect(0, 0, bounds().width(), m_tableHeader->bounds().height()));
    setContentSize({bounds().width(), y});
    // The offset stays within the new content.
    Point o = contentOffset(), max = MaximumOffset(), min = MinimumOffset();
    if (!isDragging() && !isDecelerating()) setContentOffset({o.x, std::clamp(o.y, min.y, max.y)});
}

void TableView::reloadData() {
    // A row dragged by its handle goes back to its place.
    m_reorder.reset();
    platform::RunLoop::Main().CancelDelayed(&m_reorder);
    HideDeleteConfirmation();
    RecycleAll();
    // The headers are asked for again at the next layout; one the delegate
    // hands back again stays where it is instead of leaving and coming back
    // (which would repaint its whole area).
    for (auto& [s, header] : m_headers) {
        auto& stale = m_staleHeaders[s];
        if (stale && stale != header) stale->removeFromSuperview();
        stale = std::move(header);
    }
    m_headers.clear();
    Measure();
    if (m_selected && (m_selected->section >= numberOfSections() ||
                       m_selected->row >= numberOfRowsInSection(m_selected->section)))
        m_selected.reset();
    std::erase_if(m_checked, [&](const IndexPath& ip) {
        return ip.section >= numberOfSections() || ip.row >= numberOfRowsInSection(ip.section);
    });
    setNeedsLayout();
}

int TableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return 0;
    return int(m_sections[size_t(section)].rowTops.size()) - 1;
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) const {
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return {};
    const Section& s = m_sections[size_t(ip.section)];
    double top = s.top + s.headerHeight + s.rowTops[size_t(ip.row)];
    return Rect(0, top, bounds().width(),
                s.rowTops[size_t(ip.row) + 1] - s.rowTops[size_t(ip.row)]);
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const Section& s = m_sections[size_t(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    auto sec = std::upper_bound(m_sections.begin(), m_sections.end(), p.y,
                                [](double y, const Section& s) { return y < s.top; });
    if (sec == m_sections.begin()) return std::nullopt;
    --sec;
    double y = p.y - sec->top - sec->headerHeight;
    if (y < 0 || y >= sec->rowTops.back()) return std::nullopt;
    auto row = std::upper_bound(sec->rowTops.begin(), sec->rowTops.end(), y);
    return IndexPath{int(sec - m_sections.begin()), int(row - sec->rowTops.begin()) - 1};
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : m_visible) out.push_back(ip);
    return out;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const {
    auto it = m_visible.find(ip);
    return it == m_visible.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::visibleCells() const {
    std::vector<TableViewCell*> out;
    for (const auto& [ip, cell] : m_visible) out.push_back(cell.get());
    return out;
}

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    TableViewCellPtr cell = m_pool.Take(identifier);
    if (!cell) return nullptr;
    ++cell->m_reuseCount;
    cell->prepareForReuse();
    return cell;
}

void TableView::Recycle(TableViewCellPtr cell) {
    cell->setHidden(true);
    cell->setHighlighted(false);
    m_pool.Put(std::move(cell));
}

void TableView::RecycleAll() {
    for (auto& [ip, cell] : m_visible) Recycle(cell);
    m_visible.clear();
}

void TableView::ClearHeaders() {
    for (auto& [s, header] : m_headers) header->removeFromSuperview();
    m_headers.clear();
    for (auto& [s, header] : m_staleHeaders) header->removeFromSuperview();
    m_staleHeaders.clear();
}

void TableView::layoutSubviews() {
    if (!m_measured) Measure();
    m_pool.RemoveLeaving(isTracking());
    Rect shown = bounds();
    double width = shown.width();
    double top = shown.MinY(), bottom = shown.MaxY();
    // While a row is dragged by its handle the rows next to the view may
    // move into it to make room.
    if (m_reorder) {
        const double h = rectForRowAtIndexPath(m_reorder->from).height();
        top -= h;
        bottom += h;
    }
    // The rows in view, found by halving.
    std::set<IndexPath> wanted;
    std::set<int> sections;
    auto first = std::upper_bound(m_sections.begin(), m_sections.end(), top,
                                  [](double y, const Section& s) { return y < s.top; });
    if (first != m_sections.begin()) --first;
    for (auto sec = first; sec != m_sections.end() && sec->top < bottom; ++sec) {
        int s = int(sec - m_sections.begin());
        if (sec->top + sec->Height() <= top) continue;
        // A section in view shows its header, pinned at the top if need be.
        if (sec->headerHeight > 0) sections.insert(s);
        double rowsTop = sec->top + sec->headerHeight;
        auto r = std::upper_bound(sec->rowTops.begin(), sec->rowTops.end(), top - rowsTop);
        int row = std::max(0, int(r - sec->rowTops.begin()) - 1);
        int rows = int(sec->rowTops.size()) - 1;
        for (; row < rows && rowsTop + sec->rowTops[size_t(row)] < bottom; ++row)
            if (rowsTop + sec->rowTops[size_t(row) + 1] > top) wanted.insert({s, row});
    }
    if (m_reorder) wanted.insert(m_reorder->from);
    // Cells leaving the view go to the pool first, so the rows coming in
    // can have them.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        Recycle(std::move(it->second));
        it = m_visible.erase(it);
    }
    for (const IndexPath& ip : wanted) {
        auto found = m_visible.find(ip);
        if (found == m_visible.end()) {
            if (!m_dataSource) break;
            TableViewCellPtr cell = m_dataSource->cellForRowAtIndexPath(*this, ip);
            if (!cell) continue;
            PrepareCell(*cell, ip);
            cell->setHidden(false);
            if (cell->superview() != this) insertSubviewAtIndex(cell, 0);
            found = m_visible.emplace(ip, std::move(cell)).first;
        }
        found->second->setFrame(rectForRowAtIndexPath(ip));
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (sections.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = m_headers.erase(it);
    }
    for (int s : sections) {
        auto found = m_headers.find(s);
        if (found == m_headers.end()) {
            ViewPtr header = MakeHeaderView(s);
            auto stale = m_staleHeaders.find(s);
            const bool same = stale != m_staleHeaders.end() && stale->second == header &&
                              header->superview() == this;
            if (stale != m_staleHeaders.end()) {
                if (!same) stale->second->removeFromSuperview();
                m_staleHeaders.erase(stale);
            }
            if (!same) addSubview(header);
            found = m_headers.emplace(s, std::move(header)).first;
        }
        // A header stays at the top of the view while its section is under
        // it, until the section's end pushes it up.
        const Section& sec = m_sections[size_t(s)];
        Rect r = rectForHeaderInSection(s);
        const double pinned = shown.MinY() + contentInset().top;
        r.origin.y = std::min(std::max(sec.top, pinned), sec.top + sec.Height() - sec.headerHeight);
        found->second->setFrame(r);
    }
    // Headers of sections no longer in view, or replaced by the delegate.
    for (auto& [s, header] : m_staleHeaders)
        if (header->superview() == this) header->removeFromSuperview();
    m_staleHeaders.clear();
    if (m_tableHeader) m_tableHeader->setFrame(Rect(0, 0, width, m_tableHeader->bounds().height()));
    if (m_reorder) LayOutReorder();
    PlaceKeyRing();
    // Bounded by the rows now in view.
    m_pool.Trim(m_visible.size(), isTracking());
}

void TableView::selectRowAtIndexPath(IndexPath ip, bool animated,
                                     TableViewScrollPosition position) {
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section)) return;
    if (m_selected)
        if (TableViewCell* old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, animated);
    m_selected = ip;
    if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::kNone) scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    if (m_selected != ip) return;
    m_selected.reset();
    if (TableViewCell* cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, TableViewScrollPosition position,
                                       bool animated) {
    Rect r = rectForRowAtIndexPath(ip);
    if (r.IsEmpty() && ip.row != 0) return;
    double h = bounds().height();
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::kTop:
            y = r.MinY();
            break;
        case TableViewScrollPosition::kMiddle:
            y = r.MidY() - h / 2;
            break;
        case TableViewScrollPosition::kBottom:
            y = r.MaxY() - h;
            break;
        case TableViewScrollPosition::kNone:
            // The least move that shows the row.
            if (r.MinY() < y)
                y = r.MinY();
            else if (r.MaxY() > y + h)
                y = r.MaxY() - h;
            break;
    }
    y = std::clamp(y, MinimumOffset().y, MaximumOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

void TableView::touchesBegan(const TouchSet& touches, const Event& event) {
    // While a row is dragged by its handle other fingers do nothing.
    if (m_reorder) return;
    // A finger takes over from the keys.
    m_keyTapped.reset();
    if (m_keyChosen) {
        m_keyChosen = false;
        setNeedsLayout();
    }
    const Touch* touch = touches.front();
    // A drag handed over from a view inside the row is no press on it.
    const bool moved = touch->movedPastSlop();
    // A touch on running content only stops it; a touch on resting content
    // may become a tap on its row.
    const bool wasMoving = isDecelerating();
    m_pressed.reset();
    m_editPress = EditPress::kNone;
    if (m_editing && !moved && !wasMoving && EditingTouchBegan(*touch)) return;
    ScrollView::touchesBegan(touches, event);
    if ((m_editing && !m_selectionDuringEditing) || wasMoving || moved || !m_allowsSelection)
        return;
    const Point p = touch->locationInView(this);
    // A pinned header covers the rows under it.
    for (const auto& [section, header] : m_headers)
        if (header->frame().Contains(p)) return;
    m_pressed = indexPathForRowAtPoint(p);
    Highlight(true);
}

void TableView::Highlight(bool on) {
    if (!m_pressed) return;
    if (TableViewCell* cell = cellForRowAtIndexPath(*m_pressed)) cell->setHighlighted(on);
}

void TableView::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!m_reorder) {
        // A finger that leaves its place drags, here or (when this table
        // does not scroll) the view around it: the row it went down on is
        // no longer pressed.
        if (m_pressed && touches.front()->movedPastSlop()) {
            Highlight(false);
            m_pressed.reset();
        }
        ScrollView::touchesMoved(touches, event);
        return;
    }
    for (const Touch* t : touches)
        if (t->id() == m_reorder->touchId) {
            m_reorder->fingerY = t->locationInView(this).y;
            setNeedsLayout();
            if (!m_reorder->scrolling) AutoScroll();
        }
}

void TableView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (m_reorder) {
        for (const Touch* t : touches)
            if (t->id() == m_reorder->touchId) {
                m_reorder->fingerY = t->locationInView(this).y;
                LayOutReorder();
                EndReorder(true);
                break;
            }
        return;
    }
    bool dragged = isDragging();
    ScrollView::touchesEnded(touches, event);
    Highlight(false);
    if (!dragged && m_editing) EditingTap();
    m_editPress = EditPress::kNone;
    std::optional<IndexPath> pressed = std::exchange(m_pressed, std::nullopt);
    if (dragged || !pressed || (m_editing && !m_selectionDuringEditing)) return;
    SelectByTap(*pressed);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (m_reorder) {
        for (const Touch* t : touches)
            if (t->id() == m_reorder->touchId) EndReorder(false);
        return;
    }
    ScrollView::touchesCancelled(touches, event);
    Highlight(false);
    m_pressed.reset();
    m_editPress = EditPress::kNone;
}

View::DragClaim TableView::claimDrag(const Touch& touch) const {
    // The finger on a reorder handle drags its row, not the content.
    if (m_reorder) return touch.id() == m_reorder->touchId ? DragClaim::kHave : DragClaim::kPass;
    return ScrollView::claimDrag(touch);
}

void TableView::SelectByTap(IndexPath ip) {
    if (m_selected && *m_selected != ip) {
        IndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (m_delegate) m_delegate->didDeselectRowAtIndexPath(*this, old);
    }
    selectRowAtIndexPath(ip, false, TableViewScrollPosition::kNone);
    if (m_delegate) m_delegate->didSelectRowAtIndexPath(*this, ip);
}

namespace {

// Moves a row index across inserted (+1) or deleted (-1) rows of its
// section; nothing when the row itself was deleted.
std::optional<IndexPath> Shift(IndexPath ip, const std::vector<IndexPath>& paths, int direction) {
    std::vector<int> rows;
    for (const IndexPath& p : paths)
        if (p.section == ip.section) rows.push_back(p.row);
    std::sort(rows.begin(), rows.end());
    if (direction < 0) {
        if (std::binary_search(rows.begin(), rows.end(), ip.row)) return std::nullopt;
        int before = int(std::lower_bound(rows.begin(), rows.end(), ip.row) - rows.begin());
        return IndexPath{ip.section, ip.row - before};
    }
    // Inserted rows are at their new places: walk up through them.
    int row = ip.row;
    for (int r : rows)
        if (r <= row) ++row;
    return IndexPath{ip.section, row};
}

std::optional<int> ShiftSection(int section, const std::vector<int>& sections, int direction) {
    std::vector<int> list(sections);
    std::sort(list.begin(), list.end());
    if (direction < 0) {
        if (std::binary_search(list.begin(), list.end(), section)) return std::nullopt;
        return section - int(std::lower_bound(list.begin(), list.end(), section) - list.begin());
    }
    for (int s : list)
        if (s <= section) ++section;
    return section;
}

}  // namespace

void TableView::ShiftChecked(const std::vector<IndexPath>& paths, int direction) {
    std::set<IndexPath> checked;
    for (const IndexPath& ip : m_checked)
        if (auto moved = Shift(ip, paths, direction)) checked.insert(*moved);
    m_checked = std::move(checked);
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (m_selected) m_selected = Shift(*m_selected, paths, +1);
    ShiftChecked(paths, +1);
    reloadData();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    if (m_selected) m_selected = Shift(*m_selected, paths, -1);
    ShiftChecked(paths, -1);
    reloadData();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
    // Only the rows named are asked again (heights too may change).
    for (const IndexPath& ip : paths) {
        auto it = m_visible.find(ip);
        if (it == m_visible.end()) continue;
        Recycle(std::move(it->second));
        m_visible.erase(it);
    }
    Measure();
    setNeedsLayout();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation) {
    if (m_selected) {
        auto s = ShiftSection(m_selected->section, sections, +1);
        m_selected = IndexPath{*s, m_selected->row};
    }
    reloadData();
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation) {
    if (m_selected) {
        auto s = ShiftSection(m_selected->section, sections, -1);
        m_selected = s ? std::optional<IndexPath>(IndexPath{*s, m_selected->row}) : std::nullopt;
    }
    reloadData();
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation) {
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (std::find(sections.begin(), sections.end(), it->first.section) == sections.end()) {
            ++it;
            continue;
        }
        Recycle(std::move(it->second));
        it = m_visible.erase(it);
    }
    ClearHeaders();
    Measure();
    setNeedsLayout();
}

}  // namespace ui
