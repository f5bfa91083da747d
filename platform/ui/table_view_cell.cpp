// Table cells: their labels, selection and the controls of editing mode.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "ui/cell_accessory.h"
#include "ui/draw_context.h"
#include "ui/hairline.h"
#include "ui/root_host.h"
#include "ui/table_view.h"

namespace ui {

namespace {

constexpr double kControlDiameter = 22;

// The round control at the left of a row in editing mode: a red disc with
// a white bar (delete), or a ring that fills with a white tick when the row
// is checked.
class EditingControlView : public View {
public:
    EditingControlView(TableViewCell::EditingControl kind, const TableViewCell& cell)
        : m_kind(kind), m_cell(cell) {}
    std::string className() const override { return "TableEditingControl"; }
    void drawRect(const Rect&) override {
        DrawContext* ctx = CurrentContext();
        if (!ctx) return;
        const Point c = bounds().Center();
        const Rect disc(c.x - kControlDiameter / 2, c.y - kControlDiameter / 2, kControlDiameter,
                        kControlDiameter);
        if (m_kind == TableViewCell::EditingControl::kDelete) {
            ctx->SetFillColor(TableViewCell::DeleteColor());
            ctx->FillEllipseInRect(disc);
            ctx->SetFillColor(Color::White());
            ctx->FillRect(Rect(c.x - 6, c.y - 1, 12, 2));
            return;
        }
        if (!m_cell.isSelected()) {
            ctx->SetStrokeColor(Color::FromWhite(0.7));
            ctx->SetLineWidth(1);
            ctx->StrokeEllipseInRect(disc.Inset(0.5, 0.5));
            return;
        }
        ctx->SetFillColor(TableViewCell::CheckmarkColor());
        ctx->FillEllipseInRect(disc);
        ctx->SetStrokeColor(Color::White());
        ctx->SetLineWidth(2);
        ctx->SetLineCap(LineCap::kRound);
        ctx->SetLineJoin(LineJoin::kRound);
        ctx->BeginPath();
        ctx->MoveToPoint(c.x - 5, c.y);
        ctx->AddLineToPoint(c.x - 1.5, c.y + 4);
        ctx->AddLineToPoint(c.x + 5.5, c.y - 4);
        ctx->StrokePath();
    }

private:
    TableViewCell::EditingControl m_kind;
    const TableViewCell& m_cell;
};

// The reorder handle: three grey bars.
class ReorderControlView : public View {
public:
    std::string className() const override { return "TableReorderControl"; }
    void drawRect(const Rect&) override {
        DrawContext* ctx = CurrentContext();
        if (!ctx) return;
        const Point c = bounds().Center();
        ctx->SetFillColor(Color::FromWhite(0.6));
        for (int i = -1; i <= 1; ++i) ctx->FillRect(Rect(c.x - 9, c.y + i * 5 - 0.75, 18, 1.5));
    }
};

}  // namespace

TableViewCell::TableViewCell(std::string reuseIdentifier, Style style)
    : m_reuseIdentifier(std::move(reuseIdentifier)), m_style(style) {
    setBackgroundColor(Color::White());
    m_contentView = MakeView<View>();
    addSubview(m_contentView);
}

Label& TableViewCell::textLabel() {
    if (!m_textLabel) {
        m_textLabel = MakeView<Label>();
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return *m_textLabel;
}

Label& TableViewCell::detailTextLabel() {
    if (!m_detailTextLabel) {
        m_detailTextLabel = MakeView<Label>();
        m_detailTextLabel->setTextAlignment(m_style == Style::kSubtitle ? TextAlignment::kLeft
                                                                        : TextAlignment::kRight);
        m_detailTextLabel->setTextColor(Color::Gray());
        if (m_style == Style::kSubtitle) m_detailTextLabel->setFont(Font::SystemFont(12));
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return *m_detailTextLabel;
}

void TableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    ShowSelection();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    m_highlighted = highlighted;
    ShowSelection();
}

namespace {

// What shows behind the row: its own background, else the first of the
// views around it that has one.
Color BackgroundBehind(const View& cell) {
    for (const View* v = &cell; v != nullptr; v = v->superview())
        if (!v->backgroundColor().IsClear()) return v->backgroundColor();
    return Color::White();
}

}  // namespace

Color TableViewCell::SelectionColor(Color behind) {
    // Light rows darken to a light grey as they always did; dark rows (a
    // black skin with light text) lighten a little, so the text stays
    // readable on the selection.
    const double luminance = 0.299 * behind.r + 0.587 * behind.g + 0.114 * behind.b;
    if (luminance >= 0.5) return Color::FromWhite(0.85);
    constexpr double kLift = 0.16;
    return Color::FromRgb(behind.r + (1 - behind.r) * kLift, behind.g + (1 - behind.g) * kLift,
                          behind.b + (1 - behind.b) * kLift);
}

void TableViewCell::ShowSelection() {
    bool show = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::kNone;
    if (show && !m_selectedBackground) {
        m_selectedBackground = MakeView<View>(Rect({0, 0}, bounds().size));
        insertSubviewBelow(m_selectedBackground, m_contentView.get());
    }
    if (show) {
        // The row's content lets the selection show through while it is
        // selected: a background of its own would hide it.
        if (!m_contentView->backgroundColor().IsClear()) {
            m_contentBackground = m_contentView->backgroundColor();
            m_contentView->setBackgroundColor(Color::Clear());
        }
        m_selectedBackground->setBackgroundColor(
            SelectionColor(m_contentBackground.value_or(BackgroundBehind(*this))));
    } else if (m_contentBackground) {
        if (m_contentView->backgroundColor().IsClear())
            m_contentView->setBackgroundColor(*m_contentBackground);
        m_contentBackground.reset();
    }
    if (m_selectedBackground) m_selectedBackground->setHidden(!show);
    // A checkmark shows the selection too.
    if (m_editingControlView) m_editingControlView->setNeedsDisplay();
}

void TableViewCell::setEditing(bool editing, EditingControl control, bool showsReorderControl) {
    if (!editing) {
        control = EditingControl::kNone;
        showsReorderControl = false;
    }
    if (editing == m_editing && control == m_editingControl &&
        showsReorderControl == m_showsReorder)
        return;
    m_editing = editing;
    if (control != m_editingControl) {
        const Rect shown = editingControlRect();
        DropLeavingControl();
        if (m_editingControlView && m_slideControls && !shown.IsEmpty()) {
            // Kept for the table's animation to slide it out past the left
            // edge; it goes when the slide ends.
            m_leavingControlView = m_editingControlView;
        } else if (m_editingControlView) {
            m_editingControlView->removeFromSuperview();
        }
        m_editingControlView.reset();
        m_editingControl = control;
        if (control != EditingControl::kNone) {
            m_editingControlView = MakeView<EditingControlView>(control, *this);
            // It enters from past the left edge: laid out in an animation
            // it slides in, otherwise the next layout puts it in place.
            const Rect place = editingControlRect();
            m_editingControlView->setFrame(place.Offset(-place.width(), 0));
            addSubview(m_editingControlView);
        }
    }
    m_showsReorder = showsReorderControl;
    if (m_showsReorder && !m_reorderView) {
        m_reorderView = MakeView<ReorderControlView>();
        addSubview(m_reorderView);
    }
    if (m_reorderView) m_reorderView->setHidden(!m_showsReorder);
    if (!editing) setShowingDeleteConfirmation(false);
    setNeedsLayout();
}

void TableViewCell::SlideLeavingControlOut() {
    if (!m_leavingControlView) return;
    const Rect r = m_leavingControlView->frame();
    m_leavingControlView->setFrame(r.Offset(-r.MaxX(), 0));
}

void TableViewCell::DropLeavingControl() {
    if (m_leavingControlView) m_leavingControlView->removeFromSuperview();
    m_leavingControlView.reset();
}

void TableViewCell::setShowingDeleteConfirmation(bool showing) {
    if (showing == m_confirmingDelete) return;
    m_confirmingDelete = showing;
    if (showing && !m_deleteButton) {
        m_deleteButton = MakeView<Label>();
        m_deleteButton->setText("删除");
        m_deleteButton->setTextAlignment(TextAlignment::kCenter);
        m_deleteButton->setTextColor(Color::White());
        m_deleteButton->setBackgroundColor(DeleteColor());
        addSubview(m_deleteButton);
    }
    if (m_deleteButton) m_deleteButton->setHidden(!showing);
    setNeedsLayout();
}

Rect TableViewCell::editingControlRect() const {
    if (m_editingControl == EditingControl::kNone) return {};
    return Rect(0, 0, kEditingControlWidth, bounds().height());
}

Rect TableViewCell::reorderControlRect() const {
    if (!m_showsReorder) return {};
    return Rect(bounds().width() - kReorderControlWidth, 0, kReorderControlWidth,
                bounds().height());
}

Rect TableViewCell::deleteConfirmationRect() const {
    if (!m_confirmingDelete) return {};
    const double right = bounds().width() - (m_showsReorder ? kReorderControlWidth : 0);
    return Rect(right - kDeleteButtonWidth, 0, kDeleteButtonWidth, bounds().height());
}

void TableViewCell::setSeparator(Color color, const EdgeInsets& inset) {
    if (color == m_separatorColor && inset == m_separatorInset) return;
    m_separatorColor = color;
    m_separatorInset = inset;
    if (RootHost* h = host()) h->SetNeedsCompose();
}

void TableViewCell::layoutSubviews() {
    Rect b({0, 0}, bounds().size);
    // The controls of editing mode take their room at the sides.
    const double left = editingControlRect().width();
    const double right = reorderControlRect().width() + deleteConfirmationRect().width();
    Rect content(contentShift() + left, 0, std::max(0.0, b.width() - left - right), b.height());
    m_contentView->setFrame(content);
    if (m_editingControlView) m_editingControlView->setFrame(editingControlRect());
    if (m_reorderView && m_showsReorder) m_reorderView->setFrame(reorderControlRect());
    if (m_deleteButton && m_confirmingDelete) m_deleteButton->setFrame(deleteConfirmationRect());
    if (m_selectedBackground) m_selectedBackground->setFrame(b);
    // A row mark at the right end (chevron, check mark) keeps the texts off it.
    const double rightInset =
        m_contentView->viewWithTag(CellAccessoryView::kTag) ? CellAccessoryView::kWidth : 15;
    Rect text = Rect({0, 0}, content.size).Inset(EdgeInsets{0, 15, 0, rightInset});
    if (m_style == Style::kSubtitle && m_detailTextLabel) {
        // The text over the upper part, the detail under it.
        const double split = std::round(text.height() * 0.58);
        if (m_textLabel) m_textLabel->setFrame({text.x(), text.y(), text.width(), split});
        m_detailTextLabel->setFrame(
            {text.x(), text.y() + split, text.width(), text.height() - split});
        return;
    }
    if (m_textLabel) m_textLabel->setFrame(text);
    if (m_detailTextLabel) m_detailTextLabel->setFrame(text);
}

void TableViewCell::drawOverSubviews() {
    DrawContext* ctx = CurrentContext();
    if (!ctx || m_separatorColor.IsClear()) return;
    // The line starts where the text does: past the editing control.
    const double x0 = m_separatorInset.left + editingControlRect().width();
    const double x1 = bounds().width() - m_separatorInset.right;
    if (x1 <= x0) return;
    FillHorizontalHairline(*ctx, x0, x1, bounds().height(), ScaleOfView(*this), m_separatorColor);
}

}  // namespace ui
