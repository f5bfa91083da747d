// The K-line chart's construction, its labels and its display cycle.
#include "ezav_fxt_view.h"

#include <algorithm>
#include <cmath>

#include "data_fxt_draw_view.h"
#include "device/main_screen.h"
#include "fxt_paths.h"
#include "display/zav_util.h"
#include "ui/gesture.h"
#include "ui/text.h"

namespace charts {

const std::array<const char*, 7> EZavFxtView::kPeriodNames = {"5分钟", "15分钟", "30分钟", "60分钟",
                                                              "日线",  "周线",   "月线"};
const std::array<const char*, 22> EZavFxtView::kZbRows = {
    "VOL(成交量)",       "MACD(平滑异同平均)",   "KDJ(随机指标)",     "RSI(相对强弱指标)",
    "BIAS(乖离率)",      "DMA(趋向指标)",        "OBV(累积能量线)",   "ROC(变动率指标)",
    "MTM(动量线)",       "CR(带状能量线)",       "DMI(趋向指标)",     "BRAR(情绪指标)",
    "VR(成交量变动率)",  "TRIX(三重指数平均线)", "EMV(简易波动指标)", "WR(威廉指标)",
    "CCI(商品路径指标)", "PSY(心理线)",          "DPO(区间震荡线)",   "BOLL(布林线)",
    "ASI(振动升降指标)", "SAR(抛物线指标)"};
const std::array<const char*, 22> EZavFxtView::kZbTitles = {
    "VOL",  "MACD", "KDJ",  "RSI", "BIAS", "DMA", "OBV", "ROC", "MTM",  "CR",  "DMI",
    "BRAR", "VR",   "TRIX", "EMV", "WR",   "CCI", "PSY", "DPO", "BOLL", "ASI", "SAR"};
const std::array<const char*, 22> EZavFxtView::kZbNames = {
    "成交量",       "平滑异同平均",   "随机指标",     "相对强弱指标", "乖离率",       "趋向指标",
    "累积能量线",   "变动率指标",     "动量线",       "带状能量线",   "趋向指标",     "情绪指标",
    "成交量变动率", "三重指数平均线", "简易波动指标", "威廉指标",     "商品路径指标", "心理线",
    "区间震荡线",   "布林线",         "振动升降指标", "抛物线指标"};
const std::array<const char*, 3> EZavFxtView::kFqNames = {"不复权", "前复权", "后复权"};

bool ChartScreen::IsPad() {
    return platform::GetMainScreen().idiom == platform::InterfaceIdiom::kPad;
}

bool ChartScreen::Is736Phone() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736.0;
}

EZavFxtView::EZavFxtView() = default;
EZavFxtView::~EZavFxtView() = default;

std::shared_ptr<EZavFxtView> EZavFxtView::initWithFrame(const ui::Rect& frame, float tH, float dH,
                                                        float bH, float tF, float bF,
                                                        bool zbFlagArg,
                                                        std::shared_ptr<EZavGetData> getdata,
                                                        bool twomode) {
    auto view = ui::MakeView<EZavFxtView>();
    view->Construct(frame, tH, dH, bH, tF, bF, zbFlagArg, std::move(getdata), twomode);
    return view;
}

ui::Color EZavFxtView::UiColour(const EZavColorRef& ref) const { return ToUiColour(ref); }

ui::Color EZavFxtView::UiColour(std::string_view field) const {
    // A chart without colour data reads every entry as zero.
    if (!m_eGetData) return UiColour(EZavColorRef{});
    return UiColour(m_eGetData->colorcfg().Get(field));
}

