// Painting only what changed: the part of the screen a change marks, the
// views asked to draw for it, cached pictures of views, and the pixels the
// partial paint gives against a whole one.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui/bitmap.h"
#include "ui/label.h"
#include "ui/recording_context.h"
#include "ui/region.h"
#include "ui/test_driver.h"

namespace {

using namespace ui;

// Draws what the test gives, counting its drawings.
class RepaintView : public View {
public:
    explicit RepaintView(const Rect& frame, std::function<void(DrawContext&)> paint = {})
        : View(frame), m_paint(std::move(paint)) {}
    void drawRect(const Rect&) override {
        if (m_paint) m_paint(*CurrentContext());
    }

private:
    std::function<void(DrawContext&)> m_paint;
};

// Whether one rectangle of the region holds the whole of r.
bool Covers(const Region& region, const Rect& r) {
    if (region.IsAll()) return true;
    for (const Rect& part : region.rects())
        if (part.Contains(r)) return true;
    return false;
}

std::string Describe(const Region& region) {
    if (region.IsAll()) return "all";
    std::string out;
    for (const Rect& r : region.rects()) out += ToString(r) + " ";
    return out;
}

TEST(Repaint, OneLabelAmongManyDrawsThatLabelAlone) {
    TestDriver driver;
    auto root = MakeView<View>();
    root->setBackgroundColor(Color::White());
    std::vector<std::shared_ptr<Label>> labels;
    // Apart by more than the room glyphs may take beside their boxes.
    for (int i = 0; i < 150; ++i) {
        auto label = MakeView<Label>(Rect(5 + (i % 5) * 74, 10 + (i / 5) * 22, 60, 12));
        label->setText("label " + std::to_string(i));
        label->setFont(Font::SystemFont(9));
        root->addSubview(label);
        labels.push_back(label);
    }
    driver.setRootView(root);
    auto first = driver.Record();
    ASSERT_EQ(first->Texts().size(), 150u);
    std::vector<int> draws;
    for (auto& l : labels) draws.push_back(l->drawCount());

    Label& changed = *labels[37];
    changed.setText("9.99");
    Region region;
    auto rec = driver.RecordChanges(&region);
    EXPECT_EQ(rec->Texts(), std::vector<std::string>{"9.99"});
    EXPECT_TRUE(Covers(region, changed.frame())) << Describe(region);
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        if (labels[i].get() == &changed) {
            EXPECT_EQ(labels[i]->drawCount(), draws[i] + 1);
            continue;
        }
        EXPECT_EQ(labels[i]->drawCount(), draws[i]);
        EXPECT_FALSE(region.Intersects(labels[i]->frame())) << Describe(region);
    }
    // The background under the label is painted again, clipped to it.
    auto fills = rec->CallsOf(DrawCall::Kind::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FALSE(fills[0]->state.clips.empty());

    // Nothing changed: nothing to paint.
    auto idle = driver.RecordChanges(&region);
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_TRUE(idle->calls().empty());
}

// A view that lays its subview out at a fixed place on every layout pass.
class RepaintFixedLayoutView : public View {
public:
    using View::View;
    void layoutSubviews() override {
        ++layouts;
        if (!subviews().empty()) subviews().front()->setFrame(Rect(10, 10, 50, 20));
    }
    int layouts = 0;
};

TEST(Repaint, LayoutSettlesWhenItSetsTheSameFramesAgain) {
    // Setting a subview's frame to the one it has changes nothing: before,
    // it asked the superview for a new layout and marked the area, so a
    // screen whose layout sets its subviews' frames laid itself out and
    // repainted on every pass.
    TestDriver driver;
    auto root = MakeView<RepaintFixedLayoutView>();
    root->addSubview(MakeView<Label>(Rect(0, 0, 1, 1)));
    driver.setRootView(root);
    driver.Record();
    const int layouts = root->layouts;
    EXPECT_GE(layouts, 1);
    Region region;
    for (int pass = 0; pass < 3; ++pass) {
        driver.RecordChanges(&region);
        EXPECT_TRUE(region.IsEmpty()) << Describe(region);
    }
    EXPECT_EQ(root->layouts, layouts);
    // The same centre, bounds or transform again: nothing either.
    View& child = *root->subviews().front();
    child.setCenter(child.center());
    child.setBounds(child.bounds());
    child.setTransform(child.transform());
    driver.RecordChanges(&region);
    EXPECT_TRUE(region.IsEmpty()) << Describe(region);
    EXPECT_EQ(root->layouts, layouts);
    // A real change lays the root out again (which puts the child back, a
    // change of its own, laid out once more) and marks the area; then all
    // is still again.
    child.setFrame(Rect(0, 0, 5, 5));
    driver.RecordChanges(&region);
    EXPECT_EQ(root->layouts, layouts + 2);
    EXPECT_EQ(child.frame(), Rect(10, 10, 50, 20));
    EXPECT_FALSE(region.IsEmpty());
    driver.RecordChanges(&region);
    EXPECT_EQ(root->layouts, layouts + 2);
    EXPECT_TRUE(region.IsEmpty()) << Describe(region);
}

TEST(Repaint, ChangesMarkWhereTheViewWasAndIsNow) {
    struct Case {
        const char* name;
        std::function<void(View& view)> change;
        Rect before, after;  // root points
    };
    // The view starts at (100,100,40,20) in a holder placed at (0,50) and
    // scaled by 2 around its middle; every place stays on the screen.
    const std::vector<Case> cases = {
        {"moved",
         [](View& v) {
             v.setCenter({150, 120});
         },
         Rect(), Rect()},
        {"resized", [](View& v) { v.setFrame(Rect(100, 100, 80, 10)); }, Rect(), Rect()},
        {"turned", [](View& v) { v.setTransform(AffineTransform::Rotation(M_PI / 2)); }, Rect(),
         Rect()},
        {"hidden", [](View& v) { v.setHidden(true); }, Rect(), Rect()},
        {"faded", [](View& v) { v.setAlpha(0.5); }, Rect(), Rect()},
        {"recoloured", [](View& v) { v.setBackgroundColor(Color::Red()); }, Rect(), Rect()},
        {"removed", [](View& v) { v.removeFromSuperview(); }, Rect(), Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDriver driver;
        auto root = MakeView<View>();
        auto holder = MakeView<View>(Rect(0, 50, 375, 300));
        holder->setTransform(AffineTransform::Scale(2, 2));
        auto view = MakeView<View>(Rect(100, 100, 40, 20));
        view->setBackgroundColor(Color::Blue());
        auto far = MakeView<RepaintView>(Rect(0, 0, 10, 10));
        holder->addSubview(view);
        root->addSubview(holder);
        root->addSubview(far);
        driver.setRootView(root);
        driver.Record();
        const Rect before = view->convertRectToView(view->bounds(), nullptr);
        c.change(*view);
        const Rect after =
            view->superview() ? view->convertRectToView(view->bounds(), nullptr) : before;
        Region region;
        driver.RecordChanges(&region);
        EXPECT_TRUE(Covers(region, before)) << ToString(before) << " in " << Describe(region);
        EXPECT_TRUE(Covers(region, after)) << ToString(after) << " in " << Describe(region);
        EXPECT_FALSE(region.Intersects(far->frame())) << Describe(region);
        EXPECT_FALSE(region.IsAll());
    }
}

TEST(Repaint, RootScrolledByItsBoundsMarksWhereItsViewsShow) {
    TestDriver driver;
    auto root = MakeView<View>();
    root->setClipsToBounds(true);
    auto row = MakeView<RepaintView>(Rect(0, 1000, 375, 40),
                                     [](DrawContext& ctx) { ctx.FillRect(Rect(0, 0, 375, 40)); });
    root->addSubview(row);
    driver.setRootView(root);
    driver.Record();
    // Scrolled so that the row shows at the top of the screen.
    root->setBounds(Rect(0, 1000, 375, 667));
    Region region;
    driver.RecordChanges(&region);
    EXPECT_TRUE(Covers(region, Rect(0, 0, 375, 667))) << Describe(region);
    row->setNeedsDisplay();
    auto rec = driver.RecordChanges(&region);
    ASSERT_EQ(region.rects().size(), 1u) << Describe(region);
    EXPECT_TRUE(region.rects()[0].Contains(Rect(0, 0, 375, 40))) << Describe(region);
    EXPECT_LT(region.rects()[0].MaxY(), 45) << Describe(region);
    EXPECT_EQ(rec->CallsOf(DrawCall::Kind::kFillRect).size(), 1u);
}

TEST(Repaint, DrawingBeyondTheBoundsIsMarkedUnlessClipped) {
    // A mark drawn 30 points right of a 20-point view.
    auto overflow = [](DrawContext& ctx) { ctx.FillRect(Rect(45, 0, 5, 5)); };
    for (bool clips : {false, true}) {
        SCOPED_TRACE(clips);
        TestDriver driver;
        auto root = MakeView<View>();
        auto view = MakeView<RepaintView>(Rect(100, 100, 20, 20), overflow);
        view->setClipsToBounds(clips);
        root->addSubview(view);
        driver.setRootView(root);
        driver.Record();
        view->setNeedsDisplay();
        Region region;
        driver.RecordChanges(&region);
        EXPECT_TRUE(Covers(region, Rect(100, 100, 20, 20)));
        EXPECT_EQ(region.Intersects(Rect(145, 100, 5, 5)), !clips) << Describe(region);
        // Moving it marks the mark's old and new places as well.
        view->setCenter({110, 210});
        driver.RecordChanges(&region);
        EXPECT_EQ(region.Intersects(Rect(145, 100, 5, 5)), !clips) << Describe(region);
        EXPECT_EQ(region.Intersects(Rect(145, 200, 5, 5)), !clips) << Describe(region);
    }
}

TEST(Repaint, PartOfAViewMarkedThroughTransforms) {
    TestDriver driver;
    auto root = MakeView<View>();
    auto holder = MakeView<View>(Rect(50, 50, 100, 100));
    holder->setBounds(Rect(0, 0, 100, 100));
    holder->setTransform(AffineTransform::Scale(2, 2));  // shows (0,0,200,200)
    auto view = MakeView<RepaintView>(Rect(0, 0, 100, 100),
                                      [](DrawContext& ctx) { ctx.FillRect(Rect(0, 0, 100, 100)); });
    holder->addSubview(view);
    root->addSubview(holder);
    driver.setRootView(root);
    driver.Record();
    view->setNeedsDisplayInRect(Rect(10, 20, 5, 5));
    Region region;
    auto rec = driver.RecordChanges(&region);
    ASSERT_EQ(region.rects().size(), 1u) << Describe(region);
    EXPECT_EQ(region.rects()[0], Rect(20, 40, 10, 10));
    EXPECT_EQ(view->drawCount(), 2);
    // The view's fill is drawn again, clipped to the marked part.
    auto fills = rec->CallsOf(DrawCall::Kind::kFillRect);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(fills[0]->state.clips.size(), 1u);
    EXPECT_EQ(fills[0]->state.clips[0]->Bounds(), Rect(20, 40, 10, 10));
}

// A chart-like cached view under a moving cross-hair.
struct ChartScreen {
    TestDriver driver{Size{200, 150}, 2};
    std::shared_ptr<View> root = MakeView<View>();
    std::shared_ptr<RepaintView> chart;
    std::shared_ptr<View> inner = MakeView<View>(Rect(150, 10, 20, 20));
    std::shared_ptr<View> crosshair = MakeView<View>(Rect(60, 0, 1, 150));

    ChartScreen() {
        root->setBackgroundColor(Color::FromBytes(16, 20, 32));
        chart = MakeView<RepaintView>(Rect(0, 0, 200, 120), [](DrawContext& ctx) {
            ctx.SetStrokeColor(Color::FromBytes(230, 60, 50));
            for (int i = 0; i < 40; ++i) {
                ctx.MoveToPoint(i * 5 + 2.3, 20 + (i % 7) * 9);
                ctx.AddLineToPoint(i * 5 + 2.3, 70 + (i % 5) * 8);
                ctx.StrokePath();
            }
            ctx.SetFillColor(Color::FromBytes(40, 180, 90).WithAlpha(0.6));
            ctx.FillEllipseInRect(Rect(20.5, 30.25, 60, 40));
        });
        chart->setCachesContents(true);
        inner->setBackgroundColor(Color::FromBytes(240, 200, 40));
        chart->addSubview(inner);
        crosshair->setBackgroundColor(Color::White().WithAlpha(0.8));
        root->addSubview(chart);
        root->addSubview(crosshair);
        driver.setRootView(root);
    }
};

TEST(Repaint, CachedViewIsComposedFromItsPictureUntilItChanges) {
    ChartScreen s;
    auto first = s.driver.Record();
    EXPECT_EQ(s.chart->layerRenderCount(), 1);
    EXPECT_EQ(first->CallsOf(DrawCall::Kind::kLayer).size(), 1u);
    EXPECT_TRUE(first->CallsOf(DrawCall::Kind::kStrokePath).empty());

    // The sibling above moves: the picture is shown again as it is.
    s.crosshair->setCenter({100.5, 75});
    Region region;
    auto moved = s.driver.RecordChanges(&region);
    EXPECT_TRUE(Covers(region, Rect(60, 0, 1, 150))) << Describe(region);
    EXPECT_TRUE(Covers(region, Rect(100, 0, 1, 150))) << Describe(region);
    EXPECT_EQ(s.chart->layerRenderCount(), 1);
    EXPECT_EQ(s.chart->drawCount(), 1);
    EXPECT_EQ(moved->CallsOf(DrawCall::Kind::kLayer).size(), region.rects().size());
    EXPECT_TRUE(moved->CallsOf(DrawCall::Kind::kStrokePath).empty());

    // Moving or fading the cached view itself keeps its picture too.
    s.chart->setCenter({100, 62});
    s.chart->setAlpha(0.9);
    s.driver.RecordChanges();
    EXPECT_EQ(s.chart->layerRenderCount(), 1);

    // Marked, or something in it changed: it is drawn again, once.
    struct Change {
        const char* name;
        std::function<void()> make;
        int draws;  // the chart's own drawRect calls after it
    };
    const std::vector<Change> changes = {
        {"marked", [&] { s.chart->setNeedsDisplay(); }, 2},
        {"subview recoloured", [&] { s.inner->setBackgroundColor(Color::Red()); }, 2},
        {"subview moved",
         [&] {
             s.inner->setCenter({20, 100});
         },
         2},
        {"subview marked", [&] { s.inner->setNeedsDisplay(); }, 2},
    };
    int layers = s.chart->layerRenderCount();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        s.driver.RecordChanges();
        EXPECT_EQ(s.chart->layerRenderCount(), ++layers);
        EXPECT_EQ(s.chart->drawCount(), c.draws);
    }
    // Left uncached, it draws straight again.
    s.chart->setCachesContents(false);
    s.chart->setNeedsDisplay();
    auto plain = s.driver.RecordChanges();
    EXPECT_TRUE(plain->CallsOf(DrawCall::Kind::kLayer).empty());
    EXPECT_EQ(plain->CallsOf(DrawCall::Kind::kStrokePath).size(), 40u);
}

// The largest difference of any colour channel between two bitmaps, in
// 1/255 steps; 255 when their sizes differ.
int LargestDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            for (double d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a})
                worst = std::max(worst, int(std::lround(std::fabs(d) * 255)));
        }
    return worst;
}

