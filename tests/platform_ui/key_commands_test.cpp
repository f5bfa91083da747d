// The desktop's keys and wheel mapped onto what the screens do by touch:
// the order in which the views and controllers that show hear a key no
// field took, pop-ups and backdrops keeping keys from what lies behind,
// Escape as a pushed screen's back button and an alert's cancel, Return as
// the alert's default button, Up, Down and Return choosing rows of tables
// and grids, and the wheel going to a view that takes it before the scroll
// view around it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/grid_view.h"
#include "ui/navigation_controller.h"
#include "ui/recording_context.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/test_driver.h"
#include "ui/text_field.h"
#include "wheel_recorder.h"

namespace {

using namespace ui;

// A view that records the keys it hears under its name and takes those it
// is told to.
class KeyListener : public View, public KeyCommandTarget {
public:
    KeyListener(std::vector<std::string>& log, std::string name, const Rect& frame)
        : View(frame), m_log(log), m_name(std::move(name)) {}
    bool keyCommand(const KeyEvent&) override {
        m_log.push_back(m_name);
        return takes;
    }
    bool blocksKeysBehind() const override { return blocks; }
    bool takes = false;
    bool blocks = false;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

class KeyedScreen : public ViewController {
public:
    KeyedScreen(std::vector<std::string>& log, std::string name)
        : m_log(log), m_name(std::move(name)) {}
    bool keyCommand(const KeyEvent&) override {
        m_log.push_back(m_name);
        return false;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(KeyCommands, KeysReachInnerAndFrontViewsFirstThenTheirScreensAndSkipWhatDoesNotShow) {
    TestDriver driver;
    std::vector<std::string> log;
    auto screen = std::make_shared<KeyedScreen>(log, "screen");
    ViewController::SetRootViewController(driver, screen);
    View& page = *screen->view();
    auto back = MakeView<KeyListener>(log, "back", Rect(0, 0, 375, 300));
    auto inner = MakeView<KeyListener>(log, "inner", Rect(10, 10, 100, 100));
    auto front = MakeView<KeyListener>(log, "front", Rect(0, 0, 375, 300));
    auto hidden = MakeView<KeyListener>(log, "hidden", Rect(0, 0, 50, 50));
    auto faded = MakeView<KeyListener>(log, "faded", Rect(0, 0, 50, 50));
    auto inert = MakeView<KeyListener>(log, "inert", Rect(0, 0, 50, 50));
    // A page of a pager scrolled out of sight: its superview clips it.
    auto pager = MakeView<ScrollView>(Rect(0, 300, 375, 300));
    pager->setContentSize({750, 300});
    auto offPage = MakeView<KeyListener>(log, "off-page", Rect(375, 0, 375, 300));
    auto onPage = MakeView<KeyListener>(log, "on-page", Rect(0, 0, 375, 300));
    back->addSubview(inner);
    page.addSubview(back);
    page.addSubview(pager);
    pager->addSubview(onPage);
    pager->addSubview(offPage);
    page.addSubview(front);
    front->addSubview(hidden);
    hidden->setHidden(true);
    front->addSubview(faded);
    faded->setAlpha(0);
    front->addSubview(inert);
    inert->setUserInteractionEnabled(false);
    driver.RunTurn();

    EXPECT_FALSE(driver.PressKey(KeyCode::kPageDown));
    EXPECT_EQ(log, (std::vector<std::string>{"front", "on-page", "inner", "back", "screen"}));

    log.clear();
    inner->takes = true;
    EXPECT_TRUE(driver.PressKey(KeyCode::kPageDown));
    EXPECT_EQ(log, (std::vector<std::string>{"front", "on-page", "inner"}));

    // A view that blocks what lies behind it ends the search, taken or not.
    log.clear();
    front->blocks = true;
    EXPECT_FALSE(driver.PressKey(KeyCode::kPageDown));
    EXPECT_EQ(log, std::vector<std::string>{"front"});
    ViewController::ClearRootViewController(driver);
}

TEST(KeyCommands, AFieldBeingEditedHearsKeysFirstAndLeavesTheRestToTheScreen) {
    TestDriver driver;
    std::vector<std::string> log;
    auto root = MakeView<KeyListener>(log, "root", Rect(0, 0, 375, 667));
    auto field = MakeView<TextField>(Rect(10, 10, 200, 40));
    root->addSubview(field);
    driver.setRootView(root);
    driver.RunTurn();
    driver.Tap(*field);
    ASSERT_TRUE(field->isFirstResponder());
    driver.TypeText("60");
    EXPECT_EQ(field->text(), "60");
    EXPECT_TRUE(log.empty());
    driver.PressKey(KeyCode::kEscape);
    EXPECT_EQ(log, std::vector<std::string>{"root"}) << "a field has no use for Escape";
    // Return is the delegate's first; unless it acted on it (answering
    // false), the screen hears it too, as a field without a delegate
    // leaves it.
    driver.PressKey(KeyCode::kReturn);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "root"}));
    struct Returns : TextFieldDelegate {
        int returns = 0;
        bool acts = false;
        bool textFieldShouldReturn(TextField&) override { return ++returns, !acts; }
    } returns;
    field->setDelegate(&returns);
    driver.PressKey(KeyCode::kReturn);
    EXPECT_EQ(returns.returns, 1);
    EXPECT_EQ(log.size(), 3u);
    returns.acts = true;
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(returns.returns, 2);
    EXPECT_EQ(log.size(), 3u);
    field->setDelegate(nullptr);
}

// Return on a form presses its default button when nothing took it: from
// the field being edited (whose delegate left it) or with no field in
// editing, but not while the button is disabled or hidden, and not when
// a view of the screen took the key first.
TEST(KeyCommands, ReturnPressesTheScreensDefaultButton) {
    TestDriver driver;
    std::vector<std::string> log;
    auto screen = std::make_shared<KeyedScreen>(log, "screen");
    ViewController::SetRootViewController(driver, screen);
    auto field = MakeView<TextField>(Rect(10, 10, 200, 40));
    auto listener = MakeView<KeyListener>(log, "list", Rect(0, 100, 375, 100));
    auto submit = MakeView<Button>(Rect(10, 300, 200, 44));
    int pressed = 0;
    submit->addTarget([&](Button&) { ++pressed; }, kControlEventTouchUpInside);
    screen->view()->addSubview(field);
    screen->view()->addSubview(listener);
    screen->view()->addSubview(submit);
    driver.RunTurn();
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn)) << "no default button yet";
    screen->setDefaultButton(submit);
    driver.Tap(*field);
    driver.TypeText("135");
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(field->text(), "135");
    field->resignFirstResponder();
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(pressed, 2);
    submit->setEnabled(false);
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn));
    submit->setEnabled(true);
    submit->setHidden(true);
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn));
    submit->setHidden(false);
    listener->takes = true;
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(pressed, 2);
    // Modifiers make it no plain Return.
    listener->takes = false;
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn, kModifierControl));
    EXPECT_EQ(pressed, 2);
    ViewController::ClearRootViewController(driver);
}

