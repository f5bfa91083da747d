// The caption band of the intraday chart: the seventeen caption labels with
// the four value labels and the close button, the quote caption of the live
// full-screen chart (name, code, price block and the columns of open, high,
// low, previous close, amount and turnover), the price block written back
// after a cross-hair read-out, the one-line caption of a past day and the
// placement of the volume pane's caption.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ezav_cross_view.h"
#include "ezav_zst_view.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "zav_util.h"
#include "zst_device.h"

namespace charts {
namespace {

using zst::By736;
using zst::FitFont;
using zst::Format;
using zst::SetAlignment;
using zst::SetFont;
using zst::SetFrame;
using zst::SetTextColour;
using zst::ShowByWidth;
using zst::TextWidth;

std::string Fz(std::string_view text) { return core::ZavUtil::F(text).value_or(""); }

double CaptionFontSize() { return By736(14, 12); }

// A price in the security's decimals; an unknown count takes three.
std::string PriceText(double v, int32_t dataPre) {
    switch (dataPre) {
        case 0:
            return Format("%.0f", v);
        case 1:
            return Format("%.1f", v);
        case 2:
            return Format("%.2f", v);
        default:
            return Format("%.3f", v);
    }
}

// The price the caption shows: the latest, or the previous close while
// the security has no latest price.
float ShownPrice(const EZavSinHqInfo& q) {
    if (q.nowP < 0.0001 && q.closeP > 0.0001) return q.closeP;
    return q.nowP;
}

// 0 rise, 1 fall, 2 level.
int32_t Direction(float now, float close) { return now > close ? 0 : now < close ? 1 : 2; }

std::string ChangeText(float now, float close) {
    return (now > close ? "+" : "") + Format("%.2f", static_cast<double>(now - close));
}

std::string PercentText(float now, float close) {
    std::string p;
    if (static_cast<double>(close) > 0.0001)
        p = Format("%.2f", static_cast<double>(((now - close) * 100) / close)) + "%";
    return (now > close ? "+" : "") + p;
}

// A label's box grows to its font's line height around the same middle, so
// that large figures in a tight caption band are not cut off at the top and
// bottom; the width and the middle stay.
void PlaceInLine(ui::Label& label, const ui::Rect& f) {
    const double line = ui::MeasureText("0", label.font()).height;
    if (line <= f.height())
        SetFrame(label, f);
    else
        SetFrame(label, {f.x(), f.y() + (f.height() - line) / 2, f.width(), line});
}

}  // namespace

std::shared_ptr<ui::Label> EZavZstView::MakeCaptionLabel(std::string_view textField,
                                                         std::string_view backField,
                                                         ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(ui::Rect{});
    SetFont(*label, ui::Font::SystemFont(CaptionFontSize()));
    label->setText("");
    ApplyTextColour(*label, textField);
    label->setBackgroundColor(ui::Color::Clear());
    if (!backField.empty())
        if (auto c = ColourOf(backField)) label->setBackgroundColor(*c);
    SetAlignment(*label, alignment);
    addSubview(label);
    return label;
}

void EZavZstView::initTitleArray() {
    titleArray.clear();
    using A = ui::TextAlignment;
    auto listLabel = [&](std::string_view text, std::string_view back, A alignment) {
        titleArray.push_back(MakeCaptionLabel(text, back, alignment));
    };
    // Subview order: each of the first three titles is followed by its
    // value label, the previous close's value comes last.
    listLabel("HQ_GRAPHCOLOR", "", A::kLeft);
    lOpen = MakeCaptionLabel("HQ_LEVELCOLOR", "", A::kLeft);
    listLabel("HQ_GRAPHCOLOR", "", A::kLeft);
    lHigh = MakeCaptionLabel("HQ_LEVELCOLOR", "", A::kLeft);
    listLabel("HQ_GRAPHCOLOR", "", A::kLeft);
    lLow = MakeCaptionLabel("HQ_LEVELCOLOR", "", A::kLeft);
    for (size_t i = 3; i <= 11; ++i) listLabel("HQ_GRAPHCOLOR", "", A::kLeft);
    // 12 and 13 are never filled; they keep the indexes of 14 to 16.
    listLabel("HQ_FXTZQSEG_TXTCOLOR2", "HQ_FXTZQSEG_BACKCOLOR2", A::kCenter);
    listLabel("HQ_FXTZQSEG_TXTCOLOR2", "HQ_FXTZQSEG_LINECOLOR", A::kCenter);
    for (size_t i = 14; i <= 16; ++i) listLabel("HQ_LEVELCOLOR", "", A::kLeft);
    lClose = MakeCaptionLabel("HQ_LEVELCOLOR", "", A::kLeft);

    if (closeButton) return;
    closeButton = ui::MakeView<ui::Button>();
    closeButton->setFrame({static_cast<double>(viewWidth) - 32, 0, 32, 32});
    closeButton->setBackgroundImage(nullptr, ui::kControlStateNormal);
    std::weak_ptr<ui::View> self = weak_from_this();
    closeButton->addTarget(
        [self](ui::Button&) {
            if (auto v = self.lock()) static_cast<EZavZstView&>(*v).OnExitFullScreen();
        },
        ui::kControlEventTouchUpInside);
    closeButton->setAlpha(0);
    const ui::ImagePtr image = ui::Image::Named("sclose");
    auto mark = std::make_shared<ui::ImageView>(image);
    const ui::Size size = image ? image->size() : ui::Size{};
    mark->setFrame({(32 - size.width) * 0.5, (32 - size.height) * 0.5, size.width, size.height});
    mark->setTag(kCloseImageTag);
    closeButton->addSubview(mark);
    addSubview(closeButton);
}

void EZavZstView::drawHisCaption() {
    for (ui::Label* l : {lOpen.get(), lHigh.get(), lLow.get(), lClose.get()}) l->setText("");
    for (size_t i = 0; i <= kPriceLabel; ++i) titleArray[i]->setText("");
    titleArray[kChangeLabel]->setText("");
    titleArray[kPercentLabel]->setText("");
    ui::Label& caption = *titleArray[kArrowLabel];
    char date[48];
    std::snprintf(date, sizeof(date), "(%04i年%02i月%02i日)", ndate / 10000, (ndate % 10000) / 100,
                  ndate % 100);
    caption.setText(currInfo.gpname.value_or("") + "  " + currInfo.gpcode.value_or("") + date);
    SetAlignment(caption, ui::TextAlignment::kCenter);
    SetFrame(caption, {0, 0, static_cast<double>(viewWidth), titleHeight});
    ShowByWidth(caption);
    caption.setAlpha(1);
    ApplyTextColour(caption, "HQ_GRAPHCOLOR");
}

void EZavZstView::AutoProcessTitle() {
    const double w = TextWidth(CCLLabel->text(), CaptionFontSize());
    if (m_bzszqmode) {
        CCLLabel->setFrame({});
        return;
    }
    const float y = titleHeight + 4 * perSecHeight + 1;
    CCLLabel->setFrame({19, y, std::trunc(w + 5), titleHeight - 2});
}

void EZavZstView::drawZsCaption() {
    if (m_bhisflag) {
        drawHisCaption();
        return;
    }
    const EZavSinHqInfo& q = currInfo;
    auto& t = titleArray;
    const float now = ShownPrice(q), close = q.closeP;
    const int32_t dir = Direction(now, close);
    const ui::Font small = ui::Font::SystemFont(By736(11, 10));

    // Fixed figures; the high and the low read zero until the first trade.
    lOpen->setText(PriceText(q.openP, q.dataPre));
    ApplyTextColour(*lOpen, "FULLFXT_LABELNUMCOLOR");
    t[0]->setText(Fz("今开:"));
    ApplyTextColour(*t[0], "FULLFXT_LABELNAMECOLOR");
    SetFont(*t[0], small);
    lHigh->setText(PriceText(q.volume > 0 ? q.maxP : 0.0, q.dataPre));
    ApplyTextColour(*lHigh, "FULLFXT_LABELNUMCOLOR");
    t[1]->setText(Fz("最高:"));
    ApplyTextColour(*t[1], "FULLFXT_LABELNAMECOLOR");
    lLow->setText(PriceText(q.volume > 0 ? q.minP : 0.0, q.dataPre));
    ApplyTextColour(*lLow, "FULLFXT_LABELNUMCOLOR");
    t[2]->setText(Fz("最低:"));
    ApplyTextColour(*t[2], "FULLFXT_LABELNAMECOLOR");
    SetFont(*t[2], small);
    t[3]->setText(Fz("昨收:"));
    ApplyTextColour(*t[3], "FULLFXT_LABELNAMECOLOR");
    SetFont(*t[3], small);
    lClose->setText(PriceText(q.closeP, q.dataPre));
    ApplyTextColour(*lClose, "FULLFXT_LABELNUMCOLOR");

    // The amount: shares of the A-share and Hong Kong markets show two
    // decimals, indexes and the rest one.
    const int16_t mt = getMarketTypeFromSetCode(static_cast<int16_t>(q.setcode));
    const bool twoDecimals =
        !q.zsflag && (mt == kMarketAShare || mt == kMarketHongKong || q.setcode == 71);
    std::string amount;
    if (q.amount > 1e8f)
        amount = Format(twoDecimals ? "%.2f亿" : "%.1f亿", q.amount / 1e8);
    else if (static_cast<double>(q.amount) > 1e-5)
        amount = Format(twoDecimals ? "%.2f万" : "%.1f万", q.amount / 10000.0);
    else
        amount = twoDecimals ? "0.00" : "0.0";
    t[7]->setText(Fz(amount));
    ApplyTextColour(*t[7], "FULLFXT_LABELNUMCOLOR");
    SetAlignment(*t[7], ui::TextAlignment::kRight);
    t[6]->setText(Fz("成交额:"));
    t[4]->setText(Fz("换手率:"));
    t[5]->setText(Format("%.2f%%", q.hsl));
    ApplyTextColour(*t[5], "FULLFXT_LABELNUMCOLOR");
    SetAlignment(*t[5], ui::TextAlignment::kRight);

    // Name over code; the name box is as wide as a four-character index
    // name one point larger, at most 80.
    const double nameSize = By736(18, 16);
    ApplyTextColour(*t[8], "FULLFXT_NAMECOLOR");
    SetFont(*t[8], ui::Font::SystemFont(nameSize));
    t[8]->setText(q.gpname.value_or(""));
    const double wName = TextWidth(Fz("上证指数"), By736(19, 17));
    const ui::Rect f8{5, 3, std::min(wName, 80.0), 21};
    PlaceInLine(*t[8], f8);
    t[9]->setText(q.gpcode.value_or(""));
    ApplyTextColour(*t[9], "FULLFXT_CODECOLOR");
    const ui::Rect f9{f8.x(), 22, f8.width(), 16};
    FitFont(*t[9], nameSize, std::trunc(f9.width()) - 2);
    PlaceInLine(*t[9], f9);

    // While the cross-hair is shown the price block keeps its read-out.
    if (zstCross->showFlag) return;

    auto upDown = [&](std::string_view key) -> std::optional<ui::Color> {
        if (!m_eGetData) return std::nullopt;
        const core::Colour c = m_eGetData->GetUpDownColor(key, dir);
        return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
    };
    // Fonts are fitted to the frame widths before the frames are set, so
    // that a label is changed once per pass at most.
    ui::Label& price = *t[kPriceLabel];
    if (auto c = upDown("GGK_PriceColor")) SetTextColour(price, *c);
    price.setText(PriceText(now, q.dataPre));
    const ui::Rect f10{f8.x() + f8.width() + 16, 3, TextWidth(price.text(), By736(43, 39)), 32};
    FitFont(price, By736(42, 38), std::trunc(f10.width()) - 2);
    PlaceInLine(price, f10);

    ui::Label& change = *t[kChangeLabel];
    ui::Label& percent = *t[kPercentLabel];
    ui::Label& arrow = *t[kArrowLabel];
    if (auto c = upDown("GGK_UpDownColor")) SetTextColour(change, *c);
    SetTextColour(percent, change.textColor());
    SetTextColour(arrow, percent.textColor());
    change.setText(ChangeText(now, close));
    percent.setText(PercentText(now, close));
    arrow.setText("");
    const double changeSize = By736(16, 14);
    SetFont(arrow, ui::Font::SystemFont(13));
    const double x14 = f10.x() + f10.width() + 5;
    const ui::Rect f14{x14, 2, TextWidth(change.text(), By736(17, 15)), 16};
    const ui::Rect f15{x14, 21, TextWidth(percent.text(), By736(17, 15)), 16};
    SetFrame(arrow, {f10.x() - 16, 23.0 - (dir == 1 ? 1 : 0), 0, 16});
    ShowByWidth(arrow);
    FitFont(change, changeSize, std::trunc(f14.width()) - 2);
    FitFont(percent, changeSize, std::trunc(f15.width()) - 2);
    PlaceInLine(change, f14);
    PlaceInLine(percent, f15);

    // Three column pairs from the right edge leftwards: each a value column
    // with its title column to its left; the two outer pairs hide when they
    // would run into the change block.
    const double b = By736(89, 54);
    const platform::MainScreen screen = platform::GetMainScreen();
    const double gap = screen.IsPhoneClass() && screen.LongSide() < 660 ? 5 : 10;
    const double e = std::max(f14.x() + f14.width(), f15.x() + f15.width());
    const double limit = std::trunc(e + 5);
    const double measure = By736(12, 11);
    const ui::Font columnFont = ui::Font::SystemFont(By736(11, 10));
    auto column = [&](ui::Label& upper, ui::Label& lower, double X) {
        double widest = 0;
        for (auto [label, y] : {std::pair{&upper, 2.0}, std::pair{&lower, 18.0}}) {
            const double w = TextWidth(label->text(), measure);
            SetFont(*label, columnFont);
            SetAlignment(*label, ui::TextAlignment::kRight);
            SetFrame(*label, {X - w, y, w, 16});
            widest = std::max(widest, w);
        }
        return widest;
    };
    auto show = [](std::initializer_list<ui::Label*> labels, bool visible) {
        for (ui::Label* l : labels) l->setAlpha(visible ? 1 : 0);
    };
    const double X1 = std::trunc(static_cast<double>(viewWidth) - 1 - b);
    const double X2 = std::trunc(X1 - column(*t[7], *t[5], X1));
    const double X3 = std::trunc(X2 - column(*t[6], *t[4], X2)) - gap;
    const double X4 = std::trunc(X3 - column(*lHigh, *lLow, X3));
    const double wHighTitles = column(*t[1], *t[2], X4);
    show({lLow.get(), lHigh.get(), t[2].get(), t[1].get()}, t[2]->frame().x() >= limit);
    const double X5 = std::trunc(X4 - wHighTitles) - gap;
    const double X6 = std::trunc(X5 - column(*lClose, *lOpen, X5));
    column(*t[3], *t[0], X6);
    show({lClose.get(), lOpen.get(), t[0].get(), t[3].get()}, t[0]->frame().x() >= limit);
}

void EZavZstView::drawZsCaption1() {
    if (m_bhisflag) return;
    const EZavSinHqInfo& q = currInfo;
    const float now = ShownPrice(q), close = q.closeP;
    const int32_t dir = Direction(now, close);
    const char* field = dir == 0 ? "HQ_KPCOLOR" : dir == 1 ? "HQ_KNCOLOR" : "HQ_LEVELCOLOR";
    ui::Label& price = *titleArray[kPriceLabel];
    ApplyTextColour(price, field);
    price.setText(PriceText(now, q.dataPre));
    FitFont(price, By736(42, 38), static_cast<float>(price.frame().width()) - 2.0f);
    ui::Label& change = *titleArray[kChangeLabel];
    ui::Label& percent = *titleArray[kPercentLabel];
    ui::Label& arrow = *titleArray[kArrowLabel];
    ApplyTextColour(change, field);
    SetTextColour(percent, change.textColor());
    SetTextColour(arrow, percent.textColor());
    change.setText(ChangeText(now, close));
    percent.setText(PercentText(now, close));
    arrow.setText(dir == 0 ? "▲" : dir == 1 ? "▼" : "");
    const double changeSize = By736(16, 14);
    FitFont(change, changeSize, static_cast<float>(change.frame().width()) - 2.0f);
    FitFont(percent, changeSize, static_cast<float>(percent.frame().width()) - 2.0f);
}

}  // namespace charts
