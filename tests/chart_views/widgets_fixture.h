// Helpers of the chart widget tests: a colour record whose segment and
// cross-hair entries are told apart, a text measurer of known widths, the
// screen class set for one test, and the lines a drawing stroked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart_colour_scheme.h"
#include "device/main_screen.h"
#include "ui/draw_context.h"
#include "ui/recording_context.h"
#include "ui/text.h"
#include "ui/view.h"

namespace widgetstest {

inline ui::Color Bytes(int r, int g, int b) { return ui::Color::FromBytes(r, g, b); }

// Each entry the widgets read gets a colour of its own: red is the entry's
// number, green and blue tell the family.
struct Entry {
    const char* name;
    int r, g, b;
};
inline constexpr Entry kEntries[] = {
    {"HQ_FXTZQSEG_TXTCOLOR", 1, 10, 10},   {"HQ_FXTZQSEG_SELTXTCOLOR", 2, 10, 10},
    {"HQ_FXTZQSEG_TXTCOLOR2", 3, 10, 10},  {"HQ_FXTZQSEG_SELTXTCOLOR2", 4, 10, 10},
    {"HQ_FXTZQSEG_BACKCOLOR", 5, 20, 20},  {"HQ_FXTZQSEG_BACKCOLOR_SEL", 6, 20, 20},
    {"HQ_FXTZQSEG_BACKCOLOR2", 7, 20, 20}, {"HQ_FXTZQSEG_BACKCOLOR_SEL2", 8, 20, 20},
    {"HQ_FXTZQSEG_LINECOLOR", 9, 30, 30},  {"HQ_CROSSLINECOLOR", 10, 40, 40},
    {"HQ_ZQZBBACKCOLOR", 11, 50, 50},      {"HQ_ZQZBTEXTCOLOR", 12, 50, 50},
};

inline ui::Color EntryColour(const std::string& name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return Bytes(e.r, e.g, e.b);
    return ui::Color::Clear();
}

// Colour data of the given style (0 white, 1 black) with the entries above.
inline std::shared_ptr<charts::EZavGetData> TestColourData(int32_t style = 0) {
    auto data = std::make_shared<charts::EZavGetData>();
    charts::tagEZAVCLRCFG rec;
    for (const Entry& e : kEntries)
        if (charts::EZavColorRef* ref = rec.Find(e.name)) *ref = {e.r, e.g, e.b, 1.0f};
    data->setColorcfg(rec);
    data->m_nstyle = style;
    return data;
}

// Text as wide as its bytes times a tenth of the font size, as high as
// 1.25 times the size: widths the tests can work out.
class FixedMeasurer : public ui::TextMeasurer {
public:
    ui::Size Measure(const std::string& text, const ui::Font& font, double, ui::LineBreakMode,
                     int) override {
        return {double(text.size()) * font.pointSize / 10.0, font.pointSize * 1.25};
    }
    ui::FontMetrics Metrics(const ui::Font& font) override {
        return {font.pointSize, font.pointSize * 0.25, 0, font.pointSize * 1.25};
    }
};

// Puts the fixed measurer in place for a scope.
class ScopedFixedMeasurer {
public:
    ScopedFixedMeasurer() { ui::SetTextMeasurer(&m_measurer); }
    ~ScopedFixedMeasurer() { ui::SetTextMeasurer(nullptr); }
    ScopedFixedMeasurer(const ScopedFixedMeasurer&) = delete;
    ScopedFixedMeasurer& operator=(const ScopedFixedMeasurer&) = delete;

private:
    FixedMeasurer m_measurer;
};

// Sets the device's screen class for a scope.
class ScopedScreen {
public:
    ScopedScreen(platform::InterfaceIdiom idiom, double w, double h)
        : m_saved(platform::GetMainScreen()) {
        platform::SetMainScreen({idiom, w, h});
    }
    ~ScopedScreen() { platform::SetMainScreen(m_saved); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    platform::MainScreen m_saved;
};

// One stroked line: its two ends and colour.
struct Line {
    double x0, y0, x1, y1;
    ui::Color colour;
};

// What a view's own drawing strokes: one line per move followed by a line.
inline std::vector<Line> StrokedLines(ui::View& view) {
    ui::RecordingContext rec;
    {
        ui::ScopedCurrentContext scope(&rec);
        view.drawRect(view.bounds());
    }
    std::vector<Line> lines;
    for (const ui::DrawCall& call : rec.calls()) {
        if (call.kind != ui::DrawCall::Kind::kStrokePath) continue;
        const auto& els = call.path.elements();
        for (size_t i = 0; i + 1 < els.size(); ++i)
            if (els[i].kind == ui::PathElement::Kind::kMove &&
                els[i + 1].kind == ui::PathElement::Kind::kLine)
                lines.push_back({els[i].points[0].x, els[i].points[0].y, els[i + 1].points[0].x,
                                 els[i + 1].points[0].y, call.state.strokeColor});
    }
    return lines;
}

}  // namespace widgetstest
