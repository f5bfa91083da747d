// The recording overlay: over the whole window, a count-down from 60 in a
// turning ring, the title "录音时限" and a hint below; it takes no touches,
// so the finger held on the record button keeps its button. One overlay
// exists in the process; it is laid on the key window's root view while
// shown and taken off when its fade-out ends.
#pragma once

#include <memory>
#include <string>

#include "ui/image_view.h"
#include "ui/label.h"
#include "voice_record_control.h"

namespace platform {
class Timer;
}

namespace chat {

class UUProgressHUD : public ui::View, public VoiceRecordHud {
public:
    static std::shared_ptr<UUProgressHUD> sharedView();
    std::string className() const override { return "UUProgressHUD"; }

    // Queued to the main loop, as the class operations are.
    void show() override;
    void changeSubTitle(const std::string& text) override;
    void dismissWithSuccess(const std::string& text) override;
    void dismissWithError(const std::string& text) override;

    // For tests and pictures: the labels as shown (null while gone).
    const ui::Label* titleLabel() const { return m_title.get(); }
    const ui::Label* subTitleLabel() const { return m_subTitle.get(); }
    const ui::Label* centerLabel() const { return m_center.get(); }
    bool isOnScreen() const { return superview() != nullptr; }

    UUProgressHUD();
    ~UUProgressHUD() override;

private:
    void ShowNow();
    void startAnimation();
    void setState(const std::string& text);
    void dismiss(const std::string& text);

    std::shared_ptr<ui::Label> m_title, m_subTitle, m_center;
    std::shared_ptr<ui::ImageView> m_edge;
    std::shared_ptr<platform::Timer> m_timer;
    int m_angle = 0;
};

}  // namespace chat
