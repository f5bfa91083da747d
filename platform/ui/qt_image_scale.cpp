// Images scaled to a size or tinted to a colour, drawn with the Qt painter
// back end.
#include <QImage>
#include <QPainter>
#include <cmath>

#include "ui/image.h"
#include "ui/qt_painter_context.h"

namespace ui {

ImagePtr ScaledImage(const Image& image, Size size, double scale) {
    if (!image.pixels() || !(scale > 0)) return nullptr;
    const int width = int(std::lround(size.width * scale));
    const int height = int(std::lround(size.height * scale));
    if (width <= 0 || height <= 0) return nullptr;
    EnsureQtApplication(true);
    QImage canvas = MakeCanvas(width, height);
    {
        QPainter painter(&canvas);
        PainterContext ctx(painter, scale);
        ctx.DrawImage(image, Rect(0, 0, width / scale, height / scale));
    }
    return ImageFromQImage(canvas, scale, image.name().empty() ? "" : image.name() + "-scaled");
}

ImagePtr TintedImage(const Image& image, Color color) {
    if (!image.pixels()) return nullptr;
    EnsureQtApplication(true);
    QImage canvas = MakeCanvas(image.PixelWidth(), image.PixelHeight());
    {
        QPainter painter(&canvas);
        PainterContext ctx(painter, image.scale());
        ctx.DrawImage(image, Rect({0, 0}, image.size()));
        // Keeps the colour where the image is opaque, at the image's alpha.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), QColor::fromRgbF(float(color.r), float(color.g),
                                                         float(color.b), float(color.a)));
    }
    return ImageFromQImage(canvas, image.scale(),
                           image.name().empty() ? "" : image.name() + "-tinted");
}

}  // namespace ui
