// The combined quote page over the fake session manager: request batches
// and groups, answers matched to rows (whole entries only, no more than
// asked), local sorting with the ten-thousand unit, the refresh timer on
// the clock seam and a row tap that routes "GGVIEW".
#include "combined_quote_page.h"

#include <cstring>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "multi_hq_xml_util.h"
#include "text/text_encoding.h"
#include "ui/navigation_controller.h"

namespace {

using quotes::EZavCombHQController;

void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

struct Entry {
    int16_t setcode;
    std::string code;
    float close, now;
    int32_t volume;
};

// A combined answer of mask CLOSE|NOW|VOL.
platform::Data CombinedData(const std::vector<Entry>& entries, int16_t count = -2) {
    platform::Data d(26, 0);
    d[0] = 0x31;
    Put16(d, 24, uint16_t(count == -2 ? int16_t(entries.size()) : count));
    for (const Entry& e : entries) {
        platform::Data r(80, 0);
        Put16(r, 0, uint16_t(e.setcode));
        std::memcpy(r.data() + 2, e.code.data(), e.code.size());
        const std::string name = platform::Utf8ToGb18030("新" + e.code).text;
        std::memcpy(r.data() + 24, name.data(), name.size());
        std::memcpy(r.data() + 68, &e.close, 4);
        std::memcpy(r.data() + 72, &e.now, 4);
        std::memcpy(r.data() + 76, &e.volume, 4);
        d.insert(d.end(), r.begin(), r.end());
    }
    return d;
}

platform::Dictionary Secu(const std::string& code, int setcode, int target) {
    return {{"ZQCODE", code}, {"ZQNAME", "旧" + code}, {"ZQSETCODE", setcode}, {"TARGET", target}};
}

class CombinedQuotePageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto set = std::make_shared<core::multiHqInfo>();
        set->nodeName = "TESTCOMB";
        set->ulMask = 0x31;
        const std::pair<const char*, int> cols[] = {
            {"名称", 0}, {"最新", 6}, {"涨幅", 14}, {"成交量", 9}};
        for (const auto& [name, id] : cols)
            set->hqmxArray.push_back(
                std::make_shared<core::multiHqmx>(core::multiHqmx{name, 80, id}));
        m_locator.GetMultiHqXmlUtil()->multiHqXmlArray.push_back(set);
        m_locator.GetCustomSetting()->nHQReflushTime = 5;
        m_page = std::make_shared<EZavCombHQController>(m_locator);
        m_page->coltypeID = "TESTCOMB";
        m_page->vcdelegate = [this](const platform::Dictionary& m) { m_messages.push_back(m); };
    }
    std::vector<FakeSessionMgr::Call> Requests() const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "CallRedirectJob") out.push_back(c);
        return out;
    }
    // Answers the pending request made `index`-th (0 the first).
    void Deliver(size_t index, const platform::Dictionary& answer) {
        const auto pending = m_fake->Pending();
        ASSERT_LT(index, pending.size());
        ASSERT_TRUE(m_fake->Answer(pending[index], answer));
        m_driver.RunTurn();
    }
    std::vector<std::string> Column(size_t c) const {
        std::vector<std::string> out;
        for (const auto& r : m_page->grid()->rows) out.push_back(r.values[c]);
        return out;
    }

    std::shared_ptr<EZavCombHQController> m_page;
    std::vector<platform::Dictionary> m_messages;
};

platform::Dictionary Answer(platform::Data data, int err = 0) {
    return {{"ERR_CODE", err}, {"KEY_DATA", platform::Value(std::move(data))}};
}

TEST_F(CombinedQuotePageTest, BatchesOfEightyAndTheHongKongGroup) {
    std::vector<platform::Dictionary> secus;
    for (int i = 0; i < 81; ++i) secus.push_back(Secu("A" + std::to_string(i), 0, 0));
    secus.push_back(Secu("00700", 71, 1));
    secus.push_back(Secu("600001", 1, 1));
    m_locator.SetGgL2Hqflag(true);
    m_page->setSecuArray(secus);
    EXPECT_TRUE(Requests().empty());  // not before the view loads
    m_page->view();
    const auto r = Requests();
    ASSERT_EQ(r.size(), 4u);
    auto count = [](const FakeSessionMgr::Call& c) { return uint8_t(c.body[22]); };
    EXPECT_EQ(count(r[0]), 80);
    EXPECT_EQ(count(r[1]), 1);
    EXPECT_EQ(count(r[2]), 1);  // target 1
    EXPECT_EQ(r[2].body.substr(26, 6), "600001");
    EXPECT_EQ(r[3].sessionType, 1);  // Hong Kong level 2
    EXPECT_EQ(uint8_t(r[3].body[24]), 31);
    EXPECT_EQ(m_messages.size(), 1u);  // one "RefreshSart" for all batches
    // No securities: no request and no announcement.
    auto empty = std::make_shared<EZavCombHQController>(m_locator);
    empty->view();
    EXPECT_EQ(Requests().size(), 4u);
}

