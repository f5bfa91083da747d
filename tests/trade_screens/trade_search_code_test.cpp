// The trade code search over the fake session manager: the code search
// request and its answers, the history file, the sellable holdings of each
// host type with their filter and sell buttons, "进入" and the pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "screen_registry.h"
#include "session_call_param.h"
#include "test_pictures.h"
#include "text/text_encoding.h"
#include "trade_search_choices.h"
#include "trade_account_registry.h"
#include "trade_code_search_screen.h"
#include "trade_search_screens.h"
#include "ui/alert_view.h"
#include "ui/bitmap.h"

namespace {

using platform::Dictionary;

// A code search answer of (market, code, name) records.
Dictionary TradeSearchCodeResults(
    const std::vector<std::tuple<int, std::string, std::string>>& rows) {
    std::string area;
    for (const auto& [market, code, name] : rows) {
        area += char(market);
        area += code + '\0' + platform::Utf8ToGb18030(name).text + '\0' + "X" + '\0' +
                std::string(4, '\0');
    }
    platform::Data d{uint8_t(rows.size()), 0, uint8_t(area.size()), uint8_t(area.size() >> 8)};
    d.insert(d.end(), area.begin(), area.end());
    return Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Value(d)}};
}

// A trade answer with the code, name and sellable quantity columns.
Dictionary TradeSearchHoldings(const std::vector<std::vector<std::string>>& rows) {
    std::string out = "0|" + std::to_string(rows.size()) + "|\r\nF140|f|0|F141|f|0|F201|f|0|\r\n";
    for (const auto& row : rows) {
        for (const auto& v : row) out += v + "|";
        out += "\r\n";
    }
    return Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", out}};
}

class TradeSearchCodeTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        std::filesystem::remove(trade::TradeCodeSearch::HistoryPath());
        m_registry.SetSessionMgr(m_fake.get());
        trade::RegisterTradeSearchScreens(m_screens, m_locator, m_registry);
    }
    void TearDown() override {
        while (ui::AlertView::Showing() != nullptr) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        ScreenTest::TearDown();
    }
    std::shared_ptr<trade::TradeCodeSearchScreen> Open(Dictionary params,
                                                       ui::TestDriver* driver = nullptr) {
        ui::TestDriver& d = driver ? *driver : m_driver;
        shell::ScreenRequest request;
        request.key = trade::kTradeCodeSearchKey;
        request.params = std::move(params);
        auto screen =
            std::dynamic_pointer_cast<trade::TradeCodeSearchScreen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        if (!screen) return screen;
        screen->setOrderDelegate(&m_choices);
        ui::ViewController::SetRootViewController(d, screen);
        d.RunTurn();
        return screen;
    }
    // Logs an account of the host type in on a trade session of the fake.
    void LogIn(int16_t hostType, std::vector<std::pair<int, std::string>> shareholders = {}) {
        auto info = trade::ZavDI50ClientInfo::Create();
        auto connected = std::make_shared<SessionCallParam>(std::make_shared<platform::Object>(),
                                                            platform::Operation2());
        info->sessionid = int32_t(m_fake->TCJYConnectSession(connected, ""));
        info->inputsave.account = "880" + std::to_string(hostType);
        info->inputsave.hostType = hostType;
        info->inputsave.accoutType = 8;
        info->inputsave.setPassword("pw");
        for (const auto& [kind, code] : shareholders) {
            auto gd = std::make_shared<trade::GDInfo>();
            gd->zhlb = kind;
            gd->gddm = code;
            info->gdinfo.push_back(gd);
        }
        ASSERT_TRUE(m_registry.AddClient(*info));
        m_session = info->sessionid;
    }
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& op) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == op) out.push_back(c);
        return out;
    }
    void AnswerJob(uint32_t job, const Dictionary& answer, ui::TestDriver* driver = nullptr) {
        ASSERT_TRUE(m_fake->Answer(job, answer));
        (driver ? *driver : m_driver).RunTurn();
    }
    void AnswerLatest(const Dictionary& answer, ui::TestDriver* driver = nullptr) {
        ASSERT_FALSE(m_fake->Pending().empty());
        AnswerJob(m_fake->Pending().back(), answer, driver);
    }
    std::vector<std::string> Codes(trade::TradeCodeSearchScreen& screen) {
        std::vector<std::string> out;
        auto& s = screen.search();
        for (size_t row = 0; row < s.RowCount(); ++row) {
            const size_t i = s.EntryIndexOfRow(row);
            out.push_back(i == std::string::npos ? "-" : s.list()[i]["ZQCODE"].StringValue());
        }
        return out;
    }

    trade::TradeAccountRegistry m_registry;
    shell::ScreenRegistry m_screens;
    TradeSearchChoices m_choices;
    int32_t m_session = -1;
};

