// The K-line (candlestick) chart of one security: a price pane with candles
// and three moving averages, a volume pane and one technical-indicator pane,
// with the scale labels, dates and extreme-price markers around them. The
// view holds the bars and the calculation state (window, scales, averages,
// indicator lines) and lays itself out for the stock page's cell, its
// landscape chart and its vertical full-screen chart; its drawing surface
// paints the data layer over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart_colour_scheme.h"
#include "notify/notification_center.h"
#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "kline_calc.h"
#include "quote_snapshot.h"
#include "ui/draw_context.h"
#include "ui/key_commands.h"
#include "ui/label.h"
#include "ui/touch.h"
#include "ui/view.h"
#include "zav_action_view.h"

namespace charts {

class DataFxtDrawViewEx;

// What the chart asks of the page that hosts it. Only the parameter source
// has no sensible default; the others answer as a page without that
// facility would.
class FxtDelegate {
public:
    virtual ~FxtDelegate() = default;
    // The parameter record of an indicator type (the indicator of zbIndex k
    // has type k - 1; type 22 holds the three price-average periods); null
    // reads as 0 for every parameter.
    virtual std::shared_ptr<core::Zbxxmx> getZbmxfromZbType(int32_t type) = 0;
    // True suppresses the chart's own drawing.
    virtual bool IsAppInBackGround() { return false; }
    // The Hong Kong level-2 real-time quote flag.
    virtual bool IsRealGgHq() { return false; }
    // A new period or adjustment was chosen: request the K-line again.
    virtual void changeFXTPara() {}
    // The window reached the oldest bar held: request older bars
    // (EZavFxtView::olderBarsRequest() says which ones). The chart asks
    // again only after the answer came back through updateKLine2.
    virtual void getMoreFXTData() {}
    // A tap on the chart.
    virtual void OnFxtSingleClick() {}
    // The cursor moved to another bar: show that day's intraday chart.
    virtual void switchToHisZst(int32_t /*date*/) {}
    // The period bar's intraday items.
    virtual void switchToZst() {}
    virtual void switchToZst2() {}
    // The chart left its full-screen form.
    virtual void OnFxtDoubleClick() {}
};

// What an older-bars request asks for: the chart's bar count when it was
// made and the series (security, period and adjustment) it belongs to. The
// answer carries it back so that a late answer is recognised.
struct FxtOlderBarsRequest {
    int32_t readNum = 0;
    int32_t periodIndex = 0;
    int32_t fqFlag = 0;
    uint64_t series = 0;
    int32_t count = 0;
    // Bars the live refresh had added at the newest end by then.
    int64_t appended = 0;
};

// The device classes the chart chooses its fonts and margins by.
struct ChartScreen {
    // A device whose idiom is not the phone idiom.
    static bool IsPad();
    // A phone whose main screen's longer side is exactly 736 points.
    static bool Is736Phone();
};

// The chart is the owner of its cross-hair (history button, period), of its
// segment bars (taps) and of the choice panel of its choosers (rows and
// answers).
class EZavFxtView : public ui::View,
                    public CrossDelegate,
                    public CheckViewDelegate,
                    public PopActionDelegate,
                    public ui::KeyCommandTarget,
                    public ui::WheelTarget {
public:
    // The chart as the stock page makes it: caption line height, date row
    // height, button size, the two font sizes (kept only), the indicator
    // flag (kept only), the chart colour data and the two-pane mode. The
    // construction lays the chart out twice in the static layout.
    static std::shared_ptr<EZavFxtView> initWithFrame(const ui::Rect& frame, float titleHeight,
                                                      float dateHeight, float btnHeight,
                                                      float titleFont, float btnFont, bool zbFlag,
                                                      std::shared_ptr<EZavGetData> getdata,
                                                      bool twomode);
    EZavFxtView();
    ~EZavFxtView() override;
    std::string className() const override { return "EZavFxtView"; }

    // ---- layout (the frame setter lays the chart out) ----
    void setFrame(const ui::Rect& frame);
    void setShowStyle(int16_t style);
    ui::Rect GetRectFromPos(int32_t slot) const;
    void hidegnbut();

    // ---- data and the display cycle ----
    // Takes a new series of bars (oldest first) and the quote snapshot of
    // the security, shows the newest bars, works out the window, averages
    // and scales and redraws.
    void showAnalyse(std::vector<Analyse_Unit> bars, const EZavSinHqInfo& info);
    // Recomputes window, averages and scales for the bars held and redraws
    // (after a resize or a change of settings).
    void display2();
    // Takes older bars (oldest first) asked for by the request given; an
    // answer for another series or a bar count no longer held is dropped.
    void updateKLine2(std::vector<Analyse_Unit> bars, const FxtOlderBarsRequest& request);
    // The request the page sends for the older bars asked for last.
    const FxtOlderBarsRequest& olderBarsRequest() const { return m_olderRequest; }
    bool olderBarsInFlight() const { return m_olderInFlight; }
    // The page could not get older bars (no answer, an error): the chart
    // may ask again.
    void olderBarsFailed() { m_olderInFlight = false; }
    // Starts a new series (another security): the next answer replaces
    // every bar and older-bars answers of the old series are dropped.
    void NewSeries();
    uint64_t series() const { return m_series; }
    // The indicator parameters changed: recompute and redraw.
    void DoAfterChangeZbParam();
    // Changes the indicator of the indicator pane and redraws; the same
    // index or one outside the indicator table does nothing.
    void changeZb(int32_t index);

    // ---- controls: period, indicator and adjustment ----
    // A tap on item `item` of the segment bar `tag` (1 period, 2 adjustment,
    // 3 indicator).
    void OnClick(int32_t tag, int32_t item) override;
    // The adjustment label: none, forward, backward in turn.
    void OnFqClick();
    // The period and indicator switch labels: the bottom row of the
    // full-screen chart shows the period bar or the indicator bar.
    void OnZqClick();
    void OnZbClick();
    ui::Label* zqLabel() const { return m_zqlabel.get(); }
    ui::Label* zbLabel() const { return m_zblabel.get(); }
    // The picker (1 indicator, 2 period, 3 adjustment) confirmed on row
    // `row`.
    void OnPopActionOk(int32_t tag, int32_t row);
    // The choice panel's answers: confirm applies the row the wheel last
    // stopped at, cancel closes the chooser.
    void OnPopActionOk(int32_t tag) override { OnPopActionOk(tag, nSelectIndex); }
    void OnPopActionDateOk(int32_t, double) override {}
    void OnPopActionCancel(int32_t) override { CloseChoosers(); }
    // The choice panel's rows: those of the chooser open (pickIndex).
    int numberOfRowsInComponent(ui::PickerView&, int) override { return PickerRows(pickIndex); }
    std::string titleForRow(ui::PickerView&, int row, int) override {
        return PickerRowText(pickIndex, row);
    }
    void didSelectRow(ui::PickerView&, int row, int) override { nSelectIndex = int16_t(row); }
    // The number of picker rows for the picker `tag`.
    int32_t PickerRows(int32_t tag) const;
    std::string PickerRowText(int32_t tag, int32_t row) const;
    // The page's stored adjustment.
    void setfqFlagx(int32_t value);
    void ResetZqSegment();
    // Hides the adjustment tip two seconds after it showed.
    void OnTime();
    ui::Label* tipLabel() const { return m_tiplabel.get(); }
    ui::Label* fqLabel() const { return m_fqlabel.get(); }

    // Makes the function buttons the flags ask for, the close control and
    // the zoom controls, each once.
    void layoutButton();
    // Opens the chooser 1 (indicator), 2 (period) or 3 (adjustment): the
    // choice panel in a bubble at its button, listed in visiblePopTipViews.
    void OpenChooser(int32_t tag);
    void CloseChoosers();
    // Where a chooser's bubble goes: the choice panel's frame and the
    // pointer from its top (up) or bottom (down) edge to the button.
    struct PopTipPlace {
        static constexpr double kPointerLength = 8, kPointerHalfWidth = 7;
        enum Pointer { kNone, kUp, kDown };
        ui::Rect panel;
        Pointer pointer = kNone;
        ui::Point tip;
    };
    static PopTipPlace PlacePopTip(const ui::Rect& anchor, const ui::Size& panel,
                                   const ui::Size& bounds);
    void OnHisZst() override;
    int32_t GetPeriod() override { return periodIndex; }
    // The period bar's item of a period.
    static int32_t PeriodSegmentIndex(int32_t period);
    std::vector<std::shared_ptr<ui::View>> visiblePopTipViews;
    int16_t pickIndex = 0, nSelectIndex = 0;

    // ---- cursor and zoom ----
    bool MoveCursor(bool right);
    void CloseFxtCrosss();
    // Zoom out (more bars) and in (fewer bars) by the controls.
    void OnSubView();
    void OnAddView();
    void ResetDrawNum();
    void OnExitFullScreen();
    // The skin changed: background, labels and picture again.
    void ReinitWithBackColor();

    // ---- touches ----
    bool isMultipleTouchEnabled() const override { return m_calc.m_bdynaMode; }
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    // ---- desk input (fxt_keys.cpp) ----
    // A wheel step is a pinch: away from the user fewer bars, towards more,
    // 20 at a time.
    bool wheelStep(ui::Point delta) override;
    // Left and Right move the cross-hair a bar (showing it first), the
    // window following it at its ends.
    bool keyCommand(const ui::KeyEvent& key) override;
    float getZBYPos(float value, int32_t secNum) const;
    bool touching() const { return m_btouching; }
    void setM_btouching(bool on) { m_btouching = on; }
    int64_t lastRefreshTime() const { return m_nlastreftime; }
    void setLastRefreshTime(int64_t t) { m_nlastreftime = t; }
    float crossYPos() const { return m_crossYPos; }
    // The scale the drawing surface shows during a pinch (1 at rest).
    float previewScale() const { return m_previewScale; }
    // Volume averages, indicator lines, scale texts and markers, then a
    // redraw of the drawing surface. Only with data.
    void display();

    // ---- painting of the chart's own layer and its texts ----
    void drawRect(const ui::Rect& rect) override;
    void drawAxis();
    void drawMaxMinPrice();
    // Rewrites the caption labels for the bar under the cursor: the quote
    // values, the price-pane caption (or the full quote header of the
    // full-screen chart), the volume caption and the indicator caption.
    void drawCaption();
    // y of a price in the price pane (section 1 or more), or the height of
    // a volume bar (section below 1).
    float getYPos(float value, int32_t secNum) const;
    float GetZbHeight() const { return m_zbrectHeight; }
    // 101 for the Hong Kong markets, 100 for 0, 1 and 44, else 102.
    static int16_t getMarketTypeFromSetCode(int16_t setcode);

    // ---- accessors ----
    KLineCalc& calc() { return m_calc; }
    const KLineCalc& calc() const { return m_calc; }
    DataFxtDrawViewEx* drawView() const { return m_drawView.get(); }
    EZavGetData* eGetData() const { return m_eGetData.get(); }
    const EZavSinHqInfo* currInfo() const { return m_currInfo.get(); }
    void setM_delegate(FxtDelegate* delegate);
    FxtDelegate* m_delegate() const { return m_delegateRef; }
    void setM_bdynaMode(bool on) { m_calc.m_bdynaMode = on; }
    void setM_bzsmode(bool on) { m_bzsmode = on; }
    void setM_bzavvertmode(bool on) { m_calc.m_bzavvertmode = on; }
    void setM_bdrawrightflag(bool on) { m_bdrawrightflag = on; }
    bool IsDynamicLayout() const { return m_calc.m_bdynaMode && m_bzsmode; }
    const std::vector<std::shared_ptr<ui::Label>>& axisArray() const { return m_axisArray; }
    ui::Label* minDate() const { return m_minDate.get(); }
    ui::Label* maxDate() const { return m_maxDate.get(); }
    ui::Label* ggtiplabel() const { return m_ggtiplabel.get(); }
    // Title labels 0 to 18 of the caption.
    const std::vector<std::shared_ptr<ui::Label>>& titleArray() const { return m_titleArray; }
    // How often the indicator lines were worked out; a redraw that cannot
    // change them does not count.
    int indicatorRuns() const { return m_indicatorRuns; }

    // ---- fields the layout and the drawing share (named as the chart's
    // developers name them) ----
    float viewWidth = 0, viewHeight = 0, perSecWidth = 0, perSecHeight = 0;
    ui::Rect kLineRect, volRect, zbRect, InfoRect;
    float titleHeight = 0, timeheight = 0, dateHeight = 0, btnHeight = 0;
    float titleFont = 0, btnFont = 0;
    float m_nleftblank = 3.0f, m_nrightblank = 35.0f, m_nzqheight = 0;
    float m_jiajianheight = 25.0f, m_zbrectHeight = 72.0f, m_zbbottomspace = 4.5f;
    int16_t m_nShowStyle = 0;
    bool m_bzsmode = true;
    bool m_bdrawrightflag = true;
    bool zbFlag = false;
    bool m_bhidegnflag = false;
    bool dataFlag = false;
    int32_t periodIndex = 4;
    int32_t fqFlag = 0;
    float fVolUnit = 0;
    int32_t m_PerReadNum = 120;
    bool m_bhaszstbut = false, m_bhasperiodbut = false, m_bhaszbbut = false, m_bhasfqbut = false,
         m_bhashisbut = false;
    int32_t m_nzstbutpos = 1, m_nzbbutpos = 2, m_nperiodbutpos = 3, m_nhisbutpos = 4,
            m_nfqbutpos = 5;
    // Whether the tip timer was started (by the first dynamic layout).
    bool m_tiptimer = false;
    // Where the cross-hair stands: shown or not, and its x from the price
    // pane's left edge; the cross-hair overlay is kept in step with them.
    bool crossShown = false;
    float crossXPos = 0;
    // The touch state (see the touch handlers).
    int32_t m_nLeftPos = 0, m_nStartPosX = 0, m_nOffset = 0;
    int16_t m_nStartPosY = 0;
    float m_nstartxp = 0;
    bool moveFlag = false, changeZbFlag = false, freshFlag = false, aniFlag = false;
    float originalDistance = 0;
    int16_t isZoom = 0, m_nZoomfreshConunt = 0;
    float oriAmount = 0, oriVol = 0;
    int32_t m_nzqzbindex = 0;
    int64_t m_ntiptime = 0;
    int32_t theOffset = 0;

    // The function buttons, the zoom icons and the close button are made
    // by the page's button set-up; until then the layout steps that place
    // them do nothing.
    std::shared_ptr<ui::View> zstButton, zbButton, periodButton, hisButton, fqButton;
    std::shared_ptr<ui::View> closeButton, psubview, paddview;
    // The period row and the indicator row share the bottom row of the
    // full-screen chart; the adjustment row is made but not shown.
    std::shared_ptr<EFxtSegment> m_zqsegment, m_zbsegment, m_fqsegment;
    // The cross-hair overlay and the choice panel of the choosers.
    std::shared_ptr<EZavCrossView> fxtCross;
    std::shared_ptr<myZavActionView> m_actionview;
    // What the dynamic layout gives the two segment rows: their frame, the
    // cell width and whether the period row stretches its cells to fill.
    ui::Rect segmentFrame;
    float segmentCellWidth = 0;
    bool segmentFillReset = false;

    // The period names, indicator picker rows, indicator long names,
    // adjustment names and zoom table.
    static const std::array<const char*, 7> kPeriodNames;
    static const std::array<const char*, 22> kZbRows;
    static const std::array<const char*, 22> kZbTitles;
    static const std::array<const char*, 22> kZbNames;
    static const std::array<const char*, 3> kFqNames;

    // Caption labels (texts written by the caption refresh).
    std::shared_ptr<ui::Label> lDate, lZaf, lOpen, lHigh, lLow, lClose, preMa5, pMA5, preMa10,
        pMA10, preMa20, pMA20, vol1, vol2, vol3, vol4, prezb, zb1, zb2, zb3, zb4;

private:
    void Construct(const ui::Rect& frame, float tH, float dH, float bH, float tF, float bF,
                   bool zbFlagArg, std::shared_ptr<EZavGetData> getdata, bool twomode);
    void layoutLabel();
    void WidenFlatRange();
    void StaticLayout(float w, float h);
    void DynamicLayout();
    void PlaceCaptionRows();
    void ProcessGnBtn();
    void ProcessFqLabel();
    void BringSubViews();
    // Shows the segment bar m_nzqzbindex names (0 periods, 1 indicators)
    // in front and hides the other.
    void ShowSegmentRow();
    void Recompute();
    void RecolourLabels();
    void RequestOlderBars();
    void ShowCross(bool shown);
    // Hands the pane rectangles to the cross-hair overlay.
    void CrossRects();
    void CursorToWindowEnd();
    int32_t BarUnderFinger(float x) const;
    void PlaceCross(int32_t idx);
    void PanStep(ui::Point p);
    void PinchPreview(const ui::Event& event);
    void ZoomStep(int k, bool twoFingers);
    void OneFingerEnd(const ui::Touch& touch);
    void TapShowsCross(ui::Point p);
    void StartNewLoad();
    float ScaleWidth(float volume, float price) const;
    // Draws the frame of one pane into the current context.
    void DrawPaneFrame(const ui::Rect& rect, ui::DrawContext& ctx) const;
    ui::Color UiColour(std::string_view field) const;
    ui::Color UiColour(const EZavColorRef& ref) const;
    std::string PriceFormat() const;
    std::string IndicatorFormat() const;
    void FitFont(ui::Label& label, double start, double minimum) const;
    void DrawAxisLabel(size_t i, bool dynamic);
    void QuoteHeader(const Analyse_Unit& bar, const Analyse_Unit& prev);
    void PricePaneCaption(const Analyse_Unit& bar, const Analyse_Unit& prev);
    void VolumeCaption(const Analyse_Unit& bar);
    void IndicatorCaption();
    std::string IndicatorScaleText(int row) const;

    KLineCalc m_calc;
    std::shared_ptr<EZavGetData> m_eGetData;
    std::unique_ptr<EZavSinHqInfo> m_currInfo;
    FxtDelegate* m_delegateRef = nullptr;
    std::shared_ptr<DataFxtDrawViewEx> m_drawView;
    std::vector<std::shared_ptr<ui::Label>> m_axisArray;
    std::vector<std::shared_ptr<ui::Label>> m_titleArray;
    std::shared_ptr<ui::Label> m_minDate, m_maxDate, m_maxPriceLabel, m_minPriceLabel;
    std::shared_ptr<ui::View> m_cursorImage;
    std::shared_ptr<ui::Label> m_ggtiplabel, m_tiplabel, afullTip, m_zqlabel, m_zblabel, m_fqlabel;

    // The key of the last indicator calculation: the lines and the pane
    // range change only with the bars, the indicator, its parameters or
    // the window.
    struct CalcKey {
        uint64_t dataVersion = 0;
        int32_t zbIndex = -1, left = 0, draw = 0;
        std::array<int16_t, 4> params{};
        bool operator==(const CalcKey&) const = default;
    };
    bool m_btouching = false;
    int64_t m_nlastreftime = 0;
    float m_crossYPos = 0;
    float m_previewScale = 1;
    bool m_olderInFlight = false;
    FxtOlderBarsRequest m_olderRequest;
    uint64_t m_series = 1;
    int64_t m_liveAppends = 0;
    uint64_t m_dataVersion = 1;
    // Re-colours the chart when the shared colour scheme changes.
    platform::Observation m_colourObservation;
    CalcKey m_lastCalc;
    int m_indicatorRuns = 0;
};

}  // namespace charts
