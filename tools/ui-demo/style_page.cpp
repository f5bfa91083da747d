#include "style_page.h"

#include <cmath>

#include "ui/draw_context.h"
#include "ui/label.h"
#include "ui/pixel_snap.h"

namespace demo {

using namespace ui;

namespace {

const Color kRise = Color::FromBytes(230, 60, 50);
const Color kFall = Color::FromBytes(20, 160, 80);
const Color kInk = Color::FromBytes(40, 44, 52);

// Candles with wicks one device pixel wide, and hairline grid lines, both
// snapped so that they stay crisp at every scale.
class CandleStrip : public View {
public:
    using View::View;
    void drawRect(const Rect&) override {
        DrawContext* ctx = CurrentContext();
        if (!ctx) return;
        const Rect& b = bounds();
        const double scale = PixelScaleOf(*this);
        ctx->SaveGState();
        ctx->SetStrokeColor(Color::FromWhite(0.8));
        for (int i = 1; i < 4; ++i) {
            SnappedLine grid = SnapLine(b.height() * i / 4, 1 / scale, scale);
            ctx->SetLineWidth(grid.width);
            ctx->StrokeLine({0, grid.position}, {b.width(), grid.position});
        }
        const int count = 24;
        const double step = b.width() / count;
        for (int i = 0; i < count; ++i) {
            double mid = b.height() / 2 + 30 * std::sin(i * 0.45);
            double open = mid + 10 * std::cos(i * 1.3), close = mid - 10 * std::cos(i * 1.3);
            double high = std::min(open, close) - 8 - 4 * std::fabs(std::sin(i * 0.9));
            double low = std::max(open, close) + 8 + 4 * std::fabs(std::cos(i * 0.7));
            Color color = close < open ? kRise : kFall;
            SnappedLine wick = SnapLine(step * i + step / 2, 1 / scale, scale);
            ctx->SetStrokeColor(color);
            ctx->SetLineWidth(wick.width);
            ctx->StrokeLine({wick.position, high}, {wick.position, low});
            ctx->SetFillColor(color);
            ctx->FillRect(SnapRectToPixels(
                Rect(step * i + 2, std::min(open, close), step - 4, std::fabs(open - close)),
                scale));
        }
        ctx->RestoreGState();
    }
};

// A radial gradient in a circle.
class Glow : public View {
public:
    using View::View;
    void drawRect(const Rect&) override {
        DrawContext* ctx = CurrentContext();
        if (!ctx) return;
        const Rect& b = bounds();
        ctx->SaveGState();
        ctx->BeginPath();
        ctx->AddEllipseInRect(b);
        ctx->Clip();
        ctx->DrawRadialGradient(
            {{0, Color::FromBytes(255, 230, 120)}, {0.6, kRise}, {1, Color::FromBytes(90, 20, 40)}},
            {b.MidX() - b.width() / 6, b.MidY() - b.height() / 6}, b.width() / 2);
        ctx->RestoreGState();
    }
};

ViewPtr Box(const Rect& frame, Color fill, double radius) {
    auto box = MakeView<View>(frame);
    box->setBackgroundColor(fill);
    box->setCornerRadius(radius);
    return box;
}

}  // namespace

void StylePage::viewDidLoad() {
    setTitle("样式");
    View& root = *view();
    root.setBackgroundColor(Color::FromWhite(0.95));
    const double w = root.bounds().width();

    // Attributed text: name, price and change in three fonts on one
    // baseline, with an inline mark.
    auto quote = MakeView<Label>(Rect(16, 12, w - 32, 44));
    AttributedString text("青松银行 ", Font::MediumSystemFont(17), kInk);
    text.Append("10.52", Font::BoldSystemFont(30), kRise);
    text.Append(" +2.13%", Font::SystemFont(13), kRise);
    text.AppendImage(Image::Solid(kRise, Size{8, 8}));
    quote->setAttributedText(text);
    root.addSubview(quote);
    auto lines = MakeView<Label>(Rect(16, 58, w - 32, 40));
    AttributedString two("成交量 ", Font::SystemFont(12), Color::Gray());
    two.Append("12.5万手\n", Font::BoldSystemFont(12), kInk);
    two.Append("换手率 ", Font::SystemFont(12), Color::Gray());
    two.Append("0.42%", Font::BoldSystemFont(12), kFall);
    lines->setAttributedText(two);
    lines->setNumberOfLines(0);
    root.addSubview(lines);

    // Boxes: rounded with clipped content, bordered, shadowed.
    const double side = (w - 64) / 3;
    auto clipped = Box(Rect(16, 110, side, side), kFall, 16);
    clipped->setClipsToBounds(true);
    clipped->addSubview(Box(Rect(-10, -10, side / 2 + 10, side / 2 + 10), kRise, 0));
    root.addSubview(clipped);
    auto bordered = Box(Rect(32 + side, 110, side, side), Color::White(), 10);
    bordered->setBorderWidth(2);
    bordered->setBorderColor(Color::FromBytes(0, 122, 255));
    root.addSubview(bordered);
    auto shadowed = Box(Rect(48 + 2 * side, 110, side, side), Color::White(), 12);
    shadowed->setShadow({Color::Black(), Size{0, 4}, 8, 0.35});
    root.addSubview(shadowed);

    root.addSubview(MakeView<Glow>(Rect(16, 126 + side, 120, 120)));
    auto candles = MakeView<CandleStrip>(Rect(152, 126 + side, w - 168, 120));
    candles->setBackgroundColor(Color::White());
    candles->setBorderWidth(1);
    candles->setBorderColor(Color::FromWhite(0.75));
    root.addSubview(candles);
}

}  // namespace demo