TEST_F(TradeSearchCodeTest, RequestRecordCarriesTextCountAndMarketBits) {
    struct Case {
        unsigned stockType;
        bool futures, us;
        uint8_t bits;
    } cases[] = {{0, false, false, 70},
                 {2, false, false, 70},
                 {3, false, false, 10},
                 {3, true, true, 58},
                 {1, true, false, 86}};
    for (const Case& c : cases) {
        auto custom = m_locator.GetCustomSetting();
        custom->bshowqh = c.futures;
        custom->bshowus = c.us;
        auto screen = Open({{"stockType", int(c.stockType)}});
        ASSERT_TRUE(screen);
        screen->ShowKeyValue("60", 0);
        const auto calls = CallsOf("CallRaw");
        ASSERT_FALSE(calls.empty());
        const std::string& body = calls.back().body;
        ASSERT_EQ(body.size(), 107u);
        EXPECT_EQ(calls.back().name, "10003");
        EXPECT_EQ(calls.back().sessionType, 0);
        EXPECT_EQ(body.substr(0, 3), std::string("60\0", 3));
        EXPECT_EQ(uint8_t(body[55]), 12);
        EXPECT_EQ(uint8_t(body[56]), c.bits) << "order kind " << c.stockType;
    }
}

TEST_F(TradeSearchCodeTest, EveryKeySearchesAndTheLastAnswerFillsTheList) {
    auto screen = Open({});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0) << "no history, no clear row";
    for (const char* key : {"6", "0", "0"}) screen->ShowKeyValue(key, 0);
    const auto pending = m_fake->Pending();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(screen->field()->text(), "600");
    AnswerJob(pending[2], TradeSearchCodeResults({{1, "600000", "样本银行"}}));
    AnswerJob(pending[0], TradeSearchCodeResults({{1, "600000", "样本银行"},
                                                  {0, "000600", "样本建投"},
                                                  {31, "00600", "样本港股"}}));
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"600000", "000600", "00600"}))
        << "the answer that arrives last fills the list";
    EXPECT_EQ(screen->search().list()[2]["TARGET"].IntegerValue(), 1);
    EXPECT_EQ(screen->search().list()[0]["ZQNAME"].StringValue(), "样本银行");

    // The keyboard's code 1 replaces the text and searches; 11 only empties.
    screen->search().DidSelectKey(1);
    EXPECT_EQ(screen->field()->text(), "999999");
    EXPECT_EQ(m_fake->Pending().size(), 2u);
    screen->search().DidSelectKey(11);
    EXPECT_EQ(screen->field()->text(), "");
    EXPECT_EQ(Codes(*screen).size(), 3u) << "the results stay";

    // In the background nothing is sent and answers are dropped.
    m_core.SetBackGroundFlag(true);
    screen->ShowKeyValue("1", 0);
    EXPECT_EQ(m_fake->Pending().size(), 2u);
    AnswerLatest(TradeSearchCodeResults({}));
    EXPECT_EQ(Codes(*screen).size(), 3u);
}

