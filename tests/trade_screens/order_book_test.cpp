// The order book beside the order form, its rows, and the self-contained
// five-level panel: which level each row shows, how prices and volumes are
// written per security kind, taps handing prices on, the manager's
// refresh notice, and the panel's requests on the clock seam with its
// answer summaries.
#include <cmath>
#include <limits>

#include "../shell_screens/screen_fixture.h"
#include "five_level_panel.h"
#include "notify/notification_center.h"
#include "order_book_cell.h"
#include "order_book_controller.h"
#include "order_entry_style.h"
#include "page_style.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "ui/label.h"
#include "ui/text.h"

namespace {

using trade::FUTURESTRADE;

// Level i (0-based) asks 10.0i + 0.01 and bids 9.99 - 0.01i, volumes by
// level.
void OrderBookTestLevels(const trade::OrderBookLevels& levels) {
    for (int i = 0; i < 5; ++i) {
        FUTURESTRADE& l = *levels[size_t(i)];
        l.sellContractPrice = 10.01 + 0.01 * i;
        l.buyContractPrice = 9.99 - 0.01 * i;
        l.sellDelegateNum = 100 * (i + 1);
        l.buyDelegateNum = 200 * (i + 1);
        l.SellIsUp = 0;
        l.BuyIsUp = 1;
    }
}

class OrderBookTestDelegate : public trade::ZavPKViewControllerdelegate {
public:
    void clickPKCell(double price) override { prices.push_back(price); }
    std::vector<double> prices;
};

class OrderBookTest : public ScreenTest {
protected:
    void Show() {
        book = std::make_shared<trade::ZavPKViewController>();
        book->setASTOCKorHKSTOCK(1);
        book->setDelegate(&delegate);
        book->setM_sdkdelegate(&m_locator);
        OrderBookTestLevels(source->futuresTradeData);
        book->setManager(source);
        ui::ViewController::SetRootViewController(m_driver, book);
        m_driver.RunTurn();
        book->setNotification();
    }
    trade::PKTableViewCell* Row(int section, int row) {
        return dynamic_cast<trade::PKTableViewCell*>(
            book->pkTableView()->cellForRowAtIndexPath({section, row}));
    }

    trade::TradeAccountRegistry registry;
    std::shared_ptr<trade::ZavAStockManager> source = trade::ZavAStockManager::Create(registry);
    std::shared_ptr<trade::ZavPKViewController> book;
    OrderBookTestDelegate delegate;
};

TEST_F(OrderBookTest, RowsShowAsksFromFiveDownAndBidsFromOneUp) {
    Show();
    // Before the first refresh the book shows zero records.
    EXPECT_EQ("- -", Row(0, 0)->priceStr());
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    EXPECT_EQ(source->futuresTradeData, book->futuresTradeData()) << "the manager's own levels";
    struct Case {
        int section, row;
        const char* name;
        const char* price;
        const char* volume;
    };
    for (const Case& c : {Case{0, 0, "卖五", "10.05", "500"}, Case{0, 4, "卖一", "10.01", "100"},
                          Case{1, 0, "买一", "9.99", "200"}, Case{1, 4, "买五", "9.95", "1000"}}) {
        trade::PKTableViewCell* cell = Row(c.section, c.row);
        ASSERT_NE(nullptr, cell) << c.name;
        EXPECT_EQ(c.name, cell->nameLabel()->text());
        EXPECT_EQ(c.price, cell->priceLabel()->text()) << c.name;
        EXPECT_EQ(c.volume, cell->amountLabel()->text()) << c.name;
    }
    EXPECT_EQ(trade::TradeSetColour("Default", "Up"), Row(0, 0)->priceLabel()->textColor());
    EXPECT_EQ(trade::TradeSetColour("Default", "Down"), Row(1, 0)->priceLabel()->textColor());
}

TEST_F(OrderBookTest, ATapHandsTheLevelPriceOnAndFlashesTheRow) {
    Show();
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    m_driver.Tap(*Row(0, 2));  // 卖三: record 3
    m_driver.Tap(*Row(1, 1));  // 买二: record 2
    ASSERT_EQ(2u, delegate.prices.size());
    EXPECT_DOUBLE_EQ(source->futuresTradeData[2]->sellContractPrice, delegate.prices[0]);
    EXPECT_DOUBLE_EQ(source->futuresTradeData[1]->buyContractPrice, delegate.prices[1]);
    EXPECT_EQ(trade::TradeSetColour("TradeBar", "ClickBackColor"),
              Row(1, 1)->contentView().backgroundColor());
    m_driver.AdvanceClock(500);
    m_driver.RunTurn();
    EXPECT_EQ(trade::TradeSetColour("TradeBar", "BackColor"),
              Row(1, 1)->contentView().backgroundColor());
    // An empty level still passes its price, 0.
    source->futuresTradeData[4]->sellContractPrice = 0;
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    m_driver.Tap(*Row(0, 0));
    ASSERT_EQ(3u, delegate.prices.size());
    EXPECT_EQ(0, delegate.prices[2]);
    EXPECT_EQ("- -", Row(0, 0)->priceLabel()->text());
}

TEST_F(OrderBookTest, StopsFollowingAfterCleandataAndCleanScreenEmptiesTheManagersLevels) {
    Show();
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    book->cleandata();
    source->futuresTradeData[0]->sellContractPrice = 12.34;
    platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
    m_driver.RunTurn();
    EXPECT_EQ("10.01", Row(0, 4)->priceLabel()->text()) << "no reload after cleandata";
    book->cleanScreen();
    m_driver.RunTurn();
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < 5; ++r) EXPECT_EQ("- -", Row(s, r)->priceLabel()->text());
    EXPECT_EQ(0, source->futuresTradeData[0]->sellContractPrice) << "emptied in place";
    // A book of no kind takes no array but redraws.
    auto other = std::make_shared<trade::ZavPKViewController>();
    other->setManager(source);
    other->Manager_ShuaXin();
    EXPECT_NE(source->futuresTradeData, other->futuresTradeData());
}

