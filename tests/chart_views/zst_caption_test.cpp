// The intraday chart's caption band: the label set made at construction,
// the quote caption of the live full-screen chart (texts, colours, frames
// and the column pairs that give way to the price block), the price block
// written back after a read-out, the past day's one-line caption and the
// placement of the volume pane's caption.
#include <gtest/gtest.h>

#include <cmath>

#include "device/main_screen.h"
#include "ezav_cross_view.h"
#include "zst_fixture.h"

namespace {

using namespace zst_test;

// Puts a screen in place for one test and the default one back after it.
class ScreenScope {
public:
    explicit ScreenScope(platform::MainScreen s) : m_saved(platform::GetMainScreen()) {
        platform::SetMainScreen(s);
    }
    ~ScreenScope() { platform::SetMainScreen(m_saved); }

private:
    platform::MainScreen m_saved;
};

const platform::MainScreen kPhone667{platform::InterfaceIdiom::kPhone, 375, 667};
const platform::MainScreen kPhone736{platform::InterfaceIdiom::kPhone, 414, 736};
const platform::MainScreen kPhone568{platform::InterfaceIdiom::kUnanswered, 320, 568};
const platform::MainScreen kTablet736{platform::InterfaceIdiom::kPad, 414, 736};

ui::Label& At(const Chart& c, size_t i) { return *c.view->captionLabels().at(i); }

double Right(const ui::Label& l) { return l.frame().x() + l.frame().width(); }

EZavSinHqInfo Quote(float now, float close) {
    EZavSinHqInfo q = Snapshot(1, "600001", close);
    q.gpname = "Sample";
    q.nowP = now;
    q.openP = close;
    q.maxP = std::max(now, close) + 0.1f;
    q.minP = std::min(now, close) - 0.1f;
    q.volume = 1000;
    q.amount = 56789;
    q.hsl = 0.567f;
    return q;
}

// The live full-screen chart with a snapshot and points, its caption
// written by a drawing pass.
struct LiveCaption : Chart {
    explicit LiveCaption(const EZavSinHqInfo& q, double width = 375)
        : Chart(true, true, {0, 0, width, 300}) {
        view->showMinute(Day(30, q.closeP > 0 ? q.closeP : 10.0f), q);
        Draw();
    }
};

TEST(ZstCaption, LabelSetHasSeventeenLabelsAndTheirCreationStyle) {
    struct Case {
        platform::MainScreen screen;
        double font;
    } cases[] = {{kPhone736, 14}, {kPhone667, 12}, {kTablet736, 12}};
    for (const Case& k : cases) {
        ScreenScope screen(k.screen);
        Chart c(false, false);
        ASSERT_EQ(c.view->captionLabels().size(), EZavZstView::kCaptionCount);
        for (size_t i = 0; i < EZavZstView::kCaptionCount; ++i) {
            SCOPED_TRACE(i);
            const ui::Label& l = At(c, i);
            EXPECT_EQ(l.font().pointSize, k.font);
            EXPECT_EQ(l.text(), "");
            EXPECT_EQ(l.frame(), ui::Rect{});
            const bool segment = i == 12 || i == 13;
            EXPECT_EQ(l.textAlignment(),
                      segment ? ui::TextAlignment::kCenter : ui::TextAlignment::kLeft);
            const char* colour = segment   ? "HQ_FXTZQSEG_TXTCOLOR2"
                                 : i >= 14 ? "HQ_LEVELCOLOR"
                                           : "HQ_GRAPHCOLOR";
            EXPECT_EQ(l.textColor(), ColourOfField(colour));
        }
        EXPECT_EQ(At(c, 12).backgroundColor(), ColourOfField("HQ_FXTZQSEG_BACKCOLOR2"));
        EXPECT_EQ(At(c, 13).backgroundColor(), ColourOfField("HQ_FXTZQSEG_LINECOLOR"));
        for (ui::Label* v :
             {c.view->openLabel(), c.view->highLabel(), c.view->lowLabel(), c.view->closeLabel()})
            EXPECT_EQ(v->textColor(), ColourOfField("HQ_LEVELCOLOR"));
    }
}

TEST(ZstCaption, CloseButtonStartsHiddenAtTheRightEdgeWithTheTimeLabelFoundFirstByTag) {
    auto view = EZavZstView::Create({0, 0, 375, 300}, 15, 9, 9, DistinctColours());
    ui::Button* button = view->closeButtonView();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->alpha(), 0);
    // The construction's layout ran before the button existed.
    EXPECT_EQ(button->frame(), ui::Rect(343, 0, 32, 32));
    EXPECT_NE(button->viewWithTag(EZavZstView::kCloseImageTag), nullptr);
    EXPECT_EQ(view->viewWithTag(101), view->timeLabel(101));
}

