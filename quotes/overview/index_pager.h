// The index strip of the market overview: a zone of type "zst" becomes a
// horizontally paged strip of index tiles, three to a page, with page dots
// under it. The pager requests the quotes of all its tiles with the
// multiple-quotes job (at most 80 securities a request, the Shenzhen and
// Shanghai ones to target 0 and the others to target 1), reads the answers
// and hands each tile its quote dictionary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bk_table_delegate.h"
#include "overview_tile_records.h"
#include "ui/scroll_view.h"
#include "ui/view.h"
#include "value/value.h"
#include "tile_requests.h"

namespace core {
class ZAVCoreSDKDelegate;
class ColourInfo;
class PositionInfo;
struct Zone;
struct ShowCont;
}  // namespace core

namespace quotes {

class ZavZsView;

// The field mask of a zone's shown columns: the bits of each known column
// id, with the decimals bit 31 always added.
uint32_t IndexFieldMask(const std::vector<core::ShowCont>& columns);

// One multiple-quotes request record for (market code, code) pairs, at
// most 80 of them: 24 + 24 × n bytes.
platform::Data IndexQuoteRequest(uint32_t mask,
                                 const std::vector<std::pair<int32_t, std::string>>& securities);

// The page dots: the current page's dot in one colour, the others in
// another; the highlight follows the strip's scroll offset.
class ZavPageDots : public ui::View {
public:
    explicit ZavPageDots(const ui::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "ZavPageDots"; }
    void drawRect(const ui::Rect& rect) override;
    int numberOfPages = 0;
    int currentPage = 0;
    ui::Color currentColour, otherColour;
};

class ZavZsScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
    // Null when the zone's type is not "zst".
    static std::shared_ptr<ZavZsScrollView> Create(core::ZAVCoreSDKDelegate& locator,
                                                   const ui::Rect& frame,
                                                   std::shared_ptr<const core::Zone> zone);
    ZavZsScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                    std::shared_ptr<const core::Zone> zone);
    ~ZavZsScrollView() override;
    std::string className() const override { return "ZavZsScrollView"; }

    // Lays scroll view, pages, tiles and dots out for a new frame.
    void SetFrame(const ui::Rect& frame);
    void SetBkDelegate(BkTableDelegate* delegate);
    // Sends the quote requests of all tiles (none while an earlier refresh
    // still waits for an answer).
    void OnRefZsHq();
    // The answer of a request whose parameter is "0" or "1"; false for an
    // empty answer or one that reports an error.
    bool OnReceiveHq2(const platform::Dictionary& answer, const platform::Value& param);
    void UpdateScheme();
    void cleanscreen();
    // Scrolls, animated, to the page.
    void changePage(int page);

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    int tileCount() const { return int(m_tiles.size()); }
    int pageCount() const { return m_ntotalpage; }
    int currentPage() const { return m_dots ? m_dots->currentPage : 0; }
    // Tile k (1 ... tileCount()), or null.
    ZavZsView* Tile(int k) const;
    ui::ScrollView& scrollView() const { return *m_backview; }
    const ZavPageDots* pageDots() const { return m_dots.get(); }
    // Requests sent and not yet answered.
    int pendingRequests() const { return m_pending; }

    static constexpr int kScrollTag = 353;
    static constexpr int kPageTagBase = 900;
    static constexpr int kDotsTag = 505;

private:
    class Receiver;
    double TileWidth(double width) const;
    void SettlePage();

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<core::ColourInfo> m_colours;
    std::shared_ptr<core::PositionInfo> m_sizes;
    std::shared_ptr<const core::Zone> m_zoneInfo;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ui::ScrollView> m_backview;
    std::vector<std::shared_ptr<ui::View>> m_pages;
    std::vector<std::shared_ptr<ZavZsView>> m_tiles;
    std::shared_ptr<ZavPageDots> m_dots;
    int m_ntotalpage = 1;
    int m_pending = 0;
    // When the refresh under way was sent.
    RequestGate m_gate;
};

}  // namespace quotes
