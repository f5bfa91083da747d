// The quick-trade pop-up over the bridge's stand-in: opened from a stock
// page's request (the trade gate first, then the pop-up with the page's
// security, a tapped book price, leaving the page), its steps and order
// value, the entry checks that refuse before anything is sent, the
// confirmation box (cancel brings the pop-up back; confirm sends one order
// however often it is tapped, with the fields the order carries), and a
// position tapped in its positions mode opening a sell pop-up.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "frame_theme.h"
#include "notify/notification_center.h"
#include "order_manager_adapter.h"
#include "popup_support.h"
#include "quick_trade_router.h"
#include "session_call_param.h"
#include "stock_order_manager.h"
#include "stock_page_screen.h"
#include "stock_page_shell.h"
#include "trade_account_registry.h"
#include "trade_hand_over.h"
#include "trade_login_screens.h"
#include "ui/navigation_controller.h"
#include "ui/text.h"
#include "vovururo_quick_view.h"

namespace {

// The frame's side of the trade gate: records the screens it is asked for.
class QuickTradeGateHost : public shell::TradeHandOverHost {
public:
    explicit QuickTradeGateHost(const shell::TradeCoreAccess& core) : m_core(core) {}
    const shell::TradeCoreAccess* TradeCore() override { return &m_core; }
    std::string PhoneBindingDemand() override { return ""; }
    std::string BindPhone() override { return ""; }
    void Show(shell::HandOverScreen screen, uint32_t hostType) override {
        shown.push_back({screen, hostType});
    }
    void DismissPopup() override {}
    void Refresh() override {}
    void PopHeldScreens() override {}
    std::vector<std::pair<shell::HandOverScreen, uint32_t>> shown;

private:
    const shell::TradeCoreAccess& m_core;
};

class QuickTradePopupTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
        trade::QuickTradeRouter::Options options;
        options.services.locator = &m_locator;
        options.services.registry = &m_registry;
        options.gate = [this] { return &m_gate; };
        options.brokerSetting = [](const std::string&, const std::string&) { return ""; };
        m_router = trade::InstallQuickTrade(std::move(options));
    }
    void TearDown() override {
        if (auto* q = m_router->popup()) q->VovUruroQuickViewHide();
        m_driver.AdvanceClock(1000);
        m_driver.RunTurn();
        m_router.reset();
        m_shell.reset();
        ScreenTest::TearDown();
    }
    void LogIn() {
        auto cb = std::make_shared<const SessionCallParam>(nullptr, platform::Operation1());
        auto info = trade::ZavDI50ClientInfo::Create();
        info->sessionid = int32_t(m_fake->TCJYConnectSession(cb, "pt"));
        info->inputsave.account = "1001";
        info->inputsave.hostType = 0;
        info->inputsave.setPassword("pw");
        info->khh.account = "K1001";
        ASSERT_TRUE(m_registry.AddClient(*info));
    }
    // A stock page over the root screen, as a list opens it.
    quotes::ZavNewGGViewController& OpenPage() {
        platform::Dictionary secu{
            {"ZQCODE", "600100"}, {"ZQNAME", "样本科技"}, {"ZQSETCODE", 1}, {"TARGET", 0}};
        m_shell = quotes::MakeStockPage(m_locator, platform::Value(platform::Array{secu}), {});
        m_nav->pushViewController(m_shell, false);
        m_driver.RunTurn();
        return *m_shell;
    }
    void Settle(int64_t millis = 600) {
        m_driver.AdvanceClock(millis);
        m_driver.RunTurn();
    }
    // The pop-up's manager with what its answers would have given.
    void Feed(trade::VovUruroQuickView& q) {
        trade::ZavAStockManager& m = *q.manager();
        m.m_strMSGS = "100";
        m.m_minMRChangePrice = m.m_minMQChangePrice = "0.01";
        m.labelMaxNum = "1200";
        m.m_labelZQName = "样本科技";
        m.m_arrGDDM = {"上海A股 A123"};
        m.m_lstrGDDM = "上海A股 A123";
        m.m_strGDDM = "A123";
        m.MoneyUnitStr = "元";
        m.GPUnit = "股";
        platform::NotificationCenter::Default().Post(trade::kManagerGotData);
    }
    std::vector<FakeSessionMgr::Call> Sent(const std::string& function) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == "Call5xHCheck" && c.name == function) out.push_back(c);
        return out;
    }
    trade::VovUruroQuickView& Popup() { return *m_router->popup(); }
    // Whether the keypad shows with a buy or sell key wholly on the screen.
    static bool BuyKeyInView(trade::VovUruroQuickView& q, ui::Size screen) {
        if (q.keypad() == nullptr || q.keypad()->superview() == nullptr) return false;
        bool inView = false;
        std::function<void(ui::View&)> find = [&](ui::View& view) {
            if (view.tag() == trade::ZavQuickInputView::kConfirmTag)
                inView = inView || ui::Rect({0, 0}, screen)
                                       .Contains(view.convertRectToView(view.bounds(), nullptr));
            for (const ui::ViewPtr& sub : view.subviews()) find(*sub);
        };
        find(*q.keypad());
        return inView;
    }
    // Logged in, a buy pop-up from the page, its manager fed.
    trade::VovUruroQuickView& OpenFedBuyPopup() {
        LogIn();
        OpenPage().OnPushVC({{"MSGTYPE", "SDPTMR"}, {"ZQCODE", "600100"}, {"ZQSETCODE", 1}});
        Settle();
        Feed(Popup());
        return Popup();
    }
    static std::string F(const std::string& text) { return shell::DisplayText(text); }

    trade::TradeAccountRegistry m_registry;
    trade::TradeCoreView m_coreView{m_registry};
    QuickTradeGateHost m_gateHost{m_coreView};
    shell::TradeHandOver m_gate{m_gateHost};
    std::shared_ptr<ui::NavigationController> m_nav;
    std::shared_ptr<quotes::ZavNewGGViewController> m_shell;
    std::shared_ptr<trade::QuickTradeRouter> m_router;
};

