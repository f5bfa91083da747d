#include "ui/image_view.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

ImageView::ImageView(ImagePtr image) : m_image(std::move(image)) {
    if (m_image) setFrame(Rect({0, 0}, m_image->size()));
}

void ImageView::setImage(ImagePtr image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size) const { return m_image ? m_image->size() : Size{}; }

Rect ImageView::PlaceImage(Size image, const Rect& b, ContentMode mode) {
    if (image.width <= 0 || image.height <= 0) return b;
    switch (mode) {
        case ContentMode::kScaleToFill:
            return b;
        case ContentMode::kCenter:
            return {b.MidX() - image.width / 2, b.MidY() - image.height / 2, image.width,
                    image.height};
        case ContentMode::kScaleAspectFit:
        case ContentMode::kScaleAspectFill: {
            double sx = b.width() / image.width, sy = b.height() / image.height;
            double s = mode == ContentMode::kScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double w = image.width * s, h = image.height * s;
            return {b.MidX() - w / 2, b.MidY() - h / 2, w, h};
        }
    }
    return b;
}

void ImageView::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx || !m_image) return;
    ctx->DrawImage(*m_image, PlaceImage(m_image->size(), bounds(), m_mode));
}

}  // namespace ui
