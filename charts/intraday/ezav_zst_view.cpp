// Construction, modes, geometry and the axis labels of the intraday chart.
#include "ezav_zst_view.h"

#include <cmath>

#include "device/main_screen.h"
#include "zav_util.h"

namespace charts {
namespace {

bool IsTablet() { return platform::GetMainScreen().idiom == platform::InterfaceIdiom::kPad; }

bool Is736Phone() {
    const platform::MainScreen s = platform::GetMainScreen();
    return s.IsPhoneClass() && s.LongSide() == 736.0;
}

// Axis labels use 10 points, 11 on a 736-point phone.
double AxisFontSize() { return Is736Phone() ? 11 : 10; }

}  // namespace

std::shared_ptr<EZavZstView> EZavZstView::Create(const ui::Rect& frame, float titleHeight,
                                                 float /*titleFont*/, float /*btnFont*/,
                                                 std::shared_ptr<EZavGetData> getdata) {
    auto view = std::make_shared<EZavZstView>(frame, titleHeight, std::move(getdata));
    // The first layout pass needs the finished object.
    view->setFrame(frame);
    return view;
}

EZavZstView::EZavZstView(const ui::Rect& frame, float title, std::shared_ptr<EZavGetData> getdata)
    : ui::View(frame), m_eGetData(std::move(getdata)) {
    setClipsToBounds(true);
    if (auto c = ColourOf("HQ_BACKCOLOR")) setBackgroundColor(*c);
    titleHeight = title;
    m_nrightblank = IsTablet() ? 60.0f : 35.0f;
    // Provisional geometry for the labels; setFrame computes the real one.
    viewWidth = static_cast<int32_t>(frame.width());
    viewHeight = static_cast<int32_t>(frame.height());
    perSecHeight = (static_cast<float>(viewHeight) - 2 * titleHeight - 17) / 6;
    perSecWidth = (static_cast<float>(viewWidth - m_nleftblank) - m_nrightblank) / 6;
    layoutLabel();
    nlastsecwidth = -1;
    m_rect = frame;
}

EZavZstView::~EZavZstView() = default;

void EZavZstView::InitZst() {
    haveMineFlag = false;
    m_MinuteData.clear();
}

void EZavZstView::ReinitWithBackColor() {
    if (auto c = ColourOf("HQ_BACKCOLOR")) setBackgroundColor(*c);
    RelayoutLabel();
    setNeedsDisplay();
}

std::optional<ui::Color> EZavZstView::ColourOf(std::string_view field) const {
    if (!m_eGetData) return std::nullopt;
    const core::Colour c = EZavGetData::GetUIColor(m_eGetData->colorcfg().Get(field));
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

void EZavZstView::ApplyTextColour(ui::Label& label, std::string_view field) const {
    if (auto c = ColourOf(field)) label.setTextColor(*c);
}

void EZavZstView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    m_rect = frame;
    OnReSize();
}

void EZavZstView::OnReSize() {
    viewWidth = static_cast<int32_t>(m_rect.width());
    viewHeight = static_cast<int32_t>(m_rect.height());
    const float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
    const float columns = m_bduorzst ? 5.0f : 6.0f;
    perSecHeight = (H - 2 * titleHeight - 17) / 6;
    if (m_bzszqmode && m_bdynaMode) {
        const bool panel = m_bhavemmpflag && !m_bduorzst && !m_bhisflag;
        m_nleftblank = 5;
        m_nrightblank = panel ? static_cast<float>(viewHeight * 2 / 5 - 20) : 5.0f;
        m_nzqheight = m_bhisflag ? 0.0f : 33.0f;
        titleHeight = (m_eGetData && m_eGetData->m_nstyle == 0) ? 40.0f : 35.0f;
        const float span = H - titleHeight;
        perSecHeight =
            static_cast<float>((static_cast<double>(span) - 4.5 - m_nzqheight - 10 - 17) / 6);
        m_bhasfxtbut = false;
    } else if (m_bzszqmode) {
        m_nleftblank = 5;
        m_nrightblank = 5;
        m_nzqheight = 0;
        titleHeight = 0;
        perSecHeight = static_cast<float>((viewHeight - 27) / 6);
        m_bhasfxtbut = false;
    } else if (m_bdynaMode && m_bhasfxtbut) {
        m_nleftblank = 3;
        m_nrightblank = IsTablet() ? 60.0f : 35.0f;
        m_nzqheight = 0;
        titleHeight = 20;
        perSecHeight = (H - 40 - 17) / 6;
    } else if (!m_bdynaMode) {
        m_nleftblank = 3;
        m_nrightblank = IsTablet() ? 60.0f : 35.0f;
        m_nzqheight = 0;
        titleHeight = 16;
        perSecHeight = (H - 32 - 17) / 6;
    }
    perSecWidth = ((W - static_cast<float>(m_nleftblank)) - m_nrightblank) / columns;
    if (!m_bzszqmode) PlaceAxisLabelsPlain();
    // The period bar, close button, K-line button, bid/ask panel and
    // caption labels are placed by the caption layout, which builds on
    // these values.
    setNeedsDisplay();
}

void EZavZstView::SetGeometryForTesting(int32_t left, float right, float title, float row) {
    m_nleftblank = left;
    m_nrightblank = right;
    titleHeight = title;
    perSecHeight = row;
    perSecWidth = ((static_cast<float>(viewWidth) - static_cast<float>(left)) - right) /
                  (m_bduorzst ? 5.0f : 6.0f);
}

std::shared_ptr<ui::Label> EZavZstView::MakeLabel(const ui::Rect& frame, double fontSize,
                                                  std::string_view colourField,
                                                  const std::string& text,
                                                  ui::TextAlignment alignment) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::SystemFont(fontSize));
    ApplyTextColour(*label, colourField);
    label->setBackgroundColor(ui::Color::Clear());
    label->setText(text);
    label->setTextAlignment(alignment);
    addSubview(label);
    return label;
}

