// View styling (corner radius with clipping, borders, shadows), rounded
// rectangles, radial gradients and snapping thin lines to device pixels:
// what is recorded, and spot pixels of the painter's rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ui/pixel_snap.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

class StylingPaintView : public View {
public:
    StylingPaintView(const Rect& frame, std::function<void(DrawContext&)> paint)
        : View(frame), m_paint(std::move(paint)) {}
    void drawRect(const Rect&) override { m_paint(*CurrentContext()); }

private:
    std::function<void(DrawContext&)> m_paint;
};

ViewPtr SolidView(const Rect& frame, Color color) {
    auto v = MakeView<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

int Gray(const Bitmap& bmp, Point p) { return bmp.ColorAtPoint(p).RedByte(); }

TEST(RoundedRects, PathKeepsItsRadiusWithinHalfTheShorterSide) {
    Path p = Path::RoundedRect(Rect(10, 20, 100, 40), 8);
    EXPECT_EQ(p.Bounds(), Rect(10, 20, 100, 40));
    EXPECT_FALSE(p.IsRect(nullptr));
    // It starts after the top-left corner's curve.
    EXPECT_EQ(p.elements().front().points[0], (Point{18, 20}));
    // Too large a radius makes the short sides half circles.
    Path pill = Path::RoundedRect(Rect(0, 0, 100, 40), 500);
    EXPECT_EQ(pill.elements().front().points[0], (Point{20, 0}));
    EXPECT_EQ(pill.Bounds(), Rect(0, 0, 100, 40));
    // No radius: the plain rectangle the back ends fill fast.
    Rect r;
    EXPECT_TRUE(Path::RoundedRect(Rect(1, 2, 3, 4), 0).IsRect(&r));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
}

TEST(ViewStyle, CornerRadiusRoundsTheBackgroundAndClipsTheSubviews) {
    TestDriver driver(Size{200, 200}, 2);
    auto root = SolidView(Rect(), Color::White());
    auto card = SolidView(Rect(20, 20, 100, 80), Color::Blue());
    card->setCornerRadius(20);
    card->setClipsToBounds(true);
    // A subview reaching over the card's corners and past its edge.
    auto inner = MakeView<StylingPaintView>(Rect(-10, -10, 140, 60), [](DrawContext& ctx) {
        ctx.SetFillColor(Color::Red());
        ctx.FillRect(Rect(0, 0, 140, 60));
    });
    card->addSubview(inner);
    root->addSubview(card);
    driver.setRootView(root);

    auto rec = driver.Record();
    // The background is the rounded shape, not a rectangle.
    auto fills = rec->CallsOf(DrawCall::Kind::kFillPath);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->state.fillColor, Color::Blue());
    EXPECT_EQ(fills[0]->rect, Rect(20, 20, 100, 80));
    // The subview's fill is clipped to the card's rounded rectangle.
    auto rects = rec->CallsOf(DrawCall::Kind::kFillRect);
    ASSERT_EQ(rects.size(), 2u);  // the root's background, the subview's fill
    const DrawCall& clipped = *rects[1];
    ASSERT_EQ(clipped.state.clips.size(), 1u);
    EXPECT_FALSE(clipped.state.clips[0]->IsRect(nullptr));
    EXPECT_EQ(clipped.state.clips[0]->Bounds(), Rect(20, 20, 100, 80));

    Bitmap bmp = driver.Render();
    EXPECT_EQ(Gray(bmp, {21, 21}), 255);                     // cut off at the corner
    EXPECT_EQ(bmp.ColorAtPoint({40, 40}), Color::Red());     // the subview inside
    EXPECT_EQ(bmp.ColorAtPoint({21, 50}), Color::Red());     // along the straight edge
    EXPECT_EQ(bmp.ColorAtPoint({60, 90}), Color::Blue());    // the card below it
    EXPECT_EQ(bmp.ColorAtPoint({119, 99}).RedByte(), 255);   // the card's corner: root
    EXPECT_EQ(bmp.ColorAtPoint({125, 40}), Color::White());  // past the card's edge
    // Without clipping the corners are still round but the subview shows.
    card->setClipsToBounds(false);
    bmp = driver.Render();
    EXPECT_EQ(bmp.ColorAtPoint({21, 21}), Color::Red());
    EXPECT_EQ(bmp.ColorAtPoint({125, 40}), Color::Red());
    EXPECT_EQ(Gray(bmp, {119, 99}), 255);
}

