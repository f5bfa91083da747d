// The helpers every screen has at hand: images by name through one
// process-wide cache, the system font by size and weight, and the one-line
// size of a text.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/image.h"

namespace shell {

// The image of a name from the application's resources, kept in the cache
// from its first load on (about 300 skin and icon images a process, never
// evicted one by one); null when there is none, and then nothing is kept.
ui::ImagePtr ZavimageNamed(const std::string& name);
// Empties the cache.
void ReleaseDict();
// The loader behind the cache (ui::Image::Named unless replaced; nullptr
// goes back to it). For tests that count loads.
void SetNamedImageLoader(std::function<ui::ImagePtr(const std::string&)> loader);

// The image stretched to fill a size in points (the aspect ratio is not
// kept), at one pixel a point.
ui::ImagePtr imageScaledToSize(const ui::Image& image, ui::Size size);

// The system font of the size, bold or regular.
ui::Font zavFontOfSize(double size, bool bold);

// The size of the text on one line in the font, without a width limit.
ui::Size sizeWithMyFont(const std::string& text, const ui::Font& font);

}  // namespace shell