TEST_F(TradeSearchCodeTest, HistoryKeepsFifteenChosenByCodeAndComesBackWithItsClearRow) {
    {
        auto screen = Open({{"hostType", 0}});
        ASSERT_TRUE(screen);
        screen->ShowKeyValue("6", 0);
        AnswerLatest(TradeSearchCodeResults({{1, "600000", "样本银行"}}));
        ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(cell, nullptr);
        m_driver.Tap(*cell);
        m_driver.RunTurn();
        EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"buysell 0/0 600000"}));
    }
    auto screen = Open({});
    ASSERT_TRUE(screen);
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"600000", "-"}));
    EXPECT_NE(m_driver.FindByText("点击清除历史查询记录"), nullptr);

    // A search answer without records keeps the history flag: the clear row.
    screen->ShowKeyValue("9", 0);
    AnswerLatest(TradeSearchCodeResults({}));
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"-"}));

    auto& search = screen->search();
    for (int i = 1; i <= 15; ++i)
        search.SaveFilter({{"ZQCODE", std::to_string(600100 + i)},
                           {"ZQNAME", "n"},
                           {"ZQSETCODE", 1},
                           {"TARGET", 0}});
    ASSERT_EQ(search.history().size(), 15u);
    EXPECT_EQ(search.history().front()["ZQCODE"].StringValue(), "600101") << "oldest dropped";
    const std::string moved = search.history()[3]["ZQCODE"].StringValue();
    search.SaveFilter({{"ZQCODE", moved}, {"ZQNAME", "n"}, {"ZQSETCODE", 0}, {"TARGET", 0}});
    EXPECT_EQ(search.history().size(), 15u) << "same code, other market: one entry";
    EXPECT_EQ(search.history().back()["ZQCODE"].StringValue(), moved);
    EXPECT_EQ(search.history().back()["ZQSETCODE"].IntegerValue(), 0);

    // Deleting the last character shows the history again; the clear row clears it.
    search.SetText("6");
    search.DeleteWithKeyType();
    EXPECT_TRUE(search.showsHistory());
    EXPECT_EQ(search.RowCount(), 16u);
    screen->didSelectRowAtIndexPath(*screen->tableView(), {0, 15});
    EXPECT_EQ(search.RowCount(), 0u);
    auto reopened = Open({});
    EXPECT_EQ(reopened->search().RowCount(), 0u) << "the file holds the empty history";
}

TEST_F(TradeSearchCodeTest, SellSideListsSellableHoldingsAndFiltersThem) {
    LogIn(0);
    auto screen = Open({{"buysellflag", 1}});
    ASSERT_TRUE(screen);
    const auto queries = CallsOf("Call5xHCheck");
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].name, "1114");
    EXPECT_EQ(queries[0].sessionType, m_session);
    EXPECT_EQ(m_fake->Calls().size(), CallsOf("Call5xHCheck").size() + 1) << "no code search";
    AnswerLatest(TradeSearchHoldings({{"600000", "样本银行", "100.6"},
                                      {"600001", "零股", "0"},
                                      {"600002", "负数", "-5"},
                                      {"000001", "样本平安", "300"}}));
    auto& search = screen->search();
    EXPECT_TRUE(search.fetchedHoldings());
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"-", "600000", "000001"}));
    EXPECT_EQ(search.list()[0]["KMSL"].StringValue(), "101");
    EXPECT_EQ(search.list()[0]["ZQSETCODE"].IntegerValue(), -1);
    EXPECT_NE(m_driver.FindByText("以下为可卖出股份信息"), nullptr);

    struct Filter {
        const char* text;
        std::vector<std::string> codes;
    } filters[] = {{"00", {"-", "600000", "000001"}}, {"6000", {"-", "600000"}}, {"X", {"-"}}};
    for (const Filter& f : filters) {
        search.TextChanged(f.text);
        EXPECT_EQ(Codes(*screen), f.codes) << f.text;
    }
    EXPECT_EQ(CallsOf("CallRaw").size(), 0u);

    // The sell button of the row hands the holding on; "进入" wants 6 characters.
    search.TextChanged("");
    m_driver.RunTurn();
    ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    ui::Button* sell = nullptr;
    for (const auto& sub : cell->contentView().subviews())
        if (auto* b = dynamic_cast<ui::Button*>(sub.get())) sell = b;
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->currentTitle(), "卖出");
    m_driver.Tap(*sell);
    m_driver.RunTurn();
    EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"buysell 0/1 000001"}));
    EXPECT_EQ(m_choices.entries[0]["DICTFLAG"].IntegerValue(), 6);

    // A refused query adds nothing; every appearance asks again.
    screen->OnFlush();
    AnswerLatest(Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "refused"}});
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"-"}));
}

