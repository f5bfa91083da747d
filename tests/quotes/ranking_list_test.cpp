// The ranking list over the fake session manager: the request sent on
// load, re-sorting by a title tap, refresh on the clock only while shown,
// paging, embedded mode's more row and row count, sector lists, and a row
// tap that routes "GGVIEW" with the row's security.
#include "ranking_list_screen.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "multi_hq_xml_util.h"
#include "text/text_encoding.h"

namespace {

using quotes::EZavGridController;

void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}

// A ranking answer of mask CLOSE|NOW: rows of codes "R<start+i>", latest
// price `price`.
platform::Data RankingData(int32_t total, int start, int rows, float price = 10.5f,
                           int16_t count = -2) {
    const uint32_t mask = 0x11;
    platform::Data d(26, 0);
    Put32(d, 0, mask);
    Put32(d, 20, uint32_t(total));
    Put16(d, 24, uint16_t(count == -2 ? rows : count));
    for (int i = 0; i < rows; ++i) {
        platform::Data r(76, 0);
        const std::string code = "R" + std::to_string(start + i);
        std::memcpy(r.data() + 2, code.data(), code.size());
        const std::string name = platform::Utf8ToGb18030("样本" + code).text;
        std::memcpy(r.data() + 24, name.data(), name.size());
        const float close = 10.0f;
        std::memcpy(r.data() + 68, &close, 4);
        std::memcpy(r.data() + 72, &price, 4);
        d.insert(d.end(), r.begin(), r.end());
    }
    return d;
}

platform::Dictionary Answer(platform::Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

class RecordingCfg : public quotes::ZavCfgDelegate {
public:
    void ResizeTable(size_t rows, ui::ViewController&) override { sizes.push_back(rows); }
    std::vector<size_t> sizes;
};

class RankingListTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A column set of the list ids: name, latest, change %, change.
        auto set = std::make_shared<core::multiHqInfo>();
        set->nodeName = "TESTRANK";
        set->sortColID = 14;
        set->ulMask = 0x11;
        const std::pair<const char*, int> cols[] = {
            {"名称", 0}, {"最新", 6}, {"涨幅", 14}, {"涨跌", 12}};
        for (const auto& [name, id] : cols)
            set->hqmxArray.push_back(
                std::make_shared<core::multiHqmx>(core::multiHqmx{name, 80, id}));
        m_locator.GetMultiHqXmlUtil()->multiHqXmlArray.push_back(set);
        m_locator.GetCustomSetting()->nHQReflushTime = 5;
    }

    std::shared_ptr<EZavGridController> Make(int32_t domain = 6) {
        auto list = std::make_shared<EZavGridController>(m_locator);
        list->setDomain = domain;
        list->coltypeID = "TESTRANK";
        list->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
        return list;
    }
    std::vector<FakeSessionMgr::Call> Requests() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob") out.push_back(c);
        return out;
    }
    platform::Data LastRecord() const {
        const std::string b = Requests().back().body;
        return platform::Data(b.begin(), b.end());
    }
    void Deliver(const platform::Dictionary& answer) {
        ASSERT_FALSE(m_fake->Pending().empty());
        ASSERT_TRUE(m_fake->Answer(m_fake->Pending().back(), answer));
        m_driver.RunTurn();
    }
    std::vector<std::string> Types() const {
        std::vector<std::string> out;
        for (const auto& m : m_messages) out.push_back(m["MSGTYPE"].StringValue());
        return out;
    }

    std::vector<platform::Dictionary> m_messages;
};

std::vector<std::string> Codes(const EZavGridController& list) {
    std::vector<std::string> out;
    for (const auto& r : list.grid()->rows) out.push_back(r.code + "=" + r.values[0]);
    return out;
}

uint16_t U16(const platform::Data& d, size_t at) { return uint16_t(d[at] | d[at + 1] << 8); }

TEST_F(RankingListTest, LoadSendsTheDefaultSortAndFillsTheGrid) {
    auto list = Make();
    list->view();  // loads the view
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].name, "4652");
    const platform::Data r = LastRecord();
    ASSERT_EQ(r.size(), 45u);
    EXPECT_EQ(U16(r, 2), 6);
    EXPECT_EQ(U16(r, 15), 14);  // the set's default sort column
    EXPECT_EQ(U16(r, 21), 20);
    EXPECT_EQ(U16(r, 23), 1);  // descending
    EXPECT_EQ(r[25], 0x11);
    EXPECT_EQ(list->grid()->sortcol(), 2u);
    EXPECT_EQ(list->grid()->sorttype(), 1u);
    EXPECT_EQ(list->pendingRequests(), 1);

    Deliver(Answer(RankingData(45, 0, 20)));
    EXPECT_EQ(Types(), (std::vector<std::string>{"RefreshSart", "RefreshStop"}));
    const quotes::EZavGridView& grid = *list->grid();
    ASSERT_EQ(grid.rows.size(), 20u);
    EXPECT_EQ(grid.header, (std::vector<std::string>{"名称", "最新", "涨幅", "涨跌"}));
    EXPECT_EQ(grid.rows[0].name, "样本R0");
    EXPECT_EQ(grid.rows[0].code, "R0");
    EXPECT_EQ(grid.rows[0].values, (std::vector<std::string>{"10.50", "5.00%", "0.50"}));
    EXPECT_EQ(grid.style, 1u);  // column 2 is "涨幅"
    EXPECT_EQ(list->total(), 45);
    EXPECT_EQ(list->pendingRequests(), 0);
}

