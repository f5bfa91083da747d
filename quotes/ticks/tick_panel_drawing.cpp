// The bid/ask and tick panel's drawing: one operation per layout, all with
// 2-D drawing calls and string drawing into the view's context.
#include <algorithm>
#include <cmath>

#include "colour_info.h"
#include "device/main_screen.h"
#include "frame_theme.h"
#include "page_style.h"
#include "position_info.h"
#include "quote_texts.h"
#include "tick_panel.h"
#include "ui/draw_context.h"
#include "ui/text.h"
#include "zav_header_helpers.h"
#include "zav_util.h"

namespace quotes {

namespace {

std::string Converted(const char* text) {
    auto converted = core::ZavUtil::F(text);
    return converted ? *converted : std::string(text);
}

const char* const kAskNames[] = {"卖一", "卖二", "卖三", "卖四", "卖五"};
const char* const kBidNames[] = {"买一", "买二", "买三", "买四", "买五"};

bool OnPhoneOf736() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736;
}

}  // namespace

struct DataFulltickComponent::Palette {
    ui::Color divide, txt, volume, axis, time, up, down, level, text;
};

DataFulltickComponent::Palette DataFulltickComponent::Colours() const {
    using P = core::ColourProperty;
    const core::ColourInfo* c = m_ColourInfo.get();
    return {shell::TableColour(c, P::GGKPanKou_DivideColor, ui::Color::Gray()),
            shell::TableColour(c, P::GGKPanKou_TxtColor, ui::Color::Black()),
            shell::TableColour(c, P::GGKPanKou_VolumeColor, ui::Color::Black()),
            shell::TableColour(c, P::hq_axis_LineColor, ui::Color::Gray()),
            shell::TableColour(c, P::hq_time_textColor, ui::Color::Black()),
            shell::TableColour(c, P::hq_up_Color, ui::Color::Red()),
            shell::TableColour(c, P::hq_down_Color, ui::Color::Green()),
            shell::TableColour(c, P::hq_level_Color, ui::Color::Black()),
            shell::TableColour(c, P::hq_textColor, ui::Color::Black())};
}

ui::Color DataFulltickComponent::ColourOf(TickColour role, const Palette& p) const {
    switch (role) {
        case TickColour::kUp:
            return p.up;
        case TickColour::kDown:
            return p.down;
        case TickColour::kLevel:
            return p.level;
        case TickColour::kText:
            return p.text;
        case TickColour::kLargeTrade:
            return ui::Color::FromRgb(192 / 255.0, 0, 192 / 255.0, 1);
    }
    return p.text;
}

ui::Color DataFulltickComponent::LevelPriceColour(float price) const {
    const auto c = m_ColourInfo ? m_ColourInfo->GetUpDownColor("GGKPanKou_PriceColor",
                                                               LevelPriceFlag(price, closep))
                                : std::nullopt;
    return c ? shell::ToUiColor(*c) : ui::Color::Black();
}

void DataFulltickComponent::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    if (bonlytickflag)
        drawtick(rect);
    else if (bLevel2)
        draw10(rect);
    else
        draw5(rect);
}

void DataFulltickComponent::DrawOutline(const ui::Rect& R, ui::Color colour) {
    ui::DrawContext* ctx = ui::CurrentContext();
    ctx->SetAllowsAntialiasing(false);
    ctx->SetLineWidth(0.5);
    ctx->SetStrokeColor(colour);
    ctx->StrokeRect({1, 3, R.width() - 2, R.height() - 5});
}