// The sell list's pull-to-refresh asks for the holdings again; its answer,
// refused or not, ends the refresh.
TEST_F(TradeSearchCodeTest, SellListPullQueriesTheHoldingsAgainUntilTheAnswer) {
    LogIn(0);
    auto screen = Open({{"buysellflag", 1}});
    ASSERT_TRUE(screen);
    AnswerLatest(TradeSearchHoldings({{"600000", "样本银行", "100"}}));
    const std::vector<ui::View*> headers = m_driver.FindByClass("PullRefreshView");
    ASSERT_EQ(headers.size(), 1u);
    auto& header = static_cast<ui::PullRefreshView&>(*headers[0]);
    EXPECT_EQ(header.indicator().style(), ui::ActivityIndicatorStyle::kWhite);
    ui::TableView& table = *screen->tableView();

    const ui::Point from = ui::TestDriver::CenterOf(table);
    m_driver.Drag(from, {from.x, from.y + 200}, 10);
    m_driver.AdvanceClock(300);
    const auto queries = CallsOf("Call5xHCheck");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[1].name, "1114");
    EXPECT_EQ(header.state(), ui::PullRefreshView::State::kLoading);
    EXPECT_EQ(table.contentOffset().y, -ui::PullRefreshView::kThreshold);

    AnswerLatest(Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "refused"}});
    m_driver.AdvanceClock(400);
    EXPECT_EQ(header.state(), ui::PullRefreshView::State::kNormal);
    EXPECT_EQ(table.contentOffset().y, 0);
    EXPECT_EQ(Codes(*screen), (std::vector<std::string>{"-"}));
}

TEST_F(TradeSearchCodeTest, CreditAndHongKongAccountsQueryTheirOwnLists) {
    LogIn(1);
    auto credit = Open({{"hostType", 1}, {"buysellflag", 1}, {"stockType", 0}});
    ASSERT_TRUE(credit);
    auto queries = CallsOf("Call5xHCheck");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].name, "1114");
    EXPECT_EQ(queries[1].name, "3232");
    const auto pending = m_fake->Pending();
    AnswerJob(pending[1], TradeSearchHoldings({{"600010", "融券标的", "200"}}));
    AnswerJob(pending[0], TradeSearchHoldings({{"600000", "担保品", "100"}}));
    EXPECT_EQ(Codes(*credit), (std::vector<std::string>{"-", "600010", "600000"}))
        << "both answers, in the order they arrive";
    EXPECT_NE(m_driver.FindByText("以下为可卖出标的信息"), nullptr);
    EXPECT_NE(m_driver.FindByText("融券卖出"), nullptr);
    EXPECT_NE(m_driver.FindByText("担保品卖出"), nullptr);
    credit->search().OnSell(0);
    credit->search().OnSell(1);
    credit->search().OnSell(7);
    EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"buysell2 600010", "buysell 1/1 600000"}));

    struct Kind {
        int host, stockType;
        std::vector<std::string> functions;
    } kinds[] = {{1, 1, {"1114"}}, {1, 2, {"3232"}}, {1, 3, {}}, {0, 2, {"1114"}}};
    for (const Kind& k : kinds) {
        const size_t before = CallsOf("Call5xHCheck").size();
        Open({{"hostType", k.host}, {"buysellflag", 1}, {"stockType", k.stockType}});
        std::vector<std::string> sent;
        for (size_t i = before; i < CallsOf("Call5xHCheck").size(); ++i)
            sent.push_back(CallsOf("Call5xHCheck")[i].name);
        if (k.host == 0)
            EXPECT_TRUE(sent.empty()) << "no normal account logged in";
        else
            EXPECT_EQ(sent, k.functions) << k.host << "/" << k.stockType;
    }

    // Hong Kong orders on a normal account: 1458 with the shareholder of kind 1.
    LogIn(0, {{0, "0001"}, {1, "A123"}});
    const size_t before = CallsOf("Call5xHCheck").size();
    Open({{"hostType", 0}, {"buysellflag", 1}, {"stockType", 3}});
    queries = CallsOf("Call5xHCheck");
    ASSERT_EQ(queries.size(), before + 1);
    EXPECT_EQ(queries.back().name, "1458");
    EXPECT_NE(queries.back().body.find("A123"), std::string::npos);
}

