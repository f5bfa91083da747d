// The K-line chart's captions for the bar under the cursor: the quote
// values over the price pane (or the quote header of the full-screen
// chart), the period and moving averages, the cursor's date and change,
// the volume figures and the chosen indicator's title and line values.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "device/main_screen.h"
#include "ezav_fxt_view.h"
#include "fxt_paths.h"
#include "ui/text.h"

namespace charts {

namespace {

std::string FxtCaptionFormat(const char* format, double value) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Prices in the captions: the decimals of the quote snapshot.
const char* FormatD(int32_t dataPre) {
    switch (dataPre) {
        case 2:
            return "%.2f";
        case 1:
            return "%.1f";
        case 0:
            return "%.0f";
        default:
            return "%.3f";
    }
}

// The gap between caption columns: 5 points on phones whose longer side is
// below 660 points, else 10.
double ColumnGap() {
    const platform::MainScreen s = platform::GetMainScreen();
    if (!s.IsPhoneClass()) return 10;
    return s.LongSide() >= 660 ? 10 : 5;
}

double Width(const std::string& text, double size) {
    return ui::MeasureText(text, ui::Font::SystemFont(size)).width;
}

// Sets a text and sizes the label's frame to the text measured in a font.
void PlaceText(ui::Label& label, const std::string& text, double x, double y, double measureSize,
               double height) {
    label.setFrame({x, y, Width(text, measureSize), height});
    label.setText(text);
}

double MaxX(const ui::Label& label) { return label.frame().x() + label.bounds().width(); }

// Makes the label at least as tall as its text's line, about the same
// centre, as a line taller than its label shows centred on it. The label
// draws such a line from its own top and cuts it at its bottom: the
// full-screen header's large price (38 or 42 points in a box two caption
// lines high) and the code lost the lower part of their digits, and the
// price's line ran down into the price pane.
void TallEnoughForItsLine(ui::Label& label) {
    const double line =
        ui::MeasureText(label.text().empty() ? "0" : label.text(), label.font()).height;
    ui::Rect frame = label.frame();
    if (frame.height() >= line) return;
    frame.origin.y -= (line - frame.height()) / 2;
    frame.size.height = line;
    label.setFrame(frame);
}

}  // namespace

void EZavFxtView::drawCaption() {
    const auto& bars = m_calc.m_AnalyseData;
    const int32_t cursor = m_calc.cursor;
    if (m_calc.m_bzavvertmode || m_calc.m_ReadNum < 1 || cursor < 0 ||
        size_t(cursor) >= bars.size() || m_titleArray.size() < 19)
        return;
    const Analyse_Unit& bar = bars[size_t(cursor)];
    const Analyse_Unit& prev = bars[size_t(cursor > 0 ? cursor - 1 : 0)];
    const bool full = IsDynamicLayout();
    const char* D = FormatD(m_currInfo ? m_currInfo->dataPre : 0);
    auto rise = [&](float v) {
        return UiColour(v > prev.closep   ? "HQ_KPCOLOR"
                        : v < prev.closep ? "HQ_KNCOLOR"
                                          : "HQ_LEVELCOLOR");
    };
    const bool lastDay = periodIndex == 4 && size_t(cursor) == bars.size() - 1;
    struct Quote {
        ui::Label* value;
        float v;
        const char* compact;
        const char* fullName;
    } quotes[] = {{lOpen.get(), bar.openp, "开 ", lastDay ? "今开" : "开盘:"},
                  {lHigh.get(), bar.highp, " 高 ", "最高:"},
                  {lLow.get(), bar.lowp, " 低 ", "最低:"}};
    const ui::Color nameColour = UiColour("FULLFXT_LABELNAMECOLOR");
    const ui::Color numColour = UiColour("FULLFXT_LABELNUMCOLOR");
    for (size_t i = 0; i < 3; ++i) {
        Quote& q = quotes[i];
        q.value->setTextColor(rise(q.v));
        q.value->setText(FxtCaptionFormat(D, double(q.v)));
        m_titleArray[i]->setText(Shown(full ? q.fullName : q.compact));
        if (full) {
            m_titleArray[i]->setTextColor(nameColour);
            q.value->setTextColor(numColour);
        }
    }
    lClose->setTextColor(rise(bar.closep));
    lClose->setText(FxtCaptionFormat(D, double(bar.closep)));
    if (full)
        QuoteHeader(bar, prev);
    else
        PricePaneCaption(bar, prev);
    VolumeCaption(bar);
    IndicatorCaption();
}

// The compact form's second half: the close, the cursor's date and change
// under the indicator pane, the period and the averages, and both rows laid
// out from their texts.
void EZavFxtView::PricePaneCaption(const Analyse_Unit& bar, const Analyse_Unit& prev) {
    const bool large = ChartScreen::Is736Phone();
    m_titleArray[3]->setText(" 收 ");
    const double shown = crossShown ? 1 : 0;
    lDate->setAlpha(shown);
    lZaf->setAlpha(shown);
    m_maxDate->setAlpha(1 - shown);
    m_minDate->setAlpha(1 - shown);
    m_cursorImage->setAlpha(shown);

    float X = crossXPos;
    if (X > m_calc.drawWidth - 47.5f)
        X = m_calc.drawWidth - 47.5f;
    else if (X < 47.5f)
        X = 47.5f;
    char date[48];
    if (periodIndex > 3) {
        std::snprintf(date, sizeof date, "%i ", bar.date);
    } else {
        std::snprintf(date, sizeof date, "%02d/%02d %02d:%02d ", (bar.date % 10000) / 100,
                      bar.date % 100, int(int16_t(bar.time / 3600)), (bar.time % 3600) / 60);
    }
    const double measure = large ? 14 : 12;
    const double y = zbRect.y() + zbRect.height() + 1;
    PlaceText(*lDate, date, kLineRect.x() + X - 47.5, y, measure, dateHeight);
    lZaf->setTextColor(UiColour(bar.closep > prev.closep   ? "HQ_KPCOLOR"
                                : bar.closep < prev.closep ? "HQ_KNCOLOR"
                                                           : "HQ_LEVELCOLOR"));
    const std::string change =
        prev.closep > 0.0001f
            ? FxtCaptionFormat("%.2f", double((bar.closep - prev.closep) * 100.0f / prev.closep)) +
                  "%"
            : std::string();
    PlaceText(*lZaf, change, MaxX(*lDate) - 1, y, measure, dateHeight);
    m_cursorImage->setFrame({lDate->frame().x() + 2, lDate->frame().y() - 1,
                             lDate->bounds().width() + lZaf->bounds().width() + 4, dateHeight});

    const bool namedPeriod = periodIndex >= 0 && periodIndex <= 6;
    preMa5->setText(namedPeriod ? Shown(kPeriodNames[size_t(periodIndex)]) : std::string());
    std::shared_ptr<core::Zbxxmx> def =
        m_delegateRef ? m_delegateRef->getZbmxfromZbType(kPriceAverageType) : nullptr;
    const char* D = FormatD(m_currInfo ? m_currInfo->dataPre : 0);
    auto average = [&](int16_t period, float value) {
        return "MA" + std::to_string(period) + " " + FxtCaptionFormat(D, double(value));
    };
    pMA5->setText(average(def ? def->nParam1 : 0, bar.maFive));
    pMA10->setText(average(def ? def->nParam2 : 0, bar.maTen));
    pMA20->setText(average(def ? def->nParam3 : 0, bar.maTwn));

    const double F = large ? 11 : 10, G = ColumnGap();
    const double x0 = m_nShowStyle != 0 ? 2 : kLineRect.x();
    auto lay = [&](ui::Label& label, double x, const ui::Label& row) {
        label.setFont(ui::Font::SystemFont(F));
        label.setTextAlignment(ui::TextAlignment::kLeft);
        label.setFrame({x, row.frame().y(), Width(label.text(), F), row.frame().height()});
    };
    ui::Label* row1[] = {m_titleArray[0].get(), lOpen.get(), m_titleArray[1].get(), lHigh.get(),
                         m_titleArray[2].get(), lLow.get(),  m_titleArray[3].get(), lClose.get()};
    double x = x0;
    for (size_t i = 0; i < 8; i += 2) {
        lay(*row1[i], x, *row1[i]);
        lay(*row1[i + 1], MaxX(*row1[i]), *row1[i]);
        x = MaxX(*row1[i + 1]) + G;
    }
    lay(*preMa5, x0, *preMa5);
    lay(*pMA5, MaxX(*preMa5) + G, *preMa5);
    lay(*pMA10, MaxX(*pMA5) + G, *preMa5);
    lay(*pMA20, MaxX(*pMA10) + G, *preMa5);
}

// The full form: a quote header across the top of the full-screen chart.
void EZavFxtView::QuoteHeader(const Analyse_Unit& bar, const Analyse_Unit& prev) {
    const bool large = ChartScreen::Is736Phone();
    const char* D = FormatD(m_currInfo ? m_currInfo->dataPre : 0);
    const ui::Color nameColour = UiColour("FULLFXT_LABELNAMECOLOR");
    const ui::Color numColour = UiColour("FULLFXT_LABELNUMCOLOR");
    auto& t = m_titleArray;
    for (auto* hidden : {m_maxDate.get(), m_minDate.get(), lDate.get(), lZaf.get()})
        hidden->setAlpha(0);
    m_cursorImage->setAlpha(0);
    const bool lastDay =
        periodIndex == 4 && size_t(m_calc.cursor) == m_calc.m_AnalyseData.size() - 1;
    t[3]->setText(Shown(lastDay ? "昨收" : "前收:"));
    t[3]->setTextColor(nameColour);
    lClose->setTextColor(numColour);
    lClose->setText(FxtCaptionFormat(D, double(prev.closep)));

    // Turnover and volume.
    const int16_t market =
        m_currInfo ? getMarketTypeFromSetCode(int16_t(m_currInfo->setcode)) : 102;
    const bool twoDecimals = m_currInfo && !m_currInfo->zsflag &&
                             (market == 100 || market == 101 || m_currInfo->setcode == 71);
    std::string turnover;
    if (bar.amount > 100000000.0f)
        turnover =
            FxtCaptionFormat(twoDecimals ? "%.2f" : "%.1f", double(bar.amount) / 100000000.0) +
            Shown("亿");
    else if (bar.amount > 0.00001f)
        turnover = FxtCaptionFormat(twoDecimals ? "%.2f" : "%.1f", double(bar.amount) / 10000.0) +
                   Shown("万");
    else
        turnover = twoDecimals ? "0.00" : "0.0";
    t[18]->setTextColor(numColour);
    t[18]->setText(turnover);
    bringSubviewToFront(t[18].get());
    t[6]->setText(Shown("成交额:"));
    t[4]->setText(Shown("成交量:"));
    const int64_t v = bar.volumn;
    std::string volume = "0";
    if (v >= 100000000)
        volume = FxtCaptionFormat("%.0f", double(v) / 100000000.0) + Shown("亿");
    else if (v >= 100000)
        volume = FxtCaptionFormat("%.0f", double(v) / 10000.0) + Shown("万");
    else if (v >= 1)
        volume = FxtCaptionFormat("%.0f", double(v));
    t[5]->setTextColor(numColour);
    t[5]->setText(volume);
    bringSubviewToFront(t[5].get());

    // Name, code, large price and change.
    const double fontA = large ? 18 : 16, fontB = large ? 19 : 17;
    const double nameW = std::min(80.0, Width(Shown("上证指数"), fontB));
    t[8]->setTextColor(UiColour("FULLFXT_NAMECOLOR"));
    t[8]->setFont(ui::Font::SystemFont(fontA));
    t[8]->setText(m_currInfo && m_currInfo->gpname ? *m_currInfo->gpname : std::string());
    t[8]->setFrame({5, 3, nameW, titleHeight + 5.0});
    t[9]->setText(m_currInfo && m_currInfo->gpcode ? *m_currInfo->gpcode : std::string());
    t[9]->setTextColor(UiColour("FULLFXT_CODECOLOR"));
    t[9]->setFont(ui::Font::SystemFont(fontA));
    t[9]->setFrame({t[8]->frame().x(), titleHeight + 6.0, nameW, titleHeight});
    FitFont(*t[9], fontA, 8);
    const int flag = bar.closep > prev.closep ? 0 : bar.closep < prev.closep ? 1 : 2;
    const core::Colour price =
        m_eGetData ? m_eGetData->GetUpDownColor("GGK_PriceColor", flag) : core::Colour::Clear();
    t[10]->setTextColor(ui::Color::FromRgb(price.r, price.g, price.b, price.a));
    t[10]->setText(FxtCaptionFormat(D, double(bar.closep)));
    t[10]->setFont(ui::Font::SystemFont(large ? 42 : 38));
    t[10]->setFrame({t[8]->frame().x() + nameW + 16, 3, Width(t[10]->text(), large ? 43 : 39),
                     2.0 * titleHeight});
    FitFont(*t[10], large ? 42 : 38, 8);
    const core::Colour updown =
        m_eGetData ? m_eGetData->GetUpDownColor("GGK_UpDownColor", flag) : core::Colour::Clear();
    const ui::Color changeColour = ui::Color::FromRgb(updown.r, updown.g, updown.b, updown.a);
    for (int i : {14, 15, 16}) t[size_t(i)]->setTextColor(changeColour);
    const float d = bar.closep - prev.closep;
    const std::string percent =
        prev.closep > 0.0001f ? FxtCaptionFormat("%.2f", double(d * 100.0f / prev.closep)) + "%"
                              : std::string();
    const bool up = bar.closep > prev.closep;
    t[14]->setText((up ? "+" : "") + FxtCaptionFormat("%.2f", double(d)));
    t[15]->setText((up ? "+" : "") + percent);
    t[16]->setText("");
    const double changeSize = large ? 16 : 14, changeMeasure = large ? 17 : 15;
    const double priceRight = MaxX(*t[10]);
    for (int i : {14, 15}) {
        const double w = Width(t[size_t(i)]->text(), changeMeasure);
        t[size_t(i)]->setFont(ui::Font::SystemFont(changeSize));
        t[size_t(i)]->setFrame(
            {priceRight + 5, i == 14 ? 2.0 : titleHeight + 5.0, w + 5, titleHeight});
        FitFont(*t[size_t(i)], changeSize, 8);
    }
    for (int i : {8, 9, 10, 14, 15}) TallEnoughForItsLine(*t[size_t(i)]);

    // Averages and the date row.
    std::shared_ptr<core::Zbxxmx> def =
        m_delegateRef ? m_delegateRef->getZbmxfromZbType(kPriceAverageType) : nullptr;
    preMa5->setText("MA" + std::to_string(def ? def->nParam1 : 0) + "=");
    preMa10->setText("MA" + std::to_string(def ? def->nParam2 : 0) + "=");
    preMa20->setText("MA" + std::to_string(def ? def->nParam3 : 0) + "=");
    pMA5->setText(FxtCaptionFormat(D, double(bar.maFive)));
    pMA10->setText(FxtCaptionFormat(D, double(bar.maTen)));
    pMA20->setText(FxtCaptionFormat(D, double(bar.maTwn)));
    char date[64];
    const int year = bar.date / 10000, month = (bar.date % 10000) / 100, day = bar.date % 100;
    if (periodIndex > 3)
        std::snprintf(date, sizeof date, "%04i/%02i/%02i   %.2f", year, month, day,
                      double(bar.closep));
    else
        std::snprintf(date, sizeof date, "%04i/%02i/%02i %02i:%02i  %.2f", year, month, day,
                      bar.time / 3600, (bar.time % 3600) / 60, double(bar.closep));
    t[11]->setTextColor(UiColour("HQ_GRAPHCOLOR"));
    t[11]->setText(date);

    // Right-aligned columns from the right-hand blank leftwards.
    const double R = viewWidth - m_nrightblank, G = ColumnGap();
    const double Ti = double(int(titleHeight));
    const double measure = large ? 12 : 11, font = large ? 11 : 10;
    double X = R;
    auto column = [&](ui::Label& top, ui::Label& bottom, double m, double f, double topY,
                      double bottomY, double h) {
        const double wt = Width(top.text(), m), wb = Width(bottom.text(), m);
        for (auto [label, w, y] : {std::tuple{&top, wt, topY}, std::tuple{&bottom, wb, bottomY}}) {
            label->setFont(ui::Font::SystemFont(f));
            label->setTextAlignment(ui::TextAlignment::kRight);
            label->setFrame({X - w, y, w, h});
        }
        X -= std::max(wt, wb);
    };
    column(*t[18], *t[5], measure, font, 2, Ti + 2, Ti);
    column(*t[6], *t[4], measure, font, 2, Ti + 2, Ti);
    X -= G;
    column(*lHigh, *lLow, measure, font, 2, Ti + 2, Ti);
    column(*t[1], *t[2], measure, font, 2, Ti + 2, Ti);
    const double E = double(int(std::max(MaxX(*t[14]), MaxX(*t[15])) + 5));
    const double highLowAlpha = t[2]->frame().x() < E ? 0 : 1;
    for (ui::Label* l : {lLow.get(), lHigh.get(), t[2].get(), t[1].get()})
        l->setAlpha(highLowAlpha);
    X -= G;
    column(*lClose, *lOpen, measure, font, 2, Ti + 2, Ti);
    column(*t[3], *t[0], measure, font, 2, Ti + 2, Ti);
    const double openCloseAlpha = t[0]->frame().x() < E ? 0 : 1;
    for (ui::Label* l : {lClose.get(), lOpen.get(), t[0].get(), t[3].get()})
        l->setAlpha(openCloseAlpha);
    const double rowY = 2.0 * titleHeight, rowH = titleHeight + 3.0;
    const double small = large ? 11 : 10, smallFont = large ? 10 : 9;
    X = R;
    auto single = [&](ui::Label& label) {
        const double w = Width(label.text(), small);
        label.setFont(ui::Font::SystemFont(smallFont));
        label.setTextAlignment(ui::TextAlignment::kRight);
        label.setFrame({X - w, rowY, w, rowH});
        X -= w;
    };
    single(*pMA20);
    single(*preMa20);
    X -= G;
    single(*pMA10);
    single(*preMa10);
    X -= G;
    single(*pMA5);
    single(*preMa5);
    X -= G;
    single(*t[11]);
}

void EZavFxtView::VolumeCaption(const Analyse_Unit& bar) {
    const bool full = IsDynamicLayout();
    if (!full && m_calc.m_btwomode && m_calc.zbIndex != 0) {
        for (auto* l : {&vol1, &vol2, &vol3, &vol4}) (*l)->setText("");
        return;
    }
    const ui::Rect& R = (m_calc.m_btwomode) ? zbRect : volRect;
    // In the full-screen chart the caption row stands in the band above the
    // lower pane, where the tallest bars cannot reach it; it is placed from
    // the pane as it is now, which a zoom may just have moved.
    const double y0 = full && m_calc.m_btwomode ? IndicatorCaptionY(titleHeight) : R.y();
    const double F = ChartScreen::Is736Phone() ? 11 : 10;
    auto figure = [&](ui::Label& label, const char* name, float value, double x) {
        std::string text = name;
        if (fVolUnit > 0) text += FxtCaptionFormat("%.2f", double(value / fVolUnit));
        // The label shows its text in the font it was measured in, with or
        // without a figure, so that the next label starts after it.
        label.setFont(ui::Font::SystemFont(F));
        label.setText(text);
        label.setFrame({x, y0, Width(text, F), titleHeight});
    };
    figure(*vol1, "VOL ", float(bar.volumn), R.x() + 1);
    const auto& records = m_calc.m_ZbData;
    if (records.empty()) return;
    const zb_Unit& r = records[std::min(size_t(m_calc.cursor), records.size() - 1)];
    figure(*vol2, "MA5 ", r.vol_Five, MaxX(*vol1) + 5);
    figure(*vol3, "MA10 ", r.vol_Ten, MaxX(*vol2) + 5);
}

void EZavFxtView::IndicatorCaption() {
    const auto& records = m_calc.m_ZbData;
    ui::Label* lines[] = {zb1.get(), zb2.get(), zb3.get(), zb4.get()};
    if (records.empty()) {
        for (auto* l : {&prezb, &zb1, &zb2, &zb3, &zb4, &vol1, &vol2, &vol3, &vol4})
            (*l)->setText("");
        return;
    }
    const int32_t index = m_calc.zbIndex;
    if (index == 0) {
        prezb->setText("");
        for (ui::Label* l : lines) l->setText("");
    } else if (m_calc.m_btwomode) {
        for (auto* l : {&vol1, &vol2, &vol3, &vol4}) (*l)->setText("");
    }
    std::shared_ptr<core::Zbxxmx> def =
        m_delegateRef ? m_delegateRef->getZbmxfromZbType(index - 1) : nullptr;
    if (index < 1 || index > 21) return;

    // Each indicator's title shows its own name and as many of its
    // parameters as it has; its lines show their names and values.
    struct Member {
        int params;
        std::array<const char*, 4> names;
    };
    static const Member kMembers[22] = {
        {0, {}},
        {3, {"DIF ", "DEA ", "MACD ", nullptr}},
        {3, {"K ", "D ", "J ", nullptr}},
        {3, {"RSI1 ", "RSI2 ", "RSI3 ", nullptr}},
        {3, {"BIAS1 ", "BIAS2 ", "BIAS3 ", nullptr}},
        {3, {"DIF ", "AMA ", nullptr, nullptr}},
        {1, {"OBV ", "MAOBV ", nullptr, nullptr}},
        {2, {"ROC ", "MAROC ", nullptr, nullptr}},
        {2, {"MTM ", "MAMTM ", nullptr, nullptr}},
        {3, {"CR ", "MA1 ", "MA2 ", nullptr}},
        {2, {"PDI ", "MDI ", "ADX ", "ADXR "}},
        {1, {"BR ", "AR ", nullptr, nullptr}},
        {2, {"VR ", "MAVR ", nullptr, nullptr}},
        {2, {"TRIX ", "MATRIX ", nullptr, nullptr}},
        {2, {"EMV ", "MAEMV ", nullptr, nullptr}},
        {2, {"WR1 ", "WR2 ", nullptr, nullptr}},
        {1, {"CCI ", nullptr, nullptr, nullptr}},
        {2, {"PSY ", "MAPSY ", nullptr, nullptr}},
        {2, {"DPO ", "MADOP ", nullptr, nullptr}},
        {1, {"BOLL ", "UPPER ", "LOWER ", nullptr}},
        {1, {"ASI ", "MAASI ", nullptr, nullptr}},
        {4, {"SAR ", nullptr, nullptr, nullptr}},
    };
    const Member& m = kMembers[index];
    const int16_t p[4] = {def ? def->nParam1 : int16_t(0), def ? def->nParam2 : int16_t(0),
                          def ? def->nParam3 : int16_t(0), def ? def->nParam4 : int16_t(0)};
    std::string title = kZbTitles[size_t(index)];
    title += "(";
    for (int i = 0; i < m.params; ++i) title += (i ? "," : "") + std::to_string(p[i]);
    title += ") ";
    const double measure = ChartScreen::Is736Phone() ? 14 : 12;
    const zb_Unit& r = records[std::min(size_t(std::max(m_calc.cursor, 0)), records.size() - 1)];
    const float values[4] = {r.zb_1, r.zb_2, r.zb_3, r.zb_4};
    PlaceText(*prezb, title, zbRect.x(), IndicatorCaptionY(titleHeight), measure, titleHeight);
    double x = MaxX(*prezb);
    for (size_t k = 0; k < 4; ++k) {
        ui::Label& label = *lines[k];
        if (!m.names[k]) {
            // BOLL's fourth label keeps the place it would have had.
            if (index == kBOLL && k == 3)
                label.setFrame({x, label.frame().y(), lines[2]->bounds().width(), titleHeight});
            label.setText("");
            continue;
        }
        // A bar without a value shows the line's name alone.
        const std::string text = m.names[k] + (values[k] == kNoValue || std::isnan(values[k])
                                                   ? std::string()
                                                   : FxtCaptionFormat("%.2f", double(values[k])));
        if (index == kDMI && k == 3) {
            const double room = m_calc.drawWidth - x - 1;
            double w = Width(text, measure), size = 12;
            if (w > room) {
                for (size = 11; size > 5; --size)
                    if ((w = Width(text, size)) <= room) break;
                if (size <= 5) w = Width(text, size = 5);
            }
            label.setFont(ui::Font::SystemFont(size));
            // A line that starts past the edge gets no width at all.
            label.setFrame({x, label.frame().y(), std::max(0.0, std::min(room, w)), titleHeight});
            label.setText(text);
        } else {
            PlaceText(label, text, x, label.frame().y(), measure, titleHeight);
        }
        x = MaxX(label) + 5;
    }
}

}  // namespace charts
