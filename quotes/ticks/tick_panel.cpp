// The bid/ask and tick panel's creation, level rows, data entry and taps;
// its drawing is in tick_panel_drawing.cpp.
#include "tick_panel.h"

#include <cstdio>

#include "colour_info.h"
#include "frame_theme.h"
#include "page_style.h"
#include "position_info.h"
#include "quote_texts.h"
#include "ui/gesture.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

// Level rows: five-level layout from ask 5 at the top to bid 5 at the foot.
ui::Rect LevelRowFrame(int i, double width, double step) {
    float y = 5;
    for (int k = 0; k < i; ++k) y += float(step);
    return {0, double(y), width, step};
}

}  // namespace

DataFulltickComponent::DataFulltickComponent(const ui::Rect& frame,
                                             core::ZAVCoreSDKDelegate& locator)
    : ui::View(frame), m_SDKDelegate(locator) {
    setClipsToBounds(true);
    m_ColourInfo = locator.GetColorInfo();
    m_PosInfo = locator.GetPosInfo();
    setBackgroundColor(shell::TableColour(
        m_ColourInfo.get(), core::ColourProperty::GGKPanKou_BackColor, ui::Color::White()));
    m_tickrect = {0, 5, frame.width(), frame.height() - 5};
    m_tickData.reserve(50);
    m_mmpData.reserve(50);
    setUserInteractionEnabled(true);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnClickTick(); }));

    m_morelabel = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width(), frame.height() / 11});
    m_morelabel->setBackgroundColor(ui::Color::Clear());
    m_morelabel->setText(kTickMoreText);
    m_morelabel->setTextColor(shell::TableColour(
        m_ColourInfo.get(), core::ColourProperty::GGKPanKou_TxtColor, ui::Color::Black()));
    m_morelabel->setFont(PanelFont());
    m_morelabel->setUserInteractionEnabled(true);
    m_morelabel->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnClickTickMore(); }));
    m_morelabel->setAlpha(0);
    m_morelabel->setTextAlignment(ui::TextAlignment::kCenter);
    addSubview(m_morelabel);

    const double step = (frame.height() - 10) / 10;
    for (int i = 0; i < 10; ++i) {
        auto row = std::make_shared<ui::Label>(LevelRowFrame(i, frame.width(), step));
        row->setTag(kLevelRowTag + i);
        row->setUserInteractionEnabled(true);
        const int tag = kLevelRowTag + i;
        row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
            [this, tag](ui::GestureRecognizer&) { OnClickPk(tag); }));
        row->setBackgroundColor(ui::Color::Clear());
        addSubview(row);
        m_levelRows[size_t(i)] = std::move(row);
    }
}

DataFulltickComponent::~DataFulltickComponent() {
    m_tickData.clear();
    m_mmpData.clear();
}

ui::Font DataFulltickComponent::PanelFont() const {
    const float size = m_PosInfo ? m_PosInfo->GGKPanKou_Font() : 12;
    const bool bold = m_PosInfo && m_PosInfo->GGKPanKou_FontBold() != 0;
    return shell::zavFontOfSize(size > 0 ? size : 12, bold);
}

ui::View* DataFulltickComponent::levelRow(int tag) const {
    const int i = tag - kLevelRowTag;
    if (i < 0 || i >= 10 || !m_levelRows[size_t(i)]) return nullptr;
    return m_levelRows[size_t(i)].get();
}

void DataFulltickComponent::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    const double e = bonlymmpflag ? 0 : 10;
    const double step = (frame.height() - e) / 10;
    for (int i = 0; i < 10; ++i) {
        if (!m_levelRows[size_t(i)]) continue;
        m_levelRows[size_t(i)]->setFrame(bonlymmpflag ? LevelRowFrame(i, frame.width(), step)
                                                      : ui::Rect{0, 0, 0, 0});
    }
    pageTickNum = 10;
    m_tickrect = {0, 5, frame.width(), frame.height() - 5};
    setNeedsDisplay();
}

void DataFulltickComponent::showTick(std::vector<TickInfo> ticks) {
    if (bonlymmpflag) return;
    // Ticks take the panel's place from now on: the level rows go.
    for (auto& row : m_levelRows) {
        if (!row) continue;
        row->removeFromSuperview();
        row.reset();
    }
    m_tickData = std::move(ticks);
    setNeedsDisplay();
}

void DataFulltickComponent::showMmp(std::vector<MmpInfo> levels, int32_t decimals) {
    m_mmpData = std::move(levels);
    dataPre = decimals;
    if (bonlymmpflag) setNeedsDisplay();
}

void DataFulltickComponent::showMmp2(int32_t decimals) {
    m_mmpData.clear();
    dataPre = decimals;
    if (bonlymmpflag) setNeedsDisplay();
}

void DataFulltickComponent::OnClickTick() {
    if (m_bsmallpktickflag && m_pktickdelegate) m_pktickdelegate(m_npktickindex);
}

void DataFulltickComponent::OnClickTickMore() {
    if (m_morelabel->alpha() != 0 && m_bsmallpktickflag && m_pktickdelegate)
        m_pktickdelegate(kTickMoreIndex);
}

void DataFulltickComponent::OnClickPk(int tag) {
    if (!m_bsmallpktickflag) return;
    if (!m_sdjyshowflag) {
        OnClickTick();
        return;
    }
    if (!vcdelegate) return;
    platform::Dictionary message;
    message.Set("ZQDM", m_zqdm);
    message.Set("ZQMC", m_zqname);
    message.Set("ZQSETCODE", std::to_string(mySetcode));
    message.Set("TARGET", mySetcode == 0 || mySetcode == 1 ? "0" : "1");
    const bool option = m_SDKDelegate.GetBreedTypeStr(mySetcode, m_zqdm) == "QQGG";
    message.Set("SECUTYPE", option ? "2" : "0");
    const char* exchange = mySetcode == 0 || mySetcode == 9   ? "0"
                           : mySetcode == 1 || mySetcode == 8 ? "1"
                                                              : "-1";
    message.Set("EXCHANGEID", exchange);
    // Rows 1000 to 1004 are ask levels 5 to 1, rows 1005 to 1009 bid
    // levels 1 to 5.
    const bool ask = tag < kLevelRowTag + 5;
    const size_t level = size_t(ask ? kLevelRowTag + 4 - tag : tag - kLevelRowTag - 5);
    if (level < m_mmpData.size()) {
        const float price = ask ? m_mmpData[level].sellp : m_mmpData[level].buyp;
        if (price < 0.00001f) return;
        message.Set("WTJG", PriceText(price, dataPre));
    }
    message.Set("MSGTYPE", "GGMMP_PRICE");
    message.Set("HERIFLAG", m_bheriflag ? "1" : "0");
    vcdelegate(message);
}

}  // namespace quotes
