// The keys of lists (table views and grid views): Up and Down move the
// selection from row to row and scroll it into view, Return acts as a tap
// on the row the keys chose; when that tap takes the selection away and the
// list stays, the keys go on from the row tapped. Without such a row in
// view, the keys start from what the user is looking at: Down at the first
// row in view, Up at the last, so the list never jumps back to an end. The
// row the keys chose wears a ring, whatever the cells draw. Moving by keys tells the delegate
// nothing; the tap does, as a finger's would.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "ui/draw_context.h"
#include "ui/grid_view.h"
#include "ui/key_commands.h"
#include "ui/table_view.h"

namespace ui {

namespace {

bool PlainKey(const KeyEvent& key) {
    return (key.modifiers & (kModifierControl | kModifierAlt | kModifierMeta)) == 0;
}

}  // namespace

bool TableView::keyCommand(const KeyEvent& key) {
    if (!PlainKey(key) || !m_allowsSelection || m_editing || m_reorder || !m_dataSource)
        return false;
    if (key.code == KeyCode::kReturn) {
        if (!m_keyChosen || !m_selected) return false;
        // A tap on the row: the keys' ring goes with it.
        const IndexPath chosen = *m_selected;
        m_keyChosen = false;
        m_keyTapped = chosen;
        setNeedsLayout();
        SelectByTap(chosen);
        return true;
    }
    if (key.code != KeyCode::kUp && key.code != KeyCode::kDown) return false;
    if (!m_measured) Measure();
    // Rows in order across the sections: the next one the keys may choose
    // from the selection, the first (Down) or last (Up) without one; the
    // ends stay.
    const bool down = key.code == KeyCode::kDown;
    std::vector<IndexPath> order;
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRowsInSection(s); ++r) order.push_back({s, r});
    if (!down) std::reverse(order.begin(), order.end());
    auto choosable = [&](IndexPath ip) {
        return !m_delegate || m_delegate->canChooseRowByKeys(*this, ip);
    };
    // Rows wholly in view, in the order of the keys.
    const Rect view = bounds();
    auto inView = [&](IndexPath ip) {
        const Rect r = rectForRowAtIndexPath(ip);
        return r.y() >= view.y() - 0.5 && r.MaxY() <= view.MaxY() + 0.5;
    };
    // The row to go on from: the selection, else the row Return tapped.
    std::optional<IndexPath> current = m_selected ? m_selected : m_keyTapped;
    if (current && std::find(order.begin(), order.end(), *current) == order.end()) current.reset();
    auto from = order.begin();
    if (current && inView(*current)) {
        from = std::find(order.begin(), order.end(), *current);
        ++from;
    } else {
        from = std::find_if(order.begin(), order.end(), inView);
        if (from == order.end()) from = order.begin();
    }
    std::optional<IndexPath> next;
    for (auto it = from; it != order.end() && !next; ++it)
        if (choosable(*it)) next = *it;
    if (!next && current && choosable(*current)) next = current;
    if (!next) return false;
    m_keyChosen = true;
    m_keyTapped.reset();
    selectRowAtIndexPath(*next, false, TableViewScrollPosition::kNone);
    scrollToRowAtIndexPath(*next, TableViewScrollPosition::kNone, false);
    setNeedsLayout();
    return true;
}

bool TableView::tapFirstRowForKeys() {
    if (!m_allowsSelection || m_editing || m_reorder || !m_dataSource) return false;
    if (!m_measured) Measure();
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRowsInSection(s); ++r) {
            const IndexPath ip{s, r};
            if (m_delegate && !m_delegate->canChooseRowByKeys(*this, ip)) continue;
            m_keyChosen = false;
            m_keyTapped = ip;
            scrollToRowAtIndexPath(ip, TableViewScrollPosition::kNone, false);
            setNeedsLayout();
            SelectByTap(ip);
            return true;
        }
    return false;
}

void TableView::PlaceKeyRing() {
    const bool shown = m_keyChosen && m_selected && !m_editing;
    if (!shown) {
        if (m_keyRing) m_keyRing->setHidden(true);
        return;
    }
    if (!m_keyRing) {
        m_keyRing = MakeView<View>();
        m_keyRing->setBackgroundColor(Color::Clear());
        m_keyRing->setBorderColor(KeyRingColor());
        m_keyRing->setBorderWidth(kKeyRingWidth);
        m_keyRing->setUserInteractionEnabled(false);
    }
    const Rect row = rectForRowAtIndexPath(*m_selected);
    if (m_keyRing->frame() != row) m_keyRing->setFrame(row);
    m_keyRing->setHidden(false);
    if (m_keyRing->superview() != this || subviews().back() != m_keyRing) addSubview(m_keyRing);
}

bool GridView::keyCommand(const KeyEvent& key) {
    if (!PlainKey(key) || !m_dataSource) return false;
    if (key.code == KeyCode::kReturn) {
        if (!m_keyChosen || !m_selected) return false;
        if (m_delegate) m_delegate->didSelectRow(*this, *m_selected, 0);
        return true;
    }
    if (key.code != KeyCode::kUp && key.code != KeyCode::kDown) return false;
    if (!m_measured) Measure();
    if (m_rows <= 0 || m_rowHeight <= 0) return false;
    const bool down = key.code == KeyCode::kDown;
    // The rows wholly in view under the header row.
    const double top = contentOffset().y, bottom = top + bounds().height() - m_headerHeight;
    const int first = std::clamp(int(std::ceil(top / m_rowHeight - 1e-6)), 0, m_rows - 1);
    const int last =
        std::clamp(int(std::floor(bottom / m_rowHeight + 1e-6)) - 1, first, m_rows - 1);
    int row = down ? first : last;
    if (m_selected && *m_selected >= first && *m_selected <= last)
        row = std::clamp(*m_selected + (down ? 1 : -1), 0, m_rows - 1);
    m_keyChosen = true;
    selectRow(row);
    setNeedsDisplay();
    // Clear of the header row pinned over the top; the columns stay.
    const Rect cell = rectForIndex({row, 0});
    scrollRectToVisible(Rect(contentOffset().x, cell.y() - m_headerHeight, bounds().width(),
                             cell.height() + m_headerHeight),
                        false);
    return true;
}

void GridView::DrawKeyRing() {
    DrawContext* ctx = CurrentContext();
    if (ctx == nullptr || !m_keyChosen || !m_selected || m_rowHeight <= 0) return;
    const Point o = contentOffset();
    const Rect row = rectForIndex({*m_selected, 0});
    // Not over the header row pinned at the top.
    if (row.y() < o.y + m_headerHeight - 0.5) return;
    const double right = std::min(bounds().width(), std::max(0.0, m_columnLefts.back() - o.x));
    ctx->SaveGState();
    ctx->SetStrokeColor(KeyRingColor());
    ctx->SetLineWidth(kKeyRingWidth);
    const double inset = kKeyRingWidth / 2;
    ctx->StrokeRect(Rect(o.x + inset, row.y() + inset, right - 2 * inset, m_rowHeight - 2 * inset));
    ctx->RestoreGState();
}

}  // namespace ui
