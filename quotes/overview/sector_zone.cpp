#include "sector_zone.h"

#include "colour_info.h"
#include "overview_bytes.h"
#include "page_style.h"
#include "position_info.h"
#include "ranking_records.h"
#include "zav_core_sdk_delegate.h"
#include "zone_info.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

ui::Color SectorZoneColour(core::ZAVCoreSDKDelegate& locator, core::ColourProperty p,
                           ui::Color fallback) {
    return shell::TableColour(locator.GetColorInfo().get(), p, fallback);
}

double SectorZoneRowHeight(core::ZAVCoreSDKDelegate& locator) {
    const auto sizes = locator.GetPosInfo();
    return sizes ? sizes->SCBK_Height() : 60;
}

}  // namespace

platform::Data SectorZoneRequest(int32_t count, int32_t blockType) {
    platform::Data d(kSectorRequestSize, 0);
    ob::Put16(d, 0, kSectorListJob);
    ob::Put16(d, 2, uint32_t(count));
    d[4] = uint8_t(blockType);
    return d;
}

std::shared_ptr<ZavBkScrollView> ZavBkScrollView::Create(core::ZAVCoreSDKDelegate& locator,
                                                         const ui::Rect& frame,
                                                         std::shared_ptr<const core::Zone> zone) {
    if (!zone || zone->type != "lzbk") return nullptr;
    return ui::MakeView<ZavBkScrollView>(locator, frame, std::move(zone));
}

ZavBkScrollView::ZavBkScrollView(core::ZAVCoreSDKDelegate& locator, const ui::Rect& frame,
                                 std::shared_ptr<const core::Zone> zone)
    : ui::View(frame),
      m_locator(locator),
      m_zoneInfo(std::move(zone)),
      m_receiver(std::make_shared<TileReceiver>(
          [this](const platform::Value& answer, const platform::Value&) {
              m_gate.Done();
              OnReciveBk(answer.Dict());
          })) {
    setBackgroundColor(
        SectorZoneColour(locator, core::ColourProperty::SCBK_BackColor, ui::Color::White()));
    for (int i = 0; i < kSectorCells; ++i) {
        auto cell = ui::MakeView<ZavBkView>(ui::Rect(), locator);
        cell->setTag(i + 1);
        cell->blastflag = i == 2 || i == 5;
        cell->setAlpha(1.0);
        addSubview(cell);
        m_cells[size_t(i)] = cell;
    }
    m_divider = ui::MakeView<ui::View>(ui::Rect());
    m_divider->setTag(kDividerTag);
    m_divider->setBackgroundColor(
        SectorZoneColour(locator, core::ColourProperty::SCBK_DivideColor, ui::Color::LightGray()));
    addSubview(m_divider);
    Layout(frame.size.width);
}

ZavBkScrollView::~ZavBkScrollView() { m_receiver->Forget(); }

void ZavBkScrollView::Layout(double w) {
    const float c = float(w / 3);
    const double h = SectorZoneRowHeight(m_locator);
    for (int i = 0; i < kSectorCells; ++i) {
        const double x = double(c) * (i % 3);
        const ui::Rect r = i < 3 ? ui::Rect(x, 0, c, h - 0.5) : ui::Rect(x, h, c, h);
        m_cells[size_t(i)]->SetFrame(r);
    }
    m_divider->setFrame(ui::Rect(0, h - 0.5, w, 0.5));
}

void ZavBkScrollView::SetFrame(const ui::Rect& frame) {
    setFrame(frame);
    Layout(frame.size.width);
}

void ZavBkScrollView::SetBkDelegate(BkTableDelegate* delegate) {
    for (auto& cell : m_cells) cell->m_delegate = delegate;
}

ZavBkView* ZavBkScrollView::Cell(int tag) const {
    return tag >= 1 && tag <= kSectorCells ? m_cells[size_t(tag - 1)].get() : nullptr;
}

void ZavBkScrollView::OnRefBk() {
    if (m_locator.IsBackGround() || !m_zoneInfo) return;
    SendTileJob(m_locator.GetSessionMgr(), m_gate, m_receiver, "OnReciveBk:Option:", kSectorListJob,
                0, SectorZoneRequest(m_zoneInfo->nshownum, m_zoneInfo->nblocktype), 0);
}

void ZavBkScrollView::OnReciveBk(const platform::Dictionary& answer) {
    if (answer["ERR_CODE"].IntValue() != 0 || m_locator.IsBackGround()) return;
    const platform::Value& value = answer["KEY_DATA"];
    if (!value.IsData() || value.Bytes().empty()) return;
    const auto cells = ReadSectorZone(value.Bytes());
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k]) m_cells[k]->SetBkDm(*cells[k]);
}

void ZavBkScrollView::UpdateScheme() {
    setBackgroundColor(
        SectorZoneColour(m_locator, core::ColourProperty::SCBK_BackColor, ui::Color::White()));
    for (auto& cell : m_cells) cell->UpdateScheme();
}

void ZavBkScrollView::cleanscreen() {
    for (auto& cell : m_cells) cell->cleanscreen();
}

}  // namespace quotes