void DataFulltickComponent::DrawTickRow(const TickInfo& tick, double x0, double y, double r,
                                        double priceX, double volumeEnd, double markEnd,
                                        TickStyle style, const Palette& p) {
    ui::DrawContext* ctx = ui::CurrentContext();
    const int16_t type = TickMarketType(mySetcode);
    const TickMark mark = TickMarkOf(tick, mySetcode, zsFlag, true);
    const double M = TickMarkWidth(type, mark.shown);
    ctx->SetTextColor(p.time);
    ctx->DrawTextInRect(TimeFromSecond(int32_t(tick.second)), {x0 + 5, y, 55, r});
    ctx->SetTextColor(ColourOf(TickPriceColour(tick.nowPrice, closep), p));
    ctx->DrawTextInRect(PriceText(tick.nowPrice, dataPre), {priceX, y, 80, r});
    ctx->SetTextColor(ColourOf(TickVolumeColour(type, zsFlag, tick.nowVol), p));
    const double volumeX = x0 + 55;
    ctx->DrawTextInRect(TickVolumeText(tick.nowVol, type, zsFlag, style, true),
                        {volumeX, y, volumeEnd - M - volumeX, r}, ui::TextAlignment::kRight,
                        ui::LineBreakMode::kTruncateTail);
    if (mark.shown && type != kMarketTypeHongKong) {
        ctx->SetTextColor(ColourOf(mark.colour, p));
        ctx->DrawTextInRect(mark.text, {markEnd - M, y, M - 5, r}, ui::TextAlignment::kRight,
                            ui::LineBreakMode::kTruncateTail);
    }
}

// The gap kept between two texts of a row.
constexpr double kTextGap = 3;
// The smallest size the panel's texts are set in to fit their columns.
constexpr double kSmallestPanelFont = 8;

ui::Font DataFulltickComponent::BookFont(const ui::Font& font, double c, size_t shown,
                                         int16_t type) const {
    // The book beside the chart has three columns of the width c: names,
    // prices right-aligned in the second (from c - 5 to 2c + 5), volumes
    // right-aligned in the third. Every row's texts must keep apart.
    return ui::LargestFittingFont(font, kSmallestPanelFont, [&](const ui::Font& f) {
        auto width = [&](const std::string& text) { return shell::sizeWithMyFont(text, f).width; };
        for (size_t k = 0; k < shown && k < m_mmpData.size(); ++k) {
            const MmpInfo& level = m_mmpData[k];
            const char* names[2] = {k == 0 && type == kMarketTypeFutures ? "卖出" : kAskNames[k],
                                    k == 0 && type == kMarketTypeFutures ? "买入" : kBidNames[k]};
            const float prices[2] = {level.sellp, level.buyp};
            const uint64_t volumes[2] = {level.sellv, level.buyv};
            for (int side = 0; side < 2; ++side) {
                const bool priced = prices[side] > 0.0001f && prices[side] < 10000000.0f;
                const double price = priced ? width(PriceText(prices[side], dataPre)) : 0;
                if (width(Converted(names[side])) + kTextGap + price > 2 * c + 5) return false;
                if (volumes[side] != 0 && width(LevelVolumeText5(volumes[side])) + kTextGap > c - 5)
                    return false;
            }
        }
        return true;
    });
}

ui::Font DataFulltickComponent::SmallTickFont(const ui::Font& font, double C, double P,
                                              double rowHeight) const {
    // One column of ten ticks: the time from 5, the price from 10 + P, the
    // volume right-aligned to C - 5 - M and the mark in the M - 5 after it;
    // each text of a row keeps apart from the next, and a line keeps to its
    // row.
    const int16_t type = TickMarketType(mySetcode);
    return ui::LargestFittingFont(font, kSmallestPanelFont, [&](const ui::Font& f) {
        if (ui::LineHeight(f) > rowHeight) return false;
        auto width = [&](const std::string& text) { return shell::sizeWithMyFont(text, f).width; };
        for (size_t k = 0; k < 10 && k < m_tickData.size(); ++k) {
            const TickInfo& tick = m_tickData[k];
            const TickMark mark = TickMarkOf(tick, mySetcode, zsFlag, true);
            const double M = TickMarkWidth(type, mark.shown);
            if (5 + width(TimeFromSecond(int32_t(tick.second))) + kTextGap > 10 + P) return false;
            const double volume =
                width(TickVolumeText(tick.nowVol, type, zsFlag, TickStyle::kTickList, true));
            if (10 + P + width(PriceText(tick.nowPrice, dataPre)) + kTextGap > C - 5 - M - volume)
                return false;
            if (mark.shown && type != kMarketTypeHongKong && width(mark.text) > M - 5) return false;
        }
        return true;
    });
}

