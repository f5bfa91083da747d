#include "stock_page_table.h"
#include "tick_panel.h"

#include <cstdlib>

#include "colour_info.h"
#include "embedded_views.h"
#include "files/folders.h"
#include "info_list.h"
#include "page_style.h"
#include "page_tab_bar.h"
#include "stock_page_records.h"
#include "page_tabs.h"
#include "position_info.h"
#include "ranking_list_screen.h"
#include "runloop/run_loop.h"
#include "table_view_blocks.h"
#include "ui/image.h"
#include "stock_page_view.h"
#include "ui/image_view.h"
#include "ui/gesture.h"
#include "zav_core_sdk_delegate.h"
#include "zav_header_helpers.h"

namespace quotes {

namespace {

constexpr double kLevelTwoArea = 215;
constexpr int64_t kRefreshSpringMillis = 1000;
constexpr int kMinuteLabelTag = 909;
constexpr int kGridViewTag = 101;

void Place(const ui::ViewPtr& view, const ui::Rect& frame, ui::View& into) {
    if (!view) return;
    view->setFrame(frame);
    into.addSubview(view);
}

// A configured grid's row count goes to the page that holds it. The page
// owns the grid, so it outlives this.
class GridSizes : public ZavCfgDelegate {
public:
    explicit GridSizes(EZavGgMainView& page) : m_page(page) {}
    void ResizeTable(size_t rows, ui::ViewController& grid) override {
        m_page.ResizeTable(rows, grid.view());
    }

private:
    EZavGgMainView& m_page;
};

}  // namespace

int StockPageTopRowHeight(const core::PositionInfo& p, const TopRowLayout& l) {
    if (l.fullChart) return int(l.pageHeight);
    float h = float(l.headerHeight) + p.GGBAR_Height();
    if (l.compact || !l.levelsBelow)
        h += p.GGK_Height();
    else if (l.levelTwoShare)
        h += p.GGK_Height() + float(kLevelTwoArea);
    else
        h += 2 * p.GGK_Height();
    return int(h);
}

double StockPageChartWidth(double W, bool compact, bool index, const platform::MainScreen& screen) {
    if (!compact || index) return W;
    if (screen.IsPhoneClass() && screen.LongSide() < 660) return 3 * W / 5;
    return 3 * W / 5 + 15;
}

int StockPageTable::numberOfSectionsInTableView(ui::TableView&) {
    return 1 + (m_page.m_segarr2.empty() ? 0 : 1) + (m_page.m_segarr3.empty() ? 0 : 1) +
           (m_page.m_segarr4.empty() ? 0 : 1);
}

double StockPageTable::GroupHeight(int section) const {
    switch (section) {
        case 1:
            return m_page.m_height2;
        case 2:
            return m_page.m_height3;
        case 3:
            return m_page.m_height4;
        default:
            return 0;
    }
}

double StockPageTable::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.section != 0) return GroupHeight(path.section);
    const auto sizes = m_page.m_SDKDelegate.GetPosInfo();
    if (!sizes) return 0;
    TopRowLayout l;
    l.headerHeight = m_page.m_gghqheight;
    l.fullChart = m_page.m_bvertfullmode;
    l.compact = m_page.m_bzszqmode != 0;
    l.levelsBelow = m_page.m_bhavepktick;
    l.levelTwoShare = m_page.m_breed == "ABGG" && m_page.m_bLevel2;
    l.pageHeight = m_page.frame().size.height;
    return StockPageTopRowHeight(*sizes, l);
}

double StockPageTable::heightForHeaderInSection(ui::TableView&, int section) {
    return section == 0 ? 0 : m_page.TabSize(&core::PositionInfo::GGBAR_Height);
}

