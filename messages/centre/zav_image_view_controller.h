// The image viewer: one picture of a message on the whole screen (the
// navigation bar hidden while it shows), zoomed with a pinch or a double
// tap, saved to the photo album with the round "保存" button, and closed
// with a single tap, which waits until a double tap is ruled out. Main
// thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/view_controller.h"
#include "ui/zoom_image_view.h"

namespace shell {
class ZavServiceLocator;
}

namespace messages {

class ZavImageViewController : public ui::ViewController {
public:
    explicit ZavImageViewController(shell::ZavServiceLocator& appDelegate);
    ~ZavImageViewController() override;

    // The picture file's full path, set before the view loads.
    std::string imagePath;
    void setImagePath(std::string path) { imagePath = std::move(path); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void btnSaveClick();
    void singleTapHandler();
    void doubleTap();
    void dismss(ui::AlertView& alert);

    // How long the saved notice stays, in milliseconds.
    static constexpr int64_t kSavedNoticeMillis = 1000;

    // For the tests and the tour.
    ui::ZoomImageView* photoView() const { return m_photoView.get(); }
    ui::Button* saveButton() const { return m_saveButton.get(); }

private:
    void SetBarsHidden(bool hidden);

    shell::ZavServiceLocator& m_appDelegate;
    std::shared_ptr<ui::ZoomImageView> m_photoView;
    std::shared_ptr<ui::Button> m_saveButton;
    std::shared_ptr<ui::TapGestureRecognizer> m_singleTap;
    std::shared_ptr<ui::TapGestureRecognizer> m_doubleTap;
};

inline constexpr char kImageViewerScreenKey[] = "ZavImageViewController";

}  // namespace messages
