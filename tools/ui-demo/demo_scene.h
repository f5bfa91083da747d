// The sample view tree of the demo: a title, a small candle chart, a
// counter with a button, a double-tap square that turns, a spinner, and a
// status-bar banner on each press.
#pragma once

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/view.h"

namespace demo {

// The candle chart: a pinch (Ctrl-drag in the window) shows more or fewer
// candles, once AddPinchZoom gave it its recogniser.
class CandleView : public ui::View {
public:
    using View::View;
    std::string className() const override { return "CandleView"; }
    int candles() const { return m_candles; }
    // Between 10 and 120.
    void setCandles(int candles);
    void drawRect(const ui::Rect& rect) override;

private:
    int m_candles = 30;
};

// Fingers apart zoom in (fewer, wider candles), together zoom out.
void AddPinchZoom(const std::shared_ptr<CandleView>& chart);

struct Scene {
    ui::ViewPtr root;
    std::shared_ptr<CandleView> chart;
    std::shared_ptr<ui::Label> counter;
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::View> square;
    int presses = 0;
};

// Lays the scene out for a screen width in points.
std::unique_ptr<Scene> MakeScene(double width);

// Colours the smoke test looks for.
inline const ui::Color kBackground = ui::Color::FromBytes(16, 24, 40);
inline const ui::Color kButtonColor = ui::Color::FromBytes(230, 60, 50);

}  // namespace demo
