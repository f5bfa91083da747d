// Pictures of the chart widgets for people to look at: a period bar with
// its selected cell, a vertical adjustment bar, the cross-hair over a
// K-line and an intraday frame with the history button and the volume
// read-out, and the picker pop-up in list and date mode, in the white and
// the black chart colours of the pack, at 1x and 2x, written as PNGs under
// widgets_pictures/ in the build folder. Each must show several colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "config_pack.h"
#include "pack_pictures_fixture.h"
#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "files/folders.h"
#include "temp_folder.h"
#include "ui/bitmap.h"
#include "ui/test_driver.h"
#include "zav_action_view.h"

using namespace charts;

namespace {

namespace fs = std::filesystem;

class Rows : public PopActionDelegate {
public:
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 7; }
    std::string titleForRow(ui::PickerView&, int row, int) override {
        static const char* rows[] = {"5分钟", "15分钟", "30分钟", "60分钟", "日线", "周线", "月线"};
        return rows[row];
    }
    void OnPopActionOk(int32_t) override {}
    void OnPopActionDateOk(int32_t, double) override {}
};

class Cross : public CrossDelegate {
public:
    void OnHisZst() override {}
    int32_t GetPeriod() override { return 4; }
};

class WidgetPictures : public PackPicturesTest {
protected:
    WidgetPictures() : PackPicturesTest("widgets_pictures") {}

    // The scene on a backdrop of the scheme's chart background.
    std::shared_ptr<ui::View> Scene(const char* skin, Rows& rows, Cross& cross) {
        auto colours = std::make_shared<EZavGetData>(std::string_view(skin));
        const bool black = std::string(skin) == "black";
        auto root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 600});
        root->setBackgroundColor(black ? ui::Color::FromBytes(20, 20, 24) : ui::Color::White());

        auto period = EFxtSegment::initWithFrame(
            {0, 0, 375, 30}, false,
            {"分时", "多日", "5M", "15M", "30M", "60M", "日K", "周K", "月K"}, colours, 6, 1, false,
            false);
        period->SetSegWidth(54);
        period->bfillresetflag = true;
        period->SetFontSize(14);
        period->setFrame({0, 0, 375, 30});
        root->addSubview(period);

        auto fq = EFxtSegment::initWithFrame({0, 0, 60, 90}, false, {"前复权", "不复权", "后复权"},
                                             colours, 1, 2, true, true);
        fq->bfillresetflag = true;
        fq->setFrame({305, 40, 60, 90});
        root->addSubview(fq);

        auto kline = EZavCrossView::initWithFrame({10, 40, 285, 170}, 0, colours);
        kline->typeFlag = 3;
        kline->topRect = {0, 0, 285, 100};
        kline->midRect = {0, 105, 285, 30};
        kline->btmRect = {0, 140, 285, 30};
        kline->titleHeight = 12;
        kline->setM_crossdelegate(&cross);
        kline->setFrame({10, 40, 285, 170});
        kline->xPos = 140;
        kline->yPos = 60;
        kline->showFlag = true;
        kline->setBorderWidth(0.5);
        kline->setBorderColor(ui::Color::FromWhite(0.5));
        kline->refreshShow();
        root->addSubview(kline);

        auto intraday = EZavCrossView::initWithFrame({10, 220, 200, 190}, 25, colours);
        intraday->typeFlag = 4;
        intraday->m_bzstflag = true;
        intraday->titleHeight = 12;
        intraday->xPos = 60;
        intraday->yPos = 70;
        intraday->showFlag = true;
        intraday->SetVol("12.3万手");
        intraday->setBorderWidth(0.5);
        intraday->setBorderColor(ui::Color::FromWhite(0.5));
        intraday->refreshShow();
        root->addSubview(intraday);

        auto list = myZavActionView::initWithFrame({220, 150, 150, 220});
        list->setBackgroundColor(ui::Color::FromBytes(240, 240, 240));
        list->SetInfo("周期选择", &rows, 150, 200, 4, 2, 0, 0);
        root->addSubview(list);

        auto dates = myZavActionView::initWithFrame({140, 375, 230, 220});
        dates->setBackgroundColor(ui::Color::FromBytes(240, 240, 240));
        dates->SetInfo("开始日期", &rows, 230, 220, 0, 5, myZavActionView::kPastDates,
                       platform::DateNow());
        root->addSubview(dates);
        return root;
    }
};

TEST_F(WidgetPictures, BothSkinsAtBothScales) {
    for (const char* skin : {"white", "black"})
        for (double scale : {1.0, 2.0}) {
            ui::TestDriver driver({375, 600}, scale);
            Rows rows;
            Cross cross;
            auto scene = Scene(skin, rows, cross);
            driver.setRootView(scene);
            driver.AdvanceClock(500);
            const std::string path = m_folder + "/chart_widgets_" + std::string(skin) + "@" +
                                     std::to_string(int(scale)) + "x.png";
            ui::Bitmap bitmap = ui::RenderViewToBitmap(*scene, scale);
            ASSERT_TRUE(bitmap.SavePng(path)) << path;
            std::set<uint32_t> seen;
            for (int y = 0; y < bitmap.height(); y += 3)
                for (int x = 0; x < bitmap.width(); x += 3)
                    seen.insert(bitmap.PixelAt(x, y).ToArgb());
            EXPECT_GT(seen.size(), 6u) << path;
        }
}

}  // namespace
