// The zoomable photo view: the picture's place at a scale, the pinch and
// the double tap.
#include "ui/zoom_image_view.h"

#include <algorithm>

namespace ui {

ZoomImageView::ZoomImageView(const Rect& frame, ImagePtr image) : ScrollView(frame) {
    m_imageView = std::make_shared<ImageView>(std::move(image));
    m_imageView->setContentMode(ContentMode::kScaleAspectFit);
    // Touches go to the scroll view, which takes two fingers for the pinch.
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setMultipleTouchEnabled(true);

    m_doubleTap = std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& tap) { DoubleTapped(tap); });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_doubleTap->setCancelsTouchesInView(false);
    m_doubleTap->setShouldRecognizeSimultaneouslyWith(
        [](const GestureRecognizer&, const GestureRecognizer&) { return true; });
    addGestureRecognizer(m_doubleTap);

    m_pinch = std::make_shared<PinchGestureRecognizer>(
        [this](GestureRecognizer& pinch) { Pinched(pinch); });
    addGestureRecognizer(m_pinch);
    PlaceImage();
}

ZoomImageView::~ZoomImageView() = default;

void ZoomImageView::setImage(ImagePtr image) {
    m_imageView->setImage(std::move(image));
    PlaceImage();
}

void ZoomImageView::PlaceImage() {
    const Size size = bounds().size;
    const Size content{size.width * m_zoom, size.height * m_zoom};
    setContentSize(content);
    // The image view spans the content; the aspect-fit mode centres the
    // picture in it at every scale.
    m_imageView->setFrame(Rect(0, 0, content.width, content.height));
    m_laidOutFor = size;
    const Point most = MaximumOffset();
    const Point least = MinimumOffset();
    const Point now = contentOffset();
    setContentOffset(Point(std::clamp(now.x, least.x, std::max(least.x, most.x)),
                           std::clamp(now.y, least.y, std::max(least.y, most.y))));
}

void ZoomImageView::setZoomScale(double scale) {
    const Rect b = bounds();
    setZoomScale(scale, Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
}

void ZoomImageView::setZoomScale(double scale, Point anchor) {
    const double zoom = std::clamp(scale, 1.0, kMaximumZoomScale);
    if (zoom == m_zoom) return;
    const Point offset = contentOffset();
    // Where the anchor is on the screen, and where its content point goes.
    const Point onScreen(anchor.x - offset.x, anchor.y - offset.y);
    const double grow = zoom / m_zoom;
    m_zoom = zoom;
    const Size size = bounds().size;
    const Size content{size.width * m_zoom, size.height * m_zoom};
    setContentSize(content);
    m_imageView->setFrame(Rect(0, 0, content.width, content.height));
    m_laidOutFor = size;
    const Point most(std::max(0.0, content.width - size.width),
                     std::max(0.0, content.height - size.height));
    setContentOffset(Point(std::clamp(anchor.x * grow - onScreen.x, 0.0, most.x),
                           std::clamp(anchor.y * grow - onScreen.y, 0.0, most.y)));
}

void ZoomImageView::DoubleTapped(GestureRecognizer& tap) {
    if (tap.state() != GestureRecognizer::State::kEnded) return;
    if (m_zoom > 1)
        setZoomScale(1, tap.locationInView(this));
    else
        setZoomScale(kDoubleTapZoomScale, tap.locationInView(this));
}

void ZoomImageView::Pinched(GestureRecognizer& recognizer) {
    auto& pinch = static_cast<PinchGestureRecognizer&>(recognizer);
    if (pinch.state() == GestureRecognizer::State::kBegan) m_pinchStartZoom = m_zoom;
    setZoomScale(m_pinchStartZoom * pinch.scale(), pinch.centerInView(this));
}

void ZoomImageView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (bounds().size != m_laidOutFor) PlaceImage();
}

}  // namespace ui
