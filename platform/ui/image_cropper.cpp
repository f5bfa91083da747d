#include "ui/image_cropper.h"

#include "ui/image_encoding.h"

namespace ui {

ImageCropController::ImageCropController(ImagePtr image, Options options)
    : m_image(std::move(image)), m_options(std::move(options)) {}

void ImageCropController::viewDidLoad() {
    View* root = view();
    root->setBackgroundColor(Color::Black());
    m_imageView = std::make_shared<ImageView>(m_image);
    m_imageView->setContentMode(ContentMode::kScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setFrame(m_options.cropFrame);
    root->addSubview(m_imageView);
    const Rect& f = m_options.cropFrame;
    const double y = f.origin.y + f.size.height + 20, w = f.size.width / 2;
    auto make = [&](const std::string& title, double x, std::function<void()> action) {
        auto button = std::make_shared<Button>(Rect(x, y, w, 44));
        button->setTitle(title, kControlStateNormal);
        button->setTitleColor(Color::White(), kControlStateNormal);
        button->setBackgroundColor(m_options.buttonBackground);
        button->addTarget([action = std::move(action)](Button&) { action(); },
                          kControlEventTouchUpInside);
        root->addSubview(button);
        return button;
    };
    m_cancel = make(m_options.cancelTitle, f.origin.x, [this] { cancel(); });
    m_confirm = make(m_options.confirmTitle, f.origin.x + w, [this] { confirm(); });
}

void ImageCropController::confirm() {
    auto finish = std::move(onFinish);
    onFinish = nullptr;
    onCancel = nullptr;
    if (finish) finish(*this, m_image ? CentreSquare(*m_image) : nullptr);
}

void ImageCropController::cancel() {
    auto cancelled = std::move(onCancel);
    onFinish = nullptr;
    onCancel = nullptr;
    if (cancelled) cancelled(*this);
}

}  // namespace ui
