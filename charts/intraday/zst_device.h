// Device classes and text helpers the intraday chart's layout and captions
// share: the tablet, the 736-point phone, a number formatted into text and
// a label's font fitted to its width.
#pragma once

#include <cstdio>
#include <string>

#include "device/main_screen.h"
#include "ui/label.h"
#include "ui/text.h"

namespace charts::zst {

inline bool IsTablet() { return platform::GetMainScreen().idiom == platform::InterfaceIdiom::kPad; }

// A phone-class device whose main screen's longer side is exactly 736.
inline bool Is736Phone() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736.0;
}

// a on a 736-point phone, b on any other device.
inline double By736(double a, double b) { return Is736Phone() ? a : b; }

inline double TextWidth(const std::string& text, double size) {
    return text.empty() ? 0.0 : ui::MeasureText(text, ui::Font::SystemFont(size)).width;
}

inline std::string Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof(text), format, v);
    return text;
}

// Setters that leave a label alone when it already shows what they would
// set: the caption is written from inside the drawing pass, and a label
// marked again there would ask for another pass every time.
inline void SetFont(ui::Label& label, const ui::Font& font) {
    if (!(label.font() == font)) label.setFont(font);
}
inline void SetAlignment(ui::Label& label, ui::TextAlignment alignment) {
    if (label.textAlignment() != alignment) label.setTextAlignment(alignment);
}
inline void SetFrame(ui::View& view, const ui::Rect& frame) {
    if (!(view.frame() == frame)) view.setFrame(frame);
}
// A label without width shows nothing: the renderer would still paint the
// edge of its first glyph there, so it is hidden until it has width again.
inline void ShowByWidth(ui::View& view) {
    const bool hidden = !(view.frame().width() > 0);
    if (view.isHidden() != hidden) view.setHidden(hidden);
}
inline void SetTextColour(ui::Label& label, ui::Color colour) {
    if (!(label.textColor() == colour)) label.setTextColor(colour);
}

// The largest system font from start down to 8 points in which the label's
// text is at most limit wide; 8 is taken without measuring.
inline void FitFont(ui::Label& label, double start, double limit) {
    double s = start;
    while (s > 8 && TextWidth(label.text(), s) > limit) s -= 1;
    SetFont(label, ui::Font::SystemFont(s < 8 ? 8 : s));
}

}  // namespace charts::zst
