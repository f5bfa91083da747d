#include "ui/cell_accessory.h"

#include "ui/draw_context.h"

namespace ui {

CellAccessoryView::CellAccessoryView(CellAccessoryType type) : m_type(type) {
    setBackgroundColor(Color::Clear());
    // Touches go to the row under the mark.
    setUserInteractionEnabled(false);
}

std::string CellAccessoryView::accessibilityText() const {
    switch (m_type) {
        case CellAccessoryType::kDisclosureIndicator:
            return "disclosure";
        case CellAccessoryType::kCheckmark:
            return "checkmark";
        case CellAccessoryType::kNone:
            break;
    }
    return {};
}

void CellAccessoryView::drawRect(const Rect& rect) {
    View::drawRect(rect);
    DrawContext* ctx = CurrentContext();
    if (ctx == nullptr) return;
    const Rect b = bounds();
    const double cx = b.x() + b.width() / 2 - 2, cy = b.y() + b.height() / 2;
    ctx->SaveGState();
    ctx->SetLineCap(LineCap::kRound);
    ctx->SetLineJoin(LineJoin::kRound);
    ctx->BeginPath();
    if (m_type == CellAccessoryType::kDisclosureIndicator) {
        ctx->SetStrokeColor(ChevronColor());
        ctx->SetLineWidth(2);
        ctx->MoveToPoint(cx - 3, cy - 6.5);
        ctx->AddLineToPoint(cx + 3, cy);
        ctx->AddLineToPoint(cx - 3, cy + 6.5);
        ctx->StrokePath();
    } else if (m_type == CellAccessoryType::kCheckmark) {
        ctx->SetStrokeColor(TableViewCell::CheckmarkColor());
        ctx->SetLineWidth(2);
        ctx->MoveToPoint(cx - 6, cy);
        ctx->AddLineToPoint(cx - 2, cy + 4.5);
        ctx->AddLineToPoint(cx + 6, cy - 5.5);
        ctx->StrokePath();
    }
    ctx->RestoreGState();
}

void SetCellAccessory(TableViewCell& cell, CellAccessoryType type) {
    View& content = cell.contentView();
    if (View* old = content.viewWithTag(CellAccessoryView::kTag)) old->removeFromSuperview();
    if (type == CellAccessoryType::kNone) return;
    const Rect b = content.bounds();
    auto mark = MakeView<CellAccessoryView>(type);
    mark->setFrame(
        Rect(b.width() - CellAccessoryView::kWidth, 0, CellAccessoryView::kWidth, b.height()));
    mark->setAutoresizingMask(kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleHeight);
    mark->setTag(CellAccessoryView::kTag);
    content.addSubview(mark);
}

CellAccessoryType CellAccessoryOf(TableViewCell& cell) {
    auto* mark =
        dynamic_cast<CellAccessoryView*>(cell.contentView().viewWithTag(CellAccessoryView::kTag));
    return mark ? mark->type() : CellAccessoryType::kNone;
}

}  // namespace ui
