// Text fields: a custom input view typing into the field that is first
// responder, the delegate's say over changes, secure entry and the
// placeholder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/clipboard.h"
#include "ui/text_field.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// A number pad as the screens make their own: keys 0-9, delete and done,
// typing into whichever field is first responder.
ViewPtr MakeNumberPad() {
    auto pad = MakeView<View>(Rect(0, 0, 375, 216));
    pad->setBackgroundColor(Color::LightGray());
    const std::vector<std::string> keys = {"1", "2", "3", "4", "5",   "6",
                                           "7", "8", "9", "0", "del", "done"};
    for (size_t i = 0; i < keys.size(); ++i) {
        auto key = MakeView<Button>(Rect(double(i % 3) * 125, double(i / 3) * 54, 125, 54));
        key->setTitle(keys[i], kControlStateNormal);
        std::string k = keys[i];
        key->addTarget(
            [k](Button&) {
                TextField* field = TextField::FirstResponder();
                if (!field) return;
                if (k == "del")
                    field->deleteBackward();
                else if (k == "done")
                    field->resignFirstResponder();
                else
                    field->insertText(k);
            },
            kControlEventTouchUpInside);
        pad->addSubview(key);
    }
    return pad;
}

// Takes at most six characters and logs the editing calls.
class Limit : public TextFieldDelegate {
public:
    std::vector<std::string> log;
    bool allowEnd = true;
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidBeginEditing(TextField& f) override {
        log.push_back("begin " + f.placeholder());
    }
    void textFieldDidEndEditing(TextField& f) override { log.push_back("end " + f.text()); }
    bool shouldChangeCharactersInRange(TextField& f, size_t at, size_t length,
                                       const std::string& with) override {
        log.push_back("change " + std::to_string(at) + "," + std::to_string(length) + " '" + with +
                      "'");
        return f.text().size() - length + with.size() <= 6;
    }
};

struct TextFieldScene {
    TestDriver driver;
    Limit limit;
    std::shared_ptr<TextField> account = MakeView<TextField>(Rect(20, 100, 335, 40));
    std::shared_ptr<TextField> password = MakeView<TextField>(Rect(20, 160, 335, 40));
    ViewPtr pad = MakeNumberPad();
    TextFieldScene() {
        auto root = MakeView<View>();
        account->setPlaceholder("account");
        password->setPlaceholder("password");
        password->setSecureTextEntry(true);
        for (auto& f : {account, password}) {
            f->setInputView(pad);
            f->setDelegate(&limit);
            root->addSubview(f);
        }
        driver.setRootView(root);
        driver.RunTurn();
    }
    void Key(const std::string& key) { driver.Tap(*driver.FindByText(key)); }
};

