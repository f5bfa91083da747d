// Single parts of a view's frame and centre, and text measuring within
// limits.
#pragma once

#include <string>

#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/view.h"

namespace shell {

// Each setter replaces its one part and writes the whole frame (or
// centre) back; the other parts stay.
double x(const ui::View& view);
double y(const ui::View& view);
double width(const ui::View& view);
double height(const ui::View& view);
ui::Size size(const ui::View& view);
ui::Point origin(const ui::View& view);
double centerX(const ui::View& view);
double centerY(const ui::View& view);
void setX(ui::View& view, double value);
void setY(ui::View& view, double value);
void setWidth(ui::View& view, double value);
void setHeight(ui::View& view, double value);
void setSize(ui::View& view, ui::Size value);
void setOrigin(ui::View& view, ui::Point value);
void setCenterX(ui::View& view, double value);
void setCenterY(ui::View& view, double value);

// The bounding size of the text in the font, laid out within maxSize (words
// wrapped at its width, the height cut at its height).
ui::Size sizeWithFont(const std::string& text, const ui::Font& font, ui::Size maxSize);
// Laid out within a width, unbounded in height.
ui::Size sizeWithfont(const std::string& text, const ui::Font& font, double maxX);
// Unbounded: one line per paragraph.
ui::Size sizeWithfont(const std::string& text, const ui::Font& font);

}  // namespace shell
