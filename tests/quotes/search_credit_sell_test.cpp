// The stock search picking a security to sell from a margin account: the
// short-sell list shown first, the holdings filtered by the typed code, the
// sell buttons handing the row's own security back with the order screen's
// tag, and the cases that search as usual (buy side, no margin account, no
// trade login).
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "search_row_cell.h"
#include "stock_search_controller.h"
#include "stock_search_screen.h"
#include "trade_data_object.h"

namespace {

using quotes::StockSearchController;

// Two holdings: only the second one's code holds a "6".
const char kHoldingsReply[] =
    "0\r\nF140|证券代码|0|F141|证券名称|0|F201|可卖数量|0|\r\n"
    "000001|样本深股|300|\r\n600001|样本沪股|500|\r\n";
const char kShortSellReply[] =
    "0\r\nF140|证券代码|0|F141|证券名称|0|F200|可融数量|0|F5650|保证金|0|F5546|融券费率|0|\r\n"
    "600002|样本融券|1000|0.5|8.35|\r\n";

class CreditChooser : public quotes::SearchBuySellDelegate {
public:
    void OnSearchBuySell(int tag, const platform::Array& zqinfo) override {
        holdings.emplace_back(tag, zqinfo);
    }
    void OnSearchBuySell2(int tag, const platform::Array& zqinfo) override {
        shortSells.emplace_back(tag, zqinfo);
    }
    std::vector<std::pair<int, platform::Array>> holdings, shortSells;
};

class SearchCreditSellTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        m_data = std::make_shared<trade::EGetData>(m_fake.get());
        trade::ActiveTradeAccount login;
        login.account = "880001";
        login.branchId = "12";
        login.margin = true;
        m_data->OnTradeLoginSucceeded(login, "pw");
        m_chooser = std::make_shared<CreditChooser>();
    }
    std::shared_ptr<StockSearchController> Search(bool sell) {
        auto search = StockSearchController::CreateForTrade(m_locator, 7, sell, m_data);
        search->m_bsdelegate = m_chooser;
        return search;
    }
    // The calls of an operation after the first `from` calls.
    std::vector<std::string> Sent(const std::string& op, size_t from = 0) const {
        std::vector<std::string> out;
        const auto& calls = m_fake->Calls();
        for (size_t i = from; i < calls.size(); ++i)
            if (calls[i].op == op) out.push_back(calls[i].name);
        return out;
    }
    // Answers the pending trade queries: the short-sell one and the holdings.
    void AnswerQueries(const std::string& holdings = kHoldingsReply) {
        const std::vector<uint32_t> jobs = m_fake->Pending();
        ASSERT_EQ(jobs.size(), 2u);
        ASSERT_TRUE(m_fake->Answer(jobs[0], {{"ERR_CODE", 0}, {"KEY_DATA", kShortSellReply}}));
        ASSERT_TRUE(m_fake->Answer(jobs[1], {{"ERR_CODE", 0}, {"KEY_DATA", holdings}}));
        m_driver.RunTurn();
    }
    static std::string Code(const platform::Dictionary* entry) {
        return entry ? (*entry)["ZQCODE"].StringValue() : "(none)";
    }

    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<CreditChooser> m_chooser;
};

