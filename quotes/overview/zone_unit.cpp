#include "zone_unit.h"

#include <cstring>

#include "connect_quota_tile.h"
#include "index_pager.h"
#include "new_share_tip_tile.h"
#include "position_info.h"
#include "ranking_tiles.h"
#include "sector_zone.h"
#include "zav_core_sdk_delegate.h"
#include "zone_info.h"

namespace quotes {

platform::Dictionary StockPageMessage(uint64_t setcode, const std::string& code,
                                      const std::string& name, uint64_t target) {
    // Codes read from fixed-width fields may carry their zero padding.
    const std::string shown = code.substr(0, std::min(code.find('\0'), code.size()));
    uint64_t t = target;
    if (target == 999) t = shown.size() == 5 ? 1 : 0;
    platform::Dictionary security{{"ZQCODE", shown},
                                  {"ZQNAME", name},
                                  {"ZQSETCODE", int64_t(setcode)},
                                  {"TARGET", int64_t(t)},
                                  {"JYTARGET", int64_t(target)}};
    return platform::Dictionary{{"MSGTYPE", "GGVIEW"},
                                {"PARAM0", platform::Array{platform::Value(std::move(security))}},
                                {"PARAM1", 0}};
}

ZavUnitView::ZavUnitView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                         const std::string& zoneID)
    : ui::View(frame), m_locator(locator), m_zoneID(zoneID) {
    setBackgroundColor(ui::Color::Clear());
    AddSubZone();
}

void ZavUnitView::AddSubZone() {
    m_zone = m_locator.GetZoneInfo(m_zoneID);
    if (!m_zone) return;
    const auto sizes = m_locator.GetPosInfo();
    const ui::Rect inside(0, 0, frame().size.width, frame().size.height);
    switch (m_zone->ntype) {
        case kZoneIndexes: {
            m_zoneheight = sizes ? sizes->SCZS_Height() : 0;
            auto tile = ZavZsScrollView::Create(m_locator, inside, m_zone);
            if (tile) {
                tile->setTag(kIndexTileTag);
                tile->SetBkDelegate(this);
            }
            m_tile = tile;
            break;
        }
        case kZoneSectors: {
            m_zoneheight = sizes ? 2 * sizes->SCBK_Height() : 0;
            auto tile = ZavBkScrollView::Create(m_locator, inside, m_zone);
            if (tile) {
                tile->setTag(kSectorTileTag);
                tile->SetBkDelegate(this);
            }
            m_tile = tile;
            break;
        }
        case kZoneRanking: {
            m_zoneheight = sizes ? sizes->SCGrid_Height() * float(m_zone->nshownum) : 0;
            auto tile = ZavGgScrollView::Create(m_locator, inside, m_zone);
            if (tile) {
                tile->setTag(kRankingTileTag);
                tile->SetBkDelegate(this);
            }
            m_tile = tile;
            break;
        }
        case kZoneQuotas: {
            m_zoneheight = sizes ? sizes->SCZS_HGT_Height() : 0;
            auto tile = ui::MakeView<ZavHgtView>(inside, m_locator);
            tile->setTag(kQuotaTileTag);
            tile->m_delegate = this;
            m_tile = tile;
            break;
        }
        case kZoneNewShares:
        case kZoneHongKongNewShares: {
            auto tile = ui::MakeView<ZavXGTipView>(m_locator, inside);
            const bool hongKong = m_zone->ntype == kZoneHongKongNewShares;
            tile->ggshow = hongKong;
            tile->setTag(hongKong ? kHongKongNewShareTileTag : kNewShareTileTag);
            tile->m_zoneID = m_zoneID;
            tile->m_delegate = this;
            m_zoneheight = float(tile->GetUnitHeight());
            m_tile = tile;
            break;
        }
        default:
            break;
    }
    if (m_tile) addSubview(m_tile);
}