ui::ViewPtr StockPageTable::viewForHeaderInSection(ui::TableView& table, int section) {
    if (section < 1 || section > 3) return nullptr;
    const double h = m_page.TabSize(&core::PositionInfo::GGBAR_Height);
    ui::ViewPtr& header = m_infoHeaders[section - 1];
    if (!header) {
        header = std::make_shared<ui::View>(ui::Rect{});
        header->setBackgroundColor(ui::Color::Clear());
    }
    header->setFrame({0, 0, table.bounds().size.width, h});
    std::shared_ptr<PageTabBar>* bars[3] = {&m_page.m_xxdlseg, &m_page.m_seg3, &m_page.m_seg4};
    const std::vector<core::EZavSegDict>* groups[3] = {&m_page.m_segarr2, &m_page.m_segarr3,
                                                       &m_page.m_segarr4};
    std::shared_ptr<PageTabBar>& bar = *bars[section - 1];
    if (!bar) {
        std::vector<std::string> titles;
        for (const core::EZavSegDict& e : *groups[section - 1]) titles.push_back(e.name);
        bar = std::make_shared<PageTabBar>(titles, m_page.TabStyle(false, false));
        bar->setFrame(header->frame());
        bar->setSelectedSegmentIndex(0);
        EZavGgMainView* page = &m_page;
        bar->onValueChanged = [page, section](PageTabBar&) {
            if (section == 1) page->segmentAction2();
            if (section == 2) page->segmentAction3();
            if (section == 3) page->segmentAction4();
        };
    }
    bar->setFrame(header->bounds());
    if (bar->superview() != header.get()) header->addSubview(bar);
    return header;
}

ui::TableViewCellPtr StockPageTable::cellForRowAtIndexPath(ui::TableView& table,
                                                           ui::IndexPath path) {
    const std::string id = "ZavGGCell_" + std::to_string(path.section) + "_" + m_page.m_breed;
    ui::TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
    const bool fresh = cell == nullptr;
    if (fresh) {
        cell = std::make_shared<ui::TableViewCell>(id);
        cell->setSelectionStyle(ui::TableViewCell::SelectionStyle::kNone);
    }
    if (path.section == 0)
        BuildTopRow(cell->contentView(), fresh);
    else
        BuildInfoRow(cell->contentView(), path.section, fresh);
    cell->contentView().setBackgroundColor(ui::Color::Clear());
    cell->setBackgroundColor(ui::Color::Clear());
    return cell;
}

