// The confirmation card: the size factor of each screen, its frame for
// each kind of body, its parts, the delegate's button and drop-down
// reports, and how it shows and closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popover_view.h"
#include "ui/text.h"
#include "widget_fixture.h"
#include "zav_alert_view.h"

namespace {

using quotes::ListItem;
using quotes::ZavAlertView;

TEST(PopupScale, FactorFromTheLongSide) {
    using platform::InterfaceIdiom;
    struct Case {
        ui::Size screen;
        InterfaceIdiom idiom;
        double factor;
    } cases[] = {
        {{320, 480}, InterfaceIdiom::kPhone, 480.0 / 568},
        {{375, 667}, InterfaceIdiom::kPhone, 667.0 / 568},
        {{414, 736}, InterfaceIdiom::kPhone, 736.0 / 568},
        {{768, 1024}, InterfaceIdiom::kPad, 1024.0 / 568},
        {{1024, 1366}, InterfaceIdiom::kPad, 1024.0 / 568},
        {{320, 568}, InterfaceIdiom::kPhone, 1},
        {{375, 812}, InterfaceIdiom::kPhone, 1},
        {{320, 568}, InterfaceIdiom::kPad, 1024.0 / 568},
    };
    for (const Case& c : cases) {
        WidgetScreen screen(c.screen, 1, c.idiom);
        EXPECT_DOUBLE_EQ(quotes::PopupScaleFactor(), c.factor) << c.screen.height;
        auto card = ZavAlertView::WithButtons("t", "ok", "no");
        EXPECT_DOUBLE_EQ(card->buttonheight, 49 * c.factor) << c.screen.height;
        EXPECT_DOUBLE_EQ(card->itemHeight, 30 * c.factor) << c.screen.height;
    }
    WidgetScreen small({320, 480}, 1);
    EXPECT_NEAR(ZavAlertView::WithButtons("t", "ok", "no")->buttonheight, 41.41, 0.01);
}

TEST(AlertFrame, EachBodyAtEachScreenClass) {
    for (ui::Size size : {ui::kScreen4Inch, ui::kScreen47Inch, ui::kScreen55Inch}) {
        WidgetScreen screen(size);
        const double f = quotes::PopupScaleFactor();
        const double W = size.width, Hs = size.height;
        const std::string at = " at " + std::to_string(int(size.height));
        auto one = ZavAlertView::WithTips("t", "ok", "no", {ListItem::Make("代码", "600001")});
        ExpectRect(one->frame(), {20 * f, Hs / 2 - Hs / 4, W - 40 * f, (30 + 44 + 49 + 20) * f},
                   "one row" + at);
        auto message = ZavAlertView::WithMessage("t", "ok", "no", "body");
        const double T = ui::MeasureText("body", ui::Font::SystemFont(14 * f), 400).height;
        ExpectRect(message->frame(), {20 * f, Hs / 2 - Hs / 7, W - 40 * f, T + (44 + 49 + 80) * f},
                   "message" + at);
        auto none = ZavAlertView::WithButtons("t", "ok", "no");
        const double S = W - 40 * f - 80 * f;
        ExpectRect(
            none->frame(),
            {20 * f, Hs / 2 - (S + (44 + 49 + 40) * f) / 2, W - 40 * f, S + (44 + 49 + 80) * f},
            "no body" + at);
        auto fixed = ZavAlertView::WithMessage("t", "ok", "no", "body");
        fixed->Alertsize = {300, 200};
        ExpectRect(fixed->alertFrameWithinScreen(), {W / 2 - 150, Hs / 2 - 100, 300, 200},
                   "fixed size" + at);
    }
}

TEST(AlertFrame, TallRowsGrowOnlyWhenLast) {
    WidgetScreen screen(ui::kScreen4Inch);
    auto tall = [] {
        auto item = ListItem::Make("", "如果股东代码有误,请选择正确的股东代码");
        item->isheight = true;
        return item;
    };
    auto last = ZavAlertView::WithTips("t", "ok", "no", {ListItem::Make("a", "1"), tall()});
    const double I = last->Iheight;
    ASSERT_GT(I, 0);
    ExpectRect(last->frame(), {20, 284 - 142 - I, 280, 30 + 44 + 49 + 20 + I}, "tall last");
    auto middle = ZavAlertView::WithTips("t", "ok", "no", {tall(), ListItem::Make("a", "1")});
    ExpectRect(middle->frame(), {20, 284 - 142 - I, 280, 2 * 30 + 44 + 49 + 20}, "tall first");
}

TEST(AlertParts, ButtonsTitleRowsAndSeparators) {
    WidgetScreen screen(ui::kScreen4Inch);
    auto drag = ListItem::Make("股东代码", "");
    drag->isdrag = true;
    drag->GDDM = {"A1", "B2"};
    auto plain = ListItem::Make("", "600001");
    auto card = ZavAlertView::WithTips("请确认以下信息", "确认", "取消", {plain, drag});
    card->ZavAlertShow();
    screen.driver().AdvanceClock(300);
    const double W = card->bounds().width(), H = card->bounds().height();
    ASSERT_NE(card->quitBtn, nullptr);
    ASSERT_NE(card->sureBtn, nullptr);
    EXPECT_EQ(card->singleBtn, nullptr);
    ExpectRect(card->quitBtn->frame(), {0, H - 49, W / 2, 49}, "cancel");
    ExpectRect(card->sureBtn->frame(), {W / 2, H - 49, W / 2, 49}, "confirm");
    EXPECT_EQ(card->sureBtn->tag(), ZavAlertView::kSureTag);
    EXPECT_EQ(card->sureBtn->titleColorForState(ui::kControlStateNormal),
              ui::Color::FromBytes(0, 122, 255));
    EXPECT_EQ(card->quitBtn->titleColorForState(ui::kControlStateNormal), ui::Color::Black());
    EXPECT_EQ(card->TitleLab->font(), ui::Font::BoldSystemFont(18));
    // Missing texts became the prompt, in the caller's own items.
    EXPECT_EQ(plain->name, "请选择");
    EXPECT_EQ(drag->contents, "请选择");
    EXPECT_EQ(card->dragItem, drag);
    auto texts = screen.driver().Record()->Texts();
    auto has = [&](const std::string& t) {
        return std::find(texts.begin(), texts.end(), t) != texts.end();
    };
    EXPECT_TRUE(has("请确认以下信息"));
    EXPECT_TRUE(has("600001"));
    EXPECT_TRUE(has("股东代码"));
    // Rows: x = Smargin, y = titleheight + Smargin/2 + i * itemHeight.
    auto rows = screen.driver().FindByClass("RowLabel");
    ASSERT_EQ(rows.size(), 2u);
    ExpectRect(rows[0]->frame(), {20, 54, W - 40, (H - 44 - 49 - 40) / 2}, "first row");
    auto* dragLabel = static_cast<quotes::RowLabel*>(rows[1]);
    EXPECT_TRUE(dragLabel->isUnderlined());
    EXPECT_EQ(dragLabel->attributedText().PlainText(), "股东代码       请选择");
    EXPECT_EQ(dragLabel->attributedText().runs()[2].color, ui::Color::FromBytes(63, 119, 185));
}

class Recorder : public quotes::ZavAlertViewDelegate {
public:
    bool sure = false, quit = false, index = false, drag = false;
    bool respondsToSureClick() const override { return sure; }
    bool respondsToQuitClick() const override { return quit; }
    bool respondsToClickedIndex() const override { return index; }
    bool respondsToDragSelect() const override { return drag; }
    void ZavAlertSureBtnClick() override { events.push_back("sure"); }
    void ZavAlertQuitBtnClick() override { events.push_back("quit"); }
    void clickedButtonAtIndex(ZavAlertView&, int i) override {
        events.push_back("index:" + std::to_string(i));
    }
    void dragSelect(ZavAlertView&, const std::string& choice) override {
        events.push_back("drag:" + choice);
    }
    std::vector<std::string> events;
};

std::vector<std::string> Press(bool sure, bool quit, bool index, bool single, bool confirm) {
    WidgetScreen screen;
    Recorder recorder;
    recorder.sure = sure;
    recorder.quit = quit;
    recorder.index = index;
    auto card = single ? ZavAlertView::WithSingle("通知", "确定", "message")
                       : ZavAlertView::WithMessage("t", "确认", "取消", "message");
    card->delegate = &recorder;
    card->ZavAlertShow();
    screen.driver().AdvanceClock(300);
    ui::Button* button = single ? card->singleBtn : confirm ? card->sureBtn : card->quitBtn;
    screen.driver().Tap(*button);
    screen.driver().AdvanceClock(300);
    EXPECT_EQ(card->superview(), nullptr);  // every button closes the card
    return recorder.events;
}

TEST(AlertButtons, DelegateHearsTheOperationItAnswers) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Press(false, false, true, false, true), V{"index:1"});
    EXPECT_EQ(Press(false, false, true, false, false), V{"index:0"});
    EXPECT_EQ(Press(true, false, true, false, true), V{"sure"});
    EXPECT_EQ(Press(true, false, true, false, false), V{"index:0"});
    EXPECT_EQ(Press(false, true, true, true, false), V{"quit"});
    EXPECT_EQ(Press(false, false, true, true, false), V{"index:0"});
    EXPECT_EQ(Press(false, false, false, false, true), V{});
}