// A field's own on-screen keypad: it takes digits and Return ("ok") as its
// keys.
struct Keypad : View, PhysicalKeyHandler {
    using View::View;
    std::vector<std::string> keys;
    bool HandlePhysicalKey(const KeyEvent& key) override {
        if (key.code != KeyCode::kCharacter && key.code != KeyCode::kReturn) return false;
        keys.push_back(key.code == KeyCode::kReturn ? "ok" : key.text);
        return true;
    }
};

// A field's own on-screen keyboard (its input view) hears the desk's keys
// first and reports them as its own keys; Escape with that keyboard up
// closes it as a pop-up's close does, and the pushed screen under it stays.
// Escape again is the screen's back button.
TEST(KeyCommands, AFieldsKeypadTakesTheKeysAndEscapeClosesItNotTheScreen) {
    TestDriver driver;
    std::vector<std::string> log;
    auto first = std::make_shared<KeyedScreen>(log, "first");
    auto nav = std::make_shared<NavigationController>(first);
    ViewController::SetRootViewController(driver, nav);
    auto form = std::make_shared<KeyedScreen>(log, "form");
    nav->pushViewController(form, false);
    driver.RunTurn();
    auto keypad = MakeView<Keypad>(Rect(0, 0, 375, 216));
    auto quantity = MakeView<TextField>(Rect(10, 100, 200, 40));
    quantity->setInputView(keypad);
    form->view()->addSubview(quantity);
    driver.RunTurn();
    driver.Tap(*quantity);
    driver.AdvanceClock(1000);
    ASSERT_TRUE(quantity->isFirstResponder());
    ASSERT_NE(keypad->superview(), nullptr);
    driver.TypeText("100");
    driver.PressKey(KeyCode::kReturn);
    EXPECT_EQ(keypad->keys, (std::vector<std::string>{"1", "0", "0", "ok"}));
    EXPECT_EQ(quantity->text(), "") << "the keypad's host keeps the text";
    EXPECT_TRUE(driver.PressKey(KeyCode::kEscape));
    driver.AdvanceClock(1000);
    EXPECT_FALSE(quantity->isFirstResponder());
    EXPECT_EQ(keypad->superview(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_TRUE(driver.PressKey(KeyCode::kEscape));
    driver.AdvanceClock(1000);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    ViewController::ClearRootViewController(driver);
}

// Return on a form with a default button presses it even while a field's
// own keypad is up (a keypad's 确定 may only close the keypad): the form's
// submit, as without a keypad. The keypad still types; a delegate that
// acts on Return itself keeps it from the button; without a default
// button Return stays the keypad's.
TEST(KeyCommands, ReturnIsTheFormsDefaultButtonWithAFieldsKeypadUp) {
    struct OwnReturn : TextFieldDelegate {
        bool acts = false;
        int heard = 0;
        bool textFieldShouldReturn(TextField&) override {
            ++heard;
            return !acts;
        }
    } delegate;
    TestDriver driver;
    std::vector<std::string> log;
    auto form = std::make_shared<KeyedScreen>(log, "form");
    ViewController::SetRootViewController(driver, form);
    auto keypad = MakeView<Keypad>(Rect(0, 0, 375, 216));
    auto quantity = MakeView<TextField>(Rect(10, 100, 200, 40));
    quantity->setInputView(keypad);
    quantity->setDelegate(&delegate);
    auto order = MakeView<Button>(Rect(10, 160, 200, 44));
    int orders = 0;
    order->addTarget([&](Button&) { ++orders; }, kControlEventTouchUpInside);
    form->view()->addSubview(quantity);
    form->view()->addSubview(order);
    driver.RunTurn();
    driver.Tap(*quantity);
    driver.AdvanceClock(1000);
    ASSERT_TRUE(quantity->isFirstResponder());

    driver.PressKey(KeyCode::kReturn);
    EXPECT_EQ(keypad->keys, std::vector<std::string>{"ok"}) << "no default button: the keypad's";
    form->setDefaultButton(order);
    driver.TypeText("2");
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(orders, 1);
    EXPECT_EQ(keypad->keys, (std::vector<std::string>{"ok", "2"}));
    delegate.acts = true;
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(orders, 1) << "the delegate acted on it";
    EXPECT_EQ(delegate.heard, 2);
    delegate.acts = false;
    // A button that cannot be pressed leaves Return to the keypad.
    order->setEnabled(false);
    driver.PressKey(KeyCode::kReturn);
    EXPECT_EQ(orders, 1);
    EXPECT_EQ(keypad->keys, (std::vector<std::string>{"ok", "2", "ok"}));
    quantity->setDelegate(nullptr);
    ViewController::ClearRootViewController(driver);
}

// A pop-up over the field being edited takes the keys while it shows, as
// it takes the touches: typing, Return and the input method's text reach
// neither the field nor its screen (a page's confirm over the web page that
// asked, an alert over a form). A field inside the pop-up types as usual;
// once the pop-up is gone the field under it hears keys again.
TEST(KeyCommands, APopUpOverTheFieldBeingEditedTakesItsKeys) {
    struct Clicks : AlertViewDelegate {
        std::vector<int> clicked;
        void alertViewClickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
    } clicks;
    TestDriver driver;
    std::vector<std::string> log;
    auto screen = std::make_shared<KeyedScreen>(log, "screen");
    ViewController::SetRootViewController(driver, screen);
    auto field = MakeView<TextField>(Rect(10, 10, 300, 40));
    screen->view()->addSubview(field);
    driver.RunTurn();
    driver.Tap(*field);
    driver.TypeText("1");
    ASSERT_EQ(field->text(), "1");

    auto popup = std::make_shared<KeyedScreen>(log, "popup");
    popup->view()->setFrame(Rect(0, 0, 300, 200));
    auto yes = MakeView<Button>(Rect(0, 150, 300, 50));
    int pressed = 0;
    yes->addTarget([&](Button&) { ++pressed; }, kControlEventTouchUpInside);
    popup->view()->addSubview(yes);
    popup->setDefaultButton(yes);
    screen->presentPopupViewController(popup, 0);
    driver.AdvanceClock(1000);
    ASSERT_TRUE(field->isFirstResponder()) << "the field keeps its focus under the pop-up";
    log.clear();
    driver.TypeText("2");
    driver.InputMethodEvent("", 0, "三");
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(field->text(), "1");
    EXPECT_EQ(log, (std::vector<std::string>{"popup", "popup"})) << "only the pop-up's screen";

    // A field of the pop-up takes the keys.
    auto inside = MakeView<TextField>(Rect(10, 10, 280, 40));
    popup->view()->addSubview(inside);
    driver.RunTurn();
    driver.Tap(*inside);
    driver.TypeText("4");
    EXPECT_EQ(inside->text(), "4");
    screen->dismissPopupViewControllerWithAnimationType(0);
    driver.AdvanceClock(1000);

    // An alert over the field: its buttons take Return and Escape.
    driver.Tap(*field);
    auto alert =
        std::make_shared<AlertView>("提示", "", &clicks, "取消", std::vector<std::string>{"确定"});
    alert->show();
    driver.AdvanceClock(1000);
    driver.TypeText("5");
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    driver.AdvanceClock(1000);
    EXPECT_EQ(clicks.clicked, std::vector<int>{1});
    EXPECT_EQ(field->text(), "1");
    driver.TypeText("6");
    EXPECT_EQ(field->text(), "16") << "the alert gone, the field types again";
    ViewController::ClearRootViewController(driver);
}

struct KeyNavScene {
    TestDriver driver;
    std::vector<std::string> log;
    std::shared_ptr<ViewController> first = std::make_shared<KeyedScreen>(log, "first");
    std::shared_ptr<NavigationController> nav = std::make_shared<NavigationController>(first);
    KeyNavScene() {
        first->setTitle("First");
        ViewController::SetRootViewController(driver, nav);
        driver.RunTurn();
    }
    ~KeyNavScene() { ViewController::ClearRootViewController(driver); }
    void Push(std::shared_ptr<ViewController> screen) {
        nav->pushViewController(std::move(screen), true);
        driver.AdvanceClock(1000);
    }
};

TEST(KeyCommands, EscapeIsThePushedScreensBackButtonAndNothingAtTheRoot) {
    KeyNavScene s;
    EXPECT_FALSE(s.driver.PressKey(KeyCode::kEscape)) << "the root of a tab has no way back";
    s.Push(std::make_shared<KeyedScreen>(s.log, "second"));
    // The bar's own back button.
    EXPECT_TRUE(s.driver.PressKey(KeyCode::kEscape));
    s.driver.AdvanceClock(1000);
    ASSERT_EQ(s.nav->viewControllers().size(), 1u);

    // A screen's own back item is what Escape presses.
    auto third = std::make_shared<KeyedScreen>(s.log, "third");
    int pressed = 0;
    auto item = std::make_shared<BarButtonItem>();
    item->title = "Close";
    item->action = [&] {
        ++pressed;
        s.nav->popViewControllerAnimated(false);
    };
    third->navigationItem().leftBarButtonItem = item;
    s.Push(third);
    EXPECT_TRUE(s.driver.PressKey(KeyCode::kEscape));
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);

    // With the bar hidden, the screen pops.
    s.nav->setNavigationBarHidden(true);
    s.Push(std::make_shared<KeyedScreen>(s.log, "fourth"));
    s.log.clear();
    EXPECT_TRUE(s.driver.PressKey(KeyCode::kEscape));
    EXPECT_EQ(s.log, std::vector<std::string>{"fourth"}) << "the screen hears it before its stack";
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(s.nav->viewControllers().size(), 1u);
}

TEST(KeyCommands, EscapeAndReturnAreAnAlertsCancelAndDefaultButtonsAndGoNoFurther) {
    struct Clicks : AlertViewDelegate {
        std::vector<int> clicked;
        void alertViewClickedButtonAtIndex(AlertView&, int i) override { clicked.push_back(i); }
    } clicks;
    KeyNavScene s;
    s.Push(std::make_shared<KeyedScreen>(s.log, "second"));
    struct Case {
        KeyCode key;
        std::string cancel;
        std::vector<std::string> others;
        int clicked;
    };
    const Case cases[] = {
        {KeyCode::kEscape, "取消", {"呼叫"}, 0},
        {KeyCode::kReturn, "取消", {"呼叫"}, 1},
        {KeyCode::kReturn, "取消", {"一", "二"}, 1},
        {KeyCode::kEscape, "", {"确定"}, 0},
        {KeyCode::kReturn, "确定", {}, 0},
        // Asked the other way round (the drawer's "是否退出帐号？"): the keys
        // follow the titles.
        {KeyCode::kReturn, "确定", {"取消"}, 0},
        {KeyCode::kEscape, "确定", {"取消"}, 1},
        {KeyCode::kReturn, "取消", {"确定"}, 1},
        {KeyCode::kEscape, "取消", {"确定"}, 0},
    };
    for (const Case& c : cases) {
        clicks.clicked.clear();
        auto alert = std::make_shared<AlertView>("提示", "", &clicks, c.cancel, c.others);
        alert->show();
        s.driver.AdvanceClock(1000);
        // Keys the alert has no use for stop at it too.
        EXPECT_FALSE(s.driver.PressKey(KeyCode::kPageDown));
        EXPECT_TRUE(s.driver.PressKey(c.key));
        s.driver.AdvanceClock(1000);
        EXPECT_EQ(clicks.clicked, std::vector<int>{c.clicked}) << c.cancel << " " << int(c.key);
        EXPECT_EQ(AlertView::Showing(), nullptr);
        EXPECT_EQ(s.nav->viewControllers().size(), 2u) << "the screen under it stays";
    }
}

TEST(KeyCommands, EscapeCancelsAnActionSheetAndAPopUpKeepsKeysFromTheScreenUnderIt) {
    struct Clicks : ActionSheetDelegate {
        std::vector<int> clicked;
        void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { clicked.push_back(i); }
    } clicks;
    KeyNavScene s;
    s.Push(std::make_shared<KeyedScreen>(s.log, "second"));
    auto sheet =
        std::make_shared<ActionSheet>("", &clicks, "取消", "", std::vector<std::string>{"分享"});
    sheet->showInView(*s.nav->view());
    s.driver.AdvanceClock(1000);
    EXPECT_TRUE(s.driver.PressKey(KeyCode::kEscape));
    s.driver.AdvanceClock(1000);
    EXPECT_EQ(clicks.clicked, std::vector<int>{sheet->cancelButtonIndex()});
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);

    // A pop-up page: its own screen hears keys, the screens under it not.
    auto popup = std::make_shared<KeyedScreen>(s.log, "popup");
    popup->view()->setFrame(Rect(0, 0, 300, 200));
    s.nav->topViewController()->presentPopupViewController(popup, 0);
    s.driver.AdvanceClock(1000);
    s.log.clear();
    EXPECT_FALSE(s.driver.PressKey(KeyCode::kEscape));
    EXPECT_EQ(s.log, std::vector<std::string>{"popup"});
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);
    s.nav->topViewController()->dismissPopupViewControllerWithAnimationType(0);
    s.driver.AdvanceClock(1000);
    EXPECT_TRUE(s.driver.PressKey(KeyCode::kEscape)) << "gone with the pop-up";
}

