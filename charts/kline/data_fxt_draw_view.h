// The drawing surface of the K-line chart: a clear view over the whole
// chart that paints, in one pass, the price pane (candles or dots, date
// separators, moving averages), the volume pane (bars and two averages) and
// the indicator pane (the chosen indicator's lines, reference lines, MACD
// sticks, price bars and SAR dots). It owns no data: every pass reads the
// bars, window and scales of its parent chart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chart_colour_scheme.h"
#include "chart_records.h"
#include "ui/draw_context.h"
#include "ui/view.h"

namespace charts {

class EZavFxtView;

class DataFxtDrawViewEx : public ui::View {
public:
    DataFxtDrawViewEx(const ui::Rect& frame, std::shared_ptr<EZavGetData> getdata);
    std::string className() const override { return "DataFxtDrawViewEx"; }

    void drawTheView() { setNeedsDisplay(); }
    void drawRect(const ui::Rect& rect) override;

    // y of a price in the price pane (selector 1 or more), or the height of
    // a volume bar (selector below 1); NaN for NaN.
    float getYPos(float value, int32_t secNum) const;
    // Height above the indicator pane's bottom of a value: selector 2 on
    // the pane's min-max scale, 1 zero-centred; NaN for NaN, 0 otherwise.
    float getZBYPos(float value, int32_t secNum) const;
    // Market codes whose bars show as dots joined by a close line.
    static bool IsDotLine(int32_t setcode);

    void drawKLine(ui::DrawContext& ctx);
    void drawVol(ui::DrawContext& ctx);
    void drawZb(ui::DrawContext& ctx);
    void drawBARLine(ui::DrawContext& ctx);

    bool dataFlag = false;
    // Rising candles and volume bars filled (true) or hollow.
    bool bfillklinemode = false;
    EZavFxtView* m_pparent = nullptr;

private:
    ui::Color Colour(std::string_view field) const;
    ui::Color ZbColour(int entry) const;
    void DrawCandle(ui::DrawContext& ctx, float x, float yO, float yH, float yL, float yC,
                    float open, float close);
    void DrawDateSeparator(ui::DrawContext& ctx, int i, float x, bool is736);
    void DrawAverage(ui::DrawContext& ctx, float Analyse_Unit::*field, int16_t period, int entry);
    void DrawSeries(ui::DrawContext& ctx, float zb_Unit::*line, int entry, bool held);
    void DrawMacdSticks(ui::DrawContext& ctx);
    void DrawReference(ui::DrawContext& ctx, float value);
    void DrawSarDots(ui::DrawContext& ctx);
    double Hold(double y) const;

    std::shared_ptr<EZavGetData> m_eGetData;
    // Date separator state of one price pass.
    int m_lastLabelPos = -1;
    double m_lastLabelRight = 0;
};

}  // namespace charts
