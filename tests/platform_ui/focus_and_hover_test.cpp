// Keyboard focus among the views of a screen (Tab and Shift-Tab, the first
// responder taking the keys) and hover (enter and leave, buttons showing it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/test_driver.h"
#include "ui/text_field.h"

namespace {

using namespace ui;

class Refuse : public TextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(TextField&) override { return false; }
};

// Fields named by their placeholders: a, b hidden, c disabled, d in a
// container that takes no touches, e refusing to begin editing, f inside a
// container, g last.
struct FocusScene {
    TestDriver driver;
    Refuse refuse;
    std::shared_ptr<View> root = MakeView<View>();
    std::vector<std::shared_ptr<TextField>> fields;
    std::shared_ptr<TextField> Add(View& parent, const std::string& name) {
        auto field = MakeView<TextField>(Rect(10, 10 + 50.0 * double(fields.size()), 200, 40));
        field->setPlaceholder(name);
        parent.addSubview(field);
        fields.push_back(field);
        return field;
    }
    FocusScene() {
        Add(*root, "a");
        Add(*root, "b")->setHidden(true);
        Add(*root, "c")->setEnabled(false);
        auto inert = MakeView<View>(Rect(0, 0, 375, 667));
        inert->setUserInteractionEnabled(false);
        root->addSubview(inert);
        Add(*inert, "d");
        Add(*root, "e")->setDelegate(&refuse);
        auto box = MakeView<View>(Rect(0, 0, 375, 667));
        root->addSubview(box);
        Add(*box, "f");
        Add(*root, "g");
        driver.setRootView(root);
        driver.RunTurn();
    }
    std::string Focused() const {
        TextField* f = TextField::FirstResponder();
        return f ? f->placeholder() : "none";
    }
};

TEST(KeyboardFocus, TabCyclesThroughTheFocusableViews) {
    FocusScene s;
    const std::vector<std::pair<KeyCode, unsigned>> forward(5, {KeyCode::kTab, kModifierNone});
    std::vector<std::string> seen;
    for (auto [code, modifiers] : forward) {
        EXPECT_TRUE(s.driver.PressKey(code, modifiers));
        seen.push_back(s.Focused());
    }
    // Hidden, disabled, untouchable and refusing fields are passed over;
    // the order wraps around.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "f", "g", "a", "f"}));
    seen.clear();
    for (auto [code, modifiers] : std::vector<std::pair<KeyCode, unsigned>>{
             {KeyCode::kBacktab, kModifierShift},
             {KeyCode::kTab, kModifierShift},  // Shift-Tab as some keyboards send it
             {KeyCode::kBacktab, kModifierShift}}) {
        EXPECT_TRUE(s.driver.PressKey(code, modifiers));
        seen.push_back(s.Focused());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "g", "f"}));
    // A field that became visible and enabled joins the order.
    s.fields[1]->setHidden(false);
    s.fields[2]->setEnabled(true);
    s.driver.PressKey(KeyCode::kTab);
    s.driver.PressKey(KeyCode::kTab);
    s.driver.PressKey(KeyCode::kTab);
    EXPECT_EQ(s.Focused(), "b");
    s.driver.PressKey(KeyCode::kTab);
    EXPECT_EQ(s.Focused(), "c");
    // A field reached by Tab has its text selected, ready to be typed over.
    s.fields[0]->setText("600000");
    s.driver.PressKey(KeyCode::kBacktab, kModifierShift);
    s.driver.PressKey(KeyCode::kBacktab, kModifierShift);
    ASSERT_EQ(s.Focused(), "a");
    EXPECT_EQ(s.fields[0]->selectedRange(), (TextField::Range{0, 6}));
    s.driver.TypeText("1");
    EXPECT_EQ(s.fields[0]->text(), "1");
    s.driver.PressKey(KeyCode::kTab);
    s.driver.PressKey(KeyCode::kTab);
    // Disabling the field being edited ends its editing.
    s.fields[2]->setEnabled(false);
    EXPECT_EQ(s.Focused(), "none");
}

// Tab follows what the user reads, top to bottom and left to right,
// whatever order the views were added in (a table's cells are added as the
// table makes them), and wherever in the tree they sit.
TEST(KeyboardFocus, TabGoesInReadingOrderNotTreeOrder) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto Add = [](View& parent, const std::string& name, Rect frame) {
        auto field = MakeView<TextField>(frame);
        field->setPlaceholder(name);
        parent.addSubview(field);
    };
    // A row further down, added first, inside a container placed lower.
    auto lower = MakeView<View>(Rect(0, 100, 375, 100));
    root->addSubview(lower);
    Add(*lower, "code", Rect(10, 0, 200, 40));
    Add(*lower, "send", Rect(220, 0, 100, 40));
    // The top row, its right field added before its left one.
    Add(*root, "right", Rect(220, 10, 100, 40));
    Add(*root, "phone", Rect(10, 10, 200, 40));
    driver.setRootView(root);
    driver.RunTurn();
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        driver.PressKey(KeyCode::kTab);
        TextField* f = TextField::FirstResponder();
        seen.push_back(f ? f->placeholder() : "none");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"phone", "right", "code", "send", "phone"}));
    driver.PressKey(KeyCode::kBacktab, kModifierShift);
    EXPECT_EQ(TextField::FirstResponder()->placeholder(), "send");
}