TEST(Repaint, PartialPaintsGiveTheSamePixelsAsWholeOnes) {
    ChartScreen s;
    Bitmap kept;
    auto painted = RenderChanges(s.driver, kept);
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], Rect(0, 0, 400, 300));
    // Steps that move the cross-hair and the cached chart to places off
    // the pixel grid, and change what is in it.
    const std::vector<std::function<void()>> steps = {
        [&] { s.crosshair->setCenter({100.25, 75}); },
        [&] { s.chart->setCenter({100.3, 60.7}); },
        [&] { s.inner->setBackgroundColor(Color::Blue()); },
        [&] { s.chart->setAlpha(0.7); },
        [&] { s.crosshair->setCenter({20.75, 75}); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        painted = RenderChanges(s.driver, kept);
        ASSERT_FALSE(painted.empty());
        double area = 0;
        for (const Rect& r : painted) area += r.width() * r.height();
        if (i == 0 || i == 4) {
            EXPECT_LT(area, 400 * 300 / 10);  // a thin strip or two
        }
        Bitmap whole = RenderToBitmap(s.driver);
        EXPECT_LE(LargestDifference(kept, whole), 2);
    }
    // The picture's pixels, placed off the pixel grid, against the chart
    // drawn straight (at full alpha: a faded picture fades as one).
    s.chart->setAlpha(1);
    Bitmap fromPicture = RenderToBitmap(s.driver);
    s.chart->setCachesContents(false);
    Bitmap direct = RenderToBitmap(s.driver);
    EXPECT_LE(LargestDifference(fromPicture, direct), 2);
}