TEST(ZstCaption, HistoryCaptionNamesTheDayAndEmptiesTheQuoteLabels) {
    struct Case {
        int32_t date;
        const char* want;
    } cases[] = {{20150612, "Sample  600001(2015年06月12日)"},
                 {0, "Sample  600001(0000年00月00日)"}};
    for (const Case& k : cases) {
        Chart c(true, true);
        EZavSinHqInfo q = Quote(10.5f, 10.0f);
        c.view->showMinute(Day(10, 10.0f), q);
        c.Draw();
        ASSERT_FALSE(At(c, 0).text().empty());
        At(c, 12).setText("kept");
        c.view->m_bhisflag = true;
        c.view->showHisMinute(Day(10, 10.0f), q, k.date);
        c.view->drawZsCaption();
        const ui::Label& caption = At(c, EZavZstView::kArrowLabel);
        EXPECT_EQ(caption.text(), k.want);
        EXPECT_EQ(caption.frame(), ui::Rect(0, 0, 375, c.view->titleBand()));
        EXPECT_EQ(caption.textAlignment(), ui::TextAlignment::kCenter);
        EXPECT_FALSE(caption.isHidden());
        EXPECT_EQ(caption.textColor(), ColourOfField("HQ_GRAPHCOLOR"));
        for (size_t i : {0u, 3u, 7u, 8u, 10u, 14u, 15u}) EXPECT_EQ(At(c, i).text(), "") << i;
        EXPECT_EQ(c.view->openLabel()->text(), "");
        EXPECT_EQ(At(c, 12).text(), "kept");
        // The price block is not written back over a past day.
        c.view->drawZsCaption1();
        EXPECT_EQ(At(c, EZavZstView::kPriceLabel).text(), "");
    }
}

TEST(ZstCaption, VolumePaneCaptionFollowsItsTextOrStaysOutOfTheIndexCaption) {
    Chart c(false, false);
    ui::Label& ccl = *c.view->noticeLabel();
    const float T = c.view->titleBand(), P = c.view->rowHeight();
    ccl.setText("");
    c.view->AutoProcessTitle();
    EXPECT_EQ(ccl.frame(), ui::Rect(19, T + 4 * P + 1, 5, T - 2));
    ccl.setText("持仓量 ");
    c.view->AutoProcessTitle();
    const double w = ui::MeasureText("持仓量 ", ui::Font::SystemFont(12)).width;
    EXPECT_EQ(ccl.frame().width(), std::trunc(w + 5));
    c.view->m_bzszqmode = true;
    c.view->AutoProcessTitle();
    EXPECT_EQ(ccl.frame(), ui::Rect{});
    EXPECT_EQ(ccl.text(), "持仓量 ");
}

