#include "stock_page_view.h"

#include <clock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart_colour_scheme.h"
#include "colour_info.h"
#include "lasted_review.h"
#include "page_style.h"
#include "position_info.h"
#include "stock_page_receiver.h"
#include "tick_panel.h"
#include "zav_core_sdk_delegate.h"
#include "zbxx_info.h"
#include "zst_trading_times.h"

namespace quotes {

namespace {

constexpr double kChartHeight = 260;
constexpr int kMaxDecimals = 6;
// Header labels: name and code, last price, change, change percentage.
constexpr size_t kHeaderLabels = 4;

std::string Price(double value, int decimals) {
    if (!(value > 0.0001)) return "--";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, kMaxDecimals), value);
    return text;
}

std::string Signed(double value, int decimals, const char* suffix) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f%s", std::clamp(decimals, 0, kMaxDecimals), value,
                  suffix);
    return text;
}

}  // namespace

// The intraday chart's host: the trading times of the table and the Hong
// Kong real-time flag; its taps and swipes change nothing on the page.
class EZavGgMainView::ChartHost : public charts::ZstTradingTimesHost {
public:
    ChartHost(std::shared_ptr<const core::timecfgInfo> table, core::ZAVCoreSDKDelegate& locator)
        : charts::ZstTradingTimesHost(std::move(table)), m_locator(locator) {}
    bool IsRealGgHq() override { return m_locator.GetGgL2Hqflag(); }

private:
    core::ZAVCoreSDKDelegate& m_locator;
};

// The K-line chart's host: indicator parameters from the locator's table,
// the Hong Kong real-time flag, and a new request when the chart's period
// or adjustment changes. The page's chart loads no older bars.
class EZavGgMainView::KLineHost : public charts::FxtDelegate {
public:
    KLineHost(EZavGgMainView& page, core::ZAVCoreSDKDelegate& locator)
        : m_page(page), m_locator(locator) {}
    std::shared_ptr<core::Zbxxmx> getZbmxfromZbType(int32_t type) override {
        const auto table = m_locator.GetZbxxInfo();
        return table ? table->getZbmxfromZbType(int16_t(type)) : nullptr;
    }
    bool IsRealGgHq() override { return m_locator.GetGgL2Hqflag(); }
    void changeFXTPara() override { m_page.FetchFxtInfo(false, 0); }

private:
    EZavGgMainView& m_page;
    core::ZAVCoreSDKDelegate& m_locator;
};

int StockHeaderExtraRows(size_t fields) {
    if (fields < 8) return 0;
    return std::min(4, int((fields - 7 + 2) / 3));
}

int StockHeaderHeight(const core::PositionInfo* sizes, size_t fields) {
    if (sizes == nullptr) return 0;
    const int rows = StockHeaderExtraRows(fields);
    int h = int(sizes->GGHQ2_SpaceTop() +
                2 * (sizes->GGHQ2_FontNameHeight() + sizes->GGHQ2_FontNumHeight()) +
                2 * sizes->GGHQ2_Space1() + sizes->GGHQ2_Space2());
    h = int(h + sizes->GGHQ3_SpaceTop() + sizes->GGHQ3_SpaceBottom());
    h = int(h + rows * sizes->GGHQ3_FontNameHeight());
    h = int(h + (rows - 1) * sizes->GGHQ3_Space1());
    return h;
}

