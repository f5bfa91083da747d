// The stock page's embedded sections and shortcuts: the sizes its
// information sections' views ask for; the chart taps' hand-over to the
// page controller's full-screen charts and tick screen, the notice that
// tells the router to leave quick trade, the jump back to the intraday
// chart, and the values the controller reads from the page.
#include "embedded_views.h"

#include <algorithm>

#include "position_info.h"
#include "stock_page_view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

// The minute-period list closes on any tap that leaves it open.
void CloseMinuteList(bool& isOpened) { isOpened = false; }

}  // namespace

void EZavGgMainView::OnNotifySDJy() {
    if (vcdelegate) vcdelegate({{"MSGTYPE", "QUIT_SDJY"}});
}

void EZavGgMainView::OnZstSingleClick() {
    OnNotifySDJy();
    CloseMinuteList(isOpened);
    if (ggCtrlPro != nullptr) ggCtrlPro->OnInnerZstSingleClick(GetSecuAsDict(), m_ezst->m_bduorzst);
}

void EZavGgMainView::OnFxtSingleClick() {
    OnNotifySDJy();
    CloseMinuteList(isOpened);
    if (ggCtrlPro != nullptr)
        ggCtrlPro->OnInnerFxtSingleClick(GetSecuAsDict(), m_efxt->periodIndex);
}

void EZavGgMainView::OnFxtSingleClick2() {
    OnNotifySDJy();
    CloseMinuteList(isOpened);
    m_bvertfullmode = true;
    // The header keeps its two upper lines; the chart fills the rest.
    if (const auto p = m_SDKDelegate.GetPosInfo())
        m_gghqheight =
            int(p->GGHQ2_SpaceTop() + 2 * (p->GGHQ2_FontNameHeight() + p->GGHQ2_FontNumHeight()) +
                2 * p->GGHQ2_Space1() + p->GGHQ2_Space2());
    LayoutParts();
}

void EZavGgMainView::OnZstDoubleClick() { CloseMinuteList(isOpened); }

void EZavGgMainView::OnFxtDoubleClick() { CloseMinuteList(isOpened); }

void EZavGgMainView::OnClickPkTick(int index) {
    if (index != 999) return;
    OnNotifySDJy();
    if (ggCtrlPro != nullptr) ggCtrlPro->OnInnerTickSingleClick(GetSecuAsDict());
}

void EZavGgMainView::RedirectToZst() {
    if (m_ezst->alpha() == 1.0 && !m_ezst->m_bduorzst) return;
    ShowZst(false);
}

void EZavGgMainView::OnResize(const ui::View* web, double height) {
    const ui::View* webs[3] = {m_xxdlweb.get(), m_web3.get(), m_web4.get()};
    double* heights[3] = {&m_height2, &m_height3, &m_height4};
    std::vector<core::EZavSegDict>* groups[3] = {&m_segarr2, &m_segarr3, &m_segarr4};
    for (size_t i = 0; i < 3; ++i) {
        if (web == nullptr || webs[i] != web) continue;
        ui::Rect frame = web->frame();
        frame.size.height = height;
        const_cast<ui::View*>(web)->setFrame(frame);
        *heights[i] = height;
        for (const core::EZavSegDict& e : *groups[i])
            if (ui::View* view = EmbeddedSections::ViewOf(e);
                view != nullptr && (e.boemaction || e.bcfgflag))
                view->setFrame(frame);
        break;
    }
    if (m_TVContainer) m_TVContainer->reloadData();
}

void EZavGgMainView::ResizeTable(size_t rows, const ui::View* grid) {
    std::vector<core::EZavSegDict>* groups[3] = {&m_segarr2, &m_segarr3, &m_segarr4};
    double* heights[3] = {&m_height2, &m_height3, &m_height4};
    const auto sizes = m_SDKDelegate.GetPosInfo();
    const float row = sizes ? float(sizes->SCGrid_Height()) : 50.0f;
    for (size_t i = 0; i < 3 && grid != nullptr; ++i) {
        const auto holds = [grid](const core::EZavSegDict& e) {
            return e.bcfgflag && EmbeddedSections::ViewOf(e) == grid;
        };
        if (std::none_of(groups[i]->begin(), groups[i]->end(), holds)) continue;
        *heights[i] = EmbeddedSections::GridSectionHeight(rows, row);
        // The grid's view takes the height too, so that every row it shows
        // is inside it and takes its taps.
        ui::Rect frame = grid->frame();
        frame.size.height = *heights[i];
        const_cast<ui::View*>(grid)->setFrame(frame);
        break;
    }
    if (m_TVContainer) m_TVContainer->reloadData();
}

int EZavGgMainView::GetZstFlag() const {
    return m_ezst && m_ezst->alpha() == 1.0 && !m_ezst->m_bduorzst ? 1 : 0;
}

}  // namespace quotes

namespace quotes {

EmbeddedSections::Section* EmbeddedSections::group(int groupIndex) {
    return groupIndex >= 2 && groupIndex <= 4 ? &m_sections[size_t(groupIndex - 2)] : nullptr;
}

void EmbeddedSections::ResizeTable(int rows, const ui::View* grid) {
    for (Section& s : m_sections) {
        bool holds = false;
        for (const core::EZavSegDict& e : s.entries) holds |= e.bcfgflag && ViewOf(e) == grid;
        if (!holds) continue;
        s.height = GridSectionHeight(size_t(std::max(rows, 0)), m_gridRow);
        break;
    }
    Reload();
}

float EmbeddedSections::GridSectionHeight(size_t rows, float rowHeight) {
    return rows == 0 ? rowHeight : std::max(rowHeight, float(rows - 1) * rowHeight + 2);
}

void EmbeddedSections::ResizeOemViewHeight(int groupIndex, int height) {
    Section* s = group(groupIndex);
    if (s == nullptr) return;
    s->height = height;
    for (const core::EZavSegDict& e : s->entries) {
        ui::View* view = e.boemaction ? ViewOf(e) : nullptr;
        if (view == nullptr || view->alpha() != 1.0) continue;
        ui::Rect frame = view->frame();
        frame.size.height = height;
        view->setFrame(frame);
        break;
    }
    Reload();
}

void EmbeddedSections::OnResize(const ui::View* web, double height) {
    for (Section& s : m_sections) {
        if (!s.web || s.web.get() != web) continue;
        ui::Rect frame = s.web->frame();
        frame.size.height = height;
        s.web->setFrame(frame);
        s.height = height;
        for (const core::EZavSegDict& e : s.entries)
            if (ui::View* view = ViewOf(e); view != nullptr && (e.boemaction || e.bcfgflag))
                view->setFrame(frame);
        break;
    }
    Reload();
}

}  // namespace quotes
