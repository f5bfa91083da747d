// The cross-hair overlay: its labels, their placement and the lines.
#include "ezav_cross_view.h"

#include <algorithm>
#include <cmath>

#include "chart_widget_support.h"
#include "fxt_paths.h"
#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/text.h"

namespace charts {

namespace {

// A cursor position the labels can stand at: a NaN or infinite one is
// treated as the left edge.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// A guarded segment that also skips ends at infinity, which a cursor
// computed from an empty chart can reach.
void CrossSegment(ui::DrawContext& ctx, double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    Segment(ctx, x0, y0, x1, y1);
}

}  // namespace

EZavCrossView::EZavCrossView() = default;
EZavCrossView::~EZavCrossView() = default;

std::shared_ptr<EZavCrossView> EZavCrossView::initWithFrame(const ui::Rect& frame, float rowHeight,
                                                            std::shared_ptr<EZavGetData> getdata) {
    auto view = ui::MakeView<EZavCrossView>();
    view->Construct(frame, rowHeight, std::move(getdata));
    return view;
}

ui::Color EZavCrossView::SchemeColour(std::string_view field) const {
    if (!m_eGetData) return ToUiColour(EZavColorRef{});
    return ToUiColour(m_eGetData->colorcfg().Get(field));
}

void EZavCrossView::Construct(const ui::Rect& frame, float rowHeight,
                              std::shared_ptr<EZavGetData> getdata) {
    ui::View::setFrame(frame);
    perRowHeight = rowHeight;
    viewWidth = float(frame.width());
    showFlag = false;
    m_btwomode = false;
    m_bzstflag = false;
    m_eGetData = std::move(getdata);
    setBackgroundColor(ui::Color::Clear());

    const double y = btmRect.y() - 20;
    m_hisButton = NewLabel({(frame.width() - 20) / 2, y, 20, 20}, 12,
                           SchemeColour("HQ_ZQZBTEXTCOLOR"), ui::TextAlignment::kCenter);
    m_hisButton->setText("历");
    m_hisButton->setBackgroundColor(SchemeColour("HQ_ZQZBBACKCOLOR"));
    m_hisButton->setAlpha(0);
    m_hisButton->setTag(kHisButtonTag);
    m_hisButton->setUserInteractionEnabled(true);
    m_hisButton->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { OnHisZst(); }));
    addSubview(m_hisButton);

    const platform::MainScreen screen = platform::GetMainScreen();
    const double volFont =
        screen.idiom == platform::InterfaceIdiom::kPhone && WidgetsOn736Phone() ? 14 : 12;
    m_volLabel = NewLabel({(frame.width() - 200) / 2, y, 200, 30}, volFont,
                          ui::Color::FromRgb(1, 1, 0), ui::TextAlignment::kLeft);
    m_volLabel->setAlpha(0);
    m_volLabel->setTag(kVolLabelTag);
    addSubview(m_volLabel);
}

void EZavCrossView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    viewWidth = float(frame.width());
    const double x = Finite(xPos);
    m_hisButton->setFrame({std::max(x - 10, 5.0), btmRect.y() - 20, 20, 20});
    PlaceVolLabel();
    setNeedsDisplay();
}

void EZavCrossView::PlaceVolLabel() {
    // The read-out stands in the top row of the volume pane beside the
    // vertical line (below the pane it would cover the time axis' labels):
    // right of the line, or left of it when the text would run past the
    // right edge.
    const double x = Finite(xPos), T = titleHeight, R = perRowHeight;
    const double top = typeFlag == 4 && midRect.height() > 0 ? midRect.y() - frame().y()
                       : typeFlag == 1                       ? 2 * T + 4 * R
                                                             : T + 4 * R + 10;
    const double textWidth = ui::MeasureText(m_volLabel->text(), m_volLabel->font()).width;
    constexpr double kGap = 3, kWidth = 200, kHeight = 20;
    const bool left = x + kGap + textWidth > double(viewWidth);
    m_volLabel->setTextAlignment(left ? ui::TextAlignment::kRight : ui::TextAlignment::kLeft);
    m_volLabel->setFrame({left ? x - kGap - kWidth : x + kGap, top + 1, kWidth, kHeight});
}

