// One zone of the market overview: looks the zone up in the zone model,
// makes the one tile its content type calls for, reports the height the
// page must give it, lays the tile out, hands the page's refresh message to
// the tile, and turns the tiles' taps into the router messages that open a
// stock page or a sector list.
#pragma once

#include <memory>
#include <string>

#include "bk_table_delegate.h"
#include "zav_vc_protocol.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
struct Zone;
}  // namespace core

namespace quotes {

// Content types of a zone (the zone model's number of its type).
enum ZoneContent : int32_t {
    kZoneRanking = 0,
    kZoneIndexes = 1,
    kZoneSectors = 2,
    kZoneQuotas = 3,
    kZoneNewShares = 4,
    kZoneHongKongNewShares = 5,
};

// Tags of the tiles inside a unit.
inline constexpr int kIndexTileTag = 101;
inline constexpr int kSectorTileTag = 102;
inline constexpr int kRankingTileTag = 103;
inline constexpr int kQuotaTileTag = 104;
inline constexpr int kNewShareTileTag = 105;
inline constexpr int kHongKongNewShareTileTag = 106;

// The stock-page message of a tapped security; a target of 999 (a page
// opened from a trade screen) asks the Hong Kong host for five-character
// codes and the Shanghai and Shenzhen host for the others.
platform::Dictionary StockPageMessage(uint64_t setcode, const std::string& code,
                                      const std::string& name, uint64_t target);

class ZavUnitView : public ui::View, public BkTableDelegate {
public:
    ZavUnitView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                const std::string& zoneID);
    std::string className() const override { return "ZavUnitView"; }

    float GetUnitHeight() const { return m_zoneheight; }
    // Moves and sizes the unit and gives its tile the whole of it.
    void SetFrame(const ui::Rect& frame);
    // Hands the message to the tile; true in every case.
    bool callfunc(const platform::Dictionary& message);
    void changeScheme();
    void cleanscreen();
    void changeLanguage() {}

    // BkTableDelegate
    void GotoGG(uint64_t setcode, const std::string& code, const std::string& name,
                uint64_t target) override;
    void GotoBk(uint64_t number, const std::string& code, const std::string& name,
                uint64_t target) override;
    bool IsBkInView() override { return true; }
    void OnPushVC(const platform::Dictionary& message) override;

    const std::string& zoneID() const { return m_zoneID; }
    const std::shared_ptr<const core::Zone>& zone() const { return m_zone; }
    ui::View* tile() const { return m_tile.get(); }

    shell::ZavVCProtocol* vcdelegate = nullptr;  // not owned: the page

private:
    void AddSubZone();

    core::ZAVCoreSDKDelegate& m_locator;
    std::string m_zoneID;
    std::shared_ptr<const core::Zone> m_zone;
    std::shared_ptr<ui::View> m_tile;
    float m_zoneheight = 0;
};

}  // namespace quotes