TEST(TextFields, ACustomInputViewTypesIntoTheFirstResponder) {
    TextFieldScene s;
    EXPECT_EQ(s.account->displayLabel().text(), "account");  // the placeholder
    EXPECT_FALSE(s.driver.FindByText("1"));                  // no pad before editing

    s.driver.Tap(*s.account);
    EXPECT_TRUE(s.account->isFirstResponder());
    EXPECT_EQ(s.pad->superview(), s.driver.rootView());
    s.driver.AdvanceClock(250);
    EXPECT_EQ(s.pad->frame(), Rect(0, 667 - 216, 375, 216));
    for (const char* k : {"1", "2", "3", "del", "4"}) s.Key(k);
    EXPECT_EQ(s.account->text(), "124");
    EXPECT_EQ(s.account->displayLabel().text(), "124");

    // Tapping the other field moves the typing there; the delegate refuses
    // a seventh character.
    s.driver.Tap(*s.password);
    EXPECT_FALSE(s.account->isFirstResponder());
    EXPECT_EQ(TextField::FirstResponder(), s.password.get());
    for (const char* k : {"9", "8", "7", "6", "5", "4", "3"}) s.Key(k);
    EXPECT_EQ(s.password->text(), "987654");
    EXPECT_EQ(s.password->displayLabel().text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    EXPECT_EQ(s.limit.log.front(), "begin account");
    EXPECT_EQ(s.limit.log[1], "change 0,0 '1'");
    EXPECT_EQ(s.limit.log[4], "change 2,1 ''");
    EXPECT_EQ(s.limit.log[6], "end 124");
    EXPECT_EQ(s.limit.log[7], "begin password");
    EXPECT_EQ(s.limit.log.back(), "change 6,0 '3'");

    // A field that may not end editing keeps the keys; done then resigns.
    s.limit.allowEnd = false;
    s.Key("done");
    EXPECT_TRUE(s.password->isFirstResponder());
    s.limit.allowEnd = true;
    s.Key("done");
    EXPECT_EQ(TextField::FirstResponder(), nullptr);
    s.driver.AdvanceClock(250);
    EXPECT_FALSE(s.pad->superview());
    EXPECT_EQ(s.limit.log.back(), "end 987654");
}

TEST(TextFields, AFieldGoingAwayStopsBeingFirstResponder) {
    TextFieldScene s;
    ASSERT_TRUE(s.account->becomeFirstResponder());
    s.account->removeFromSuperview();
    s.account.reset();
    EXPECT_EQ(TextField::FirstResponder(), nullptr);
    EXPECT_FALSE(s.pad->superview());
    // A field off the screen does not take the focus.
    auto loose = MakeView<TextField>();
    EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST(TextFields, TheKeyboardAndInputMethodsTypeIntoTheFirstResponderOnly) {
    TextFieldScene s;
    using Key = TextField::Key;
    // Nobody edits: the window keeps its keys.
    EXPECT_FALSE(TextField::TypeIntoFirstResponder(Key::kText, "a"));
    ASSERT_TRUE(s.account->becomeFirstResponder());
    s.account->setDelegate(nullptr);  // no limit
    EXPECT_TRUE(TextField::TypeIntoFirstResponder(Key::kText, "a"));
    EXPECT_TRUE(TextField::TypeIntoFirstResponder(Key::kText, "中文"));  // an input method's commit
    EXPECT_FALSE(TextField::TypeIntoFirstResponder(Key::kText, "\x1b"));  // Escape
    EXPECT_FALSE(TextField::TypeIntoFirstResponder(Key::kText, ""));
    EXPECT_TRUE(TextField::TypeIntoFirstResponder(Key::kBackspace, ""));
    EXPECT_EQ(s.account->text(), "a中");  // whole characters go
    EXPECT_TRUE(TextField::TypeIntoFirstResponder(Key::kBackspace, ""));
    EXPECT_EQ(s.account->text(), "a");
    // The delegate hears character counts, not bytes.
    s.account->setDelegate(&s.limit);
    TextField::TypeIntoFirstResponder(Key::kText, "中");
    TextField::TypeIntoFirstResponder(Key::kBackspace, "");
    EXPECT_EQ(s.limit.log.back(), "change 1,1 ''");
    // Return types nothing; a delegate that does not act on it leaves it
    // to the screen.
    EXPECT_FALSE(TextField::TypeIntoFirstResponder(Key::kReturn, ""));
    EXPECT_EQ(s.account->text(), "a");
}

// A field's own keyboard stays at the foot of the screen and across it
// while it shows, whatever size the screen takes (a window resized).
TEST(TextFields, AnInputViewFollowsTheScreensSizeWhileItShows) {
    TextFieldScene s;
    s.driver.Tap(*s.account);
    s.driver.AdvanceClock(1000);
    ASSERT_NE(s.pad->superview(), nullptr);
    EXPECT_EQ(s.pad->frame(), Rect(0, 667 - 216, 375, 216));
    s.driver.SetScreen({320, 560}, 2);
    s.driver.RunTurn();
    EXPECT_EQ(s.pad->frame(), Rect(0, 560 - 216, 320, 216));
    s.driver.SetScreen(kScreen55Inch, 2);
    s.driver.RunTurn();
    EXPECT_EQ(s.pad->frame(), Rect(0, 736 - 216, 414, 216));
}

// A field that asks for it (a price the screen filled in) has its whole
// text chosen when it takes the focus, by a tap anywhere on it or from its
// screen, so typing replaces the text instead of going into the middle of
// it; a tap while it is edited places the caret. A field that does not ask
// puts the caret where it is tapped.
TEST(TextFields, AFieldThatSelectsAllOnFocusIsReplacedByWhatIsTyped) {
    TextFieldScene s;
    s.account->setDelegate(nullptr);
    s.password->setDelegate(nullptr);
    s.password->setSecureTextEntry(false);
    s.account->setText("17.13");
    s.password->setText("100");
    s.account->setSelectsAllOnFocus(true);
    const Point middle = TestDriver::CenterOf(*s.account);
    s.driver.Tap(middle);
    EXPECT_EQ(s.account->selectedText(), "17.13");
    s.driver.TypeText("17.2");
    EXPECT_EQ(s.account->text(), "17.2");
    s.driver.Tap(middle);
    EXPECT_EQ(s.account->selectedText(), "") << "a tap while edited places the caret";
    s.driver.Tap(*s.password);
    EXPECT_EQ(s.password->selectedText(), "") << "a field that does not ask";
    ASSERT_TRUE(s.account->becomeFirstResponder());
    EXPECT_EQ(s.account->selectedText(), "17.2");
}

}  // namespace

// A text box as the feedback form has one: 355 x 125 with 14-point text
// inside insets of 13 above, 25 below and 15 at the sides.
struct BoxRig {
    BoxRig() {
        box->setFont(Font::SystemFont(14));
        box->setMultiline(EdgeInsets{13, 15, 25, 15});
        root->addSubview(box);
        driver.setRootView(root);
        driver.RunTurn();
    }
    // The label's top left in the box.
    Point LabelOrigin() const {
        const Label& shown = box->displayLabel();
        return shown.convertRectToView(shown.bounds(), box.get()).origin;
    }
    TestDriver driver;
    ViewPtr root = MakeView<View>();
    std::shared_ptr<TextField> box = MakeView<TextField>(Rect(10, 10, 355, 125));
    const double line = LineHeight(Font::SystemFont(14));
};

TEST(TextBoxes, TheTextAndThePlaceholderWrapFromTheTopLeft) {
    // At rest and being edited alike, what the box shows wraps inside the
    // insets: the placeholder over lines, a long paragraph with no blanks
    // between characters, a blank-separated one after its last blank that
    // fits, and the text's own line breaks start lines.
    BoxRig rig;
    rig.box->setPlaceholder(
        "如果您在使用本软件时发现问题，或者对手机证券业务有相关建议，欢迎反馈给我们，"
        "您的建议是我们的动力！");
    rig.driver.RunTurn();
    EXPECT_EQ(rig.LabelOrigin(), Point(15, 13));
    EXPECT_GE(rig.box->lines().size(), 2u);
    EXPECT_EQ(rig.box->displayLabel().textColor(), Color::FromWhite(0.7));

    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    const std::string text = words + "\n\nend";
    rig.box->setText(text);
    ASSERT_TRUE(rig.box->becomeFirstResponder());
    rig.driver.RunTurn();
    EXPECT_EQ(rig.LabelOrigin(), Point(15, 13)) << "no sideways slide";
    const auto& lines = rig.box->lines();
    ASSERT_GE(lines.size(), 4u);
    // Lines cover the text in order; a wrap falls after a blank.
    EXPECT_EQ(lines.front().from, 0u);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool paragraph = text[lines[i].to] == '\n';
        EXPECT_EQ(lines[i + 1].from, lines[i].to + (paragraph ? 1 : 0)) << i;
        if (!paragraph) {
            EXPECT_EQ(text[lines[i].to - 1], ' ') << i;
        }
        EXPECT_LE(MeasureText(text.substr(lines[i].from, lines[i].to - lines[i].from),
                              Font::SystemFont(14), kUnbounded, LineBreakMode::kClip)
                      .width,
                  355 - 30);
    }
    EXPECT_EQ(lines[lines.size() - 2], (TextField::Line{text.size() - 4, text.size() - 4}))
        << "the empty line between the two breaks";
    EXPECT_EQ(text.substr(lines.back().from), "end");
    // The caret at the end stands on the last line.
    EXPECT_EQ(rig.box->caretRect().y(), 13 + double(lines.size() - 1) * rig.line);
}

