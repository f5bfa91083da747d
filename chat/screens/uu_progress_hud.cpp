#include "uu_progress_hud.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "chat_style.h"
#include "ui/root_host.h"
#include "runloop/run_loop.h"

namespace chat {

namespace {

constexpr char kTitleText[] = "录音时限";
constexpr char kCountStart[] = "60";

std::shared_ptr<ui::Label> MakeLabel(ui::Size size, const ui::Font& font, ui::Color colour) {
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect{{0, 0}, size});
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setBackgroundColor(ui::Color::Clear());
    return label;
}

ui::Color Yellow() { return ui::Color::FromRgb(1, 1, 0); }

}  // namespace

std::shared_ptr<UUProgressHUD> UUProgressHUD::sharedView() {
    static std::shared_ptr<UUProgressHUD> view = std::make_shared<UUProgressHUD>();
    return view;
}

UUProgressHUD::UUProgressHUD() {
    setBackgroundColor(ui::Color::FromWhite(0, 0.5));
    setUserInteractionEnabled(false);
    setAlpha(0);
}

UUProgressHUD::~UUProgressHUD() {
    if (m_timer) m_timer->Invalidate();
}

void UUProgressHUD::show() {
    auto self = std::static_pointer_cast<UUProgressHUD>(shared_from_this());
    platform::RunLoop::Main().Post([self] { self->ShowNow(); });
}

void UUProgressHUD::ShowNow() {
    ui::RootHost* host = ui::RootHost::KeyHost();
    if (!superview() && host && host->rootView()) host->rootView()->addSubview(shared_from_this());
    const ui::Size screen = superview() ? superview()->bounds().size : ui::Size{375, 667};
    setFrame(ui::Rect{{0, 0}, screen});
    const double cx = screen.width / 2, cy = screen.height / 2;
    if (!m_subTitle)
        m_subTitle = MakeLabel({150, 20}, ui::Font::BoldSystemFont(14), ui::Color::White());
    m_subTitle->setText(kVoiceDragEnterText);
    m_subTitle->setBackgroundColor(ui::Color::Clear());
    m_subTitle->setCenter({cx, cy + 30});
    if (!m_title) m_title = MakeLabel({150, 20}, ui::Font::BoldSystemFont(18), ui::Color::White());
    m_title->setText(kTitleText);
    m_title->setCenter({cx, cy - 30});
    if (!m_center) m_center = MakeLabel({150, 40}, ui::Font::SystemFont(30), Yellow());
    m_center->setText(kCountStart);
    m_center->setTextColor(Yellow());
    m_center->setCenter({cx, cy});
    if (!m_edge) {
        m_edge = std::make_shared<ui::ImageView>(style::BundleImage("Chat_record_circle"));
        m_edge->setFrame(ui::Rect{{0, 0}, {154, 154}});
    }
    m_edge->setCenter({cx, cy});
    for (const ui::ViewPtr& part : {ui::ViewPtr(m_edge), ui::ViewPtr(m_center),
                                    ui::ViewPtr(m_title), ui::ViewPtr(m_subTitle)})
        if (!part->superview()) addSubview(part);
    if (m_timer) m_timer->Invalidate();
    std::weak_ptr<View> weak = weak_from_this();
    m_timer = platform::RunLoop::Main().ScheduleTimer(100, true, [weak](platform::Timer&) {
        if (auto view = weak.lock())
            std::static_pointer_cast<UUProgressHUD>(view)->startAnimation();
    });
    ui::View::animate(0.5, [this] { setAlpha(1); });
}

// Every 0.1 s the ring turns back by 3 degrees and the count goes down by a
// tenth; from 10.0 down it is red.
void UUProgressHUD::startAnimation() {
    if (!m_center || !m_edge) return;
    m_angle -= 3;
    const double radians = m_angle * std::numbers::pi / 180;
    ui::View::animate(
        0.09, [this, radians] { m_edge->setTransform(ui::AffineTransform::Rotation(radians)); });
    const double count = std::atof(m_center->text().c_str());
    m_center->setTextColor(count <= 10 ? ui::Color::Red() : Yellow());
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", count - 0.1);
    m_center->setText(text);
}

void UUProgressHUD::changeSubTitle(const std::string& text) {
    auto self = std::static_pointer_cast<UUProgressHUD>(shared_from_this());
    platform::RunLoop::Main().Post([self, text] { self->setState(text); });
}

void UUProgressHUD::setState(const std::string& text) {
    if (!m_subTitle) return;
    m_subTitle->setText(text);
    m_subTitle->setBackgroundColor(text == kVoiceDragExitText ? style::DragExitSubtitle()
                                                              : ui::Color::Clear());
}

void UUProgressHUD::dismissWithSuccess(const std::string& text) { dismiss(text); }
void UUProgressHUD::dismissWithError(const std::string& text) { dismiss(text); }

void UUProgressHUD::dismiss(const std::string& text) {
    auto self = std::static_pointer_cast<UUProgressHUD>(shared_from_this());
    platform::RunLoop::Main().Post([self, text] {
        if (self->m_timer) self->m_timer->Invalidate();
        self->m_timer.reset();
        if (self->m_title) self->m_title->setText("");
        if (self->m_subTitle) self->m_subTitle->setText("");
        if (self->m_center) {
            self->m_center->setText(text);
            self->m_center->setTextColor(ui::Color::White());
        }
        const double fade = text == kVoiceTooShortText ? 1.0 : 0.6;
        ui::View::animate(
            fade, [self] { self->setAlpha(0); },
            [self](bool) {
                if (self->alpha() > 0) return;
                for (auto* part : {&self->m_center, &self->m_subTitle}) {
                    if (*part) (*part)->removeFromSuperview();
                    part->reset();
                }
                if (self->m_edge) self->m_edge->removeFromSuperview();
                self->m_edge.reset();
                self->removeFromSuperview();
            });
    });
}

}  // namespace chat
