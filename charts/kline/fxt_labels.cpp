// The K-line chart's labels: the price-pane caption row, the dates, the
// extreme-price and cursor tags, the title row of the quote caption with
// its value labels, the scale labels right of the panes and the caption
// labels of the volume and indicator panes. Made once, at construction.
#include "ezav_fxt_view.h"
#include "ui/button.h"
#include "fxt_paths.h"
#include "ui/text.h"

namespace charts {

void EZavFxtView::layoutLabel() {
    const bool large = ChartScreen::Is736Phone();
    const double f1110 = large ? 11 : 10, f1412 = large ? 14 : 12, f1211 = large ? 12 : 11;
    const float T = titleHeight, D = dateHeight, u = m_calc.m_fPerUnitHeight;
    const ui::Rect &K = kLineRect, &V = volRect, &Z = zbRect, &I = InfoRect;
    const ui::Color graph = UiColour("HQ_GRAPHCOLOR"), level = UiColour("HQ_LEVELCOLOR"),
                    timeColour = UiColour("HQ_TIMECOLOR");
    auto zb = [this](int k) {
        return UiColour(m_eGetData ? m_eGetData->colorcfg().ZbColour(k) : EZavColorRef{});
    };
    auto add = [this](const std::shared_ptr<ui::Label>& label) {
        addSubview(label);
        return label;
    };
    using A = ui::TextAlignment;

    // The price pane's caption row: period name and the three averages.
    const double W = ui::MeasureText("MA20 ", ui::Font::SystemFont(f1412)).width;
    preMa5 = add(NewLabel({K.x(), T, W, T}, f1110, graph, A::kLeft));
    preMa5->setText(Shown("日线 "));
    pMA5 = add(NewLabel({K.x() + W, T, W, T}, f1110, zb(1), A::kLeft));
    pMA5->setText("MA5 ");
    preMa10 = add(NewLabel({K.x() + 2 * W, T, W, T}, f1110, graph, A::kLeft));
    pMA10 = add(NewLabel({K.x() + 2 * W, T, W, T}, f1110, zb(2), A::kLeft));
    pMA10->setText("MA10 ");
    preMa20 = add(NewLabel({K.x() + 3 * W, T, W, T}, f1110, graph, A::kLeft));
    pMA20 = add(NewLabel({K.x() + 3 * W, T, W, T}, f1110, zb(3), A::kLeft));
    pMA20->setText("MA20 ");

    // Dates, extreme prices and the cursor's date and change tags.
    const double dateY = Z.y() + Z.height() + 1;
    m_minDate = add(NewLabel({0, dateY, 50, D}, f1110, timeColour, A::kLeft));
    m_maxDate = add(NewLabel({Z.width() - 30, dateY, 50, D}, f1110, timeColour, A::kRight));
    m_maxPriceLabel = add(NewLabel({}, f1110, graph, A::kCenter));
    m_maxPriceLabel->setTag(23);
    m_minPriceLabel = add(NewLabel({}, f1110, graph, A::kCenter));
    m_minPriceLabel->setTag(24);
    lDate = add(NewLabel({}, f1412, graph, A::kCenter));
    lZaf = add(NewLabel({}, f1412, graph, A::kCenter));
    m_cursorImage = ui::MakeView<ui::View>(ui::Rect());
    m_cursorImage->setTag(22);
    m_cursorImage->setBackgroundColor(ui::Color::Clear());
    addSubview(m_cursorImage);

    // The title row of the quote caption; the value labels are not titles.
    m_titleArray.clear();
    const double W1 = ui::MeasureText(Shown("开 "), ui::Font::SystemFont(f1412)).width;
    const double W2 = ui::MeasureText(Shown(" 开 "), ui::Font::SystemFont(f1412)).width;
    auto title = [&](const ui::Rect& frame, double size, ui::Color colour, A alignment) {
        auto label = add(NewLabel(frame, size, colour, alignment));
        m_titleArray.push_back(label);
        return label;
    };
    auto maxX = [](const std::shared_ptr<ui::Label>& l) {
        return l->frame().x() + l->frame().width();
    };
    const double q = I.width() * 0.25;
    title({I.x(), I.y(), W1, I.height()}, f1110, graph, A::kLeft);
    lOpen = add(
        NewLabel({maxX(m_titleArray[0]) + 1, I.y(), q - W1, I.height()}, f1110, level, A::kLeft));
    title({I.x() + q, I.y(), W2, I.height()}, f1110, graph, A::kLeft);
    lHigh = add(
        NewLabel({maxX(m_titleArray[1]) + 1, I.y(), q - W2, I.height()}, f1110, level, A::kLeft));
    title({I.x() + 2 * q, I.y(), W2, I.height()}, f1110, graph, A::kLeft);
    lLow = add(
        NewLabel({maxX(m_titleArray[2]) + 1, I.y(), q - W2, I.height()}, f1110, level, A::kLeft));
    title({I.x() + 3 * q, I.y(), W2, I.height()}, f1110, graph, A::kLeft);
    for (int i = 4; i <= 7; ++i) title({}, f1110, graph, A::kLeft);
    for (int i = 8; i <= 11; ++i) title({}, f1412, graph, A::kLeft);
    const ui::Color segText = UiColour("HQ_FXTZQSEG_TXTCOLOR2");
    title({}, f1412, segText, A::kCenter)->setBackgroundColor(UiColour("HQ_FXTZQSEG_BACKCOLOR2"));
    title({}, f1412, segText, A::kCenter)->setBackgroundColor(UiColour("HQ_FXTZQSEG_LINECOLOR"));
    for (int i = 14; i <= 16; ++i) title({}, f1412, level, A::kLeft);
    title({}, f1412, segText, A::kLeft)->setBackgroundColor(UiColour("HQ_FXTZQSEG_LINECOLOR"));
    title({}, f1412, graph, A::kRight);
    lClose = add(
        NewLabel({maxX(m_titleArray[18]) + 1, I.y(), q - W2, I.height()}, f1110, level, A::kLeft));

    // Scale labels right of the panes: the price rows, the volume rows, the
    // volume unit (tag 12) and the three indicator rows.
    m_axisArray.clear();
    const float x = m_calc.drawWidth + 3.0f;
    auto axis = [&](double y, int tag) {
        auto label = add(NewLabel({x, y, m_nrightblank, 20}, f1211, timeColour, A::kLeft));
        if (tag) label->setTag(tag);
        m_axisArray.push_back(label);
        return label;
    };
    const int priceRows = m_calc.m_btwomode ? 7 : 5;
    for (int i = 1; i <= priceRows; ++i) axis(K.y() + double(float(i) * u) - 10, 0);
    if (!m_calc.m_btwomode)
        for (int i = 0; i < 2; ++i) axis(V.y() + T + double(float(i) * u) - 10, 10 + i);
    axis(V.y() + T + double(2 * u) - 15, 12);
    for (int i = 0; i < 3; ++i)
        axis(Z.y() + T + double(float(i) * u) - 10, 0)->setLineBreakMode(ui::LineBreakMode::kClip);

    // Caption labels of the volume and indicator panes.
    const double v3 = V.width() / 3, z3 = Z.width() / 3, z4 = Z.width() * 0.25;
    const double h = double(T - 1);
    vol1 = add(NewLabel({V.x() + 1, V.y(), v3 - 2, h}, f1211, zb(1), A::kLeft));
    vol2 = add(NewLabel({V.x() + v3 + 1, V.y(), v3 - 2, h}, f1211, zb(1), A::kLeft));
    vol3 = add(NewLabel({V.x() + 2 * v3 + 1, V.y(), v3 - 2, h}, f1211, zb(2), A::kLeft));
    vol4 = add(NewLabel({V.x() + 3 * v3 + 1, V.y(), v3 - 2, h}, f1211, zb(1), A::kLeft));
    const double zy = IndicatorCaptionY(h);
    prezb = add(NewLabel({Z.x() + 1, zy, z3 - 2, h}, f1211, graph, A::kLeft));
    zb1 = add(NewLabel({Z.x() + z3 + 1, zy, z3 - 2, h}, f1211, zb(1), A::kLeft));
    zb2 = add(NewLabel({Z.x() + z3 + 1, zy, z3 - 2, h}, f1211, zb(2), A::kLeft));
    zb3 = add(NewLabel({Z.x() + 2 * z3 + 1, zy, z3 - 2, h}, f1211, zb(3), A::kLeft));
    zb4 = add(NewLabel({Z.x() + 3 * z4 + 1, zy, z4 - 2, h}, f1211, zb(4), A::kLeft));
}

void EZavFxtView::RecolourLabels() {
    // The colours only: texts, frames, fonts and visibility stay. The
    // history button and the 10- and 20-day average names keep theirs.
    const ui::Color graph = UiColour("HQ_GRAPHCOLOR"), timeColour = UiColour("HQ_TIMECOLOR");
    auto zb = [this](int k) {
        return UiColour(m_eGetData ? m_eGetData->colorcfg().ZbColour(k) : EZavColorRef{});
    };
    for (auto* button : {&zbButton, &fqButton, &zstButton, &periodButton})
        if (auto* b = dynamic_cast<ui::Button*>(button->get()))
            b->setTitleColor(graph, ui::kControlStateNormal);
    auto paint = [](const std::shared_ptr<ui::Label>& label, ui::Color colour) {
        if (label) label->setTextColor(colour);
    };
    paint(preMa5, graph);
    paint(pMA5, zb(1));
    paint(pMA10, zb(2));
    paint(pMA20, zb(3));
    paint(m_minDate, timeColour);
    paint(m_maxDate, timeColour);
    for (int tag : {23, 24})
        if (auto* label = dynamic_cast<ui::Label*>(viewWithTag(tag))) label->setTextColor(graph);
    paint(lDate, graph);
    paint(lZaf, graph);
    for (const auto& label : m_titleArray) paint(label, graph);
    for (const auto& label : m_axisArray) paint(label, timeColour);
    paint(vol1, zb(1));
    paint(vol2, zb(1));
    paint(vol3, zb(2));
    paint(vol4, zb(1));
    paint(prezb, graph);
    paint(zb1, zb(1));
    paint(zb2, zb(2));
    paint(zb3, zb(3));
    paint(zb4, zb(4));
}

}  // namespace charts