void DataFulltickComponent::draw5(const ui::Rect& R) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    const Palette p = Colours();
    const ui::Rect T = m_tickrect;
    ui::Font font = PanelFont();
    double C = T.width() - 5;
    if (!bonlymmpflag) {
        DrawOutline(R, p.divide);
        C = T.width() / 2;
        ctx->StrokeLine({T.x() + C, T.y() - 2}, {T.x() + C, T.y() + T.height() - 2});
    }
    ctx->SetAllowsAntialiasing(true);
    ctx->SetFont(font);
    const int top = int(T.y() + 3);
    const int16_t type = TickMarketType(mySetcode);
    const size_t n = m_mmpData.size();
    if (n <= 5) {
        const double E = m_PosInfo ? m_PosInfo->GGKPanKou_Edge() : 0;
        const double e = bonlymmpflag ? 0 : 10;
        const double h = int((T.height() - e) / 10);
        const double c = double(float((C - 2 * E) / 3));
        // Futures and the other markets show their best level only.
        const size_t shown =
            type == kMarketTypeFutures || type == kMarketTypeOther ? std::min<size_t>(n, 1) : n;
        if (bonlymmpflag) font = BookFont(font, c, shown, type);
        ctx->SetFont(font);
        // A row's texts are centred on it: with a line taller than the row,
        // text placed from the row's top ran over the divider under 卖一.
        const double lineH = shell::sizeWithMyFont("8", font).height;
        const double lift = (h - lineH) / 2;
        auto price = [&](float v, double y) -> double {
            if (!(v > 0.0001f && v < 10000000.0f)) return 0;
            ctx->SetTextColor(LevelPriceColour(v));
            const std::string text = PriceText(v, dataPre);
            // Beside the chart the prices stand right-aligned in their
            // column, so that their digits line up and keep clear of the
            // volumes (BookFont sized the texts to leave a gap).
            ctx->DrawTextInRect(
                text, {c + E - 5, y + lift, c + 10, lineH},
                bonlymmpflag ? ui::TextAlignment::kRight : ui::TextAlignment::kCenter,
                ui::LineBreakMode::kTruncateTail);
            return shell::sizeWithMyFont(text, font).width;
        };
        auto volume = [&](uint64_t v, double y, double end) {
            if (v == 0) return;
            ctx->SetTextColor(p.volume);
            const std::string text = LevelVolumeText5(v);
            if (bonlymmpflag) {
                ctx->DrawTextInRect(text, {2 * c + E, y + lift, c, lineH},
                                    ui::TextAlignment::kRight, ui::LineBreakMode::kTruncateTail);
                return;
            }
            // The volume ends where the book's column ends at the latest, so
            // that it never runs into the tick half beside it.
            const double t = shell::sizeWithMyFont(text, font).width;
            const double last = std::min(end, T.x() + C - 4);
            ctx->DrawTextInRect(text, {last - t, y + lift, 100, lineH});
        };
        for (size_t k = shown; k-- > 0;) {
            const double y = top + double(4 - int(k)) * h;
            ctx->SetTextColor(p.txt);
            const char* name = k == 0 && type == kMarketTypeFutures ? "卖出" : kAskNames[k];
            ctx->DrawTextInRect(Converted(name), {E, y + lift, c, lineH});
            price(m_mmpData[k].sellp, y);
            volume(m_mmpData[k].sellv, y, 2 * c + E + 100);
        }
        ctx->SetStrokeColor(p.divide);
        if (!bonlymmpflag)
            ctx->SetLineWidth(0.5);
        else
            ctx->SetLineWidth(1);
        // On the boundary of the ask and bid halves, where the centred
        // texts leave their widest gap.
        const double dy = top + 5 * h;
        if (bonlymmpflag)
            ctx->StrokeLine({E, dy}, {T.width() - E, dy});
        else
            ctx->StrokeLine({T.x() + 2, dy}, {T.x() + C - 2, dy});
        for (size_t k = 0; k < shown; ++k) {
            const double y = top + double(5 + k) * h;
            ctx->SetTextColor(p.txt);
            const char* name = k == 0 && type == kMarketTypeFutures ? "买入" : kBidNames[k];
            ctx->DrawTextInRect(Converted(name), {E, y + lift, c, lineH});
            double w = price(m_mmpData[k].buyp, y);
            if (w == 0) w = shell::sizeWithMyFont(PriceText(0, dataPre), font).width;
            volume(m_mmpData[k].buyv, y, c + E + w + 105);
        }
    }
    if (bonlymmpflag) return;
    const double x0 = T.x() + C;
    for (size_t k = 0; k < size_t(std::max(pageTickNum, 0)) && k < m_tickData.size(); ++k) {
        const double y = top + 20.0 * double(k);
        DrawTickRow(m_tickData[k], x0, y, 20, x0 + 45, T.x() + T.width(), T.x() + T.width(),
                    TickStyle::kFiveLevel, p);
    }
}

