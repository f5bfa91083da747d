// The order form through the test driver: its view tree, its states by
// market and side, price types, price and quantity steps, position
// fractions, the quote and capacity refresh, the entry checks with every
// refusal text, the confirmation showing what is sent, the risk prompts in
// their order and one order per confirmation.
#include <gtest/gtest.h>

#include "order_form_fixture.h"
#include "ui/key_commands.h"
#include "ui/navigation_controller.h"

namespace orderformtest {
namespace {

using trade::OrderForm;

TEST_F(OrderFormTest, TheTreeIsBuiltOnceAndThePriceTypeWaitsForTheFirstCapacity) {
    Use(AShare(), false);
    m_form->initData();
    m_form->viewDidLayoutSubviews();
    ui::View& root = *m_form->view();
    for (int tag : {OrderForm::kPriceTag, OrderForm::kQuantityTag, OrderForm::kOrderTag,
                    OrderForm::kLimitDownTag, OrderForm::kPriceMinusTag})
        EXPECT_EQ(CountTag(root, tag), 1) << tag;
    const double W = root.bounds().size.width;
    const ui::Rect price = m_form->priceField()->frame();
    EXPECT_DOUBLE_EQ(price.origin.x, price.size.height);
    EXPECT_DOUBLE_EQ(price.origin.x + price.size.width, W - price.size.height);
    EXPECT_FALSE(m_form->priceTypeButton()->isUserInteractionEnabled());
    platform::NotificationCenter::Default().Post("Manager_GotData");
    EXPECT_TRUE(m_form->priceTypeButton()->isUserInteractionEnabled());
    EXPECT_EQ(m_form->codeField()->text(), "000100");

    m_manager->data.code = "600";
    m_form->initData();
    EXPECT_EQ(m_form->codeField()->text(), F("请输入股票代码"));
}

TEST_F(OrderFormTest, StatesByMarketAndSide) {
    struct {
        int32_t stype, vtype;
        const char* order;
        const char* quantityPlaceholder;
        const char* priceType;
        bool limitsShown, rateShown, fundsShown;
    } cases[] = {
        {1, 1, "买入", "买入量", "限价委托", true, false, true},
        {1, 2, "卖出", "卖出量", "限价委托", true, false, false},
        {2, 1, "港股通买入", "买入量", "增强限价盘", false, true, true},
        {2, 2, "港股通卖出", "卖出量", "增强限价盘", false, true, false},
        {31, 1, "买入", "买入量", "限价委托", true, false, true},
        {32, 2, "卖出", "卖出量", "限价委托", true, false, false},
    };
    for (const auto& c : cases) {
        auto manager = AShare(c.vtype);
        manager->data.stype_h = c.stype;
        Use(manager);
        EXPECT_EQ(m_form->orderButton()->currentTitle(), F(c.order)) << c.stype << c.vtype;
        EXPECT_EQ(m_form->priceTypeButton()->currentTitle(), F(c.priceType));
        EXPECT_EQ(m_form->limitUpLabel()->isHidden(), !c.limitsShown);
        EXPECT_EQ(m_form->rateLabel()->isHidden(), !c.rateShown);
        EXPECT_EQ(m_form->fundsLabel()->isHidden(), !c.fundsShown);
        EXPECT_TRUE(m_form->productButton()->isHidden());
    }
}

TEST_F(OrderFormTest, CreditAccountProductButtonOrProductOnTheOrderButton) {
    for (bool hidden : {false, true}) {
        trade::OrderFormSettings settings;
        settings.isHiddenDBPtoRZ = hidden;
        m_form->setSettings(settings);
        auto manager = AShare();
        manager->data.hostType = 1;
        manager->data.sttype = 5;
        Use(manager);
        const double W = m_form->view()->bounds().size.width;
        EXPECT_EQ(m_form->productButton()->isHidden(), hidden);
        if (hidden) {
            EXPECT_EQ(m_form->orderButton()->currentTitle(), F("融资买入"));
            EXPECT_DOUBLE_EQ(m_form->orderButton()->frame().size.width, W);
        } else {
            EXPECT_EQ(m_form->orderButton()->currentTitle(), "买入");
            EXPECT_EQ(m_form->productButton()->currentTitle(), F("融资买入"));
            EXPECT_NEAR(m_form->orderButton()->frame().origin.x, (W - 10) * 0.618 + 10, 1e-9);
        }
    }
    // A collateral choice re-queries the trade data with its flag.
    m_form->XYBtnClick();
    ui::ActionSheet& sheet = *m_form->productSheet();
    m_form->actionSheetClickedButtonAtIndex(sheet, sheet.firstOtherButtonIndex() + 1);
    sheet.dismissWithClickedButtonIndex(sheet.cancelButtonIndex(), false);
    EXPECT_EQ(m_manager->data.sttype, 6);
    EXPECT_EQ(m_manager->data.xyMRType, 2);
    EXPECT_EQ(m_manager->data.priceWT, "0");
    EXPECT_EQ(m_manager->calls.back(), "data 000100 0");
}

TEST_F(OrderFormTest, PriceTypesByExchange) {
    struct {
        int32_t stype, exchange;
        int entry;
        const char* priceWT;
        bool market;
    } cases[] = {
        {1, 0, 4, "4", true},  {1, 0, 5, "5", true},  {1, 1, 1, "4", true},  {1, 1, 2, "6", true},
        {1, 0, 0, "0", false}, {2, 0, 1, "2", false}, {2, 0, 0, "3", false},
    };
    for (const auto& c : cases) {
        auto manager = AShare();
        manager->data.stype_h = c.stype;
        manager->data.exchangeNameCode = c.exchange;
        if (c.stype == 2) manager->data.priceTypeNames = {"增强限价盘", "竞价限价盘"};
        if (c.exchange == 1)
            manager->data.priceTypeNames = {"限价委托", "五档即成剩撤", "五档即成转限价"};
        Use(manager);
        ChoosePriceType(c.entry);
        EXPECT_EQ(m_manager->data.priceWT, c.priceWT) << c.stype << " " << c.exchange << c.entry;
        EXPECT_EQ(m_form->priceField()->text() == F("市价委托"), c.market);
        EXPECT_EQ(m_form->priceField()->isEnabled(), !c.market);
    }
    // The chooser's cancel button changes nothing.
    m_form->XjBtnClick();
    ui::ActionSheet& sheet = *m_form->priceTypeSheet();
    m_form->actionSheetClickedButtonAtIndex(sheet, sheet.cancelButtonIndex());
    sheet.dismissWithClickedButtonIndex(sheet.cancelButtonIndex(), false);
    EXPECT_EQ(m_manager->data.priceWT, "3");
}

TEST_F(OrderFormTest, PriceAndQuantitySteps) {
    Use(AShare());
    EXPECT_EQ(m_form->priceField()->text(), "10.00") << "the first quote fills the price once";
    m_manager->data.presentPrice = "10.50";
    platform::NotificationCenter::Default().Post("Manager_ShuaXin");
    EXPECT_EQ(m_form->priceField()->text(), "10.00");

    m_form->buttonClick(OrderForm::kPricePlusTag);
    EXPECT_EQ(m_form->priceField()->text(), "10.01");
    EXPECT_EQ(m_manager->data.presentPrice, "10.01");
    EXPECT_EQ(m_manager->calls.back(), "max AG");
    m_form->priceField()->setText("0.005");
    m_form->buttonClick(OrderForm::kPriceMinusTag);
    EXPECT_EQ(m_form->priceField()->text(), "0.00");

    m_form->quantityField()->setText("");
    m_form->buttonClick(OrderForm::kQuantityPlusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "100");
    m_form->quantityField()->setText("50");
    m_form->buttonClick(OrderForm::kQuantityMinusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "0");
    // The plus step stops at the form's maximum quantity ...
    m_manager->data.maxQuantity = "1250 股";
    m_form->quantityField()->setText("1200");
    m_form->buttonClick(OrderForm::kQuantityPlusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "1250");
    m_form->buttonClick(OrderForm::kQuantityPlusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "1250");
    // ... and without one at the largest quantity; it never wraps negative.
    m_manager->data.maxQuantity.clear();
    m_form->quantityField()->setText("2147483600");
    m_form->buttonClick(OrderForm::kQuantityPlusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "2147483647");
    m_form->buttonClick(OrderForm::kQuantityPlusTag);
    EXPECT_EQ(m_form->quantityField()->text(), "2147483647");

    ChoosePriceType(1);
    m_form->buttonClick(OrderForm::kPricePlusTag);
    EXPECT_EQ(m_form->priceField()->text(), F("市价委托")) << "no steps under a market type";
    m_form->setPricetext(12.0);
    EXPECT_EQ(m_form->priceField()->text(), F("市价委托"));
}

TEST_F(OrderFormTest, PositionFractionsAndKeypad) {
    RecordingManager& m = Use(AShare());
    struct {
        const char* maximum;
        int16_t key;
        const char* quantity;
    } cases[] = {
        {"1250", 15, "1200"}, {"1000", 17, "300"}, {"1000", 16, "500"},
        {"99", 15, "0"},      {"1000", 19, "200"},
    };
    for (const auto& c : cases) {
        m.data.maxQuantity = c.maximum;
        m_form->DidSelectKey(c.key, *m_form->keypad());
        EXPECT_EQ(m_form->quantityField()->text(), c.quantity) << c.maximum << " " << c.key;
    }
    m_form->DidSelectKey(20, *m_form->keypad());
    EXPECT_EQ(m_form->quantityField()->text(), "20000");
    m_form->DidSelectKey(11, *m_form->keypad());
    EXPECT_EQ(m_form->quantityField()->text(), "");
    m_form->ShowKeyValue("3", 0);
    m_form->ShowKeyValue("0", 0);
    EXPECT_EQ(m_form->quantityField()->text(), "30");
    m_form->DeleteWithKeyType(0);
    EXPECT_EQ(m_form->quantityField()->text(), "3");
    m.data.tradingUnit.clear();
    m_form->DidSelectKey(15, *m_form->keypad());
    EXPECT_EQ(m_form->quantityField()->text(), "") << "no trading unit, no fraction";

    // "确定" with nothing to order only closes the keypad.
    m_form->quantityField()->setText("0");
    m_form->DidSelectKey(0, *m_form->keypad());
    EXPECT_EQ(m_form->confirmation(), nullptr);
    m_form->quantityField()->setText("100");
    m_form->DidSelectKey(0, *m_form->keypad());
    EXPECT_NE(m_form->confirmation(), nullptr);
}

std::vector<std::string> Contents(const quotes::ZavAlertView& alert) {
    std::vector<std::string> out;
    for (const auto& item : alert.detailTips) out.push_back(item->name + "=" + item->contents);
    return out;
}

// At a desk, with the form pushed on a stack: the quantity's keypad takes
// the typed digits as its own keys; Escape closes the keypad (a pop-up) and
// the form stays with its code, price and quantity; Return is the form's
// order button, from the keypad too: with nothing to order the refusal says
// what is missing (a click on the keypad's 确定 only closes the keypad),
// with a quantity and a price, or at a market price type (whose 确定 only
// closes the keypad), it brings the order to its confirmation.
TEST_F(OrderFormTest, AtADeskTheKeypadTakesTheKeysAndEscapeClosesItNotTheForm) {
    Use(AShare());
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    ui::ViewController::SetRootViewController(m_driver, nav);
    nav->pushViewController(m_form, false);
    m_driver.AdvanceClock(500);
    ui::TextField* quantity = m_form->quantityField();
    const std::string code = m_form->codeField()->text(), price = m_form->priceField()->text();
    auto openKeypad = [&] {
        m_driver.Tap(*quantity);
        m_driver.AdvanceClock(500);
        ASSERT_TRUE(quantity->isFirstResponder());
        ASSERT_NE(m_form->keypad()->superview(), nullptr);
    };
    auto keypadClosed = [&] {
        m_driver.AdvanceClock(500);
        return !quantity->isFirstResponder() && m_form->keypad()->superview() == nullptr;
    };
    openKeypad();
    m_driver.TypeText("2a00");
    EXPECT_EQ(quantity->text(), "200") << "a letter is no key of the number page";
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_TRUE(keypadClosed());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(quantity->text(), "200");
    EXPECT_EQ(m_form->codeField()->text(), code);
    EXPECT_EQ(m_form->priceField()->text(), price);

    // Nothing to order: the refusal after Return, nothing after a click on
    // 确定; the keypad closes either way.
    quantity->setText("");
    for (bool click : {false, true}) {
        openKeypad();
        // The form here fills the screen, so its keypad (laid out for the
        // form's share of a trade screen) reaches past it: its key is
        // pressed as a click on it would.
        if (click)
            ui::PressButton(m_form->keypad()->NumberKey("确定"));
        else
            m_driver.PressKey(ui::KeyCode::kReturn);
        EXPECT_TRUE(keypadClosed()) << click;
        EXPECT_EQ(m_form->confirmation(), nullptr) << click;
        const bool refused = m_form->notice() != nullptr && m_form->notice()->superview();
        EXPECT_EQ(refused, !click) << click;
        if (refused) m_form->notice()->ZavAlertHide();
        m_driver.AdvanceClock(500);
        EXPECT_EQ(nav->viewControllers().size(), 2u);
    }
    // A quantity and a price: Return brings the confirmation.
    openKeypad();
    m_driver.TypeText("100");
    m_driver.PressKey(ui::KeyCode::kReturn);
    EXPECT_TRUE(keypadClosed());
    ASSERT_NE(m_form->confirmation(), nullptr);
    m_driver.RunTurn();
}

// A sell at a market price type (the price field shows "市价委托"): the
// keypad's 确定 only closes the keypad, but Return, with the keypad up or
// from the price row, is the form's sell button and brings the order to its
// confirmation at once.
TEST_F(OrderFormTest, AtADeskReturnSellsAtAMarketPriceTypeFromTheKeypad) {
    Use(AShare(2));
    ChoosePriceType(4);  // 五档即成剩撤
    ASSERT_EQ(m_form->priceField()->text(), F("市价委托"));
    ui::TextField* quantity = m_form->quantityField();
    m_driver.Tap(*quantity);
    m_driver.AdvanceClock(500);
    ASSERT_TRUE(quantity->isFirstResponder());
    m_driver.TypeText("100");
    ui::PressButton(m_form->keypad()->NumberKey("确定"));
    m_driver.AdvanceClock(500);
    EXPECT_FALSE(quantity->isFirstResponder());
    EXPECT_EQ(m_form->confirmation(), nullptr) << "the keypad's 确定 only closes it";
    m_driver.Tap(*quantity);
    m_driver.AdvanceClock(500);
    EXPECT_TRUE(m_driver.PressKey(ui::KeyCode::kReturn));
    m_driver.AdvanceClock(500);
    EXPECT_FALSE(quantity->isFirstResponder());
    ASSERT_NE(m_form->confirmation(), nullptr);
    EXPECT_EQ(Contents(*m_form->confirmation())[2], F("委托价格") + "=" + F("市价委托"));
    m_driver.RunTurn();
}

TEST_F(OrderFormTest, PriceTypingKeepsTheAllowedDecimals) {
    Use(AShare());
    ui::TextField& price = *m_form->priceField();
    price.setText("12.34");
    EXPECT_FALSE(m_form->shouldChangeCharactersInRange(price, 5, 0, "5"));
    price.setText("12.3");
    EXPECT_TRUE(m_form->shouldChangeCharactersInRange(price, 4, 0, "4"));
    price.setText("1234");
    EXPECT_TRUE(m_form->shouldChangeCharactersInRange(price, 4, 0, "5"));
}

TEST_F(OrderFormTest, ARefreshForAnotherFormLeavesTheLinesOfAFormWithoutAQuote) {
    // The other side's manager refreshes: this form's own security has had
    // no quote, so its lines keep the "0.00" they were built with.
    auto idle = AShare();
    idle->data.summary.clear();
    Use(idle);
    EXPECT_EQ(m_form->changeLabel()->text(), F("涨幅 ") + "0.00");
    EXPECT_EQ(m_form->limitDownLabel()->text(), F("跌停 ") + "0.00");
    EXPECT_EQ(m_form->limitUpLabel()->text(), F("涨停 ") + "0.00");
    EXPECT_EQ(m_form->limitUpText(), "0.00");
    // Its own first quote then fills them.
    idle->data.summary = {{"涨停", "11.00"}, {"跌停", "9.00"}, {"涨幅", "1.00"}};
    platform::NotificationCenter::Default().Post("Manager_ShuaXin");
    EXPECT_EQ(m_form->limitUpLabel()->text(), F("涨停 ") + "11.00");
    EXPECT_EQ(m_form->changeLabel()->text(), F("涨幅 ") + "1.00");
}

TEST_F(OrderFormTest, QuoteAndCapacityLines) {
    RecordingManager& m = Use(AShare());
    EXPECT_EQ(m_form->limitUpLabel()->text(), F("涨停 ") + "11.00");
    EXPECT_EQ(m_form->limitDownLabel()->text(), F("跌停 ") + "9.00");
    EXPECT_EQ(m_form->capacityLabel()->text(), F("可买 ") + "1250");
    EXPECT_EQ(m_form->fundsLabel()->text(), F("可用 ") + "13000.00");
    EXPECT_EQ(m_form->changeLabel()->attributedText().runs().back().color,
              shell::SchemeColor("Default", "Down"));
    m_form->label_Click(OrderForm::kLimitUpTag);
    EXPECT_EQ(m_form->priceField()->text(), "11.00");

    auto bond = AShare();
    bond->data.stype_h = 32;
    bond->data.summary = {{"利息", "1.25"}, {"全价", "101.25"}};
    Use(bond);
    EXPECT_EQ(m_form->limitDownLabel()->text(), F("利息 ") + "1.25");
    EXPECT_EQ(m_form->limitUpLabel()->text(), F("全价 ") + "101.25");
    const std::string before = m_form->priceField()->text();
    m_form->label_Click(OrderForm::kLimitUpTag);
    EXPECT_EQ(m_form->priceField()->text(), before);
    (void)m;
}

TEST_F(OrderFormTest, EveryRefusalBeforeTheConfirmation) {
    const std::string buy = "买入价格,数量不能为空或者0!";
    struct {
        const char *code, *price, *quantity;
        std::string message;
    } cases[] = {
        {"600", "10.00", "100", "请点击左上方搜索框查询股票或者下方持仓选择买卖股票"},
        {"000100", "", "100", buy},
        {"000100", "0.00", "100", buy},
        {"000100", "-1", "100", "请输入正确的买入价格!"},
        {"000100", "abc", "100", "请输入正确的买入价格!"},
        {"000100", "10.00", "0", buy},
        {"000100", "10.00", "1e2", buy},
        {"000100", "10.005", "100", "委托价格须为最小变动价位0.01的整数倍!"},
        {"000100", "10.00", "150", "买入数量须为100的整数倍!"},
    };
    for (const auto& c : cases) {
        auto manager = AShare();
        manager->data.code = c.code;
        Use(manager);
        m_form->priceField()->setText(c.price);
        m_form->quantityField()->setText(c.quantity);
        m_form->BuyBtnClick();
        ASSERT_NE(m_form->notice(), nullptr) << c.price;
        EXPECT_EQ(m_form->notice()->detailmeassage, F(c.message)) << c.price << " " << c.quantity;
        EXPECT_EQ(m_form->notice()->TitleMessage, F("提示"));
        EXPECT_EQ(m_form->confirmation(), nullptr) << c.price;
        m_form->notice()->ZavAlertHide();
        m_driver.AdvanceClock(500);
        m_driver.RunTurn();
    }
    auto sell = AShare(2);
    Use(sell);
    m_form->quantityField()->setText("");
    m_form->BuyBtnClick();
    EXPECT_EQ(m_form->notice()->detailmeassage, F("卖出价格,数量不能为空或者0!"));
}

TEST_F(OrderFormTest, TheConfirmationShowsWhatIsSentAndConfirmsOnce) {
    Use(AShare());
    m_form->quantityField()->setText("200");
    m_form->BuyBtnClick();
    ASSERT_NE(m_form->confirmation(), nullptr);
    EXPECT_EQ(m_form->confirmation()->TitleMessage, F("请确认以下信息"));
    EXPECT_EQ(
        Contents(*m_form->confirmation()),
        (std::vector<std::string>{
            F("操作类别") + "=" + F("普通买入"), F("证券代码") + "=" + F("样本科技  000100"),
            F("委托价格") + "=" + F("10.00 元"), F("委托数量") + "=" + F("200股"),
            F("报价方式") + "=" + F("限价委托"), "=" + F("如果股东代码有误,请选择正确的股东代码"),
            F("股东代码") + "=" + F("深圳A股 0001234")}));
    m_form->dragSelect(*m_form->confirmation(), "深圳A股 0005678");
    m_driver.AdvanceClock(400);
    m_driver.RunTurn();
    ui::Button* sure = m_form->confirmation()->sureBtn;
    ASSERT_NE(sure, nullptr);
    m_driver.Tap(*sure);
    m_driver.Tap(*sure);
    EXPECT_EQ(m_manager->Count("202"), 1u) << "a double tap sends once";
    EXPECT_EQ(m_manager->calls.back(), "202 0 10.00 0 200 0005678");
    // The dialog answers its confirm once, however it is reached.
    m_form->BuyBtnClick();
    m_form->ZavAlertSureBtnClick();
    m_form->ZavAlertSureBtnClick();
    EXPECT_EQ(m_manager->Count("202"), 2u);

    // A market order sends the price "1.00" and shows the market text, with
    // no limit warning.
    ChoosePriceType(4);
    m_form->BuyBtnClick();
    ASSERT_NE(m_form->confirmation(), nullptr);
    EXPECT_EQ(Contents(*m_form->confirmation())[2], F("委托价格") + "=" + F("市价委托"));
    m_form->ZavAlertSureBtnClick();
    EXPECT_EQ(m_manager->calls.back(), "202 0 1.00 0 200 0005678");

    // A price above the limit-up is warned about first.
    ChoosePriceType(0);
    m_form->priceField()->setText("11.01");
    m_form->BuyBtnClick();
    EXPECT_EQ(Contents(*m_form->confirmation())[0],
              "=" + F("价格低于跌停价格或者高于涨停价格,交易可能不会成功!"));
}

// The card closes as the order goes out, whether its own button was
// tapped or the confirm reached the form another way (the picture run, a
// keypad): it leaves the window, so a result shows alone.
TEST_F(OrderFormTest, TheConfirmationLeavesTheWindowWhenConfirmed) {
    Use(AShare());
    m_form->quantityField()->setText("200");
    for (bool tapped : {true, false}) {
        m_form->BuyBtnClick();
        ASSERT_NE(m_form->confirmation(), nullptr);
        m_driver.RunTurn();
        EXPECT_EQ(m_driver.FindByClass("ZavAlertView").size(), 1u);
        if (tapped) {
            ASSERT_NE(m_form->confirmation()->sureBtn, nullptr);
            m_driver.Tap(*m_form->confirmation()->sureBtn);
        } else {
            m_form->ZavAlertSureBtnClick();
        }
        EXPECT_EQ(m_form->confirmation(), nullptr);
        m_driver.AdvanceClock(int64_t(quotes::ZavAlertView::kHideDuration * 1000) + 50);
        EXPECT_TRUE(m_driver.FindByClass("ZavAlertView").empty()) << "tapped " << tapped;
        EXPECT_TRUE(m_driver.FindByClass("AlertBackdrop").empty()) << "tapped " << tapped;
        // The rest of the screen takes touches again.
        EXPECT_TRUE(m_form->view()->isUserInteractionEnabled());
    }
    EXPECT_EQ(m_manager->Count("202"), 2u);
}

TEST_F(OrderFormTest, BondConfirmationShowsTheScaledQuantityItSends) {
    trade::OrderFormSettings settings;
    settings.bondScaleShanghai = 1;
    m_form->setSettings(settings);
    auto bond = AShare();
    bond->data.stype_h = 31;
    bond->data.exchangeNameCode = 1;
    bond->data.tradingUnit = "1";
    bond->data.quantityUnit = "张";
    Use(bond);
    m_form->quantityField()->setText("12");
    m_form->BuyBtnClick();
    ASSERT_NE(m_form->confirmation(), nullptr);
    EXPECT_EQ(Contents(*m_form->confirmation())[3], F("委托数量") + "=" + F("120张"));
    m_form->ZavAlertSureBtnClick();
    EXPECT_EQ(m_manager->calls.back(), "202 bond 0 10.00 2 12");
}

TEST_F(OrderFormTest, RiskPromptsInTheirOrder) {
    trade::OrderFormSettings settings;
    settings.risk = {1, 1, 0};
    m_form->setSettings(settings);
    auto manager = AShare();
    manager->data.riskInfo = {{"ZAV_ID_XT_CHECKRISKFLAG", "1"}, {"ZAV_ID_RETINFO", "高风险"}};
    Use(manager);
    m_form->quantityField()->setText("100");
    m_form->BuyBtnClick();
    ASSERT_NE(m_form->riskAlert(), nullptr);
    EXPECT_EQ(m_form->riskAlert()->tag(), OrderForm::kRiskConfirmAlert);
    EXPECT_EQ(m_form->riskAlert()->message(), F("高风险"));
    EXPECT_EQ(m_form->confirmation(), nullptr) << "the prompt comes before the confirmation";
    m_form->alertViewClickedButtonAtIndex(*m_form->riskAlert(), 1);
    ASSERT_NE(m_form->confirmation(), nullptr);
    EXPECT_EQ(Contents(*m_form->confirmation())[0], F("操作类别") + "=" + F("普通买入"));

    m_manager->data.riskInfo = {{"ZAV_ID_XT_CHECKRISKFLAG", "2"}, {"ZAV_ID_RETINFO", "须签约"}};
    m_form->riskAlert()->dismissWithClickedButtonIndex(0, false);
    m_form->BuyBtnClick();
    EXPECT_EQ(m_form->riskAlert()->tag(), OrderForm::kAgreementAlert);
    m_form->alertViewClickedButtonAtIndex(*m_form->riskAlert(), 1);
    EXPECT_EQ(m_switches, (std::vector<std::string>{"4 退市板块协议签署 works/qtyw/xyqs.html"}));

    // Sells and unknown flags: a sell passes, a flag of 7 stops silently.
    m_manager->data.riskInfo = {{"ZAV_ID_XT_CHECKRISKFLAG", "7"}};
    EXPECT_TRUE(m_form->alertRiskInfo());
    m_manager->data.vtype = 2;
    EXPECT_FALSE(m_form->alertRiskInfo());
}

}  // namespace
}  // namespace orderformtest
