#include "sector_tile.h"

#include <algorithm>
#include <cmath>

#include "colour_info.h"
#include "position_info.h"
#include "tile_style.h"
#include "ui/draw_context.h"
#include "ui/gesture.h"
#include "ui/text.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {
namespace {

std::string Converted(const std::string& text) { return core::ZavUtil::F(text).value_or(text); }

}  // namespace

ZavBkView::ZavBkView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_rect(frame) {
    setAlpha(0);
    setBackgroundColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCBK_BackColor, ui::Color::White()));
    const core::PositionInfo* p = m_sizes.get();
    const int t = int(frame.height() / 3);
    const int W = int(frame.width());
    const double h = frame.height();
    auto line = [&](const ui::Rect& r, double font, bool bold, ui::TextAlignment align,
                    bool sector) {
        auto label = ui::MakeView<ui::Label>(r);
        label->setBackgroundColor(ui::Color::Clear());
        label->setTextAlignment(align);
        label->setFont(shell::zavFontOfSize(font, bold));
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this, sector](ui::GestureRecognizer&) {
                if (sector)
                    onclickbk();
                else
                    onclickzq();
            }));
        addSubview(label);
        return label;
    };
    m_bkname = line(ui::Rect(10, 0, W - 20, t + t / 2), p ? p->SCBK_FontName() : 15,
                    p && p->SCBK_FontNameBold() != 0, ui::TextAlignment::kCenter, true);
    m_bkzf = line(ui::Rect(10, t - 3, W - 20, t), p ? p->SCBK_FontUpDown() : 15,
                  p && p->SCBK_FontUpDownBold() != 0, ui::TextAlignment::kCenter, true);
    const double y = 2 * t - 5 - t / 2;
    m_zqname = line(ui::Rect(10, y, W / 2 + 10, h - 2 * t - t / 2), p ? p->SCBK_FontLedName() : 12,
                    p && p->SCBK_FontLedNameBold() != 0, ui::TextAlignment::kRight, false);
    m_zqzf = line(ui::Rect(W / 2 + 15, y, W / 2, h - 2 * t), p ? p->SCBK_FontLedUpDown() : 12,
                  p && p->SCBK_FontLedUpDownBold() != 0, ui::TextAlignment::kLeft, false);
    Colour();
}

void ZavBkView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    if (!m_bkname) return;
    m_rect = frame;
    const core::PositionInfo* p = m_sizes.get();
    const double H = p ? p->SCBK_Height() : 70, hn = p ? p->SCBK_FontNameHeight() : 18,
                 hu = p ? p->SCBK_FontUpDownHeight() : 18,
                 hl = p ? p->SCBK_FontLedNameHeight() : 14, s1 = p ? p->SCBK_Space1() : 2,
                 s2 = p ? p->SCBK_Space2() : 2;
    // Centred on the configured row height, not on the frame's.
    const double top =
        double(float(H) - float(hn) - float(hl) - float(hu) - float(s1) - float(s2)) / 2;
    const int W = int(frame.width() - 0.5);
    m_bkname->setFrame(ui::Rect(0, top, W, hn));
    const double y1 = top + hn + s1;
    m_bkzf->setFrame(ui::Rect(0, y1, W, hu));
    const double y2 = y1 + hu + s2;
    m_zqname->setFrame(ui::Rect(0, y2, W / 2 - 7, hl));
    m_zqzf->setFrame(ui::Rect(W / 2 + 2, y2, W / 2 - 7, hl));
    PlaceStockLine();
    setNeedsDisplay();
}

void ZavBkView::PlaceStockLine() {
    if (m_rect.width() <= 0) return;
    // The name ends and the change begins near the middle. A name (or a
    // change) wider than its half takes the room the other does not need;
    // when the two do not fit side by side they share the row by their
    // widths and are drawn smaller: a name is never cut short.
    constexpr double kGap = 9;
    const int W = int(m_rect.width() - 0.5);
    const ui::Rect name = m_zqname->frame(), change = m_zqzf->frame();
    const double changeWidth = std::ceil(ui::MeasureText(m_zqzf->text(), m_zqzf->font()).width);
    const double nameWidth = std::ceil(ui::MeasureText(m_zqname->text(), m_zqname->font()).width);
    double split = W / 2 - 7;
    if (nameWidth > split || changeWidth > W - split - kGap) {
        if (nameWidth + changeWidth + kGap <= W)
            split = W - kGap - changeWidth;
        else
            split = std::floor((W - kGap) * nameWidth / (nameWidth + changeWidth));
    }
    m_zqname->setFrame(ui::Rect(0, name.y(), split, name.height()));
    m_zqzf->setFrame(ui::Rect(split + kGap, change.y(), W - split - kGap, change.height()));
    for (ui::Label* label : {m_zqname.get(), m_zqzf.get()}) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(8);
    }
}

void ZavBkView::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    if (blastflag) return;
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    const double x = m_rect.width() - 0.5;
    ctx->SaveGState();
    ctx->SetStrokeColor(OverviewColour(m_colours.get(), core::ColourProperty::SCBK_DivideColor,
                                       ui::Color::LightGray()));
    ctx->SetLineWidth(0.5);
    ctx->SetAllowsAntialiasing(false);
    ctx->StrokeLine(ui::Point(x, 0), ui::Point(x, bounds().height()));
    ctx->RestoreGState();
}

void ZavBkView::SetBkDm(const SectorTileData& d) {
    m_bkdm = d.code;
    m_bkname->setText(Converted(d.name));
    m_nbksetcode = d.setcode;
    m_bkzf->setText(d.direction == 1 ? "+" + d.change : d.change);
    m_zqzf->setText(d.stockDirection == 1 ? "+" + d.stockChange : d.stockChange);
    m_zqname->setText(Converted(d.stockName));
    PlaceStockLine();
    m_nbkflag = d.direction;
    m_zqdm = d.stockCode;
    m_nggflag = d.stockDirection;
    m_nsetcode = d.stockSetcode;
    Colour();
}

void ZavBkView::Colour() {
    m_bkzf->setTextColor(OverviewDirectionColour(m_colours.get(), m_nbkflag));
    m_zqzf->setTextColor(OverviewDirectionColour(m_colours.get(), m_nggflag));
    m_zqname->setTextColor(OverviewColour(m_colours.get(), core::ColourProperty::SCBK_LedNameColor,
                                          ui::Color::DarkGray()));
    m_bkname->setTextColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCBK_NameColor, ui::Color::Black()));
}

void ZavBkView::onclickbk() {
    if (m_bkdm.empty() || !m_delegate) return;
    m_delegate->GotoGG(uint64_t(m_nbksetcode), m_bkdm, m_bkname->text(), 0);
}

void ZavBkView::onclickzq() {
    if (m_zqdm.empty() || !m_delegate) return;
    m_delegate->GotoGG(uint64_t(m_nsetcode), m_zqdm, m_zqname->text(), 0);
}

void ZavBkView::UpdateScheme() {
    Colour();
    setNeedsDisplay();
}

void ZavBkView::cleanscreen() {
    m_bkname->setText("");
    m_bkzf->setText("");
    m_zqname->setText("");
    m_zqzf->setText("");
}

}  // namespace quotes
