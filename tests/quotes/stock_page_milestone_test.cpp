// The stock page end to end: its requests go through the real bridge,
// application core, session manager and engine to the loopback server's
// market service; opening a Shanghai share, a Shenzhen share, an index and
// a Hong Kong share fills the header with what the server holds at that
// moment and the intraday chart with the day's minutes so far; the
// levels, ticks and information list arrive too, and an item of the
// information list opens its text, over the stock page in its detail
// screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "device/main_screen.h"
#include "info_detail_page.h"
#include "quote_grid_cell.h"
#include "ranking_list_screen.h"
#include "ui/text.h"
#include "stock_page_screen.h"
#include "stock_page_view.h"
#include "ui/navigation_controller.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

class StockPageMilestone : public ScreenTest {
protected:
    // The stock page of a security, the root of a navigation on the screen.
    struct OpenedPage {
        std::shared_ptr<quotes::ZavNewGGViewController> shell;
        std::shared_ptr<ui::NavigationController> nav;
        quotes::EZavGgMainView* page = nullptr;  // the shown page's view
    };
    OpenedPage OpenStockPage(core::ZAVCoreSDKDelegate& locator, const char* code, int setcode) {
        OpenedPage opened;
        opened.shell = quotes::MakeStockPage(
            locator, platform::Value(platform::Array{platform::Dictionary{
                         {"ZQCODE", code}, {"ZQSETCODE", setcode}, {"TARGET", 0}}}));
        if (!opened.shell) return opened;
        opened.nav = std::make_shared<ui::NavigationController>(opened.shell);
        ui::ViewController::SetRootViewController(m_driver, opened.nav);
        m_driver.RunTurn();
        opened.page = opened.shell->shown()->GetCurrentView();
        return opened;
    }
};

// The page's controller as far as an opened information item goes.
class MilestoneInfoOpener : public quotes::GGControllerProtocol {
public:
    void showZxinfoDetail(const std::string& t, const std::string& info) override {
        title = t;
        text = info;
    }
    std::string title, text;
};

TEST_F(StockPageMilestone, OpeningASecurityFillsItsHeaderAndIntradayChart) {
    const int64_t wall = ExchangeWall(10, 15, 30);
    auto market = marketrig::ConnectMarketAt(m_driver.clock(), wall, m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    marketrig::MarketServer& server = market->server;
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    const struct {
        uint16_t market;
        const char* code;
    } securities[] = {{1, "600001"}, {0, "000001"}, {1, "999999"}, {31, "00001"}};
    for (const auto& s : securities) {
        SCOPED_TRACE(s.code);
        const loopback::Security* held = server.market->model().Find(s.market, s.code);
        ASSERT_NE(held, nullptr);
        auto page = std::make_shared<quotes::EZavGgMainView>(ui::Rect{0, 0, 375, 600}, s.code,
                                                             std::nullopt, s.market, 0, locator);
        page->_FlushHQ();
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->m_btickflag; }));
        // Without the real-time Hong Kong login the server's Hong Kong quotes
        // are the delayed feed's.
        const int64_t shown =
            s.market == loopback::kMarketHongKong ? wall - loopback::kHongKongDelayMillis : wall;
        const loopback::Quote q = server.market->model().QuoteAt(*held, shown);
        const int decimals = page->m_sinHqInfo.xsflag;
        EXPECT_FLOAT_EQ(page->m_sinHqInfo.nowP, q.now);
        EXPECT_FLOAT_EQ(page->m_sinHqInfo.closeP, q.close);
        // The header's price and change line as the server's quote has them.
        const quotes::EZavBaseInfoView& header = *page->baseInfo();
        EXPECT_EQ(header.label(0)->text(), Fixed(q.now, decimals));
        const float change = q.now - q.close;
        const std::string sign = change > 0.0001f ? "+" : "";
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f%%", double(change) * 100 / double(q.close));
        EXPECT_EQ(header.label(2)->text(), sign + Fixed(change, decimals) + "  " + sign + percent);
        // Opened without a name, the page takes the one its quote carries.
        EXPECT_EQ(page->m_zqname.value_or(""), held->name);
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->zst()->hasData(); }));
        EXPECT_EQ(page->zst()->minuteData().size(),
                  server.market->model().MinutesAt(*held, shown).size());
        // The bid/ask levels follow the quote and the ticks follow them;
        // the information list answers with the security's own items.
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !page->m_ticks2.empty(); }));
        if (s.code != std::string("999999")) {
            EXPECT_FALSE(page->m_levels.empty());
        }
        page->FetchXxdlInfo(1);
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !page->m_infos.empty(); }));
        EXPECT_FALSE(page->m_infos[0].title.empty());
        // The page table's information list shows the items; a tapped item
        // opens its text, which begins with the item's title.
        auto host = std::make_shared<ui::ViewController>();
        host->view()->addSubview(page);
        ui::ViewController::SetRootViewController(m_driver, host);
        m_driver.RunTurn();
        ASSERT_NE(page->m_xxdltable, nullptr);
        ASSERT_TRUE(page->m_xxdltable->XxdlInfoArray().has_value());
        EXPECT_EQ(page->m_xxdltable->XxdlInfoArray()->size(), page->m_infos.size());
        MilestoneInfoOpener opener;
        page->ggCtrlPro = &opener;
        page->m_xxdltable->didSelectRowAtIndexPath(*page->m_xxdltable, {0, 0});
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !opener.text.empty(); }));
        EXPECT_EQ(opener.title, page->m_zqname.value_or("") + " " + s.code);
        EXPECT_EQ(opener.text.substr(0, page->m_infos[0].title.size()), page->m_infos[0].title);
        page->ggCtrlPro = nullptr;
        ui::ViewController::ClearRootViewController(m_driver);
    }
    client.Close();
}

