// The collapsible groups of the trade menu: the head row (an arrow and the
// group's title, the arrow turning as the group opens and closes) and the
// block of text buttons the menu shows under an open head, one per entry of
// the group, as many lines high as the entries' titles need.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trade_base_view.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui_layout_model.h"

namespace trade {

// Receives the entry the user tapped in a menu row, grid or group.
class TradeUnitDelegate {
public:
    virtual ~TradeUnitDelegate() = default;
    virtual void OnTradeItemClick(const shell::ZavItemPtr& item) = 0;
};

// Buttons of grids and groups carry this tag plus the entry's index.
constexpr int kTradeEntryTagBase = 10000;

class MenuUnitHeadCell : public ui::TableViewCell {
public:
    // The cell starts closed; the locator (not held) gives the arrow image.
    MenuUnitHeadCell(const std::string& reuseIdentifier, core::ZAVCoreSDKDelegate* locator);
    std::string className() const override { return "MenuUnitHeadCell"; }

    void setText(const std::string& text);
    const std::string& text() const { return m_text; }
    // Stores the state and turns the arrow (0.3 s, easing out): pointing
    // down when open, a quarter turn back when closed.
    void setIsOpen(bool open);
    bool isOpen() const { return m_isOpen; }
    ui::ImageView* arrow() const { return m_arrow.get(); }
    ui::Label* label() const { return m_label.get(); }

    static constexpr double kClosedAngle = -1.5707963267948966;

private:
    std::shared_ptr<ui::ImageView> m_arrow;
    std::shared_ptr<ui::Label> m_label;
    std::string m_text;
    bool m_isOpen = false;
};

class MenuUnitView : public TradeBaseView {
public:
    // Lays out every entry of the group at once; the height is fixed here.
    MenuUnitView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator, shell::ZavItemPtr group);
    std::string className() const override { return "MenuUnitView"; }

    double GetViewHight() const { return double(m_height); }
    uint64_t columns() const { return m_colNum; }
    const std::vector<float>& lineHeights() const { return m_lineHeights; }
    const shell::ZavItemPtr& group() const { return m_group; }

    // Not held.
    void setUnitDelgate(TradeUnitDelegate* delegate) { m_delegate = delegate; }
    TradeUnitDelegate* unitDelgate() const { return m_delegate; }
    // The entry of the button's tag (the group's own child) goes to the
    // delegate.
    void btnClick(int tag);

private:
    uint64_t m_colNum = 3;
    uint64_t m_height = 0;
    std::vector<float> m_lineHeights;
    shell::ZavItemPtr m_group;
    TradeUnitDelegate* m_delegate = nullptr;
};

// Colours, sizes and texts of the menu from the skin's colour and size sets.
ui::Color MenuColour(std::string_view group, std::string_view name);
double MenuSize(std::string_view group, std::string_view name);
double MenuFont(std::string_view group, std::string_view name);
// A title as the display shows it (traditional characters when set).
std::string MenuText(const std::string& text);
// The column count a run parameter's "ColNum" pair names; the fallback when
// there is none or it is not a whole number of at least 1.
uint64_t MenuColumns(const std::string& runParam, uint64_t fallback);

}  // namespace trade