// Row cells by security kind: price and volume texts and column widths.
TEST_F(OrderBookTest, RowCellWritesVolumesByKind) {
    struct Case {
        int32_t kind;
        const char* format;
        double price, volume;
        const char* priceText;
        const char* volumeText;
    };
    const Case cases[] = {
        {2, "%.3f", 1.5, 150000, "1.500", "15万股"},
        {2, "%.3f", 1.5, 99999, "1.500", "99千股"},
        {2, "%.3f", 1.5, 100000, "1.500", "10万股"},
        {2, "%.3f", 1.5, 999, "1.500", "0千股"},
        {2, "%.3f", 0, 999, "- -", "- -"},
        {1, "%.2f", 0, 500, "- -", "- -"},
        {1, "%.2f", 10.5, 1200.7, "10.50", "1200"},
        {31, "%.3f", 101.234, 3, "101.234", "3"},
        // The server's volumes beyond any integer are held at the end of
        // the range; one that is no number is none.
        {1, "%.2f", 10.5, 1e30, "10.50", "9223372036854775807"},
        {2, "%.3f", 1.5, 1e30, "1.500", "922337203685477万股"},
        {1, "%.2f", 10.5, std::numeric_limits<double>::quiet_NaN(), "10.50", "0"},
    };
    for (const Case& c : cases) {
        std::shared_ptr<trade::ZavAStockManager> source = trade::ZavAStockManager::Create(registry);
        source->stype_h = c.kind;
        trade::PKTableViewCell cell;
        cell.setManager(source);
        cell.setNumDigitsFormat(c.format);
        cell.setType(0);
        cell.setFrame(ui::Rect(0, 0, 120, 30));
        cell.layoutSubviews();
        cell.setM_isUp(2);
        FUTURESTRADE level;
        level.sellContractPrice = c.price;
        level.sellDelegateNum = c.volume;
        cell.setFuturesTrade(level);
        EXPECT_EQ(c.priceText, cell.priceLabel()->text()) << c.kind << " " << c.volume;
        EXPECT_EQ(c.volumeText, cell.amountLabel()->text()) << c.kind << " " << c.volume;
        const double third = 40;
        if (c.kind == 31) {
            EXPECT_DOUBLE_EQ(third + 10, cell.priceLabel()->frame().size.width);
        }
        if (c.kind == 2) {
            EXPECT_DOUBLE_EQ(third - 10, cell.nameLabel()->frame().size.width);
        }
        EXPECT_EQ(trade::TradeSetColour("Default", "Level"), cell.priceLabel()->textColor());
    }
}