class KeyedRows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit KeyedRows(int count) : m_count(count) {}
    int numberOfRowsInSection(TableView&, int) override { return m_count; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, IndexPath ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("c");
        if (!cell) cell = std::make_shared<TableViewCell>("c");
        // KeyedRows that show no selection still take the keys' ring.
        cell->setSelectionStyle(TableViewCell::SelectionStyle::kNone);
        cell->textLabel().setText(std::to_string(ip.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView& table, IndexPath ip) override {
        picked.push_back(ip.row);
        if (deselects) table.deselectRowAtIndexPath(ip, true);
    }
    bool canChooseRowByKeys(TableView&, IndexPath ip) override { return ip.row != title; }
    std::vector<int> picked;
    int title = -1;          // a row the keys pass over
    bool deselects = false;  // a tap leaves no selection, as most screens' lists do

private:
    int m_count;
};

// A 375 x 440 list of the rows, alone on the driver's screen.
std::shared_ptr<TableView> ShowTable(TestDriver& driver, KeyedRows& rows) {
    auto table = MakeView<TableView>(Rect(0, 0, 375, 440));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    auto root = MakeView<View>();
    root->addSubview(table);
    driver.setRootView(root);
    driver.RunTurn();
    return table;
}

TEST(KeyCommands, UpDownAndReturnChooseATableRowWithARingAndScrollItIntoView) {
    TestDriver driver;
    KeyedRows rows(30);
    auto table = ShowTable(driver, rows);

    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn)) << "nothing chosen yet";
    EXPECT_TRUE(driver.PressKey(KeyCode::kDown));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
    ASSERT_NE(table->keyRing(), nullptr);
    EXPECT_EQ(table->keyRing()->frame(), table->rectForRowAtIndexPath({0, 0}));
    EXPECT_TRUE(driver.PressKey(KeyCode::kUp)) << "the first row stays";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
    for (int i = 0; i < 12; ++i) driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 12}));
    // Row 12 ends at 572: the least scroll that shows it.
    EXPECT_EQ(table->contentOffset(), (Point{0, 13 * 44 - 440}));
    EXPECT_TRUE(rows.picked.empty()) << "moving is no tap";
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(rows.picked, std::vector<int>{12});
    EXPECT_EQ(table->keyRing(), nullptr) << "a tap's ring goes";
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn)) << "once";
    driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 13})) << "on from the row tapped";
    driver.PressKey(KeyCode::kUp);
    // A list whose tap takes the selection away (a section header that
    // folds its rows) keeps the place too, both ways.
    rows.deselects = true;
    for (KeyCode key : {KeyCode::kDown, KeyCode::kUp}) {
        EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
        EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
        driver.PressKey(key);
        EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, key == KeyCode::kDown ? 13 : 11}))
            << "on from the row tapped";
        driver.PressKey(key == KeyCode::kDown ? KeyCode::kUp : KeyCode::kDown);
    }
    rows.deselects = false;

    // A finger takes over: the ring goes and Return is free again.
    driver.Tap({100, 20});
    EXPECT_EQ(table->keyRing(), nullptr);
    rows.picked.clear();
    EXPECT_FALSE(driver.PressKey(KeyCode::kReturn));
    EXPECT_TRUE(rows.picked.empty());

    // A title row is passed over, at either end.
    rows.title = 0;
    if (auto selected = table->indexPathForSelectedRow())
        table->deselectRowAtIndexPath(*selected, false);
    table->setContentOffset({0, 0});
    driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    driver.PressKey(KeyCode::kUp);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));

    // Scrolled by the wheel, the first Down chooses the first row in view
    // and Up the last: the list stays where the user looks.
    rows.title = -1;
    for (KeyCode key : {KeyCode::kDown, KeyCode::kUp}) {
        if (auto selected = table->indexPathForSelectedRow())
            table->deselectRowAtIndexPath(*selected, false);
        table->setContentOffset({0, 10 * 44 + 20});
        driver.RunTurn();
        driver.PressKey(key);
        // Rows 10 (partly hidden) to 20 (partly hidden) show.
        EXPECT_EQ(table->indexPathForSelectedRow(),
                  (IndexPath{0, key == KeyCode::kDown ? 11 : 19}));
        EXPECT_EQ(table->contentOffset(), (Point{0, 10 * 44 + 20}));
    }

    // An empty list leaves the keys.
    KeyedRows none(0);
    table->setDataSource(&none);
    driver.RunTurn();
    EXPECT_FALSE(driver.PressKey(KeyCode::kDown));
}

