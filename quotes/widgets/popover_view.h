// A small drop-down menu: text rows in a rounded box with an arrow pointing
// at the view that opened it. It opens over the whole key window, below its
// anchor when there is room and above it otherwise, stays on the screen
// horizontally, fades in and out, and hands the chosen row's index to a
// block. A tap anywhere outside it closes it without a choice. Users make a
// new menu for each opening.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/view.h"

namespace quotes {

// The arrow: a triangle with its tip at the top centre (isDown, the box
// below the anchor) or at the bottom centre.
class PopoverArrow : public ui::View {
public:
    PopoverArrow();
    std::string className() const override { return "PopoverArrow"; }
    bool isDown = false;
    std::optional<ui::Color> bgColor;
    void drawRect(const ui::Rect& rect) override;
};

class PopoverView : public ui::View {
public:
    using SelectedBlock = std::function<void(int64_t index)>;

    PopoverView();
    std::string className() const override { return "PopoverView"; }

    std::vector<std::string> menuTitles;
    // Row height less one; 0 selects rows of 38.
    double cellHeight = 0;
    // Size of the rows' system font; 0 selects 14.
    double cellFont = 0;
    // Box, rows and arrow; none: a white box and arrow, rows showing it.
    std::optional<ui::Color> bgColor;
    // The 0.5-point line at the top of each row; none draws no line.
    std::optional<ui::Color> lineColor;
    // Row text; none: black.
    std::optional<ui::Color> tColor;
    // Set on opening: the box lies below the anchor (arrow pointing up).
    bool isDown = false;

    // Opens the menu at the anchor. A block given replaces the stored one;
    // none keeps it.
    void showFromView(ui::View& anchor, SelectedBlock selected);
    // Closes the menu without a choice.
    void hide();

    // The row height in use.
    double RowHeight() const { return cellHeight != 0 ? cellHeight + 1 : 38; }
    ui::View* tableView() const { return m_table.get(); }
    PopoverArrow& arrowView() const { return *m_arrow; }
    ui::View* backgroundView() const { return m_background.get(); }

    static constexpr double kFadeIn = 0.3;
    static constexpr double kFadeOut = 0.25;

private:
    void ReloadRows(double width);
    void Close(std::optional<int64_t> chosen);

    SelectedBlock m_selected;
    std::shared_ptr<ui::View> m_background;
    std::shared_ptr<PopoverArrow> m_arrow;
    std::shared_ptr<ui::View> m_table;
    bool m_closing = false;
};

}  // namespace quotes
