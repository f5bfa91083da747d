#include "index_tile.h"

#include <cmath>

#include "colour_info.h"
#include "position_info.h"
#include "quote_texts.h"
#include "tile_style.h"
#include "ui/draw_context.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {
namespace {

constexpr double kPriceEpsilon = 0.0001;

// The strip's sizes, with usable values while the size table has none.
struct StripSizes {
    double height = 60, nameHeight = 16, priceHeight = 20, changeHeight = 14, space1 = 2,
           space2 = 2, nameFont = 13, priceFont = 17, changeFont = 11;
    bool nameBold = false, priceBold = false, changeBold = false;
    float block() const {
        return float(nameHeight) + float(priceHeight) + float(changeHeight) + float(space1) +
               float(space2);
    }
};

StripSizes StripSizesOf(const core::PositionInfo* p) {
    StripSizes s;
    if (!p) return s;
    s.height = p->SCZS_Height();
    s.nameHeight = p->SCZS_FontNameHeight();
    s.priceHeight = p->SCZS_FontPriceHeight();
    s.changeHeight = p->SCZS_FontUpDownHeight();
    s.space1 = p->SCZS_Space1();
    s.space2 = p->SCZS_Space2();
    s.nameFont = p->SCZS_FontName();
    s.priceFont = p->SCZS_FontPrice();
    s.changeFont = p->SCZS_FontUpDown();
    s.nameBold = p->SCZS_FontNameBold() != 0;
    s.priceBold = p->SCZS_FontPriceBold() != 0;
    s.changeBold = p->SCZS_FontUpDownBold() != 0;
    return s;
}

}  // namespace

ZavZsView::ZavZsView(const ui::Rect& frame, std::string code, int32_t setcode,
                     core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame),
      m_zqdm(std::move(code)),
      m_nsetcode(setcode),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_rect(frame) {
    setAlpha(0);
    m_ntarget = (setcode == 0 || setcode == 1) ? 0 : 1;
    setBackgroundColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_BackColor, ui::Color::White()));
    const StripSizes s = StripSizesOf(m_sizes.get());
    const double top = (frame.height() - double(s.block())) / 2;
    const double W = std::trunc(frame.width());
    auto line = [&](const ui::Rect& r, double font, bool bold) {
        auto label = ui::MakeView<ui::Label>(r);
        label->setBackgroundColor(ui::Color::Clear());
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setFont(shell::zavFontOfSize(font, bold));
        addSubview(label);
        return label;
    };
    m_name = line(ui::Rect(10, top, W - 20, s.nameHeight), s.nameFont, s.nameBold);
    m_name->setTextColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_NameColor, ui::Color::Black()));
    const double priceY = top + s.nameHeight + s.space1;
    m_price = line(ui::Rect(10, priceY, W - 20, s.priceHeight), s.priceFont, s.priceBold);
    m_price->setTextColor(OverviewDirectionColour(m_colours.get(), 0));
    m_change = line(ui::Rect(10, priceY + s.priceHeight + s.space2, double(int64_t(W) / 2) - 10,
                             s.changeHeight),
                    s.changeFont, s.changeBold);
    // The change line keeps the colour the skin gives it here.
    m_change->setTextColor(
        OverviewColour(m_colours ? m_colours->GetUpDownColor("SCZS_UpDownColor", 2) : std::nullopt,
                       ui::Color::Gray()));
}

void ZavZsView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    m_rect = frame;
    if (!m_name) return;
    const StripSizes s = StripSizesOf(m_sizes.get());
    // Centred on the strip's configured height, not the frame's.
    const double top = (s.height - double(s.block())) / 2;
    const double W = std::trunc(frame.width() - 0.5);
    m_name->setFrame(ui::Rect(0, top, W, s.nameHeight));
    const double priceY = top + s.nameHeight + s.space1;
    m_price->setFrame(ui::Rect(0, priceY, W, s.priceHeight));
    m_change->setFrame(ui::Rect(0, priceY + s.priceHeight + s.space2, W, s.changeHeight));
    setNeedsDisplay();
}

