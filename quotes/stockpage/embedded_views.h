// The sizes of the stock page's three information sections below the
// charts. Each section shows the view of its chosen tab: a native view, a
// configured quote grid or a web page, none of whose heights the page knows
// in advance. Each tells the page how tall it wants to be; the sections keep
// one height each (the page table's row heights) and ask the table to
// reload.
//
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "market_tables.h"
#include "ui/view.h"

namespace quotes {

class EmbeddedSections {
public:
    struct Section {
        double height = 0;
        // The section's tabs; a tab's view (its poemview) is a ui::View.
        std::vector<core::EZavSegDict> entries;
        std::shared_ptr<ui::View> web;
    };

    // reload: the page table's reload; gridRowHeight: one quote grid row.
    EmbeddedSections(std::function<void()> reload, float gridRowHeight)
        : m_reload(std::move(reload)), m_gridRow(gridRowHeight) {}

    // Section 1 to 3 (the tab groups 2 to 4); nullptr for another.
    Section* group(int groupIndex);

    // A configured grid shows rows: its section takes one grid row for no
    // row, else max(one row, (rows - 1) rows + 2).
    void ResizeTable(int rows, const ui::View* grid);
    // That height, for grid rows of a height.
    static float GridSectionHeight(size_t rows, float rowHeight);
    // A native view asks for a height in group 2, 3 or 4 (any other group
    // changes nothing and reloads nothing); the group's first shown native
    // view takes it.
    void ResizeOemViewHeight(int groupIndex, int height);
    // A web page asks for a height: its web view and every native and grid
    // view of its section take the web view's frame with that height.
    void OnResize(const ui::View* web, double height);

    // The view a tab made, when it made one.
    static ui::View* ViewOf(const core::EZavSegDict& entry) {
        return static_cast<ui::View*>(entry.poemview.get());
    }

private:
    void Reload() const {
        if (m_reload) m_reload();
    }

    std::array<Section, 3> m_sections;
    std::function<void()> m_reload;
    float m_gridRow;
};

}  // namespace quotes
