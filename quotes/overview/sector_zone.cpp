#include "sector_zone.h"

#include <algorithm>
#include <cstdio>

#include "colour_info.h"
#include "overview_bytes.h"
#include "page_style.h"
#include "position_info.h"
#include "ranking_records.h"
#include "text/text_encoding.h"
#include "zav_core_sdk_delegate.h"
#include "zone_info.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

constexpr size_t kSectorZoneRecord = 80;
constexpr size_t kSectorZoneCodeField = 22;
constexpr size_t kSectorZoneNameField = 44;

struct SectorZoneSide {
    int32_t setcode = 0;
    std::string code, name, change;
    int flag = 0;
};

// One 80-byte record from `at`: the market code, then the code when the
// data goes past the record's first 24 bytes, then name and prices when it
// goes past its first 68. Fields past the end stay empty or 0.
SectorZoneSide ReadSectorZoneSide(const platform::Data& d, size_t at) {
    SectorZoneSide s;
    s.setcode = ob::U16(d, at);
    if (d.size() > at + 24) {
        // Blanks are not part of a code; the zero padding ends it.
        std::string code = ob::Field(d, at + 2, kSectorZoneCodeField);
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        s.code = std::move(code);
    }
    float now = 0, close = 0;
    if (d.size() > at + 68) {
        const platform::TextConversion name =
            platform::Gb18030ToUtf8(ob::Field(d, at + 24, kSectorZoneNameField));
        if (name.complete) s.name = name.text;
        now = ob::F32(d, at + 68);
        close = ob::F32(d, at + 76);
    }
    const float change = close > 0.0001f && now > 0.0001f ? (now - close) * 100 / close : 0;
    s.flag = change > 0.0001f ? 1 : change < 0 ? 2 : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", change);
    s.change = buf;
    return s;
}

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

std::array<std::optional<SectorTileData>, kSectorCells> ReadSectorZone(const platform::Data& d) {
    std::array<std::optional<SectorTileData>, kSectorCells> out;
    if (d.size() < 2 || ob::I16(d, 0) <= 0) return out;
    for (size_t k = 0; k < kSectorCells; ++k) {
        const size_t at = 2 + 2 * kSectorZoneRecord * k;
        if (at >= d.size()) break;
        const SectorZoneSide sector = ReadSectorZoneSide(d, at),
                             stock = ReadSectorZoneSide(d, at + kSectorZoneRecord);
        if (sector.name.empty()) continue;
        SectorTileData t;
        t.code = sector.code;
        t.name = sector.name;
        t.change = sector.change;
        t.direction = sector.flag;
        t.setcode = sector.setcode;
        t.stockCode = stock.code;
        t.stockName = stock.name;
        t.stockChange = stock.change;
        t.stockSetcode = stock.setcode;
        t.stockDirection = stock.flag;
        out[k] = std::move(t);
    }
    return out;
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
