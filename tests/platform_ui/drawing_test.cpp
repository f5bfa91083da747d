// Drawing: what a draw pass records (order and state), and spot pixels of
// the QPainter rendering at known positions.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <vector>

#include "files/folders.h"
#include "temp_folder.h"
#include "ui/bitmap.h"
#include "ui/image_view.h"
#include "ui/recording_context.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// A view whose drawRect is given by the test.
class PaintView : public View {
public:
    explicit PaintView(const Rect& frame, std::function<void(DrawContext&)> paint)
        : View(frame), m_paint(std::move(paint)) {}
    void drawRect(const Rect&) override { m_paint(*CurrentContext()); }

private:
    std::function<void(DrawContext&)> m_paint;
};

ViewPtr Solid(const Rect& frame, Color color) {
    auto v = MakeView<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

void ExpectColor(const Bitmap& bmp, Point p, Color want, int tolerance = 3) {
    Color got = bmp.ColorAtPoint(p);
    EXPECT_NEAR(got.RedByte(), want.RedByte(), tolerance) << ToString(p) << " " << ToString(got);
    EXPECT_NEAR(got.GreenByte(), want.GreenByte(), tolerance)
        << ToString(p) << " " << ToString(got);
    EXPECT_NEAR(got.BlueByte(), want.BlueByte(), tolerance) << ToString(p) << " " << ToString(got);
}

TEST(DrawingRecord, StatePersistsThroughThePassUntilChanged) {
    TestDriver driver(kScreen4Inch, 1);
    auto root = MakeView<View>();
    root->addSubview(MakeView<PaintView>(Rect(0, 0, 320, 200), [](DrawContext& ctx) {
        ctx.SetAllowsAntialiasing(false);
        ctx.SetStrokeColor(Color::Red());
        ctx.SetLineWidth(0.5);
        ctx.MoveToPoint(3, 20);
        ctx.AddLineToPoint(317, 20);
        // The path stays until it is stroked: a later width applies to all.
        ctx.SetLineWidth(1.2);
        ctx.AddRect(Rect(3, 40, 10, 10));
        ctx.StrokePath();
        ctx.SetAlpha(0.5);
        ctx.SetLineDash(0, {3});
        ctx.MoveToPoint(3, 60);
        ctx.AddLineToPoint(317, 60);
        ctx.StrokePath();
        ctx.SetLineDash(0, {});
        ctx.SaveGState();
        ctx.SetFillColor(Color::Blue());
        ctx.FillRect(Rect(0, 0, 5, 5));
        ctx.RestoreGState();
        ctx.FillRect(Rect(5, 5, 5, 5));
        ctx.SetTextColor(Color::White());
        ctx.DrawTextInRect("成交量", Rect(10, 100, 60, 20), Font::SystemFont(12),
                           TextAlignment::kCenter, LineBreakMode::kClip);
    }));
    driver.setRootView(root);
    auto rec = driver.Record();
    EXPECT_EQ(
        rec->Transcript(),
        "stroke M(3,20) L(317,20) M(3,40) L(13,40) L(13,50) L(3,50) Z "
        "color=rgba(255,0,0,1) width=1.2 alpha=1 aa=off\n"
        "stroke M(3,60) L(317,60) color=rgba(255,0,0,1) width=1.2 dash=3/0 alpha=0.5 aa=off\n"
        "fillrect (0,0,5,5) color=rgba(0,0,255,1) alpha=0.5 aa=off\n"
        "fillrect (5,5,5,5) color=rgba(0,0,0,1) alpha=0.5 aa=off\n"
        "text '成交量' (10,100,60,20) font=system 12 color=rgba(255,255,255,1) alpha=0.5 aa=off\n");
    const DrawCall* text = rec->CallsOf(DrawCall::Kind::kText).front();
    EXPECT_EQ(text->alignment, TextAlignment::kCenter);
}

TEST(DrawingRecord, PathsAreFixedByTheTransformWhenAdded) {
    RecordingContext ctx;
    ctx.TranslateCTM(10, 0);
    ctx.MoveToPoint(0, 0);
    ctx.ScaleCTM(2, 2);
    ctx.AddLineToPoint(5, 5);
    ctx.SaveGState();
    ctx.RotateCTM(M_PI / 2);
    ctx.AddLineToPoint(5, 0);  // turned: +x goes down
    ctx.RestoreGState();
    ctx.StrokePath();
    ASSERT_EQ(ctx.calls().size(), 1u);
    EXPECT_EQ(ctx.calls()[0].Describe(),
              "stroke M(10,0) L(20,10) L(10,10) color=rgba(0,0,0,1) width=1 alpha=1");
    // Drawing uses the path up; a restore without a save does nothing.
    ctx.RestoreGState();
    ctx.StrokePath();
    EXPECT_EQ(ctx.calls().size(), 1u);
    // A negative dash length is refused, as all-zero lengths are.
    ctx.SetLineDash(2, {3, -1});
    EXPECT_TRUE(ctx.State().dashLengths.empty());
    EXPECT_EQ(ctx.State().dashPhase, 0);
}

// A recording made over the storage of an earlier one (as a view drawn
// again each frame records) holds what a fresh recording holds, whether
// the earlier one had more calls or fewer, and other kinds at each place:
// nothing of an earlier call's path, clip, dashes or text stays behind.
TEST(DrawingRecord, ARecordingOverAnEarlierOneHoldsWhatAFreshOneHolds) {
    auto many = [](DrawContext& ctx) {
        ctx.SaveGState();
        ctx.ClipToRect(Rect(0, 0, 50, 50));
        ctx.SetLineDash(0, {2, 1});
        for (int i = 0; i < 6; ++i) {
            ctx.MoveToPoint(i, 0);
            ctx.AddLineToPoint(i + 5, 9);
            ctx.AddLineToPoint(i + 9, 3);
            ctx.StrokePath();
        }
        ctx.RestoreGState();
        ctx.DrawTextInRect("caption", Rect(0, 0, 60, 20), Font::SystemFont(12));
    };
    auto few = [](DrawContext& ctx) {
        ctx.SetFillColor(Color::Red());
        ctx.FillRect(Rect(1, 2, 3, 4));
        ctx.DrawTextInRect("price", Rect(0, 0, 40, 20), Font::SystemFont(10),
                           TextAlignment::kRight);
        ctx.MoveToPoint(0, 0);
        ctx.AddLineToPoint(4, 4);
        ctx.StrokePath();
    };
    const std::function<void(DrawContext&)> cases[][2] = {{many, few}, {few, many}, {many, many}};
    for (const auto& c : cases) {
        RecordingContext earlier;
        c[0](earlier);
        RecordingContext over, fresh;
        over.ReuseStorage(earlier.TakeCalls());
        c[1](over);
        c[1](fresh);
        ASSERT_EQ(over.Transcript(), fresh.Transcript());
        const auto& got = over.calls();
        const auto& want = fresh.calls();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].path.elements().size(), want[i].path.elements().size());
            EXPECT_EQ(got[i].state.clips.size(), want[i].state.clips.size());
            EXPECT_EQ(got[i].state.dashLengths, want[i].state.dashLengths);
            EXPECT_EQ(got[i].text, want[i].text);
            EXPECT_EQ(got[i].font, want[i].font);
        }
        EXPECT_EQ(over.TakeCalls().size(), want.size());
    }
}

