// The ranking tiles of the market overview: the first rows of one ranking
// list (gainers, losers, five-minute speed, amount, volume ratio, turnover,
// Hong Kong and other lists). The zone record says what is asked (domain,
// sort, rows, columns); the zone id, the list key, says only where the
// request goes and how its answer is read.
#pragma once

#include <memory>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "bk_table_delegate.h"
#include "ranking_tile_answers.h"
#include "stock_tile.h"
#include "tile_requests.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace core {
class ZAVCoreSDKDelegate;
struct Zone;
}  // namespace core

namespace quotes {

// Where a list's request goes and how its answer is read.
struct GgRoute {
    enum class Send { kIndexed, kSession1, kSingle, kSectorForm } send = Send::kIndexed;
    uint32_t target = 0;
    int sessionType = 0;
    GgAnswerKind answer = GgAnswerKind::kChange;
    int option = 0;  // the parameter the answer gets back
};

// The route of a list key; none for a key the tiles do not serve.
std::optional<GgRoute> RouteOfListKey(std::string_view key, bool hongKongLevel2);

// The 45-byte ranking request of the zone.
platform::Data GgRequest(const core::Zone& zone, uint32_t mask, bool settingFlag);

class ZavGgScrollView : public ui::View {
public:
    // Null for zones of type "lzbk" or "zst".
    static std::shared_ptr<ZavGgScrollView> Create(core::ZAVCoreSDKDelegate& locator,
                                                   const ui::Rect& frame,
                                                   std::shared_ptr<const core::Zone> zone);
    ZavGgScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                    std::shared_ptr<const core::Zone> zone);
    ~ZavGgScrollView() override;
    std::string className() const override { return "ZavGgScrollView"; }

    void SetFrame(const ui::Rect& frame);
    void SetBkDelegate(BkTableDelegate* delegate);
    void OnRefGg();
    // Reads an answer of the kind into the rows (the parameter is the
    // option the request carried).
    void OnRecive(const platform::Dictionary& answer, GgAnswerKind kind,
                  const platform::Value& param);
    void UpdateScheme();
    void cleanscreen();
    static bool IsGgHq(int32_t setcode);

    uint32_t mask() const { return m_nmask; }
    // Row 1 to nshownum, or null.
    ZavGgView* Row(int tag) const;
    static constexpr int kBackTag = 901;
    static constexpr int kDividerTagBase = 500;

private:
    void Send(const GgRoute& route);
    void Layout(const ui::Rect& frame);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<const core::Zone> m_zoneInfo;
    std::shared_ptr<ui::ScrollView> m_backview;
    uint32_t m_nmask = 0;
    // One receiver per answer kind, so each answer is read as it was asked.
    std::shared_ptr<TileReceiver> m_receivers[4];
    RequestGate m_gate;
};

}  // namespace quotes