TEST(TextBoxes, ReturnPasteAndLinesMoveTheCaret) {
    BoxRig rig;
    ASSERT_TRUE(rig.box->becomeFirstResponder());
    rig.driver.TypeText("ab");
    rig.driver.PressKey(KeyCode::kReturn);
    rig.driver.TypeText("cd");
    rig.driver.PressKey(KeyCode::kReturn);
    rig.driver.TypeText("ef");
    EXPECT_EQ(rig.box->text(), "ab\ncd\nef");
    // Up and Down keep to the column; past the first or last line they go
    // to the text's ends.
    rig.box->setSelectedRange({1, 0});  // a|b
    rig.driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(rig.box->selectedRange(), (TextField::Range{4, 0}));  // c|d
    rig.driver.PressKey(KeyCode::kDown, kModifierShift);
    EXPECT_EQ(rig.box->selectedRange(), (TextField::Range{4, 3}));  // to e|f
    rig.driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(rig.box->selectedRange(), (TextField::Range{8, 0}));
    for (int i = 0; i < 3; ++i) rig.driver.PressKey(KeyCode::kUp);
    EXPECT_EQ(rig.box->selectedRange(), (TextField::Range{0, 0}));
    // A tap at the start of the second line puts the caret there.
    rig.driver.Tap(rig.box->convertPointToView(Point{16, 13 + rig.line * 1.5}, nullptr));
    EXPECT_EQ(rig.box->selectedRange(), (TextField::Range{3, 0}));
    // Pasted line breaks of any kind arrive as line feeds, tabs as blanks.
    rig.box->selectAll();
    Clipboard::Current().setText("x\r\ny\rz\tw");
    rig.driver.PressKey(KeyCode::kCharacter, kModifierControl, "v");
    EXPECT_EQ(rig.box->text(), "x\ny\nz w");
}