TEST(QuickTradeCodes, RequestTypesGiveTheirCodes) {
    struct Case {
        const char* type;
        uint32_t host;
        int32_t stock, view;
        bool page;
    } cases[] = {
        {"SDPTMR", 0, 0, 1, false},   {"SDMCDBP", 1, 6, 2, false}, {"SDMRRZ", 1, 5, 1, false},
        {"SDMCRZ", 1, 5, 2, false},   {"SDXYCD", 1, 0, 3, true},   {"SDPTCC", 0, 0, 4, true},
        {"Trade_Cc", 0, 0, 4, false},
    };
    for (const Case& c : cases) {
        const auto codes = trade::QuickTradeCodesFor(c.type);
        ASSERT_TRUE(codes) << c.type;
        EXPECT_EQ(c.host, codes->hostType) << c.type;
        EXPECT_EQ(c.stock, codes->stockType) << c.type;
        EXPECT_EQ(c.view, codes->viewType) << c.type;
        EXPECT_EQ(c.page, codes->pushesPage) << c.type;
    }
    EXPECT_FALSE(trade::QuickTradeCodesFor("QUIT_SDJY"));
}

TEST(QuickTradeSizes, ScaleWithTheScreenClass) {
    struct Case {
        double longSide;
        bool pad;
        double viewHeight, margin;
    } cases[] = {
        {480, false, 228.16901408450704, 8.450704225352112},
        {568, false, 270, 10},
        {667, false, 317.05985915492954, 11.742957746478874},
        {736, false, 349.85915492957747, 12.957746478873240},
        {1024, true, 486.7605633802817, 18.028169014084508},
        {812, false, 270, 10},
    };
    for (const Case& c : cases) {
        const auto s = trade::VovUruroQuickView::SizesFor(c.longSide, c.pad);
        EXPECT_NEAR(c.viewHeight, s.viewHeight, 1e-9) << c.longSide;
        EXPECT_NEAR(c.margin, s.margin, 1e-9) << c.longSide;
    }
}

