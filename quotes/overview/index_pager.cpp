#include "index_pager.h"

#include <cmath>

#include "colour_info.h"
#include "index_tile.h"
#include "position_info.h"
#include "ranking_records.h"
#include "session_mgr_protocol.h"
#include "tile_style.h"
#include "ui/draw_context.h"
#include "zav_core_sdk_delegate.h"
#include "zone_info.h"

namespace quotes {

class ZavZsScrollView::Receiver : public platform::Object {
public:
    explicit Receiver(ZavZsScrollView* owner) : m_owner(owner) {}
    void OnReceiveHq2(const platform::Value& answer, const platform::Value& param) {
        if (m_owner) m_owner->OnReceiveHq2(answer.Dict(), param);
    }
    void Forget() { m_owner = nullptr; }

private:
    ZavZsScrollView* m_owner;
};

namespace {

struct ColumnBits {
    int32_t id;
    uint32_t mask;
};

constexpr ColumnBits kColumnBits[] = {
    {2, 0x1},          {3, 0x2},      {4, 0x4},        {5, 0x8},          {6, 0x10},
    {168, 0x10},       {171, 0x10},   {172, 0x10},     {9, 0x20},         {10, 0x80},
    {11, 0x4000000},   {12, 0x11},    {14, 0x11},      {15, 0xC},         {17, 0x10000},
    {19, 0x100},       {20, 0x200},   {23, 0x1000000}, {1001, 0x1000000}, {24, 0x2000000},
    {1002, 0x2000000}, {25, 0x20000}, {26, 0x40000},   {35, 0x40},        {36, 0x8000000},
    {37, 0x800},       {38, 0x810},   {39, 0x8000},    {46, 0x800000},    {89, 0x800000},
    {100, 0x800000},   {52, 0x400},   {83, 0x1000},    {85, 0x2000},      {110, 0x2000},
    {107, 0x600000},   {169, 0x4000}, {170, 0x4000},   {173, 0x1},        {1003, 0x10000000},
    {1004, 0x20000000}};

constexpr uint32_t kDecimalsBit = 0x80000000u;

}  // namespace

uint32_t IndexFieldMask(const std::vector<core::ShowCont>& columns) {
    uint32_t mask = kDecimalsBit;
    for (const core::ShowCont& c : columns)
        for (const ColumnBits& b : kColumnBits)
            if (b.id == c.ncolid) mask |= b.mask;
    return mask;
}

platform::Data IndexQuoteRequest(uint32_t mask,
                                 const std::vector<std::pair<int32_t, std::string>>& securities) {
    std::vector<platform::Dictionary> secus;
    secus.reserve(securities.size());
    for (const auto& [setcode, code] : securities)
        secus.push_back(platform::Dictionary{{"ZQSETCODE", setcode}, {"ZQCODE", code}});
    return CombinedQuoteRequest(mask, secus, false);
}

void ZavPageDots::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx || numberOfPages < 2) return;
    constexpr double kDot = 6, kGap = 8;
    const double total = numberOfPages * kDot + (numberOfPages - 1) * kGap;
    double x = (bounds().width() - total) / 2;
    const double y = (bounds().height() - kDot) / 2;
    for (int i = 0; i < numberOfPages; ++i, x += kDot + kGap) {
        ctx->SetFillColor(i == currentPage ? currentColour : otherColour);
        ctx->FillEllipseInRect(ui::Rect(x, y, kDot, kDot));
    }
}

std::shared_ptr<ZavZsScrollView> ZavZsScrollView::Create(core::ZAVCoreSDKDelegate& locator,
                                                         const ui::Rect& frame,
                                                         std::shared_ptr<const core::Zone> zone) {
    if (!zone || zone->type != "zst") return nullptr;
    return ui::MakeView<ZavZsScrollView>(locator, frame, std::move(zone));
}

