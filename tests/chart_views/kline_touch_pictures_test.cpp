// Pictures of the K-line chart in use, for people to look at: the
// cross-hair with its read-out, the chart zoomed out to 300 bars and the
// period chooser open, in the white and the black chart colours, at 1x and
// 2x, written as PNGs under kline_pictures/ in the build folder.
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
#include "ui/test_driver.h"

using namespace charts;
using namespace klinetest;

namespace {

namespace fs = std::filesystem;

class KLineTouchPictures : public PackPicturesTest {
protected:
    KLineTouchPictures() : PackPicturesTest("kline_pictures") {}
};

TEST_F(KLineTouchPictures, CrossHairZoomedOutAndPeriodChooser) {
    for (const char* skin : {"white", "black"})
        for (const char* what : {"crosshair", "zoomed_out", "period_chooser"})
            for (double scale : {1.0, 2.0}) {
                ui::TestDriver driver;
                TestPage page;
                auto colours = std::make_shared<EZavGetData>(std::string_view(skin));
                auto chart = MakeChart(page, {0, 0, 375, 304}, false, colours);
                chart->setM_bzsmode(false);
                chart->setM_bdynaMode(true);
                chart->m_bhasperiodbut = true;
                chart->m_bhaszbbut = true;
                chart->setFrame({0, 0, 375, 304});
                chart->layoutButton();
                auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
                root->addSubview(chart);
                driver.setRootView(root);
                chart->showAnalyse(SeededBars(1200), Stock(1, 2));
                const std::string name(what);
                if (name == "crosshair") {
                    const double x = 52.5 * double(chart->calc().dPer);
                    driver.Tap({x, chart->kLineRect.y() + 40});
                    ASSERT_TRUE(chart->crossShown);
                    EXPECT_EQ(driver.FindByClass("EZavCrossView").size(), 1u);
                    EXPECT_TRUE(chart->fxtCross->showFlag);
                } else if (name == "zoomed_out") {
                    for (int i = 0; i < 11; ++i) chart->OnSubView();
                    ASSERT_EQ(chart->calc().m_DrawNum, 300);
                } else {
                    chart->OpenChooser(2);
                    ASSERT_EQ(chart->visiblePopTipViews.size(), 1u);
                    EXPECT_NE(driver.FindByText("日线"), nullptr);
                }
                driver.RunTurn();
                const std::string path = m_folder + "/kline_" + name + "_" + skin + "@" +
                                         std::to_string(int(scale)) + "x.png";
                ui::Bitmap bitmap = ui::RenderViewToBitmap(*chart, scale);
                ASSERT_TRUE(bitmap.SavePng(path)) << path;
                std::set<uint32_t> seen;
                for (int y = 0; y < bitmap.height(); y += 3)
                    for (int x = 0; x < bitmap.width(); x += 3)
                        seen.insert(bitmap.PixelAt(x, y).ToArgb());
                EXPECT_GT(seen.size(), 6u) << path;
            }
}

}  // namespace