TEST_F(QuickTradePopupTest, TheGateComesFirstThenThePopupForThePagesSecurity) {
    quotes::ZavNewGGViewController& page = OpenPage();
    // Not logged in: the trade login of the request's host type, no pop-up.
    page.OnPushVC({{"MSGTYPE", "SDMRRZ"}, {"ZQCODE", "600100"}, {"ZQSETCODE", 1}});
    ASSERT_EQ(1u, m_gateHost.shown.size());
    EXPECT_EQ(shell::HandOverScreen::kTradeLogin, m_gateHost.shown[0].first);
    EXPECT_EQ(1u, m_gateHost.shown[0].second);
    EXPECT_EQ(nullptr, m_router->popup());

    LogIn();
    page.OnPushVC({{"MSGTYPE", "SDPTMR"},
                   {"ZQCODE", "600100"},
                   {"ZQNAME", "样本科技"},
                   {"ZQSETCODE", 1},
                   {"TARGET", 0}});
    ASSERT_NE(nullptr, m_router->popup());
    Settle();
    trade::VovUruroQuickView& q = Popup();
    EXPECT_EQ("600100", q.manager()->code);
    EXPECT_EQ(1, q.manager()->vtype);
    EXPECT_EQ(1, q.manager()->qtype_h) << "the manager works in quick mode";
    ASSERT_TRUE(q.built());
    EXPECT_NE(nullptr, q.superview()) << "on the key window";
    EXPECT_NEAR(667 - q.viewHeight(), q.frame().y(), 1e-6);
    EXPECT_EQ(F("涨停 0.00"), q.limitUpLabel()->text());
    EXPECT_TRUE(q.amountField()->isFirstResponder()) << "the keypad comes up on the amount";
    EXPECT_EQ(q.keypad(), q.amountField()->inputView());
    EXPECT_TRUE(page.shown()->SdjyShowFlag()) << "the book now sends tapped prices";

    // A tapped price goes into the price field; an empty or negative one not.
    page.OnPushVC({{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", "10.05"}});
    EXPECT_EQ("10.05", q.priceField()->text());
    page.OnPushVC({{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", "-1"}});
    page.OnPushVC({{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", ""}});
    EXPECT_EQ("10.05", q.priceField()->text());

    // Leaving the page hides the pop-up: the page hears "SDJYHIDE" and the
    // manager stops polling.
    page.buttonBack();
    Settle();
    EXPECT_EQ(nullptr, q.superview());
    EXPECT_FALSE(page.first()->SdjyShowFlag());
    EXPECT_EQ(nullptr, q.manager()->timer);
}

// A request stopped at the gate does not come again by itself once the
// login is done: the page stands and the user asks again, which opens the
// pop-up.
TEST_F(QuickTradePopupTest, AfterTheLoginThePopupOpensWhenAskedAgain) {
    quotes::ZavNewGGViewController& page = OpenPage();
    const platform::Dictionary sell{{"MSGTYPE", "SDPTMC"}, {"ZQCODE", "600100"}, {"ZQSETCODE", 1}};
    page.OnPushVC(sell);
    ASSERT_EQ(1u, m_gateHost.shown.size());
    EXPECT_EQ(nullptr, m_router->popup());
    LogIn();
    m_gate.OnLoginOK(0);
    Settle();
    EXPECT_EQ(nullptr, m_router->popup());
    page.OnPushVC(sell);
    Settle();
    EXPECT_EQ(1u, m_gateHost.shown.size());
    ASSERT_NE(nullptr, m_router->popup());
    EXPECT_EQ(2, Popup().manager()->vtype) << "the sell asked for";
    EXPECT_EQ("600100", Popup().manager()->code);
    EXPECT_NE(nullptr, Popup().superview());
}

// At a desk: Escape closes the pop-up and only it, with the keypad up or
// not; Return is its buy or sell, to the confirmation (or the refusal).
TEST_F(QuickTradePopupTest, EscapeClosesOnlyThePopupAndReturnConfirms) {
    for (const bool keypadUp : {true, false}) {
        SCOPED_TRACE(keypadUp ? "keypad up" : "keypad down");
        m_registry.QuitAllClient();
        trade::VovUruroQuickView& q = OpenFedBuyPopup();
        if (!keypadUp) q.amountField()->resignFirstResponder();
        Settle();
        ASSERT_EQ(keypadUp, q.amountField()->isFirstResponder());
        q.priceField()->setText("10.50");
        q.amountField()->setText("150");
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
        ASSERT_NE(nullptr, q.refusal()) << "checked as the keypad's confirm is";
        EXPECT_EQ(F("买入数量须为100的整数倍!"), q.refusal()->MainMessage);
        q.refusal()->ZavRisingHide();
        Settle();
        if (keypadUp) q.amountField()->becomeFirstResponder();
        q.amountField()->setText("200");
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
        ASSERT_NE(nullptr, q.confirmBox());
        q.clickedButtonAtIndex(*q.confirmBox(), 0);  // back to the pop-up
        Settle();
        if (!keypadUp) q.amountField()->resignFirstResponder();
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
        Settle(1000);
        EXPECT_EQ(nullptr, q.superview()) << "the pop-up went";
        EXPECT_EQ(m_nav->topViewController(), m_shell.get()) << "the page stays";
        EXPECT_TRUE(Sent("202").empty());
        m_nav->popViewControllerAnimated(false);
        Settle();
    }
}

// At a desk: a click into the price or amount chooses what the field shows,
// so typing replaces it (not typed into the middle of the price); the
// confirmation closed beside it, by Escape or a click on the dimmed area, is
// its 取消: the pop-up comes back whole with its keypad and the keypad's buy
// key in view, the entries as typed, nothing sent.
TEST_F(QuickTradePopupTest, AtADeskTypingReplacesTheEntriesAndAConfirmationClosedBesideComesBack) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    q.priceField()->setText("17.13");
    Settle();
    m_driver.Tap(*q.priceField());
    m_driver.TypeText("10.5");
    EXPECT_EQ("10.5", q.priceField()->text());
    m_driver.Tap(*q.amountField());
    m_driver.TypeText("200");
    EXPECT_EQ("200", q.amountField()->text());
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "a click beside");
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
        ASSERT_EQ(nullptr, q.refusal());
        ASSERT_NE(nullptr, q.confirmBox());
        Settle();
        if (byEscape)
            EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
        else
            m_driver.Tap({100, 100});
        Settle();
        EXPECT_EQ(nullptr, q.confirmBox());
        EXPECT_NEAR(667 - q.viewHeight(), q.frame().y(), 1e-6);
        EXPECT_TRUE(q.amountField()->isFirstResponder());
        EXPECT_TRUE(BuyKeyInView(q, {375, 667}));
        EXPECT_EQ("10.5", q.priceField()->text());
        EXPECT_EQ("200", q.amountField()->text());
    }
    EXPECT_TRUE(Sent("202").empty());
}

// The window made small while the pop-up shows (the 320-point class, 560
// points down) and large again: the pop-up lies across the screen's foot at
// each size, its close area, rows and keypad with its buy key whole on the
// screen, also after a confirmation cancelled at the small size.
TEST_F(QuickTradePopupTest, ThePopupAndItsKeypadFollowTheWindowMadeSmallAndLargeAgain) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    q.priceField()->setText("10.50");
    q.amountField()->setText("200");
    const platform::MainScreen before = platform::GetMainScreen();
    for (const ui::Size size : {ui::Size{320, 560}, ui::Size{375, 667}}) {
        SCOPED_TRACE(size.width);
        platform::MainScreen screen = before;
        screen.width = size.width;
        screen.height = size.height;
        platform::SetMainScreen(screen);
        m_driver.SetScreen(size, 2);
        Settle();
        EXPECT_EQ(q.frame().width(), size.width);
        EXPECT_NEAR(size.height - q.viewHeight(), q.frame().y(), 1e-6);
        for (ui::View* part :
             {q.viewWithTag(trade::VovUruroQuickView::kCloseTag), q.priceField()->superview(),
              q.amountField()->superview(), static_cast<ui::View*>(q.amountLabel())}) {
            ASSERT_NE(part, nullptr);
            EXPECT_LE(part->convertRectToView(part->bounds(), nullptr).MaxX(), size.width + 0.01);
        }
        EXPECT_TRUE(BuyKeyInView(q, size));
        EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
        Settle();
        ASSERT_NE(nullptr, q.confirmBox());
        m_driver.Tap(*q.confirmBox()->quitBtn);
        Settle();
        EXPECT_TRUE(BuyKeyInView(q, size)) << "back from the confirmation";
    }
    platform::SetMainScreen(before);
    EXPECT_TRUE(Sent("202").empty());
}

// The order value's badge shares the line of the available amount and
// never covers that figure, short or long.
TEST_F(QuickTradePopupTest, TheOrderValueNeverCoversTheAvailableAmount) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    const struct {
        const char* available;
        const char* price;
        const char* amount;
    } cases[] = {{"1200", "17.13", "650"},
                 {"58300", "17.13", "650"},
                 {"99999900", "1234.56", "99999900"},
                 {"0", "9.99", "100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        q.manager()->labelMaxNum = c.available;
        platform::NotificationCenter::Default().Post(trade::kManagerGotData);
        q.priceField()->setText(c.price);
        q.amountField()->setText(c.amount);
        q.changeNeedMoney();
        ASSERT_FALSE(q.moneyButton()->isHidden());
        ui::Label& amount = *q.amountLabel();
        const ui::Size text = ui::MeasureAttributedText(amount.attributedText());
        const ui::Rect figure(amount.frame().x(), amount.frame().y(), text.width,
                              amount.frame().height());
        const ui::Rect badge = q.moneyButton()->frame();
        EXPECT_TRUE(badge.MinX() >= figure.MaxX() || badge.MaxY() <= figure.MinY())
            << "badge " << badge.x() << "," << badge.y() << " " << badge.width() << "x"
            << badge.height() << " over the figure ending at " << figure.MaxX();
        EXPECT_LE(badge.MaxX(), quotes::MainScreenSize().width);
        // Clear of the close area at the top right.
        const ui::View* close = q.viewWithTag(trade::VovUruroQuickView::kCloseTag);
        ASSERT_NE(close, nullptr);
        EXPECT_FALSE(badge.Intersects(close->frame()));
    }
    // Typed at a desk, the value follows too.
    q.amountField()->becomeFirstResponder();
    q.amountField()->setText("");
    q.priceField()->setText("10.00");
    m_driver.TypeText("300");
    EXPECT_EQ("3000.00", q.moneyButton()->currentTitle());
}

TEST_F(QuickTradePopupTest, StepsAndTheOrderValue) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    struct Case {
        const char* price;
        const char* amount;
        int tag;
        const char* wantPrice;
        const char* wantAmount;
        const char* badge;  // nullptr: hidden
    } cases[] = {
        {"", "50", trade::VovUruroQuickView::kAmountMinusTag, "", "0", nullptr},
        {"", "", trade::VovUruroQuickView::kAmountPlusTag, "", "100", nullptr},
        // The plus step stops at the available amount ("可买 1200"); an
        // amount typed past it stays.
        {"", "1150", trade::VovUruroQuickView::kAmountPlusTag, "", "1200", nullptr},
        {"", "1200", trade::VovUruroQuickView::kAmountPlusTag, "", "1200", nullptr},
        {"", "2147483600", trade::VovUruroQuickView::kAmountPlusTag, "", "2147483600", nullptr},
        {"0.01", "100", trade::VovUruroQuickView::kPriceMinusTag, "0.00", "100", nullptr},
        {"0.00", "100", trade::VovUruroQuickView::kPriceMinusTag, "0.00", "100", nullptr},
        {"9.99", "200", trade::VovUruroQuickView::kPricePlusTag, "10.00", "200", "2000.00"},
    };
    for (const Case& c : cases) {
        q.priceField()->setText(c.price);
        q.amountField()->setText(c.amount);
        q.AddCutbuttonClick(c.tag);
        EXPECT_EQ(c.wantPrice, q.priceField()->text()) << c.price << " " << c.tag;
        EXPECT_EQ(c.wantAmount, q.amountField()->text()) << c.amount << " " << c.tag;
        EXPECT_EQ(c.badge == nullptr, q.moneyButton()->isHidden()) << c.price << " " << c.amount;
        if (c.badge) {
            EXPECT_EQ(c.badge, q.moneyButton()->currentTitle());
        }
    }
    EXPECT_EQ(F("可买 ") + "1200", q.amountLabel()->text());
    // Before any quote a limit label gives "0.00".
    q.ZDLabelClick(true);
    EXPECT_EQ("0.00", q.priceField()->text());
}

// Each limit price's text ends before its arrow, whatever width the price
// has: the down arrow stood over the last digit of the limit-down price.
TEST_F(QuickTradePopupTest, LimitPricesEndBeforeTheirArrows) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    ui::View* upArrow = q.viewWithTag(trade::VovUruroQuickView::kUpArrowTag);
    ui::View* downArrow = q.viewWithTag(trade::VovUruroQuickView::kDownArrowTag);
    ASSERT_NE(upArrow, nullptr);
    ASSERT_NE(downArrow, nullptr);
    for (const char* price : {"", "9.00", "1234.56"}) {
        SCOPED_TRACE(price);
        q.manager()->summaryData.Set(trade::ShownText("跌停"), price);
        q.manager()->summaryData.Set(trade::ShownText("涨停"), price);
        platform::NotificationCenter::Default().Post(trade::kManagerShuaXin);
        for (auto [label, arrow] :
             {std::pair{q.limitDownLabel(), downArrow}, std::pair{q.limitUpLabel(), upArrow}}) {
            const double textEnd =
                label->frame().x() + ui::MeasureText(label->text(), label->font()).width;
            EXPECT_LE(textEnd, arrow->frame().x()) << label->text();
        }
    }
}

TEST_F(QuickTradePopupTest, EntriesAreCheckedBeforeAnythingIsConfirmedOrSent) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    struct Case {
        const char* price;
        const char* amount;
        const char* refusal;
    } cases[] = {
        {"", "100", "买入价格,数量不能为空或者0!"},
        {"0.00", "100", "买入价格,数量不能为空或者0!"},
        {"10.00", "", "买入价格,数量不能为空或者0!"},
        {"10.00", "0", "买入价格,数量不能为空或者0!"},
        {"10.005", "100", "委托价格须为最小变动价位0.01的整数倍!"},
        {"10.00", "150", "买入数量须为100的整数倍!"},
        {"1e3", "100", "请输入正确的买入价格!"},
        {"17.1.13", "100", "请输入正确的买入价格!"},
    };
    for (const Case& c : cases) {
        q.priceField()->setText(c.price);
        q.amountField()->setText(c.amount);
        q.sureBtnClick();
        ASSERT_NE(nullptr, q.refusal()) << c.price << " " << c.amount;
        EXPECT_EQ(F(c.refusal), q.refusal()->MainMessage) << c.price << " " << c.amount;
        EXPECT_EQ(nullptr, q.confirmBox()) << "no confirmation after a refusal";
        q.refusal()->ZavRisingHide();
        Settle();
    }
    EXPECT_TRUE(Sent("202").empty());
}

TEST_F(QuickTradePopupTest, ConfirmationCancelThenOneOrderOnADoubleTap) {
    trade::VovUruroQuickView& q = OpenFedBuyPopup();
    quotes::ZavNewGGViewController& page = *m_shell;
    q.priceField()->setText("10.50");
    q.amountField()->setText("200");
    q.sureBtnClick();
    ASSERT_EQ(nullptr, q.refusal());
    ASSERT_NE(nullptr, q.confirmBox());
    Settle();
    quotes::ZavRisingView& box = *q.confirmBox();
    EXPECT_EQ(F("普通买入"), box.sureMessage);
    EXPECT_NE(nullptr, box.superview()) << "the box rises once the pop-up has slid away";
    // With the keypad gone the pop-up keeps its head and its two rows shown.
    EXPECT_NEAR(667 - 6 * q.margin() - 35 * 667.0 / 568, q.frame().y(), 1e-6);
    ASSERT_TRUE(box.detailTips);
    std::vector<std::string> rows;
    for (const auto& item : *box.detailTips) rows.push_back(item->name + "=" + item->contents);
    EXPECT_EQ((std::vector<std::string>{F("证券") + "=" + F("样本科技"), F("价格") + "=10.50元",
                                        F("代码") + "=600100", F("数量") + "=200股",
                                        F("股东") + "=上海A股 A123"}),
              rows);

    // Cancel: the pop-up comes back with the entries as they were.
    m_driver.Tap(*box.quitBtn);
    Settle();
    EXPECT_NEAR(667 - q.viewHeight(), q.frame().y(), 1e-6);
    EXPECT_EQ("10.50", q.priceField()->text());
    EXPECT_EQ("200", q.amountField()->text());
    EXPECT_TRUE(Sent("202").empty());

    // Confirm, tapped twice: one order, and the page hears the pop-up hide.
    q.sureBtnClick();
    Settle();
    std::shared_ptr<quotes::ZavRisingView> second =
        std::static_pointer_cast<quotes::ZavRisingView>(q.confirmBox()->shared_from_this());
    page.shown()->SetSdjyShowFlag(true);
    m_driver.Tap(*second->sureBtn);
    m_driver.Tap(*second->sureBtn);
    const auto orders = Sent("202");
    ASSERT_EQ(1u, orders.size());
    // The order's fields after the account's own.
    const std::string& body = orders[0].body;
    for (const char* field : {"F140=600100", "F145=10.50", "F144=200", "F123=A123", "F130=0"})
        EXPECT_NE(std::string::npos, body.find(field)) << field << " in " << body;
    Settle();
    EXPECT_EQ(nullptr, q.superview());
    EXPECT_FALSE(page.shown()->SdjyShowFlag());
}

TEST_F(QuickTradePopupTest, APositionTappedInThePositionsModeOpensASellPopup) {
    LogIn();
    OpenPage().OnPushVC({{"MSGTYPE", "Trade_Cc"}, {"ZQDM", "600100"}, {"ZQSETCODE", 1}});
    Settle();
    ASSERT_NE(nullptr, m_router->popup());
    trade::StockDisplayListView* list = Popup().positions();
    ASSERT_NE(nullptr, list) << "the positions list in the panel";
    EXPECT_FALSE(Sent("1114").empty()) << "the list asks for the positions";
    Popup().passCellData({{"140", "000002"}, {"125", "0"}, {"141", "样本乙"}});
    Settle();
    trade::VovUruroQuickView& sell = Popup();
    EXPECT_EQ("000002", sell.manager()->code);
    EXPECT_EQ(0, sell.manager()->exchangeNameCode);
    EXPECT_EQ(2, sell.manager()->vtype);
    EXPECT_EQ(F("卖出量"), sell.amountField()->placeholder());
}

}  // namespace
