// The mark a table row shows at its right end: a disclosure chevron (the
// row opens another page) or a check mark (the row is the chosen one). The
// mark is a small view of its own that SetCellAccessory places at the right
// of a cell's content view and keeps there when the cell is resized; setting
// kNone removes it.
#pragma once

#include <string>

#include "ui/table_view.h"

namespace ui {

enum class CellAccessoryType { kNone, kDisclosureIndicator, kCheckmark };

class CellAccessoryView : public View {
public:
    static constexpr int kTag = 99870;
    // The width the mark takes at the cell's right end, margin included.
    static constexpr double kWidth = 30;

    explicit CellAccessoryView(CellAccessoryType type);
    std::string className() const override { return "CellAccessoryView"; }
    std::string accessibilityText() const override;

    CellAccessoryType type() const { return m_type; }
    void drawRect(const Rect& rect) override;

    static Color ChevronColor() { return Color::FromBytes(199, 199, 204); }

private:
    CellAccessoryType m_type;
};

// Puts the mark of the type at the right of the cell (replacing the one it
// had); kNone leaves the cell without a mark.
void SetCellAccessory(TableViewCell& cell, CellAccessoryType type);
// The mark the cell shows now.
CellAccessoryType CellAccessoryOf(TableViewCell& cell);

}  // namespace ui