void StockPageTable::BuildTopRow(ui::View& content, bool fresh) {
    EZavGgMainView& p = m_page;
    const double W = p.frame().size.width;
    const double barH = p.TabSize(&core::PositionInfo::GGBAR_Height);
    const double kH = p.TabSize(&core::PositionInfo::GGK_Height);
    const double E = p.TabSize(&core::PositionInfo::GGK_Edge);
    const double tabH = p.TabSize(&core::PositionInfo::GGKTab_Height);
    const bool index = p.IsZsFlag();
    const bool compact = p.m_bzszqmode != 0;

    // Quote header.
    Place(p.m_ebaseInfo, {0, 0, W, double(p.m_gghqheight)}, content);
    double y = 0, h = p.m_gghqheight;

    // Chart tab bar, with the minute label over its extra last segment.
    if (fresh && !p.m_bvertfullmode) {
        if (!p.m_fxzstseg && !p.m_segarr1.empty()) p.BuildChartTabBar();
        if (p.m_fxzstseg) {
            p.m_fxzstseg->setFrame({0, y + h, W, barH});
            y += h;
            h = barH;
            content.addSubview(p.m_fxzstseg);
        }
    } else if (!fresh) {
        if (p.m_bvertfullmode) {
            if (p.m_fxzstseg) {
                p.m_fxzstseg->setFrame({});
                p.m_fxzstseg->setAlpha(0);
            }
        } else if (p.m_fxzstseg && !p.m_segarr1.empty()) {
            p.m_fxzstseg->setFrame({0, double(p.m_gghqheight), W, barH});
            p.PlaceMinuteLabel();
            y += h;
            h = barH;
        }
    }
    if (p.m_dropdownList && fresh) {
        const double top =
            p.m_fxzstseg ? p.m_fxzstseg->frame().origin.y + p.m_fxzstseg->frame().size.height + 5
                         : 5;
        p.m_dropdownList->setFrame({W - W / 6 - 20, top, W / 6, 0});
    } else if (p.m_dropdownList) {
        // At another width the list keeps its height (open or closed).
        ui::Rect list = p.m_dropdownList->frame();
        list.origin.x = W - W / 6 - 20;
        list.size.width = W / 6;
        p.m_dropdownList->setFrame(list);
    }

    // Chart area.
    y += h;
    h = p.m_bvertfullmode ? p.frame().size.height - p.m_gghqheight : kH;
    const platform::MainScreen screen = platform::GetMainScreen();
    double C = W;
    if (fresh || !(p.m_ezst && p.m_ezst->m_bduorzst))
        C = StockPageChartWidth(W, compact, index, screen);
    if (fresh && compact) {
        p.m_ezstrect = {0, y, C, h};
        p.m_cellwidth = W;
    }
    p.m_ezst->setFrame({E, y, C - E, h});
    p.m_ezst->layoutButton();
    p.m_zstrect = p.m_ezst->frame();
    if (fresh) content.addSubview(p.m_ezst);
    if (fresh) {
        p.m_efxt->setFrame({E, y, W - 2 * E, h});
        content.addSubview(p.m_efxt);
    } else {
        p.m_efxt->setM_bzavvertmode(p.m_bvertfullmode);
        // In the page the chart stays inside both edges, as in a new row:
        // at the full width from the left edge it would reach past the
        // page's right edge, cutting the scale texts and the adjustment
        // label. The chart-full layout keeps the full width its own
        // margins were made for.
        p.m_efxt->setFrame({E, y, p.m_bvertfullmode ? W : W - 2 * E, h});
        p.m_efxt->display2();
    }

    // The bid/ask area: below the chart, or beside it in compact mode from
    // the intraday chart's right edge. A reused row keeps the new row's
    // frames: moved left by the edge the side panel would lie over the
    // chart's right end and cut its last time label ("15:00"), and below
    // the chart it would reach past the page's right edge.
    const double levelH = p.m_breed == "ABGG" && p.m_bLevel2 ? kLevelTwoArea : kH;
    ui::Rect area;
    if (!compact)
        area = {0, y + kH, W, levelH};
    else if (index)
        area = {0, y, 0, h};
    else
        area = {C, y, W - C, h};
    const ui::Rect panel{area.origin.x, area.origin.y + tabH, area.size.width,
                         area.size.height - tabH};
    if (fresh) {
        if (!p.m_pkmxseg) p.BuildSidePanels();
        p.m_pkmxseg->setFrame({area.origin.x, area.origin.y, area.size.width, tabH});
    } else if (p.m_pkmxseg && !index) {
        // A row laid out again at another width (a resized window).
        p.m_pkmxseg->setFrame({area.origin.x, area.origin.y, area.size.width, tabH});
    }
    if (p.m_etick) p.m_etick->setFrame(panel);
    for (DataFulltickComponent* tick : {p.m_tickPanel.get(), p.m_tickPanel2.get()})
        if (tick) tick->setFrame({0, 0, panel.size.width, panel.size.height});
    if (p.m_etick3) p.m_etick3->setFrame(panel);
    if (fresh) {
        if (index) {
            for (const ui::ViewPtr& v :
                 {p.m_etick, p.m_etick2, std::static_pointer_cast<ui::View>(p.m_pkmxseg)}) {
                v->setFrame({});
                v->setAlpha(0);
            }
        }
        content.addSubview(p.m_etick);
        content.addSubview(p.m_etick3);
        content.addSubview(p.m_pkmxseg);
        p.m_etick->setAlpha(p.m_npkmxindex != 0 ? 0 : 1);
        p.m_etick3->setAlpha(p.m_npkmxindex != 0 ? 1 : 0);
        if (!index) p.m_etick2->setFrame({0, y, W, h});
        content.addSubview(p.m_etick2);
    } else {
        p.m_etick2->setFrame({E, y, W, h});
    }
}

