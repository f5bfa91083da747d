// Pictures as bytes: decoding any format the back end reads, a thumbnail
// fitted into an exact pixel size, the centre square of a picture, and the
// JPEG (at a quality) and PNG encodings of an image. Photos chosen by the
// user go to servers and caches this way.
#pragma once

#include <optional>
#include <string>

#include "ui/image.h"

namespace ui {

// The picture of the bytes at scale 1; nullptr for bytes that are no image
// or a picture wider or taller than kMaxEncodedImageSide pixels.
ImagePtr ImageFromBytes(const std::string& bytes);
// A canvas of exactly width x height pixels (scale 1), transparent, with
// the image drawn into it scaled to fit without distortion and centred:
// the full height and a centred band of the width when the canvas is
// relatively wider than the image, else the full width and a centred band
// of the height. nullptr for an empty size or an image without pixels.
ImagePtr FittedThumbnail(const Image& image, int width, int height);
// The centred square of the image whose side is its shorter side, in its
// own pixels and scale.
ImagePtr CentreSquare(const Image& image);
// The image's pixels as JPEG at a quality from 0 to 1 (transparent pixels
// over white) or as PNG; nothing for an image without pixels.
std::optional<std::string> EncodeJpeg(const Image& image, double quality);
std::optional<std::string> EncodePng(const Image& image);

}  // namespace ui