void EZavFxtView::Construct(const ui::Rect& frame, float tH, float dH, float bH, float tF, float bF,
                            bool zbFlagArg, std::shared_ptr<EZavGetData> getdata, bool twomode) {
    ui::View::setFrame(frame);
    m_eGetData = std::move(getdata);
    // The scheme is the client's shared one: a skin switch or a red/green
    // reversal re-colours it in place, and the chart draws again with it.
    m_colourObservation = platform::NotificationCenter::Default().AddObserver(
        this, core::kChartColoursChangedNotification,
        [this](const platform::Notification&) { ReinitWithBackColor(); });
    setMultipleTouchEnabled(true);
    const bool is736 = ChartScreen::Is736Phone();
    m_nrightblank = ChartScreen::IsPad() ? 60.0f : 35.0f;
    zbFlag = zbFlagArg;
    m_jiajianheight = 25.0f;
    titleHeight = tH;
    timeheight = tH;
    dateHeight = dH;
    btnHeight = bH;
    titleFont = tF;
    btnFont = bF;
    m_bzsmode = true;
    m_nleftblank = 3.0f;
    m_zbrectHeight = 72.0f;
    m_zbbottomspace = 4.5f;
    setClipsToBounds(true);
    setBackgroundColor(UiColour("HQ_BACKCOLOR"));

    const float w = float(frame.width()), h = float(frame.height());
    m_drawView = ui::MakeView<DataFxtDrawViewEx>(ui::Rect(0, 0, w, h), m_eGetData);
    m_drawView->m_pparent = this;
    m_drawView->setBackgroundColor(ui::Color::Clear());
    // The chart reads the fingers itself, two at a time: the surface it
    // draws on lets them through.
    m_drawView->setUserInteractionEnabled(false);
    addSubview(m_drawView);

    viewWidth = w;
    viewHeight = h;
    perSecHeight = (h - 200 - 20) * 0.125f;
    perSecWidth = viewWidth / 3;
    m_calc.drawWidth = w - 10 - 4;
    m_calc.m_btwomode = twomode;
    const float dw = m_calc.drawWidth;
    if (twomode) {
        const float u = float((double(h) - 3 * tH - dH) / 10);
        m_calc.m_fPerUnitHeight = u;
        kLineRect = {0, 2 * tH, dw, 8 * u};
        volRect = {};
        zbRect = {0, 2 * tH + 8 * u, dw, tH + 2 * u};
        m_calc.zbIndex = 0;
    } else {
        const float u = float((double(h) - 4 * tH - dH) / 10);
        m_calc.m_fPerUnitHeight = u;
        kLineRect = {0, 2 * tH, dw, 6 * u};
        volRect = {0, 6 * u + 2 * tH, dw, 2 * u + tH};
        zbRect = {0, 3 * tH + 8 * u, dw, tH + 2 * u};
        m_calc.zbIndex = 1;
    }
    InfoRect = {0, 1.0, w - 2 * bH, tH};
    m_bdrawrightflag = true;

    fxtCross = EZavCrossView::initWithFrame({0, 0, w, h}, perSecHeight, m_eGetData);
    fxtCross->m_btwomode = twomode;
    fxtCross->titleHeight = tH;
    fxtCross->topRect = kLineRect;
    fxtCross->midRect = volRect;
    fxtCross->setM_crossdelegate(this);
    fxtCross->btmRect = zbRect;
    fxtCross->typeFlag = 2;
    // The chart reads the fingers under the cross-hair itself.
    fxtCross->setUserInteractionEnabled(false);
    addSubview(fxtCross);

    m_ggtiplabel = NewLabel({}, 17, UiColour("HQ_GRAPHCOLOR"), ui::TextAlignment::kLeft);
    m_ggtiplabel->setText(Shown(""));
    addSubview(m_ggtiplabel);

    m_PerReadNum = 120;
    m_calc.m_ReadNum = 0;
    periodIndex = 4;
    m_calc.drawNumArray = {5, 15, 80, 60};
    m_calc.drawIndex = 2;
    m_calc.m_DrawNum = m_calc.drawNumArray[size_t(m_calc.drawIndex)];
    m_calc.getZbmxfromZbType = [this](int16_t type) -> std::shared_ptr<core::Zbxxmx> {
        return m_delegateRef ? m_delegateRef->getZbmxfromZbType(type) : nullptr;
    };
    layoutLabel();

    m_actionview = myZavActionView::initWithFrame({0, 0, 150, 220});
    m_actionview->setDestDelegate(this);
    if (m_eGetData) m_actionview->m_fiosverion = float(m_eGetData->fiosversion);

    const int32_t segWidth = is736 ? 89 : 54;
    const std::vector<std::string> periods = {"分时", "多日", "5M",  "15M", "30M", "60M",
                                              "日K",  "周K",  "月K", "季K", "年K"};
    m_zqsegment = EFxtSegment::initWithFrame({}, false, periods, m_eGetData, 6, 1, false, false);
    m_zqsegment->setM_delegate(this);
    m_zqsegment->SetSegWidth(segWidth);
    m_zqsegment->bfillresetflag = true;
    m_zqsegment->SetFontSize(14);
    addSubview(m_zqsegment);
    m_fqsegment = EFxtSegment::initWithFrame({}, false, {"前复权", "不复权", "后复权"}, m_eGetData,
                                             1, 2, true, true);
    m_fqsegment->setM_delegate(this);
    m_fqsegment->bfillresetflag = true;
    m_fqsegment->bscrollflag = false;
    m_fqsegment->setBackgroundColors(ui::Color::Clear());
    m_zbsegment = EFxtSegment::initWithFrame(
        {}, false, std::vector<std::string>(kZbTitles.begin(), kZbTitles.end()), m_eGetData, 0, 3,
        false, false);
    m_zbsegment->setM_delegate(this);
    m_zbsegment->SetSegWidth(segWidth);
    m_zbsegment->setBackgroundColors(ui::Color::Clear());
    addSubview(m_zbsegment);
    m_zbsegment->SelSegment(0);

    setFrame(frame);
    m_tiplabel = NewLabel({}, is736 ? 14 : 12, UiColour("HQ_FXTZQSEG_TXTCOLOR2"),
                          ui::TextAlignment::kCenter);
    m_tiplabel->setBackgroundColor(UiColour("HQ_FXTZQSEG_BACKCOLOR2"));
    m_tiplabel->setText(Shown("只有日线才支持前/后复权"));
    m_tiplabel->setAlpha(0);
    addSubview(m_tiplabel);
    afullTip = NewLabel({}, is736 ? 11 : 10, UiColour("HQ_TIMECOLOR"), ui::TextAlignment::kCenter);
    afullTip->setAlpha(0);
    addSubview(afullTip);
    const double switchFont = is736 ? 16 : 14;
    const ui::Color switchText = UiColour("HQ_ZQZBTEXTCOLOR");
    const ui::Color switchBack = UiColour("HQ_ZQZBBACKCOLOR");
    auto makeSwitch = [&](const std::string& text) {
        auto label =
            NewLabel({5.5, 0, 100, 33}, switchFont, switchText, ui::TextAlignment::kCenter);
        label->setBackgroundColor(switchBack);
        label->setText(text);
        addSubview(label);
        return label;
    };
    m_zqlabel = makeSwitch("周期");
    m_zblabel = makeSwitch("指标");
    m_fqlabel = makeSwitch(kFqNames[size_t(fqFlag)]);
    m_fqlabel->setAlpha(0);
    // The three switch labels take taps: the period row, the indicator row
    // and the next adjustment.
    const std::pair<ui::Label*, void (EZavFxtView::*)()> switches[] = {
        {m_zqlabel.get(), &EZavFxtView::OnZqClick},
        {m_zblabel.get(), &EZavFxtView::OnZbClick},
        {m_fqlabel.get(), &EZavFxtView::OnFqClick}};
    for (const auto& [label, action] : switches) {
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [this, action = action](ui::GestureRecognizer&) { (this->*action)(); }));
    }
    setFrame(frame);
}

