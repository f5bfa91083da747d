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
#include "zbxx_info.h"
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
                        const std::string path = m_folder + "/kline_" + std::string(ind.name) +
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

// What the chart reads from the generated pack: the indicator parameter
// table under the chart's type numbers and the full-screen caption colours.
class KLinePackSettings : public PackPicturesTest {
protected:
    KLinePackSettings() : PackPicturesTest("kline_pack_settings") {}
};

// The chart's page over the pack's parameter table.
class KLinePackSettingsPage : public charts::FxtDelegate {
public:
    explicit KLinePackSettingsPage(std::shared_ptr<core::ZbxxInfo> table)
        : m_table(std::move(table)) {}
    std::shared_ptr<core::Zbxxmx> getZbmxfromZbType(int32_t type) override {
        return m_table->getZbmxfromZbType(int16_t(type));
    }

private:
    std::shared_ptr<core::ZbxxInfo> m_table;
};

TEST_F(KLinePackSettings, IndicatorTableUsesTheChartsTypeNumbers) {
    auto table = std::make_shared<core::ZbxxInfo>();
    ASSERT_TRUE(table->loadZbxxFromFile());
    // Indicator k of the pane (1 MACD to 21 SAR) has type k - 1.
    for (int k = 1; k < int(charts::EZavFxtView::kZbTitles.size()); ++k) {
        const auto def = table->getZbmxfromZbType(int16_t(k - 1));
        ASSERT_NE(def, nullptr) << charts::EZavFxtView::kZbTitles[size_t(k)];
        EXPECT_EQ(def->zbName, charts::EZavFxtView::kZbTitles[size_t(k)]);
        EXPECT_GT(def->nParam1, 0) << def->zbName;
    }
    const auto ma = table->getZbmxfromZbType(22);
    ASSERT_NE(ma, nullptr);
    EXPECT_EQ(ma->nParam1, 5);
    EXPECT_EQ(ma->nParam2, 10);
    EXPECT_EQ(ma->nParam3, 20);

    // The landscape chart's caption names its averages by those periods
    // and the averages have values.
    KLinePackSettingsPage page(table);
    auto chart = charts::EZavFxtView::initWithFrame({0, 0, 100, 100}, 13, 12, 30, 9, 9, true,
                                                    klinetest::TestColourData(), true);
    chart->setM_delegate(&page);
    chart->setM_bdynaMode(true);
    chart->setFrame({0, 0, 667, 375});
    chart->showAnalyse(klinetest::SeededBars(200), klinetest::Stock(1, 2));
    EXPECT_EQ(chart->preMa5->text(), "MA5=");
    EXPECT_EQ(chart->preMa10->text(), "MA10=");
    EXPECT_EQ(chart->preMa20->text(), "MA20=");
    EXPECT_NE(chart->pMA5->text(), "0.00");
    EXPECT_GT(chart->calc().m_MinPrice, 1.0f) << "the price axis does not reach down to 0";
}

TEST_F(KLinePackSettings, FullScreenCaptionColoursInBothSkins) {
    for (const char* scheme : {"white", "black"}) {
        charts::EZavGetData data{std::string_view(scheme)};
        const charts::EZavColorRef back = data.colorcfg().Get("HQ_BACKCOLOR_FULLFXT");
        for (const char* field : {"FULLFXT_NAMECOLOR", "FULLFXT_CODECOLOR",
                                  "FULLFXT_LABELNAMECOLOR", "FULLFXT_LABELNUMCOLOR"}) {
            const core::Colour c = charts::EZavGetData::GetUIColor(data.colorcfg().Get(field));
            EXPECT_GT(c.a, 0.5) << scheme << " " << field;
            const charts::EZavColorRef ref = data.colorcfg().Get(field);
            EXPECT_FALSE(ref.red == back.red && ref.green == back.green && ref.blue == back.blue)
                << scheme << " " << field << " is the background's colour";
        }
    }
}

}  // namespace
