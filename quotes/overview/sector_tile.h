// One sector of the overview's sector block: the sector's name and change
// on top, its leading stock's name and change below, changes coloured by
// direction, with a divider on the right unless it is the last of its row.
// Taps on the sector's lines open the sector, taps on the stock's lines the
// stock, both through the delegate's GotoGG with target 0. The tile
// requests nothing itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bk_table_delegate.h"
#include "overview_tile_records.h"
#include "ui/label.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
}  // namespace core

namespace quotes {

class ZavBkView : public ui::View {
public:
    ZavBkView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator);
    std::string className() const override { return "ZavBkView"; }

    void SetFrame(const ui::Rect& frame);
    void drawRect(const ui::Rect& rect) override;
    void SetBkDm(const SectorTileData& data);
    void onclickbk();
    void onclickzq();
    void UpdateScheme();
    void cleanscreen();

    std::string m_bkdm;
    std::string m_zqdm;
    bool blastflag = false;
    BkTableDelegate* m_delegate = nullptr;  // not owned

    const ui::Label& sectorName() const { return *m_bkname; }
    const ui::Label& sectorChange() const { return *m_bkzf; }
    const ui::Label& stockName() const { return *m_zqname; }
    const ui::Label& stockChange() const { return *m_zqzf; }

private:
    void Colour();
    // The leading stock's name and change side by side in the row the
    // frame gives them, by their measured widths.
    void PlaceStockLine();

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<ui::Label> m_bkname, m_bkzf, m_zqname, m_zqzf;
    ui::Rect m_rect;
    int32_t m_nbksetcode = 0, m_nsetcode = 0;
    int m_nbkflag = 0, m_nggflag = 0;
};

}  // namespace quotes