TEST(ViewStyle, ShadowUnderBorderOverAndTheirGeometryRecorded) {
    TestDriver driver(Size{200, 200}, 2);
    auto root = SolidView(Rect(), Color::White());
    auto box = SolidView(Rect(50, 40, 60, 50), Color::FromWhite(0.9));
    box->setCornerRadius(6);
    box->setBorderWidth(2);
    box->setBorderColor(Color::Green());
    Shadow shadow{Color::Black(), Size{0, 6}, 4, 0.5};
    box->setShadow(shadow);
    box->addSubview(SolidView(Rect(0, 0, 60, 10), Color::Red()));
    root->addSubview(box);
    driver.setRootView(root);

    auto rec = driver.Record();
    std::vector<DrawCall::Kind> kinds;
    for (const DrawCall& call : rec->calls()) kinds.push_back(call.kind);
    using K = DrawCall::Kind;
    // Root background, the shadow, the box's background, the subview, the
    // border over everything.
    EXPECT_EQ(kinds, (std::vector<K>{K::kFillRect, K::kShadow, K::kFillPath, K::kFillRect,
                                     K::kStrokePath}));
    const DrawCall& s = rec->calls()[1];
    EXPECT_EQ(s.shadow, shadow);
    EXPECT_EQ(s.rect, Rect(50, 40, 60, 50));  // the shape; the offset is the back end's
    const DrawCall& border = rec->calls()[4];
    EXPECT_EQ(border.state.strokeColor, Color::Green());
    EXPECT_EQ(border.state.lineWidth, 2);
    EXPECT_EQ(border.rect, Rect(51, 41, 58, 48));  // inside the bounds
    EXPECT_EQ(rec->SaveDepth(), 0);

    // A view scaled up twice casts its shadow twice as far and soft.
    box->setTransform(AffineTransform::Scale(2, 2));
    rec = driver.Record();
    auto shadows = rec->CallsOf(K::kShadow);
    ASSERT_EQ(shadows.size(), 1u);
    EXPECT_EQ(shadows[0]->shadow.offset, (Size{0, 12}));
    EXPECT_EQ(shadows[0]->shadow.blurRadius, 8);
    box->setTransform({});

    Bitmap bmp = driver.Render();
    // The border's colour at the box's edge, the subview inside it.
    EXPECT_EQ(bmp.ColorAtPoint({80, 89.5}).GreenByte(), 255);
    EXPECT_EQ(bmp.ColorAtPoint({80, 45}), Color::Red());
    // Under the box the shadow darkens the white, fading with distance.
    int near = Gray(bmp, {80, 92}), farther = Gray(bmp, {80, 97}), clear = Gray(bmp, {80, 120});
    EXPECT_LT(near, 230);
    EXPECT_GT(farther, near);
    EXPECT_LT(farther, 255);
    EXPECT_EQ(clear, 255);
    // Nothing to the side beyond the blur.
    EXPECT_EQ(Gray(bmp, {30, 60}), 255);
}

TEST(Gradients, RadialRecordedInDeviceSpaceAndPaintedOutwards) {
    RecordingContext rec;
    rec.TranslateCTM(10, 20);
    rec.ScaleCTM(2, 2);
    std::vector<GradientStop> stops = {{0, Color::Red()}, {1, Color::Blue()}};
    rec.DrawRadialGradient(stops, {5, 5}, 10);
    rec.DrawRadialGradient(stops, {5, 5}, 0);  // nothing to paint
    rec.DrawRadialGradient({}, {5, 5}, 10);
    ASSERT_EQ(rec.calls().size(), 1u);
    const DrawCall& g = rec.calls()[0];
    EXPECT_EQ(g.kind, DrawCall::Kind::kRadialGradient);
    EXPECT_EQ(g.start, (Point{20, 30}));
    EXPECT_EQ(g.radius, 20);
    EXPECT_EQ(g.stops, stops);
    // Replayed elsewhere it moves and scales again.
    RecordingContext again;
    again.TranslateCTM(100, 0);
    again.ScaleCTM(0.5, 0.5);
    again.Replay(rec.calls());
    EXPECT_EQ(again.calls()[0].start, (Point{110, 15}));
    EXPECT_EQ(again.calls()[0].radius, 10);

    TestDriver driver(Size{100, 100}, 2);
    auto view = MakeView<StylingPaintView>(Rect(0, 0, 100, 100), [stops](DrawContext& ctx) {
        ctx.DrawRadialGradient(stops, {50, 50}, 40);
    });
    driver.setRootView(view);
    Bitmap bmp = driver.Render();
    Color centre = bmp.ColorAtPoint({50, 50}), half = bmp.ColorAtPoint({70, 50}),
          beyond = bmp.ColorAtPoint({95, 95});
    EXPECT_GT(centre.RedByte(), 245);
    EXPECT_NEAR(half.RedByte(), 128, 12);
    EXPECT_NEAR(half.BlueByte(), 128, 12);
    EXPECT_EQ(beyond, Color::Blue());  // the last colour goes on
}