TEST(ZstCaption, QuoteCaptionTextsByRecord) {
    struct Case {
        const char* what;
        float now, close;
        int32_t dataPre, setcode;
        int8_t zsflag;
        float amount, volume;
        const char *price, *change, *percent, *amountText, *high;
        int32_t direction;  // 0 rise, 1 fall, 2 level
    } cases[] = {
        {"rise", 11, 10, 2, 1, 0, 56789, 10, "11.00", "+1.00", "+10.00%", "5.68万", "11.10", 0},
        {"fall", 9, 10, 2, 1, 0, 123456789.0f, 10, "9.00", "-1.00", "-10.00%", "1.23亿", "10.10",
         1},
        {"level", 10, 10, 3, 1, 0, 0, 10, "10.000", "0.00", "0.00%", "0.00", "10.100", 2},
        {"index amount", 10, 10, 2, 1, 1, 123456789.0f, 10, "10.00", "0.00", "0.00%", "1.2亿",
         "10.10", 2},
        {"exactly 1e8", 10, 10, 2, 1, 0, 1e8f, 10, "10.00", "0.00", "0.00%", "10000.00万", "10.10",
         2},
        {"futures amount", 10, 10, 2, 28, 0, 56789, 10, "10.00", "0.00", "0.00%", "5.7万", "10.10",
         2},
        {"no latest price", 0, 10, 2, 1, 0, 0, 10, "10.00", "0.00", "0.00%", "0.00", "10.10", 2},
        {"no close", 5, 0, 2, 1, 0, 0, 10, "5.00", "+5.00", "+", "0.00", "5.10", 0},
        {"not traded", 10, 10, 2, 1, 0, 0, 0, "10.00", "0.00", "0.00%", "0.00", "0.00", 2},
        {"five decimals", 10.5f, 10.5f, 5, 1, 0, 0, 10, "10.500", "0.00", "0.00%", "0.00", "10.600",
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EZavSinHqInfo q = Quote(k.now, k.close);
        q.dataPre = k.dataPre;
        q.setcode = k.setcode;
        q.zsflag = k.zsflag;
        q.amount = k.amount;
        q.volume = k.volume;
        LiveCaption c(q);
        EXPECT_EQ(At(c, EZavZstView::kPriceLabel).text(), k.price);
        EXPECT_EQ(At(c, EZavZstView::kChangeLabel).text(), k.change);
        EXPECT_EQ(At(c, EZavZstView::kPercentLabel).text(), k.percent);
        EXPECT_EQ(At(c, EZavZstView::kArrowLabel).text(), "");
        EXPECT_EQ(At(c, 7).text(), k.amountText);
        EXPECT_EQ(At(c, 5).text(), "0.57%");
        EXPECT_EQ(c.view->highLabel()->text(), k.high);
        EXPECT_EQ(At(c, 8).text(), "Sample");
        EXPECT_EQ(At(c, 9).text(), "600001");
        // Price and change take the skin's caption colours; the arrow
        // stands 16 points left of the price, a point higher on a fall.
        EXPECT_EQ(At(c, EZavZstView::kPriceLabel).textColor(), ColourOfField("FULLFXT_PRICECOLOR"));
        EXPECT_EQ(At(c, EZavZstView::kPercentLabel).textColor(),
                  ColourOfField("FULLFXT_UPDOWNCOLOR"));
        const ui::Rect arrow = At(c, EZavZstView::kArrowLabel).frame();
        EXPECT_EQ(arrow.x(), At(c, EZavZstView::kPriceLabel).frame().x() - 16);
        EXPECT_EQ(arrow.y(), k.direction == 1 ? 22 : 23);
        EXPECT_EQ(arrow.width(), 0);
        // Without width it is hidden, so no edge of its glyph shows.
        EXPECT_TRUE(At(c, EZavZstView::kArrowLabel).isHidden());
        EXPECT_EQ(At(c, 0).textColor(), ColourOfField("FULLFXT_LABELNAMECOLOR"));
        EXPECT_EQ(c.view->openLabel()->textColor(), ColourOfField("FULLFXT_LABELNUMCOLOR"));

        // After a read-out the block goes back with the arrow and the
        // fixed rise, fall and level colours.
        c.view->drawZsCaption1();
        const char* colour = k.direction == 0   ? "HQ_KPCOLOR"
                             : k.direction == 1 ? "HQ_KNCOLOR"
                                                : "HQ_LEVELCOLOR";
        EXPECT_EQ(At(c, EZavZstView::kArrowLabel).text(), k.direction == 0   ? "▲"
                                                          : k.direction == 1 ? "▼"
                                                                             : "");
        for (size_t i : {EZavZstView::kPriceLabel, EZavZstView::kChangeLabel,
                         EZavZstView::kPercentLabel, EZavZstView::kArrowLabel})
            EXPECT_EQ(At(c, i).textColor(), ColourOfField(colour)) << i;
        EXPECT_EQ(At(c, EZavZstView::kChangeLabel).text(), k.change);
    }
}

TEST(ZstCaption, ColumnsEndLeftOfTheCloseButtonAndStandAGapApart) {
    struct Case {
        platform::MainScreen screen;
        double width, columnEnd, gap;
    } cases[] = {{kPhone667, 375, 320, 10}, {kPhone568, 375, 320, 5}, {kPhone736, 414, 324, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.columnEnd + k.gap);
        ScreenScope screen(k.screen);
        LiveCaption c(Quote(10.5f, 10.0f), k.width);
        EXPECT_EQ(Right(At(c, 7)), k.columnEnd);
        EXPECT_EQ(Right(At(c, 5)), k.columnEnd);
        EXPECT_EQ(At(c, 7).textAlignment(), ui::TextAlignment::kRight);
        const double X2 =
            std::trunc(k.columnEnd - std::max(At(c, 7).frame().width(), At(c, 5).frame().width()));
        EXPECT_EQ(Right(At(c, 6)), X2);
        const double X3 =
            std::trunc(X2 - std::max(At(c, 6).frame().width(), At(c, 4).frame().width())) - k.gap;
        EXPECT_EQ(Right(*c.view->highLabel()), X3);
        EXPECT_EQ(c.view->highLabel()->frame().y(), 2);
        EXPECT_EQ(c.view->lowLabel()->frame().y(), 18);
        EXPECT_EQ(At(c, 7).alpha(), 1);
    }
}

TEST(ZstCaption, ColumnPairsGiveWayToThePriceBlockAndComeBack) {
    // A narrow chart: the price block reaches over the pairs left of the
    // amount, which hide; a wide one shows them all.
    LiveCaption narrow(Quote(10.5f, 10.0f), 300);
    const double limit = std::trunc(std::max(Right(At(narrow, EZavZstView::kChangeLabel)),
                                             Right(At(narrow, EZavZstView::kPercentLabel))) +
                                    5);
    ASSERT_LT(At(narrow, 2).frame().x(), limit);
    for (ui::Label* l :
         {narrow.view->highLabel(), narrow.view->lowLabel(), &At(narrow, 1), &At(narrow, 2)})
        EXPECT_EQ(l->alpha(), 0);
    EXPECT_EQ(At(narrow, 7).alpha(), 1);
    EXPECT_EQ(At(narrow, 6).alpha(), 1);

    narrow.view->setFrame({0, 0, 768, 300});
    narrow.Draw();
    for (ui::Label* l : {narrow.view->highLabel(), narrow.view->lowLabel(), &At(narrow, 0),
                         &At(narrow, 3), narrow.view->openLabel(), narrow.view->closeLabel()})
        EXPECT_EQ(l->alpha(), 1);
}

TEST(ZstCaption, ShownCrossHairKeepsItsReadOutThroughARedraw) {
    LiveCaption c(Quote(10.5f, 10.0f));
    c.view->crossView()->showFlag = true;
    At(c, EZavZstView::kPriceLabel).setText("read-out");
    const ui::Rect price = At(c, EZavZstView::kPriceLabel).frame();
    const ui::Rect amount = At(c, 7).frame();
    c.Draw();
    EXPECT_EQ(At(c, EZavZstView::kPriceLabel).text(), "read-out");
    EXPECT_EQ(At(c, EZavZstView::kPriceLabel).frame(), price);
    EXPECT_EQ(At(c, 7).frame(), amount);
    EXPECT_EQ(At(c, 8).text(), "Sample");
}

TEST(ZstCaption, TextThatNeverFitsEndsAtEightPoints) {
    EZavSinHqInfo q = Quote(10.5f, 10.0f);
    q.gpcode = std::string(40, '8');
    LiveCaption c(q);
    EXPECT_EQ(At(c, 9).font().pointSize, 8);
}

TEST(ZstCaption, WithoutColourDataTheCaptionIsStillWritten) {
    Chart c(true, true, {0, 0, 375, 300}, nullptr);
    c.view->showMinute(Day(10, 10.0f), Quote(11, 10));
    c.Draw();
    EXPECT_EQ(At(c, EZavZstView::kPriceLabel).text(), "11.00");
    c.view->drawZsCaption1();
    EXPECT_EQ(At(c, EZavZstView::kArrowLabel).text(), "▲");
}

}  // namespace