TEST_F(StockPageMilestone, AnInformationItemOpensItsDetailScreenOverTheStockPage) {
    m_driver.clock().SetWall(ExchangeWall(10, 15, 30));
    marketrig::MarketServer server(m_caches + "/home/srv");
    ASSERT_TRUE(server.started);
    marketrig::Client client(m_root.Path(), server.server->port(), "phone");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    OpenedPage opened = OpenStockPage(locator, "600001", 1);
    auto& shell = opened.shell;
    auto& nav = opened.nav;
    quotes::EZavGgMainView* page = opened.page;
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->m_btickflag; }));
    page->FetchXxdlInfo(1);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        return page->m_xxdltable && page->m_xxdltable->XxdlInfoArray().has_value() &&
               !page->m_xxdltable->XxdlInfoArray()->empty();
    }));
    const std::string first = (*page->m_xxdltable->XxdlInfoArray())[0].title;

    // The tapped item's text comes from the server and opens over the page,
    // on the shell's navigation, without the tab bar.
    page->m_xxdltable->didSelectRowAtIndexPath(*page->m_xxdltable, {0, 0});
    quotes::EZavZxinfoDetailController* detail = nullptr;
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        detail = dynamic_cast<quotes::EZavZxinfoDetailController*>(nav->topViewController());
        return detail != nullptr;
    }));
    EXPECT_EQ(detail->navTitle(), page->m_zqname.value_or("") + " 600001");
    EXPECT_EQ(detail->detail().substr(0, first.size()), first);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    m_driver.AdvanceClock(1000);
    ASSERT_NE(detail->textView(), nullptr);
    EXPECT_EQ(detail->textView()->text(), detail->detail());
    // Back returns to the page.
    detail->Back();
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(nav->topViewController(), shell.get());
    ui::ViewController::ClearRootViewController(m_driver);
    client.Close();
}

