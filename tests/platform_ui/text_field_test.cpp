// Text fields: a custom input view typing into the field that is first
// responder, the delegate's say over changes, secure entry and the
// placeholder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/button.h"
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

}  // namespace

TEST(TextFields, AFieldThatWrapsAtRestShowsItsPlaceholderOverLinesFromTheTop) {
    // A long placeholder in a tall box: at rest it wraps inside the insets
    // instead of being cut with "…"; being edited, the field keeps to its
    // first line, where the caret stands.
    TestDriver driver;
    auto root = MakeView<View>();
    auto box = MakeView<TextField>(Rect(10, 10, 355, 125));
    box->setFont(Font::SystemFont(14));
    box->setPlaceholder(
        "如果您在使用本软件时发现问题，或者对手机证券业务有相关建议，欢迎反馈给我们，"
        "您的建议是我们的动力！");
    box->setWrapsAtRest(EdgeInsets{13, 15, 25, 15});
    root->addSubview(box);
    driver.setRootView(root);
    driver.RunTurn();
    const Label& shown = box->displayLabel();
    const double line = LineHeight(Font::SystemFont(14));
    EXPECT_EQ(shown.frame().x(), 15);
    EXPECT_EQ(shown.frame().y(), 13);
    EXPECT_EQ(shown.frame().width(), 355 - 30);
    EXPECT_GT(shown.frame().height(), 1.5 * line) << "the placeholder takes more than a line";
    EXPECT_LE(shown.frame().height(), 125 - 13 - 25);
    EXPECT_NE(shown.lineBreakMode(), LineBreakMode::kTruncateTail);

    box->becomeFirstResponder();
    driver.RunTurn();
    EXPECT_EQ(shown.numberOfLines(), 1);
    EXPECT_EQ(shown.frame().y(), 13);
    EXPECT_EQ(box->caretRect().y(), 13);
}
