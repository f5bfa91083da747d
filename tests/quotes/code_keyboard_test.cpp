// The stock-code keyboard: its menu list, its two pages' layout, what each
// key reports, letter tracking with the pop-up balloon, and the physical
// keyboard typing through the same reports into the same field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "custom_input_field.h"
#include "widget_fixture.h"
#include "zav_keyboard_view.h"

namespace {

using quotes::ZavKeyBoardView;

// A host as the search screens are: it keeps the text in a field, inserting
// what the keyboard reports and deleting on 删, and notes every report.
class Host : public quotes::ZavKeyBoardViewDelegate {
public:
    void ShowKeyValue(const std::string& text, uint8_t type) override {
        events.push_back("text:" + text + "/" + std::to_string(type));
        if (field) field->insertText(text);
    }
    void DeleteWithKeyType(uint8_t type) override {
        events.push_back("delete/" + std::to_string(type));
        if (field) field->deleteBackward();
    }
    void DidSelectKey(int16_t code, ZavKeyBoardView&) override {
        events.push_back("key:" + std::to_string(code));
    }
    std::vector<std::string> events;
    ui::TextField* field = nullptr;
};

std::vector<std::string> Menu(int ab, int gg, int qh, int num, int cc = 0) {
    return ZavKeyBoardView(ui::Rect{0, 0, 320, 216}, ab, gg, qh, num, cc).menulist();
}

TEST(CodeKeyboardMenu, GroupsFollowTheirFlags) {
    using V = std::vector<std::string>;
    const V ab = {"上指", "深指", "600", "000", "300"};
    const V gg = {"HSI", "GEM", "00", "01", "02", "08"};
    const V qh = {"主力合约", "IF300", "中金", "上期", "郑商", "大商"};
    auto cat = [](std::initializer_list<V> parts) {
        V all;
        for (const V& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        int ab, gg, qh, num, cc;
        V expected;
    } cases[] = {
        {1, 1, 1, 1, 0, {"."}},  // no group is first: only the decimal point
        {0, 0, 0, 0, 0, {}},
        {1, 2, 0, 0, 0, cat({gg, ab})},
        {2, 2, 0, 0, 0, cat({ab, gg})},      // A shares are looked at first
        {3, 2, 3, 0, 0, cat({gg, ab, qh})},  // 3 includes a group, never first
        {0, 0, 2, 1, 0, cat({qh, {"."}})},
        {0, 0, 0, 0, 1, {"全仓", "半仓", "1/3仓", "1/4仓", "1/5仓"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Menu(c.ab, c.gg, c.qh, c.num, c.cc), c.expected)
            << c.ab << c.gg << c.qh << c.num << c.cc;
    EXPECT_EQ(ZavKeyBoardView::Plain({0, 0, 320, 216})->menulist(), (V{"HSI", "GEM", "000", "00"}));
}

TEST(CodeKeyboardLayout, SizesOfA320By216Keyboard) {
    WidgetScreen screen(ui::kScreen4Inch);
    ZavKeyBoardView keyboard({0, 0, 320, 216}, 2, 1, 0, 0);
    keyboard.initKeyBoard();
    const auto& n = keyboard.numberKeyFrames();
    ASSERT_EQ(n.size(), 15u);
    ExpectRect(n[0], {66, 2, 59, 50}, "1");
    ExpectRect(n[8], {194, 110, 59, 50}, "9");
    ExpectRect(n[9], {130, 164, 59, 50}, "0");
    ExpectRect(n[10], {258, 2, 59, 50}, "删");
    ExpectRect(n[11], {258, 56, 59, 50}, "退");
    ExpectRect(n[12], {258, 110, 59, 50}, "清空");
    ExpectRect(n[13], {194, 164, 123, 50}, "确定");
    ExpectRect(n[14], {2, 164, 123, 50}, "字母");
    ExpectRect(keyboard.myKeytable().frame(), {4, 4, 57, 154}, "menu table");
    EXPECT_EQ(keyboard.MenuRowHeight(), 38);  // the floor of 38.5
    const auto& letters = keyboard.btnRectArray();
    ASSERT_EQ(letters.size(), 26u);
    ExpectRect(letters[0], {2, 10, 27, 46}, "Q");
    ExpectRect(letters[10], {16.5, 61, 27, 46}, "A");
    ExpectRect(letters[19], {48.5, 112, 27, 46}, "Z");
    ExpectRect(keyboard.characterKeyFrames()[2], {3, 163, 71, 46}, "数字");
    ExpectRect(keyboard.characterKeyFrames()[5], {0, 0, 0, 0}, "no case key");
    EXPECT_EQ(keyboard.btnNameList().front(), "Q");
    EXPECT_EQ(keyboard.btnNameList().back(), "M");
}

// The keyboard fills the screen's width at each screen class; keys scale
// with it.
TEST(CodeKeyboardLayout, FollowsTheScreenWidth) {
    for (ui::Size size : {ui::kScreen4Inch, ui::kScreen47Inch, ui::kScreen55Inch}) {
        WidgetScreen screen(size);
        ZavKeyBoardView keyboard({0, 0, size.width, 216}, 2, 0, 0, 0);
        keyboard.isShowSensitive = true;
        keyboard.initKeyBoard();
        const double kw = size.width / 5 - 5, cw = size.width / 10 - 5;
        ExpectRect(keyboard.numberKeyFrames()[10], {5 * 4 + 4 * kw + 2, 2, kw, 50}, "删");
        // The right-most keys end 3 points inside the right edge.
        EXPECT_NEAR(keyboard.numberKeyFrames()[13].MaxX(), size.width - 3, 0.01);
        EXPECT_NEAR(keyboard.btnRectArray()[9].MaxX(), size.width - 3, 0.01);
        ExpectRect(keyboard.characterKeyFrames()[5], {2.5 * cw + 13, 163, cw, 45}, "大小写");
        ExpectRect(keyboard.characterKeyFrames()[3], {3.5 * cw + 18, 163, 4 * cw + 15, 46}, "空格");
    }
}

TEST(CodeKeyboardLayout, PureNumberLayoutHidesTheMenuAndPushesKeysOut) {
    WidgetScreen screen(ui::kScreen4Inch);
    ZavKeyBoardView keyboard({0, 0, 320, 216}, 2, 0, 0, 0);
    keyboard.isPureNumKey = true;
    keyboard.initKeyBoard();
    const double kw = 320.0 / 3 - 5;
    ExpectRect(keyboard.numberKeyFrames()[0], {2, 2, kw, 50}, "1");
    ExpectRect(keyboard.numberKeyFrames()[10], {5 * 2 + 2 * kw + 2, 164, kw, 50}, "删");
    for (size_t i : {11u, 12u, 13u}) EXPECT_GE(keyboard.numberKeyFrames()[i].x(), 320) << i;
    EXPECT_TRUE(keyboard.myKeytable().isHidden());
    EXPECT_TRUE(keyboard.myKeyImage().isHidden());
}

struct KeyboardOnScreen {
    explicit KeyboardOnScreen(int cc = 0, ui::Size size = ui::kScreen47Inch) : screen(size) {
        keyboard = ui::MakeView<ZavKeyBoardView>(ui::Rect{0, 0, size.width, 216}, 2, 1, 0, 1, cc);
        keyboard->theDelegate = &host;
        keyboard->isShowSensitive = true;
        keyboard->initKeyBoard();
        field = ui::MakeView<quotes::CustomInputField>(ui::Rect{20, 80, 200, 30});
        field->setInputView(keyboard);
        screen.root().addSubview(field);
        host.field = field.get();
        field->becomeFirstResponder();
        screen.driver().AdvanceClock(300);
    }
    void Press(const std::string& name) {
        ui::Button* key =
            keyboard->state() == 0 ? keyboard->NumberKey(name) : keyboard->CharacterKey(name);
        ASSERT_NE(key, nullptr) << name;
        screen.driver().Tap(*key);
    }
    ui::View& LetterKey(char c) {
        const auto& names = keyboard->btnNameList();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i][0] == c || names[i][0] == c + ('a' - 'A'))
                return *keyboard->viewWithTag(ZavKeyBoardView::kFirstLetterTag + int(i));
        return *keyboard;
    }
    ui::Point LetterPoint(char c) { return ui::TestDriver::CenterOf(LetterKey(c)); }

    WidgetScreen screen;
    Host host;
    std::shared_ptr<ZavKeyBoardView> keyboard;
    std::shared_ptr<quotes::CustomInputField> field;
};

TEST(CodeKeyboardKeys, EachKeyReportsOnItsPage) {
    KeyboardOnScreen k;
    for (const char* key : {"6", "0", "删", "清空", "确定", "退"}) k.Press(key);
    k.Press("字母");
    EXPECT_EQ(k.keyboard->state(), 1);
    for (const char* key : {"空格", "删", "大小写", "大小写", "确定", "退"}) k.Press(key);
    k.Press("数字");
    EXPECT_EQ(k.keyboard->state(), 0);
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"text:6/0", "text:0/0", "delete/0", "key:11",
                                                       "key:0", "key:3", "key:10", "text: /1",
                                                       "delete/1", "key:0", "key:3", "key:9"}));
}

