// A screen that cuts a square out of a picture: the picture fills the crop
// frame (the square's place on the screen), a confirm and a cancel button
// below it. Confirm hands back the square of the picture the frame shows
// (its centre square at the zoom of 1 it opens with; the zoom limit is
// kept for a zooming frame); cancel hands back nothing. The screen does not
// dismiss itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/view_controller.h"

namespace ui {

class ImageCropController : public ViewController {
public:
    struct Options {
        Rect cropFrame;
        double maxZoom = 1;
        std::string confirmTitle, cancelTitle;
        Color buttonBackground = Color::Clear();
    };
    ImageCropController(ImagePtr image, Options options);

    // Told once, by the buttons.
    std::function<void(ImageCropController&, ImagePtr cropped)> onFinish;
    std::function<void(ImageCropController&)> onCancel;

    void viewDidLoad() override;
    void confirm();
    void cancel();

    const Options& options() const { return m_options; }
    Button* confirmButton() const { return m_confirm.get(); }
    Button* cancelButton() const { return m_cancel.get(); }

private:
    ImagePtr m_image;
    Options m_options;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Button> m_confirm, m_cancel;
};

}  // namespace ui
