// Helpers of the K-line chart tests: a colour record whose entries are all
// told apart, a page that answers the indicator parameters from a table, a
// seeded series of bars of one invented security, the screen class, and
// the drawing surface's pass recorded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data_fxt_draw_view.h"
#include "device/main_screen.h"
#include "ezav_fxt_view.h"
#include "ui/recording_context.h"

namespace klinetest {

inline ui::Color Ui(int r, int g, int b, double a = 1) {
    return ui::Color::FromBytes(r, g, b, int(a * 255 + 0.5));
}

// Colours by name: each entry the tests look for has a colour of its own.
struct TestColours {
    static constexpr int kUp[3] = {250, 0, 0};
    static constexpr int kDown[3] = {0, 160, 0};
    static constexpr int kLevel[3] = {120, 120, 120};
    static constexpr int kZb[6][3] = {{10, 20, 30},    {40, 50, 60},    {70, 80, 90},
                                      {100, 110, 120}, {130, 140, 150}, {160, 170, 180}};
    static constexpr int kAxis[3] = {1, 2, 3};
    static constexpr int kGrid[3] = {4, 5, 6};
    static constexpr int kFull[3] = {7, 8, 9};
    static ui::Color Of(const int (&c)[3]) { return ui::Color::FromBytes(c[0], c[1], c[2]); }
};

inline std::shared_ptr<charts::EZavGetData> TestColourData() {
    auto data = std::make_shared<charts::EZavGetData>(std::string_view("test"));
    charts::tagEZAVCLRCFG rec;
    auto set = [&](const char* name, const int(&c)[3]) {
        charts::EZavColorRef* e = rec.Find(name);
        if (e) *e = {c[0], c[1], c[2], 1.0f};
    };
    set("HQ_KPCOLOR", TestColours::kUp);
    set("HQ_KNCOLOR2", TestColours::kDown);
    set("HQ_LEVELCOLOR", TestColours::kLevel);
    for (int k = 0; k < 6; ++k)
        set(("HQ_ZBCOLOR" + std::to_string(k + 1)).c_str(), TestColours::kZb[k]);
    set("HQ_AXISCOLOR", TestColours::kAxis);
    set("HQ_FXTHERICOLOR", TestColours::kGrid);
    set("HQ_BACKCOLOR_FULLFXT", TestColours::kFull);
    set("HQ_TIMECOLOR2", TestColours::kAxis);
    rec.HQ_FXTHERIALPHA = 0.5f;
    data->setColorcfg(rec);
    return data;
}

// The page: parameters by indicator type (22: the price averages).
class TestPage : public charts::FxtDelegate {
public:
    std::map<int32_t, std::vector<int16_t>> params = {
        {22, {5, 10, 20}}, {0, {12, 26, 9}}, {1, {9, 3, 3}}, {2, {6, 12, 24}}, {3, {6, 12, 24}},
        {4, {10, 50, 10}}, {5, {30}},        {6, {12, 6}},   {7, {12, 6}},     {8, {26, 5, 10, 20}},
        {9, {14, 6}},      {10, {26}},       {11, {26, 6}},  {12, {12, 20}},   {13, {14, 9}},
        {14, {10, 6}},     {15, {14}},       {16, {12, 6}},  {17, {20, 6}},    {18, {20}},
        {19, {26, 10}},    {20, {2, 20}}};
    bool realTime = false;
    bool background = false;
    std::shared_ptr<core::Zbxxmx> getZbmxfromZbType(int32_t type) override {
        auto it = params.find(type);
        if (it == params.end()) return nullptr;
        auto def = std::make_shared<core::Zbxxmx>();
        def->nzbType = int16_t(type);
        const auto& p = it->second;
        def->nParam1 = p.size() > 0 ? p[0] : 0;
        def->nParam2 = p.size() > 1 ? p[1] : 0;
        def->nParam3 = p.size() > 2 ? p[2] : 0;
        def->nParam4 = p.size() > 3 ? p[3] : 0;
        return def;
    }
    bool IsRealGgHq() override { return realTime; }
    bool IsAppInBackGround() override { return background; }
};

// A random walk of an invented security: day bars from 2025-01-02 on
// (weekdays counted as days of 28-day months), or minute bars.
inline std::vector<charts::Analyse_Unit> SeededBars(size_t count, uint32_t seed = 7,
                                                    float start = 12.0f) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> step(0.0f, 0.012f);
    std::uniform_real_distribution<float> wick(0.0f, 0.01f);
    std::uniform_int_distribution<int64_t> vol(200000, 3000000);
    std::vector<charts::Analyse_Unit> bars;
    float close = start;
    int year = 2025, month = 1, day = 2;
    for (size_t i = 0; i < count; ++i) {
        charts::Analyse_Unit b;
        b.date = year * 10000 + month * 100 + day;
        b.openp = close;
        close = std::max(0.5f, close * (1.0f + step(rng)));
        b.closep = close;
        b.highp = std::max(b.openp, b.closep) * (1.0f + wick(rng));
        b.lowp = std::min(b.openp, b.closep) * (1.0f - wick(rng));
        b.volumn = vol(rng);
        bars.push_back(b);
        if (++day > 28) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return bars;
}

inline charts::Analyse_Unit Bar(float open, float high, float low, float close, int64_t volume,
                                int32_t date = 20250102) {
    charts::Analyse_Unit b;
    b.date = date;
    b.openp = open;
    b.highp = high;
    b.lowp = low;
    b.closep = close;
    b.volumn = volume;
    return b;
}

// Sets the main screen for a test and puts the default back afterwards.
class ScreenClass {
public:
    ScreenClass(platform::InterfaceIdiom idiom, double w, double h) {
        platform::SetMainScreen({idiom, w, h});
    }
    ~ScreenClass() { platform::SetMainScreen({}); }
};

inline charts::EZavSinHqInfo Stock(int32_t setcode = 1, int32_t dataPre = 2, bool index = false) {
    charts::EZavSinHqInfo info;
    info.setcode = setcode;
    info.dataPre = dataPre;
    info.zsflag = index ? 1 : 0;
    return info;
}

// A chart as the stock page makes it, with its page set.
inline std::shared_ptr<charts::EZavFxtView> MakeChart(
    TestPage& page, const ui::Rect& frame, bool twomode,
    std::shared_ptr<charts::EZavGetData> colours = TestColourData()) {
    auto chart = charts::EZavFxtView::initWithFrame(frame, 13.0f, 12.0f, 30.0f, 9.0f, 9.0f, true,
                                                    std::move(colours), twomode);
    chart->setM_delegate(&page);
    return chart;
}

// The drawing surface's pass recorded.
inline std::unique_ptr<ui::RecordingContext> RecordSurface(charts::EZavFxtView& chart) {
    auto rec = std::make_unique<ui::RecordingContext>();
    ui::ScopedCurrentContext scope(rec.get());
    chart.drawView()->drawRect(chart.bounds());
    return rec;
}

inline std::unique_ptr<ui::RecordingContext> RecordChart(charts::EZavFxtView& chart) {
    auto rec = std::make_unique<ui::RecordingContext>();
    ui::ScopedCurrentContext scope(rec.get());
    chart.drawRect(chart.bounds());
    return rec;
}

}  // namespace klinetest
