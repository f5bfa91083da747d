// The keypad text field's input checks and focus hooks, and the quick-trade
// keypad: typing into its target, the page that follows the target, the
// fractions of the maximum in whole trading units and the confirm key.
#include <gtest/gtest.h>

#include "kb_custom_text_field.h"
#include "ui/test_driver.h"
#include "ui/view_controller.h"
#include "zav_quick_input_view.h"

namespace {

using trade::KBCustomTextField;
using trade::ZavQuickInputView;

struct KeypadsCheck {
    std::string current, add;
    int type, dots;
    bool accepted;
};

TEST(KeypadsTextField, ChecksByKindLengthAndCommandWords) {
    const std::vector<KeypadsCheck> cases = {
        {"", "", 1, 0, true},                                            // deletions pass
        {"12345678", "9", 1, 0, true}, {"123456789", "0", 1, 0, false},  // the tenth character
        {"12a", "", 1, 0, true},       {"12", "a", 1, 0, false},        {"ab", "C", 2, 0, true},
        {"ab", "1", 2, 0, false},      {"a1", "Z", 3, 0, true},         {"12.3", "4", 4, 2, true},
        {"12.34", "5", 4, 2, false},   {"12.3", ".", 4, 2, false},      {"12", ".", 4, 0, false},
        {"12.345", "6", 4, -1, true},  {"a.b", "@", 6, 0, true},        {"1.2.3", ".", 7, 0, true},
        {"1.2.3.", ".", 7, 0, false},  {"**", "*", 8, 0, true},         {"**", "1", 8, 0, false},
        {"-1", ".5", 9, 0, true},      {"1-", "2", 9, 0, true},         {"-1", "-", 9, 0, false},
        {"1.5", ".", 9, 0, false},     {"1", ".", 10, 0, true},         {"1.", "5", 10, 0, false},
        {"", ".", 10, 0, false},       {"12", ".", 10, 0, false},       {"x", "y", 11, 0, true},
        {"x", "y", -1, 0, true},
    };
    for (const KeypadsCheck& c : cases) {
        KBCustomTextField field;
        field.setText(c.current);
        EXPECT_EQ(field.CheckEditContent(c.add, c.type, c.dots), c.accepted)
            << "'" << c.current << "' + '" << c.add << "' kind " << c.type;
    }
    // A Chinese character fails every kind that checks characters.
    for (int type = 1; type <= 10; ++type) {
        KBCustomTextField field;
        EXPECT_FALSE(field.CheckEditContent("股", type, 2)) << type;
    }
    KBCustomTextField field;
    field.nlimitlen = 20;
    for (const char* text : {"SeLeCt", "update", "xDELETEDx", "insert1", "deleted"})
        EXPECT_FALSE(field.CheckEditContent(text, 0, 0)) << text;
    EXPECT_TRUE(field.CheckEditContent("selec t", 0, 0));
    field.nlimitlen = -1;
    EXPECT_TRUE(field.CheckEditContent(std::string(300, 'a'), 2, 0)) << "no limit";
}

struct KeypadsFocusRecorder : trade::KBCustomTextFieldDelegate {
    int shows = 0, hides = 0;
    void keyboardShow(KBCustomTextField&) override { ++shows; }
    void keyboardHide(KBCustomTextField&) override { ++hides; }
};

TEST(KeypadsTextField, FocusTellsTheDelegateAndFindsNoKeyWithoutKeyboard) {
    ui::TestDriver driver{ui::kScreen47Inch, 2};
    auto screen = std::make_shared<ui::ViewController>();
    ui::ViewController::SetRootViewController(driver, screen);
    auto field = std::make_shared<KBCustomTextField>(ui::Rect(10, 10, 200, 30));
    screen->view()->addSubview(field);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->nlimitlen, 9);
    KeypadsFocusRecorder recorder;
    field->kbDelegate = &recorder;
    field->SetTextFocus();
    driver.AdvanceClock(499);
    driver.RunTurn();
    EXPECT_EQ(recorder.shows, 0);
    driver.AdvanceClock(1);
    driver.RunTurn();
    EXPECT_EQ(recorder.shows, 1) << "focus half a second later";
    field->CloseTextFocus();
    EXPECT_EQ(recorder.hides, 1);
    field->kbDelegate = nullptr;
    EXPECT_EQ(field->modifyKeyView("Return-Key", ".", ".", "String"), nullptr);
    EXPECT_EQ(field->addCustomButton("Return-Key", "完成"), nullptr);
    EXPECT_EQ(field->delCustomButton("Return-Key"), nullptr);
    // A keyboard's window: the key of the name is found, depth first.
    struct Key : ui::View {
        std::string name;
        std::string className() const override { return KBCustomTextField::kKeyViewClass; }
        std::string accessibilityText() const override { return name; }
    };
    auto window = std::make_shared<ui::View>();
    auto row = std::make_shared<ui::View>();
    auto a = std::make_shared<Key>(), ret = std::make_shared<Key>();
    a->name = "A";
    ret->name = "Return-Key";
    row->addSubview(a);
    row->addSubview(ret);
    window->addSubview(row);
    KBCustomTextField::SetKeyboardWindow(window.get());
    EXPECT_EQ(field->findKeyView("Return-Key"), ret.get());
    EXPECT_EQ(field->findKeyView(""), a.get());
    EXPECT_EQ(field->findKeyView("Shift"), nullptr);
    KBCustomTextField::SetKeyboardWindow(nullptr);
    ui::ViewController::ClearRootViewController(driver);
    driver.RunTurn();
}

class KeypadsQuickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::ViewController::SetRootViewController(m_driver, m_screen);
        m_price->setTag(ZavQuickInputView::kPriceFieldTag);
        m_amount->setTag(ZavQuickInputView::kAmountFieldTag);
    }
    void TearDown() override {
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
    std::shared_ptr<ZavQuickInputView> Make(trade::QuickInputOrder order) {
        auto pad = std::make_shared<ZavQuickInputView>(ui::Rect(0, 400, 375, 216));
        pad->manager = std::make_shared<trade::QuickInputOrder>(std::move(order));
        pad->valueDidChange = [this] { m_events.push_back("change"); };
        pad->sureBtnClick = [this] { m_events.push_back("sure"); };
        m_screen->view()->addSubview(pad);
        EXPECT_FALSE(pad->built()) << "the keys come on a later turn";
        m_driver.RunTurn();
        EXPECT_TRUE(pad->built());
        return pad;
    }
    ui::Button* Key(ZavQuickInputView& pad, const std::string& title, int page) {
        for (const ui::ViewPtr& v : pad.scrollView()->subviews()) {
            auto* b = dynamic_cast<ui::Button*>(v.get());
            if (b && b->currentTitle() == title && (b->frame().x() >= 375) == (page == 1)) return b;
        }
        return nullptr;
    }

    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<ui::ViewController> m_screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::TextField> m_price = std::make_shared<ui::TextField>();
    std::shared_ptr<ui::TextField> m_amount = std::make_shared<ui::TextField>();
    std::vector<std::string> m_events;
};

