// Image bytes of any format Qt reads, written again as PNG.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "ui/image.h"
#include "ui/qt_painter_context.h"

namespace ui {

std::optional<std::string> EncodeAsPng(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer in(&data);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&in);
    // The size the header states is checked before any pixel is decoded:
    // a few bytes must not ask for gigabytes.
    if (!MayDecode(reader, kMaxEncodedImageSide)) return std::nullopt;
    const QImage image = reader.read();
    if (!DecodedWithinLimits(image, kMaxEncodedImageSide)) return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) return std::nullopt;
    return std::string(png.constData(), size_t(png.size()));
}

}  // namespace ui
