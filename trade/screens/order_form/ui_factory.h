// Makers of the plain controls of the order-entry screens, each in one
// call: buttons, plain and rounded views, lines, a dashed line, image
// views, labels and text fields; and the small services beside them (solid
// images, the rectangle of a scale-and-crop, the height of wrapped text, a
// colour from a hexadecimal text, a comparison of two dates by local day).
//
// Every maker that takes a superview and a tag finds the control carrying
// the tag anywhere in the superview's tree and creates it only when none
// does, so a screen can call the same makers on every layout pass: the
// first pass creates, later passes move and update. A reused button
// replaces its action instead of adding a second one, so a tap never fires
// twice. A maker answers nullptr when the tag is taken by a control of
// another kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/view.h"

namespace trade {

class Factory {
public:
    using Action = ui::Button::Action;
    using TapAction = std::function<void()>;

    // ---- Buttons ----
    // The base maker: the frame, the action for the events, the tag.
    static ui::Button* Button(const ui::Rect& frame, int tag, ui::View& superview, Action action,
                              unsigned events = ui::kControlEventTouchUpInside);
    // A title of one font in both states, a title colour for each.
    static ui::Button* TitledButton(const ui::Rect& frame, const std::string& text,
                                    const ui::Font& font, ui::Color normal, ui::Color highlighted,
                                    int tag, ui::View& superview, Action action);
    // Foreground images of the normal and the highlighted state.
    static ui::Button* ImageButton(const ui::Rect& frame, ui::ImagePtr normal,
                                   ui::ImagePtr highlighted, int tag, ui::View& superview,
                                   Action action);
    // A titled button on solid backgrounds of its size, one per state; with a
    // radius its corners are rounded and clip.
    static ui::Button* TwoColourButton(const ui::Rect& frame, const std::string& text,
                                       const ui::Font& font, ui::Color normal,
                                       ui::Color highlighted, ui::Color normalBack,
                                       ui::Color highlightedBack, int tag, ui::View& superview,
                                       Action action, std::optional<double> radius = {});
    // The two-colour button with a 0.5-point border; a radius rounds its
    // corners by at least 2 points.
    static ui::Button* BorderedButton(const ui::Rect& frame, const std::string& text,
                                      const ui::Font& font, ui::Color normal, ui::Color highlighted,
                                      ui::Color normalBack, ui::Color highlightedBack,
                                      ui::Color border, int tag, ui::View& superview, Action action,
                                      std::optional<double> radius = {});

    // ---- Views and lines ----
    // A view of a background colour: the first colour stays on reuse.
    static ui::View* View(const ui::Rect& frame, ui::View& superview, int tag, ui::Color back,
                          std::optional<double> radius = {});
    // A line: its colour is set on every call ("#e0e0e0" by default).
    static ui::View* LineView(const ui::Rect& frame, ui::View& superview, int tag,
                              std::optional<ui::Color> colour = {});
    // A new dashed line across the frame, dashes of `width` then gaps of
    // `space`, one point thick; it takes no tag.
    static ui::ImageView* DashedLine(const ui::Rect& frame, ui::View& superview, double space,
                                     double width, ui::Color colour);

    // ---- Image views ----
    // An image view of an image; with a radius rounded and clipping; with a
    // tap action it takes touches and runs it on a tap.
    static ui::ImageView* ImageView(ui::ImagePtr image, int tag, const ui::Rect& frame,
                                    ui::View& superview, std::optional<double> radius = {},
                                    TapAction tap = {});

    // ---- Labels ----
    // One line on a clear background.
    static ui::Label* Label(const ui::Rect& frame, ui::View& superview, int tag,
                            const std::string& text);
    // A font, colour and alignment, as many lines as the text needs.
    static ui::Label* Label(const ui::Rect& frame, ui::View& superview, int tag,
                            const std::string& text, const ui::Font& font, ui::Color colour,
                            ui::TextAlignment alignment,
                            std::optional<ui::LineBreakMode> breakMode = {});

    // ---- Text fields ----
    struct FieldStyle {
        std::optional<ui::Font> font;
        std::optional<ui::Color> colour;
        std::optional<ui::TextAlignment> alignment;
        ui::TextFieldDelegate* delegate = nullptr;
        bool secure = false;
    };
    static ui::TextField* TextField(const ui::Rect& frame, ui::View& superview, int tag,
                                    const std::string& placeholder, const FieldStyle& style);
    static ui::TextField* TextField(const ui::Rect& frame, ui::View& superview, int tag,
                                    const std::string& placeholder) {
        return TextField(frame, superview, tag, placeholder, FieldStyle());
    }
    // A field beside an icon in a white rounded box (tags 99999 and 99998);
    // the field stands at x 40 of the superview.
    static ui::TextField* IconTextField(const ui::Rect& frame, ui::View& superview, int tag,
                                        ui::ImagePtr icon, const std::string& placeholder,
                                        const FieldStyle& style);

    // ---- Images and services ----
    // An image of the rectangle's size (its origin plays no part) in one colour.
    static ui::ImagePtr ButtonImage(const ui::Rect& rect, ui::Color colour);
    static ui::ImagePtr ImageWithSize(ui::Size size, ui::Color colour);
    static ui::ImagePtr ImageWithColor(ui::Color colour);
    // Where an image of a size is drawn to fill a target and be cropped at
    // its centre.
    static ui::Rect ScaleAndCropRect(ui::Size image, ui::Size target);
    // The height a text needs wrapped at a width (0 for no text).
    static double HeightOfLabel(const std::string& text, double fontSize, double width);
    // "#e0e0e0", "0xE0E0E0", "0X#123456": six digits of red, green and blue
    // after the prefixes, opaque; anything after them is ignored. Black
    // for fewer than six hexadecimal digits.
    static ui::Color ColorWithHexString(const std::string& text);
    // 1 when the first time (wall milliseconds) falls on a later local day
    // than the second, 0 on the same day, -1 on an earlier one.
    static int CompareDate(int64_t firstMillis, int64_t secondMillis);
};

}  // namespace trade
