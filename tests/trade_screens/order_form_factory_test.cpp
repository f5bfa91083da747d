// The order screens' control makers: find-or-create by tag, what a reuse
// keeps and what it changes, a reused button firing once, and the small
// services (solid images, scale-and-crop, hexadecimal colours, days).
#include <gtest/gtest.h>

#include <time.h>

#include "scoped_time_zone.h"
#include "ui_factory.h"

namespace {

using trade::Factory;

TEST(OrderFormFactoryTest, MakersFindByTagAndAReusedButtonFiresOnce) {
    auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 320, 480));
    auto inner = ui::MakeView<ui::View>(ui::Rect(0, 0, 100, 100));
    root->addSubview(inner);
    int taps = 0;
    ui::Button* first =
        Factory::Button(ui::Rect(0, 0, 10, 10), 7, *inner, [&](ui::Button&) { ++taps; });
    ui::Button* again =
        Factory::Button(ui::Rect(5, 5, 20, 20), 7, *root, [&](ui::Button&) { taps += 10; });
    EXPECT_EQ(first, again) << "found in the tree at any depth";
    EXPECT_EQ(again->frame(), ui::Rect(5, 5, 20, 20));
    again->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    EXPECT_EQ(taps, 10) << "the action is replaced, not added";
    EXPECT_EQ(Factory::Label(ui::Rect(), *root, 7, "x"), nullptr) << "the tag is a button's";

    ui::View* view = Factory::View(ui::Rect(0, 0, 5, 5), *root, 8, ui::Color::Red());
    Factory::View(ui::Rect(0, 0, 6, 6), *root, 8, ui::Color::Green());
    EXPECT_EQ(view->backgroundColor(), ui::Color::Red()) << "the first colour stays";
    ui::View* line = Factory::LineView(ui::Rect(0, 0, 5, 1), *root, 9, ui::Color::Red());
    Factory::LineView(ui::Rect(0, 0, 5, 1), *root, 9, ui::Color::Green());
    EXPECT_EQ(line->backgroundColor(), ui::Color::Green());
    EXPECT_EQ(Factory::LineView(ui::Rect(), *root, 10)->backgroundColor(),
              Factory::ColorWithHexString("#e0e0e0"));

    ui::Label* label = Factory::Label(ui::Rect(0, 0, 50, 20), *root, 11, "a");
    EXPECT_EQ(label->numberOfLines(), 1);
    Factory::Label(ui::Rect(0, 0, 50, 20), *root, 11, "b", ui::Font::SystemFont(12),
                   ui::Color::Black(), ui::TextAlignment::kCenter);
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->text(), "b");

    for (int i = 0; i < 2; ++i)
        Factory::IconTextField(ui::Rect(10, 40.0 * i, 200, 40), *root, 12, nullptr, "p",
                               Factory::FieldStyle());
    int boxes = 0, icons = 0;
    for (const auto& sub : root->subviews()) boxes += sub->tag() == 99999;
    if (ui::View* box = root->viewWithTag(99999))
        for (const auto& sub : box->subviews()) icons += sub->tag() == 99998;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(root->viewWithTag(12)->frame(), ui::Rect(40, 40, 160, 40));
}

TEST(OrderFormFactoryTest, ButtonsOfColoursAndBorders) {
    auto root = ui::MakeView<ui::View>(ui::Rect(0, 0, 320, 480));
    const ui::ImagePtr image = Factory::ButtonImage(ui::Rect(10, 10, 40, 20), ui::Color::Red());
    EXPECT_EQ(image->size(), ui::Size(40, 20)) << "the origin plays no part";
    struct {
        double radius, corner;
    } cases[] = {{1.0, 2.0}, {6.0, 6.0}};
    int tag = 20;
    for (const auto& c : cases) {
        ui::Button* button = Factory::BorderedButton(
            ui::Rect(0, 0, 80, 30), "t", ui::Font::SystemFont(12), ui::Color::Black(),
            ui::Color::White(), ui::Color::Red(), ui::Color::Green(), ui::Color::Black(), ++tag,
            *root, nullptr, c.radius);
        EXPECT_DOUBLE_EQ(button->cornerRadius(), c.corner);
        EXPECT_DOUBLE_EQ(button->borderWidth(), 0.5);
        EXPECT_EQ(button->backgroundImageForState(ui::kControlStateHighlighted)->size(),
                  ui::Size(80, 30));
    }
}

TEST(OrderFormFactoryTest, HexColours) {
    struct {
        const char* text;
        int r, g, b;
    } cases[] = {
        {"#e0e0e0", 224, 224, 224}, {" 0xe0e0e0\n", 224, 224, 224},
        {"0X#123456", 18, 52, 86},  {"12345600", 18, 52, 86},
        {"#12", 0, 0, 0},           {"#zz0000", 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Factory::ColorWithHexString(c.text),
                  ui::Color::FromRgb(c.r / 255.0, c.g / 255.0, c.b / 255.0, 1.0))
            << c.text;
}

TEST(OrderFormFactoryTest, ScaleAndCropAndTextHeight) {
    struct {
        ui::Size image, target;
        ui::Rect drawn;
    } cases[] = {
        {{200, 100}, {100, 100}, {-50, 0, 200, 100}},
        {{100, 200}, {100, 100}, {0, -50, 100, 200}},
        {{100, 100}, {100, 100}, {0, 0, 100, 100}},
        {{50, 50}, {100, 100}, {0, 0, 100, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(Factory::ScaleAndCropRect(c.image, c.target), c.drawn);
    EXPECT_EQ(Factory::HeightOfLabel("", 14, 100), 0);
    EXPECT_GT(Factory::HeightOfLabel("一段需要折行的文字一段需要折行的文字", 14, 60),
              Factory::HeightOfLabel("短", 14, 60));
}

TEST(OrderFormFactoryTest, DatesCompareByLocalDay) {
    ScopedTimeZone zone("CST-8");
    // 2026-12-15 00:30 and 23:30 in UTC+8, and 2026-12-16 00:10.
    const int64_t early = 1'797'265'800'000, late = early + 23 * 3'600'000,
                  next = early + 24 * 3'600'000 - 20 * 60'000;
    EXPECT_EQ(Factory::CompareDate(early, late), 0);
    EXPECT_EQ(Factory::CompareDate(next, late), 1);
    EXPECT_EQ(Factory::CompareDate(late, next), -1);
}

}  // namespace