TEST(CodeKeyboardKeys, MenuEntriesInsertOrReportCodes) {
    KeyboardOnScreen k;
    // The menu holds the A shares first: 上指 深指 600 000 300, then HSI...
    const auto& menu = k.keyboard->menulist();
    ASSERT_EQ(menu[2], "600");
    std::vector<ui::View*> rows;
    for (const ui::ViewPtr& view : k.keyboard->myKeytable().subviews())
        if (view->className() == "Button") rows.push_back(view.get());
    ASSERT_EQ(rows.size(), menu.size());
    k.screen.driver().Tap(*rows[2]);
    k.screen.driver().Tap(*rows[0]);
    k.keyboard->SelectMenuRow(5);                // HSI, scrolled out of sight
    k.keyboard->SelectMenuRow(menu.size() - 1);  // "."
    EXPECT_EQ(k.host.events,
              (std::vector<std::string>{"text:600/0", "key:1", "key:12", "text:./0"}));
    EXPECT_EQ(k.field->text(), "600.");
}

TEST(CodeKeyboardKeys, PositionKeyboardOffersDoubleZeroAndNoLetters) {
    KeyboardOnScreen k(1);
    EXPECT_EQ(k.keyboard->NumberKey("字母"), nullptr);
    k.Press("00");
    k.screen.driver().TypeText("a5");
    EXPECT_EQ(k.keyboard->state(), 0);
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"text:00/0", "text:5/0"}));
    EXPECT_EQ(k.keyboard->menulist().back(), "1/5仓");
}

