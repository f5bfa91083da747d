// The credit buy search: the broker's list files read into entries, and
// the picker over them: the file of the broker and list kind, the filter,
// the add-to-self-selected tags, "进入" and the two ways a row is handed on.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "credit_buy_list.h"
#include "credit_buy_search_screen.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_search_choices.h"
#include "trade_search_screens.h"
#include "ui/alert_view.h"
#include "zxg_manager.h"

namespace {

using platform::Dictionary;

std::vector<std::string> TradeSearchCreditCodes(const std::vector<Dictionary>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e["ZQCODE"].StringValue() + ":" +
                      std::to_string(e["ZQSETCODE"].IntegerValue()));
    return out;
}

TEST(TradeSearchCreditList, ReadsCodeNameAndMarketColumns) {
    struct Case {
        const char* what;
        const char* json;
        std::vector<std::string> entries;
    } cases[] = {
        {"markets from the code's first character",
         R"([0, 0, [[140], [141]], ["600000", "甲"], ["000001", "乙"], ["399001", "丙"],
             ["200001", "丁"], ["900000", "戊"]])",
         {"600000:1", "000001:0", "399001:0", "200001:-1", "900000:-1"}},
        {"market column, an empty cell is -1, a text field number counts",
         R"([0, 0, [["141"], [125], [140]], ["甲", "1", "600000"], ["乙", "", "000001"]])",
         {"600000:1", "000001:-1"}},
        {"rows without code or name skipped; a row short of the market column",
         R"([0, 0, [[140], [141], [125]], ["", "甲", "1"], ["600000", ""], ["600001", "乙"],
             ["000002", "丙", "0"]])",
         {"600001:-1", "000002:0"}},
        {"the last of two code columns",
         R"([0, 0, [[140], [141], [140]], ["1", "甲", "600003"]])",
         {"600003:1"}},
        {"no name column", R"([0, 0, [[140]], ["600000"]])", {}},
        {"fewer than four elements", R"([0, 0, [[140], [141]]])", {}},
        {"not JSON", "[0, 0, [[140], [141]], [\"600000\"", {}},
        {"not an array", R"({"a": 1})", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TradeSearchCreditCodes(trade::ReadCreditBuyList(c.json)), c.entries) << c.what;
    EXPECT_EQ(trade::CreditBuyListFile(1, 7), "home/webApp/app/jydata/data7/xyjydbpcx.json");
    EXPECT_EQ(trade::CreditBuyListFile(2, 7), "home/webApp/app/jydata/data7/xyjyptcx.json");
    EXPECT_EQ(trade::CreditBuyListFile(3, 7), "");
}

class TradeSearchCreditTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        ASSERT_TRUE(m_registry.LoadTradeXMLText(
            R"(<Root><Classification><ITEM QsTag="Sample" QsId="7" QsJc="SMP" XyjySite="xy"/>)"
            R"(</Classification></Root>)"));
        trade::RegisterTradeSearchScreens(m_screens, m_locator, m_registry);
        WriteAt(Home("webApp/app/jydata/data7/xyjydbpcx.json"),
                R"([0, 0, [[140], [141]], ["600000", "样本银行"], ["000600", "样本建投"],
                    ["601988", "样本中行"], ["000001", "样本平安"], ["300001", "样本创业"],
                    ["600600", "样本啤酒"]])");
        WriteAt(Home("webApp/app/jydata/data7/xyjyptcx.json"),
                R"([0, 0, [[140], [141], [125]], ["600010", "样本钢铁", "1"]])");
    }
    void TearDown() override {
        while (ui::AlertView::Showing() != nullptr) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        ScreenTest::TearDown();
    }
    std::shared_ptr<trade::CreditBuySearchScreen> Open(int listKind) {
        shell::ScreenRequest request;
        request.key = trade::kCreditBuySearchKey;
        request.params = {{"hostType", 1}, {"stockType", listKind}};
        auto screen =
            std::dynamic_pointer_cast<trade::CreditBuySearchScreen>(m_screens.Make(request));
        EXPECT_TRUE(screen);
        if (!screen) return screen;
        screen->setOrderDelegate(&m_choices);
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    }
    std::vector<std::string> Shown(trade::CreditBuySearchScreen& screen) {
        std::vector<std::string> out;
        for (size_t p : screen.Rows()) out.push_back(screen.entries()[p]["ZQCODE"].StringValue());
        return out;
    }

    trade::TradeAccountRegistry m_registry;
    shell::ScreenRegistry m_screens;
    TradeSearchChoices m_choices;
};

TEST_F(TradeSearchCreditTest, ListOfTheBrokerFiltersByTypedCode) {
    auto screen = Open(1);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
    screen->ShowKeyValue("6", 0);
    screen->ShowKeyValue("00", 0);
    EXPECT_EQ(screen->field()->text(), "600");
    EXPECT_EQ(Shown(*screen), (std::vector<std::string>{"600000", "000600", "600600"}));
    screen->ShowKeyValue("999999", 0);
    EXPECT_EQ(screen->text(), "999999") << "a whole code replaces the text";
    screen->DeleteWithKeyType(0);
    EXPECT_EQ(screen->text(), "99999");

    // The add icon's tag is the entry's list position, also while filtered.
    screen->setText("600600");
    m_driver.RunTurn();
    ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    std::vector<int> tags;
    for (const auto& sub : cell->contentView().subviews())
        if (sub->tag() != 0) tags.push_back(sub->tag());
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front(), 20006);
    screen->buttonPressedAction1(20006);
    EXPECT_TRUE(m_locator.GetZXGProtocol()->IsInZXG(platform::Value(screen->entries()[5])));
    m_driver.RunTurn();
    cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    tags.clear();
    for (const auto& sub : cell->contentView().subviews())
        if (sub->tag() != 0) tags.push_back(sub->tag());
    EXPECT_TRUE(tags.empty()) << "no add icon once in the self-selected list";

    // A file replaced while hidden is read at the next showing.
    WriteAt(Home("webApp/app/jydata/data7/xyjydbpcx.json"), "not json");
    screen->viewDidAppear(false);
    EXPECT_TRUE(screen->entries().empty());
}

TEST_F(TradeSearchCreditTest, RowsAndJoinGoToTheDelegateByListKind) {
    auto collateral = Open(1);
    ASSERT_TRUE(collateral);
    collateral->setText("6019");
    m_driver.RunTurn();
    m_driver.Tap(*collateral->tableView()->cellForRowAtIndexPath({0, 0}));
    m_driver.RunTurn();
    collateral->setText("6000");
    m_driver.Tap(*collateral->joinButton());
    m_driver.RunTurn();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "请输入正确的证券代码");
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
    m_driver.AdvanceClock(500);
    m_driver.RunTurn();
    collateral->setText("60000");
    m_driver.Tap(*collateral->joinButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"buysell 1/0 601988", "code 1/0 60000"}));

    m_choices.calls.clear();
    auto shortSell = Open(2);
    ASSERT_TRUE(shortSell);
    ASSERT_EQ(Shown(*shortSell), (std::vector<std::string>{"600010"}));
    m_driver.RunTurn();
    EXPECT_EQ(shortSell->entries()[0]["ZQSETCODE"].IntegerValue(), 1);
    m_driver.Tap(*shortSell->tableView()->cellForRowAtIndexPath({0, 0}));
    m_driver.RunTurn();
    shortSell->setText("600010");
    m_driver.Tap(*shortSell->joinButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_choices.calls, (std::vector<std::string>{"buysell2 600010", "code1 600010"}));

    auto none = Open(3);
    EXPECT_TRUE(none->entries().empty()) << "a kind without a file";
}

}  // namespace