TEST_F(KeypadsQuickTest, KeysTypeIntoTheTargetUpToTheLimit) {
    auto pad = Make({});
    pad->setTarget(m_price);
    m_price->setText("9999999");
    m_driver.Tap(*Key(*pad, "9", 0));
    m_driver.RunTurn();
    EXPECT_EQ(m_price->text(), "99999999");
    pad->numBtnClick("00");
    EXPECT_EQ(m_price->text(), "99999999") << "ignored past 9999999";
    m_price->setText("1");
    pad->numBtnClick("00");
    pad->numBtnClick(".");
    EXPECT_EQ(m_price->text(), "100.");
    pad->funcBtnClick(ZavQuickInputView::kBackspaceTag);
    EXPECT_EQ(m_price->text(), "100");
    pad->funcBtnClick(ZavQuickInputView::kClearTag);
    EXPECT_EQ(m_price->text(), "");
    m_events.clear();
    pad->funcBtnClick(ZavQuickInputView::kBackspaceTag);
    EXPECT_EQ(m_events, (std::vector<std::string>{"change"})) << "an empty target still notifies";
    m_events.clear();
    m_driver.Tap(*pad->sureButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_events, (std::vector<std::string>{"sure", "change"}));
    // The numeric keyboard's calls work on the field they are given.
    ui::TextField other;
    pad->numberKeyboardInput(other, 7);
    pad->numberKeyboardInput(other, 42);
    EXPECT_EQ(other.text(), "742");
    pad->numberKeyboardBackspace(other);
    EXPECT_EQ(other.text(), "74");
    other.setText("");
    m_events.clear();
    pad->numberKeyboardBackspace(other);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(KeypadsQuickTest, TargetChoosesThePage) {
    auto pad = Make({});
    pad->setTarget(m_amount);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(pad->scrollView()->contentOffset().x, 375);
    pad->setTarget(nullptr);
    pad->setTarget(std::make_shared<ui::TextField>());
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(pad->scrollView()->contentOffset().x, 375) << "other fields keep the page";
    pad->setTarget(m_price);
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(pad->scrollView()->contentOffset().x, 0);
}

TEST_F(KeypadsQuickTest, FractionsAreWholeTradingUnits) {
    struct Case {
        const char* max;
        std::optional<std::string> unit;
        int row;
        std::string amount;
    };
    for (const Case& c :
         {Case{"12345", "100", 1, "6100"}, Case{"1000", "100", 2, "300"}, Case{"99", "100", 0, "0"},
          Case{"12345", "100", 4, "2400"}, Case{"500", "0", 0, "0"}, Case{"abc", "100", 0, "0"},
          Case{"500", std::nullopt, 0, ""}}) {
        SCOPED_TRACE(std::string(c.max) + " row " + std::to_string(c.row));
        trade::QuickInputOrder order;
        order.labelMaxNum = c.max;
        order.m_strMSGS = c.unit;
        auto pad = Make(order);
        pad->setTarget(m_amount);
        m_amount->setText("77");
        pad->SelectFraction(c.row);
        EXPECT_EQ(m_amount->text(), c.amount);
        pad->removeFromSuperview();
    }
    trade::QuickInputOrder order;
    order.labelMaxNum = "1000";
    order.m_strMSGS = "100";
    auto pad = Make(order);
    pad->setTarget(m_price);
    m_price->setText("10.5");
    m_events.clear();
    pad->SelectFraction(0);
    EXPECT_EQ(m_price->text(), "10.5");
    EXPECT_TRUE(m_events.empty()) << "a fraction on the price field does nothing";
    EXPECT_EQ(pad->myKeytable()->frame().height(), 216 - 10 - 4);
}

TEST_F(KeypadsQuickTest, ConfirmKeyNamesTheOrder) {
    struct Case {
        int vtype;
        uint64_t host;
        int sttype;
        const char* label;
        std::optional<double> inset;
    };
    for (const Case& c :
         {Case{1, 0, 5, "买入", {}}, Case{2, 0, 5, "卖出", {}}, Case{1, 1, 5, "融资买入", 12.5},
          Case{2, 1, 5, "融券卖出", 12.5}, Case{1, 1, 6, "担保品买入", 5},
          Case{2, 2, 6, "担保品卖出", {}}, Case{1, 1, 0, "担保品买入", {}}}) {
        SCOPED_TRACE(c.label);
        trade::QuickInputOrder order;
        order.vtype = c.vtype;
        order.hostType = c.host;
        order.sttype = c.sttype;
        auto pad = Make(order);
        ASSERT_NE(pad->sureButton(), nullptr);
        EXPECT_EQ(pad->sureButton()->currentTitle(), c.label);
        EXPECT_EQ(pad->sureTitleInset(), c.inset);
        pad->removeFromSuperview();
    }
}

}  // namespace