void EZavCrossView::refreshShow() {
    const double x = Finite(xPos);
    m_hisButton->setFrame({std::max(x - 13, 5.0), topRect.height() - 28, 20, 20});
    const bool onDayChart =
        showFlag && !m_bzstflag && m_crossdelegate && m_crossdelegate->GetPeriod() == 4;
    m_hisButton->setAlpha(onDayChart ? 1 : 0);
    bringSubviewToFront(m_hisButton.get());

    PlaceVolLabel();
    m_volLabel->setAlpha(showFlag && m_bzstflag ? 1 : 0);
    bringSubviewToFront(m_volLabel.get());
    setNeedsDisplay();
}

void EZavCrossView::SetVol(const std::string& text) { m_volLabel->setText(text); }

void EZavCrossView::setvolColor(ui::Color colour) { m_volLabel->setTextColor(colour); }

void EZavCrossView::OnHisZst() {
    if (showFlag && m_crossdelegate) m_crossdelegate->OnHisZst();
}

void EZavCrossView::drawRect(const ui::Rect&) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx || !showFlag || typeFlag < 1 || typeFlag > 4) return;
    const double right = topRect.x() + topRect.width();
    if ((typeFlag == 2 || typeFlag == 3) && !(xPos < right)) return;

    const double T = titleHeight, R = perRowHeight, W = viewWidth;
    const ui::Color grey = ui::Color::FromRgb(128 / 255.0, 128 / 255.0, 128 / 255.0, 1);
    ctx->BeginPath();
    ctx->SetLineWidth(0.5);
    switch (typeFlag) {
        case 1: {
            ctx->SetStrokeColor(grey);
            CrossSegment(*ctx, xPos, T, xPos, T + 4 * R);
            CrossSegment(*ctx, xPos, 2 * T + 4 * R, xPos, 2 * T + 6 * R);
            break;
        }
        case 2: {
            // The pane rectangles are the chart's; the chart lays the
            // overlay over its panes from the price pane's top down, so
            // they move up by the overlay's own y (none while the overlay
            // still covers the whole chart, as at creation).
            ctx->SetStrokeColor(grey);
            const double x = double(xPos) + 1;
            const double shift = frame().y();
            CrossSegment(*ctx, x, topRect.y() - shift, x, topRect.y() - shift + topRect.height());
            if (!m_btwomode)
                CrossSegment(*ctx, x, midRect.y() - shift + T, x,
                             midRect.y() - shift + midRect.height());
            CrossSegment(*ctx, x, btmRect.y() - shift + T, x,
                         btmRect.y() - shift + btmRect.height());
            break;
        }
        case 3: {
            ctx->SetStrokeColor(SchemeColour("HQ_CROSSLINECOLOR"));
            double x = double(xPos) - 3;
            if (x <= 0) x = 0;
            const double top = topRect.y();
            CrossSegment(*ctx, x, 0, x, topRect.height());
            if (midRect.height() != 0)
                CrossSegment(*ctx, x, midRect.y() - top, x,
                             midRect.y() + midRect.height() - top - 2);
            CrossSegment(*ctx, x, btmRect.y() - top, x, btmRect.y() + btmRect.height() - top - 2);
            CrossSegment(*ctx, 0, yPos, W, yPos);
            break;
        }
        default: {
            ctx->SetStrokeColor(SchemeColour("HQ_CROSSLINECOLOR"));
            if (topRect.height() > 0) {
                // The intraday chart handed over its panes (its plain
                // layouts put them elsewhere than the caption layout's
                // rows).
                const double shift = frame().y();
                CrossSegment(*ctx, xPos, topRect.y() - shift, xPos,
                             topRect.y() - shift + topRect.height());
                if (midRect.height() > 0)
                    CrossSegment(*ctx, xPos, midRect.y() - shift, xPos,
                                 midRect.y() - shift + midRect.height());
            } else {
                CrossSegment(*ctx, xPos, T + 5, xPos, T + 4 * R + 5);
                CrossSegment(*ctx, xPos, T + 4 * R + 10, xPos, T + 6 * R + 10);
            }
            CrossSegment(*ctx, 0, yPos, W, yPos);
            break;
        }
    }
    ctx->StrokePath();
}

}  // namespace charts