EZavGgMainView::EZavGgMainView(const ui::Rect& frame, std::string code,
                               std::optional<std::string> name, int32_t setcode, int32_t target,
                               core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_zqcode(std::move(code)),
      m_zqname(std::move(name)),
      m_setcode(setcode),
      m_target(target),
      m_SDKDelegate(locator),
      m_receiver(std::make_shared<Receiver>(this)) {
    m_breed = locator.GetBreedTypeStr(int16_t(setcode), m_zqcode);
    const auto* fields = locator.GetGgPzxxDict(m_breed);
    const auto sizes = locator.GetPosInfo();
    m_gghqheight = StockHeaderHeight(sizes.get(), fields ? fields->size() : 0);
    if (m_breed == "HKGG" || m_breed == "HKQZ")
        m_bLevel2 = locator.GetGgL2Hqflag();
    else if (m_breed == "ABGG")
        m_bLevel2 = locator.GetL2Hqflag();
    if (const auto review = locator.GetLastReviewProtocol())
        review->Review(platform::Value(GetSecuAsDict()));
    m_infoRowHeight = sizes && sizes->GG_ZX_H() > 0 ? sizes->GG_ZX_H() : 44;
    m_height2 = 6 * m_infoRowHeight;
    // One empty bid/ask level for the header until the first answer.
    for (auto* list :
         {&m_sinHqInfo.buyP, &m_sinHqInfo.buyV, &m_sinHqInfo.sellP, &m_sinHqInfo.sellV})
        *list = std::make_shared<charts::LevelList>(1, "0.000000");
    setBackgroundColor(shell::TableColour(
        locator.GetColorInfo().get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    BuildHeader();
    auto colours =
        std::make_shared<charts::EZavGetData>(locator.GetColorStyle() == 1 ? "black" : "white");
    const ui::Rect chart{0, double(m_gghqheight), frame.size.width, kChartHeight};
    m_chartHost = std::make_shared<ChartHost>(locator.GetTimeCfgInfo(), locator);
    m_ezst = charts::EZavZstView::Create(chart, 15, 9, 9, colours);
    m_ezst->setM_delegate(m_chartHost);
    addSubview(m_ezst);
    m_kLineHost = std::make_unique<KLineHost>(*this, locator);
    m_efxt = charts::EZavFxtView::initWithFrame(chart, 15, 15, 20, 9, 9, false, colours, false);
    m_efxt->setM_delegate(m_kLineHost.get());
    m_efxt->setAlpha(0);
    addSubview(m_efxt);
    BuildTickPanel();
    LayoutParts();
}

EZavGgMainView::~EZavGgMainView() {
    // Late answers find nobody; the charts stop calling back into the page.
    m_receiver->Forget();
    if (m_ezst) m_ezst->setM_delegate(nullptr);
    if (m_efxt) m_efxt->setM_delegate(nullptr);
}

platform::Dictionary EZavGgMainView::GetSecuAsDict() const {
    platform::Dictionary d;
    d.Set("ZQCODE", m_zqcode);
    if (m_zqname) d.Set("ZQNAME", *m_zqname);
    d.Set("ZQSETCODE", platform::Value(int(m_setcode)));
    d.Set("TARGET", platform::Value(int(m_target)));
    return d;
}

void EZavGgMainView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    LayoutParts();
}

void EZavGgMainView::LayoutParts() {
    const double W = bounds().size.width;
    const double line = m_gghqheight > 0 ? m_gghqheight / 2.0 : 30;
    const ui::Rect places[kHeaderLabels] = {
        {12, 0, W - 24, line},
        {12, line, W * 0.4, line},
        {W * 0.4, line, W * 0.3, line},
        {W * 0.7, line, W * 0.3 - 12, line},
    };
    for (size_t i = 0; i < m_header.size() && i < kHeaderLabels; ++i)
        m_header[i]->setFrame(places[i]);
    const ui::Rect chart{0, double(m_gghqheight), W, kChartHeight};
    if (m_ezst) m_ezst->setFrame(chart);
    if (m_efxt) m_efxt->setFrame(chart);
    if (m_tickPanel) m_tickPanel->setFrame({0, chart.y() + chart.height(), W, kTickPanelHeight});
}

void EZavGgMainView::BuildHeader() {
    const ui::Color text =
        shell::TableColour(m_SDKDelegate.GetColorInfo().get(),
                           core::ColourProperty::table_TextColor, ui::Color::Black());
    for (size_t i = 0; i < kHeaderLabels; ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect{});
        label->setFont(i == 1 ? ui::Font::BoldSystemFont(22) : ui::Font::SystemFont(15));
        label->setTextColor(text);
        addSubview(label);
        m_header.push_back(std::move(label));
    }
    ShowHeader();
}

void EZavGgMainView::ShowHeader() {
    const charts::EZavSinHqInfo& s = m_sinHqInfo;
    m_header[0]->setText(m_zqname && !m_zqname->empty() ? *m_zqname + "  " + m_zqcode : m_zqcode);
    const int decimals = s.xsflag;
    const bool have = s.nowP > 0.0001f && s.closeP > 0.0001f;
    m_header[1]->setText(Price(s.nowP, decimals));
    m_header[2]->setText(have ? Signed(s.nowP - s.closeP, decimals, "") : "--");
    m_header[3]->setText(have ? Signed((s.nowP - s.closeP) / s.closeP * 100, 2, "%") : "--");
    // Rising red, falling green, unchanged in the text colour.
    ui::Color colour =
        shell::TableColour(m_SDKDelegate.GetColorInfo().get(),
                           core::ColourProperty::table_TextColor, ui::Color::Black());
    if (have && s.nowP > s.closeP) colour = ui::Color::FromBytes(0xE5, 0x2E, 0x2E);
    if (have && s.nowP < s.closeP) colour = ui::Color::FromBytes(0x1A, 0x9E, 0x4A);
    for (size_t i = 1; i < kHeaderLabels; ++i) m_header[i]->setTextColor(colour);
}

void EZavGgMainView::_FlushHQ() {
    if (m_SDKDelegate.IsBackGround()) return;
    const auto now = int64_t(clib::ClockWallSeconds());
    if (now - m_nlasttick < 5) return;
    m_nlasttick = now;
    FetchBaseInfo(false, 0);
}

void EZavGgMainView::_FlushHQ1() {
    if (m_SDKDelegate.IsBackGround()) return;
    const auto now = int64_t(clib::ClockWallSeconds());
    if (now - m_nlasttick < 5) return;
    m_nlasttick = now;
    FetchBaseInfo1(false, 0);
}

void EZavGgMainView::ShowZst(bool fiveDays) {
    m_efxt->setAlpha(0);
    m_ezst->setAlpha(1);
    m_ezst->m_bduorzst = fiveDays;
    m_ezst->setFrame(m_ezst->frame());
    FetchZstInfo();
}

void EZavGgMainView::ShowFxt(int32_t periodIndex) {
    m_ezst->setAlpha(0);
    m_efxt->setAlpha(1);
    m_efxt->periodIndex = periodIndex;
    m_nReadNum = 0;
    m_efxt->setFrame(m_efxt->frame());
    FetchFxtInfo(false, 0);
}

void EZavGgMainView::OnSelFz(int index) {
    // Only the list's four rows call this; anything else changes nothing.
    if (index < 0 || index > 3) return;
    m_nfzindex = index;
    ShowFxt(index);
}

}  // namespace quotes