// The order form's book is narrow (a third of about 125 points a column):
// a volume of six to eight digits is drawn whole, in a smaller font, not
// cut to its first digits.
TEST_F(OrderBookTest, ALongVolumeIsDrawnWholeInItsColumn) {
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 375, 667});
    for (const double volume : {144000.0, 1440000.0, 99999999.0}) {
        SCOPED_TRACE(volume);
        trade::PKTableViewCell cell;
        cell.setManager(source);
        cell.setNumDigitsFormat("%.2f");
        cell.setType(0);
        cell.setFrame(ui::Rect(0, 0, 125, 24));
        cell.layoutSubviews();
        cell.setM_isUp(2);
        FUTURESTRADE level;
        level.sellContractPrice = 17.15;
        level.sellDelegateNum = volume;
        cell.setFuturesTrade(level);
        const ui::Label& amount = *cell.amountLabel();
        EXPECT_LE(ui::MeasureText(amount.text(), amount.drawnFont()).width,
                  amount.bounds().size.width);
    }
    platform::SetMainScreen({});
}

TEST_F(OrderBookTest, RowCellIgnoresSettersUntilLaidOutAndTakesColourWithTheNextLevel) {
    trade::PKTableViewCell cell;
    cell.setManager(source);
    FUTURESTRADE level;
    level.sellContractPrice = 10;
    cell.setM_isUp(0);
    cell.setFuturesTrade(level);
    EXPECT_EQ(nullptr, cell.priceLabel());
    EXPECT_EQ("", cell.priceStr());
    cell.setFrame(ui::Rect(0, 0, 120, 30));
    cell.layoutSubviews();
    EXPECT_EQ("- -", cell.priceLabel()->text());
    cell.setM_isUp(1);
    EXPECT_EQ(trade::TradeSetColour("TradeBar", "TxtColor"), cell.priceLabel()->textColor())
        << "the colour waits for a level";
    cell.setFuturesTrade(level);
    EXPECT_EQ(trade::TradeSetColour("Default", "Down"), cell.priceLabel()->textColor());
}

TEST_F(OrderBookTest, RowFontFollowsTheScreen) {
    struct Case {
        double w, h;
        platform::InterfaceIdiom idiom;
        double font;
    };
    for (const Case& c :
         {Case{320, 480, platform::InterfaceIdiom::kPhone, 10.140845070422536},
          Case{375, 667, platform::InterfaceIdiom::kPhone, 12.091549295774648},
          Case{320, 568, platform::InterfaceIdiom::kPhone, 12},
          Case{768, 1024, platform::InterfaceIdiom::kPad, 12 * 1.8028169014084507}}) {
        platform::SetMainScreen({c.idiom, c.w, c.h});
        EXPECT_NEAR(c.font, trade::OrderBookLabelFont(), 1e-9) << c.h;
    }
}

// ---- The five-level panel ----

class FiveLevelTestDelegate : public trade::ZavPKView_V2Delegate {
public:
    void passPKInfoData(const platform::Dictionary& d) override { infos.push_back(d); }
    void passPriceSellString(const platform::Dictionary& d) override { prices.push_back(d); }
    bool answersPassPriceSellString() const override { return answers; }
    std::vector<platform::Dictionary> infos, prices;
    bool answers = true;
};

platform::Dictionary FiveLevelAnswer(double close, double now, int levels = 5,
                                     double ask1 = 10.01) {
    platform::Array bsp;
    for (int i = 0; i < levels; ++i)
        bsp.push_back(platform::Dictionary{{"BuyP", 9.99 - 0.01 * i},
                                           {"SellP", i == 0 ? ask1 : 10.01 + 0.01 * i},
                                           {"BuyV", 100.0 * (i + 1)},
                                           {"SellV", "300"}});
    platform::Dictionary hq{{"Name", "样本股份"}, {"Close", close}, {"Now", std::to_string(now)}};
    return {{"ERR_CODE", 0}, {"KEY_DATA", platform::Dictionary{{"HQInfo", hq}, {"BspInfo", bsp}}}};
}

class FiveLevelPanelTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        host = std::make_shared<ui::ViewController>();
        ui::ViewController::SetRootViewController(m_driver, host);
        panel = std::make_shared<trade::ZavPKView_V2>(ui::Rect(0, 0, 150, 330), m_locator);
        panel->setDelegate(&delegate);
        panel->setSessionType(1001);
        panel->setExchangeNameCode(1);
        panel->setNextViewBlock([this](const std::string& price) { tapped.push_back(price); });
        host->view()->addSubview(panel);
        m_driver.RunTurn();
    }
    size_t Requests() const {
        size_t n = 0;
        for (const auto& c : m_fake->Calls()) n += c.op == "GetHQInfo" ? 1 : 0;
        return n;
    }
    trade::ZavPKCell_V2* Cell(int row) {
        return dynamic_cast<trade::ZavPKCell_V2*>(panel->table().cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<trade::ZavPKView_V2> panel;
    FiveLevelTestDelegate delegate;
    std::vector<std::string> tapped;
};

TEST_F(FiveLevelPanelTest, RefreshesOnTheClockUntilPausedOrCleaned) {
    m_locator.GetCustomSetting()->nHQReflushTime = 5;
    EXPECT_EQ(0u, Requests()) << "creation sends nothing";
    panel->cleanscreen();
    m_driver.AdvanceClock(60000);
    EXPECT_EQ(0u, Requests()) << "the timer waits paused";
    panel->OnTradeGp({platform::Dictionary{{"ZQCODE", "600001"}, {"JDPRICE", "3"}}});
    EXPECT_EQ("%.3f", panel->numDigitsFormat());
    EXPECT_EQ(1u, Requests()) << "one request at once";
    const FakeSessionMgr::Call& call = m_fake->Calls().back();
    EXPECT_EQ(1001, call.sessionType);
    EXPECT_EQ("4650", call.name);
    m_driver.RunTurn();
    EXPECT_EQ(2u, Requests()) << "and the timer fires at once";
    const int64_t interval = 5000;
    m_driver.AdvanceClock(interval - 1);
    EXPECT_EQ(2u, Requests());
    m_driver.AdvanceClock(1);
    EXPECT_EQ(3u, Requests()) << "then every refresh interval";
    panel->managerTimer(false);
    m_driver.AdvanceClock(interval);
    EXPECT_EQ(3u, Requests()) << "switched off, a firing does nothing";
    panel->managerTimer(true);
    panel->cleandata();
    EXPECT_EQ(nullptr, panel->timer());
    m_driver.AdvanceClock(3 * interval);
    EXPECT_EQ(3u, Requests()) << "cleandata ends the timer";
}

TEST_F(FiveLevelPanelTest, AnswerFillsRowsAndSummarisesWithTheExchangeLimits) {
    m_fake->m_zdt = {platform::Value("11.000"), platform::Value("9.000")};
    panel->changeStockCode("600001");
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.5), platform::Value());
    m_driver.RunTurn();
    ASSERT_EQ(1u, delegate.infos.size());
    EXPECT_EQ("5.00%", delegate.infos[0]["zf"].StringValue());
    EXPECT_EQ("11.00", delegate.infos[0]["zt"].StringValue());
    EXPECT_EQ("9.00", delegate.infos[0]["dt"].StringValue());
    EXPECT_TRUE(delegate.infos[0]["upOrdown"].BoolValue());
    // Rows: 卖五 shows level 5, 卖一 level 1, 买一 level 1, 买五 level 5.
    EXPECT_EQ("卖五", Cell(0)->label1().text());
    EXPECT_EQ("10.05", Cell(0)->label2().text());
    EXPECT_EQ("卖一", Cell(4)->label1().text());
    EXPECT_EQ("10.01", Cell(4)->label2().text());
    EXPECT_EQ("买一", Cell(6)->label1().text());
    EXPECT_EQ("9.99", Cell(6)->label2().text());
    EXPECT_EQ("100", Cell(6)->label3().text());
    EXPECT_EQ("买五", Cell(10)->label1().text());
    EXPECT_EQ("9.95", Cell(10)->label2().text());
    // Unchanged close: not up; a close of 0 gives 0.00% and zero limits.
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.0), platform::Value());
    EXPECT_FALSE(delegate.infos.back()["upOrdown"].BoolValue());
    panel->OnGetHQinfo(FiveLevelAnswer(0, 10.0), platform::Value());
    EXPECT_EQ("0.00%", delegate.infos.back()["zf"].StringValue());
    EXPECT_EQ("0.00", delegate.infos.back()["zt"].StringValue());
}

