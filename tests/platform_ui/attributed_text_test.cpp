// Attributed text, font metrics and weights, baselines, and the bounded
// cache in front of the text measurer.
#include <gtest/gtest.h>

#include "ui/attributed_text.h"
#include "ui/label.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"
#include "ui/text.h"

namespace {

using namespace ui;

// Counts what reaches the real measurer behind it.
class CountingMeasurer : public TextMeasurer {
public:
    Size Measure(const std::string& text, const Font& font, double maxWidth, LineBreakMode mode,
                 int numberOfLines) override {
        ++measures;
        return PlatformTextMeasurer().Measure(text, font, maxWidth, mode, numberOfLines);
    }
    FontMetrics Metrics(const Font& font) override {
        ++metrics;
        return PlatformTextMeasurer().Metrics(font);
    }
    int measures = 0;
    int metrics = 0;
};

// Puts a counting measurer in place for a test.
struct CountingScope {
    CountingScope() { SetTextMeasurer(&counter); }
    ~CountingScope() { SetTextMeasurer(nullptr); }
    CountingMeasurer counter;
};

TEST(FontMetrics, ComeFromTheRealFontAndFollowSizeAndWeight) {
    const Font regular = Font::SystemFont(20);
    FontMetrics m = MetricsOf(regular);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_GT(m.ascent, m.descent);
    EXPECT_NEAR(m.lineHeight, m.ascent + m.descent, 1e-6);
    EXPECT_DOUBLE_EQ(LineHeight(regular), m.lineHeight);
    EXPECT_DOUBLE_EQ(MeasureText("Ag成交", regular).height, m.lineHeight);
    // Twice the size, twice every measure.
    FontMetrics big = MetricsOf(Font::SystemFont(40));
    EXPECT_NEAR(big.ascent, 2 * m.ascent, 0.5);
    EXPECT_NEAR(big.descent, 2 * m.descent, 0.5);

    // The weights: bold draws wider Latin than regular; medium is a weight
    // of its own that the table keeps apart, drawn by the nearest face.
    struct Case {
        Font font;
        FontWeight weight;
        const char* text;
    } cases[] = {
        {Font::SystemFont(20), FontWeight::kRegular, "system 20"},
        {Font::MediumSystemFont(20), FontWeight::kMedium, "system-medium 20"},
        {Font::BoldSystemFont(20), FontWeight::kBold, "system-bold 20"},
        {Font::SystemFont(20, FontWeight::kMedium), FontWeight::kMedium, "system-medium 20"},
        {Font::Named("Arial-BoldMT", 20), FontWeight::kBold, "Arial-BoldMT 20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.font.EffectiveWeight(), c.weight) << c.text;
        EXPECT_EQ(ToString(c.font), c.text);
        EXPECT_EQ(ResolvedFontFamily(c.font), "Noto Sans CJK SC") << c.text;
    }
    EXPECT_GT(MeasureText("Bold 600000", Font::BoldSystemFont(20)).width,
              MeasureText("Bold 600000", regular).width);
}

TEST(AttributedText, RunsFollowEachOtherOnOneBaselineInTheirColours) {
    const Font small = Font::SystemFont(12), big = Font::BoldSystemFont(24);
    const Color red = Color::Red(), green = Color::FromBytes(0, 160, 0);
    AttributedString text("青松银行 ", small, red);
    text.Append("10.52", big, green);
    const double smallWidth = MeasureText("青松银行 ", small).width;
    const double bigWidth = MeasureText("10.52", big).width;
    const FontMetrics ms = MetricsOf(small), mb = MetricsOf(big);

    Size size = MeasureAttributedText(text);
    EXPECT_NEAR(size.width, smallWidth + bigWidth, 1e-6);
    EXPECT_NEAR(size.height, mb.ascent + mb.descent, 1e-6);  // the taller font sets it

    RecordingContext rec;
    rec.TranslateCTM(5, 7);
    Size drawn = rec.DrawAttributedText(text, {10, 20});
    EXPECT_EQ(drawn, size);
    auto calls = rec.CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(calls.size(), 2u);
    const DrawCall &first = *calls[0], &second = *calls[1];
    EXPECT_EQ(first.text, "青松银行 ");
    EXPECT_EQ(first.font, small);
    EXPECT_EQ(first.state.textColor, red);
    EXPECT_EQ(second.text, "10.52");
    EXPECT_EQ(second.font, big);
    EXPECT_EQ(second.state.textColor, green);
    // Left to right from the point, moved by the transform.
    EXPECT_NEAR(first.rect.x(), 15, 1e-9);
    EXPECT_NEAR(second.rect.x(), 15 + smallWidth, 1e-9);
    // Both stand on one baseline: the big font's ascent below the top.
    const double baseline = 27 + mb.ascent;
    EXPECT_NEAR(first.rect.y() + ms.ascent, baseline, 1e-9);
    EXPECT_NEAR(second.rect.y() + mb.ascent, baseline, 1e-9);
    // The context's own text colour is left as it was.
    EXPECT_EQ(rec.State().textColor, Color::Black());
}

TEST(AttributedText, LinesImagesAndAlignmentInARectangle) {
    const Font font = Font::SystemFont(14);
    const FontMetrics m = MetricsOf(font);
    auto icon = Image::Solid(Color::Blue(), Size{16, 30});
    AttributedString text("涨", font, Color::Red());
    text.AppendImage(icon);
    text.Append("\n跌幅", font, Color::Black());
    AttributedLayout layout = LayOutAttributedText(text);
    ASSERT_EQ(layout.baselines.size(), 2u);
    // The image, taller than the ascent, stands on the first baseline and
    // sets the first line's height.
    EXPECT_NEAR(layout.baselines[0], 30, 1e-9);
    EXPECT_NEAR(layout.baselines[1], 30 + m.descent + m.ascent, 1e-9);
    EXPECT_NEAR(layout.size.height, 30 + 2 * m.descent + m.ascent, 1e-9);
    EXPECT_EQ(text.PlainText(), "涨\xEF\xBF\xBC\n跌幅");

    RecordingContext rec;
    const Rect box(0, 0, 200, 100);
    rec.DrawAttributedTextInRect(text, box, TextAlignment::kRight);
    auto images = rec.CallsOf(DrawCall::Kind::kImage);
    auto texts = rec.CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(texts.size(), 2u);
    // Each line against the right edge: the image ends the first line.
    EXPECT_NEAR(images[0]->rect.MaxX(), 200, 1e-9);
    EXPECT_NEAR(images[0]->rect.MaxY(), 30, 1e-9);
    EXPECT_NEAR(texts[1]->rect.MaxX(), 200, 1e-9);
    EXPECT_NEAR(texts[0]->rect.MaxX(), 200 - 16, 1e-9);
    for (const DrawCall* call : texts) EXPECT_FALSE(call->state.clips.empty());  // cut at the box
    EXPECT_EQ(rec.SaveDepth(), 0);
}

TEST(AttributedText, WrapsWithinAWidth) {
    const Font font = Font::SystemFont(14);
    const double lineHeight = MetricsOf(font).lineHeight;
    auto lineTexts = [](const AttributedLayout& layout) {
        std::vector<std::string> lines(layout.lineWidths.size());
        for (const PlacedRun& piece : layout.pieces)
            lines[piece.line] += piece.text.empty() ? "[image]" : piece.text;
        return lines;
    };
    // Latin text breaks at spaces, which hang past the line's end.
    const double word = MeasureText("alpha ", font).width;
    AttributedString latin("alpha beta gamma", font, Color::Black());
    AttributedLayout wrapped = LayOutAttributedText(latin, word + MeasureText("be", font).width);
    EXPECT_EQ(lineTexts(wrapped), (std::vector<std::string>{"alpha ", "beta ", "gamma"}));
    EXPECT_NEAR(wrapped.size.height, 3 * lineHeight, 1e-9);
    EXPECT_NEAR(wrapped.lineWidths[0], MeasureText("alpha", font).width, 1e-9);
    EXPECT_LE(wrapped.size.width, word + MeasureText("be", font).width);
    // Unbounded, or wide enough: one line, as before.
    EXPECT_EQ(LayOutAttributedText(latin).lineWidths.size(), 1u);
    EXPECT_EQ(LayOutAttributedText(latin, 1000).lineWidths.size(), 1u);

    // Chinese breaks between any two characters, across runs.
    AttributedString cjk("成交量", font, Color::Black());
    cjk.Append("换手率", Font::BoldSystemFont(14), Color::Red());
    const double two = MeasureText("成交", font).width + 0.5;
    AttributedLayout cjkLines = LayOutAttributedText(cjk, two);
    EXPECT_EQ(lineTexts(cjkLines), (std::vector<std::string>{"成交", "量换", "手率"}));
    EXPECT_NEAR(MeasureAttributedText(cjk, two).height, 3 * lineHeight, 1e-9);

    // An image never splits: it moves to the next line whole; a word wider
    // than the width stands alone on its line.
    auto icon = Image::Solid(Color::Blue(), Size{20, 10});
    AttributedString mixed("up ", font, Color::Black());
    mixed.AppendImage(icon);
    mixed.Append(" extraordinarily", font, Color::Black());
    const double narrow = MeasureText("up ", font).width + 10;
    EXPECT_EQ(lineTexts(LayOutAttributedText(mixed, narrow)),
              (std::vector<std::string>{"up ", "[image] ", "extraordinarily"}));

    // A label of several lines wraps its attributed text in its width and
    // draws every line; one line stays cut.
    auto label = MakeView<Label>(Rect(0, 0, two, 200));
    label->setNumberOfLines(0);
    label->setAttributedText(cjk);
    EXPECT_NEAR(label->sizeThatFits({two, 0}).height, 3 * lineHeight, 1e-9);
    RecordingContext rec;
    {
        ScopedCurrentContext current(&rec);
        label->drawRect(label->bounds());
    }
    EXPECT_EQ(rec.CallsOf(DrawCall::Kind::kText).size(), 4u);  // 成交 | 量 换 | 手率
    label->setNumberOfLines(1);
    EXPECT_NEAR(label->sizeThatFits({two, 0}).height, lineHeight, 1e-9);
}

TEST(AttributedText, DrawsInItsColoursThroughThePainter) {
    TestDriver driver(Size{200, 60}, 2);
    auto label = MakeView<Label>(Rect(0, 0, 200, 60));
    label->setBackgroundColor(Color::White());
    AttributedString text("■■", Font::SystemFont(30), Color::Red());
    text.Append("■■", Font::SystemFont(30), Color::Blue());
    label->setAttributedText(text);
    driver.setRootView(label);
    Bitmap bmp = driver.Render();
    // The glyphs' pixels: red ones only in the first run's part, blue ones
    // only in the second's.
    const double half = MeasureText("■■", Font::SystemFont(30)).width;
    int red[2] = {0, 0}, blue[2] = {0, 0};
    for (int x = 0; x < bmp.width(); ++x)
        for (int y = 0; y < bmp.height(); ++y) {
            Color c = bmp.PixelAt(x, y);
            int part = x / 2.0 < half ? 0 : 1;
            if (c.RedByte() > 200 && c.GreenByte() < 60 && c.BlueByte() < 60) ++red[part];
            if (c.BlueByte() > 200 && c.GreenByte() < 60 && c.RedByte() < 60) ++blue[part];
        }
    EXPECT_GT(red[0], 100);
    EXPECT_EQ(red[1], 0);
    EXPECT_GT(blue[1], 100);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(label->text(), "■■■■");
}

TEST(Labels, TextStandsOnTheBaselineOfItsFont) {
    TestDriver driver(Size{300, 100}, 2);
    auto root = MakeView<View>(Rect(0, 0, 300, 100));
    auto small = MakeView<Label>(Rect(0, 0, 150, 60));
    small->setFont(Font::SystemFont(12));
    small->setText("12.30");
    auto big = MakeView<Label>(Rect(150, 0, 150, 60));
    big->setFont(Font::BoldSystemFont(28));
    big->setText("12.30");
    root->addSubview(small);
    root->addSubview(big);
    driver.setRootView(root);
    auto rec = driver.Record();
    auto texts = rec->CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(texts.size(), 2u);
    // Each label's text: top at its baseline less its font's ascent.
    EXPECT_NEAR(texts[0]->rect.y() + MetricsOf(small->font()).ascent, small->firstBaseline(), 1e-9);
    EXPECT_NEAR(texts[1]->rect.y() + MetricsOf(big->font()).ascent, big->firstBaseline(), 1e-9);
    // Two fonts on one line of attributed text share the baseline.
    AttributedString both("12.30", small->font(), Color::Black());
    both.Append(" 12.30", big->font(), Color::Black());
    small->setAttributedText(both);
    rec = driver.Record();
    texts = rec->CallsOf(DrawCall::Kind::kText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NEAR(texts[0]->rect.y() + MetricsOf(small->font()).ascent, small->firstBaseline(), 1e-9);
    EXPECT_NEAR(texts[1]->rect.y() + MetricsOf(big->font()).ascent, small->firstBaseline(), 1e-9);
    // Plain text again drops the runs.
    small->setText("plain");
    EXPECT_TRUE(small->attributedText().empty());
}

TEST(Labels, GlyphsSitOnTheBaselineInPixels) {
    // Capital H has no descender: its lowest ink row is the baseline, for a
    // small and a large font alike, at 1x, 2x and 3x.
    for (double scale : {1.0, 2.0, 3.0})
        for (Font font : {Font::SystemFont(12), Font::BoldSystemFont(40)}) {
            TestDriver driver(Size{200, 80}, scale);
            auto label = MakeView<Label>(Rect(0, 0, 200, 80));
            label->setBackgroundColor(Color::White());
            label->setFont(font);
            label->setText("HHH");
            driver.setRootView(label);
            Bitmap bmp = driver.Render();
            int lowest = -1;
            for (int y = 0; y < bmp.height(); ++y)
                for (int x = 0; x < bmp.width(); ++x)
                    if (bmp.PixelAt(x, y).RedByte() < 128) lowest = y;
            ASSERT_GE(lowest, 0);
            EXPECT_NEAR(lowest + 1, label->firstBaseline() * scale, 1.0)
                << ToString(font) << " at " << scale;
        }
}

TEST(Labels, LargeTextIsDrawnAndRedrawnAsItChanges) {
    // Glyphs larger than the painter's glyph cache: the text appears, looks
    // the same when drawn again, and follows changes of text and colour.
    auto inkBox = [](const Bitmap& bmp, bool red) {
        Rect box;
        int count = 0;
        for (int y = 0; y < bmp.height(); ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                const Color c = bmp.PixelAt(x, y);
                const bool ink =
                    red ? c.RedByte() > 128 && c.GreenByte() < 128 : c.GreenByte() < 128;
                if (!ink) continue;
                ++count;
                box = box.Union(Rect(x, y, 1, 1));
            }
        return std::make_pair(box, count);
    };
    for (double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        TestDriver driver(Size{240, 80}, scale);
        auto root = MakeView<View>();
        root->setBackgroundColor(Color::White());
        auto label = MakeView<Label>(Rect(10, 5, 220, 70));
        label->setFont(Font::BoldSystemFont(40));
        label->setText("HHH");
        root->addSubview(label);
        driver.setRootView(root);
        Bitmap first = driver.Render();
        auto [box, count] = inkBox(first, false);
        ASSERT_GT(count, 0);
        // Three capitals of a 40 point bold face: wide and tall ink.
        EXPECT_GT(box.width(), 60 * scale);
        EXPECT_GT(box.height(), 20 * scale);
        EXPECT_GE(box.MinX(), 10 * scale - 1);
        EXPECT_NEAR(box.MaxY(), (5 + label->firstBaseline()) * scale, 1.0);
        label->setNeedsDisplay();
        Bitmap again = driver.Render();
        int differing = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                differing += !(first.PixelAt(x, y) == again.PixelAt(x, y));
        EXPECT_EQ(differing, 0);
        label->setText("H");
        auto [narrower, fewer] = inkBox(driver.Render(), false);
        EXPECT_LT(narrower.width(), box.width() / 2);
        EXPECT_LT(fewer, count / 2);
        label->setTextColor(Color::Red());
        EXPECT_GT(inkBox(driver.Render(), true).second, fewer / 2);
    }
}

TEST(TextMeasureCache, SecondMeasurementIsServedWithoutTheMeasurer) {
    CountingScope scope;
    const Font font = Font::SystemFont(15);
    Size first = MeasureText("成交额 12.5亿", font);
    EXPECT_EQ(scope.counter.measures, 1);
    EXPECT_EQ(MeasureText("成交额 12.5亿", font), first);
    EXPECT_EQ(scope.counter.measures, 1);
    // Any change of text, font, weight, width or mode is another entry.
    MeasureText("成交额 12.5亿", Font::SystemFont(16));
    MeasureText("成交额 12.5亿", Font::MediumSystemFont(15));
    MeasureText("成交额 12.5亿", font, 40, LineBreakMode::kWordWrap);
    MeasureText("成交额 12.5亿", font, 40, LineBreakMode::kCharWrap);
    MeasureText("成交额 12.6亿", font);
    EXPECT_EQ(scope.counter.measures, 6);
    // So is a face name, a line count, and where the face name ends and
    // the text begins.
    MeasureText("成交额 12.5亿", Font::Named("Helvetica", 15));
    MeasureText("成交额 12.5亿", font, 40, LineBreakMode::kWordWrap, 2);
    MeasureText("c", Font::Named("Ab", 15));
    MeasureText("bc", Font::Named("A", 15));
    EXPECT_EQ(scope.counter.measures, 10);
    MeasureText("bc", Font::Named("A", 15));
    EXPECT_EQ(scope.counter.measures, 10);
    // Metrics are kept per font as well.
    MetricsOf(font);
    MetricsOf(font);
    EXPECT_EQ(scope.counter.metrics, 1);
    // Drawing measures through the same cache.
    RecordingContext rec;
    rec.DrawText("成交额 12.5亿", {0, 0}, font);
    EXPECT_EQ(scope.counter.measures, 11);  // at a point: one line, clipped
    rec.DrawText("成交额 12.5亿", {0, 20}, font);
    EXPECT_EQ(scope.counter.measures, 11);
}

TEST(TextMeasureCache, StaysWithinItsBoundDroppingTheOldestFirst) {
    CountingScope scope;
    const Font font = Font::SystemFont(11);
    const size_t n = kTextMeasureCacheCapacity + 100;
    for (size_t i = 0; i < n; ++i) MeasureText(std::to_string(i), font);
    EXPECT_EQ(TextMeasureCacheSize(), kTextMeasureCacheCapacity);
    EXPECT_EQ(scope.counter.measures, int(n));
    // The newest are kept; the oldest went.
    MeasureText(std::to_string(n - 1), font);
    EXPECT_EQ(scope.counter.measures, int(n));
    MeasureText("0", font);
    EXPECT_EQ(scope.counter.measures, int(n) + 1);
    // A text used again moves to the front and outlives those not used.
    ClearTextMeasureCache();
    EXPECT_EQ(TextMeasureCacheSize(), 0u);
    MeasureText("kept", font);
    for (size_t i = 0; i + 1 < kTextMeasureCacheCapacity; ++i) {
        MeasureText("x" + std::to_string(i), font);
        if (i % 100 == 0) MeasureText("kept", font);
    }
    int before = scope.counter.measures;
    for (size_t i = 0; i < 10; ++i) MeasureText("y" + std::to_string(i), font);
    MeasureText("kept", font);
    EXPECT_EQ(scope.counter.measures, before + 10);
}

}  // namespace