// On-screen keys and the physical keyboard give the same reports and the
// same text: digits, back-space, the decimal point, Return and Escape on
// the number page; letters, space and back-space on the letter page.
TEST(CodeKeyboardKeys, PhysicalKeyboardTypesThroughTheSameReports) {
    KeyboardOnScreen onScreen;
    for (const char* key : {"6", "0", "1", "删", "3"}) onScreen.Press(key);
    onScreen.keyboard->SelectMenuRow(onScreen.keyboard->menulist().size() - 1);
    onScreen.Press("确定");
    onScreen.Press("退");
    const auto onScreenDigits = onScreen.host.events;
    onScreen.Press("字母");
    onScreen.host.events.clear();
    for (char c : std::string("PAB")) onScreen.screen.driver().Tap(onScreen.LetterKey(c));
    onScreen.Press("删");
    onScreen.Press("空格");
    onScreen.Press("大小写");
    onScreen.screen.driver().Tap(onScreen.LetterKey('Z'));
    const std::string onScreenText = onScreen.field->text();
    const auto onScreenLetters = onScreen.host.events;

    KeyboardOnScreen desk;
    desk.screen.driver().TypeText("601");
    desk.screen.driver().PressKey(ui::KeyCode::kBackspace);
    desk.screen.driver().TypeText("3.");
    desk.screen.driver().PressKey(ui::KeyCode::kReturn);
    desk.screen.driver().PressKey(ui::KeyCode::kEscape);
    EXPECT_EQ(desk.host.events, onScreenDigits);
    EXPECT_EQ(onScreenDigits,
              (std::vector<std::string>{"text:6/0", "text:0/0", "text:1/0", "delete/0", "text:3/0",
                                        "text:./0", "key:0", "key:3"}));
    desk.Press("字母");
    desk.host.events.clear();
    desk.screen.driver().TypeText("pab");
    desk.screen.driver().PressKey(ui::KeyCode::kBackspace);
    desk.screen.driver().TypeText(" ");
    desk.Press("大小写");
    desk.screen.driver().TypeText("Z");

    EXPECT_EQ(desk.host.events, onScreenLetters);
    EXPECT_EQ(onScreenLetters, (std::vector<std::string>{"text:P/1", "text:A/1", "text:B/1",
                                                         "delete/1", "text: /1", "text:z/1"}));
    EXPECT_EQ(desk.field->text(), onScreenText);
    EXPECT_EQ(onScreenText, "603.PA z");
    // Characters outside the keyboard's keys never reach the field.
    desk.screen.driver().TypeText("#");
    EXPECT_EQ(desk.field->text(), onScreenText);
}