TEST_F(CombinedQuotePageTest, AnswersFillTheirRowsAndSortLocally) {
    m_page->setSecuArray({Secu("000001", 0, 0), Secu("000002", 0, 0), Secu("000001", 0, 1)});
    m_page->view();
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"--", "--", "--"}));
    // The target-0 answer: one security twice (asked 2: the third entry is
    // not read), the target-1 row untouched.
    Deliver(0, Answer(CombinedData({{0, "000002", 10, 11, 123456},
                                    {0, "000001", 0, 9, 99999},
                                    {0, "000002", 10, 99, 1}})));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"9.00", "11.00", "--"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"--", "10.00%", "--"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"99999", "12.3万", "--"}));
    EXPECT_EQ(m_page->grid()->rows[0].name, "新000001");
    // Descending by volume: 12.3万 counts 123000 and comes first.
    m_page->didSort(*m_page->grid(), 3, 1);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"12.3万", "99999", "--"}));
    // The target-1 answer, cut inside its second entry: the whole entry
    // before the cut fills the target-1 row; the sort is applied again.
    Deliver(0, Answer([] {
                auto d = CombinedData({{0, "000001", 1, 2, 5}, {0, "000002", 1, 3, 7}}, 2);
                d.erase(d.end() - 10, d.end());
                return d;
            }()));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"12.3万", "99999", "5"}));
    // Unsorted: back to the given order.
    m_page->didSort(*m_page->grid(), 3, 0);
    EXPECT_EQ(m_page->grid()->rows[0].code, "000001");
    EXPECT_EQ(m_page->grid()->rows[2].target, 1);
    // A row tap opens the stock page of that row's security.
    m_messages.clear();
    m_page->didSelectRow(*m_page->grid(), 3, 2);
    m_page->didSelectRow(*m_page->grid(), 0, 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0]["MSGTYPE"].StringValue(), "GGVIEW");
    EXPECT_EQ(m_messages[0]["PARAM0"][0]["TARGET"].IntValue(), 1);
    EXPECT_EQ(m_messages[0]["PARAM0"][0]["ZQCODE"].StringValue(), "000001");
}

TEST_F(CombinedQuotePageTest, RefreshesOnTheClockWhileShown) {
    m_page->setSecuArray({Secu("000001", 0, 0)});
    m_page->view();
    EXPECT_EQ(Requests().size(), 1u);
    m_driver.AdvanceClock(5000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 2u);
    m_page->viewDidDisappear(false);
    m_driver.AdvanceClock(20000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 2u);
    m_page->viewWillAppear(false);
    EXPECT_EQ(Requests().size(), 2u);
    m_driver.AdvanceClock(5000);
    m_driver.RunTurn();
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(m_page->getRefreshHeaderDataSource(*m_page->grid()), "总计 1(条)");
}

// Hidden-load mode: the rows are built without a request or a timer; a
// fetch asked for by the owner hands the answered rows, with the page's
// index, to the delegate instead of redrawing the grid.
TEST_F(CombinedQuotePageTest, HiddenLoadHandsTheRowsToItsDelegate) {
    std::vector<std::vector<std::string>> handed;
    std::vector<int32_t> indexes;
    m_page->nindex = 7;
    m_page->m_delegate = [&](const std::vector<quotes::QuoteGridRow>& rows, int32_t index) {
        std::vector<std::string> codes;
        for (const auto& r : rows) codes.push_back(r.code + ":" + r.values[0]);
        handed.push_back(codes);
        indexes.push_back(index);
    };
    m_page->OnHideLoad();
    m_page->setSecuArray({Secu("000001", 0, 0), Secu("000002", 0, 0)});
    ASSERT_NE(m_page->grid(), nullptr);
    EXPECT_EQ(m_page->grid()->rows.size(), 2u);
    m_driver.AdvanceClock(20000);
    const size_t asked = Requests().size();
    m_page->viewWillAppear(false);
    m_driver.AdvanceClock(20000);
    EXPECT_EQ(Requests().size(), asked);  // no timer, ever

    m_page->FetchCombHQInfo();
    ASSERT_EQ(Requests().size(), asked + 1);
    Deliver(m_fake->Pending().size() - 1,
            Answer(CombinedData({{0, "000002", 10, 11, 5}, {0, "000001", 20, 19, 6}})));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(indexes, std::vector<int32_t>{7});
    EXPECT_EQ(handed[0], (std::vector<std::string>{"000001:19.00", "000002:11.00"}));
    // An error answer hands nothing.
    m_page->FetchCombHQInfo();
    Deliver(m_fake->Pending().size() - 1, Answer({}, -1));
    EXPECT_EQ(handed.size(), 1u);
}

// Each appearance shows the navigation bar again: a page pushed over a
// screen that hid its bar must not come up without one.
TEST_F(CombinedQuotePageTest, AppearingShowsTheNavigationBar) {
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    nav->setNavigationBarHidden(true);
    nav->pushViewController(m_page, false);
    m_driver.AdvanceClock(500);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    ui::ViewController::ClearRootViewController(m_driver);
}

}  // namespace
