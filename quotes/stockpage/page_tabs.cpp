// The stock page's tab groups and the actions of its tab bars: which chart
// the chart tabs show and request, the bid/ask side panel beside the
// intraday chart, the information tabs' list, pages and entry views, and
// the minute-period list of the K-line chart.
#include "page_tabs.h"

#include <cstdio>

#include "files/folders.h"
#include "home_paths.h"
#include "info_list.h"
#include "log/system_log.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "position_info.h"
#include <clock.h>
#include "page_tab_bar.h"
#include "stock_page_view.h"
#include "zav_core_sdk_delegate.h"

namespace quotes {

namespace {

constexpr double kGridGroupHeight = 631;
constexpr double kTypedPageHeight = 290;
constexpr int kShowNum = 5;
constexpr int kMinuteLabelTag = 909;
constexpr char kAppFolder[] = "home/webApp/app";
constexpr char kMainHtmlFolder[] = "home/webApp/app/mainhtml";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Unreserved characters stay, every other byte becomes %XX.
std::string EscapeQueryValue(const std::string& value) {
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::optional<std::string> LocalPage(const std::string& caches, const char* folder,
                                     const std::string& html) {
    // A query after the file name is the page's own; only the path is checked.
    const size_t q = html.find('?');
    const std::string path = html.substr(0, q);
    auto inside = shell::PathInsideHome(caches + "/" + folder, path, "stock page tab");
    if (!inside) return std::nullopt;
    return q == std::string::npos ? *inside : *inside + html.substr(q);
}

void SetAlpha(const ui::ViewPtr& view, double alpha) {
    if (view) view->setAlpha(alpha);
}

bool Shown(const ui::ViewPtr& view) { return view && view->alpha() == 1.0; }

}  // namespace

ChartTabKey ChartTabOf(const std::string& key) {
    if (key == "LAB_ZST") return {ChartTab::kIntraday, -1};
    if (key == "LAB_FXT_DUORZST") return {ChartTab::kFiveDay, -1};
    if (key == "LAB_FXT_5") return {ChartTab::kKLine, 0};
    if (key == "LAB_FXT_15") return {ChartTab::kKLine, 1};
    if (key == "LAB_FXT") return {ChartTab::kKLine, 4};
    if (key == "LAB_FXT_Z") return {ChartTab::kKLine, 5};
    if (key == "LAB_FXT_Y") return {ChartTab::kKLine, 6};
    if (key == "LAB_XXPK") return {ChartTab::kLevelsAndTicks, -1};
    return {};
}

InfoTab InfoTabOf(const core::EZavSegDict& entry) {
    if (entry.boemaction) return InfoTab::kNative;
    if (entry.bcfgflag) return InfoTab::kGrid;
    if (entry.ntypeid < 0) return InfoTab::kPlainPage;
    return entry.html.empty() ? InfoTab::kInfoList : InfoTab::kTypedPage;
}

std::array<std::vector<core::EZavSegDict>, 4> LoadTabGroups(core::ZAVCoreSDKDelegate& locator,
                                                            const std::string& breed) {
    std::array<std::vector<core::EZavSegDict>, 4> groups;
    const auto menu = locator.GetBreedsArr("home/config/breedlable_" + breed + ".xml");
    if (!menu) return groups;
    for (size_t g = 0; g < groups.size(); ++g)
        for (const core::EZavSegDict& entry : (*menu)[g]) groups[g].push_back(entry.deepcopy());
    return groups;
}

double FirstGroupHeight(const std::array<std::vector<core::EZavSegDict>, 4>& groups,
                        double height) {
    for (size_t g = 1; g < groups.size(); ++g)
        for (const core::EZavSegDict& entry : groups[g])
            if (entry.bcfgflag) {
                height = kGridGroupHeight;
                g = groups.size() - 1;
                break;
            }
    if (!groups[1].empty() && InfoTabOf(groups[1][0]) == InfoTab::kTypedPage)
        height = kTypedPageHeight;
    return height;
}

bool IsIndexBreed(const std::string& breed) {
    return breed == "JYSZS" || breed == "BKZS" || breed == "FOREZS" || breed == "MGGG" ||
           breed == "SIMPLEMG";
}

std::optional<std::string> TypedPageAddress(const std::string& caches, const std::string& html,
                                            int typeId, const std::string& code, long setcode) {
    std::string base;
    if (StartsWith(html, "https://")) {
        base = html;
    } else if (StartsWith(html, "http")) {
        platform::SystemLogf("stock page tab: \"%s\" is not an https page, not opened",
                             html.c_str());
        return std::nullopt;
    } else if (auto local = LocalPage(caches, kAppFolder, html)) {
        base = *local;
    } else {
        return std::nullopt;
    }
    char query[96];
    std::snprintf(query, sizeof query, "?typeid=%i&code=", typeId);
    char tail[64];
    std::snprintf(tail, sizeof tail, "&setcode=%li&shownum=%i&digest=1", setcode, kShowNum);
    return base + query + EscapeQueryValue(code) + tail;
}

std::optional<std::string> MainPageAddress(const std::string& caches, const std::string& html) {
    if (html.empty()) return std::nullopt;
    return LocalPage(caches, kMainHtmlFolder, html);
}

// ---- The page's side of the tabs ----

void EZavGgMainView::LoadSegDict() {
    auto groups = LoadTabGroups(m_SDKDelegate, m_breed);
    std::vector<core::EZavSegDict>* lists[4] = {&m_segarr1, &m_segarr2, &m_segarr3, &m_segarr4};
    for (size_t g = 0; g < groups.size(); ++g)
        for (core::EZavSegDict& entry : groups[g]) lists[g]->push_back(std::move(entry));
    m_bhavepktick = false;
    SetAlpha(m_etick, 0);
    m_height2 = FirstGroupHeight({m_segarr1, m_segarr2, m_segarr3, m_segarr4}, m_height2);
}

bool EZavGgMainView::IsZsFlag() const { return IsIndexBreed(m_breed); }

void EZavGgMainView::SetZsFlag(char flag) {
    m_bzszqmode = flag;
    if (m_efxt) m_efxt->setM_bzsmode(flag != 0);
    if (m_ezst) m_ezst->m_bzszqmode = flag != 0;
    if (m_bzszqmode) SetAlpha(m_etick, Shown(m_ezst) ? 1 : 0);
}

void EZavGgMainView::ShowSidePanel(bool refresh) {
    if (m_pkmxseg) {
        m_pkmxseg->setAlpha(1);
        if (m_pkmxseg->superview()) m_pkmxseg->superview()->bringSubviewToFront(m_pkmxseg.get());
    }
    const auto front = [](const ui::ViewPtr& v) {
        if (v && v->superview()) v->superview()->bringSubviewToFront(v.get());
    };
    if (m_npkmxindex == 0) {
        SetAlpha(m_etick, 1);
        SetAlpha(m_etick3, 0);
        front(m_etick);
        FetchMmpInfo(false, 0);
    } else if (!refresh || m_npkmxindex == 1) {
        SetAlpha(m_etick3, 1);
        SetAlpha(m_etick, 0);
        front(m_etick3);
        FetchTickInfo3(false, 0, false);
    }
}

void EZavGgMainView::HideSidePanel() {
    SetAlpha(m_etick, 0);
    SetAlpha(m_etick3, 0);
    SetAlpha(m_pkmxseg, 0);
}

void EZavGgMainView::ChartTail(bool refresh) {
    if (m_bzszqmode) {
        if (Shown(m_ezst) && !m_ezst->m_bduorzst && !IsZsFlag())
            ShowSidePanel(refresh);
        else
            HideSidePanel();
    }
    if (Shown(m_efxt)) {
        m_efxt->setFrame(m_efxt->frame());
        if (!refresh) m_efxt->ResetDrawNum();
        FetchFxtInfo(false, 0);
    }
    if (Shown(m_etick2)) FetchTickInfo2(false, 0, false);
}

void EZavGgMainView::StartKLineSeries() {
    // The chart's own count of bars held goes to 0: its next answer is a
    // first load that replaces every bar, not a refresh of the newest one.
    m_efxt->NewSeries();
}

void EZavGgMainView::ShowKLine(int period) {
    SetAlpha(m_ezst, 0);
    m_efxt->periodIndex = period;
    StartKLineSeries();
    SetAlpha(m_efxt, 1);
}

void EZavGgMainView::ResetMinuteLabel() {
    if (!m_fxzstseg) return;
    if (auto* label = dynamic_cast<ui::Label*>(m_fxzstseg->viewWithTag(kMinuteLabelTag))) {
        label->setText("分钟");
        label->setTextColor(TabColour(core::ColourProperty::GGBAR_BtnTxtColor));
    }
}

void EZavGgMainView::segmentAction1() {
    const int n = int(m_segarr1.size());
    if (n == 0 || !m_fxzstseg) return;
    const int i = m_fxzstseg->selectedSegmentIndex();
    if (i == n) {
        const bool wasOpen = isOpened;
        OnClickFz();
        if (m_nfzindex >= 0 && !wasOpen) OnSelFz(m_nfzindex);
        return;
    }
    if (i < 0 || i > n) return;
    if (isOpened) OnClickFz();
    m_nfzindex = -1;
    ResetMinuteLabel();
    SetAlpha(m_etick, 0);
    SetAlpha(m_etick2, 0);
    const ChartTabKey key = ChartTabOf(m_segarr1[size_t(i)].html);
    switch (key.tab) {
        case ChartTab::kIntraday:
            SetAlpha(m_ezst, 1);
            SetAlpha(m_efxt, 0);
            if (m_ezst->m_bduorzst) {
                m_ezst->m_bduorzst = false;
                if (m_TVContainer) m_TVContainer->reloadData();
            } else {
                const ui::Rect k = m_efxt->frame();
                m_ezst->setFrame(
                    {m_zstrect.origin.x, k.origin.y, m_zstrect.size.width, k.size.height});
            }
            FetchZstInfo();
            break;
        case ChartTab::kFiveDay:
            SetAlpha(m_ezst, 1);
            SetAlpha(m_efxt, 0);
            if (m_ezst->m_bduorzst) {
                m_ezst->setFrame(m_efxt->frame());
            } else {
                m_ezst->m_bduorzst = true;
                if (m_TVContainer) m_TVContainer->reloadData();
            }
            SetAlpha(m_etick, 0);
            if (m_etick && m_etick->superview())
                m_etick->superview()->sendSubviewToBack(m_etick.get());
            FetchZstInfo();
            break;
        case ChartTab::kKLine:
            ShowKLine(key.period);
            break;
        case ChartTab::kLevelsAndTicks:
            SetAlpha(m_ezst, 0);
            SetAlpha(m_efxt, 0);
            SetAlpha(m_etick2, 1);
            break;
        case ChartTab::kNone:
            break;
    }
    ChartTail(false);
}

void EZavGgMainView::segmentAction11() {
    const int n = int(m_segarr1.size());
    if (n == 0 || !m_fxzstseg) return;
    const int i = m_fxzstseg->selectedSegmentIndex();
    if (i == n) {
        if (m_nfzindex >= 0 && !isOpened) OnSelFz(m_nfzindex);
        return;
    }
    if (i < 0 || i > n) return;
    if (isOpened) OnClickFz();
    m_nfzindex = -1;
    SetAlpha(m_etick2, 0);
    const ChartTabKey key = ChartTabOf(m_segarr1[size_t(i)].html);
    switch (key.tab) {
        case ChartTab::kIntraday: {
            SetAlpha(m_ezst, 1);
            SetAlpha(m_efxt, 0);
            m_ezst->m_bduorzst = false;
            const ui::Rect k = m_efxt->frame();
            m_ezst->setFrame({m_zstrect.origin.x, k.origin.y, m_zstrect.size.width, k.size.height});
            const int64_t now = int64_t(clib::ClockWallSeconds());
            if (now - m_nlastzsttick > 59) {
                FetchZstInfo();
                break;
            }
            // Within a minute of the last intraday request: only the side panel.
            if (m_bzszqmode) {
                if (!IsZsFlag())
                    ShowSidePanel(true);
                else
                    HideSidePanel();
            }
            return;
        }
        case ChartTab::kFiveDay:
            m_ezst->setFrame(m_efxt->frame());
            SetAlpha(m_ezst, 1);
            SetAlpha(m_efxt, 0);
            m_ezst->m_bduorzst = true;
            SetAlpha(m_etick, 0);
            FetchZstInfo();
            break;
        case ChartTab::kKLine:
            ShowKLine(key.period);
            break;
        case ChartTab::kLevelsAndTicks:
            SetAlpha(m_ezst, 0);
            SetAlpha(m_efxt, 0);
            SetAlpha(m_etick2, 1);
            break;
        case ChartTab::kNone:
            break;
    }
    ChartTail(true);
}

void EZavGgMainView::InfoAction(int group) {
    std::vector<core::EZavSegDict>* lists[3] = {&m_segarr2, &m_segarr3, &m_segarr4};
    PageTabBar* bars[3] = {m_xxdlseg.get(), m_seg3.get(), m_seg4.get()};
    std::shared_ptr<PageWebPart> webs[3] = {m_xxdlweb, m_web3, m_web4};
    std::vector<core::EZavSegDict>& list = *lists[group - 2];
    PageTabBar* bar = bars[group - 2];
    const std::shared_ptr<PageWebPart>& web = webs[group - 2];
    if (bar == nullptr) return;
    const int i = bar->selectedSegmentIndex();
    if (i < 0 || size_t(i) >= list.size()) return;
    core::EZavSegDict& entry = list[size_t(i)];
    const auto view = std::static_pointer_cast<ui::View>(entry.poemview);
    const std::string caches = platform::Folders::Caches();
    const bool first = group == 2;
    switch (InfoTabOf(entry)) {
        case InfoTab::kNative:
        case InfoTab::kGrid:
            SetAlpha(view, 1);
            SetAlpha(web, 0);
            if (first) SetAlpha(m_xxdltable, 0);
            break;
        case InfoTab::kInfoList:
            if (first) {
                FetchXxdlInfo(entry.ntypeid);
                SetAlpha(m_xxdltable, 1);
                SetAlpha(web, 0);
                break;
            }
            [[fallthrough]];
        case InfoTab::kPlainPage:
            if (first) SetAlpha(m_xxdltable, 0);
            if (web) {
                if (auto address = MainPageAddress(caches, entry.html)) web->loadPage(*address);
                web->setAlpha(1);
            }
            break;
        case InfoTab::kTypedPage:
            if (!first) {
                if (web) {
                    if (auto address = MainPageAddress(caches, entry.html)) web->loadPage(*address);
                    web->setAlpha(1);
                }
                break;
            }
            SetAlpha(m_xxdltable, 0);
            SetAlpha(web, 1);
            m_height2 = kTypedPageHeight;
            if (m_TVContainer) m_TVContainer->reloadData();
            if (auto address =
                    TypedPageAddress(caches, entry.html, entry.ntypeid, m_zqcode, long(m_setcode));
                address && web)
                web->loadPage(*address);
            break;
    }
    for (size_t k = 0; k < list.size(); ++k) {
        if (int(k) == i) continue;
        const InfoTab kind = InfoTabOf(list[k]);
        if ((kind == InfoTab::kNative || kind == InfoTab::kGrid) && list[k].poemview)
            std::static_pointer_cast<ui::View>(list[k].poemview)->setAlpha(0);
    }
}

void EZavGgMainView::segmentAction2() { InfoAction(2); }
void EZavGgMainView::segmentAction3() { InfoAction(3); }
void EZavGgMainView::segmentAction4() { InfoAction(4); }

void EZavGgMainView::segmentAction5() {
    if (!m_pkmxseg) return;
    m_npkmxindex = m_pkmxseg->selectedSegmentIndex();
    if (m_npkmxindex == 1) {
        SetAlpha(m_etick, 0);
        SetAlpha(m_etick3, 1);
        if (m_etick3 && m_etick3->superview())
            m_etick3->superview()->bringSubviewToFront(m_etick3.get());
        FetchTickInfo3(false, 0, false);
    } else if (m_npkmxindex == 0) {
        SetAlpha(m_etick, 1);
        if (m_etick && m_etick->superview())
            m_etick->superview()->bringSubviewToFront(m_etick.get());
        SetAlpha(m_etick3, 0);
        FetchMmpInfo(false, 0);
    }
}

// ---- The minute-period list ----

void EZavGgMainView::OnClickFz1() {
    if (!isOpened) {
        if (!m_fxzstseg) return;
        if (auto* label = dynamic_cast<ui::Label*>(m_fxzstseg->viewWithTag(kMinuteLabelTag)))
            label->setTextColor(TabColour(core::ColourProperty::GGBAR_BtnTxtColor_Sel));
        m_fxzstseg->setSelectedSegmentIndex(int(m_segarr1.size()));
        return;
    }
    OnClickFz();
}

void EZavGgMainView::OnClickFz() {
    if (!m_dropdownList) return;
    ui::Rect f = m_dropdownList->frame();
    const bool opening = !isOpened;
    if (opening) {
        const double W = bounds().size.width;
        const double w = W / double(m_segarr1.size() + 1);
        const double bottom =
            m_fxzstseg ? m_fxzstseg->frame().origin.y + m_fxzstseg->frame().size.height : 0;
        const double offset = m_TVContainer ? m_TVContainer->contentOffset().y : 0;
        f = {W - w - 20, bottom - offset, w + 20,
             TabSize(&core::PositionInfo::GGBAR_Height) * double(m_fzarr.size() + 1)};
        bringSubviewToFront(m_dropdownList.get());
    } else {
        f.size.height = 0;
    }
    m_dropdownList->setFrame(f);
    // The list counts as open or closed once its move has ended: on the
    // next turn of the main loop.
    std::weak_ptr<ui::View> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(0, [weak, opening] {
        if (auto page = std::static_pointer_cast<EZavGgMainView>(weak.lock()))
            page->isOpened = opening;
    });
}

void EZavGgMainView::OnSelFz(int index) {
    // Only the list's four rows call this; anything else changes nothing.
    if (index < 0 || index > 3) return;
    SetAlpha(m_etick2, 0);
    SetAlpha(m_ezst, 0);
    SetAlpha(m_etick, 0);
    SetAlpha(m_etick3, 0);
    SetAlpha(m_pkmxseg, 0);
    m_nfzindex = index;
    if (isOpened) OnClickFz();
    m_efxt->periodIndex = index;
    if (m_fxzstseg) {
        if (auto* label = dynamic_cast<ui::Label*>(m_fxzstseg->viewWithTag(kMinuteLabelTag))) {
            label->setText(m_fzarr[size_t(index)]);
            label->setTextColor(TabColour(core::ColourProperty::GGBAR_BtnTxtColor_Sel));
        }
    }
    StartKLineSeries();
    m_efxt->setAlpha(1);
    m_efxt->setFrame(m_efxt->frame());
    m_efxt->ResetDrawNum();
    FetchFxtInfo(false, 0);
}

}  // namespace quotes
