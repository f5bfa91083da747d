#include "scan_view_controller.h"

#include <algorithm>

#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"

namespace settings {

CodeScanController::CodeScanController(CodeKinds kinds, double top, bool regionOfInterest)
    : m_kinds(kinds), m_top(top), m_regionOfInterest(regionOfInterest) {}

CodeScanController::~CodeScanController() {
    if (m_timer) m_timer->Invalidate();
    StopCamera();
}

void CodeScanController::viewDidLoad() {
    setTitle(kTitle);
    navigationItem().title = kTitle;
    view()->setBackgroundColor(ui::Color::Black());
    m_preview = ui::MakeView<ui::ImageView>(view()->bounds());
    m_preview->setContentMode(ui::ContentMode::kScaleAspectFill);
    m_preview->setClipsToBounds(true);
    view()->addSubview(m_preview);
    setOverLayPickerView();
}

void CodeScanController::setOverLayPickerView() {
    num = 0;
    downOfLine = true;
    ui::View& root = *view();
    const double t = m_top;
    const ui::Color shade = ui::Color::FromRgb(0, 0, 0, 0.3);
    for (const ui::Rect& r :
         {ui::Rect(0, 0, 320, t), ui::Rect(0, t, 20, 280), ui::Rect(300, t, 20, 280),
          ui::Rect(0, t + 280, 320, 580 - t - 280)}) {
        auto part = ui::MakeView<ui::View>(r);
        part->setBackgroundColor(shade);
        root.addSubview(part);
    }
    auto frame = ui::MakeView<ui::ImageView>(ScanFrame());
    m_line = ui::MakeView<ui::ImageView>(ui::Rect(30, 10, 220, 2));
    m_line->setImage(ui::Image::Named("line.png"));
    frame->addSubview(m_line);
    root.addSubview(frame);
    for (const char* name : {"white_rectangle.png", "green_four_corner.png"}) {
        auto picture = ui::MakeView<ui::ImageView>(ScanFrame());
        picture->setImage(ui::Image::Named(name));
        root.addSubview(picture);
    }
    auto hint = ui::MakeView<ui::Label>(ui::Rect(20, t + 300, 280, 40));
    hint->setText("将二维码放入框内，即可自动扫描");
    hint->setTextColor(ui::Color::LightGray());
    hint->setTextAlignment(ui::TextAlignment::kCenter);
    hint->setBackgroundColor(ui::Color::Clear());
    root.addSubview(hint);

    m_leftButton = ui::MakeView<ui::Button>(ui::Rect(0, 0, 40, 27));
    m_leftButton->setImage(ui::Image::Named("navbar_back"), ui::kControlStateNormal);
    m_leftButton->setBackgroundColor(ui::Color::LightGray());
    m_leftButton->addTarget([this](ui::Button&) { buttonBack(); }, ui::kControlEventTouchUpInside);
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = m_leftButton;
    navigationItem().leftBarButtonItem = item;

    m_timer = platform::RunLoop::Main().ScheduleTimer(kLineMillis, true,
                                                      [this](platform::Timer&) { animation(); });
}

void CodeScanController::animation() {
    if (downOfLine) {
        ++num;
        m_line->setFrame(ui::Rect(30, 10 + 2 * num, 220, 2));
        if (2 * num == 260) downOfLine = false;
    } else {
        num = 0;
        m_line->setFrame(ui::Rect(30, 10, 220, 2));
        downOfLine = true;
    }
}

void CodeScanController::viewWillAppear(bool) {
    if (!m_done) StartCamera();
}

void CodeScanController::viewWillDisappear(bool) { StopCamera(); }

void CodeScanController::StartCamera() {
    StopCamera();
    m_feed = ui::OpenCamera();
    if (!m_feed) return;
    if (!m_feed->Start([this](const ui::GreyPicture& frame, ui::ImagePtr preview) {
            OnFrame(frame, std::move(preview));
        }))
        m_feed.reset();
}

void CodeScanController::StopCamera() {
    if (m_feed) m_feed->Stop();
    m_feed.reset();
}

std::optional<FrameRegion> CodeScanController::RegionIn(const ui::GreyPicture& frame) {
    if (!m_regionOfInterest || !isViewLoaded()) return std::nullopt;
    // The picture fills the view, cut to keep its proportions: the scan
    // frame's rect in the picture's pixels.
    const ui::Rect bounds = view()->bounds();
    if (bounds.width() <= 0 || bounds.height() <= 0) return std::nullopt;
    const double scale = std::max(bounds.width() / frame.width, bounds.height() / frame.height);
    const double offsetX = (bounds.width() - frame.width * scale) / 2;
    const double offsetY = (bounds.height() - frame.height * scale) / 2;
    const ui::Rect r = ScanFrame();
    return FrameRegion{int((r.x() - offsetX) / scale), int((r.y() - offsetY) / scale),
                       int(r.width() / scale), int(r.height() / scale)};
}

void CodeScanController::OnFrame(const ui::GreyPicture& frame, ui::ImagePtr preview) {
    if (m_done) return;
    if (m_preview && preview) m_preview->setImage(std::move(preview));
    const CodeReading reading = ReadCode(frame, m_kinds, RegionIn(frame));
    if (reading.found) Result(reading);
}

void CodeScanController::Result(const CodeReading& reading) {
    if (m_timer) m_timer->Invalidate();
    m_line->setFrame(ui::Rect(30, 10, 220, 2));
    num = 0;
    downOfLine = true;
    StopCamera();
    if (!reading.text) {
        ui::MakeView<ui::AlertView>("错误", "无效二维码", nullptr, "返回")->show();
        return;
    }
    m_done = true;
    auto keep = shared_from_this();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (passValueDelegate) passValueDelegate->passValue(reading.text);
}

void CodeScanController::buttonBack() {
    if (m_timer) m_timer->Invalidate();
    m_done = true;
    StopCamera();
    auto keep = shared_from_this();
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
    if (passValueDelegate) passValueDelegate->passValue(std::nullopt);
}

}  // namespace settings