TEST(CodeKeyboardLetters, SlideMovesTheBalloonAndReleaseTypesTheLastLetter) {
    KeyboardOnScreen k;
    k.Press("字母");
    k.host.events.clear();
    auto& driver = k.screen.driver();
    const ui::Point q = k.LetterPoint('Q'), w = k.LetterPoint('W');
    auto* qKey = static_cast<quotes::CustomKeyBtn*>(&k.LetterKey('Q'));
    auto* wKey = static_cast<quotes::CustomKeyBtn*>(&k.LetterKey('W'));
    driver.TouchDown(1, q);
    driver.RunTurn();
    EXPECT_TRUE(qKey->m_bHightLight);
    // The balloon rises one key height above the key, half again as wide.
    const double kw = qKey->bounds().width(), kh = qKey->bounds().height();
    ExpectRect(qKey->backImage().frame(), {-kw / 4, -kh, 1.5 * kw, 2 * kh}, "balloon");
    driver.TouchMove(1, w);
    driver.RunTurn();
    EXPECT_FALSE(qKey->m_bHightLight);
    EXPECT_TRUE(wKey->m_bHightLight);
    // Released in the gap between the first and second rows: W stays.
    const ui::Rect wRect = k.keyboard->btnRectArray()[1];
    const ui::Point gap = k.keyboard->convertPointToView({wRect.MidX(), wRect.MaxY() + 2}, nullptr);
    driver.TouchMove(1, gap);
    driver.TouchUp(1, gap);
    driver.RunTurn();
    EXPECT_FALSE(wKey->m_bHightLight);
    ExpectRect(wKey->backImage().frame(), {0, 0, kw, kh}, "balloon withdrawn");
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"text:W/1"}));
}

