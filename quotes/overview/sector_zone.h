// The sector tile of the market overview: six sector cells in two rows of
// three, each a sector with its change and its leading stock with its
// change. Each refresh asks the quote server for the zone's sector ranking
// and fills the cells from the answer, pair by pair.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "bk_table_delegate.h"
#include "overview_tile_records.h"
#include "sector_tile.h"
#include "tile_requests.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
struct Zone;
}  // namespace core

namespace quotes {

// The 20-byte sector request: count and block type of the zone.
platform::Data SectorZoneRequest(int32_t count, int32_t blockType);

class ZavBkScrollView : public ui::View {
public:
    // Null unless the zone's type is "lzbk".
    static std::shared_ptr<ZavBkScrollView> Create(core::ZAVCoreSDKDelegate& locator,
                                                   const ui::Rect& frame,
                                                   std::shared_ptr<const core::Zone> zone);
    ZavBkScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                    std::shared_ptr<const core::Zone> zone);
    ~ZavBkScrollView() override;
    std::string className() const override { return "ZavBkScrollView"; }

    void SetFrame(const ui::Rect& frame);
    void SetBkDelegate(BkTableDelegate* delegate);
    void OnRefBk();
    void OnReciveBk(const platform::Dictionary& answer);
    void UpdateScheme();
    void cleanscreen();

    // Cell 1 to 6, or null.
    ZavBkView* Cell(int tag) const;
    static constexpr int kDividerTag = 100;

private:
    void Layout(double width);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<const core::Zone> m_zoneInfo;
    std::array<std::shared_ptr<ZavBkView>, kSectorCells> m_cells;
    std::shared_ptr<ui::View> m_divider;
    std::shared_ptr<TileReceiver> m_receiver;
    RequestGate m_gate;
};

}  // namespace quotes
