// The intraday chart under test: a small host of its own that answers the
// trading-time questions from a trading-time table (the real answers every
// host gives) and records what the view tells it, a colour set with one
// distinct colour per field, and helpers for points and snapshots.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ezav_zst_view.h"
#include "timecfg_info.h"
#include "ui/draw_context.h"
#include "ui/recording_context.h"
#include "zst_trading_times.h"

namespace zst_test {

using charts::EZavGetData;
using charts::EZavSinHqInfo;
using charts::EZavZstView;
using charts::Minute_Unit;

// A trading-time entry of the table: market, code pattern and sessions as
// HHMM pairs.
inline std::shared_ptr<core::Timecfgmx> Entry(int32_t setcode, const std::string& pattern,
                                              std::vector<int32_t> hhmm) {
    auto e = std::make_shared<core::Timecfgmx>();
    e->theSetcode = setcode;
    e->pzdm = pattern;
    e->secNum = static_cast<int32_t>(hhmm.size() / 2);
    int32_t total = 0;
    std::vector<int32_t> minutes;
    for (int32_t t : hhmm) minutes.push_back(t / 100 * 60 + t % 100);
    for (size_t i = 0; i + 1 < minutes.size(); i += 2) total += minutes[i + 1] - minutes[i];
    e->allMinNum = total;
    // Sessions that do not exist repeat the last end: eight texts for two
    // or three sessions, ten for four.
    const size_t texts = minutes.size() == 2 ? 2 : minutes.size() == 8 ? 10 : 8;
    for (size_t i = 0; i < texts; ++i)
        e->timeArray.push_back(std::to_string(i < minutes.size() ? minutes[i] : minutes.back()));
    return e;
}

inline std::shared_ptr<core::timecfgInfo> Table() {
    auto t = std::make_shared<core::timecfgInfo>();
    t->timecfgs = {Entry(31, "????", {930, 1200, 1300, 1600}),
                   Entry(28, "????", {900, 1015, 1030, 1130, 1330, 1500, 2100, 2300}),
                   Entry(47, "????", {915, 1130, 1300, 1515}), Entry(12, "????", {930, 1600})};
    return t;
}

// The test's host: the trading-time answers of the table, with the
// session list, the day's minutes, real-time quotes and the background
// state as a test sets them, and a count of the session questions.
class Host : public charts::ZstTradingTimesHost {
public:
    explicit Host(std::shared_ptr<core::timecfgInfo> table = Table())
        : ZstTradingTimesHost(std::move(table)) {}

    int16_t getTimeDistanceWithMarketID(uint8_t m, const std::string& code) override {
        return distanceOverride ? *distanceOverride
                                : ZstTradingTimesHost::getTimeDistanceWithMarketID(m, code);
    }
    int16_t getValidTimeWithMarketID(uint8_t m, std::vector<std::string>& t,
                                     const std::string& c) override {
        ++sessionQuestions;
        if (sessionsOverride) {
            t = *sessionsOverride;
            return static_cast<int16_t>(t.size() / 2);
        }
        return ZstTradingTimesHost::getValidTimeWithMarketID(m, t, c);
    }
    bool IsRealGgHq() override { return realTime; }
    bool IsAppInBackGround() override { return background; }

    bool realTime = false;
    bool background = false;
    int sessionQuestions = 0;
    std::optional<int16_t> distanceOverride;
    std::optional<std::vector<std::string>> sessionsOverride;
};

// Field k of the colour set gets red = k + 1, so a drawn colour names its
// field.
inline std::shared_ptr<EZavGetData> DistinctColours() {
    auto data = std::make_shared<EZavGetData>();
    charts::tagEZAVCLRCFG cfg;
    for (size_t k = 0; k < cfg.colours.size(); ++k)
        cfg.colours[k] = {static_cast<int32_t>(k + 1), 0, 0, 1.0f};
    cfg.HQ_FXTHERIALPHA = 1.0f;
    data->setColorcfg(cfg);
    return data;
}

inline ui::Color ColourOfField(std::string_view field) {
    for (size_t k = 0; k < charts::kChartColourFields.size(); ++k)
        if (charts::kChartColourFields[k] == field)
            return ui::Color::FromRgb(double(float(k + 1) / 255.0f), 0, 0, 1);
    return ui::Color::Clear();
}

inline EZavSinHqInfo Snapshot(int32_t setcode, const std::string& code, float close) {
    EZavSinHqInfo q;
    q.setcode = setcode;
    q.gpcode = code;
    q.closeP = close;
    q.dataPre = 2;
    q.xsflag = 2;
    return q;
}

inline Minute_Unit Point(int16_t minute, float now, float average, int32_t vol) {
    Minute_Unit p;
    p.minute = minute;
    p.now = now;
    p.average = average;
    p.nowvol = vol;
    return p;
}

// n points of a day that rises and falls about a close.
inline std::vector<Minute_Unit> Day(int n, float close, float swing = 0.03f) {
    std::vector<Minute_Unit> out;
    for (int i = 0; i < n; ++i) {
        const float now = close * (1 + swing * std::sin(static_cast<float>(i) / 30.0f));
        out.push_back(Point(static_cast<int16_t>(570 + i), now, close * (1 + swing / 3),
                            100 + (i * 37) % 900));
    }
    return out;
}

// A view in a frame with a host; the caption layout and live mode as asked.
struct Chart {
    std::shared_ptr<Host> host = std::make_shared<Host>();
    std::shared_ptr<EZavZstView> view;

    Chart(bool caption, bool live, ui::Rect frame = {0, 0, 375, 300},
          std::shared_ptr<EZavGetData> colours = DistinctColours()) {
        view = EZavZstView::Create(frame, 15, 9, 9, std::move(colours));
        view->m_bzszqmode = caption;
        view->m_bdynaMode = live;
        view->setM_delegate(host);
        view->setFrame(frame);
    }

    // The calls of one drawing pass.
    std::unique_ptr<ui::RecordingContext> Draw() {
        auto rec = std::make_unique<ui::RecordingContext>();
        ui::ScopedCurrentContext scope(rec.get());
        view->drawRect(view->bounds());
        return rec;
    }
};

// The strokes of a recording in one colour.
inline std::vector<const ui::DrawCall*> StrokesIn(const ui::RecordingContext& rec, ui::Color c) {
    std::vector<const ui::DrawCall*> out;
    for (const ui::DrawCall* call : rec.CallsOf(ui::DrawCall::Kind::kStrokePath))
        if (call->state.strokeColor == c) out.push_back(call);
    return out;
}

// Every coordinate of every call is a finite number.
inline bool AllFinite(const ui::RecordingContext& rec) {
    for (const ui::DrawCall& call : rec.calls())
        for (const ui::PathElement& e : call.path.elements())
            for (const ui::Point& p : e.points)
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

}  // namespace zst_test