TEST(AlertShowing, CoversTheWindowUntilClosedByTheBackdrop) {
    WidgetScreen screen;
    auto under = ui::MakeView<ui::Button>(ui::Rect{0, 0, 375, 60});
    int underTaps = 0;
    under->addTarget([&](ui::Button&) { ++underTaps; }, ui::kControlEventTouchUpInside);
    screen.root().addSubview(under);
    Recorder recorder;
    recorder.index = true;
    auto card = ZavAlertView::WithSingle("通知", "确定", "居中的消息");
    card->delegate = &recorder;
    card->ZavAlertShow();
    screen.driver().RunTurn();
    EXPECT_EQ(card->alpha(), 1);  // the model value; the fade runs on the clock
    EXPECT_EQ(card->messageLab->textAlignment(), ui::TextAlignment::kCenter);
    EXPECT_FALSE(under->isUserInteractionEnabled());
    ASSERT_NE(card->backdrop(), nullptr);
    EXPECT_EQ(card->backdrop()->backgroundColor(), ui::Color::FromWhite(0.1, 0.5));
    for (int step = 0; step < 4; ++step) screen.driver().AdvanceClock(100);
    EXPECT_EQ(card->transform(), ui::AffineTransform::Identity());  // the pop settled
    screen.driver().Tap({187, 30});                                 // the backdrop over the button
    EXPECT_EQ(underTaps, 0);
    screen.driver().AdvanceClock(300);
    EXPECT_EQ(card->superview(), nullptr);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(under->isUserInteractionEnabled());
    screen.driver().Tap(*under);
    EXPECT_EQ(underTaps, 1);
}