void StockPageTable::BuildInfoRow(ui::View& content, int section, bool fresh) {
    EZavGgMainView& p = m_page;
    const ui::Rect R{0, 0, p.frame().size.width, GroupHeight(section)};
    std::shared_ptr<PageWebPart>* webs[3] = {&p.m_xxdlweb, &p.m_web3, &p.m_web4};
    std::vector<core::EZavSegDict>* groups[3] = {&p.m_segarr2, &p.m_segarr3, &p.m_segarr4};
    std::shared_ptr<PageWebPart>& web = *webs[section - 1];
    std::vector<core::EZavSegDict>& group = *groups[section - 1];
    if (!fresh) {
        if (web) web->setFrame(R);
        if (section == 1 && p.m_xxdltable) p.m_xxdltable->setFrame(R);
        // A configured list keeps its frame, but at another width (a
        // resized window) it takes the row's, its height staying its rows'.
        for (const core::EZavSegDict& entry : group) {
            ui::View* view = entry.bcfgflag ? EmbeddedSections::ViewOf(entry) : nullptr;
            if (view == nullptr || view->frame().size.width == R.size.width) continue;
            ui::Rect frame = view->frame();
            frame.size.width = R.size.width;
            view->setFrame(frame);
        }
        return;
    }
    bool webMade = false;
    if (section == 1 && !p.m_xxdltable) {
        p.m_xxdltable = std::make_shared<EZavGgXxdlView>(R, p.m_SDKDelegate);
        p.m_xxdltable->Name = p.m_zqname.value_or("");
        p.m_xxdltable->Code = p.m_zqcode;
        p.m_xxdltable->setAlpha(1);
        EZavGgMainView* page = &p;
        // An item's text opens in the page controller's detail screen.
        p.m_xxdltable->showZxinfoDetail = [page](const std::string& title,
                                                 const std::string& text) {
            if (page->ggCtrlPro != nullptr) page->ggCtrlPro->showZxinfoDetail(title, text);
        };
        if (!p.m_infos.empty()) p.m_xxdltable->setXxdlInfoArray(p.m_infos);
    }
    if (!web) {
        web = std::make_shared<PageWebPart>(R);
        web->setAlpha(section == 1 ? 0 : 1);
        // A link followed in the part opens the page controller's web
        // detail screen about the page's security.
        EZavGgMainView* page = &p;
        web->linkFollowed = [page](const std::string& title, const std::string& address) {
            if (page->ggCtrlPro != nullptr)
                page->ggCtrlPro->showWebDetail(title, address, page->m_zqcode,
                                               int64_t(page->m_setcode));
        };
        // The news web view in the slot: its calls go to the page's router,
        // its size requests to the page.
        PageWebRequest request;
        request.frame = R;
        request.code = p.m_zqcode;
        request.setcode = p.m_setcode;
        request.route = [page](const platform::Dictionary& message) {
            if (page->vcdelegate) page->vcdelegate(message);
        };
        request.resize = [page, part = web.get()](double height) { page->OnResize(part, height); };
        web->setContent(MakePageWebContent(request));
        webMade = true;
    }
    if (section == 1) Place(p.m_xxdltable, R, content);
    Place(web, R, content);

    if (!group.empty() && (section == 1 || webMade)) {
        const core::EZavSegDict& first = group[0];
        const std::string caches = platform::Folders::Caches();
        const InfoTab kind = InfoTabOf(first);
        if (section == 1 && kind == InfoTab::kTypedPage) {
            p.m_xxdltable->setAlpha(0);
            web->setAlpha(1);
            if (auto a = TypedPageAddress(caches, first.html, first.ntypeid, p.m_zqcode,
                                          long(p.m_setcode)))
                web->loadPage(*a);
        } else if (section == 1 && kind == InfoTab::kInfoList) {
            p.FetchXxdlInfo(first.ntypeid);
        } else if (!first.html.empty()) {
            if (section == 1) p.m_xxdltable->setAlpha(0);
            web->setAlpha(1);
            if (auto a = MainPageAddress(caches, first.html)) web->loadPage(*a);
        }
    }
    for (size_t k = 0; k < group.size(); ++k) {
        core::EZavSegDict& entry = group[k];
        if (entry.boemaction) {
            // Native views come from the page's supplier, which has none yet.
        } else if (entry.bcfgflag && !entry.poemview) {
            entry.poemview = GetCfgView(entry);
        }
        if (!entry.poemview) continue;
        const auto view = std::static_pointer_cast<ui::View>(entry.poemview);
        if (k != 0) view->setAlpha(0);
        Place(view, R, content);
    }
}

ui::ViewPtr StockPageTable::GetCfgView(const core::EZavSegDict& entry) {
    EZavGgMainView& p = m_page;
    auto grid = std::make_shared<EZavGridController>(p.m_SDKDelegate);
    grid->bcfgflag = true;
    grid->setTitle(p.m_zqname.value_or(""));
    grid->bsortflag = true;
    grid->m_name = entry.name;
    grid->target = int16_t(p.m_target);
    grid->setDomain = ConfiguredGridDomain(p.m_zqcode, long(p.m_setcode));
    grid->sortColID = 14;
    grid->sortType = 1;
    if (entry.html == "LAB_CFG_ZFB") {
        grid->coltypeID = "ZavCfgZS";
    } else if (entry.html == "LAB_CFG_DFB") {
        grid->coltypeID = "ZavCfgZS";
        grid->sortType = 2;
    } else if (entry.html == "LAB_CFG_HSLB") {
        grid->coltypeID = "ZavCfgHs";
        grid->sortColID = 36;
        grid->bhslflag = true;
    }
    grid->m_nPageSize = uint64_t(std::max(entry.ntypeid, 5));
    grid->vcdelegate = p.vcdelegate;
    grid->cfgDelegate = std::make_shared<GridSizes>(p);
    ui::ViewPtr view = grid->viewPtr();
    view->setTag(kGridViewTag);
    p.m_cfgarr.push_back(grid);
    return view;
}

