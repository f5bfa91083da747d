// The client's frame beyond its tabs: the pages its table makes for the
// layout grid's tools (tab strips whose requests reach the grid's router),
// the page frames' self-selected sync and trade hand-over, and the start-up
// notice over the frame.
#include "layout_grid_page.h"
#include "main_frame_fixture.h"
#include "notice_modal.h"
#include "page_frame.h"
#include "tab_strip.h"

namespace frametest {
namespace {

TEST_F(FrameTest, LayoutGridToolsOpenAsTabStripsThatReachTheGridsRouter) {
    LaunchToFrame();
    auto item = std::make_shared<shell::ZavItemInfo>();
    item->itemID = "Tools";
    item->title = "工具";
    item->templateName = "ViewLayout";
    shell::ScreenRequest request;
    request.key = "ZavViewLayoutController";
    request.item = item;
    std::shared_ptr<ui::ViewController> page = m_client->screens().Make(request);
    auto* grid = dynamic_cast<shell::ZavViewLayoutController*>(page.get());
    ASSERT_NE(grid, nullptr);
    std::vector<std::string> routed;
    grid->vcdelegate = [&routed](const platform::Dictionary& message) {
        const platform::Value* type = message.Find("MSGTYPE");
        routed.push_back(type ? type->String() : "");
    };
    grid->tabRootVC = page;
    currentTab()->pushViewController(page, false);
    Settle();

    // The stock tool, titled, opened on its second tab.
    m_delegate->fci()->GetToolItem("StockTool")->title = "股票交易";
    auto pressed = std::make_shared<shell::ZavItemInfo>();
    pressed->runTag = "StockTool";
    pressed->preParam = "FirstItem:1";
    grid->OnItemClick(pressed);
    Settle();
    auto* strip = dynamic_cast<shell::ZavTabViewController*>(currentTab()->topViewController());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->title(), "股票交易");
    EXPECT_EQ(strip->initItemTitle(), "卖出");
    EXPECT_EQ(strip->selectedIndex(), 1u);
    ASSERT_NE(strip->backButton(), nullptr);

    // The strip's requests (its own and its pages') go to the grid's router.
    strip->OnPushVC(platform::Value(platform::Dictionary{{"MSGTYPE", platform::Value("X")}}));
    strip->OnPushVC(platform::Value("not a message"));
    EXPECT_EQ(routed, std::vector<std::string>{"X"});
}

TEST_F(FrameTest, PageFramesAskTheTradeLoginAndTheSyncLoginFirst) {
    LaunchToFrame(
        {"VovUruroLoginControllerV2", "VovUruroWebViewController", "ZavBaseSignInViewController"});
    auto* page =
        dynamic_cast<shell::ZavFrameViewController*>(currentTab()->viewControllers().front().get());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(m_client->frameServices(), nullptr);
    const platform::Value tradePage(
        platform::Dictionary{{"MSGTYPE", platform::Value("JyURL")},
                             {"PARAM0", platform::Value("https://trade.example/home")},
                             {"PARAM1", platform::Value("交易")}});

    // The sample broker demands a verified phone before the first trade
    // login: with none bound, the trade page asks for the verification
    // (pushed, marked as on the way to trading) and does not open.
    m_delegate->ctrlSetting()->bindphone.clear();
    page->OnPushVC(tradePage);
    Settle();
    ASSERT_FALSE(m_made.empty());
    EXPECT_EQ(m_made.back()->request.key, "ZavBaseSignInViewController");
    EXPECT_TRUE(m_made.back()->request.params["bRegisterFromTrade"].BoolValue());
    EXPECT_EQ(currentTab()->topViewController(), m_made.back().get());
    EXPECT_EQ(page->popupViewController(), nullptr);
    // Verified: back to the page, the phone bound.
    m_delegate->ctrlSetting()->bindphone = "13900000001";
    m_client->frameServices()->handOver().OnSignInOK();
    Settle();
    EXPECT_EQ(currentTab()->topViewController(), page);
    const size_t before = m_made.size();

    // No trade account is logged in: a trade page asks for the trade login
    // (over the frame page's mask) and does not open.
    page->OnPushVC(tradePage);
    Settle();
    ASSERT_EQ(m_made.size(), before + 1);
    EXPECT_EQ(m_made.back()->request.key, "VovUruroLoginControllerV2");
    EXPECT_EQ(m_made.back()->request.params["selectHostType"].IntegerValue(), 0);
    EXPECT_EQ(page->popupViewController(), m_made.back().get());
    EXPECT_EQ(currentTab()->viewControllers().size(), 1u);
    m_client->frameServices()->handOver().OnLoginQuit();
    Settle();
    EXPECT_EQ(page->popupViewController(), nullptr);

    // The cloud sync: nothing without a sync mode; in mode 1 without the
    // one-account login, the alert that asks for it.
    const platform::Value sync(platform::Dictionary{{"MSGTYPE", platform::Value("ZXG_SYNC")}});
    m_delegate->ctrlSetting()->haveSyncZXG = 0;
    page->OnPushVC(sync);
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    m_delegate->ctrlSetting()->haveSyncZXG = 1;
    page->OnPushVC(sync);
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "请先登陆duz");
    EXPECT_EQ(m_client->frameServices()->sheet().sheet(), nullptr);
}

TEST_F(FrameTest, NoticeShowsOverTheFrameAsTextAndReportsItsButtons) {
    LaunchToFrame();
    int quits = 0;
    std::vector<bool> checks;
    const std::string text = "<img src=\"https://x.example/a.png\">今日维护";
    m_client->PresentNotice(
        "【通告】", text,
        [&] {
            ++quits;
            m_client->DismissNotice();
        },
        [&](bool checked) { checks.push_back(checked); });
    Settle();
    auto* modal = dynamic_cast<shell::ZavTGModalViewController*>(m_client->notice());
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(frame()->popupViewController(), modal);
    ASSERT_NE(modal->titleLabel(), nullptr);
    EXPECT_EQ(modal->titleLabel()->text(), "【通告】");
    EXPECT_EQ(modal->textView()->text(), text);
    // A second notice while one shows is dropped.
    m_client->PresentNotice("x", "y", nullptr, nullptr);
    EXPECT_EQ(m_client->notice(), modal);

    m_driver.Tap(*modal->btnNotify());
    m_driver.Tap(*modal->btnQuit());
    Settle();
    EXPECT_EQ(checks, std::vector<bool>{true});
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(frame()->popupViewController(), nullptr);
    EXPECT_EQ(m_client->notice(), nullptr);

    // The next day's notice shows again; at a desk Escape closes it and
    // the frame under it hears no key.
    m_client->PresentNotice(
        "【通告】", "明日维护",
        [&] {
            ++quits;
            m_client->DismissNotice();
        },
        nullptr);
    Settle();
    EXPECT_NE(m_client->notice(), nullptr);
    EXPECT_EQ(frame()->popupViewController(), m_client->notice());
    EXPECT_FALSE(m_driver.PressKey(ui::KeyCode::kCharacter, ui::kModifierNone, "6"));
    EXPECT_FALSE(frame()->IsSearchControllerPoped());
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    Settle();
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(m_client->notice(), nullptr);
}

}  // namespace
}  // namespace frametest