TEST(KeyboardFocus, KeysGoToTheFirstResponderOfTheScreenOnly) {
    FocusScene s;
    // Nobody has the focus: the keys are left to the window.
    EXPECT_FALSE(s.driver.PressKey(KeyCode::kCharacter, kModifierNone, "x"));
    s.driver.Tap(*s.fields[6]);
    s.driver.TypeText("60");
    EXPECT_EQ(s.fields[6]->text(), "60");
    // Typing into another screen's field is not this screen's business.
    TestDriver other;
    auto otherRoot = MakeView<View>();
    auto elsewhere = MakeView<TextField>(Rect(0, 0, 100, 40));
    otherRoot->addSubview(elsewhere);
    other.setRootView(otherRoot);
    ASSERT_TRUE(elsewhere->becomeFirstResponder());
    EXPECT_FALSE(s.driver.PressKey(KeyCode::kCharacter, kModifierNone, "1"));
    EXPECT_EQ(s.fields[6]->text(), "60");
    EXPECT_EQ(elsewhere->text(), "");
    EXPECT_TRUE(other.PressKey(KeyCode::kCharacter, kModifierNone, "1"));
    EXPECT_EQ(elsewhere->text(), "1");
    // A screen without focusable views leaves Tab alone.
    auto empty = MakeView<View>();
    s.driver.setRootView(empty);
    EXPECT_FALSE(s.driver.PressKey(KeyCode::kTab));
}

struct HoverLog : public View, public HoverTarget {
    std::vector<std::string>* log;
    std::string name;
    HoverLog(std::vector<std::string>* l, std::string n, Rect frame)
        : View(frame), log(l), name(std::move(n)) {}
    void hoverEntered() override { log->push_back("enter " + name); }
    void hoverExited() override { log->push_back("leave " + name); }
};

TEST(Hover, ThePointerEntersAndLeavesTheTargetsUnderIt) {
    TestDriver driver;
    std::vector<std::string> log;
    auto root = MakeView<View>();
    auto outer = MakeView<HoverLog>(&log, "outer", Rect(0, 0, 200, 200));
    auto inner = MakeView<HoverLog>(&log, "inner", Rect(50, 50, 100, 100));
    auto plain = MakeView<View>(Rect(10, 10, 20, 20));  // shows no hover itself
    outer->addSubview(inner);
    outer->addSubview(plain);
    root->addSubview(outer);
    driver.setRootView(root);
    driver.RunTurn();

    driver.PointerMoved({15, 15});  // over the plain view: its hover target
    driver.PointerMoved({60, 60});
    driver.PointerMoved({70, 70});  // still inner: nothing new
    driver.PointerMoved({300, 300});
    driver.PointerMoved({100, 100});
    driver.PointerLeft();
    EXPECT_EQ(log, (std::vector<std::string>{"enter outer", "leave outer", "enter inner",
                                             "leave inner", "enter inner", "leave inner"}));
    EXPECT_EQ(driver.HoveredView(), nullptr);
    // A target that leaves the tree is no longer hovered.
    driver.PointerMoved({60, 60});
    EXPECT_EQ(driver.HoveredView(), inner.get());
    inner->removeFromSuperview();
    inner.reset();
    driver.PointerMoved({61, 61});
    EXPECT_EQ(driver.HoveredView(), outer.get());
}

TEST(Hover, AnEnabledButtonShowsAShadeUnderThePointer) {
    TestDriver driver;
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto buy = MakeView<Button>(Rect(20, 20, 100, 44));
    auto sell = MakeView<Button>(Rect(20, 80, 100, 44));
    sell->setEnabled(false);
    root->addSubview(buy);
    root->addSubview(sell);
    driver.setRootView(root);
    driver.RunTurn();
    const Color white = driver.Render().ColorAtPoint({25, 25});

    driver.PointerMoved(TestDriver::CenterOf(*buy));
    driver.RunTurn();
    EXPECT_TRUE(buy->isHovered());
    EXPECT_NE(driver.Render().ColorAtPoint({25, 25}), white);
    driver.PointerMoved(TestDriver::CenterOf(*sell));  // disabled: no hover
    driver.RunTurn();
    EXPECT_FALSE(buy->isHovered());
    EXPECT_FALSE(sell->isHovered());
    EXPECT_EQ(driver.Render().ColorAtPoint({25, 25}), white);
    EXPECT_EQ(driver.Render().ColorAtPoint({25, 85}), white);
}

}  // namespace
