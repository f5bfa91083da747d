// The one-line new-share tile of the market overview: "新股日历" on the
// left, today's counts of new listings, subscriptions and ballot results
// with an arrow on the right. It fetches the counts itself, with a
// one-field multiple-quotes request, when the overview page sends its
// refresh message; a tap anywhere asks the zone unit to open the calendar.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bk_table_delegate.h"
#include "overview_tile_records.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"
#include "value/value.h"
#include "tile_requests.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

// The 48-byte count request: market 0 and "399001" for the Hong Kong
// tile, market 1 and "999999" otherwise.
platform::Data NewShareCountRequest(bool hongKong);
// The counts text of a packed count (subscriptions × 1,000,000 + new
// shares × 1,000 + ballot results).
std::string NewShareCountText(int32_t count);

class ZavXGTipView : public ui::View {
public:
    ZavXGTipView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame);
    ~ZavXGTipView() override;
    std::string className() const override { return "ZavXGTipView"; }

    void SetFrame(const ui::Rect& frame);
    void changeScheme();
    void changeLanguage() {}
    void cleanscreen() {}
    // "REFHQ" fetches the counts and answers true; anything else false.
    bool callfunc(const platform::Dictionary& message);
    double GetUnitHeight() const;
    void OnButtonClick();
    // Sends the count request (none while one is still unanswered).
    void FetchXGCount();
    void OnReciveXGCount(const platform::Dictionary& answer);

    bool ggshow = false;
    std::string m_zoneID;
    BkTableDelegate* m_delegate = nullptr;  // not owned

    const ui::Label& caption() const { return *m_label1; }
    const ui::Label& countsLabel() const { return *m_label2; }
    bool requestPending() const { return m_gate.Busy(); }

    static constexpr int kDividerTag = 999;

private:
    class Receiver;
    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::Label> m_label1, m_label2;
    std::shared_ptr<ui::ImageView> m_arrow;
    std::shared_ptr<ui::View> m_divider;
    RequestGate m_gate;
};

}  // namespace quotes