ZavZsScrollView::ZavZsScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                                 std::shared_ptr<const core::Zone> zone)
    : ui::View(frame),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_zoneInfo(std::move(zone)),
      m_receiver(std::make_shared<Receiver>(this)) {
    setBackgroundColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_BackColor, ui::Color::White()));
    const double W = frame.width(), H = frame.height();
    const size_t n = m_zoneInfo ? m_zoneInfo->StkInfoList.size() : 0;
    m_ntotalpage = n == 0 ? 1 : int((n + 2) / 3);
    m_backview = ui::MakeView<ui::ScrollView>(ui::Rect(0, 0, W, H));
    m_backview->setTag(kScrollTag);
    m_backview->setDelegate(this);
    m_backview->setBackgroundColor(ui::Color::Clear());
    m_backview->setPagingEnabled(true);
    addSubview(m_backview);
    const double w = TileWidth(W);
    double x = 0;
    std::shared_ptr<ui::View> page;
    for (size_t i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            page = ui::MakeView<ui::View>(ui::Rect(W * double(i / 3), 0, W, H));
            page->setTag(kPageTagBase + int(i));
            page->setBackgroundColor(ui::Color::Clear());
            m_backview->addSubview(page);
            m_pages.push_back(page);
            x = 0;
        }
        const core::StkInfo& s = m_zoneInfo->StkInfoList[i];
        auto tile = ui::MakeView<ZavZsView>(ui::Rect(x, 0, w, H), s.code, s.nsetcode, locator);
        tile->setTag(int(i) + 1);
        tile->setAlpha(1.0);
        tile->blastflag = i + 1 == n;
        page->addSubview(tile);
        m_tiles.push_back(tile);
        x += w;
    }
    m_backview->setContentSize(ui::Size(W * m_ntotalpage, H));
    m_dots = ui::MakeView<ZavPageDots>(ui::Rect(0, H - 17, W, 17));
    m_dots->numberOfPages = m_ntotalpage;
    m_dots->setBackgroundColor(ui::Color::Clear());
    m_dots->setUserInteractionEnabled(false);
    m_dots->setCenter(ui::Point(bounds().width() / 2, bounds().height() - 17.0 / 2 + 10));
    m_dots->setHidden(m_ntotalpage < 2);
    m_dots->setTag(kDotsTag);
    UpdateScheme();
    if (m_ntotalpage >= 2) addSubview(m_dots);
}

ZavZsScrollView::~ZavZsScrollView() {
    m_receiver->Forget();
    if (m_backview) m_backview->setDelegate(nullptr);
}

double ZavZsScrollView::TileWidth(double width) const {
    const size_t n = m_zoneInfo ? m_zoneInfo->StkInfoList.size() : 0;
    return double(float(n == 1 || n == 2 ? width / double(n) : width / 3.0));
}

ZavZsView* ZavZsScrollView::Tile(int k) const {
    return k >= 1 && k <= int(m_tiles.size()) ? m_tiles[size_t(k - 1)].get() : nullptr;
}

void ZavZsScrollView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    const double W = frame.width(), H = frame.height();
    m_backview->setFrame(ui::Rect(0, 0, W, H));
    const double w = TileWidth(W);
    double x = 0;
    for (size_t i = 0; i < m_tiles.size(); ++i) {
        if (i % 3 == 0) {
            x = 0;
            m_pages[i / 3]->setFrame(ui::Rect(W * double(i / 3), 0, W, H));
        }
        m_tiles[i]->SetFrame(ui::Rect(x, 0, w, H));
        x += w;
    }
    m_backview->setContentSize(ui::Size(W * m_ntotalpage, H));
    if (m_ntotalpage > 1) {
        m_dots->setFrame(ui::Rect(0, H - 10, W, 10));
        m_dots->numberOfPages = m_ntotalpage;
        m_dots->setCenter(ui::Point(bounds().width() / 2, bounds().height() - 10.0 / 2 + 10));
    }
}

void ZavZsScrollView::SetBkDelegate(BkTableDelegate* delegate) {
    for (auto& tile : m_tiles) tile->m_delegate = delegate;
}