// A screen whose first row is its default (a search's first result) taps
// it on Return with no row chosen: the first row the keys may choose (a
// title row passed over), as a tap; the arrows go on from it. A list with
// no such row, or one being edited, taps nothing.
TEST(KeyCommands, TheFirstRowTheKeysMayChooseIsTappedOnAsk) {
    TestDriver driver;
    KeyedRows rows(5);
    rows.title = 0;
    auto table = ShowTable(driver, rows);
    EXPECT_FALSE(table->hasRowChosenByKeys());
    EXPECT_TRUE(table->tapFirstRowForKeys());
    EXPECT_EQ(rows.picked, std::vector<int>{1});
    EXPECT_EQ(table->keyRing(), nullptr);
    driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2})) << "on from the row tapped";
    EXPECT_TRUE(table->hasRowChosenByKeys());

    table->setEditing(true, false);
    EXPECT_FALSE(table->tapFirstRowForKeys());
    table->setEditing(false, false);
    KeyedRows titleOnly(1);
    titleOnly.title = 0;
    table->setDataSource(&titleOnly);
    table->setDelegate(&titleOnly);
    driver.RunTurn();
    EXPECT_FALSE(table->tapFirstRowForKeys());
    EXPECT_TRUE(titleOnly.picked.empty());
}

