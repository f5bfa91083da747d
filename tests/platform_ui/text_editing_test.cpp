// Editing in a text field with the desktop's keyboard and mouse: the caret
// and the selection by keys and by dragging, the blinking caret, the
// clipboard, the input method's text being composed and committed with its
// cursor rectangle, and the room between the border and the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/clipboard.h"
#include "ui/scroll_view.h"
#include "ui/test_driver.h"
#include "ui/text_field.h"

namespace {

using namespace ui;
using Range = TextField::Range;

class EditingLog : public TextFieldDelegate {
public:
    std::vector<std::string> changes;
    bool refuse = false;
    bool shouldChangeCharactersInRange(TextField&, size_t at, size_t length,
                                       const std::string& with) override {
        changes.push_back(std::to_string(at) + "," + std::to_string(length) + " '" + with + "'");
        return !refuse;
    }
};

struct Form {
    TestDriver driver;
    MemoryClipboard clipboard;
    ScopedClipboard useIt{clipboard};
    EditingLog log;
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<TextField> field = MakeView<TextField>(Rect(20, 100, 300, 40));
    Form() {
        root->setBackgroundColor(Color::White());
        field->setFont(Font::SystemFont(17));
        root->addSubview(field);
        driver.setRootView(root);
        driver.RunTurn();
    }
    // Where a prefix of the text ends, in root points.
    double XAfter(const std::string& prefix) const {
        const double width =
            prefix.empty() ? 0 : MeasureText(prefix, field->displayLabel().font()).width;
        return 20 + TextField::kHorizontalPadding + width;
    }
};

TEST(TextEditing, CursorKeysMoveTheCaretAndShiftSelects) {
    struct Key {
        KeyCode code;
        unsigned modifiers = kModifierNone;
        std::string text = {};
    };
    const Key left{KeyCode::kLeft}, right{KeyCode::kRight}, home{KeyCode::kHome},
        end{KeyCode::kEnd}, shiftLeft{KeyCode::kLeft, kModifierShift},
        shiftRight{KeyCode::kRight, kModifierShift}, shiftEnd{KeyCode::kEnd, kModifierShift},
        shiftHome{KeyCode::kHome, kModifierShift},
        selectAll{KeyCode::kCharacter, kModifierControl, "a"};
    struct Case {
        const char* name;
        std::vector<Key> keys;
        Range selection;
    };
    // The text is "ab平安": four characters, the last two of three bytes.
    const std::vector<Case> cases = {
        {"caret at the end", {}, {4, 0}},
        {"left steps whole characters", {left, left}, {2, 0}},
        {"left stops at the start", {home, left}, {0, 0}},
        {"right stops at the end", {right}, {4, 0}},
        {"shift-left selects backwards", {left, shiftLeft}, {2, 1}},
        {"shift-right from home", {home, shiftRight, shiftRight, shiftRight}, {0, 3}},
        {"shift-end from home", {home, shiftEnd}, {0, 4}},
        {"shift-home", {left, shiftHome}, {0, 3}},
        {"selection shrinks back", {home, shiftRight, shiftRight, shiftLeft}, {0, 1}},
        {"left collapses to the start", {shiftLeft, shiftLeft, left}, {2, 0}},
        {"right collapses to the end", {home, shiftRight, shiftRight, right}, {2, 0}},
        {"ctrl-a selects all", {left, selectAll}, {0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        f.field->setText("ab平安");
        ASSERT_TRUE(f.field->becomeFirstResponder());
        for (const Key& k : c.keys) EXPECT_TRUE(f.driver.PressKey(k.code, k.modifiers, k.text));
        EXPECT_EQ(f.field->selectedRange(), c.selection);
        EXPECT_EQ(f.field->text(), "ab平安");
    }
}

TEST(TextEditing, TypingReplacesTheSelectionAndDeleteKeysWorkAtTheCaret) {
    Form f;
    f.field->setText("ab平安");
    f.field->setDelegate(&f.log);
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.driver.PressKey(KeyCode::kLeft);
    f.driver.PressKey(KeyCode::kLeft, kModifierShift);
    f.driver.TypeText("x");  // in place of 平
    EXPECT_EQ(f.field->text(), "abx安");
    EXPECT_EQ(f.field->selectedRange(), (Range{3, 0}));
    f.driver.PressKey(KeyCode::kDelete);  // 安, after the caret
    f.driver.PressKey(KeyCode::kHome);
    f.driver.PressKey(KeyCode::kDelete);
    f.driver.PressKey(KeyCode::kBackspace);  // nothing before the caret
    EXPECT_EQ(f.field->text(), "bx");
    EXPECT_EQ(f.log.changes, (std::vector<std::string>{"2,1 'x'", "3,1 ''", "0,1 ''"}));
    // A change the delegate refuses leaves text and caret.
    f.log.refuse = true;
    f.driver.PressKey(KeyCode::kEnd);
    f.driver.TypeText("y");
    EXPECT_EQ(f.field->text(), "bx");
    EXPECT_EQ(f.field->selectedRange(), (Range{2, 0}));
    // Keys a field does not take are left to the screen.
    EXPECT_FALSE(f.driver.PressKey(KeyCode::kEscape));
    EXPECT_FALSE(f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "q"));
}

TEST(TextEditing, TheCaretBlinksOnTheClockAndLightsUpOnEveryKey) {
    Form f;
    f.field->setText("12");
    EXPECT_FALSE(f.field->isCaretShown());
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_TRUE(f.field->isCaretShown());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    EXPECT_FALSE(f.field->isCaretShown());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    EXPECT_TRUE(f.field->isCaretShown());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    ASSERT_FALSE(f.field->isCaretShown());
    f.driver.TypeText("3");
    EXPECT_TRUE(f.field->isCaretShown());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis - 1);
    EXPECT_TRUE(f.field->isCaretShown());  // a whole period lit after the key
    f.driver.AdvanceClock(1);
    EXPECT_FALSE(f.field->isCaretShown());

    // The caret is drawn lit and not dark, at the caret's place.
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    auto caretDrawn = [&] {
        auto recording = f.driver.Record();
        for (const DrawCall* call : recording->CallsOf(DrawCall::Kind::kFillRect))
            if (call->state.fillColor == TextField::CaretColor()) return true;
        return false;
    };
    EXPECT_TRUE(caretDrawn());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    EXPECT_FALSE(caretDrawn());
    // Resigned, it is gone and stops blinking.
    ASSERT_TRUE(f.field->resignFirstResponder());
    f.driver.AdvanceClock(TextField::kCaretBlinkMillis);
    EXPECT_FALSE(f.field->isCaretShown());
    EXPECT_FALSE(caretDrawn());
}

TEST(TextEditing, CopyCutAndPasteGoThroughTheClipboard) {
    Form f;
    f.field->setText("青松银行");
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.field->setSelectedRange({2, 2});
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "c");
    EXPECT_EQ(f.clipboard.text(), "银行");
    EXPECT_EQ(f.field->text(), "青松银行");
    f.field->setSelectedRange({0, 2});
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "x");
    EXPECT_EQ(f.clipboard.text(), "青松");
    EXPECT_EQ(f.field->text(), "银行");
    f.driver.PressKey(KeyCode::kEnd);
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "v");
    EXPECT_EQ(f.field->text(), "银行青松");
    EXPECT_EQ(f.field->selectedRange(), (Range{4, 0}));

    // A one-line field pastes lines as one, without control characters.
    f.clipboard.setText("600000\r\n000001\x07");
    f.field->selectAll();
    f.field->paste();
    EXPECT_EQ(f.field->text(), "600000 000001");

    // Nothing leaves a secure field; pasting into one works.
    f.field->setSecureTextEntry(true);
    f.field->setText("secret");
    f.field->selectAll();
    f.clipboard.setText("kept");
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "c");
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "x");
    EXPECT_EQ(f.clipboard.text(), "kept");
    EXPECT_EQ(f.field->text(), "secret");
    f.driver.PressKey(KeyCode::kCharacter, kModifierControl, "v");
    EXPECT_EQ(f.field->text(), "kept");
}