void DataFulltickComponent::draw10(const ui::Rect& R) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    const Palette p = Colours();
    const ui::Rect T = m_tickrect;
    DrawOutline(R, p.divide);
    // In the bid/ask-only layout the tick half stays empty, so the two book
    // columns share the whole width: in the narrow panel beside the chart a
    // quarter of it left no room for a price.
    const bool bookOnly = bonlymmpflag;
    const double q = bookOnly ? 2 * int(T.width() / 4) : 2 * int(T.width() / 8);
    const double priceColumn = bookOnly ? int(T.width() / 4) : int(T.width() / 8);
    const double H2 = T.width() / 2;
    ctx->StrokeLine({T.x() + q, T.y() - 2}, {T.x() + q, T.y() + T.height() - 2});
    if (!bookOnly) ctx->StrokeLine({T.x() + H2, T.y() - 2}, {T.x() + H2, T.y() + T.height() - 2});
    ctx->SetAllowsAntialiasing(true);

    const ui::Font titleFont = shell::zavFontOfSize(9, false);
    const ui::Size ts = shell::sizeWithMyFont(Converted("买盘十档"), titleFont);
    const double ty = (10 - ts.height) / 2 + 5;
    ctx->SetTextColor(p.txt);
    ctx->SetFont(titleFont);
    ctx->DrawTextInRect(Converted("买盘十档"), {(q - ts.width) / 2, ty, ts.width, ts.height});
    ctx->DrawTextInRect(Converted("卖盘十档"), {q + (q - ts.width) / 2, ty, ts.width, ts.height});
    if (!bookOnly)
        ctx->DrawTextInRect(Converted("成交明细"),
                            {H2 + (H2 - ts.width) / 2, ty, ts.width, ts.height});

    const ui::Font data = ui::Font::SystemFont(OnPhoneOf736() ? 11 : 9);
    ctx->SetFont(data);
    const platform::MainScreen screen = platform::GetMainScreen();
    const bool smallPhone = screen.IsPhoneClass() && screen.LongSide() < 660;
    const double top = int(T.y() - 2) + 15;
    // Rows are 20 high; a book-only panel shorter than ten of them (the
    // panel beside the chart) gives each row its share, so that level 10
    // stays on the panel.
    const double rowH =
        bookOnly ? std::max(1.0, std::min(20.0, double(int((T.y() + T.height() - top) / 10))))
                 : 20.0;
    if (m_mmpData.size() == 10) {
        auto side = [&](double x0, float price, uint64_t volume, double y) {
            double w = 0;
            if (price > 0.0001f) {
                const std::string text = PriceText(price, dataPre);
                ctx->SetTextColor(LevelPriceColour(price));
                w = shell::sizeWithMyFont(text, data).width;
                // A price is never cut or wrapped: its box is at least as
                // wide as its text, and the volume takes what is left after
                // it (from the price's end, not 2 points before it).
                ctx->DrawTextInRect(text, {x0 + 2, y, std::max(priceColumn - 2, w), rowH});
            }
            if (volume == 0) return;
            ctx->SetTextColor(p.volume);
            ctx->DrawTextInRect(LevelVolumeText10(volume, smallPhone),
                                {x0 + 2 + w, y, q - w - 4, rowH}, ui::TextAlignment::kRight,
                                ui::LineBreakMode::kTruncateTail);
        };
        for (size_t i = 0; i < 10; ++i) {
            const double y = top + rowH * double(i);
            side(T.x() + 1, m_mmpData[i].buyp, m_mmpData[i].buyv, y);
            side(T.x() + q, m_mmpData[i].sellp, m_mmpData[i].sellv, y);
        }
    }
    const double x0 = T.x() + H2;
    for (size_t k = 0; k < size_t(std::max(pageTickNum, 0)) && k < m_tickData.size(); ++k) {
        const double y = top + 20.0 * double(k);
        DrawTickRow(m_tickData[k], x0, y, 20, x0 + 45, T.x() + T.width(), T.x() + T.width(),
                    TickStyle::kTenLevel, p);
    }
}

