// One tile of the index strip of the market overview: a security's name,
// its price and its change with the change percent on three centred lines,
// price coloured by direction, with a thin divider on its right unless it
// is the strip's last tile. The index pager feeds it a small text
// dictionary per quote; a tap (a touch that did not move) asks the
// delegate to open the security's detail page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bk_table_delegate.h"
#include "ui/label.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

// The quote dictionary a tile shows: "ZQDM", "ZQSETCODE", "ZQMC",
// "XSFLAG", "NOW", "CLOSE" (texts) and optionally "MMP", an array of
// bid/ask level dictionaries whose first "buyp" stands in for a missing
// price.
class ZavZsView : public ui::View {
public:
    ZavZsView(const ui::Rect& frame, std::string code, int32_t setcode,
              core::ZAVCoreSDKDelegate& locator);
    std::string className() const override { return "ZavZsView"; }

    // Moves the tile and lays its three lines out on the strip's height.
    void SetFrame(const ui::Rect& frame);
    void drawRect(const ui::Rect& rect) override;

    // Shows a quote; a null dictionary changes nothing.
    void OnReceiveHqMMp(const platform::Dictionary* quote);
    // Recolours name and price for the current skin and redraws the divider.
    void UpdateScheme();
    // Right edge of a standard-width change text centred in the tile, + 10.
    int GetRightEdge() const;
    // Switches to another security, emptying the lines; the same one
    // changes nothing.
    void SetInfo(const std::string& code, int32_t setcode);
    void cleanscreen();

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    std::string m_zqdm;
    int32_t m_nsetcode = 0;
    bool blastflag = false;
    BkTableDelegate* m_delegate = nullptr;  // not owned

    int target() const { return m_ntarget; }
    int hqflag() const { return m_nhqflag; }
    const ui::Label& nameLabel() const { return *m_name; }
    const ui::Label& priceLabel() const { return *m_price; }
    const ui::Label& changeLabel() const { return *m_change; }

private:
    void ColourPrice();
    void FitName();

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<ui::Label> m_name, m_price, m_change;
    ui::Rect m_rect;
    int m_ntarget = 0;
    int m_nhqflag = 0;
    bool m_moved = false;
};

}  // namespace quotes