TEST(TextEditing, TheInputMethodComposesUnderlinedAtTheCaretThenCommits) {
    Form f;
    f.field->setText("买入");
    f.field->setDelegate(&f.log);
    ASSERT_TRUE(f.field->becomeFirstResponder());
    ASSERT_TRUE(f.driver.AcceptsInputMethod());
    f.driver.PressKey(KeyCode::kLeft);  // between 买 and 入

    f.driver.InputMethodEvent("ping an", 7, "");
    f.driver.RunTurn();
    EXPECT_EQ(f.field->text(), "买入");  // not typed yet
    EXPECT_EQ(f.field->composingText(), "ping an");
    EXPECT_EQ(f.field->displayLabel().text(), "买ping an入");
    EXPECT_TRUE(f.log.changes.empty());
    // Underlined from the caret to the end of the composed text.
    auto recording = f.driver.Record();
    auto strokes = recording->CallsOf(DrawCall::Kind::kStrokePath);
    ASSERT_EQ(strokes.size(), 1u);
    const Rect underline = strokes[0]->path.Bounds();
    EXPECT_NEAR(underline.MinX(), f.XAfter("买"), 0.01);
    EXPECT_NEAR(underline.MaxX(), f.XAfter("买ping an"), 0.01);

    // The candidate window goes by the caret: after the composing cursor,
    // in root points, as tall as a line.
    Rect caret = f.driver.InputMethodCaretRect();
    EXPECT_NEAR(caret.MidX(), f.XAfter("买ping an"), 0.01);
    EXPECT_NEAR(caret.height(), LineHeight(f.field->displayLabel().font()), 0.01);
    EXPECT_GE(caret.MinY(), 100);
    EXPECT_LE(caret.MaxY(), 140);
    f.driver.InputMethodEvent("平安", 1, "");
    EXPECT_NEAR(f.driver.InputMethodCaretRect().MidX(), f.XAfter("买平"), 0.01);

    f.driver.InputMethodEvent("", 0, "平安");
    f.driver.RunTurn();
    EXPECT_EQ(f.field->text(), "买平安入");
    EXPECT_EQ(f.field->composingText(), "");
    EXPECT_EQ(f.field->selectedRange(), (Range{3, 0}));
    EXPECT_EQ(f.log.changes, (std::vector<std::string>{"1,0 '平安'"}));
    EXPECT_TRUE(f.driver.Record()->CallsOf(DrawCall::Kind::kStrokePath).empty());
    EXPECT_NEAR(f.driver.InputMethodCaretRect().MidX(), f.XAfter("买平安"), 0.01);

    // Composing text goes with the focus; secure entry takes no input method.
    f.driver.InputMethodEvent("zheng", 5, "");
    ASSERT_TRUE(f.field->resignFirstResponder());
    EXPECT_EQ(f.field->displayLabel().text(), "买平安入");
    EXPECT_FALSE(f.driver.AcceptsInputMethod());
    f.field->setSecureTextEntry(true);
    ASSERT_TRUE(f.field->becomeFirstResponder());
    EXPECT_FALSE(f.driver.AcceptsInputMethod());
    f.driver.InputMethodEvent("mi", 2, "");
    EXPECT_EQ(f.field->composingText(), "");
}