TEST(PixelSnap, ThinLinesLandOnWholeDevicePixels) {
    struct Case {
        double scale, position, width;
        double wantPosition, wantWidth;
    } cases[] = {
        {1, 10.3, 1, 10.5, 1},       // one pixel: on the pixel's middle
        {1, 10.3, 2, 10, 2},         // two pixels: on a boundary
        {1, 10.3, 0.2, 10.5, 1},     // never thinner than a pixel
        {2, 10.3, 0.5, 10.25, 0.5},  // a hairline at 2x
        {2, 10.3, 1, 10.5, 1},       // a point at 2x: two pixels
        {2, 7, 0.2, 7.25, 0.5},     {3, 10.3, 1.0 / 3, 30.5 / 3, 1.0 / 3},  // a hairline at 3x
        {3, 10.3, 1, 30.5 / 3, 1},  // a point at 3x: three pixels
        {3, 10, 0.5, 10, 2.0 / 3},  // 1.5 pixels rounds to two
    };
    for (const Case& c : cases) {
        SnappedLine s = SnapLine(c.position, c.width, c.scale);
        EXPECT_NEAR(s.position, c.wantPosition, 1e-9) << c.scale << " " << c.position;
        EXPECT_NEAR(s.width, c.wantWidth, 1e-9) << c.scale << " " << c.width;
    }
    // Whatever the input, both edges lie on pixel boundaries.
    for (double scale : {1.0, 2.0, 3.0})
        for (double position = 0; position < 3; position += 0.07)
            for (double width : {0.1, 1 / scale, 0.5, 1.0, 1.7}) {
                SnappedLine s = SnapLine(position, width, scale);
                for (double edge : {s.position - s.width / 2, s.position + s.width / 2})
                    EXPECT_NEAR(edge * scale, std::round(edge * scale), 1e-9)
                        << scale << " " << position << " " << width;
                EXPECT_LE(std::fabs(s.position - position), 0.5 / scale + 1e-9);
            }
    EXPECT_EQ(SnapRectToPixels(Rect(0.3, 0.6, 10.1, 5.2), 2), Rect(0.5, 0.5, 10, 5.5));
}

TEST(PixelSnap, ASnappedHairlineIsOneSolidColumnOfPixels) {
    for (double scale : {1.0, 2.0, 3.0}) {
        TestDriver driver(Size{40, 40}, scale);
        auto view = MakeView<StylingPaintView>(Rect(0, 0, 40, 40), [scale](DrawContext& ctx) {
            ctx.SetFillColor(Color::White());
            ctx.FillRect(Rect(0, 0, 40, 40));
            SnappedLine wick = SnapLine(20.37, 1 / scale, scale);
            ctx.SetStrokeColor(Color::Black());
            ctx.SetLineWidth(wick.width);
            ctx.StrokeLine({wick.position, 5}, {wick.position, 35});
        });
        driver.setRootView(view);
        Bitmap bmp = driver.Render();
        const int column = int(std::floor(20.37 * scale));
        const int row = int(20 * scale);
        EXPECT_EQ(bmp.PixelAt(column, row), Color::Black()) << scale;
        EXPECT_EQ(bmp.PixelAt(column - 1, row), Color::White()) << scale;
        EXPECT_EQ(bmp.PixelAt(column + 1, row), Color::White()) << scale;
    }
}

}  // namespace
