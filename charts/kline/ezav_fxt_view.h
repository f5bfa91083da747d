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
#include "kline_calc.h"
#include "quote_snapshot.h"
#include "ui/draw_context.h"
#include "ui/label.h"
#include "ui/view.h"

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
    // The window reached the oldest bar held: request older bars.
    virtual void getMoreFXTData() {}
};

// The device classes the chart chooses its fonts and margins by.
struct ChartScreen {
    // A device whose idiom is not the phone idiom.
    static bool IsPad();
    // A phone whose main screen's longer side is exactly 736 points.
    static bool Is736Phone();
};

class EZavFxtView : public ui::View {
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
    // Changes the indicator of the indicator pane and redraws.
    void changeZb(int32_t index);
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
    // pane's left edge (written by the cross-hair overlay when it exists).
    bool crossShown = false;
    float crossXPos = 0;

    // The function buttons, the zoom icons, the close button and the two
    // segment rows are made by the page's button set-up and the segment
    // widgets; until then the layout steps that place them do nothing.
    std::shared_ptr<ui::View> zstButton, zbButton, periodButton, hisButton, fqButton;
    std::shared_ptr<ui::View> closeButton, psubview, paddview;
    std::shared_ptr<ui::View> m_zqsegment, m_zbsegment;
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
    uint64_t m_dataVersion = 1;
    CalcKey m_lastCalc;
    int m_indicatorRuns = 0;
};

}  // namespace charts