void ZavZsScrollView::OnRefZsHq() {
    // A refresh waits for the answers of the one before it, as long as the
    // other tiles wait for theirs: an answer lost on the way must not stop
    // the strip for good. Late answers of the refresh given up still show.
    if (m_pending > 0 && m_gate.Busy()) return;
    m_pending = 0;
    m_gate.Sent();
    std::vector<std::pair<int32_t, std::string>> lists[2];
    for (auto& tile : m_tiles) {
        const bool shanghaiShenzhen = tile->m_nsetcode == 0 || tile->m_nsetcode == 1;
        lists[shanghaiShenzhen ? 0 : 1].emplace_back(tile->m_nsetcode, tile->m_zqdm);
    }
    if (lists[0].empty() && lists[1].empty()) return;
    SessionMgrProtocol* session = m_locator.GetSessionMgr();
    if (!session) return;
    const uint32_t mask = IndexFieldMask(m_zoneInfo->ShowContList);
    for (uint32_t target = 0; target < 2; ++target) {
        const auto& list = lists[target];
        for (size_t from = 0; from < list.size(); from += kCombinedBatch) {
            const auto end = list.begin() + long(std::min(list.size(), from + kCombinedBatch));
            const std::vector<std::pair<int32_t, std::string>> batch(list.begin() + long(from),
                                                                     end);
            auto cb = std::make_shared<SessionCallParam>(
                m_receiver, platform::Operation2(&Receiver::OnReceiveHq2, "OnReceiveHq2:Option:"),
                platform::Value(std::to_string(target)));
            if (session->CallRedirectJob(kCombinedQuoteJob, target, 0,
                                         IndexQuoteRequest(mask, batch), 0, cb) != 0)
                ++m_pending;
        }
    }
}

bool ZavZsScrollView::OnReceiveHq2(const platform::Dictionary& answer, const platform::Value&) {
    if (m_pending > 0) --m_pending;
    if (m_pending == 0) m_gate.Done();
    if (answer.Empty() || answer["ERR_CODE"].IntValue() != 0) return false;
    const platform::Value& data = answer["KEY_DATA"];
    if (!data.IsData() || data.Bytes().empty()) return true;
    for (const platform::Dictionary& quote : ReadIndexQuotes(data.Bytes(), kCombinedBatch)) {
        const std::string code = quote["ZQDM"].StringValue();
        const int32_t setcode = int32_t(quote["ZQSETCODE"].IntValue());
        for (auto& tile : m_tiles) {
            if (tile->m_zqdm == code && tile->m_nsetcode == setcode) {
                tile->OnReceiveHqMMp(&quote);
                break;
            }
        }
    }
    return true;
}

void ZavZsScrollView::UpdateScheme() {
    setBackgroundColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_BackColor, ui::Color::White()));
    m_dots->otherColour = ui::Color::FromWhite(1.0, 0.6);
    m_dots->currentColour =
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_NameColor, ui::Color::Black());
    m_dots->setNeedsDisplay();
    for (auto& tile : m_tiles) tile->UpdateScheme();
}

void ZavZsScrollView::cleanscreen() {
    for (auto& tile : m_tiles) tile->cleanscreen();
}

void ZavZsScrollView::changePage(int page) {
    if (page < 0 || page >= m_ntotalpage) return;
    m_dots->currentPage = page;
    m_dots->setNeedsDisplay();
    const ui::Rect f = m_backview->frame();
    m_backview->scrollRectToVisible(ui::Rect(f.width() * page, 0, f.width(), f.height()), true);
}

void ZavZsScrollView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (m_ntotalpage < 2) return;
    // The highlight follows the offset: the page whose middle is nearest.
    const double W = scrollView.frame().width();
    if (W <= 0) return;
    const int page = int(std::floor((scrollView.contentOffset().x + W / 2) / W));
    const int clamped = std::max(0, std::min(m_ntotalpage - 1, page));
    if (clamped != m_dots->currentPage) {
        m_dots->currentPage = clamped;
        m_dots->setNeedsDisplay();
    }
}

void ZavZsScrollView::SettlePage() {
    if (m_ntotalpage < 2) return;
    const double W = frame().width();
    if (W <= 0) return;
    const int page = int(std::floor((m_backview->contentOffset().x - W / 2) / W)) + 1;
    m_dots->currentPage = std::max(0, std::min(m_ntotalpage - 1, page));
    m_dots->setNeedsDisplay();
}

void ZavZsScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) { SettlePage(); }

void ZavZsScrollView::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { SettlePage(); }

}  // namespace quotes
