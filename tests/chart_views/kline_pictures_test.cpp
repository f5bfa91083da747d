// Pictures of the K-line chart for people to look at: one invented
// security (a seeded random walk) with the MACD, KDJ and RSI panes, day and
// 5-minute bars, in the white and the black chart colours of the pack, as
// the stock page's cell (portrait) and as the full-screen landscape chart,
// at 1x and 2x, written as PNGs under kline_pictures/ in the build folder.
// Each picture must be written and show more than a few colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "config_pack.h"
#include "pack_pictures_fixture.h"
#include "files/folders.h"
#include "kline_fixture.h"
#include "temp_folder.h"
#include "ui/bitmap.h"

using namespace charts;
using namespace klinetest;

namespace {

namespace fs = std::filesystem;

// 5-minute bars of three trading days (48 a day) in the same walk.
std::vector<Analyse_Unit> MinuteBars(size_t count) {
    std::vector<Analyse_Unit> bars = SeededBars(count, 11, 12.0f);
    for (size_t i = 0; i < bars.size(); ++i) {
        bars[i].date = 20251210 + int32_t(i / 48);
        bars[i].time = 9 * 3600 + 30 * 60 + int32_t(i % 48) * 300;
    }
    return bars;
}

class KLinePictures : public PackPicturesTest {
protected:
    KLinePictures() : PackPicturesTest("kline_pictures") {}
};

TEST_F(KLinePictures, IndicatorsPeriodsSkinsAndOrientations) {
    struct Indicator {
        const char* name;
        int zbIndex;
    } indicators[] = {{"macd", kMACD}, {"kdj", kKDJ}, {"rsi", kRSI}};
    for (const char* skin : {"white", "black"}) {
        auto colours = std::make_shared<EZavGetData>(std::string_view(skin));
        for (const Indicator& ind : indicators)
            for (int period : {4, 0})
                for (bool landscape : {false, true})
                    for (double scale : {1.0, 2.0}) {
                        TestPage page;
                        auto chart = MakeChart(page, {0, 0, 375, 304}, landscape, colours);
                        chart->periodIndex = period;
                        if (landscape) {
                            chart->setM_bdynaMode(true);
                            chart->setFrame({0, 0, 667, 375});
                        }
                        chart->calc().zbIndex = ind.zbIndex;
                        chart->showAnalyse(period == 4 ? SeededBars(5000) : MinuteBars(144),
                                           Stock(1, 2));
                        chart->layoutIfNeeded();
                        const std::string path = "kline_pictures/kline_" + std::string(ind.name) +
                                                 (period == 4 ? "_day" : "_5min") +
                                                 (landscape ? "_landscape_" : "_portrait_") + skin +
                                                 "@" + std::to_string(int(scale)) + "x.png";
                        ui::Bitmap bitmap = ui::RenderViewToBitmap(*chart, scale);
                        ASSERT_TRUE(bitmap.SavePng(path)) << path;
                        std::set<uint32_t> seen;
                        for (int y = 0; y < bitmap.height(); y += 3)
                            for (int x = 0; x < bitmap.width(); x += 3)
                                seen.insert(bitmap.PixelAt(x, y).ToArgb());
                        EXPECT_GT(seen.size(), 6u) << path;
                    }
    }
}

}  // namespace
