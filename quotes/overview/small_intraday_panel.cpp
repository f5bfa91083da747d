#include "small_intraday_panel.h"

#include "chart_widget_support.h"
#include "device/main_screen.h"
#include "overview_bytes.h"
#include "stock_page_records.h"
#include "zav_core_sdk_delegate.h"
#include "zst_trading_times.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

constexpr size_t kSmallMinuteRequest = 40;
constexpr size_t kSmallCodeField = 22;

// 11 points on the 736-point phone, 9 on every other screen.
float SmallChartFont() {
    const platform::MainScreen screen = platform::GetMainScreen();
    if (screen.idiom == platform::InterfaceIdiom::kPad) return 9;
    return screen.LongSide() == 736 ? 11 : 9;
}

}  // namespace

// The chart's host: trading times from the table, the Hong Kong real-time
// flag from the locator, every notice ignored.
class ZavZstView::Host : public charts::ZstTradingTimesHost {
public:
    Host(std::shared_ptr<const core::timecfgInfo> table, core::ZAVCoreSDKDelegate& locator)
        : charts::ZstTradingTimesHost(std::move(table)), m_locator(locator) {}
    bool IsRealGgHq() override { return m_locator.GetGgL2Hqflag(); }

private:
    core::ZAVCoreSDKDelegate& m_locator;
};

platform::Data SmallMinuteRequest(const platform::Dictionary& s, uint32_t date,
                                  bool hongKongLevel2) {
    platform::Data d(kSmallMinuteRequest, 0);
    ob::Put16(d, 0, kMinuteJob);
    ob::Put16(d, 2, uint16_t(RecordMarket(int32_t(s["ZQSETCODE"].IntValue()), hongKongLevel2)));
    ob::PutText(d, 4, kSmallCodeField, s["ZQCODE"].StringValue());
    ob::Put32(d, 26, date);
    d[30] = 1;
    return d;
}

ZavZstView::ZavZstView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_locator(locator),
      m_host(std::make_shared<Host>(locator.GetTimeCfgInfo(), locator)),
      m_receiver(std::make_shared<TileReceiver>(
          [this](const platform::Value& answer, const platform::Value& param) {
              m_gate.Done();
              OnHQZstRecive(answer.Dict(), param.Dict());
          })) {
    setBackgroundColor(ui::Color::Clear());
    const float font = SmallChartFont();
    auto colours = charts::SharedChartColours(locator);
    const ui::Rect chart(0, 0, frame.size.width, frame.size.height);
    m_ezst = charts::EZavZstView::Create(chart, 15, font, font, colours);
    m_ezst->setM_delegate(m_host);
    m_ezst->m_bdynaMode = false;
    m_ezst->SetMineflag(false);
    m_ezst->m_bhasfxtbut = false;
    m_ezst->setM_fxtdelegate(nullptr);
    m_ezst->setFrame(chart);
    m_ezst->layoutButton();
    addSubview(m_ezst);
    m_ezst->m_bzszqmode = m_bzsmode != 0;
}

ZavZstView::~ZavZstView() {
    m_receiver->Forget();
    m_ezst->setM_delegate(nullptr);
    m_ezst->setM_fxtdelegate(nullptr);
}

void ZavZstView::InitWithGGInfos(const std::vector<platform::Dictionary>& securities) {
    m_zqinfos = securities;
    m_cur_fxzst_secu.reset();
    if (!m_zqinfos.empty()) m_cur_fxzst_secu = m_zqinfos.front();
    OnTime();
}

void ZavZstView::OnTime() { FetchZstInfo(0, m_cur_fxzst_secu); }

bool ZavZstView::callfunc(const platform::Dictionary& message) {
    if (message["MSGTYPE"].StringValue() == "REFHQ") OnRefZst();
    return true;
}

void ZavZstView::FetchZstInfo(uint64_t date, const std::optional<platform::Dictionary>& security) {
    if (!security) return;
    m_ezst->m_bhisflag = date != 0;
    const bool level2 = m_locator.GetGgL2Hqflag();
    const uint32_t day = uint32_t(date);
    const platform::Data record = SmallMinuteRequest(*security, day, level2);
    platform::Dictionary param = *security;
    param.Set("CUSTOM_DATE", int64_t(int32_t(day)));
    const int64_t t = (*security)["TARGET"].IntValue();
    const int16_t market = int16_t(ob::U16(record, 2));
    const bool hongKongRoute =
        level2 && t == 1 && m_locator.getMarketTypeFromSetCode(market) == 101;
    SendTileJob(m_locator.GetSessionMgr(), m_gate, m_receiver, "OnHQZstRecive:Option:", kMinuteJob,
                hongKongRoute ? 3 : uint32_t(t), record, hongKongRoute ? 1 : 0,
                platform::Value(std::move(param)));
}

void ZavZstView::OnHQZstRecive(const platform::Dictionary& answer,
                               const platform::Dictionary& param) {
    if (answer["ERR_CODE"].IntValue() != 0 || answer.Empty()) return;
    const platform::Value& value = answer["KEY_DATA"];
    if (!value.IsData() || value.Bytes().empty()) return;
    // A cut-short answer (inside its head, its points or its quote block)
    // is dropped whole: the chart keeps what it shows.
    auto read = ReadMinuteAnswer(value.Bytes());
    if (!read) return;
    charts::EZavSinHqInfo& info = read->info;
    if (read->attached) {
        info.setcode = int32_t(param["ZQSETCODE"].IntValue());
        info.gpcode = param["ZQCODE"].StringValue();
        info.gpname = param["ZQNAME"].StringValue();
    }
    const int64_t date = param["CUSTOM_DATE"].IntValue();
    if (date == 0)
        m_ezst->showMinute(std::move(read->points), info);
    else
        m_ezst->showHisMinute(std::move(read->points), info, int32_t(date));
}

void ZavZstView::SetZsFlag(int8_t flag) {
    m_bzsmode = flag;
    m_ezst->m_bzszqmode = flag != 0;
}

void ZavZstView::changeScheme() { m_ezst->ReinitWithBackColor(); }

}  // namespace quotes