void StockPageTable::scrollViewDidScroll(ui::ScrollView& scroll) {
    if (m_page.m_RefreshTableHeadeView)
        m_page.m_RefreshTableHeadeView->refreshScrollViewDidScroll(scroll);
}

void StockPageTable::scrollViewDidEndDragging(ui::ScrollView& scroll, bool) {
    if (m_page.m_RefreshTableHeadeView)
        m_page.m_RefreshTableHeadeView->refreshScrollViewDidEndDragging(scroll);
}

void StockPageTable::reloadTableViewDataSource() {
    m_page.m_bRefreshTableHeadeReloading = true;
    m_page._FlushHQ();
}

void StockPageTable::doneLoadingTableViewData() {
    m_page.m_bRefreshTableHeadeReloading = false;
    if (m_page.m_RefreshTableHeadeView && m_page.m_TVContainer)
        m_page.m_RefreshTableHeadeView->refreshScrollViewDataSourceDidFinishedLoading(
            *m_page.m_TVContainer);
}

void StockPageTable::pullRefreshDidTrigger(ui::PullRefreshView&) {
    reloadTableViewDataSource();
    if (m_springBack) m_springBack->Invalidate();
    m_springBack = platform::RunLoop::Main().ScheduleTimer(
        kRefreshSpringMillis, false, [this](platform::Timer&) { doneLoadingTableViewData(); });
}

bool StockPageTable::pullRefreshIsLoading(ui::PullRefreshView&) {
    return m_page.m_bRefreshTableHeadeReloading;
}

StockPageTable::~StockPageTable() {
    if (m_springBack) m_springBack->Invalidate();
}

// ---- The page's side: the table, its refresh header, the tab bars ----

ui::Color EZavGgMainView::TabColour(core::ColourProperty key) const {
    return shell::TableColour(m_SDKDelegate.GetColorInfo().get(), key, ui::Color::Gray());
}

double EZavGgMainView::TabSize(float (core::PositionInfo::*key)() const) const {
    const auto sizes = m_SDKDelegate.GetPosInfo();
    return sizes ? double(((*sizes).*key)()) : 0;
}

PageTabBarStyle EZavGgMainView::TabStyle(bool kTab, bool segLine) const {
    using P = core::ColourProperty;
    const auto sizes = m_SDKDelegate.GetPosInfo();
    PageTabBarStyle style;
    if (sizes) {
        style.font = kTab
                         ? shell::zavFontOfSize(sizes->GGKTab_Font(), sizes->GGKTab_FontBold() != 0)
                         : shell::zavFontOfSize(sizes->GGBAR_Font(), sizes->GGBAR_FontBold() != 0);
    }
    style.back = TabColour(kTab ? P::GGKTab_BtnbackColor : P::GGBAR_BtnbackColor);
    style.backSelected = TabColour(kTab ? P::GGKTab_BtnbackColor_Sel : P::GGBAR_BtnbackColor_Sel);
    style.text = TabColour(kTab ? P::GGKTab_BtnTxtColor : P::GGBAR_BtnTxtColor);
    style.textSelected = TabColour(kTab ? P::GGKTab_BtnTxtColor_Sel : P::GGBAR_BtnTxtColor_Sel);
    style.indicator = TabColour(kTab ? P::GGKTab_UnderlineColor : P::GGBAR_UnderlineColor);
    style.line = TabColour(segLine ? P::seg_line : P::GGBAR_BorderlineColor);
    style.bottomLine = false;
    return style;
}

