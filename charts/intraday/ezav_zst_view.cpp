// Construction, modes, geometry and the axis labels of the intraday chart.
#include "ezav_zst_view.h"

#include <cmath>

#include "efxt_segment.h"
#include "ezav_cross_view.h"
#include "zav_util.h"
#include "zst_device.h"

namespace charts {
namespace {

using zst::Is736Phone;
using zst::IsTablet;

// Axis labels use 10 points, 11 on a 736-point phone.
double AxisFontSize() { return Is736Phone() ? 11 : 10; }

}  // namespace

std::shared_ptr<EZavZstView> EZavZstView::Create(const ui::Rect& frame, float titleHeight,
                                                 float /*titleFont*/, float /*btnFont*/,
                                                 std::shared_ptr<EZavGetData> getdata) {
    auto view = std::make_shared<EZavZstView>(frame, titleHeight, std::move(getdata));
    // The first layout pass needs the finished object; the caption labels
    // and the close button come after it, in front of everything else.
    view->setFrame(frame);
    view->titleArray.reserve(20);
    view->initTitleArray();
    return view;
}

EZavZstView::EZavZstView(const ui::Rect& frame, float title, std::shared_ptr<EZavGetData> getdata)
    : ui::View(frame), m_eGetData(std::move(getdata)) {
    // The scheme is the client's shared one: a skin switch or a red/green
    // reversal re-colours it in place, and the chart draws again with it.
    m_colourObservation = platform::NotificationCenter::Default().AddObserver(
        this, core::kChartColoursChangedNotification,
        [this](const platform::Notification&) { ReinitWithBackColor(); });
    setClipsToBounds(true);
    if (auto c = ColourOf("HQ_BACKCOLOR")) setBackgroundColor(*c);
    titleHeight = title;
    m_nrightblank = IsTablet() ? 60.0f : 35.0f;
    // Provisional geometry for the labels; setFrame computes the real one.
    viewWidth = static_cast<int32_t>(frame.width());
    viewHeight = static_cast<int32_t>(frame.height());
    perSecHeight = (static_cast<float>(viewHeight) - 2 * titleHeight - 17) / 6;
    perSecWidth = (static_cast<float>(viewWidth - m_nleftblank) - m_nrightblank) / 6;

    // The cross-hair overlay: the intraday chart's lines over both panes.
    zstCross = EZavCrossView::initWithFrame({0, 0, frame.width(), frame.height()}, perSecHeight,
                                            m_eGetData);
    zstCross->m_bzstflag = true;
    zstCross->typeFlag = 4;
    if (auto c = ColourOf("HQ_VOLCOLOR")) zstCross->setvolColor(*c);
    zstCross->titleHeight = titleHeight;
    addSubview(zstCross);

    layoutLabel();
    nlastsecwidth = -1;

    m_zqlabel = std::make_shared<ui::Label>(ui::Rect{5.5, 0, 100, 33});
    m_zqlabel->setText("周期");
    if (auto c = ColourOf("HQ_ZQZBBACKCOLOR")) m_zqlabel->setBackgroundColor(*c);
    ApplyTextColour(*m_zqlabel, "HQ_ZQZBTEXTCOLOR");
    m_zqlabel->setFont(ui::Font::SystemFont(Is736Phone() ? 16 : 14));
    m_zqlabel->setTextAlignment(ui::TextAlignment::kCenter);
    addSubview(m_zqlabel);

    m_zqsegment = EFxtSegment::initWithFrame(
        {}, false, {"分时", "多日", "5M", "15M", "30M", "60M", "日K", "周K", "月K", "季K", "年K"},
        m_eGetData, 0, 1, false, false);
    // The bar is owned by the view and goes with it, so it may hold the
    // view as a plain pointer.
    m_zqsegment->setM_delegate(this);
    m_zqsegment->bscrollflag = true;
    m_zqsegment->setAlpha(0);
    m_zqsegment->bfillresetflag = true;
    addSubview(m_zqsegment);
    m_rect = frame;
}

EZavZstView::~EZavZstView() {
    if (m_zqsegment) m_zqsegment->setM_delegate(nullptr);
}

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
    if (auto c = ColourOf(field)) zst::SetTextColour(label, *c);
}

void EZavZstView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    m_rect = frame;
    OnReSize();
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

ui::Label* EZavZstView::timeLabel(int tag) {
    if (tag == kTimeLabelLeft) return m_timeLabels[7].get();
    if (tag < kTimeLabelFirst || tag > 107) return nullptr;
    return m_timeLabels[tag - kTimeLabelFirst].get();
}

}  // namespace charts