TEST(DrawingRecord, ArcsEllipsesAndClipsInDeviceSpace) {
    RecordingContext ctx;
    ctx.AddArc(50, 50, 10, 0, M_PI, true);  // the lower half, clockwise on the screen
    Rect box = ctx.CurrentPath().Bounds();
    EXPECT_NEAR(box.MinY(), 50, 1e-9);
    EXPECT_NEAR(box.MaxY(), 60, 1e-9);
    EXPECT_NEAR(ctx.CurrentPath().CurrentPoint().x, 40, 1e-9);
    ctx.BeginPath();
    ctx.TranslateCTM(100, 0);
    ctx.ClipToRect(Rect(0, 0, 20, 20));
    ctx.FillEllipseInRect(Rect(0, 0, 20, 10));
    const DrawCall& fill = ctx.calls().back();
    EXPECT_EQ(fill.rect, Rect(100, 0, 20, 10));
    ASSERT_EQ(fill.state.clips.size(), 1u);
    Rect clip;
    ASSERT_TRUE(fill.state.clips[0]->IsRect(&clip));
    EXPECT_EQ(clip, Rect(100, 0, 20, 20));
}

TEST(DrawingPixels, BackgroundsClippingAlphaAndTurnedViews) {
    TestDriver driver(kScreen4Inch, 2);
    auto root = Solid(Rect(), Color::White());
    auto clipper = Solid(Rect(10, 10, 50, 50), Color::Red());
    clipper->setClipsToBounds(true);
    clipper->addSubview(Solid(Rect(40, 40, 50, 50), Color::Blue()));
    root->addSubview(clipper);
    auto half = Solid(Rect(100, 10, 50, 50), Color::FromBytes(0, 255, 0));
    half->setAlpha(0.5);
    root->addSubview(half);
    auto bar = Solid(Rect(150, 190, 100, 20), Color::Black());  // turned upright around (200,200)
    bar->setTransform(AffineTransform::Rotation(M_PI / 2));
    root->addSubview(bar);
    auto hidden = Solid(Rect(0, 300, 50, 50), Color::Black());
    hidden->setHidden(true);
    root->addSubview(hidden);
    driver.setRootView(root);
    Bitmap bmp = driver.Render();
    ASSERT_EQ(bmp.width(), 640);
    ASSERT_EQ(bmp.height(), 1136);
    ExpectColor(bmp, {20, 20}, Color::Red());
    ExpectColor(bmp, {55, 55}, Color::Blue());
    ExpectColor(bmp, {65, 65}, Color::White());  // the blue view outside its clipping parent
    ExpectColor(bmp, {125, 35}, Color::FromBytes(128, 255, 128), 2);
    ExpectColor(bmp, {200, 160}, Color::Black());
    ExpectColor(bmp, {160, 200}, Color::White());
    ExpectColor(bmp, {25, 325}, Color::White());
    // Stacking: the later sibling covers the earlier.
    root->addSubview(Solid(Rect(0, 0, 30, 30), Color::Blue()));
    ExpectColor(driver.Render(), {20, 20}, Color::Blue());
    root->sendSubviewToBack(root->subviews().back().get());
    ExpectColor(driver.Render(), {20, 20}, Color::Red());
}