void EZavGgMainView::BuildPageTable() {
    const ui::Rect f = frame();
    const double W = f.size.width, H = f.size.height;
    const bool black = m_SDKDelegate.GetColorStyle() == 1;
    m_table = std::make_unique<StockPageTable>(*this);
    m_TVContainer = std::make_shared<ui::TableView>(ui::Rect{0, 0, W, H});
    m_TVContainer->setDataSource(m_table.get());
    m_TVContainer->setDelegate(m_table.get());
    m_TVContainer->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_TVContainer->setAllowsSelection(false);
    const ui::Color back =
        black ? ui::Color::Clear() : TabColour(core::ColourProperty::table_BackColor);
    m_TVContainer->setBackgroundColor(back);
    addSubview(m_TVContainer);
    m_RefreshTableHeadeView = std::make_shared<ui::PullRefreshView>(
        ui::Rect{0, -H, W, H}, black ? "blackArrow.png" : "whiteArrow.png",
        TabColour(core::ColourProperty::table_TextColor),
        black ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray);
    m_RefreshTableHeadeView->setBackgroundColor(back);
    m_bRefreshTableHeadeReloading = false;
    m_RefreshTableHeadeView->setDelegate(m_table.get());
    m_TVContainer->addSubview(m_RefreshTableHeadeView);
    m_RefreshTableHeadeView->refreshCaption();
}

void EZavGgMainView::layoutSubviews() {
    ui::View::layoutSubviews();
    if (!m_TVContainer) return;
    const ui::Rect b = bounds();
    if (m_TVContainer->frame().size == b.size) return;
    // The page at another size (a resized window): the table fills it and
    // its rows are laid out across it again.
    m_TVContainer->setFrame({0, 0, b.width(), b.height()});
    if (m_RefreshTableHeadeView)
        m_RefreshTableHeadeView->setFrame({0, -b.height(), b.width(), b.height()});
    m_TVContainer->reloadData();
}

void EZavGgMainView::BuildDropdownList() {
    const double screenW = platform::GetMainScreen().width;
    m_dropdownList = std::make_shared<ui::TableView>(ui::Rect{screenW - 100, 0, 100, 0});
    m_dropdownList->setSeparatorStyle(ui::TableViewSeparatorStyle::kNone);
    m_dropdownList->setBackgroundColor(TabColour(core::ColourProperty::GGBAR_BtnbackColor));
    auto& rows = shell::useBlocksForDataSource(*m_dropdownList);
    auto& taps = shell::useBlocksForDelegate(*m_dropdownList);
    rows.numberOfRowsInSectionBlock = [this](ui::TableView&, int) { return int(m_fzarr.size()); };
    rows.cellForRowAtIndexPathBlock = [this](ui::TableView& table, ui::IndexPath path) {
        auto cell = table.dequeueReusableCellWithIdentifier("ZavDropdownListTableViewCell");
        if (!cell) cell = std::make_shared<ui::TableViewCell>("ZavDropdownListTableViewCell");
        const double w = bounds().size.width / double(m_segarr1.size() + 1) + 20;
        const double h = TabSize(&core::PositionInfo::GGBAR_Height);
        auto* label = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(1));
        if (label == nullptr) {
            auto made = std::make_shared<ui::Label>(ui::Rect{0, 0, w, h});
            made->setTag(1);
            made->setTextAlignment(ui::TextAlignment::kCenter);
            made->setBackgroundColor(ui::Color::Clear());
            cell->contentView().addSubview(made);
            label = made.get();
        }
        label->setFrame({0, 0, w, h});
        label->setFont(TabStyle(false, false).font);
        label->setTextColor(TabColour(core::ColourProperty::GGBAR_BtnTxtColor));
        label->setText(m_fzarr[size_t(path.row) % m_fzarr.size()]);
        cell->setBackgroundColor(TabColour(core::ColourProperty::GGBAR_BtnbackColor));
        return cell;
    };
    taps.heightForRowAtIndexPathBlock = [this](ui::TableView&, ui::IndexPath) {
        return TabSize(&core::PositionInfo::GGBAR_Height);
    };
    taps.didSelectRowAtIndexPathBlock = [this](ui::TableView& table, ui::IndexPath path) {
        OnSelFz(path.row);
        table.reloadData();
    };
    // The table counted its rows when it was handed the empty blocks: it
    // counts them again now that they answer, or the list opens empty.
    m_dropdownList->reloadData();
    addSubview(m_dropdownList);
}

