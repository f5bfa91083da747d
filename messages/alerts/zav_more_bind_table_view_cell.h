// A two-line row cell with a hint on the right: an upper label naming the
// thing, a lower label with its state and a right-aligned tail label. The
// account binding rows and the stock alert list use it; a user of the cell
// replaces the texts row by row.
#pragma once

#include <memory>
#include <string>

#include "ui/label.h"
#include "ui/table_view.h"

namespace messages {

class ZavMoreBindTableViewCell : public ui::TableViewCell {
public:
    // The labels are laid out from the height alone (the width is taken
    // but the tail sits against the screen's right edge).
    ZavMoreBindTableViewCell(Style style, std::string reuseIdentifier, double width, double height);
    std::string className() const override { return "ZavMoreBindTableViewCell"; }

    ui::Label& labelUp() { return *m_labelUp; }
    ui::Label& labelDown() { return *m_labelDown; }
    ui::Label& labelTail() { return *m_labelTail; }

private:
    std::shared_ptr<ui::Label> m_labelUp, m_labelDown, m_labelTail;
};

}  // namespace messages
