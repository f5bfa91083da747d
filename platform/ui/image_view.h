// An image view: shows an image scaled into its bounds by a content mode.
#pragma once

#include "ui/image.h"
#include "ui/view.h"

namespace ui {

enum class ContentMode { kScaleToFill, kScaleAspectFit, kScaleAspectFill, kCenter };

class ImageView : public View {
public:
    using View::View;
    explicit ImageView(ImagePtr image);
    std::string className() const override { return "ImageView"; }
    std::string accessibilityText() const override { return m_image ? m_image->name() : ""; }

    const ImagePtr& image() const { return m_image; }
    void setImage(ImagePtr image);
    ContentMode contentMode() const { return m_mode; }
    void setContentMode(ContentMode mode);

    Size sizeThatFits(Size size) const override;
    void drawRect(const Rect& rect) override;

    // Where an image of a size goes in bounds by a mode.
    static Rect PlaceImage(Size image, const Rect& bounds, ContentMode mode);

private:
    ImagePtr m_image;
    ContentMode m_mode = ContentMode::kScaleToFill;
};

}  // namespace ui
