#include "stock_page_view.h"

#include <clock.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart_widget_support.h"
#include "colour_info.h"
#include "lasted_review.h"
#include "page_style.h"
#include "position_info.h"
#include "ranking_records.h"
#include "zxg_manager.h"
#include "stock_page_receiver.h"
#include "tick_panel.h"
#include "zav_core_sdk_delegate.h"
#include "zbxx_info.h"
#include "zst_trading_times.h"

namespace quotes {

namespace {

constexpr double kChartHeight = 260;
// Where the quote answer's one entry (market, code, name, values) starts.
constexpr size_t kQuoteAnswerEntry = 26;

}  // namespace

// The intraday chart's host: the trading times of the table, the Hong
// Kong real-time flag and the page's tap handlers.
class EZavGgMainView::ChartHost : public charts::ZstTradingTimesHost {
public:
    ChartHost(EZavGgMainView& page, std::shared_ptr<const core::timecfgInfo> table,
              core::ZAVCoreSDKDelegate& locator)
        : charts::ZstTradingTimesHost(std::move(table)), m_page(page), m_locator(locator) {}
    bool IsRealGgHq() override { return m_locator.GetGgL2Hqflag(); }
    void OnZstSingleClick() override { m_page.OnZstSingleClick(); }
    void OnZstDoubleClick() override { m_page.OnZstDoubleClick(); }

private:
    EZavGgMainView& m_page;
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
    void OnFxtSingleClick() override { m_page.OnFxtSingleClick(); }
    void OnFxtDoubleClick() override { m_page.OnFxtDoubleClick(); }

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
    FindName(nullptr);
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
    auto colours = charts::SharedChartColours(locator);
    const ui::Rect chart{0, double(m_gghqheight), frame.size.width, kChartHeight};
    m_chartHost = std::make_shared<ChartHost>(*this, locator.GetTimeCfgInfo(), locator);
    m_ezst = charts::EZavZstView::Create(chart, 15, 9, 9, colours);
    m_ezst->setM_delegate(m_chartHost);
    m_kLineHost = std::make_unique<KLineHost>(*this, locator);
    m_efxt = charts::EZavFxtView::initWithFrame(chart, 15, 15, 20, 9, 9, false, colours, false);
    m_efxt->setM_delegate(m_kLineHost.get());
    m_efxt->setAlpha(0);
    m_efxt->setM_bzsmode(m_bzszqmode != 0);
    // The page's charts are still charts: no live full-screen mode and no
    // buttons of their own; the page's tabs switch them.
    m_ezst->m_bdynaMode = false;
    m_ezst->m_bhasfxtbut = false;
    m_ezst->m_bzszqmode = m_bzszqmode != 0;
    m_efxt->setM_bdynaMode(false);
    m_efxt->setM_bdrawrightflag(true);
    m_height3 = m_height4 = m_height2;
    LoadSegDict();
    BuildTickPanel();
    LayoutParts();
    BuildPageTable();
    FlushHQ();
    BuildDropdownList();
}

EZavGgMainView::~EZavGgMainView() {
    // Late answers find nobody; the charts stop calling back into the page.
    m_receiver->Forget();
    if (m_ebaseInfo) m_ebaseInfo->vcdelegate = nullptr;
    if (m_ezst) m_ezst->setM_delegate(nullptr);
    if (m_efxt) m_efxt->setM_delegate(nullptr);
    if (m_TVContainer) {
        m_TVContainer->setDataSource(nullptr);
        m_TVContainer->setDelegate(nullptr);
    }
    if (m_RefreshTableHeadeView) m_RefreshTableHeadeView->setDelegate(nullptr);
    m_segarr1.clear();
    m_segarr2.clear();
    m_segarr3.clear();
    m_segarr4.clear();
    m_cfgarr.clear();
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
    const double H = frame.size.height, W = frame.size.width;
    if (m_TVContainer) m_TVContainer->setFrame({0, 0, W, H});
    if (m_RefreshTableHeadeView) m_RefreshTableHeadeView->setFrame({0, -H, W, H});
    LayoutParts();
}

void EZavGgMainView::LayoutParts() {
    const double W = bounds().size.width;
    if (m_ebaseInfo) m_ebaseInfo->setFrame({0, 0, W, double(m_gghqheight)});
    if (m_TVContainer) m_TVContainer->reloadData();
}

void EZavGgMainView::BuildHeader() {
    m_ebaseInfo = std::make_shared<EZavBaseInfoView>(
        ui::Rect{0, 0, bounds().size.width, double(m_gghqheight)}, m_SDKDelegate);
    m_ebaseInfo->vcdelegate = [this](const platform::Dictionary& message) {
        if (vcdelegate) vcdelegate(message);
    };
    // The chart-full layout shortens the header row to its upper lines.
    m_ebaseInfo->setClipsToBounds(true);
    // The page table's top row takes it in.
    addSubview(m_ebaseInfo);
    ShowHeader();
}

void EZavGgMainView::FindName(const platform::Data* quoteAnswer) {
    if (m_zqname && !m_zqname->empty()) return;
    // The lists the user keeps know the names of the securities in them.
    auto fromList = [this](const platform::Array& list) -> std::optional<std::string> {
        for (const platform::Value& e : list) {
            if (!e.IsDictionary()) continue;
            if (e["ZQCODE"].StringValue() == m_zqcode && e["ZQSETCODE"].IntValue() == m_setcode &&
                !e["ZQNAME"].StringValue().empty())
                return e["ZQNAME"].StringValue();
        }
        return std::nullopt;
    };
    std::optional<std::string> name;
    if (const auto zxg = m_SDKDelegate.GetZXGProtocol()) name = fromList(zxg->GetAllZXG());
    if (!name)
        if (const auto review = m_SDKDelegate.GetLastReviewProtocol())
            name = fromList(review->GetReviews());
    // Else the quote answer's entry names its security.
    if (!name && quoteAnswer != nullptr && quoteAnswer->size() >= kQuoteAnswerEntry + 2 + 22 + 44 &&
        quoteAnswer->at(24) + (quoteAnswer->at(25) << 8) >= 1) {
        std::string read = DecodeGbField(*quoteAnswer, kQuoteAnswerEntry + 24, 44);
        if (!read.empty()) name = std::move(read);
    }
    if (!name) return;
    m_zqname = std::move(name);
    // An information list made before the name was known titles its items'
    // texts with it from now on.
    if (m_xxdltable) m_xxdltable->Name = *m_zqname;
}

void EZavGgMainView::ShowHeader() {
    m_sinHqInfo.gpname = m_zqname;
    m_sinHqInfo.gpcode = m_zqcode;
    m_ebaseInfo->showBase(m_sinHqInfo, m_breed);
}

void EZavGgMainView::_FlushHQ() {
    if (m_SDKDelegate.IsBackGround()) return;
    if (m_baseSentAt != 0 && clib::ClockMonotonicMillis() - m_baseSentAt < kLostAfterMillis) return;
    const auto now = int64_t(clib::ClockWallSeconds());
    if (now - m_nlasttick < 5) return;
    m_nlasttick = now;
    if (m_RefreshTableHeadeView) m_RefreshTableHeadeView->refreshCaption();
    FetchBaseInfo(false, 0);
}

void EZavGgMainView::_FlushHQ1() {
    if (m_SDKDelegate.IsBackGround()) return;
    const auto now = int64_t(clib::ClockWallSeconds());
    if (now - m_nlasttick < 5) return;
    m_nlasttick = now;
    if (m_RefreshTableHeadeView) m_RefreshTableHeadeView->refreshCaption();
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
    StartKLineSeries();
    m_efxt->setFrame(m_efxt->frame());
    FetchFxtInfo(false, 0);
}

}  // namespace quotes