// The 同行 tab: the other A shares of the security's industry as the
// server lists them, each row with its name whole in its column and its
// latest price as the server's quote has it; the page's own security is
// never among them.
TEST_F(StockPageMilestone, PeersTabListsTheIndustrysOtherSharesWithTheirPrices) {
    const int64_t wall = ExchangeWall(10, 15, 30);
    auto market = marketrig::ConnectMarketAt(m_driver.clock(), wall, m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    const loopback::MarketModel& model = market->server.market->model();
    BridgeLocator locator(m_core, m_settings, *client.bridge);
    const loopback::Security* held = model.Find(1, "600907");
    ASSERT_NE(held, nullptr);

    OpenedPage opened = OpenStockPage(locator, "600907", 1);
    auto& shell = opened.shell;
    quotes::EZavGgMainView* page = opened.page;
    ASSERT_NE(page, nullptr);
    page->m_TVContainer->scrollToRowAtIndexPath({3, 0}, ui::TableViewScrollPosition::kTop, false);
    m_driver.RunTurn();
    ASSERT_NE(page->m_seg4, nullptr);
    ASSERT_FALSE(page->m_seg4->titles().empty());
    EXPECT_EQ(page->m_seg4->titles()[0], "同行");
    ASSERT_EQ(page->m_cfgarr.size(), 1u) << "the tab's list";
    quotes::EZavGridController& peers = *page->m_cfgarr[0];
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        const quotes::EZavGridView* grid = peers.grid();
        return grid && grid->rows.size() >= 5 && !grid->rows[0].values.empty() &&
               grid->rows[0].values[0] != "--";
    }));
    m_driver.RunTurn();
    const quotes::EZavGridView& grid = *peers.grid();
    for (const quotes::QuoteGridRow& row : grid.rows) {
        SCOPED_TRACE(row.code);
        EXPECT_NE(row.code, held->code) << "a security is not its own peer";
        const loopback::Security* peer = model.Find(uint16_t(row.setcode), row.code);
        ASSERT_NE(peer, nullptr);
        EXPECT_EQ(peer->industry, held->industry);
    }
    // What the rows in view show: each name whole, each price the quote's.
    int names = 0, prices = 0;
    for (ui::View* view : m_driver.FindByClass("EZavGridViewCell")) {
        auto* cell = static_cast<quotes::EZavGridViewCell*>(view);
        if (!cell->isDescendantOfView(&grid) || cell->row() == 0 || cell->row() > grid.rows.size())
            continue;
        const quotes::QuoteGridRow& row = grid.rows[cell->row() - 1];
        SCOPED_TRACE(row.code);
        if (cell->kind() == quotes::EZavGridViewCell::Kind::kFixed) {
            const ui::Label& name = *cell->nameLabel();
            EXPECT_EQ(name.text(), row.name);
            EXPECT_LE(ui::MeasureText(name.text(), name.font()).width, name.frame().width())
                << "the name is cut";
            ++names;
        } else if (cell->column() == 0) {
            const loopback::Security* peer = model.Find(uint16_t(row.setcode), row.code);
            ASSERT_NE(peer, nullptr);
            EXPECT_EQ(cell->valueLabel()->text(), Fixed(model.QuoteAt(*peer, wall).now, 2));
            ++prices;
        }
    }
    EXPECT_GE(names, 3);
    EXPECT_EQ(prices, names) << "each row in view shows its price";

    // A narrower window (400 pixels across: the 320-point class): the list
    // takes the page's new width and every column of every row in view lies
    // within it.
    m_driver.SetScreen(ui::kScreen4Inch, 1.25);
    platform::SetMainScreen({platform::InterfaceIdiom::kPhone, 320, 568});
    m_driver.RunTurn();
    ASSERT_EQ(page->frame().width(), 320);
    EXPECT_EQ(peers.view()->frame().width(), 320);
    int cells = 0;
    for (ui::View* view : m_driver.FindByClass("EZavGridViewCell")) {
        auto* cell = static_cast<quotes::EZavGridViewCell*>(view);
        if (!cell->isDescendantOfView(&grid) || cell->row() == 0) continue;
        const ui::Rect inGrid = cell->convertRectToView(cell->bounds(), &grid);
        EXPECT_LE(inGrid.MaxX(), 320.5) << cell->row() << " " << cell->column();
        ++cells;
    }
    EXPECT_GT(cells, 0);

    // The section holds every row: scrolled to its end, the last peer is
    // in view and a tap on it opens that peer's page in the shell.
    const auto sizes = locator.GetPosInfo();
    ASSERT_TRUE(sizes);
    EXPECT_GE(page->m_height4, double(grid.rows.size()) * sizes->SCGrid_Height());
    EXPECT_EQ(peers.view()->frame().height(), page->m_height4);
    page->m_TVContainer->scrollToRowAtIndexPath({3, 0}, ui::TableViewScrollPosition::kBottom,
                                                false);
    m_driver.RunTurn();
    const quotes::QuoteGridRow last = grid.rows.back();
    ui::View* lastName = nullptr;
    for (ui::View* view : m_driver.FindByClass("EZavGridViewCell")) {
        auto* cell = static_cast<quotes::EZavGridViewCell*>(view);
        if (cell->isDescendantOfView(&grid) && cell->row() == grid.rows.size() &&
            cell->kind() == quotes::EZavGridViewCell::Kind::kFixed)
            lastName = cell->nameLabel();
    }
    ASSERT_NE(lastName, nullptr) << "the last row is in view";
    m_driver.Tap(*lastName);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        quotes::EZavGgMainViewController* shown = shell->shown();
        return shown && shown != shell->first() && shown->GetCurrentView() &&
               shown->GetCurrentView()->m_zqcode == last.code;
    })) << last.code;
    ui::ViewController::ClearRootViewController(m_driver);
    opened = {};
    client.Close();
}

}  // namespace
