#include "ui/screen_fit.h"

#include <algorithm>
#include <cmath>

#include "ui/root_host.h"

namespace ui {

Size NearestScreenClass(double widthPoints) {
    const Size classes[] = {kScreen4Inch, kScreen47Inch, kScreen55Inch};
    Size best = classes[0];
    for (const Size& c : classes)
        if (std::abs(c.width - widthPoints) <= std::abs(best.width - widthPoints)) best = c;
    return best;
}

double FitScale(Size points, Size available, double preferred) {
    if (points.width <= 0 || points.height <= 0) return preferred;
    const double fit = std::min(available.width / points.width, available.height / points.height);
    return std::max(kMinimumCanvasScale, std::min(preferred, fit));
}

CanvasShape PortraitCanvas(Size windowPixels, double classScale) {
    const Size screenClass =
        NearestScreenClass(windowPixels.width / std::max(classScale, kMinimumCanvasScale));
    CanvasShape shape;
    shape.scale =
        std::max(kMinimumCanvasScale, std::min(windowPixels.width / screenClass.width,
                                               windowPixels.height / kMinimumCanvasHeight));
    shape.points = {screenClass.width, windowPixels.height / shape.scale};
    shape.origin = {std::max(0.0, (windowPixels.width - screenClass.width * shape.scale) / 2), 0};
    return shape;
}

CanvasShape LandscapeCanvas(Size windowPixels, Size screenClass) {
    CanvasShape shape;
    shape.scale =
        std::max(kMinimumCanvasScale, std::min(windowPixels.height / screenClass.width,
                                               windowPixels.width / kMinimumCanvasHeight));
    shape.points = {windowPixels.width / shape.scale, screenClass.width};
    shape.origin = {0, std::max(0.0, (windowPixels.height - screenClass.width * shape.scale) / 2)};
    return shape;
}

}  // namespace ui
