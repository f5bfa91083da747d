// The image viewer: its view, its taps, and saving to the album.
#include "zav_image_view_controller.h"

#include "colour_info.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "ui/navigation_controller.h"
#include "ui/photo_album.h"
#include "zav_service_locator.h"
#include "frame_theme.h"

namespace messages {

ZavImageViewController::ZavImageViewController(shell::ZavServiceLocator& appDelegate)
    : m_appDelegate(appDelegate) {}

ZavImageViewController::~ZavImageViewController() { platform::RunLoop::Main().CancelDelayed(this); }

void ZavImageViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colours = m_appDelegate.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              ui::Color::Black());
    const ui::Color text = shell::TableColour(colours.get(), core::ColourProperty::table_TextColor,
                                              ui::Color::White());
    view()->setBackgroundColor(back);

    // A missing file or one that is no picture leaves the photo view empty.
    const ui::Rect bounds = view()->bounds();
    m_photoView = std::make_shared<ui::ZoomImageView>(bounds, ui::Image::FromFile(imagePath));
    m_photoView->setBackgroundColor(back);
    m_photoView->setAutoresizingMask(
        ui::kAutoresizingFlexibleLeftMargin | ui::kAutoresizingFlexibleWidth |
        ui::kAutoresizingFlexibleRightMargin | ui::kAutoresizingFlexibleTopMargin |
        ui::kAutoresizingFlexibleHeight | ui::kAutoresizingFlexibleBottomMargin);
    m_photoView->setBounces(false);
    view()->addSubview(m_photoView);

    m_saveButton = std::make_shared<ui::Button>(
        ui::Rect(bounds.size.width - 60, bounds.size.height - 60, 40, 40));
    m_saveButton->setTitle(shell::DisplayText("保存"), ui::kControlStateNormal);
    m_saveButton->setTitleFont(ui::Font::SystemFont(14));
    m_saveButton->setTitleColor(text, ui::kControlStateNormal);
    m_saveButton->setCornerRadius(20);
    m_saveButton->setBorderWidth(0.5);
    m_saveButton->setBorderColor(text);
    m_saveButton->setAutoresizingMask(ui::kAutoresizingFlexibleLeftMargin |
                                      ui::kAutoresizingFlexibleTopMargin);
    m_saveButton->addTarget([this](ui::Button&) { btnSaveClick(); },
                            ui::kControlEventTouchUpInside);
    view()->addSubview(m_saveButton);

    // A single tap closes the viewer once a double tap is ruled out; the
    // double tap zooms (the photo view's own).
    m_doubleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
        if (tap.state() == ui::GestureRecognizer::State::kEnded) doubleTap();
    });
    m_doubleTap->setNumberOfTapsRequired(2);
    m_singleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer& tap) {
        // A tap on the save button is the button's, as a control's tap is.
        if (tap.state() != ui::GestureRecognizer::State::kEnded) return;
        if (m_saveButton &&
            m_saveButton->pointInside(tap.locationInView(m_saveButton.get()), nullptr))
            return;
        singleTapHandler();
    });
    m_singleTap->requireGestureRecognizerToFail(m_doubleTap);
    view()->addGestureRecognizer(m_singleTap);
    view()->addGestureRecognizer(m_doubleTap);
}

void ZavImageViewController::SetBarsHidden(bool hidden) {
    // The navigation bar carries the status strip: both go together.
    if (ui::NavigationController* nav = navigationController()) nav->setNavigationBarHidden(hidden);
}

void ZavImageViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    SetBarsHidden(true);
}

void ZavImageViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    SetBarsHidden(false);
}

void ZavImageViewController::singleTapHandler() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavImageViewController::doubleTap() {}

void ZavImageViewController::btnSaveClick() {
    // A picture that did not load has nothing to save: the user is told
    // so instead of being told it was saved.
    ui::ImagePtr picture = ui::Image::FromFile(imagePath);
    if (!picture) {
        m_appDelegate.ShowStatusBarNotification(shell::DisplayText("图片不存在"));
        return;
    }
    ui::WriteImageToSavedPhotosAlbum(picture);
    auto alert = std::make_shared<ui::AlertView>(shell::DisplayText("存储成功"),
                                                 shell::DisplayText("已保存至相册"), nullptr, "");
    alert->show();
    std::weak_ptr<ui::AlertView> shown = alert;
    platform::RunLoop::Main().PostDelayed(
        kSavedNoticeMillis,
        [this, shown] {
            if (std::shared_ptr<ui::AlertView> a = shown.lock()) dismss(*a);
        },
        this);
}

void ZavImageViewController::dismss(ui::AlertView& alert) {
    alert.dismissWithClickedButtonIndex(0, true);
}

}  // namespace messages