void ZavZsView::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    if (blastflag) return;
    ui::DrawContext* ctx = ui::CurrentContext();
    if (!ctx) return;
    const StripSizes s = StripSizesOf(m_sizes.get());
    const double y = (s.height - double(s.block())) / 2 - 5;
    const double x = m_rect.width() - 0.5;
    ctx->SaveGState();
    ctx->SetStrokeColor(OverviewColour(m_colours.get(), core::ColourProperty::SC_ZsLineColor,
                                       ui::Color::LightGray()));
    ctx->SetLineWidth(0.5);
    ctx->SetAllowsAntialiasing(false);
    ctx->StrokeLine(ui::Point(x, y), ui::Point(x, y + double(s.block()) + 10));
    ctx->RestoreGState();
}

void ZavZsView::ColourPrice() {
    m_price->setTextColor(OverviewDirectionColour(m_colours.get(), m_nhqflag));
}

void ZavZsView::OnReceiveHqMMp(const platform::Dictionary* quote) {
    if (!quote) return;
    const platform::Dictionary& q = *quote;
    m_zqdm = q["ZQDM"].StringValue();
    m_nsetcode = int32_t(q["ZQSETCODE"].IntValue());
    std::string name = q["ZQMC"].StringValue();
    if (m_zqdm == "CES100")
        name = "港股通100";
    else if (m_zqdm == "CES300")
        name = "沪港通300";
    m_name->setText(core::ZavUtil::F(name).value_or(name));
    m_name->setTextColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_NameColor, ui::Color::Black()));
    // The decimals come from the answer: held to 0 to 6 as the precision
    // of a fixed format, never spliced into a format text.
    const int decimals = PriceDecimals(int(q["XSFLAG"].IntValue()));
    const float now = float(q["NOW"].DoubleValue());
    const float close = float(q["CLOSE"].DoubleValue());
    float p = (close > kPriceEpsilon && now < kPriceEpsilon) ? close : now;
    if (p > kPriceEpsilon) {
        m_price->setText(PriceText(p, decimals));
    } else {
        m_price->setText("");
        const platform::Value& mmp = q["MMP"];
        if (mmp.IsArray() && !mmp.Elements().empty())
            p = float(mmp[size_t(0)]["buyp"].DoubleValue());
    }
    m_nhqflag = p > close ? 1 : (p < close && p > kPriceEpsilon) ? 2 : 0;
    ColourPrice();
    std::string change, percent;
    if (close > kPriceEpsilon && p > kPriceEpsilon) {
        const float diff = p - close;
        const float pct = diff * 100.0f / close;
        if (m_nhqflag == 1) {
            change = "+" + PriceText(diff, decimals);
            percent = "+" + PriceText(pct, 2) + "%";
        } else {
            change = PriceText(diff, decimals);
            percent = PriceText(pct, 2) + "%";
        }
    }
    m_change->setText(change + "  " + percent);
    FitName();
}

void ZavZsView::FitName() {
    const core::PositionInfo* p = m_sizes.get();
    const bool bold = p && p->SCZS_FontNameBold() != 0;
    int size = int(p ? p->SCZS_FontName() : 13);
    while (size > 8) {
        const ui::Size text =
            shell::sizeWithMyFont(m_name->text(), shell::zavFontOfSize(size, bold));
        if (text.width < m_name->frame().width() - 2) break;
        --size;
    }
    m_name->setFont(shell::zavFontOfSize(size, bold));
}

void ZavZsView::UpdateScheme() {
    m_name->setTextColor(
        OverviewColour(m_colours.get(), core::ColourProperty::SCZS_NameColor, ui::Color::Black()));
    ColourPrice();
    setNeedsDisplay();
}

int ZavZsView::GetRightEdge() const {
    const double t = shell::sizeWithMyFont("-0.009 -0.39%", m_change->font()).width;
    return int(t + (m_rect.width() - t) / 2 + 10);
}

void ZavZsView::SetInfo(const std::string& code, int32_t setcode) {
    if (code == m_zqdm && setcode == m_nsetcode) return;
    m_zqdm = code;
    m_nsetcode = setcode;
    cleanscreen();
}

void ZavZsView::cleanscreen() {
    m_name->setText("");
    m_price->setText("");
    m_change->setText("");
}

void ZavZsView::touchesBegan(const ui::TouchSet&, const ui::Event&) { m_moved = false; }

void ZavZsView::touchesMoved(const ui::TouchSet&, const ui::Event&) { m_moved = true; }

void ZavZsView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (!m_zqdm.empty() && !m_moved && m_delegate)
        m_delegate->GotoGG(uint64_t(m_nsetcode), m_zqdm, m_name->text(), uint64_t(m_ntarget));
    m_moved = false;
}

}  // namespace quotes
