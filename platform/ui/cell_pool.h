// The cells a list view (table or grid) keeps for reuse once they leave the
// view, by reuse identifier, and the cells on their way out of the view's
// tree.
//
// The pool is bounded: past twice the cells in view (and at least
// kMinKept) the cells pooled longest leave, so a data source that never
// takes cells back, or names every cell differently, does not make the
// view hold every cell it was ever given. Pooled cells stay in the view's
// tree, hidden: a finger that began on a cell scrolled out of view still
// reaches the view through it, so a cell leaves the tree only once no
// finger is down.
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {

template <class Cell>
class CellPool {
public:
    using CellPtr = std::shared_ptr<Cell>;
    static constexpr size_t kMinKept = 16;

    // A cell that left the view (its owner has hidden it). One without a
    // reuse identifier cannot be asked for again: it only waits to leave.
    void Put(CellPtr cell) {
        if (cell->reuseIdentifier().empty())
            m_leaving.push_back(std::move(cell));
        else
            m_kept.push_back(std::move(cell));
    }

    // The cell pooled last under the identifier, taken out of the pool;
    // nullptr when there is none.
    CellPtr Take(const std::string& identifier) {
        for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
            if ((*it)->reuseIdentifier() != identifier) continue;
            CellPtr cell = std::move(*it);
            m_kept.erase(std::next(it).base());
            return cell;
        }
        return nullptr;
    }

    // Lets the cells pooled longest go past the bound for this many cells
    // in view. While a finger is down (tracking), or if the data source
    // has shown such a cell again on its own, it waits with the other
    // leaving cells.
    void Trim(size_t cellsInView, bool tracking) {
        const size_t bound = std::max(kMinKept, 2 * cellsInView);
        while (m_kept.size() > bound) {
            CellPtr oldest = std::move(m_kept.front());
            m_kept.pop_front();
            if (tracking || !oldest->isHidden())
                m_leaving.push_back(std::move(oldest));
            else
                oldest->removeFromSuperview();
        }
    }

    // Takes the leaving cells out of the tree once no finger is down,
    // except one the data source has handed out again (shown).
    void RemoveLeaving(bool tracking) {
        if (tracking) return;
        for (auto& cell : m_leaving)
            if (cell->isHidden()) cell->removeFromSuperview();
        m_leaving.clear();
    }

    size_t size() const { return m_kept.size(); }

private:
    std::deque<CellPtr> m_kept;  // the oldest first
    std::vector<CellPtr> m_leaving;
};

}  // namespace ui
