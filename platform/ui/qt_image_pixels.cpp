// Pictures in Qt's pixels: files decoded within the layer's limits, pixel
// access, solid pictures, and the layer's colours in Qt's terms.
#include <QImageReader>
#include <algorithm>

#include "ui/image.h"
#include "ui/qt_painter_context.h"

namespace ui {

struct ImagePixels {
    QImage image;
};

QColor ToQ(const Color& c) {
    return QColor::fromRgbF(float(std::clamp(c.r, 0.0, 1.0)), float(std::clamp(c.g, 0.0, 1.0)),
                            float(std::clamp(c.b, 0.0, 1.0)), float(std::clamp(c.a, 0.0, 1.0)));
}

namespace {

bool WithinLimits(const QSize& size, int maxSide) {
    if (!size.isValid() || size.isEmpty()) return false;
    if (maxSide > 0 && (size.width() > maxSide || size.height() > maxSide)) return false;
    return int64_t(size.width()) * size.height() <= kMaxDecodedImagePixels;
}

}  // namespace

bool MayDecode(QImageReader& reader, int maxSide) {
    // What one decoder may allocate for a picture, in whole megabytes, as
    // Qt counts it (four bytes a pixel whatever the format): the pixels of
    // the largest picture decoded. Qt's default differs between its
    // versions; QT_IMAGEIO_MAXALLOC in the environment overrides both.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(int(kMaxDecodedImagePixels * 4 >> 20));
        return true;
    }();
    (void)limited;
    // The size the header states, before any pixel is decoded.
    return WithinLimits(reader.size(), maxSide);
}

bool DecodedWithinLimits(const QImage& image, int maxSide) {
    // A format may decode to another size than its header states (a GIF's
    // screen is not its first frame's size).
    return !image.isNull() && WithinLimits(image.size(), maxSide);
}

std::shared_ptr<const ImagePixels> DecodeImageFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    if (!MayDecode(reader)) return nullptr;
    QImage image;
    if (!reader.read(&image) || !DecodedWithinLimits(image)) return nullptr;
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return pixels;
}

FittedPixels DecodeImageFileFitting(const std::string& path, int maxWidth, int maxHeight) {
    FittedPixels out;
    if (maxWidth <= 0 || maxHeight <= 0) return out;
    QImageReader reader(QString::fromStdString(path));
    if (!MayDecode(reader)) return out;
    const QSize stated = reader.size();
    // A decoder that can (JPEG) skips the pixels it would drop; the others
    // decode whole and are scaled after.
    const QSize fitted = stated.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio);
    const bool scaling = fitted.width() < stated.width();
    if (scaling) reader.setScaledSize(fitted.expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image) || !DecodedWithinLimits(image)) return out;
    // The picture's own size is the one decoded, unless it was scaled: a
    // format may decode to another size than its header states (a GIF's
    // screen), and such a picture is fitted here.
    const QSize size = scaling ? stated : image.size();
    if (image.width() > maxWidth || image.height() > maxHeight)
        image = image.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return out;
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.pixels = std::move(pixels);
    out.fileWidth = size.width();
    out.fileHeight = size.height();
    return out;
}

std::shared_ptr<const ImagePixels> MakeSolidPixels(Color color, int width, int height) {
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    pixels->image.fill(ToQ(color));
    return pixels;
}

ImagePtr ImageFromQImage(const QImage& image, double scale, const std::string& name) {
    auto pixels = std::make_shared<ImagePixels>();
    pixels->image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return std::make_shared<const Image>(std::move(pixels), scale, name);
}

const QImage& QImageOf(const ImagePixels& pixels) { return pixels.image; }
int PixelsWidth(const ImagePixels& pixels) { return pixels.image.width(); }
int PixelsHeight(const ImagePixels& pixels) { return pixels.image.height(); }
Color PixelsAt(const ImagePixels& pixels, int x, int y) {
    QColor c = pixels.image.pixelColor(x, y);
    return Color::FromBytes(c.red(), c.green(), c.blue(), c.alpha());
}

}  // namespace ui