TEST(AlertShowing, AtADeskReturnConfirmsAndEscapeClosesAsTheBackdropDoes) {
    for (const bool confirm : {true, false}) {
        WidgetScreen screen;
        Recorder recorder;
        recorder.index = true;
        auto card = ZavAlertView::WithButtons("请确认", "确认", "取消");
        card->delegate = &recorder;
        card->ZavAlertShow();
        screen.driver().AdvanceClock(400);
        EXPECT_TRUE(
            screen.driver().PressKey(confirm ? ui::KeyCode::kReturn : ui::KeyCode::kEscape));
        screen.driver().AdvanceClock(300);
        EXPECT_EQ(card->superview(), nullptr) << confirm;
        EXPECT_EQ(recorder.events,
                  confirm ? std::vector<std::string>{"index:1"} : std::vector<std::string>{})
            << confirm;
    }
}

TEST(AlertShowing, HidesAfterADelay) {
    WidgetScreen screen;
    auto card = ZavAlertView::WithSingle("通知", "确定", "m");
    card->ZavAlertShow();
    card->hideWithDelay(1.5);
    screen.driver().AdvanceClock(1499);
    EXPECT_NE(card->superview(), nullptr);
    screen.driver().AdvanceClock(1);
    screen.driver().AdvanceClock(300);
    EXPECT_EQ(card->superview(), nullptr);
}