TEST_F(SearchCreditSellTest, ShortSellListFirstThenHoldingsFilteredByTheTypedCode) {
    auto search = Search(true);
    search->LoadHistory();
    ASSERT_TRUE(search->CreditSellState());
    search->viewWillAppear();
    // The short-sell query (3202, 2000 lines) goes before the holdings (1114).
    EXPECT_EQ(Sent("Call5xHCheck"), (std::vector<std::string>{"3202", "1114"}));
    EXPECT_NE(m_fake->Calls()[0].body.find("F1288=2000&"), std::string::npos);
    EXPECT_NE(m_fake->Calls()[1].body.find("F1288=1000&"), std::string::npos);
    EXPECT_TRUE(search->showsShortSellList());
    EXPECT_EQ(search->placeholder(), "请选择当前持仓股票");
    AnswerQueries();
    ASSERT_EQ(search->RowCount(), 2u);
    EXPECT_EQ(search->KindOfRow(0), StockSearchController::RowKind::kCreditTitle);
    const platform::Dictionary& borrow = *search->EntryOfRow(1);
    EXPECT_EQ(borrow["ZQCODE"].StringValue(), "600002");
    EXPECT_EQ(borrow["KMSL"].StringValue(), "1000");
    EXPECT_EQ(borrow["BZJZSL"].StringValue(), "0.5");
    EXPECT_EQ(borrow["RQLL"].StringValue(), "8.35");
    EXPECT_EQ(borrow["ZQSETCODE"].IntegerValue(), -1);

    // A typed key searches nothing: the holdings come back, filtered.
    search->ShowKeyValue("6", 0);
    EXPECT_TRUE(Sent("CallRaw").empty());
    EXPECT_FALSE(search->showsShortSellList());
    EXPECT_EQ(search->placeholder(), "请输入股票代码/首字母");
    ASSERT_EQ(search->RowCount(), 2u);
    EXPECT_EQ(Code(search->EntryOfRow(1)), "600001");
    // The sell button of that row hands over that holding, not the first.
    search->OnRqmc(1);
    ASSERT_EQ(m_chooser->holdings.size(), 1u);
    EXPECT_EQ(m_chooser->holdings[0].first, 7);
    EXPECT_EQ(m_chooser->holdings[0].second[0]["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(m_chooser->holdings[0].second[0]["KMSL"].StringValue(), "500");

    // Deleting the last character brings every holding back; a text no
    // code holds leaves the title alone.
    search->DeleteWithKeyType(0);
    EXPECT_EQ(search->RowCount(), 3u);
    search->ShowKeyValue("9", 0);
    EXPECT_EQ(search->RowCount(), 1u);
    search->SelectRow(0);  // the title does nothing
    search->SelectRow(1);  // nor a row without an entry
    EXPECT_EQ(m_chooser->holdings.size(), 1u);
    EXPECT_TRUE(Sent("CallRaw").empty());
}

TEST_F(SearchCreditSellTest, ShortSellChoiceAndEveryAppearanceAsksAgain) {
    auto search = Search(true);
    search->LoadHistory();
    search->viewWillAppear();
    AnswerQueries();
    search->SelectRow(1);
    ASSERT_EQ(m_chooser->shortSells.size(), 1u);
    EXPECT_EQ(m_chooser->shortSells[0].first, 7);
    EXPECT_EQ(m_chooser->shortSells[0].second[0]["ZQCODE"].StringValue(), "600002");
    EXPECT_TRUE(m_chooser->holdings.empty());
    // The field taking the focus brings the holdings.
    search->OnFieldEditing();
    EXPECT_FALSE(search->showsShortSellList());
    EXPECT_EQ(search->RowCount(), 3u);
    // The next appearance shows the short-sell list again and asks anew.
    search->viewWillAppear();
    EXPECT_TRUE(search->showsShortSellList());
    EXPECT_EQ(m_fake->Pending().size(), 2u);
    EXPECT_EQ(search->RowCount(), 1u);  // until the answers come
}

TEST_F(SearchCreditSellTest, FailedReplyLeavesItsListEmpty) {
    auto search = Search(true);
    search->viewWillAppear();
    const std::vector<uint32_t> jobs = m_fake->Pending();
    ASSERT_EQ(jobs.size(), 2u);
    ASSERT_TRUE(m_fake->Answer(jobs[0], {{"ERR_CODE", -102}, {"ERR_INFO", "断线"}}));
    ASSERT_TRUE(m_fake->Answer(jobs[1], {{"ERR_CODE", 0}, {"KEY_DATA", kHoldingsReply}}));
    m_driver.RunTurn();
    EXPECT_TRUE(search->shortSellList().empty());
    EXPECT_EQ(search->RowCount(), 1u);
    search->ProcessXyRqTitle();
    EXPECT_EQ(search->RowCount(), 3u);
}

TEST_F(SearchCreditSellTest, OutsideTheCreditSellStateTheTradeModeSearches) {
    struct Case {
        const char* what;
        bool sell, margin, loggedIn;
    } cases[] = {{"buy side", false, true, true},
                 {"ordinary account", true, false, true},
                 {"no trade login", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t from = m_fake->Calls().size();
        m_data->clientinfos->m_bxyjyflag = c.margin;
        m_data->tradeLoginFlag = c.loggedIn;
        auto search = Search(c.sell);
        search->LoadHistory();
        search->viewWillAppear();
        EXPECT_FALSE(search->CreditSellState());
        EXPECT_TRUE(Sent("Call5xHCheck", from).empty());
        search->ShowKeyValue("6", 0);
        EXPECT_EQ(Sent("CallRaw", from).size(), 1u);
    }
}

TEST_F(SearchCreditSellTest, KeysTellTheTradeLoginTheUserIsActive) {
    auto search = Search(false);
    m_data->clientinfos->m_nlastjyopertime = -1;
    search->ShowKeyValue("6", 0);
    EXPECT_NE(m_data->clientinfos->m_nlastjyopertime, -1);
}

TEST_F(SearchCreditSellTest, ScreenShowsTitleAmountsAndSellButtons) {
    auto search = Search(true);
    auto screen = std::make_shared<quotes::StockSearchScreen>(m_locator, search);
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    AnswerQueries();
    EXPECT_EQ(screen->field()->placeholder(), "请选择当前持仓股票");
    ui::TableView& table = *screen->tableView();
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 50);
    auto* title = dynamic_cast<quotes::SearchRowCell*>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(title, nullptr);
    std::vector<std::string> texts;
    for (const auto& sub : title->contentView().subviews())
        if (auto* label = dynamic_cast<ui::Label*>(sub.get());
            label && label != &title->textLabel())
            texts.push_back(label->text());
    EXPECT_EQ(texts,
              (std::vector<std::string>{"以下为融券卖出标的", "证券名称", "证券代码", "可融数量"}));
    // Typing switches to the holdings; the button of the filtered row sells
    // that row's holding.
    m_driver.Tap(*screen->field());
    m_driver.TypeText("6");
    m_driver.RunTurn();
    auto* row = dynamic_cast<quotes::SearchRowCell*>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(row, nullptr);
    ui::Button* sell = nullptr;
    std::vector<std::string> rowTexts;
    for (const auto& sub : row->contentView().subviews()) {
        if (auto* b = dynamic_cast<ui::Button*>(sub.get())) sell = b;
        if (auto* label = dynamic_cast<ui::Label*>(sub.get()); label && label != &row->textLabel())
            rowTexts.push_back(label->text());
    }
    EXPECT_EQ(row->textLabel().text(), "样本沪股");
    EXPECT_EQ(rowTexts, (std::vector<std::string>{"600001", "500股"}));
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->currentTitle(), "担保品卖出");
    m_driver.Tap(*sell);
    m_driver.RunTurn();
    ASSERT_EQ(m_chooser->holdings.size(), 1u);
    EXPECT_EQ(m_chooser->holdings[0].second[0]["ZQCODE"].StringValue(), "600001");
}

}  // namespace