TEST_F(FiveLevelPanelTest, PriceColoursAgainstTheCloseAndEmptyLevels) {
    panel->changeStockCode("600001");
    using P = core::ColourProperty;
    const core::ColourInfo* info = m_locator.GetColorInfo().get();
    struct Case {
        double ask1;
        P colour;  // hq_level_Color stands for the label text colour
    };
    for (const Case& c : {Case{10.00, P::hq_level_Color}, Case{10.01, P::hq_up_Color},
                          Case{9.99, P::hq_down_Color}}) {
        panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.0, 5, c.ask1), platform::Value());
        m_driver.RunTurn();
        trade::ZavPKCell_V2* ask1 = Cell(4);
        const ui::Color expected = c.colour == P::hq_level_Color
                                       ? ask1->label1().textColor()
                                       : shell::TableColour(info, c.colour, ui::Color::Clear());
        EXPECT_EQ(expected, ask1->buttonColor()) << c.ask1;
    }
    // Tiny prices and volumes read as empty; volumes are cut to whole units.
    platform::Dictionary answer = FiveLevelAnswer(10.0, 10.0, 2);
    platform::Array bsp = answer["KEY_DATA"]["BspInfo"].Elements();
    bsp[0] = platform::Dictionary{{"BuyP", 0.0005}, {"SellP", 10.0}, {"BuyV", 0.6}, {"SellV", 1.9}};
    bsp[1] =
        platform::Dictionary{{"BuyP", 9.0}, {"SellP", 11.0}, {"BuyV", "nan"}, {"SellV", "1e30"}};
    platform::Dictionary data = answer["KEY_DATA"].Dict();
    data.Set("BspInfo", bsp);
    answer.Set("KEY_DATA", data);
    panel->OnGetHQinfo(answer, platform::Value());
    m_driver.RunTurn();
    EXPECT_EQ("--", Cell(6)->label2().text());
    EXPECT_EQ("--", Cell(6)->label3().text());
    EXPECT_EQ("1", Cell(4)->label3().text());
    // A volume beyond any integer is held at the end of the range, one that
    // is no number is empty.
    EXPECT_EQ("9223372036854775807", Cell(3)->label3().text());
    EXPECT_EQ("--", Cell(7)->label3().text());
    EXPECT_EQ("--", Cell(8)->label2().text()) << "a level the answer lacks shows empty";
}

TEST_F(FiveLevelPanelTest, BestPricesGoOncePerSecurityAndFailuresEmptyTheBook) {
    panel->changeStockCode("600001");
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.5), platform::Value());
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.6), platform::Value());
    ASSERT_EQ(1u, delegate.prices.size());
    EXPECT_EQ("10.01", delegate.prices[0]["SellP1"].StringValue());
    EXPECT_EQ("9.99", delegate.prices[0]["BuyP1"].StringValue());
    EXPECT_EQ("10.00", delegate.prices[0]["Close"].StringValue());
    EXPECT_EQ("10.50", delegate.prices[0]["Now"].StringValue());
    panel->changeStockCode("600002");
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.5), platform::Value());
    EXPECT_EQ(2u, delegate.prices.size()) << "a new code hands them on again";

    // No level or quote part: nothing changes. A failure: every level zero.
    const size_t infos = delegate.infos.size();
    panel->OnGetHQinfo(
        platform::Dictionary{{"ERR_CODE", 0}, {"KEY_DATA", platform::Dictionary{{"HQInfo", 1}}}},
        platform::Value());
    EXPECT_EQ(infos, delegate.infos.size());
    EXPECT_DOUBLE_EQ(10.01, panel->futuresTradeData()[0]->sellContractPrice);
    panel->OnGetHQinfo(platform::Dictionary{{"ERR_CODE", -1}}, platform::Value());
    m_driver.RunTurn();
    for (const auto& level : panel->futuresTradeData()) EXPECT_EQ(0, level->sellContractPrice);
    EXPECT_EQ("--", Cell(4)->label2().text());
}

TEST_F(FiveLevelPanelTest, ATapPassesThePriceTextButNotOnTheDivider) {
    panel->changeStockCode("600001");
    panel->OnGetHQinfo(FiveLevelAnswer(10.0, 10.5), platform::Value());
    m_driver.RunTurn();
    panel->tapRow(4);
    panel->tapRow(5);
    panel->tapRow(10);
    EXPECT_EQ((std::vector<std::string>{"10.01", "9.95"}), tapped);
    panel->wipeData();
    m_driver.RunTurn();
    panel->tapRow(0);
    EXPECT_EQ("--", tapped.back());
    EXPECT_EQ("", panel->stockCode());
}

}  // namespace
