// Pictures decoded from and encoded to bytes with Qt's image I/O.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/image_encoding.h"
#include "ui/qt_painter_context.h"

namespace ui {
namespace {

std::optional<std::string> Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer out(&bytes);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, format, quality)) return std::nullopt;
    return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

ImagePtr ImageFromBytes(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer in(&data);
    if (!in.open(QIODevice::ReadOnly)) return nullptr;
    QImageReader reader(&in);
    // The size the header states is checked before any pixel is decoded:
    // a few bytes must not ask for gigabytes.
    if (!MayDecode(reader, kMaxEncodedImageSide)) return nullptr;
    const QImage image = reader.read();
    if (!DecodedWithinLimits(image, kMaxEncodedImageSide)) return nullptr;
    return ImageFromQImage(image, 1);
}

ImagePtr FittedThumbnail(const Image& image, int width, int height) {
    if (!image.pixels() || width <= 0 || height <= 0) return nullptr;
    const QImage& source = QImageOf(*image.pixels());
    if (source.width() <= 0 || source.height() <= 0) return nullptr;
    EnsureQtApplication(true);
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const double iw = source.width(), ih = source.height();
    QRectF target;
    if (double(width) / height > iw / ih) {
        const double w = height * iw / ih;
        target = QRectF((width - w) / 2, 0, w, height);
    } else {
        const double h = width * ih / iw;
        target = QRectF(0, (height - h) / 2, width, h);
    }
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, source);
    }
    return ImageFromQImage(canvas, 1);
}

ImagePtr CentreSquare(const Image& image) {
    if (!image.pixels()) return nullptr;
    const QImage& source = QImageOf(*image.pixels());
    const int side = std::min(source.width(), source.height());
    if (side <= 0) return nullptr;
    return ImageFromQImage(
        source.copy((source.width() - side) / 2, (source.height() - side) / 2, side, side),
        image.scale());
}

std::optional<std::string> EncodeJpeg(const Image& image, double quality) {
    if (!image.pixels()) return std::nullopt;
    QImage flat(QImageOf(*image.pixels()).size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, QImageOf(*image.pixels()));
    }
    return Encode(flat, "JPEG", int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
}

std::optional<std::string> EncodePng(const Image& image) {
    if (!image.pixels()) return std::nullopt;
    return Encode(QImageOf(*image.pixels()), "PNG", -1);
}

}  // namespace ui
