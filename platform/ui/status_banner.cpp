#include "ui/status_banner.h"

#include <algorithm>
#include <cmath>

#include "runloop/run_loop.h"
#include "ui/draw_context.h"

namespace ui {

namespace {
const Font kLabelFont = Font::BoldSystemFont(16);
const Font kDetailFont = Font::BoldSystemFont(12);
}  // namespace

StatusBarBanner::StatusBarBanner() {
    setBackgroundColor(Color::FromWhite(0, 0.85));
    m_image = MakeView<ImageView>();
    m_image->setContentMode(ContentMode::kScaleAspectFit);
    m_title = MakeView<Button>();
    m_title->setTitleFont(Font::SystemFont(12));
    m_title->setTitleColor(Color::White(), kControlStateNormal);
    addSubview(m_image);
    addSubview(m_title);
    m_title->addTarget(
        [this](Button&) {
            if (m_action) m_action();
        },
        kControlEventTouchUpInside);
}

StatusBarBanner::~StatusBarBanner() { platform::RunLoop::Main().CancelDelayed(this); }

void StatusBarBanner::Show(View& root, const std::string& title, ImagePtr image, double seconds,
                           std::function<void()> action) {
    platform::RunLoop::Main().CancelDelayed(this);
    m_title->setTitle(title, kControlStateNormal);
    m_image->setImage(std::move(image));
    m_image->setHidden(!m_image->image());
    m_action = std::move(action);
    m_title->setUserInteractionEnabled(m_action != nullptr);
    // Over the status bar only: the navigation bar's title just below it
    // stays readable.
    setFrame(Rect(0, 0, root.bounds().width(), std::min(m_height, kMaxHeight)));
    root.addSubview(weak_from_this().lock());  // views are made shared (MakeView)
    setNeedsLayout();
    if (seconds > 0) {
        std::weak_ptr<View> weak = weak_from_this();
        platform::RunLoop::Main().PostDelayed(
            int64_t(seconds * 1000),
            [weak] {
                if (auto self = weak.lock()) static_cast<StatusBarBanner&>(*self).Dismiss();
            },
            this);
    }
}

void StatusBarBanner::Dismiss() {
    platform::RunLoop::Main().CancelDelayed(this);
    removeFromSuperview();
}

void StatusBarBanner::layoutSubviews() {
    const Rect& b = bounds();
    double imageSide = m_image->image() ? b.height() - 4 : 0;
    m_image->setFrame(Rect(4, 2, imageSide, imageSide));
    m_title->setFrame(
        Rect(8 + imageSide, 0, std::max(0.0, b.width() - 16 - 2 * imageSide), b.height()));
}

ProgressOverlay::ProgressOverlay() = default;

ProgressOverlay::~ProgressOverlay() { platform::RunLoop::Main().CancelDelayed(this); }

void ProgressOverlay::setLabelText(const std::string& text) {
    m_label = text;
    setNeedsDisplay();
}
void ProgressOverlay::setDetailsText(const std::string& text) {
    m_detail = text;
    setNeedsDisplay();
}
void ProgressOverlay::setMargin(double margin) {
    m_margin = margin;
    setNeedsDisplay();
}
void ProgressOverlay::setYOffset(double offset) {
    m_yOffset = offset;
    setNeedsDisplay();
}

void ProgressOverlay::ShowInView(View& view) {
    platform::RunLoop::Main().CancelDelayed(this);
    setFrame(view.bounds());
    setHidden(false);
    setAlpha(1);
    view.addSubview(weak_from_this().lock());
}

void ProgressOverlay::Hide(double afterSeconds) {
    auto hide = [weak = weak_from_this()] {
        auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock());
        if (!self) return;
        self->setHidden(true);
        if (self->m_removeOnHide) self->removeFromSuperview();
    };
    platform::RunLoop::Main().CancelDelayed(this);
    if (afterSeconds <= 0)
        hide();
    else
        platform::RunLoop::Main().PostDelayed(int64_t(afterSeconds * 1000), hide, this);
}

Rect ProgressOverlay::BoxRect() const {
    const Rect& b = bounds();
    double maxText = std::max(0.0, b.width() - 4 * m_margin);
    Size label = MeasureText(m_label, kLabelFont, maxText, LineBreakMode::kTruncateTail);
    Size detail = MeasureText(m_detail, kDetailFont, maxText, LineBreakMode::kWordWrap);
    double width = std::max(label.width, detail.width) + 2 * m_margin;
    double height = label.height + detail.height + 2 * m_margin + (m_detail.empty() ? 0 : 4);
    return {b.MidX() - width / 2, b.MidY() + m_yOffset - height / 2, width, height};
}

void ProgressOverlay::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx) return;
    Rect box = BoxRect();
    ctx->SaveGState();
    ctx->SetFillColor(Color::FromWhite(0, 0.8));
    double r = 10;
    ctx->MoveToPoint(box.MinX() + r, box.MinY());
    ctx->AddArc(box.MaxX() - r, box.MinY() + r, r, -M_PI / 2, 0, true);
    ctx->AddArc(box.MaxX() - r, box.MaxY() - r, r, 0, M_PI / 2, true);
    ctx->AddArc(box.MinX() + r, box.MaxY() - r, r, M_PI / 2, M_PI, true);
    ctx->AddArc(box.MinX() + r, box.MinY() + r, r, M_PI, 3 * M_PI / 2, true);
    ctx->ClosePath();
    ctx->FillPath();
    ctx->SetTextColor(Color::White());
    Rect inner = box.Inset(m_margin, m_margin);
    Size label = MeasureText(m_label, kLabelFont, inner.width(), LineBreakMode::kTruncateTail);
    ctx->DrawTextInRect(m_label, Rect(inner.x(), inner.y(), inner.width(), label.height),
                        kLabelFont, TextAlignment::kCenter, LineBreakMode::kTruncateTail);
    if (!m_detail.empty())
        ctx->DrawTextInRect(m_detail,
                            Rect(inner.x(), inner.y() + label.height + 4, inner.width(),
                                 inner.height() - label.height - 4),
                            kDetailFont, TextAlignment::kCenter, LineBreakMode::kWordWrap);
    ctx->RestoreGState();
}

}  // namespace ui