TEST(TextBoxes, ALongTextScrollsToTheCaretWhileEditedAndShowsItsStartAtRest) {
    BoxRig rig;
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + "\n";
    rig.box->setText(text);
    ASSERT_TRUE(rig.box->becomeFirstResponder());
    rig.driver.RunTurn();
    const Rect inside(15, 13, 355 - 30, 125 - 13 - 25);
    // The caret at the end, on the last line: the lines scroll up so that it
    // is inside the insets.
    EXPECT_GT(rig.box->lineScroll(), 0);
    EXPECT_GE(rig.box->caretRect().y(), inside.y());
    EXPECT_LE(rig.box->caretRect().MaxY(), inside.MaxY() + 0.001);
    // Moving to the start brings the first line back.
    rig.driver.PressKey(KeyCode::kHome);
    EXPECT_EQ(rig.box->lineScroll(), 0);
    EXPECT_EQ(rig.box->caretRect().y(), 13);
    rig.driver.PressKey(KeyCode::kEnd);
    EXPECT_GT(rig.box->lineScroll(), 0);
    ASSERT_TRUE(rig.box->resignFirstResponder());
    rig.driver.RunTurn();
    EXPECT_EQ(rig.box->lineScroll(), 0);
    EXPECT_EQ(rig.LabelOrigin(), Point(15, 13));
}