void EZavFxtView::setM_delegate(FxtDelegate* delegate) {
    m_delegateRef = delegate;
    ++m_dataVersion;
}

int16_t EZavFxtView::getMarketTypeFromSetCode(int16_t setcode) {
    switch (setcode) {
        case 27:
        case 31:
        case 32:
        case 48:
        case 49:
        case 71:
            return 101;
        case 0:
        case 1:
        case 44:
            return 100;
        default:
            return 102;
    }
}

float EZavFxtView::getYPos(float value, int32_t secNum) const {
    if (secNum >= 1)
        return float(kLineRect.y() + kLineRect.height() -
                     double((value - m_calc.m_MinPrice) * m_calc.m_PricePerUnit));
    if (m_calc.m_MaxVol == 0) return 0;
    return value / float(m_calc.m_MaxVol) * m_zbrectHeight;
}

void EZavFxtView::WidenFlatRange() {
    // A window whose highest and lowest prices are equal (one flat bar, or
    // a series that never moved) has no price range to scale by: it is
    // opened by one percent around the price (0.01 near zero), so that the
    // bars sit in the middle of the pane instead of at no position at all.
    KLineCalc& c = m_calc;
    if (c.m_MaxPrice > c.m_MinPrice && std::isfinite(c.m_PricePerUnit)) return;
    const float p = c.m_MaxPrice;
    const float d = std::fabs(p) > 1.0f ? std::fabs(p) * 0.01f : 0.01f;
    c.m_MaxPrice = p + d;
    c.m_MinPrice = p - d;
    const float units = (c.m_bzavvertmode || c.m_btwomode) ? 8.0f : 6.0f;
    c.m_PricePerUnit = c.m_fPerUnitHeight * units / (c.m_MaxPrice - c.m_MinPrice);
}

void EZavFxtView::display() {
    if (!dataFlag || m_calc.m_LeftNum < 0) return;
    // The volume averages and the indicator lines depend only on the bars,
    // the indicator and its parameters and (for the pane range) the window:
    // a redraw that changes none of them keeps the last results.
    CalcKey key{m_dataVersion, m_calc.zbIndex, m_calc.m_LeftNum, m_calc.m_DrawNum, {}};
    if (m_calc.zbIndex >= 1) {
        const IndicatorParams p = m_calc.ClampedParams(
            int16_t(m_calc.zbIndex - 1), int16_t(std::min<int64_t>(m_calc.m_ReadNum, INT16_MAX)));
        key.params = {p.p1, p.p2, p.p3, p.p4};
    }
    if (!(key == m_lastCalc)) {
        m_calc.calVol();
        m_calc.calZB();
        m_lastCalc = key;
        ++m_indicatorRuns;
    }
    drawAxis();
    drawCaption();
    m_drawView->dataFlag = true;
    m_drawView->drawTheView();
    setNeedsDisplay();
    drawMaxMinPrice();
}

}  // namespace charts