void ZavUnitView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    if (!m_zone || !m_tile) return;
    const ui::Rect inside(0, 0, frame.size.width, frame.size.height);
    if (auto* t = dynamic_cast<ZavZsScrollView*>(m_tile.get()))
        t->SetFrame(inside);
    else if (auto* s = dynamic_cast<ZavBkScrollView*>(m_tile.get()))
        s->SetFrame(inside);
    else if (auto* g = dynamic_cast<ZavGgScrollView*>(m_tile.get()))
        g->SetFrame(inside);
    else if (auto* x = dynamic_cast<ZavXGTipView*>(m_tile.get()))
        x->SetFrame(inside);
    else
        m_tile->setFrame(inside);
}

bool ZavUnitView::callfunc(const platform::Dictionary& message) {
    if (!m_zone || !m_tile) return true;
    if (auto* x = dynamic_cast<ZavXGTipView*>(m_tile.get())) {
        x->callfunc(message);
        return true;
    }
    if (message["MSGTYPE"].StringValue() != "REFHQ") return true;
    if (auto* t = dynamic_cast<ZavZsScrollView*>(m_tile.get()))
        t->OnRefZsHq();
    else if (auto* s = dynamic_cast<ZavBkScrollView*>(m_tile.get()))
        s->OnRefBk();
    else if (auto* g = dynamic_cast<ZavGgScrollView*>(m_tile.get()))
        g->OnRefGg();
    else if (auto* q = dynamic_cast<ZavHgtView*>(m_tile.get()))
        q->OnRefHq();
    return true;
}

void ZavUnitView::changeScheme() {
    if (auto* t = dynamic_cast<ZavZsScrollView*>(m_tile.get()))
        t->UpdateScheme();
    else if (auto* s = dynamic_cast<ZavBkScrollView*>(m_tile.get()))
        s->UpdateScheme();
    else if (auto* g = dynamic_cast<ZavGgScrollView*>(m_tile.get()))
        g->UpdateScheme();
    else if (auto* q = dynamic_cast<ZavHgtView*>(m_tile.get()))
        q->UpdateScheme();
    else if (auto* x = dynamic_cast<ZavXGTipView*>(m_tile.get()))
        x->changeScheme();
}

void ZavUnitView::cleanscreen() {
    if (auto* t = dynamic_cast<ZavZsScrollView*>(m_tile.get()))
        t->cleanscreen();
    else if (auto* s = dynamic_cast<ZavBkScrollView*>(m_tile.get()))
        s->cleanscreen();
    else if (auto* g = dynamic_cast<ZavGgScrollView*>(m_tile.get()))
        g->cleanscreen();
    else if (auto* q = dynamic_cast<ZavHgtView*>(m_tile.get()))
        q->cleanscreen();
    else if (auto* x = dynamic_cast<ZavXGTipView*>(m_tile.get()))
        x->cleanscreen();
}

void ZavUnitView::GotoGG(uint64_t setcode, const std::string& code, const std::string& name,
                         uint64_t target) {
    if (vcdelegate == nullptr) return;
    vcdelegate->OnPushVC(platform::Value(StockPageMessage(setcode, code, name, target)));
}

void ZavUnitView::GotoBk(uint64_t number, const std::string&, const std::string& name,
                         uint64_t target) {
    if (vcdelegate == nullptr) return;
    vcdelegate->OnPushVC(platform::Value(platform::Dictionary{{"MSGTYPE", "MULTIHQVIEW"},
                                                              {"PARAM0", name},
                                                              {"PARAM1", int64_t(number)},
                                                              {"PARAM2", "AB"},
                                                              {"PARAM3", int64_t(target)},
                                                              {"PARAM4", 14},
                                                              {"PARAM5", 1},
                                                              {"PARAM6", 1}}));
}

void ZavUnitView::OnPushVC(const platform::Dictionary& message) {
    if (vcdelegate) vcdelegate->OnPushVC(platform::Value(message));
}

}  // namespace quotes
