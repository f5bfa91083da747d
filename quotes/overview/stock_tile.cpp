#include "stock_tile.h"

#include <cmath>

#include "colour_info.h"
#include "position_info.h"
#include "tile_style.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

ZavGgView::ZavGgView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator, bool optionLayout)
    : ui::View(frame),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()),
      m_rect(frame),
      m_option(optionLayout) {
    setBackgroundColor(ui::Color::Clear());
    const core::PositionInfo* p = m_sizes.get();
    const core::ColourInfo* c = m_colours.get();
    const double W = frame.width();
    const int H = int(frame.height());
    const int T = int(W / 3);
    auto line = [&](const ui::Rect& r, double font, bool bold, ui::TextAlignment align,
                    ui::Color colour) {
        auto label = ui::MakeView<ui::Label>(r);
        label->setBackgroundColor(ui::Color::Clear());
        label->setTextAlignment(align);
        label->setFont(shell::zavFontOfSize(font, bold));
        label->setTextColor(colour);
        addSubview(label);
        return label;
    };
    using P = core::ColourProperty;
    const double nameFont = p ? (m_option ? p->SCQQHead_FontName() : p->SCGrid_Font()) : 15;
    const bool nameBold = p && (m_option ? p->SCQQHead_FontNameBold() : p->SCGrid_FontBold()) != 0;
    m_name =
        line(ui::Rect(0, 0, T - 10, H / 2 + H / 4), nameFont, nameBold, ui::TextAlignment::kLeft,
             OverviewColour(c, m_option ? P::SCQQHead_NameColor : P::SCGrid_NameColor,
                            ui::Color::Black()));
    m_code = line(
        ui::Rect(0, H / 2, T - 10, H / 4), p ? p->SCGrid_FontCode() : 11,
        p && p->SCGrid_FontCodeBold() != 0, ui::TextAlignment::kLeft,
        m_option ? ui::Color::Clear() : OverviewColour(c, P::SCGrid_CodeColor, ui::Color::Gray()));
    const double priceFont = p ? p->SCGrid_FontPrice() : 16;
    const bool priceBold = p && p->SCGrid_FontPriceBold() != 0;
    m_price = line(ui::Rect(T, 0, T - 20, H), priceFont, priceBold, ui::TextAlignment::kRight,
                   OverviewPriceColour(c));
    m_change = line(
        ui::Rect(2 * T, 6, W - 2 * T - 20, H - 12), priceFont, priceBold, ui::TextAlignment::kRight,
        m_option ? OverviewColour(c ? c->GetUpDownColor("SCQQHead_UpDownColor", 2) : std::nullopt,
                                  ui::Color::Gray())
                 : OverviewColour(c, P::SCGrid_UpDownColor, ui::Color::Gray()));
}

ZavGgView::~ZavGgView() {
    if (m_flash) m_flash->Invalidate();
}

void ZavGgView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    m_rect = frame;
    if (!m_name) return;
    const core::PositionInfo* p = m_sizes.get();
    const double Hf = std::trunc(frame.height());
    const double W = frame.width();
    const double E = p ? (m_option ? p->SCQQHead_Edge() : p->SCGrid_Edge()) : 10;
    const double C = std::trunc((W - 2 * E) / 3);
    if (m_option) {
        m_name->setFrame(ui::Rect(E, 0, C, Hf));
        m_code->setFrame(ui::Rect(0, 0, 0, 0));
    } else {
        const double fh = p ? p->SCGrid_FontHeight() : 20, ch = p ? p->SCGrid_FontCodeHeight() : 14,
                     sp = p ? p->SCGrid_Space() : 2, rowH = p ? p->SCGrid_Height() : 50;
        // The name and code block is centred on the configured row height.
        const double top = (rowH - ch - fh - sp) / 2;
        m_name->setFrame(ui::Rect(E, top, C, fh));
        m_code->setFrame(ui::Rect(E, top + fh + sp, C, ch));
    }
    m_price->setFrame(ui::Rect(C + E, 0, C, Hf));
    m_change->setFrame(ui::Rect(2 * C + E, 0, C, Hf));
}

void ZavGgView::SetGpInfo(const std::string& code, const std::string& name,
                          const std::string& change, const std::string& price, int32_t colorflag,
                          int32_t, int32_t setcode) {
    if (code.empty()) {
        cleanscreen();
        return;
    }
    using P = core::ColourProperty;
    m_name->setTextColor(OverviewColour(m_colours.get(),
                                        m_option ? P::SCQQHead_NameColor : P::SCGrid_NameColor,
                                        ui::Color::Black()));
    m_name->setText(core::ZavUtil::F(name).value_or(name));
    m_code->setText(code);
    m_nsetcode = setcode;
    m_price->setText(price);
    m_change->setText(change);
    m_change->setTextColor(OverviewDirectionColour(m_colours.get(), colorflag));
}

void ZavGgView::SetGpInfo2(const std::string& code, const std::string& name,
                           const std::string& change, const std::string& price, int32_t colorflag,
                           int32_t priceColorflag, int32_t setcode) {
    SetGpInfo(code, name, change, price, colorflag, priceColorflag, setcode);
}

void ZavGgView::cleanscreen() {
    m_name->setText("");
    m_price->setText("");
    m_code->setText("");
    m_change->setText("");
}

void ZavGgView::UpdateScheme() {
    // The label colours of the layout again; the change keeps the colour of
    // its last filling, whose direction the row does not keep.
    using P = core::ColourProperty;
    const core::ColourInfo* c = m_colours.get();
    m_name->setTextColor(OverviewColour(c, m_option ? P::SCQQHead_NameColor : P::SCGrid_NameColor,
                                        ui::Color::Black()));
    if (!m_option) m_code->setTextColor(OverviewColour(c, P::SCGrid_CodeColor, ui::Color::Gray()));
    m_price->setTextColor(OverviewPriceColour(c));
}

void ZavGgView::touchesBegan(const ui::TouchSet&, const ui::Event&) { m_moved = false; }

void ZavGgView::touchesMoved(const ui::TouchSet&, const ui::Event&) { m_moved = true; }

void ZavGgView::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    if (!m_code->text().empty() && !m_moved && m_delegate)
        m_delegate->GotoGG(uint64_t(m_nsetcode), m_code->text(), m_name->text(),
                           m_nsetcode > 1 ? 1 : 0);
    setBackgroundColor(OverviewColour(m_colours.get(), core::ColourProperty::SCGrid_BackColor_Sel,
                                      ui::Color::LightGray()));
    if (m_flash) m_flash->Invalidate();
    m_flash =
        platform::RunLoop::Main().ScheduleTimer(500, false, [this](platform::Timer&) { OnTime(); });
    m_moved = false;
}

void ZavGgView::OnTime() { setBackgroundColor(ui::Color::Clear()); }

}  // namespace quotes
