#include <gtest/gtest.h>

#include <cmath>

#include "ui/color.h"
#include "ui/geometry.h"

namespace {

using ui::AffineTransform;
using ui::Point;
using ui::Rect;

void ExpectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

TEST(Geometry, RectEdgesContainmentAndIntersection) {
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(Point{10, 20}));
    EXPECT_FALSE(r.Contains(Point{40, 20}));  // the far edge is outside, as for pixels
    EXPECT_EQ(Rect(-5, -5, 10, 10).Standardized(), Rect(5, 5, -10, -10).Standardized());
    EXPECT_EQ(r.Intersection(Rect(30, 50, 100, 100)), Rect(30, 50, 10, 10));
    EXPECT_EQ(r.Intersection(Rect(40, 20, 5, 5)), Rect());  // touching edges do not meet
    EXPECT_EQ(r.Union(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
    EXPECT_EQ(Rect(0.5, 0.2, 1, 1).Integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(r.Inset({1, 2, 3, 4}), Rect(12, 21, 24, 36));
}

TEST(Geometry, TransformsComposeInvertAndBoundRects) {
    // Scale then translate: the translation is not scaled.
    AffineTransform t = AffineTransform::Scale(2, 3).Concat(AffineTransform::Translation(10, 20));
    ExpectNear(t.Apply({1, 1}), {12, 23});
    ExpectNear(t.Inverted()->Apply({12, 23}), {1, 1});
    // A quarter turn clockwise on the screen: +x goes to +y.
    AffineTransform q = AffineTransform::Rotation(M_PI / 2);
    ExpectNear(q.Apply({1, 0}), {0, 1});
    EXPECT_EQ(q.ApplyToRect(Rect(0, 0, 10, 20)), Rect(-20, 0, 20, 10));
    // Rotated() applies the turn before the transform it is called on.
    AffineTransform m = AffineTransform::Translation(5, 0).Rotated(M_PI / 2);
    ExpectNear(m.Apply({1, 0}), {5, 1});
    EXPECT_FALSE(AffineTransform::Scale(0, 1).Inverted().has_value());
}

TEST(Color, HexTextsOfTheConfigurationFiles) {
    struct Case {
        const char* text;
        bool valid;
        int r, g, b;
    } cases[] = {
        {"#e0e0e0", true, 224, 224, 224}, {" 0xe0e0e0\n", true, 224, 224, 224},
        {"0X#123456", true, 18, 52, 86},  {"0X#12345600", true, 18, 52, 86},
        {"FF0000", true, 255, 0, 0},      {"#12345", false, 0, 0, 0},
        {"#12345G", false, 0, 0, 0},      {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto color = ui::Color::FromHexText(c.text);
        ASSERT_EQ(color.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(color->RedByte(), c.r) << c.text;
        EXPECT_EQ(color->GreenByte(), c.g) << c.text;
        EXPECT_EQ(color->BlueByte(), c.b) << c.text;
        EXPECT_EQ(color->a, 1.0) << c.text;
    }
    EXPECT_EQ(ui::Color::FromPackedRgb(0x102030).ToArgb(), 0xff102030u);
}

}  // namespace