TEST_F(RankingListTest, ErrorsAndCutAnswersKeepTheRows) {
    auto list = Make();
    list->view();  // loads the view
    Deliver(Answer(RankingData(45, 0, 20)));
    const std::vector<std::string> shown = Codes(*list);
    list->FetchMutilHQInfo();
    Deliver(Answer(RankingData(45, 0, 20, 11.0f), 1));
    EXPECT_EQ(Codes(*list), shown);
    // Count 20 but only 3 whole rows arrived: the previous rows stay.
    list->FetchMutilHQInfo();
    platform::Data cut = RankingData(45, 0, 3, 11.0f, 20);
    cut.erase(cut.end() - 5, cut.end());
    Deliver(Answer(cut));
    EXPECT_EQ(Codes(*list), shown);
    // An empty answer empties the rows.
    list->FetchMutilHQInfo();
    Deliver(Answer({}));
    EXPECT_EQ(list->grid()->rows.size(), 0u);
}

TEST_F(RankingListTest, TitleTapsResortOnTheServer) {
    auto list = Make();
    list->view();  // loads the view
    Deliver(Answer(RankingData(45, 0, 20)));
    list->reloadTableViewDataSource(*list->grid(), true);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    ASSERT_EQ(list->startIndex(), 20u);
    Deliver(Answer(RankingData(45, 20, 20)));
    // Direction cycle on one column: 1, 2, 0; another column starts at 1.
    struct Tap {
        uint64_t col, type;
        uint16_t column, direction;
    };
    for (const Tap& t : {Tap{1, 1, 6, 1}, Tap{1, 2, 6, 2}, Tap{1, 0, 0, 0}, Tap{3, 1, 12, 1}}) {
        const size_t before = Requests().size();
        list->didSort(*list->grid(), t.col, t.type);
        ASSERT_EQ(Requests().size(), before + 1);
        const platform::Data r = LastRecord();
        EXPECT_EQ(U16(r, 15), t.column);
        EXPECT_EQ(U16(r, 23), t.direction);
        EXPECT_EQ(r[17], 0);  // back to the first page
        Deliver(Answer(RankingData(45, 0, 20)));
    }
    // A column past the set: nothing.
    const size_t before = Requests().size();
    list->didSort(*list->grid(), 9, 1);
    EXPECT_EQ(Requests().size(), before);
}

TEST_F(RankingListTest, RefreshOnTheClockOnlyWhileShown) {
    m_locator.GetCustomSetting()->nHQReflushTime = 3;
    auto list = Make();
    list->view();  // loads the view
    Deliver(Answer(RankingData(45, 0, 20)));
    m_driver.AdvanceClock(2900);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 1u);
    m_driver.AdvanceClock(100);
    m_driver.RunTurn();
    ASSERT_EQ(Requests().size(), 2u);
    // Leaving while that request waits keeps the timer; its answer is
    // dropped and stops the timer.
    list->viewDidDisappear(false);
    EXPECT_TRUE(list->timerRunning());
    const std::vector<std::string> shown = Codes(*list);
    Deliver(Answer(RankingData(45, 0, 5)));
    EXPECT_EQ(Codes(*list), shown);
    EXPECT_FALSE(list->timerRunning());
    m_driver.AdvanceClock(10000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 2u);
    // Coming back: a new timer, no request at once.
    list->viewWillAppear(false);
    EXPECT_TRUE(list->timerRunning());
    EXPECT_EQ(Requests().size(), 2u);
    m_driver.AdvanceClock(3000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 3u);
    // A request the bridge refuses is not pending.
    m_fake->SetAccept(0);
    Deliver(Answer(RankingData(45, 0, 20)));
    list->FetchMutilHQInfo();
    EXPECT_EQ(list->pendingRequests(), 0);
}

