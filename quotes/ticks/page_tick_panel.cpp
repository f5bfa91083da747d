// The stock page view's bid/ask and tick panel: made with the view, fed by
// the view's level and tick answers, and opening the full tick list when
// tapped.
#include <algorithm>
#include <cstdio>

#include "stock_page_view.h"
#include "tick_panel.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

void EZavGgMainView::BuildTickPanel() {
    // The side panel's two places beside the chart: the book ("五档") and
    // the ticks ("明细"); either opens the full tick list when tapped.
    auto make = [this](bool levels) {
        auto panel = std::make_shared<DataFulltickComponent>(
            ui::Rect{0, 0, bounds().width(), kTickPanelHeight}, m_SDKDelegate);
        panel->bLevel2 = m_bLevel2;
        panel->bonlymmpflag = levels;
        panel->bonlytickflag = !levels;
        // Beside the chart the ticks take the one-column list with the link
        // to the full list under it: two columns would leave each too
        // narrow for a price, a volume and a mark.
        panel->bsmallonlytickflag = !levels;
        panel->m_bsmallpktickflag = true;
        panel->m_npktickindex = levels ? 0 : 1;
        panel->m_pktickdelegate = [this](int32_t) { OpenFullTicks(); };
        return panel;
    };
    m_tickPanel = make(true);
    m_tickPanel2 = make(false);
}

void EZavGgMainView::SetLevel2(bool level2) {
    m_bLevel2 = level2;
    for (DataFulltickComponent* panel : {m_tickPanel.get(), m_tickPanel2.get()}) {
        if (!panel) continue;
        panel->bLevel2 = level2;
        panel->setNeedsDisplay();
    }
}

void EZavGgMainView::ShowPanels(bool levels, const std::vector<TickInfo>* ticks) {
    for (DataFulltickComponent* p : {m_tickPanel.get(), m_tickPanel2.get()}) {
        if (!p) continue;
        DataFulltickComponent& panel = *p;
        panel.mySetcode = int16_t(m_setcode);
        panel.zsFlag = IsIndex();
        panel.closep = m_sinHqInfo.closeP;
        panel.m_zqdm = m_zqcode;
        panel.m_zqname = m_zqname.value_or("");
        if (levels) {
            if (IsIndex())
                panel.showMmp2(m_levelDecimals);
            else
                panel.showMmp(m_levels, m_levelDecimals);
        } else {
            panel.showTick(ticks ? *ticks : m_ticks2);
        }
    }
}

void EZavGgMainView::OpenFullTicks() {
    if (!vcdelegate) return;
    platform::Dictionary security = GetSecuAsDict();
    char close[32];
    std::snprintf(close, sizeof close, "%.*f", std::clamp<int>(m_levelDecimals, 0, 6),
                  double(m_sinHqInfo.closeP));
    security.Set("CLOSEP", std::string(close));
    security.Set("XSFLAG", std::to_string(std::clamp<int>(m_levelDecimals, 0, 6)));
    vcdelegate(platform::Dictionary{{"MSGTYPE", "HQ_TICK"},
                                    {"PARAM0", platform::Array{platform::Value(security)}}});
}

}  // namespace quotes