void DataFulltickComponent::drawtick(const ui::Rect& R) {
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    const Palette p = Colours();
    const ui::Rect T = m_tickrect;
    DrawOutline(R, p.axis);
    const double C = bsmallonlytickflag ? T.width() : T.width() / 2;
    ctx->StrokeLine({T.x() + C, T.y() - 2}, {T.x() + C, T.y() + T.height() - 2});
    ctx->SetAllowsAntialiasing(true);
    ui::Font font = PanelFont();

    // Beside the chart ten rows and the link share the height: the rows
    // from 7 down, the link under the tenth, clear of it.
    double rowHeight = bsmallonlytickflag ? (T.height() - 12) / 11 : T.height() / 11;
    rowHeight = bsmallonlytickflag ? std::min(rowHeight, 20.0) : std::max(rowHeight, 20.0);
    const double r = int(rowHeight);
    double top = int(T.y());
    double P = 45;
    if (bsmallonlytickflag) {
        bool fourDigits = false;
        for (const TickInfo& t : m_tickData)
            if (t.nowVol >= 1000 && t.nowVol < 10000) fourDigits = true;
        top = 7;
        P = OnPhoneOf736() && !fourDigits ? 45 : 35;
        font = SmallTickFont(font, C, P, r);
        m_morelabel->setFont(font);
        m_morelabel->setFrame({0, T.height() - r - 5, C, r});
        m_morelabel->setAlpha(1);
    }
    ctx->SetFont(font);
    // The one-column list shows the first ten; the second column would lie
    // outside the panel.
    const size_t shown = bsmallonlytickflag ? 10 : 20;
    for (size_t k = 0; k < shown && k < m_tickData.size(); ++k) {
        const int a = k < 10 ? 0 : 1;
        const double j = double(k) - 10.0 * a;
        const double x0 = T.x() + a * C;
        double y = top + j * r;
        if (k == 9 || k == 19) y -= 2;
        const double volumeEnd = a == 0 ? T.x() + C - 5 : T.x() + T.width() - 10;
        const double markEnd = a == 0 ? T.x() + C - 5 : T.x() + T.width() - 5;
        DrawTickRow(m_tickData[k], x0, y, r, x0 + 10 + P, volumeEnd, markEnd, TickStyle::kTickList,
                    p);
    }
}

}  // namespace quotes
