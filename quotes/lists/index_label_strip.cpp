#include "index_label_strip.h"

#include <algorithm>

#include "colour_info.h"
#include "position_info.h"
#include "ui/text.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {
namespace {

// Direction codes of the skin's rise and fall colours.
constexpr int kRising = 0;
constexpr int kFalling = 1;
constexpr int kUnchanged = 2;

int DirectionCode(int flag) { return flag > 0 ? kRising : flag < 0 ? kFalling : kUnchanged; }

ui::Color FromSkin(const std::optional<core::Colour>& colour, ui::Color fallback) {
    if (!colour) return fallback;
    return ui::Color::FromRgb(colour->r, colour->g, colour->b, colour->a);
}

}  // namespace

CustomMarketLabel::CustomMarketLabel(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator,
                                     bool rightMargin)
    : ui::View(frame),
      m_locator(locator),
      m_colours(locator.GetColorInfo()),
      m_sizes(locator.GetPosInfo()) {
    const double W = frame.width();
    const core::PositionInfo* p = m_sizes.get();
    const double H = p ? p->ZXZS_Height() : 60, hn = p ? p->ZXZS_FontNameHeight() : 16,
                 hp = p ? p->ZXZS_FontPriceHeight() : 20, hu = p ? p->ZXZS_FontUpDownHeight() : 14,
                 s1 = p ? p->ZXZS_Space1() : 2, s2 = p ? p->ZXZS_Space2() : 2;
    // The block is centred on the strip's height, not on the frame's.
    const double top = (H - hn - hp - hu - s1 - s2) * 0.5;
    auto line = [&](double y, double h, double font, bool bold) {
        // A box lower than the font's line cuts the text: the label gets
        // the line's height, centred on the box the sizes give.
        const ui::Font face = shell::zavFontOfSize(font, bold);
        const double lh = std::max(h, ui::LineHeight(face));
        auto label = ui::MakeView<ui::Label>(ui::Rect(0, y - (lh - h) / 2, W, lh));
        label->setBackgroundColor(ui::Color::Clear());
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setFont(face);
        addSubview(label);
        return label;
    };
    m_name = line(top, hn, p ? p->ZXZS_FontName() : 13, p && p->ZXZS_FontNameBold() != 0);
    m_price =
        line(top + hn + s1, hp, p ? p->ZXZS_FontPrice() : 17, p && p->ZXZS_FontPriceBold() != 0);
    m_change = line(top + hn + s1 + hp + s2, hu, p ? p->ZXZS_FontUpDown() : 11,
                    p && p->ZXZS_FontUpDownBold() != 0);
    m_name->setText("------");
    m_price->setText("0000.00");
    m_change->setText("00.00 0.00%");
    if (rightMargin) {
        m_line = ui::MakeView<ui::View>(ui::Rect(W - 0.5, 10, 0.5, frame.height() - 20));
        addSubview(m_line);
    }
    UpdateScheme();
}

ui::Color CustomMarketLabel::Colour(int property, ui::Color fallback) const {
    return FromSkin(m_colours ? m_colours->Get(core::ColourProperty(property)) : std::nullopt,
                    fallback);
}

ui::Color CustomMarketLabel::DirectionColour(const char* key, int code) const {
    return FromSkin(m_colours ? m_colours->GetUpDownColor(key, code) : std::nullopt,
                    ui::Color::Gray());
}

void CustomMarketLabel::ColourLines() {
    const int code = DirectionCode(m_nflag);
    m_price->setTextColor(DirectionColour("ZXZS_PriceColor", code));
    m_change->setTextColor(DirectionColour("ZXZS_UpDownColor", code));
    m_name->setTextColor(Colour(int(core::ColourProperty::ZXZS_NameColor), ui::Color::Black()));
}

void CustomMarketLabel::setLabelName(const std::string& name, const std::string& price,
                                     const std::string& change, const std::string& percent,
                                     int16_t flag) {
    if (flag > 0)
        m_change->setText("+" + change + "  +" + percent);
    else
        m_change->setText(change + "  " + percent);
    m_nflag = flag;
    m_name->setText(name);
    m_price->setText(price);
    ColourLines();
}

void CustomMarketLabel::UpdateScheme() {
    setBackgroundColor(Colour(int(core::ColourProperty::ZXZS_BackColor), ui::Color::White()));
    if (m_line)
        m_line->setBackgroundColor(
            Colour(int(core::ColourProperty::Zxg_tableline), ui::Color::LightGray()));
    ColourLines();
}

void CustomMarketLabel::touchesEnded(const ui::TouchSet&, const ui::Event&) {
    // The touch ends here: it is not passed on.
    if (!gpCode || m_name->text().empty() || fdelegate == nullptr) return;
    fdelegate->GotoGG(setCode, *gpCode, m_name->text(), target);
}

}  // namespace quotes