// The window made small with the keyboard up (the 320-point class): both
// pages stretch across the narrower screen, the right-most keys inside
// it, and a letter types where it shows.
TEST(CodeKeyboardLetters, PagesFollowANarrowerScreenAndLettersTypeWhereTheyShow) {
    KeyboardOnScreen k;
    k.screen.driver().SetScreen({320, 560}, 2);
    k.screen.driver().RunTurn();
    EXPECT_EQ(k.keyboard->frame().width(), 320);
    EXPECT_LE(k.keyboard->NumberKey("删")->frame().MaxX(), 320);
    EXPECT_GT(k.keyboard->NumberKey("删")->frame().MaxX(), 315);
    k.Press("字母");
    k.host.events.clear();
    for (char c : {'P', 'Q'}) {
        k.screen.driver().Tap(k.LetterPoint(c));
        k.screen.driver().RunTurn();
    }
    EXPECT_EQ(k.host.events, (std::vector<std::string>{"text:P/1", "text:Q/1"}));
}

TEST(CodeKeyboardLetters, TouchOutsideEveryLetterTypesNothing) {
    KeyboardOnScreen k;
    k.Press("字母");
    k.host.events.clear();
    auto& driver = k.screen.driver();
    // Between the rows at the left edge: no letter, and none was ever lit.
    const ui::Point start = k.keyboard->convertPointToView({1, 58}, nullptr);
    driver.TouchDown(1, start);
    driver.TouchMove(1, k.LetterPoint('A'));
    driver.TouchMove(1, k.LetterPoint('S'));
    driver.TouchUp(1, k.LetterPoint('S'));
    driver.RunTurn();
    EXPECT_TRUE(k.host.events.empty());
    EXPECT_EQ(k.keyboard->nPreBtnTag(), 0);
}

TEST(CodeKeyboardLetters, CaseKeyRelabelsAndTwoPressesRestore) {
    KeyboardOnScreen k;
    k.keyboard->setIsCapitalization(false);
    EXPECT_EQ(k.keyboard->btnNameList()[0], "q");
    EXPECT_EQ(k.LetterKey('Q').accessibilityText(), "q");
    k.keyboard->setIsCapitalization(true);
    EXPECT_EQ(k.LetterKey('Q').accessibilityText(), "Q");
}

// Set before the keys are built, small letters do not take: the letters
// are made in capitals and type capitals.
TEST(CodeKeyboardLetters, SmallLettersSetBeforeBuildingStillTypeCapitals) {
    WidgetScreen screen;
    Host host;
    auto keyboard = ui::MakeView<ZavKeyBoardView>(ui::Rect{0, 0, 375, 216}, 2, 0, 0, 0);
    keyboard->isShowSensitive = true;
    keyboard->setIsCapitalization(false);
    keyboard->theDelegate = &host;
    keyboard->initKeyBoard();
    keyboard->setFrame({0, 451, 375, 216});
    screen.root().addSubview(keyboard);
    screen.driver().Tap(*keyboard->NumberKey("字母"));
    screen.driver().Tap(*keyboard->viewWithTag(ZavKeyBoardView::kFirstLetterTag));
    EXPECT_EQ(host.events.back(), "text:Q/1");
    screen.driver().Tap(*keyboard->CharacterKey("大小写"));
    screen.driver().Tap(*keyboard->viewWithTag(ZavKeyBoardView::kFirstLetterTag));
    EXPECT_EQ(host.events.back(), "text:Q/1");  // the first press set capitals
    screen.driver().Tap(*keyboard->CharacterKey("大小写"));
    screen.driver().Tap(*keyboard->viewWithTag(ZavKeyBoardView::kFirstLetterTag));
    EXPECT_EQ(host.events.back(), "text:q/1");
}

TEST(CodeKeyboardKeys, WithoutDelegateOnlyThePageChanges) {
    KeyboardOnScreen k;
    k.keyboard->theDelegate = nullptr;
    k.Press("5");
    k.Press("字母");
    EXPECT_EQ(k.keyboard->state(), 1);
    k.screen.driver().TypeText("ab");
    EXPECT_TRUE(k.host.events.empty());
    EXPECT_EQ(k.field->text(), "");
}

}  // namespace
