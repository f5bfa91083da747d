// Headless rendering: a view tree drawn into pixels with Qt's offscreen
// platform (no display server), saved as PNG or read pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

class RootHost;
class View;

class Bitmap {
public:
    Bitmap();
    ~Bitmap();
    Bitmap(Bitmap&&) noexcept;
    Bitmap& operator=(Bitmap&&) noexcept;

    int width() const;   // pixels
    int height() const;  // pixels
    double scale() const { return m_scale; }
    bool IsNull() const { return width() == 0; }
    // The colour at a pixel; clear outside the bitmap.
    Color PixelAt(int x, int y) const;
    // The colour of the pixel under a point (points times the scale).
    Color ColorAtPoint(Point p) const;
    bool SavePng(const std::string& path) const;
    // The pixels encoded as a PNG or a JPEG (quality 0 to 100, 0 the
    // strongest compression) file's bytes; empty for a null bitmap.
    std::vector<uint8_t> EncodePng() const;
    std::vector<uint8_t> EncodeJpeg(int quality) const;

    struct Pixels;
    Bitmap(std::unique_ptr<Pixels> pixels, double scale);
    Pixels* pixels() const { return m_pixels.get(); }

private:
    std::unique_ptr<Pixels> m_pixels;
    double m_scale = 1;
};

// Draws the host's tree (after its layout pass) at the host's scale.
Bitmap RenderToBitmap(RootHost& host);
// Draws one view and its subviews, as a root of that size, at a scale.
Bitmap RenderViewToBitmap(View& view, double scale);
// Brings a bitmap of the host's screen up to date by painting only the part
// that changed since it was last painted (all of it when the bitmap is null
// or of another size), as the window does; answers that part in pixels.
std::vector<Rect> RenderChanges(RootHost& host, Bitmap& bitmap);
// Renders a host's tree straight to a PNG file; false when it cannot write.
bool RenderToPng(RootHost& host, const std::string& path);

}  // namespace ui
