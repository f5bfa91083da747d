// Images scaled to a size, drawn with the Qt painter back end.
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

}  // namespace ui