TEST_F(TradeSearchCodeTest, JoinChecksTheCodeLengthOfTheOrderKind) {
    struct Case {
        int stockType;
        const char* text;
        const char* handed;  // nullptr: the alert
        const char* alert;
    } cases[] = {{3, "00700", "code 0/0 00700", nullptr},
                 {3, "600000", nullptr, "请输入正确的港股代码"},
                 {0, "60000", nullptr, "请输入6位证券代码"},
                 {0, "600000", "code 0/0 600000", nullptr},
                 {2, "600000", "code1 600000", nullptr}};
    for (const Case& c : cases) {
        m_choices.calls.clear();
        auto screen = Open({{"stockType", c.stockType}});
        ASSERT_TRUE(screen);
        screen->search().SetText(c.text);
        m_driver.Tap(*screen->joinButton());
        m_driver.RunTurn();
        if (c.handed) {
            EXPECT_EQ(m_choices.calls, (std::vector<std::string>{c.handed}));
            EXPECT_EQ(ui::AlertView::Showing(), nullptr);
        } else {
            EXPECT_TRUE(m_choices.calls.empty());
            ASSERT_NE(ui::AlertView::Showing(), nullptr) << c.text;
            EXPECT_EQ(ui::AlertView::Showing()->message(), c.alert);
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        EXPECT_EQ(screen->search().text(), c.text) << "the text is kept";
    }
}

// At a desk: the code typed on the keyboard and Return go on as 进入 does,
// to the order form (the keyboard's own 确定 only closes it).
TEST_F(TradeSearchCodeTest, AtADeskReturnIsTheJoinButton) {
    auto screen = Open({});
    ASSERT_TRUE(screen);
    m_driver.Tap(*screen->field());
    m_driver.RunTurn();
    ASSERT_TRUE(screen->field()->isFirstResponder());
    m_driver.TypeText("600000");
    EXPECT_EQ(screen->search().text(), "600000");
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    m_driver.RunTurn();
    EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"code 0/0 600000"}));
}

TEST_F(TradeSearchCodeTest, Pictures) {
    const std::string folder = testsupport::PicturesFolder("trade_search_pictures");
    LogIn(0);
    for (int skin : {0, 1})
        for (double scale : {1.0, 2.0})
            for (int side : {0, 1}) {
                SetSkin(skin);
                ui::TestDriver driver(ui::kScreen47Inch, scale);
                auto screen = Open({{"buysellflag", side}}, &driver);
                ASSERT_TRUE(screen);
                if (side == 0) {
                    screen->ShowKeyValue("60", 0);
                    AnswerLatest(TradeSearchCodeResults({{1, "600000", "样本银行"},
                                                         {0, "000600", "样本建投"},
                                                         {31, "00600", "样本港股"}}),
                                 &driver);
                } else {
                    AnswerLatest(TradeSearchHoldings({{"600000", "样本银行", "1200"},
                                                      {"000001", "样本平安", "300"}}),
                                 &driver);
                }
                driver.AdvanceClock(400);
                const std::string path = folder + "/" + (side ? "sell_" : "buy_") +
                                         (skin ? "black" : "white") + "@" +
                                         std::to_string(int(scale)) + "x.png";
                ASSERT_TRUE(driver.Render().SavePng(path)) << path;
                ui::ViewController::ClearRootViewController(driver);
                driver.RunTurn();
            }
}

}  // namespace