TEST(DrawingPixels, OneViewOnItsOwnAtAScale) {
    auto root = Solid(Rect(0, 0, 300, 300), Color::White());
    auto panel = Solid(Rect(100, 100, 40, 20), Color::Blue());
    panel->setTransform(AffineTransform::Rotation(M_PI / 2));  // ignored on its own
    panel->addSubview(Solid(Rect(30, 0, 10, 20), Color::Red()));
    root->addSubview(panel);
    Bitmap bmp = RenderViewToBitmap(*panel, 3);
    ASSERT_EQ(bmp.width(), 120);
    ASSERT_EQ(bmp.height(), 60);
    ExpectColor(bmp, {5, 10}, Color::Blue());
    ExpectColor(bmp, {35, 10}, Color::Red());
    TempFolder folder;
    ASSERT_TRUE(bmp.SavePng(folder / "panel.png"));
    ImagePtr back = Image::FromFile(folder / "panel.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->PixelAt(110, 30).RedByte(), 255);
    EXPECT_EQ(back->size(), (Size{120, 60}));  // no @3x in its name: scale 1

    // The same pixels as bytes: the PNG file's, and a JPEG that reads back
    // at the size with the colours roughly kept (strongest compression).
    std::ifstream file(folder / "panel.png", std::ios::binary);
    const std::vector<uint8_t> saved((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bmp.EncodePng(), saved);
    const std::vector<uint8_t> jpeg = bmp.EncodeJpeg(0);
    ASSERT_GE(jpeg.size(), 4u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    std::ofstream(folder / "panel.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    ImagePtr fromJpeg = Image::FromFile(folder / "panel.jpg");
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->size(), (Size{120, 60}));
    EXPECT_GT(fromJpeg->PixelAt(110, 30).RedByte(), 150);
    EXPECT_LT(fromJpeg->PixelAt(15, 30).RedByte(), 100);
    EXPECT_TRUE(Bitmap().EncodePng().empty());
    EXPECT_TRUE(Bitmap().EncodeJpeg(50).empty());
}

TEST(DrawingPixels, StrokesDashesAndGradients) {
    TestDriver driver(kScreen4Inch, 2);
    auto root = Solid(Rect(), Color::White());
    root->addSubview(MakeView<PaintView>(Rect(0, 0, 320, 568), [](DrawContext& ctx) {
        ctx.SetAllowsAntialiasing(false);
        ctx.SetStrokeColor(Color::Black());
        ctx.SetLineWidth(2);
        ctx.StrokeLine({0, 100}, {100, 100});
        ctx.SetLineWidth(4);
        ctx.SetLineDash(0, {10});
        ctx.StrokeLine({0, 120}, {100, 120});
        ctx.SetLineDash(5, {10});  // the phase moves the pattern back by 5
        ctx.StrokeLine({0, 140}, {100, 140});
        ctx.SaveGState();
        ctx.ClipToRect(Rect(0, 200, 100, 20));
        ctx.DrawLinearGradient({{0, Color::Red()}, {1, Color::Blue()}}, {0, 0}, {100, 0});
        ctx.RestoreGState();
        ctx.SetFillColor(Color::Blue());
        ctx.AddEllipseInRect(Rect(200, 200, 40, 40));
        ctx.FillPath();
    }));
    driver.setRootView(root);
    Bitmap bmp = driver.Render();
    ExpectColor(bmp, {50, 100}, Color::Black());
    ExpectColor(bmp, {50, 102.5}, Color::White());
    ExpectColor(bmp, {5, 120}, Color::Black());
    ExpectColor(bmp, {15, 120}, Color::White());
    ExpectColor(bmp, {25, 120}, Color::Black());
    ExpectColor(bmp, {2, 140}, Color::Black());
    ExpectColor(bmp, {8, 140}, Color::White());
    ExpectColor(bmp, {12, 140}, Color::White());
    ExpectColor(bmp, {18, 140}, Color::Black());
    ExpectColor(bmp, {0.5, 210}, Color::Red(), 8);
    ExpectColor(bmp, {99.5, 210}, Color::Blue(), 8);
    ExpectColor(bmp, {50, 210}, Color::FromBytes(128, 0, 128), 8);
    ExpectColor(bmp, {50, 225}, Color::White());  // outside the clip
    ExpectColor(bmp, {220, 220}, Color::Blue());
    ExpectColor(bmp, {202, 202}, Color::White());  // the ellipse's corner
}

TEST(DrawingPixels, AxisAlignedLinesFillTheirPixels) {
    // A straight line along an axis covers a rectangle: whole pixels inside
    // it solid, a partly covered pixel by its share (anti-aliased) or by
    // whether its centre is inside (not), a square cap half the width
    // beyond each end.
    struct Case {
        const char* name;
        Point from, to;
        double width;
        LineCap cap;
        bool antialias;
        // Red bytes at pixels along the line's middle row or column.
        std::vector<std::pair<Point, int>> want;
    };
    const std::vector<Case> cases = {
        {"vertical on whole pixels",
         {10, 5},
         {10, 35},
         2,
         LineCap::kButt,
         true,
         {{{8, 20}, 0},
          {{9, 20}, 255},
          {{10, 20}, 255},
          {{11, 20}, 0},
          {{9, 4}, 0},
          {{9, 5}, 255},
          {{9, 34}, 255},
          {{9, 35}, 0}}},
        {"vertical between pixels",
         {10.25, 5},
         {10.25, 35},
         1,
         LineCap::kButt,
         true,
         {{{8, 20}, 0}, {{9, 20}, 64}, {{10, 20}, 191}, {{11, 20}, 0}}},
        {"vertical between pixels, aliased",
         {10.25, 5},
         {10.25, 35},
         1,
         LineCap::kButt,
         false,
         {{{9, 20}, 0}, {{10, 20}, 255}, {{11, 20}, 0}}},
        {"horizontal, square ends",
         {5, 20},
         {35, 20},
         2,
         LineCap::kSquare,
         true,
         {{{3, 19}, 0},
          {{4, 19}, 255},
          {{4, 20}, 255},
          {{35, 20}, 255},
          {{36, 20}, 0},
          {{20, 18}, 0},
          {{20, 19}, 255},
          {{20, 21}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver(Size{40, 40}, 1);
        driver.setRootView(MakeView<PaintView>(Rect(0, 0, 40, 40), [&c](DrawContext& ctx) {
            ctx.SetFillColor(Color::Black());
            ctx.FillRect(Rect(0, 0, 40, 40));
            ctx.SetAllowsAntialiasing(c.antialias);
            ctx.SetStrokeColor(Color::Red());
            ctx.SetLineWidth(c.width);
            ctx.SetLineCap(c.cap);
            ctx.StrokeLine(c.from, c.to);
        }));
        Bitmap bmp = driver.Render();
        for (const auto& [at, red] : c.want)
            EXPECT_NEAR(bmp.PixelAt(int(at.x), int(at.y)).RedByte(), red, 2) << ToString(at);
    }
}

TEST(DrawingPixels, LongPolylinesMatchTheGeneralStroke) {
    // A long opaque line of a chart is drawn as separate segments with
    // their joins; the same line a hair short of opaque takes the general
    // stroke. Both must give the same picture: sharp and gentle turns,
    // mitres past their limit, at each scale and join.
    std::vector<Point> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({4 + i * 2.3, 30 + 18 * std::sin(i * 0.9) + (i % 5 == 0 ? 14 : 0)});
    for (double scale : {1.0, 2.0, 3.0})
        for (LineJoin join : {LineJoin::kMiter, LineJoin::kBevel}) {
            SCOPED_TRACE(std::to_string(scale) + (join == LineJoin::kMiter ? " mitre" : " bevel"));
            TestDriver driver(Size{100, 140}, scale);
            driver.setRootView(MakeView<PaintView>(Rect(0, 0, 100, 140), [&](DrawContext& ctx) {
                ctx.SetFillColor(Color::Black());
                ctx.FillRect(Rect(0, 0, 100, 140));
                ctx.SetLineWidth(1.5);
                ctx.SetLineJoin(join);
                for (double alpha : {1.0, 0.999}) {
                    ctx.SetStrokeColor(Color::White().WithAlpha(alpha));
                    const double dy = alpha < 1 ? 70 : 0;
                    for (size_t i = 0; i < points.size(); ++i) {
                        if (i == 0)
                            ctx.MoveToPoint(points[i].x, points[i].y + dy);
                        else
                            ctx.AddLineToPoint(points[i].x, points[i].y + dy);
                    }
                    ctx.StrokePath();
                }
            }));
            Bitmap bmp = driver.Render();
            const int half = int(std::lround(70 * scale));
            int ink = 0, off = 0, maxDiff = 0;
            for (int y = 0; y < half; ++y)
                for (int x = 0; x < bmp.width(); ++x) {
                    const int a = bmp.PixelAt(x, y).RedByte(),
                              b = bmp.PixelAt(x, y + half).RedByte();
                    ink += a > 0 || b > 0;
                    off += std::abs(a - b) > 64;
                    maxDiff = std::max(maxDiff, std::abs(a - b));
                }
            ASSERT_GT(ink, 0);
            // Only the anti-aliased rims of a few joins may differ.
            EXPECT_LE(off * 200, ink) << off << " of " << ink << ", most " << maxDiff;
        }
}

TEST(DrawingPixels, RoundedBackgroundsMatchTheirPathFill) {
    // Rounded view backgrounds are shown from kept images of them; the
    // pixels must be the very ones the shape's path fill makes. The top
    // half shows rounded views, the bottom half (whole pixels lower) views
    // filling the same shapes as paths: sizes, radii (up to a circle),
    // places within a pixel (the same shape again at another), colours
    // opaque and see-through over one another, a view alpha and a clipping
    // parent cutting one.
    struct Shape {
        Rect frame;
        double radius;
        Color color;
        double alpha = 1;
    };
    std::vector<Shape> shapes;
    const Color red = Color::FromRgb(0.9, 0.2, 0.15, 1), veil = Color::White().WithAlpha(0.45);
    int k = 0;
    for (double fraction : {0.0, 0.25, 0.5, 0.37, 0.81}) {
        const double x = 3 + 22 * k + fraction, y = 4 + 9 * k + fraction / 3;
        shapes.push_back({Rect(x, y, 30, 12), 3, red});
        shapes.push_back({Rect(x + 5, y + 6, 20, 20), 10, veil});
        shapes.push_back({Rect(x + 2, y + 30, 41.3, 9.7), 4, k % 2 ? veil : red});
        ++k;
    }
    shapes.push_back({Rect(100.3, 60.6, 30, 14), 5, red, 0.6});
    for (double scale : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(scale);
        TestDriver driver(Size{140, 200}, scale);
        auto root = Solid(Rect(0, 0, 140, 200), Color::FromRgb(0.1, 0.2, 0.3, 1));
        for (int half = 0; half < 2; ++half) {
            auto make = [&](const Shape& s, const Rect& frame) -> ViewPtr {
                if (half == 0) {
                    auto v = Solid(frame, s.color);
                    v->setCornerRadius(s.radius);
                    v->setAlpha(s.alpha);
                    return v;
                }
                auto v = MakeView<PaintView>(frame, [s, frame](DrawContext& ctx) {
                    ctx.SetFillColor(s.color);
                    ctx.AddRoundedRect(Rect(0, 0, frame.width(), frame.height()), s.radius);
                    ctx.FillPath();
                });
                v->setAlpha(s.alpha);
                return v;
            };
            const double dy = 100 * half;
            for (const Shape& s : shapes) {
                const Rect& f = s.frame;
                root->addSubview(make(s, Rect(f.x(), f.y() + dy, f.width(), f.height())));
            }
            // A parent cutting the shape at a place within a pixel.
            auto clip = MakeView<View>(Rect(100, 80.5 + dy, 40, 7.25));
            clip->setClipsToBounds(true);
            clip->addSubview(make({Rect(), 6, veil}, Rect(4.5, -2.3, 28, 14)));
            root->addSubview(clip);
        }
        driver.setRootView(root);
        Bitmap bmp = driver.Render();
        const int half = int(std::lround(100 * scale));
        int ink = 0, differing = 0;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < bmp.width(); ++x) {
                const Color a = bmp.PixelAt(x, y), b = bmp.PixelAt(x, y + half);
                ink += a.RedByte() > 60;
                differing += a.RedByte() != b.RedByte() || a.GreenByte() != b.GreenByte() ||
                             a.BlueByte() != b.BlueByte() || a.AlphaByte() != b.AlphaByte();
            }
        ASSERT_GT(ink, 0);
        EXPECT_EQ(differing, 0) << "of " << ink << " inked pixels";
    }
}

TEST(Images, ScaleVariantsByNameAndStretchableCaps) {
    TempFolder folder;
    // Write the test images with the renderer itself.
    auto writePng = [&](const std::string& name, Size size, double scale,
                        const std::function<void(View&)>& fill) {
        TestDriver painter(size, scale);
        auto root = MakeView<View>();
        fill(*root);
        painter.setRootView(root);
        ASSERT_TRUE(painter.Render().SavePng(folder / name));
    };
    writePng("icon.png", {10, 10}, 1, [](View& v) { v.setBackgroundColor(Color::Blue()); });
    writePng("icon@2x.png", {10, 10}, 2, [](View& v) { v.setBackgroundColor(Color::Red()); });
    // A 9 x 9 button image: red edges of 4 pixels, a green middle pixel.
    writePng("btn.png", {9, 9}, 1, [](View& v) {
        v.setBackgroundColor(Color::Red());
        v.addSubview(Solid(Rect(4, 4, 1, 1), Color::FromBytes(0, 255, 0)));
    });

    platform::Folders::SetResources(folder.Path());
    Image::ClearCache();
    TestDriver driver(kScreen4Inch, 2);
    ImagePtr icon = Image::Named("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->scale(), 2);
    EXPECT_EQ(icon->size(), (Size{10, 10}));
    EXPECT_EQ(icon->PixelAt(0, 0).RedByte(), 255);
    EXPECT_EQ(Image::Named("icon.png"), icon);  // cached by name
    EXPECT_EQ(Image::Named("missing"), nullptr);
    EXPECT_EQ(Image::Named("../icon"), nullptr);
    Image::SetScreenScale(1);
    Image::ClearCache();
    ImagePtr small = Image::Named("icon");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->scale(), 1);
    EXPECT_EQ(small->PixelAt(0, 0).BlueByte(), 255);
    Image::SetScreenScale(2);

    ImagePtr btn = Image::Named("btn");
    ASSERT_TRUE(btn);
    auto root = Solid(Rect(), Color::White());
    auto stretched = MakeView<ImageView>(btn->StretchableImage(4, 4));
    stretched->setFrame(Rect(0, 0, 100, 30));
    root->addSubview(stretched);
    auto plain = MakeView<ImageView>(btn);
    plain->setFrame(Rect(0, 100, 90, 90));
    root->addSubview(plain);
    driver.setRootView(root);
    Bitmap bmp = driver.Render();
    ExpectColor(bmp, {2, 15}, Color::Red());
    ExpectColor(bmp, {50, 15}, Color::FromBytes(0, 255, 0));
    ExpectColor(bmp, {50, 2}, Color::Red());
    ExpectColor(bmp, {97, 15}, Color::Red());
    ExpectColor(bmp, {50, 27}, Color::Red());
    // Unstretched, the caps grow with the rest: the middle is 10 points.
    ExpectColor(bmp, {20, 145}, Color::Red());
    ExpectColor(bmp, {45, 145}, Color::FromBytes(0, 255, 0), 16);

    // Drawn narrower and lower than its caps, the caps share the room in
    // proportion and nothing lands outside the view.
    writePng("caps.png", {20, 20}, 1, [](View& v) {
        v.setBackgroundColor(Color::Blue());
        v.addSubview(Solid(Rect(10, 0, 10, 20), Color::Red()));
    });
    Image::ClearCache();
    ImagePtr caps = Image::Named("caps");
    ASSERT_TRUE(caps);
    auto squeezed = MakeView<ImageView>(caps->ResizableImage(EdgeInsets{10, 10, 10, 10}));
    squeezed->setFrame(Rect(200, 0, 10, 8));
    auto frameRoot = Solid(Rect(), Color::White());
    frameRoot->addSubview(squeezed);
    driver.setRootView(frameRoot);
    Bitmap small2 = driver.Render();
    ExpectColor(small2, {202, 4}, Color::Blue());
    ExpectColor(small2, {208, 4}, Color::Red());
    for (Point outside : {Point{198, 4}, Point{213, 4}, Point{205, 10}, Point{205, 15}})
        ExpectColor(small2, outside, Color::White());
}

// A 4 x 2 pixel image read from a file: the left half red, the right half
// blue.
ImagePtr HalvesImage(const TempFolder& folder) {
    TestDriver painter({4, 2}, 1);
    auto root = Solid(Rect(), Color::Red());
    root->addSubview(Solid(Rect(2, 0, 2, 2), Color::Blue()));
    painter.setRootView(root);
    if (!painter.Render().SavePng(folder / "halves.png")) return nullptr;
    return Image::FromFile(folder / "halves.png");
}

TEST(Images, ScaledToASizeAtAScale) {
    TempFolder folder;
    ImagePtr halves = HalvesImage(folder);
    ASSERT_TRUE(halves);
    struct Case {
        Size size;
        double scale;
        int width, height;  // pixels of the result
    };
    for (const Case& c : {Case{{8, 4}, 2, 16, 8}, Case{{4, 2}, 3, 12, 6}, Case{{2, 1}, 1, 2, 1},
                          Case{{10, 3}, 1.5, 15, 5}}) {
        SCOPED_TRACE(ToString(c.size) + " at " + std::to_string(c.scale));
        ImagePtr scaled = ScaledImage(*halves, c.size, c.scale);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->scale(), c.scale);
        EXPECT_EQ(scaled->PixelWidth(), c.width);
        EXPECT_EQ(scaled->PixelHeight(), c.height);
        // Away from the seam each half keeps its colour, out to the edges.
        const int y = c.height / 2;
        for (int x : {0, c.width / 4}) {
            EXPECT_EQ(scaled->PixelAt(x, y).RedByte(), 255) << x;
            EXPECT_EQ(scaled->PixelAt(x, y).BlueByte(), 0) << x;
        }
        for (int x : {c.width - 1 - c.width / 4, c.width - 1}) {
            EXPECT_EQ(scaled->PixelAt(x, y).BlueByte(), 255) << x;
            EXPECT_EQ(scaled->PixelAt(x, y).RedByte(), 0) << x;
        }
        EXPECT_EQ(scaled->PixelAt(c.width - 1, c.height - 1).AlphaByte(), 255);
    }
    EXPECT_EQ(ScaledImage(*halves, {0, 4}, 2), nullptr);
    EXPECT_EQ(ScaledImage(*halves, {4, 4}, 0), nullptr);
}

TEST(Images, MadeAtTheShownSizeTheyAreCopiedOntoWholePixels) {
    // The halves drawn a fraction of a pixel off its size and off the pixel grid: the pixels
    // come out as they are, with no blur at the seam or the edges. Well off
    // its size it is scaled as before.
    TempFolder folder;
    ImagePtr halves = HalvesImage(folder);
    ASSERT_TRUE(halves);
    struct Case {
        Rect rect;
        double scale;
        std::vector<std::pair<Point, Color>> pixels;  // device pixels' centres
    };
    const Color red = Color::Red(), blue = Color::Blue(), white = Color::White();
    for (const Case& c : {
             Case{Rect(0.4, 0.3, 4.03, 1.98),
                  1,
                  {{{0.5, 0.5}, red},
                   {{1.5, 1.5}, red},
                   {{2.5, 0.5}, blue},
                   {{3.5, 1.5}, blue},
                   {{4.5, 0.5}, white}}},
             Case{Rect(1.2, 0.8, 2.01, 0.98),
                  2,
                  {{{2.5, 2.5}, red},
                   {{3.5, 3.5}, red},
                   {{4.5, 2.5}, blue},
                   {{5.5, 3.5}, blue},
                   {{6.5, 2.5}, white},
                   {{1.5, 2.5}, white}}},
             Case{Rect(0, 0, 8, 2), 1, {{{0.5, 0.5}, red}, {{7.5, 1.5}, blue}}},
         }) {
        SCOPED_TRACE(ToString(c.rect) + " at " + std::to_string(c.scale));
        auto root = Solid(Rect(0, 0, 10, 5), white);
        root->addSubview(std::make_shared<PaintView>(
            Rect(0, 0, 10, 5), [&](DrawContext& ctx) { ctx.DrawImage(*halves, c.rect); }));
        Bitmap bmp = RenderViewToBitmap(*root, c.scale);
        for (const auto& [pixel, color] : c.pixels)
            ExpectColor(bmp, {pixel.x / c.scale, pixel.y / c.scale}, color, 1);
    }
}

}  // namespace