TEST(TextEditing, DraggingOverTheFieldBeingEditedSelects) {
    Form f;
    f.field->setText("abcdef");
    const double y = 120;
    // A field at rest takes the focus where the finger lifts (and selects
    // nothing on the way); being edited, a tap moves the caret.
    f.driver.Drag({f.XAfter("a"), y}, {f.XAfter("abc"), y});
    ASSERT_TRUE(f.field->isFirstResponder());
    EXPECT_EQ(f.field->selectedRange(), (Range{3, 0}));
    f.driver.Tap({f.XAfter("ab") + 1, y});
    EXPECT_EQ(f.field->selectedRange(), (Range{2, 0}));
    f.driver.Drag({f.XAfter("a"), y}, {f.XAfter("abcd") + 1, y});
    EXPECT_EQ(f.field->selectedRange(), (Range{1, 3}));
    EXPECT_EQ(f.field->selectedText(), "bcd");
    // Backwards, and past the end of the text.
    f.driver.Drag({f.XAfter("abc"), y}, {0, y});
    EXPECT_EQ(f.field->selectedRange(), (Range{0, 3}));
    f.driver.Drag({f.XAfter("ab"), y}, {f.XAfter("ab") + 250, y});
    EXPECT_EQ(f.field->selectedRange(), (Range{2, 4}));
}

TEST(TextEditing, AFieldInAScrollViewSelectsSidewaysAndScrollsUpAndDown) {
    TestDriver driver;
    auto scroll = MakeView<ScrollView>(Rect(0, 0, 375, 667));
    scroll->setContentSize({375, 2000});
    auto field = MakeView<TextField>(Rect(20, 100, 300, 40));
    field->setText("abcdef");
    scroll->addSubview(field);
    driver.setRootView(scroll);
    driver.RunTurn();
    ASSERT_TRUE(field->becomeFirstResponder());
    const double x0 = 20 + TextField::kHorizontalPadding;
    driver.Drag({x0, 120}, {x0 + MeasureText("abc", field->displayLabel().font()).width, 120});
    EXPECT_EQ(field->selectedRange(), (TextField::Range{0, 3}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    driver.Drag({100, 120}, {100, 20});
    EXPECT_GT(scroll->contentOffset().y, 50);
}

TEST(TextEditing, TextKeepsItsDistanceFromTheBorder) {
    Form f;
    f.field->setText("平安");
    f.field->setBackgroundColor(Color::White());
    f.driver.RunTurn();
    // Where the first ink of the text is, at rest and being edited.
    auto firstInk = [&] {
        Bitmap picture = f.driver.Render();
        for (double x = 20; x < 120; x += 0.5)
            for (double y = 105; y < 135; y += 0.5)
                if (picture.ColorAtPoint({x, y}).r < 0.5) return x;
        return -1.0;
    };
    EXPECT_GE(firstInk(), 20 + TextField::kHorizontalPadding - 1);
    EXPECT_LT(firstInk(), 20 + TextField::kHorizontalPadding + 4);
    ASSERT_TRUE(f.field->becomeFirstResponder());
    f.driver.PressKey(KeyCode::kHome);
    EXPECT_GE(firstInk(), 20 + TextField::kHorizontalPadding - 1.5);  // the caret's left half

    // A long text being edited slides so that the caret stays inside.
    std::string longText(80, '8');
    f.field->setText(longText);
    f.driver.PressKey(KeyCode::kEnd);
    Rect caret = f.driver.InputMethodCaretRect();
    EXPECT_LE(caret.MaxX(), 320 - TextField::kHorizontalPadding + TextField::kCaretWidth);
    EXPECT_GT(caret.MinX(), 250);
    f.driver.PressKey(KeyCode::kHome);
    EXPECT_NEAR(f.driver.InputMethodCaretRect().MidX(), 20 + TextField::kHorizontalPadding, 0.01);
}

}  // namespace