class KeyedCells : public GridViewDataSource, public GridViewDelegate {
public:
    int numberOfRowsInGridView(GridView&) override { return 20; }
    int numberOfColumnsInGridView(GridView&) override { return 3; }
    GridViewCellPtr cellForIndex(GridView& grid, GridIndex) override {
        auto cell = grid.dequeueReusableCellWithIdentifier("c");
        return cell ? cell : std::make_shared<GridViewCell>("c");
    }
    void didSelectRow(GridView&, int row, int column) override {
        picked.push_back(row * 10 + column);
    }
    std::vector<int> picked;
};

TEST(KeyCommands, UpDownAndReturnChooseAGridRowClearOfItsHeader) {
    TestDriver driver;
    KeyedCells cells;
    auto grid = MakeView<GridView>(Rect(0, 0, 375, 330));
    grid->setDataSource(&cells);
    grid->setDelegate(&cells);
    auto root = MakeView<View>();
    root->addSubview(grid);
    driver.setRootView(root);
    driver.RunTurn();
    // The ring the grid draws around the chosen row: a stroke in the
    // keys' colour, in the grid's content coordinates.
    auto ring = [&]() -> std::optional<Rect> {
        auto picture = driver.Record();
        for (const DrawCall* call : picture->CallsOf(DrawCall::Kind::kStrokePath))
            if (call->state.strokeColor == KeyRingColor()) return call->path.Bounds();
        return std::nullopt;
    };
    EXPECT_FALSE(ring());
    EXPECT_TRUE(driver.PressKey(KeyCode::kUp)) << "Up without a row chooses the last in view";
    // Rows 0 to 5 show whole under the 30-point header (row 6 is cut).
    EXPECT_EQ(grid->selectedRow(), 5);
    EXPECT_EQ(grid->contentOffset().y, 0);
    ASSERT_TRUE(ring());
    EXPECT_NEAR(ring()->y(), 30 + 5 * 44, 2);
    for (int i = 0; i < 14; ++i) driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(grid->selectedRow(), 19);
    // The last row's bottom at the view's bottom.
    EXPECT_EQ(grid->contentOffset().y, 30 + 20 * 44 - 330);
    for (int i = 0; i < 19; ++i) driver.PressKey(KeyCode::kUp);
    EXPECT_EQ(grid->selectedRow(), 0);
    EXPECT_EQ(grid->contentOffset().y, 0) << "the first row below the header row";
    driver.PressKey(KeyCode::kDown);
    EXPECT_TRUE(driver.PressKey(KeyCode::kReturn));
    EXPECT_EQ(cells.picked, std::vector<int>{10});

    // Scrolled by the wheel away from the chosen row, the next Down starts
    // from the first row in view instead of going back to the top.
    grid->setContentOffset({0, 11 * 44 + 10});
    driver.RunTurn();
    driver.PressKey(KeyCode::kDown);
    EXPECT_EQ(grid->selectedRow(), 12);
    EXPECT_EQ(grid->contentOffset().y, 11 * 44 + 10);
    // A finger takes over: the ring goes.
    driver.Tap({100, 200});
    EXPECT_FALSE(ring());
}

TEST(KeyCommands, AWheelStepGoesToTheViewThatTakesItBeforeTheScrollViewAroundIt) {
    TestDriver driver;
    auto scroll = MakeView<ScrollView>(Rect(0, 0, 375, 667));
    scroll->setContentSize({375, 2000});
    auto chart = MakeView<WheelRecorder>(Rect(0, 100, 375, 200));
    scroll->addSubview(chart);
    driver.setRootView(scroll);
    driver.RunTurn();
    driver.WheelStep({100, 150}, {0, 40});
    driver.AdvanceClock(500);
    EXPECT_EQ(chart->steps, std::vector<double>{40});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // Beside it the page scrolls; a touchpad's stroke scrolls over it too.
    driver.WheelStep({100, 400}, {0, 40});
    driver.AdvanceClock(500);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 40}));
    driver.TouchpadStroke({100, 150}, {{0, 10}, {0, 10}});
    driver.AdvanceClock(2000);
    EXPECT_EQ(chart->steps.size(), 1u);
    EXPECT_GT(scroll->contentOffset().y, 40);
}

}  // namespace
