// The keys of lists (table views and grid views): Up and Down move the
// selection from row to row and scroll it into view, Return acts as a tap
// on the row the keys chose. Moving by keys tells the delegate nothing; the
// tap does, as a finger's would.
#include <algorithm>
#include <optional>
#include <vector>

#include "ui/grid_view.h"
#include "ui/table_view.h"

namespace ui {

namespace {

const Color kKeyRingColor = Color::FromBytes(0, 122, 255);
constexpr double kKeyRingWidth = 2;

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
    auto from = order.begin();
    if (m_selected) {
        from = std::find(order.begin(), order.end(), *m_selected);
        if (from != order.end()) ++from;
    }
    std::optional<IndexPath> next;
    for (auto it = from; it != order.end() && !next; ++it)
        if (choosable(*it)) next = *it;
    if (!next && m_selected && choosable(*m_selected)) next = m_selected;
    if (!next) return false;
    m_keyChosen = true;
    selectRowAtIndexPath(*next, false, TableViewScrollPosition::kNone);
    scrollToRowAtIndexPath(*next, TableViewScrollPosition::kNone, false);
    setNeedsLayout();
    return true;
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
        m_keyRing->setBorderColor(kKeyRingColor);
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
    if (m_rows <= 0) return false;
    const bool down = key.code == KeyCode::kDown;
    int row = down ? 0 : m_rows - 1;
    if (m_selected) row = std::clamp(*m_selected + (down ? 1 : -1), 0, m_rows - 1);
    m_keyChosen = true;
    selectRow(row);
    // Clear of the header row pinned over the top; the columns stay.
    const Rect cell = rectForIndex({row, 0});
    scrollRectToVisible(Rect(contentOffset().x, cell.y() - m_headerHeight, bounds().width(),
                             cell.height() + m_headerHeight),
                        false);
    return true;
}

}  // namespace ui
