// Images: pixels with a scale (points = pixels / scale), found by name in the
// bundle's resource folder with @2x/@3x variants, and stretchable images
// whose caps keep their size while the middle stretches (button backgrounds).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

// The decoded pixels; defined by the Qt back end.
struct ImagePixels;

class Image : public std::enable_shared_from_this<Image> {
public:
    // The image of that name from the bundle's resource folder
    // (platform::Folders::Resources()). Without an extension ".png" is
    // assumed. Variants are tried best first for the screen scale: on a 3x
    // screen name@3x, name@2x, name; on 2x name@2x, name@3x, name; on 1x
    // name, name@2x, name@3x. Images are cached by name; nullptr when none
    // exists or it cannot be decoded.
    static std::shared_ptr<const Image> Named(const std::string& name);
    // An image file at a path; the scale comes from an @2x/@3x suffix.
    static std::shared_ptr<const Image> FromFile(const std::string& path);
    // The same image decoded for a place of `fit` points at `scale` pixels
    // a point: its size in points fitted into `fit` (aspect kept, never
    // enlarged) and at most that many pixels, a large photo decoded
    // straight at the size shown rather than whole. Its name is the path.
    // Touches no cache: safe on any thread.
    static std::shared_ptr<const Image> FromFileFitting(const std::string& path, Size fit,
                                                        double scale);
    // A solid image of a size in points.
    static std::shared_ptr<const Image> Solid(Color color, Size size, double scale = 1);

    // The scale that Named prefers (the screen's), 2 by default.
    static void SetScreenScale(double scale);
    static double ScreenScale();
    // Forgets the images Named has cached (after the resource folder moved).
    static void ClearCache();

    Size size() const;  // in points
    double scale() const { return m_scale; }
    const std::string& name() const { return m_name; }
    // Insets that keep their size when the image is drawn larger.
    const EdgeInsets& capInsets() const { return m_caps; }
    bool IsStretchable() const { return m_caps != EdgeInsets{}; }

    // The same pixels, stretched around the middle: a left cap of leftCap
    // points, a right cap of width - leftCap - 1, and the same for the
    // top (a cap of 0 stretches the whole axis).
    std::shared_ptr<const Image> StretchableImage(int leftCap, int topCap) const;
    std::shared_ptr<const Image> ResizableImage(const EdgeInsets& caps) const;

    // The colour of a pixel (pixel coordinates), for tests.
    Color PixelAt(int x, int y) const;
    int PixelWidth() const;
    int PixelHeight() const;
    const std::shared_ptr<const ImagePixels>& pixels() const { return m_pixels; }

    Image(std::shared_ptr<const ImagePixels> pixels, double scale, std::string name);

private:
    std::shared_ptr<const ImagePixels> m_pixels;
    double m_scale;
    std::string m_name;
    EdgeInsets m_caps;
};

using ImagePtr = std::shared_ptr<const Image>;

// The image drawn into a new one of a size in points at a scale (pixels a
// point), as DrawImage draws it into a rectangle of that size: smoothly
// scaled, a stretchable image keeping its caps. The result has the scale
// and a name of its own; nullptr for an empty size or an image without
// pixels.
ImagePtr ScaledImage(const Image& image, Size size, double scale);

// The image used as a mask: a new one of its size and scale whose pixels
// are the colour at the image's own opacity (an icon tinted to a text
// colour). nullptr for an image without pixels.
ImagePtr TintedImage(const Image& image, Color color);

// Image bytes of any format the back end reads (PNG, JPEG, GIF, BMP, ...)
// written again as PNG; nothing for bytes that are no image, or an image
// wider or taller than kMaxEncodedImageSide pixels.
inline constexpr int kMaxEncodedImageSide = 4096;
std::optional<std::string> EncodeAsPng(const std::string& bytes);

// Decoding and pixel access, served by the Qt back end. No picture whose
// header states more than kMaxDecodedImagePixels pixels (128 MiB at four
// bytes a pixel) is decoded, from a file or from bytes, nor one whose
// header states no size: nullptr (or no pixels) for them.
inline constexpr int64_t kMaxDecodedImagePixels = int64_t(32) << 20;
std::shared_ptr<const ImagePixels> DecodeImageFile(const std::string& path);
// A file decoded at no more than maxWidth x maxHeight pixels (aspect kept,
// never enlarged); its own pixel size too.
struct FittedPixels {
    std::shared_ptr<const ImagePixels> pixels;
    int fileWidth = 0;
    int fileHeight = 0;
};
FittedPixels DecodeImageFileFitting(const std::string& path, int maxWidth, int maxHeight);
std::shared_ptr<const ImagePixels> MakeSolidPixels(Color color, int width, int height);
int PixelsWidth(const ImagePixels& pixels);
int PixelsHeight(const ImagePixels& pixels);
Color PixelsAt(const ImagePixels& pixels, int x, int y);

}  // namespace ui
