// The code scanners ("二维码扫描"): the camera's picture under a darkened
// surround with a square scan frame, a scan line sweeping it every 0.02 s,
// a hint and a back button. A code read hands its text to the receiver and
// closes the scanner; a code without a text shows "无效二维码"; the back
// button hands nothing. The text is handed on as data only.
//
// ScanViewController reads every kind of code zbar reads by default but
// Interleaved 2 of 5, anywhere in the picture; AVScanViewController reads
// QR codes alone, inside the scan frame, and lays its overlay 20 points
// higher.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "code_reader.h"
#include "pass_value.h"
#include "runloop/run_loop.h"
#include "ui/button.h"
#include "ui/camera_feed.h"
#include "ui/image_view.h"
#include "ui/view_controller.h"

namespace settings {

class CodeScanController : public ui::ViewController {
public:
    static constexpr char kTitle[] = "二维码扫描";
    static constexpr int64_t kLineMillis = 20;
    ~CodeScanController() override;

    // Not held: the receiver outlives the scanner it pushed.
    void setPassValueDelegate(PassValueReceiver* receiver) { passValueDelegate = receiver; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // One tick of the scan line.
    void animation();
    void buttonBack();
    // A frame of the camera.
    void OnFrame(const ui::GreyPicture& frame, ui::ImagePtr preview);

    ui::ImageView* line() const { return m_line.get(); }
    ui::ImageView* preview() const { return m_preview.get(); }
    bool isScanning() const { return m_feed != nullptr; }
    bool isLineRunning() const { return m_timer && m_timer->IsValid(); }

protected:
    CodeScanController(CodeKinds kinds, double top, bool stopsOnResult);
    // The scan frame in the view (top y of the frame; 280 points square).
    ui::Rect ScanFrame() const { return ui::Rect(20, m_top, 280, 280); }

private:
    void setOverLayPickerView();
    void StartCamera();
    void StopCamera();
    void Result(const CodeReading& reading);
    std::optional<FrameRegion> RegionIn(const ui::GreyPicture& frame);

    const CodeKinds m_kinds;
    const double m_top;
    const bool m_regionOfInterest;
    int32_t num = 0;
    bool downOfLine = true;
    std::shared_ptr<platform::Timer> m_timer;
    std::shared_ptr<ui::ImageView> m_line, m_preview;
    std::shared_ptr<ui::Button> m_leftButton;
    std::unique_ptr<ui::CameraFeed> m_feed;
    PassValueReceiver* passValueDelegate = nullptr;
    bool m_done = false;
};

class ScanViewController : public CodeScanController {
public:
    ScanViewController() : CodeScanController(CodeKinds::kDefaultButInterleaved25, 80, false) {}
};

class AVScanViewController : public CodeScanController {
public:
    AVScanViewController() : CodeScanController(CodeKinds::kQrOnly, 60, true) {}
};

}  // namespace settings