TEST(Repaint, PixelRectanglesCoverTheRegionAtTheScreensRatio) {
    struct Case {
        Rect points;
        double pixelsPerPoint;
        Rect pixels;
    };
    const std::vector<Case> cases = {
        {Rect(10, 5, 3, 2), 2, Rect(20, 10, 6, 4)},
        {Rect(10.3, 5, 3, 2), 4, Rect(41, 20, 13, 8)},  // scale 2 on a screen of ratio 2
        {Rect(10.5, 0.25, 1, 0.5), 2, Rect(21, 0, 2, 2)},
        {Rect(0.1, 0.1, 0.1, 0.1), 1, Rect(0, 0, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.points));
        Region region;
        region.Add(c.points);
        auto pixels = PixelRects(region, c.pixelsPerPoint);
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels[0], c.pixels);
    }
}

TEST(Repaint, RegionJoinsNeighboursAndKeepsDistantPartsApart) {
    Region region;
    region.Add(Rect(0, 0, 10, 10));
    region.Add(Rect(5, 5, 10, 10));  // overlaps: one box
    region.Add(Rect(200, 200, 10, 10));
    ASSERT_EQ(region.rects().size(), 2u);
    EXPECT_EQ(region.rects()[0], Rect(0, 0, 15, 15));
    region.Add(Rect(0, 0, 0, 50));  // empty: ignored
    EXPECT_EQ(region.rects().size(), 2u);
    Region clipped = region.ClippedTo(Rect(0, 0, 100, 100));
    ASSERT_EQ(clipped.rects().size(), 1u);
    EXPECT_EQ(clipped.rects()[0], Rect(0, 0, 15, 15));
    for (int i = 0; i < 20; ++i) region.Add(Rect(i * 40, 500, 5, 5));
    // Too many parts: their box.
    EXPECT_LE(region.rects().size(), Region::kMaxRects);
    EXPECT_TRUE(Covers(region, Rect(760, 500, 5, 5)));
    EXPECT_TRUE(Covers(region, Rect(0, 0, 15, 15)));
}

}  // namespace
