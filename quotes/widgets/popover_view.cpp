#include "popover_view.h"

#include <algorithm>

#include "popup_support.h"
#include "ui/draw_context.h"
#include "ui/text.h"

namespace quotes {
namespace {

constexpr double kMeasureFont = 14;

}  // namespace

PopoverArrow::PopoverArrow() { setBackgroundColor(ui::Color::Clear()); }

void PopoverArrow::drawRect(const ui::Rect&) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    const double w = bounds().width(), h = bounds().height();
    const ui::Color colour = bgColor.value_or(ui::Color::White());
    ctx->SetLineWidth(1);
    ctx->SetStrokeColor(colour);
    ctx->SetFillColor(colour);
    ctx->BeginPath();
    if (isDown) {
        ctx->MoveToPoint(0, h);
        ctx->AddLineToPoint(w / 2, 0);
        ctx->AddLineToPoint(w, h);
    } else {
        ctx->MoveToPoint(0, 0);
        ctx->AddLineToPoint(w / 2, h);
        ctx->AddLineToPoint(w, 0);
    }
    ctx->FillAndStrokePath();
}

PopoverView::PopoverView() {
    setBackgroundColor(ui::Color::Clear());
    setCornerRadius(5);
    m_arrow = ui::MakeView<PopoverArrow>();
    addSubview(m_arrow);
    m_table = ui::MakeView<ui::View>();
    m_table->setCornerRadius(5);
    m_table->setClipsToBounds(true);
    insertSubviewBelow(m_table, m_arrow.get());
}

void PopoverView::ReloadRows(double width) {
    while (!m_table->subviews().empty()) m_table->subviews().back()->removeFromSuperview();
    const double rowHeight = RowHeight();
    const ui::Font font = ui::Font::SystemFont(cellFont != 0 ? cellFont : 14);
    for (size_t i = 0; i < menuTitles.size(); ++i) {
        auto row = ui::MakeView<ui::Button>(ui::Rect{0, double(i) * rowHeight, width, rowHeight});
        row->setTag(int(i));
        row->setBackgroundColor(bgColor.value_or(ui::Color::Clear()));
        row->setTitle(menuTitles[i], ui::kControlStateNormal);
        row->setTitleFont(font);
        row->setTitleColor(tColor.value_or(ui::Color::Black()), ui::kControlStateNormal);
        const int64_t index = int64_t(i);
        std::weak_ptr<View> weak = weak_from_this();
        row->addTarget(
            [weak, index](ui::Button&) {
                if (auto self = weak.lock()) static_cast<PopoverView&>(*self).Close(index);
            },
            ui::kControlEventTouchUpInside);
        if (lineColor) {
            auto line = ui::MakeView<ui::View>(ui::Rect{0, 0, width, 0.5});
            line->setBackgroundColor(*lineColor);
            line->setUserInteractionEnabled(false);
            row->addSubview(line);
        }
        m_table->addSubview(row);
    }
}

void PopoverView::showFromView(ui::View& anchor, SelectedBlock selected) {
    if (selected) m_selected = std::move(selected);
    ui::View* window = KeyWindowRoot();
    if (!window) return;
    const ui::Size screen = MainScreenSize();
    const double SW = screen.width, SH = screen.height;
    m_closing = false;

    std::weak_ptr<View> weak = weak_from_this();
    m_background = ui::MakeView<TapCatcher>("PopoverBackground", [weak] {
        if (auto self = weak.lock()) static_cast<PopoverView&>(*self).hide();
    });
    m_background->setFrame({0, 0, SW, SH - cellHeight});
    m_background->setBackgroundColor(ui::Color::Clear());
    window->addSubview(m_background);

    const ui::Rect A = anchor.convertRectToView(anchor.bounds(), window);
    const double midX = A.MaxX() - A.width() / 2;
    double widest = 0;
    for (const std::string& title : menuTitles)
        widest = std::max(widest, ui::MeasureText(title, ui::Font::SystemFont(kMeasureFont)).width);
    const double BW = std::min(widest + 80, SW - 30);
    const double H = double(menuTitles.size()) * RowHeight();
    ReloadRows(BW);

    double y = 0, arrowY = 0;
    if (A.MaxY() + 10 + H + 8 > SH) {
        isDown = false;
        y = A.MinY() - 10 - H;
        arrowY = H;
    } else {
        isDown = true;
        y = A.MaxY() + 18;
        arrowY = -8;
    }
    double x = midX - BW / 2;
    if (x + BW > SW - 5) x = SW - 5 - BW;
    if (x < 5) x = 5;

    const ui::Color box = bgColor.value_or(ui::Color::White());
    m_table->setBackgroundColor(box);
    setBackgroundColor(box);
    m_arrow->isDown = isDown;
    m_arrow->bgColor = bgColor;
    m_arrow->setNeedsDisplay();

    setFrame({x, y, BW, H});
    m_arrow->setFrame({midX - x - 7, arrowY, 15, 9});
    m_table->setFrame({0, 0, BW, H});

    window->addSubview(shared_from_this());
    setAlpha(0);
    View::animate(kFadeIn, [this] { setAlpha(1); });
}

void PopoverView::hide() { Close(std::nullopt); }

void PopoverView::Close(std::optional<int64_t> chosen) {
    if (m_closing || !superview()) return;
    m_closing = true;
    auto self = std::static_pointer_cast<PopoverView>(shared_from_this());
    View::animate(
        kFadeOut, [this] { setAlpha(0); },
        [self, chosen](bool) {
            if (self->m_background) {
                self->m_background->removeFromSuperview();
                self->m_background.reset();
            }
            if (chosen && self->m_selected) self->m_selected(*chosen);
            self->removeFromSuperview();
            self->m_closing = false;
        });
}

}  // namespace quotes