TEST(AlertDropDown, ChoiceRewritesTheRowAndStaysOpen) {
    WidgetScreen screen;
    Recorder recorder;
    recorder.drag = true;
    auto drag = ListItem::Make("股东代码", "A");
    drag->isdrag = true;
    drag->GDDM = {"A", "B", "C"};
    auto card =
        ZavAlertView::WithTips("t", "确认", "取消", {ListItem::Make("代码", "600001"), drag});
    card->delegate = &recorder;
    card->ZavAlertShow();
    screen.driver().AdvanceClock(300);
    auto* label = static_cast<quotes::RowLabel*>(screen.driver().FindByClass("RowLabel")[1]);
    screen.driver().Tap(*label);
    screen.driver().AdvanceClock(300);
    auto menus = screen.driver().FindByClass("PopoverView");
    ASSERT_EQ(menus.size(), 1u);
    auto* menu = static_cast<quotes::PopoverView*>(menus[0]);
    screen.driver().Tap(*menu->tableView()->subviews()[2]);
    screen.driver().AdvanceClock(250);
    EXPECT_EQ(drag->contents, "C");
    EXPECT_EQ(label->attributedText().PlainText(), "股东代码       C");
    EXPECT_TRUE(label->isUnderlined());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"drag:C"}));
    EXPECT_NE(card->superview(), nullptr);
}

// Name and contents are coloured as parts, not by searching the whole text:
// contents that also occur inside the name leave the name its own colour.
TEST(AlertRowText, RunsOfNameGapAndContents) {
    auto item = ListItem::Make("价格10", "10");
    quotes::RowText row = quotes::MakeRowText(*item, 7, ui::Font::SystemFont(14));
    ASSERT_EQ(row.text.runs().size(), 3u);
    EXPECT_EQ(row.text.runs()[0].color, ui::Color::FromBytes(183, 183, 183));
    EXPECT_EQ(row.text.runs()[1].text, "       ");
    EXPECT_EQ(row.text.runs()[2].color, ui::Color::Black());
    EXPECT_FALSE(row.underlined);
}

}  // namespace

namespace {

// A tall row breaks its text into lines that fit the row; the row's own
// text stays whole.
TEST(AlertRowText, TallRowWrapsWithinItsWidth) {
    WidgetScreen screen(ui::kScreen4Inch);
    auto note = ListItem::Make("", "如果股东代码有误,请选择正确的股东代码,然后再次确认本次委托");
    note->isheight = true;
    auto card = ZavAlertView::WithTips("t", "确认", "取消", {ListItem::Make("代码", "1"), note});
    card->ZavAlertShow();
    screen.driver().AdvanceClock(300);
    auto* row = static_cast<quotes::RowLabel*>(screen.driver().FindByClass("RowLabel")[1]);
    const ui::AttributedLayout layout = ui::LayOutAttributedText(row->attributedText());
    ASSERT_GE(layout.lineWidths.size(), 2u);
    for (double width : layout.lineWidths) EXPECT_LE(width, row->bounds().width());
    EXPECT_EQ(row->rowText().PlainText(), "请选择       " + note->contents);
    EXPECT_EQ(row->attributedText().runs().size(), 3u);  // colours kept per part
}

}  // namespace
