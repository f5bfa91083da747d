// A zoomable photo view: a scroll view that shows one picture fitted into
// its bounds (aspect kept, centred). A pinch zooms it between 1 and the
// largest scale about the fingers' middle; its own double tap zooms in to
// the double-tap scale about the tapped point, or back to 1 when zoomed.
// Zoomed, the content is the bounds' size times the scale and a drag moves
// it. A change of size keeps the scale and fits the picture again. Main
// thread only.
#pragma once

#include <memory>

#include "ui/gesture.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/scroll_view.h"

namespace ui {

class ZoomImageView : public ScrollView {
public:
    ZoomImageView(const Rect& frame, ImagePtr image);
    ~ZoomImageView() override;
    std::string className() const override { return "ZoomImageView"; }

    static constexpr double kMaximumZoomScale = 3;
    static constexpr double kDoubleTapZoomScale = 2;

    const ImagePtr& image() const { return m_imageView->image(); }
    void setImage(ImagePtr image);
    ImageView& imageView() { return *m_imageView; }

    double zoomScale() const { return m_zoom; }
    // Zooms to the scale (held between 1 and the largest) keeping the
    // content point under the anchor (a point of the view's bounds) where
    // it is on the screen, as far as the content's edges allow.
    void setZoomScale(double scale, Point anchor);
    void setZoomScale(double scale);

    // The double tap that zooms: a recogniser on the view around that waits
    // for a double tap to fail hears of it through its own double tap,
    // since this one recognises together with every other.
    const std::shared_ptr<TapGestureRecognizer>& doubleTapRecognizer() const { return m_doubleTap; }

    void layoutSubviews() override;

private:
    void PlaceImage();
    void DoubleTapped(GestureRecognizer& tap);
    void Pinched(GestureRecognizer& pinch);

    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<TapGestureRecognizer> m_doubleTap;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    double m_zoom = 1;
    double m_pinchStartZoom = 1;
    Size m_laidOutFor;
};

}  // namespace ui
