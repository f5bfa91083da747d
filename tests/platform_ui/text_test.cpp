// Text: the font table, CJK measuring through Noto CJK, wrapping and
// truncation, and CJK drawn into pixels.
#include <gtest/gtest.h>

#include "ui/label.h"
#include "ui/test_driver.h"
#include "ui/text.h"

namespace {

using namespace ui;

TEST(Fonts, TableMapsFaceNamesToInstalledFamilies) {
    struct Case {
        Font font;
        const char* family;
        bool bold;
    } cases[] = {
        {Font::SystemFont(12), "Noto Sans CJK SC", false},
        {Font::BoldSystemFont(12), "Noto Sans CJK SC", true},
        {Font::Named("Helvetica", 11), "Noto Sans CJK SC", false},
        {Font::Named("Arial-BoldMT", 11), "Noto Sans CJK SC", true},
        {Font::Named("HelveticaNeue-Light", 11), "Noto Sans CJK SC", false},
        {Font::Named("Courier", 11), "Noto Sans Mono CJK SC", false},
        {Font::Named("NoSuchFace", 11), "Noto Sans CJK SC", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.Family(), c.family) << c.font.name;
        EXPECT_EQ(c.font.IsBold(), c.bold) << c.font.name;
        // The system's font matching finds the installed family itself.
        EXPECT_EQ(ResolvedFontFamily(c.font), c.family) << c.font.name;
    }
}

TEST(Text, CjkMeasuresAtOneEmAChar) {
    Font font = Font::SystemFont(16);
    Size cjk = MeasureText("成交量", font);
    EXPECT_NEAR(cjk.width, 48, 0.5);
    EXPECT_NEAR(cjk.height, LineHeight(font), 1e-9);
    EXPECT_GT(LineHeight(font), 16);
    // Latin and digits are narrower; the size scales with the font.
    EXPECT_LT(MeasureText("123", font).width, 36);
    EXPECT_NEAR(MeasureText("成交量", Font::SystemFont(32)).width, 96, 1);
    EXPECT_EQ(MeasureText("", font), (Size{0, 0}));
}

TEST(Text, WrappingAndTruncationKeepToTheWidth) {
    Font font = Font::SystemFont(16);
    double line = LineHeight(font);
    // Ten CJK characters in 80 points: five a line, two lines.
    Size wrapped = MeasureText("请安装最新版本请关闭", font, 80, LineBreakMode::kWordWrap);
    EXPECT_LE(wrapped.width, 80);
    EXPECT_NEAR(wrapped.height, 2 * line, 1);
    Size capped = MeasureText("请安装最新版本请关闭", font, 80, LineBreakMode::kWordWrap, 1);
    EXPECT_NEAR(capped.height, line, 1e-9);
    Size chars = MeasureText("abcdefghijklmnopqrstuvwxyz", font, 50, LineBreakMode::kCharWrap);
    EXPECT_GT(chars.height, 2 * line);
    for (LineBreakMode mode : {LineBreakMode::kTruncateTail, LineBreakMode::kTruncateMiddle,
                               LineBreakMode::kTruncateHead, LineBreakMode::kClip}) {
        Size one = MeasureText("请安装最新版本请关闭", font, 80, mode);
        EXPECT_LE(one.width, 80);
        EXPECT_NEAR(one.height, line, 1e-9);
    }
    // Line ends break even without a width.
    EXPECT_NEAR(MeasureText("一\n二", font).height, 2 * line, 1);
}

// Counts the dark pixels of a bitmap inside and outside a rectangle (points).
std::pair<int, int> DarkPixels(const Bitmap& bmp, const Rect& r) {
    int inside = 0, outside = 0;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            if (bmp.PixelAt(x, y).RedByte() > 128) continue;
            Point p{(x + 0.5) / bmp.scale(), (y + 0.5) / bmp.scale()};
            (r.Contains(p) ? inside : outside)++;
        }
    return {inside, outside};
}

TEST(Text, CjkLabelsDrawInsideTheirBounds) {
    TestDriver driver({200, 100}, 2);
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto label = MakeView<Label>(Rect(10, 10, 120, 40));
    label->setText("此版本已经不可用");
    label->setFont(Font::SystemFont(14));
    label->setTextColor(Color::Black());
    root->addSubview(label);
    driver.setRootView(root);
    auto [inside, outside] = DarkPixels(driver.Render(), label->frame());
    EXPECT_GT(inside, 300);  // 8 glyphs of about 28 x 28 pixels
    EXPECT_EQ(outside, 0);
    // Centred vertically: nothing in the top quarter of the label.
    auto [top, rest] = DarkPixels(driver.Render(), Rect(10, 10, 120, 10));
    EXPECT_EQ(top, 0);
    (void)rest;
    // A different text draws different pixels (not one box per glyph).
    label->setText("一一一一一一一一");
    auto [plain, none] = DarkPixels(driver.Render(), label->frame());
    EXPECT_LT(plain, inside / 3);
    EXPECT_EQ(none, 0);
    label->sizeToFit();
    EXPECT_NEAR(label->frame().width(), 8 * 14, 1);
}

TEST(Text, LargestFittingFontStepsDownByHalfPoints) {
    const Font font = Font::BoldSystemFont(14);
    // The largest size that passes, not the first below it; the face stays.
    Font fitted = LargestFittingFont(font, 8, [](const Font& f) { return f.pointSize <= 12.3; });
    EXPECT_EQ(fitted.pointSize, 12);
    EXPECT_EQ(fitted.weight, FontWeight::kBold);
    EXPECT_EQ(LargestFittingFont(font, 8, [](const Font&) { return true; }), font);
    EXPECT_EQ(LargestFittingFont(font, 8, [](const Font&) { return false; }).pointSize, 8);
    // A text measured at the size returned fits the room asked for.
    const std::string name = "样本股份001";
    fitted = LargestFittingFont(Font::SystemFont(17), 6,
                                [&](const Font& f) { return MeasureText(name, f).width <= 70; });
    EXPECT_LE(MeasureText(name, fitted).width, 70);
    EXPECT_GT(MeasureText(name, Font::SystemFont(fitted.pointSize + 0.5)).width, 70);
}

TEST(Text, LabelsThatAdjustShrinkRatherThanCut) {
    TestDriver driver({300, 100}, 2);
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    auto label = MakeView<Label>(Rect(10, 10, 80, 60));
    label->setText("样本股份001");
    label->setFont(Font::SystemFont(17));
    label->setTextColor(Color::Black());
    root->addSubview(label);
    driver.setRootView(root);
    // Off by default: the label keeps its font and cuts the text.
    EXPECT_EQ(label->drawnFont(), label->font());
    label->setAdjustsFontSizeToFitWidth(true);
    const Font one = label->drawnFont();
    EXPECT_LT(one.pointSize, 17);
    EXPECT_LE(MeasureText(label->text(), one).width, 80);
    auto [inside, outside] = DarkPixels(driver.Render(), label->frame());
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    // Two lines allowed: the text wraps at a larger size than one line takes.
    label->setNumberOfLines(2);
    EXPECT_GT(label->drawnFont().pointSize, one.pointSize);
    // A text that fits keeps the font; one that fits nowhere stops at the
    // minimum.
    label->setNumberOfLines(1);
    label->setText("样本");
    EXPECT_EQ(label->drawnFont(), label->font());
    label->setText("样本股份样本股份样本股份样本股份");
    label->setMinimumFontSize(10);
    EXPECT_EQ(label->drawnFont().pointSize, 10);
}

}  // namespace