TEST_F(RankingListTest, PagingTexts) {
    auto list = Make();
    list->view();  // loads the view
    Deliver(Answer(RankingData(0, 0, 0)));
    EXPECT_EQ(list->getRefreshHeaderDataSource(*list->grid()), "已经是第一页 1/1(页)");
    EXPECT_EQ(list->getRefreshFooterDataSource(*list->grid()), "已经是最后一页 1/1(页)");
    list->reloadTableViewDataSource(*list->grid(), true);
    list->reloadTableViewDataSource(*list->grid(), false);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 1u);

    list->FetchMutilHQInfo();
    Deliver(Answer(RankingData(45, 0, 20)));
    // The grid's own pull starts its loading; the list ends it after 1 s.
    list->grid()->reloadTableViewDataSource(true);
    EXPECT_TRUE(list->grid()->isLoading());
    list->reloadTableViewDataSource(*list->grid(), true);
    m_driver.AdvanceClock(999);
    m_driver.RunTurn();
    EXPECT_TRUE(list->grid()->isLoading());
    m_driver.AdvanceClock(1);
    m_driver.RunTurn();
    EXPECT_FALSE(list->grid()->isLoading());
    EXPECT_EQ(list->startIndex(), 40u);
    EXPECT_EQ(list->getRefreshHeaderDataSource(*list->grid()), "前一页 3/3(页)");
    EXPECT_EQ(list->getRefreshFooterDataSource(*list->grid()), "已经是最后一页 3/3(页)");
    const size_t before = Requests().size();
    list->reloadTableViewDataSource(*list->grid(), true);  // the last page: nothing
    list->reloadTableViewDataSource(*list->grid(), false);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), before + 1);
    EXPECT_EQ(list->startIndex(), 20u);
}

TEST_F(RankingListTest, RowTapsRouteTheSecurityAndTheMoreRow) {
    auto list = Make();
    list->bcfgflag = true;
    list->m_nPageSize = 5;
    list->m_name = "样本榜";
    list->target = 1;
    auto cfg = std::make_shared<RecordingCfg>();
    list->cfgDelegate = cfg;
    list->view();                         // loads the view
    EXPECT_EQ(U16(LastRecord(), 21), 6);  // one row more than the page
    Deliver(Answer(RankingData(45, 0, 6)));
    EXPECT_TRUE(list->grid()->m_bmoreflag);
    EXPECT_EQ(list->grid()->rows.size(), 5u);
    EXPECT_EQ(cfg->sizes, (std::vector<size_t>{7}));
    list->FetchMutilHQInfo();
    Deliver(Answer(RankingData(45, 0, 6)));
    EXPECT_EQ(cfg->sizes, (std::vector<size_t>{7}));  // unchanged: not told again

    m_messages.clear();
    list->didSelectRow(*list->grid(), 0, 0);  // the header row
    list->didSelectRow(*list->grid(), 2, 1);
    list->didSelectRow(*list->grid(), 6, 0);  // the more row
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0]["MSGTYPE"].StringValue(), "GGVIEW");
    EXPECT_EQ(m_messages[0]["PARAM1"].IntValue(), 0);
    EXPECT_EQ(m_messages[0]["PARAM0"],
              platform::Value(platform::Array{platform::Dictionary{
                  {"ZQCODE", "R1"}, {"ZQNAME", "样本R1"}, {"ZQSETCODE", 0}, {"TARGET", 1}}}));
    EXPECT_EQ(m_messages[1]["MSGTYPE"].StringValue(), "MULTIHQVIEW");
    EXPECT_EQ(m_messages[1]["PARAM0"].StringValue(), "样本榜");
    EXPECT_EQ(m_messages[1]["PARAM2"].StringValue(), "TESTRANK");
    EXPECT_EQ(m_messages[1]["PARAM5"].IntValue(), 1);
}

TEST_F(RankingListTest, SectorListsAskTheirTypeAndSortTheAnswer) {
    auto list = Make(10005);
    list->view();  // loads the view
    ASSERT_EQ(Requests().back().name, "4657");
    const platform::Data r = LastRecord();
    ASSERT_EQ(r.size(), 20u);
    EXPECT_EQ(r[4], 4);
    platform::Data d(2, 0);
    Put16(d, 0, 2);
    for (float now : {990.0f, 1020.0f}) {
        for (int side = 0; side < 2; ++side) {
            platform::Data rec(80, 0);
            const std::string code = side == 0 ? (now < 1000 ? "BK0901" : "BK0902") : "600001";
            std::memcpy(rec.data() + 2, code.data(), code.size());
            std::memcpy(rec.data() + 68, &now, 4);
            const float close = 1000;
            std::memcpy(rec.data() + 76, &close, 4);
            d.insert(d.end(), rec.begin(), rec.end());
        }
    }
    Deliver(Answer(d));
    EXPECT_EQ(list->grid()->style, 2u);
    ASSERT_EQ(list->secuArray().size(), 2u);
    // Descending by the set's default sort: the rising sector first, and a
    // tap on the first row opens that sector.
    m_messages.clear();
    list->didSelectRow(*list->grid(), 1, 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "BK0902");
    EXPECT_EQ(m_messages[0]["PARAM0"][0]["TARGET"].IntValue(), 0);
}

}  // namespace
