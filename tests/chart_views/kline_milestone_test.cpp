// The K-line chart against the loopback server over the real session stack:
// the day bars of one security, two pans back that load older bars with
// the window staying on its bars, and a switch to 5-minute bars.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "bridge_rig.h"
#include "chart_records.h"
#include "kline_fixture.h"
#include "market_client_rig.h"
#include "temp_folder.h"
#include "ui/root_host.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::Requester;
using marketrig::Client;

// The page of the test: it sends the chart's K-line requests through the
// bridge and hands the bars back as a stock page does.
class KLinePage : public klinetest::TestPage {
public:
    KLinePage(Client& client, charts::EZavFxtView*& chart) : m_client(client), m_chart(chart) {}
    void changeFXTPara() override { wantNew = true; }
    void getMoreFXTData() override { wantOlder = true; }

    // One 4654 request and its bars, oldest first.
    std::vector<charts::Analyse_Unit> Fetch(int32_t period, uint32_t start, uint16_t count,
                                            int32_t adjustment) {
        platform::Data r(48, 0);
        r[0] = 4654 & 0xFF;
        r[1] = 4654 >> 8;
        r[2] = 1;
        std::memcpy(r.data() + 4, "600050", 6);
        r[26] = uint8_t(period);
        r[28] = 1;
        std::memcpy(r.data() + 30, &start, 4);
        std::memcpy(r.data() + 34, &count, 2);
        r[36] = uint8_t(adjustment);
        r[38] = 1;
        r[39] = 1;
        const size_t before = m_answers->answers.size();
        EXPECT_NE(0, m_client.bridge->CallRedirectJob(4654, 1, 0, r, 0, AnswerTo(m_answers)));
        EXPECT_TRUE(Client::RunUntil([&] { return m_answers->answers.size() > before; }));
        if (m_answers->answers.size() <= before) return {};
        const platform::Value& a = m_answers->answers.back();
        EXPECT_EQ(0, a["ERR_CODE"].IntValue()) << a.Description();
        const platform::Data bytes = a["KEY_DATA"].Bytes();
        if (bytes.size() < 33) return {};
        uint16_t n = 0;
        std::memcpy(&n, bytes.data() + 27, 2);
        const size_t end = std::min(bytes.size(), 33 + 36 * size_t(n));
        return charts::ReadKLineBars(std::span(bytes.data() + 33, end - 33), 1);
    }
    // What the chart asked for since the last call, answered.
    void Serve() {
        charts::EZavFxtView& c = *m_chart;
        if (wantNew) {
            wantNew = false;
            c.showAnalyse(Fetch(c.periodIndex, 0, uint16_t(c.m_PerReadNum), c.fqFlag),
                          klinetest::Stock(1, 2));
        }
        while (wantOlder) {
            wantOlder = false;
            const charts::FxtOlderBarsRequest request = c.olderBarsRequest();
            c.updateKLine2(Fetch(request.periodIndex, uint32_t(request.readNum),
                                 uint16_t(request.count), request.fqFlag),
                           request);
            ++olderLoads;
        }
    }

    bool wantNew = false, wantOlder = false;
    int olderLoads = 0;

private:
    Client& m_client;
    charts::EZavFxtView*& m_chart;
    std::shared_ptr<Requester> m_answers = std::make_shared<Requester>();
};

TEST(KLineMilestone, DayBarsPanBackTwiceThenFiveMinuteBars) {
    TempFolder dir;
    const std::string root = dir.Path() + "/client";
    auto market = marketrig::ConnectMarket(root);
    ASSERT_TRUE(market);
    Client& client = *market->client;

    charts::EZavFxtView* view = nullptr;
    KLinePage page(client, view);
    auto chart = klinetest::MakeChart(page, {0, 0, 375, 304}, false);
    view = chart.get();
    chart->setM_bzsmode(false);
    chart->setM_bdynaMode(true);
    chart->setFrame({0, 0, 375, 304});
    ui::RootHost host(ui::Size{375, 667}, 2);
    auto rootView = ui::MakeView<ui::View>(ui::Rect(0, 0, 375, 667));
    host.setRootView(rootView);
    rootView->addSubview(chart);

    // The day bars: 120 newest, then the 600 older ones the chart asks for.
    page.wantNew = true;
    page.Serve();
    charts::KLineCalc& c = chart->calc();
    ASSERT_EQ(page.olderLoads, 1);
    ASSERT_EQ(c.m_ReadNum, 720);
    EXPECT_EQ(c.m_LeftNum, 640);
    EXPECT_EQ(c.m_AnalyseData.back().time, 0) << "day bars";

    // Pan back: the finger moves right across the chart until two more
    // loads of older bars came in.
    const double y = chart->kLineRect.y() + chart->kLineRect.height() * 0.5;
    int loads = page.olderLoads;
    for (int drag = 0; drag < 20 && page.olderLoads < loads + 2; ++drag) {
        const double pitch = double(c.dPer);
        host.TouchDown(1, {pitch * 2, y});
        for (int s = 1; s <= 60; ++s) host.TouchMove(1, {pitch * (2 + s), y});
        host.TouchUp(1, {pitch * 62, y});
        if (page.wantOlder) {
            const int32_t firstShown = c.m_AnalyseData[size_t(c.m_LeftNum)].date;
            const int32_t held = c.m_ReadNum;
            page.Serve();
            EXPECT_GT(c.m_ReadNum, held);
            EXPECT_EQ(c.m_AnalyseData[size_t(c.m_LeftNum)].date, firstShown)
                << "the window stays on its bars";
        }
    }
    EXPECT_EQ(page.olderLoads, loads + 2);
    EXPECT_EQ(c.m_ReadNum, 1920);
    for (size_t i = 1; i < c.m_AnalyseData.size(); ++i)
        ASSERT_GT(c.m_AnalyseData[i].date, c.m_AnalyseData[i - 1].date) << "no gap, no overlap";

    // 5-minute bars from the period chooser.
    loads = page.olderLoads;
    chart->OnPopActionOk(2, 0);
    ASSERT_TRUE(page.wantNew);
    page.Serve();
    EXPECT_EQ(chart->periodIndex, 0);
    EXPECT_GE(c.m_ReadNum, 120);
    EXPECT_NE(c.m_AnalyseData.back().time, 0) << "minute bars carry their time";
    EXPECT_EQ(c.m_LeftNum + c.m_DrawNum, c.m_ReadNum);
    client.Close();
}

}  // namespace