void EZavZstView::layoutLabel() {
    const float T = titleHeight, P = perSecHeight, C = perSecWidth;
    const float L = static_cast<float>(m_nleftblank);
    const double axis = AxisFontSize();
    const float row = 2 * T + 6 * P + 1;
    using A = ui::TextAlignment;
    CCLLabel = MakeLabel({L + 100, T + 4 * P, 250, T - 2}, axis, "HQ_GRAPHCOLOR",
                         core::ZavUtil::F("").value_or(""), A::kRight);
    struct TimeDefault {
        int tag;
        ui::Rect frame;
        const char* text;
        A alignment;
    };
    const TimeDefault times[] = {
        {108, {static_cast<double>(m_nleftblank - 20), row, 50, T}, "09:30", A::kLeft},
        {101, {L + 3 * C - 30, row, 50, T}, "10:30", A::kCenter},
        {102, {L + 6 * C - 50, row, 50, T}, "13:00", A::kRight},
        {103, {L + 1.5f * C - 30, row, 50, T}, "14:00", A::kCenter},
        {104, {L + 4.5f * C - 50, row, 50, T}, "15:00", A::kCenter},
        {105, {}, "", A::kRight},
        {106, {}, "", A::kRight},
        {107, {}, "", A::kRight},
    };
    for (const TimeDefault& t : times) {
        auto label = MakeLabel(t.frame, 8, "HQ_TIMECOLOR", t.text, t.alignment);
        label->setTag(t.tag);
        m_timeLabels[t.tag == kTimeLabelLeft ? 7 : t.tag - kTimeLabelFirst] = label;
    }
    const char* up = m_bzszqmode ? "HQ_TIMECOLOR" : "HQ_KPCOLOR";
    const char* down = m_bzszqmode ? "HQ_TIMECOLOR" : "HQ_KNCOLOR";
    aMaxP = MakeLabel({1, T / 2 + 20, L - 2, T}, axis, up, "", A::kLeft);
    aMaxZf = MakeLabel({}, axis, up, "", A::kRight);
    aMinZf = MakeLabel({}, axis, down, "", A::kRight);
    aMinP = MakeLabel({1, T / 2 + 4 * P, L - 5, T}, axis, down, "", A::kLeft);
    afullTip = MakeLabel({}, axis, "HQ_TIMECOLOR", "", A::kCenter);
    aMaxV = MakeLabel({1, 2 * T + 4 * P - T / 2, L - 5, T}, axis, "HQ_VOLCOLOR", "", A::kLeft);
    // The industry caption and the past day's date have no place of their
    // own yet; they keep what the entries write.
    hyTitle = MakeLabel({}, axis, "HQ_TIMECOLOR", "", A::kLeft);
    hyValue = MakeLabel({}, axis, "HQ_TIMECOLOR", "", A::kLeft);
    hisdate = MakeLabel({}, axis, "HQ_TIMECOLOR", "", A::kLeft);
}

void EZavZstView::RelayoutLabel() {
    ApplyTextColour(*CCLLabel, "HQ_GRAPHCOLOR");
    for (auto& label : m_timeLabels) ApplyTextColour(*label, "HQ_TIMECOLOR");
    const char* up = m_bzszqmode ? "HQ_TIMECOLOR" : "HQ_KPCOLOR";
    const char* down = m_bzszqmode ? "HQ_TIMECOLOR" : "HQ_KNCOLOR";
    ApplyTextColour(*aMaxP, up);
    ApplyTextColour(*aMinP, down);
    ApplyTextColour(*aMaxV, "HQ_VOLCOLOR");
    ApplyTextColour(*aMaxZf, up);
    ApplyTextColour(*aMinZf, down);
    ApplyTextColour(*afullTip, "HQ_TIMECOLOR");
}

void EZavZstView::PlaceAxisLabelsPlain() {
    const float T = titleHeight, P = perSecHeight, R = m_nrightblank;
    const double X = std::trunc(static_cast<float>(viewWidth) - R + 2);
    const double h = ui::MeasureText("111", ui::Font::SystemFont(Is736Phone() ? 14 : 12)).height;
    aMaxP->setFrame({X, T / 2 + 7, R - 3, T});
    aMinP->setFrame({X, 4 * P + (T - h) / 2, R - 3, T});
    aMaxV->setFrame({X, 2 * T + 4 * P - (T - h) / 2, R - 3, T});
    for (ui::Label* l : {aMaxP.get(), aMinP.get(), aMaxV.get()})
        l->setTextAlignment(ui::TextAlignment::kLeft);
    aMaxZf->setFrame({});
    aMinZf->setFrame({});
    afullTip->setFrame({});
    afullTip->setText("");
}

ui::Label* EZavZstView::timeLabel(int tag) {
    if (tag == kTimeLabelLeft) return m_timeLabels[7].get();
    if (tag < kTimeLabelFirst || tag > 107) return nullptr;
    return m_timeLabels[tag - kTimeLabelFirst].get();
}

}  // namespace charts
