// Image bytes of any format Qt reads, written again as PNG.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "ui/image.h"

namespace ui {

std::optional<std::string> EncodeAsPng(const std::string& bytes) {
    QByteArray data(bytes.data(), qsizetype(bytes.size()));
    QBuffer in(&data);
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&in);
    // The size the header states is checked before any pixel is decoded: a
    // few bytes must not ask for gigabytes.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > kMaxEncodedImageSide ||
        size.height() > kMaxEncodedImageSide)
        return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    QByteArray png;
    QBuffer out(&png);
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG")) return std::nullopt;
    return std::string(png.constData(), size_t(png.size()));
}

}  // namespace ui