void EZavGgMainView::BuildChartTabBar() {
    std::vector<std::string> titles;
    bool dayBars = false;
    for (const core::EZavSegDict& e : m_segarr1) {
        titles.push_back(e.name);
        dayBars = dayBars || e.name == "日K";
    }
    if (dayBars) titles.emplace_back();
    m_fxzstseg = std::make_shared<PageTabBar>(titles, TabStyle(false, true));
    m_fxzstseg->setFrame({0, 0, bounds().size.width, TabSize(&core::PositionInfo::GGBAR_Height)});
    m_fxzstseg->onValueChanged = [this](PageTabBar&) { segmentAction1(); };
    m_fxzstseg->setSelectedSegmentIndex(0);
    if (!dayBars) return;
    // The "分钟" label over the extra segment, with its small triangle.
    auto label = std::make_shared<ui::Label>(ui::Rect{});
    label->setBackgroundColor(ui::Color::Clear());
    label->setText("分钟");
    label->setUserInteractionEnabled(true);
    label->setTag(kMinuteLabelTag);
    label->setTextColor(TabColour(core::ColourProperty::GGBAR_BtnTxtColor));
    label->setTextAlignment(ui::TextAlignment::kCenter);
    label->setFont(TabStyle(false, true).font);
    label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { OnClickFz1(); }));
    if (auto image = ui::Image::Named("vtria"))
        label->addSubview(std::make_shared<ui::ImageView>(image));
    m_fxzstseg->addSubview(label);
    m_fxzstseg->bringSubviewToFront(label.get());
    PlaceMinuteLabel();
}

void EZavGgMainView::PlaceMinuteLabel() {
    if (!m_fxzstseg || m_fxzstseg->numberOfSegments() == 0) return;
    auto* label = dynamic_cast<ui::Label*>(m_fxzstseg->viewWithTag(kMinuteLabelTag));
    if (label == nullptr) return;
    // Over the last segment, the triangle just right of the centred text.
    const double S = m_fxzstseg->bounds().size.width, T = m_fxzstseg->bounds().size.height;
    const double n = double(m_fxzstseg->numberOfSegments());
    label->setFrame({S - S / n, 0, S / n, T});
    if (label->subviews().empty()) return;
    ui::View& triangle = *label->subviews().front();
    const ui::Size text = shell::sizeWithMyFont("分钟", label->font());
    const ui::Size is = triangle.frame().size;
    triangle.setFrame(
        {(S / n + text.width) / 2, T / 2 + text.height / 2 - is.height - 1, is.width, is.height});
}

void EZavGgMainView::BuildSidePanels() {
    // The panels' places; the bid/ask and tick panels fill them.
    m_etick = std::make_shared<ui::View>(ui::Rect{});
    m_etick->setAlpha(1);
    // The book fills the first place, the ticks the second.
    if (m_tickPanel) m_etick->addSubview(m_tickPanel);
    m_etick3 = std::make_shared<ui::View>(ui::Rect{});
    m_etick3->setAlpha(0);
    if (m_tickPanel2) m_etick3->addSubview(m_tickPanel2);
    // The full-width panel over the chart shows only when its tab asks for
    // it: until then it must not take the chart's taps.
    if (!m_etick2) {
        m_etick2 = std::make_shared<ui::View>(ui::Rect{});
        m_etick2->setAlpha(0);
    }
    for (const ui::ViewPtr& v : {m_etick, m_etick2, m_etick3})
        v->setBackgroundColor(ui::Color::Clear());
    m_pkmxseg = std::make_shared<PageTabBar>(
        std::vector<std::string>{shell::DisplayText("五档"), shell::DisplayText("明细")},
        TabStyle(true, true));
    m_npkmxindex = 0;
    m_pkmxseg->onValueChanged = [this](PageTabBar&) { segmentAction5(); };
    m_pkmxseg->setSelectedSegmentIndex(0);
}

void EZavGgMainView::FlushHQ() {
    if (!m_TVContainer || m_TVContainer->contentOffset().y == 0) return;
    m_TVContainer->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::kNone, true);
}

void EZavGgMainView::ProcessCfgView() {
    for (const auto& grid : m_cfgarr) {
        grid->bcfgflag = false;
        grid->viewDidDisappear(false);
        grid->m_bFirstAppear = true;
    }
    m_cfgarr.clear();
    for (auto* group : {&m_segarr2, &m_segarr3, &m_segarr4})
        for (core::EZavSegDict& entry : *group)
            if (entry.boemaction && entry.poemview)
                std::static_pointer_cast<ui::View>(entry.poemview)->removeFromSuperview();
}

}  // namespace quotes
