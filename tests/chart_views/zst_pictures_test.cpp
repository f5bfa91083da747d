// Pictures of the intraday chart for people to look at: the one-day chart
// in the full-screen caption layout and in the plain layout, and the
// five-day chart, and the full-screen chart with the cross-hair's read-out,
// with the loopback server's minutes of an invented security, in the white
// and the black skin, 375 points wide (the full-screen chart 667), at 1x
// and 2x,
// written as PNGs under zst_pictures/ in the build folder. Each picture
// must be written and show more than two colours.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>

#include "config_pack.h"
#include "ezav_cross_view.h"
#include "files/folders.h"
#include "loopback/market_model.h"
#include "temp_folder.h"
#include "test_pictures.h"
#include "ui/bitmap.h"
#include "zst_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace zst_test;

int64_t March(int day, int hour, int minute) {
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

std::vector<Minute_Unit> Points(const std::vector<loopback::MinutePoint>& from) {
    std::vector<Minute_Unit> out;
    for (const auto& p : from)
        out.push_back(Point(p.minute, p.price, p.average, static_cast<int32_t>(p.volume)));
    return out;
}

EZavSinHqInfo Info(const loopback::Security& s, const loopback::Quote& q) {
    EZavSinHqInfo info;
    info.setcode = s.market;
    info.gpcode = s.code;
    info.gpname = s.name;
    info.closeP = q.close;
    info.maxP = q.high;
    info.minP = q.low;
    info.nowP = q.now;
    info.openP = q.close;
    info.volume = 1;
    info.amount = 123456789.0f;
    info.hsl = 1.23f;
    info.dataPre = info.xsflag = s.decimals;
    info.zsflag = s.index ? 1 : 0;
    return info;
}

class ZstPictures : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        std::string error;
        ASSERT_EQ(
            shell::InstallFirstPack(platform::Folders::Caches(),
                                    std::string(CLIENT_PACK_DIR) + "/home.zip", "1.0", &error),
            shell::PackResult::kInstalled)
            << error;
        m_table = std::make_shared<core::timecfgInfo>();
        m_table->loadTimeCfgFromFile();
        m_folder = testsupport::PicturesFolder("zst_pictures");
    }
    void TearDown() override { platform::Folders::SetRoot(""); }

    void Shoot(const std::string& name, bool caption, bool live, bool fiveDays,
               const loopback::Security& s, bool cross = false) {
        for (const char* skin : {"white", "black"})
            for (double scale : {1.0, 2.0}) {
                auto colours = std::make_shared<EZavGetData>(skin);
                auto host = std::make_shared<Host>(m_table);
                const ui::Rect frame{0, 0, cross ? 667.0 : 375.0, cross ? 375.0 : 300.0};
                auto view = EZavZstView::Create(frame, 15, 9, 9, colours);
                view->m_bzszqmode = caption;
                view->m_bdynaMode = live;
                view->m_bduorzst = fiveDays;
                view->setM_delegate(host);
                view->setFrame(frame);
                const int64_t now = March(10, 14, 5);
                const loopback::Quote q = m_model.QuoteAt(s, now);
                if (fiveDays) {
                    std::vector<Minute_Unit> pts = Points(m_model.MinutesAt(s, now));
                    charts::mp_5zst_ans h;
                    h.recentnum = 5;
                    h.jyminlen = static_cast<int16_t>(loopback::MarketModel::DaySeconds(s) / 60);
                    for (int back = 0; back < 5; ++back) {
                        const int64_t at = back == 0 ? now : March(10 - back, 17, 0);
                        const auto day = m_model.QuoteAt(s, at);
                        h.ldate[static_cast<size_t>(back)] = static_cast<int32_t>(day.date);
                        h.fClose[static_cast<size_t>(back)] = day.close;
                        if (back > 0)
                            for (const auto& p : Points(m_model.MinutesAt(s, at))) pts.push_back(p);
                    }
                    h.num = static_cast<int16_t>(pts.size());
                    view->show5Minute(pts, h, Info(s, q));
                } else {
                    view->showMinute(Points(m_model.MinutesAt(s, now)), Info(s, q));
                }
                // A first pass writes the caption labels, as a screen's
                // first pass does before the picture it settles on.
                {
                    ui::RecordingContext first;
                    ui::ScopedCurrentContext scope(&first);
                    view->drawRect(view->bounds());
                }
                if (cross) {
                    // The cross-hair stands where a tap put it.
                    const float x = 300;
                    charts::EZavCrossView& c = *view->crossView();
                    c.xPos = x - static_cast<float>(view->leftBlank());
                    c.yPos = view->GetYFromXPos(x);
                    c.showFlag = true;
                    view->showCrossInfo(x);
                    c.refreshShow();
                }
                const std::string path =
                    m_folder + "/" + name + "_" + skin + "@" + std::to_string(int(scale)) + "x.png";
                ui::Bitmap bitmap = ui::RenderViewToBitmap(*view, scale);
                ASSERT_TRUE(bitmap.SavePng(path)) << path;
                std::set<uint32_t> seen;
                for (int y = 0; y < bitmap.height(); y += 3)
                    for (int x = 0; x < bitmap.width(); x += 3)
                        seen.insert(bitmap.PixelAt(x, y).ToArgb());
                EXPECT_GT(seen.size(), 2u) << path;
            }
    }

    TempFolder m_root;
    std::shared_ptr<core::timecfgInfo> m_table;
    std::string m_folder;
    loopback::MarketModel m_model{2029};
};

TEST_F(ZstPictures, OneDayAndFiveDayCharts) {
    const loopback::Security& stock = *m_model.Find(1, "600007");
    Shoot("intraday_caption", true, true, false, stock);
    Shoot("intraday_plain", false, false, false, stock);
    Shoot("five_day", true, true, true, stock);
    Shoot("intraday_cross_hair", true, true, false, stock, true);
    const loopback::Security* hk = nullptr;
    for (const auto& s : m_model.securities())
        if (s.market == 31 && !s.index && hk == nullptr) hk = &s;
    ASSERT_NE(hk, nullptr);
    Shoot("intraday_hong_kong", false, false, false, *hk);
}

}  // namespace
