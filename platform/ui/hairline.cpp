#include "ui/hairline.h"

#include <cmath>

#include "ui/root_host.h"
#include "ui/view.h"

namespace ui {

double ScaleOfView(const View& view) {
    const RootHost* host = view.host();
    return host && host->scale() > 0 ? host->scale() : 1;
}

void FillHorizontalHairline(DrawContext& ctx, double x0, double x1, double y, double scale,
                            Color color) {
    if (scale <= 0) scale = 1;
    const AffineTransform& ctm = ctx.CTM();
    // The context's points map to screen points by ctm; pixels are scale
    // times finer. Snap the line's lower edge to a pixel boundary there and
    // take the line one pixel up from it.
    const double sy = ctm.d != 0 ? ctm.d : 1;
    const double deviceY = ctm.Apply({x0, y}).y;
    const double snapped = std::round(deviceY * scale) / scale;
    const double pixel = 1 / scale;
    const double userBottom = (snapped - ctm.ty) / sy;
    const double userHeight = pixel / std::abs(sy);
    ctx.SaveGState();
    ctx.SetAllowsAntialiasing(false);
    ctx.SetFillColor(color);
    ctx.FillRect(Rect(x0, userBottom - userHeight, x1 - x0, userHeight));
    ctx.RestoreGState();
}

}  // namespace ui
