// The stock page's bid/ask and tick panel: the order book of a security
// (five levels, or ten with level-2 quotes) and its latest tick-by-tick
// trades, drawn by the panel itself from two lists of records and a few
// values of the shown security. One class serves four layouts chosen by
// flags: combined (levels left, ticks right), bid/ask only, a tick list in
// two columns and a small one-column tick list with a "more" link.
//
// Taps become page actions: on a small panel a tap reports the panel's
// index (999 for the link) to its owner; with the page's quick-trade panel
// open, a tap on a level row of the bid/ask-only layout sends that level's
// price to the page router as "GGMMP_PRICE". Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stock_page_records.h"
#include "tick_rules.h"
#include "ui/color.h"
#include "ui/font.h"
#include "ui/label.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class ColourInfo;
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

// The tag of the first level row (ask level 5 of the five-level layout);
// the rows run down to the tag + 9 (bid level 5).
inline constexpr int kLevelRowTag = 1000;
// The index a small panel reports for a tap on its "more" link.
inline constexpr int kTickMoreIndex = 999;
inline constexpr char kTickMoreText[] = "点击查看更多明细";

class DataFulltickComponent : public ui::View {
public:
    DataFulltickComponent(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    ~DataFulltickComponent() override;
    std::string className() const override { return "DataFulltickComponent"; }

    // Lays the level rows out again for the layout and redraws.
    void setFrame(const ui::Rect& frame);
    void drawRect(const ui::Rect& rect) override;

    // ---- Data ----
    // Dropped in the bid/ask-only layout; otherwise the level rows go and
    // the list is replaced and drawn.
    void showTick(std::vector<TickInfo> ticks);
    // The book and its decimals; redrawn at once in the bid/ask-only layout
    // only (the others show it with the next tick list).
    void showMmp(std::vector<MmpInfo> levels, int32_t decimals);
    // An empty book (indexes have none).
    void showMmp2(int32_t decimals);
    void releasetickdata() { m_tickData.clear(); }
    void releasemmpdata() { m_mmpData.clear(); }
    void SetSdjyShowFlag(bool shown) { m_sdjyshowflag = shown; }

    // ---- Taps ----
    void OnClickTick();
    void OnClickTickMore();
    void OnClickPk(int tag);

    // ---- Values of the shown security and the layout flags ----
    int16_t mySetcode = 0;
    bool zsFlag = false;
    int32_t dataPre = 2;
    float closep = 0;
    int32_t pageTickNum = 10;
    bool bonlymmpflag = false;
    bool bonlytickflag = false;
    bool bLevel2 = false;
    bool bsmallonlytickflag = false;
    bool m_bsmallpktickflag = false;
    bool m_bheriflag = false;
    int32_t m_npktickindex = 0;
    std::string m_zqname;
    std::string m_zqdm;
    // The page router (level prices) and the owner of a small panel (taps).
    std::function<void(const platform::Dictionary&)> vcdelegate;
    std::function<void(int32_t)> m_pktickdelegate;

    const std::vector<TickInfo>& ticks() const { return m_tickData; }
    const std::vector<MmpInfo>& levels() const { return m_mmpData; }
    ui::Rect tickrect() const { return m_tickrect; }
    ui::Label& moreLabel() const { return *m_morelabel; }
    // The level row of a tag, while it is still on the panel.
    ui::View* levelRow(int tag) const;

private:
    struct Palette;
    Palette Colours() const;
    ui::Font PanelFont() const;
    // The panel font at the largest size at which the book beside the chart
    // (column width c) or the one-column tick list (width C, price offset
    // P, rows of rowHeight) keeps every text of a row apart.
    ui::Font BookFont(const ui::Font& font, double c, size_t shown, int16_t type) const;
    ui::Font SmallTickFont(const ui::Font& font, double C, double P, double rowHeight) const;
    void draw5(const ui::Rect& rect);
    void draw10(const ui::Rect& rect);
    void drawtick(const ui::Rect& rect);
    void DrawOutline(const ui::Rect& rect, ui::Color colour);
    // One tick row: time at x0 + 5, price at priceX, the volume right-aligned
    // up to the mark column that ends at markEnd (volumeEnd for the volume).
    void DrawTickRow(const TickInfo& tick, double x0, double y, double rowHeight, double priceX,
                     double volumeEnd, double markEnd, TickStyle style, const Palette& colours);
    ui::Color ColourOf(TickColour role, const Palette& colours) const;
    ui::Color LevelPriceColour(float price) const;

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::vector<TickInfo> m_tickData;
    std::vector<MmpInfo> m_mmpData;
    ui::Rect m_tickrect;
    bool m_sdjyshowflag = false;
    std::shared_ptr<ui::Label> m_morelabel;
    std::array<std::shared_ptr<ui::Label>, 10> m_levelRows;
};

}  // namespace quotes
