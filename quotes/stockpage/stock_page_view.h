// The view of one security on the stock page: the quote header row, the
// intraday chart and the K-line chart, with the fetchers that request each
// kind of data through the session bridge (quote, minutes, five days,
// bid/ask levels, ticks, K-line bars, information list) and the answer
// operations that read the answers into the snapshot, the charts and the
// panels' lists. The page controller creates one per security, gives it
// its page id and router, and calls the refreshes from its timer, its tool
// bar and the cache notices (fetchers by view id).
//
// Main thread only. Requests never wait: each answer returns later through
// the view's receiver, which the view detaches when it goes, so a late
// answer finds nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour_info.h"
#include "ezav_fxt_view.h"
#include "ezav_zst_view.h"
#include "info_list.h"
#include "market_tables.h"
#include "page_tab_bar.h"
#include "page_tabs.h"
#include "stock_page_table.h"
#include "page_controller_protocol.h"
#include "quote_header.h"
#include "quote_snapshot.h"
#include "stock_page_records.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/table_view.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

class EZavGridController;
class DataFulltickComponent;

class EZavGgMainView : public ui::View {
public:
    // Cache view ids: which data kind a request and its cache notice name.
    enum ViewId : uint64_t {
        kViewBase = 1,
        kViewBaseFull = 2,
        kViewFiveDay = 3,
        kViewMinute = 4,
        kViewLevels = 5,
        kViewTicks = 6,
        kViewTicks20 = 7,
        kViewTickTab = 8,
        kViewKLine = 9,
    };

    EZavGgMainView(const ui::Rect& frame, std::string code, std::optional<std::string> name,
                   int32_t setcode, int32_t target, core::ZAVCoreSDKDelegate& locator);
    ~EZavGgMainView() override;
    std::string className() const override { return "EZavGgMainView"; }

    // "ZQCODE", "ZQNAME" (absent without a name), "ZQSETCODE", "TARGET".
    platform::Dictionary GetSecuAsDict() const;
    // A view always shows the security it was built for.
    void ReInitInfo(const std::string&, const std::string&, int32_t, int32_t) {}
    void setFrame(const ui::Rect& frame);

    // ---- Refresh entry points ----
    // The quote header's refreshes: at most one each 5 s, none in the
    // background; the second also refreshes the shown chart in full.
    void _FlushHQ();
    void _FlushHQ1();

    // ---- Fetchers (one per data kind) ----
    void FetchBaseInfo(bool fromCache, uint64_t batch);
    void FetchBaseInfo1(bool fromCache, uint64_t batch);
    void FetchZstInfo1(uint64_t batch);
    void FetchZstInfo2(uint64_t batch, bool dynamic);
    void FetchZstInfo();
    void FetchMmpInfo(bool fromCache, uint64_t batch);
    void FetchTickInfo(bool fromCache, uint64_t batch);
    void FetchTickInfo2(bool fromCache, uint64_t batch, bool dynamic);
    void FetchTickInfo3(bool fromCache, uint64_t batch, bool dynamic);
    void FetchFxtInfo(bool fromCache, uint64_t batch);
    void FetchXxdlInfo(int32_t typeId);
    // The page controller's cache notice: the fetcher of the view id, from
    // the cache, with the notice's batch.
    void OnCacheNotice(uint64_t viewId, uint64_t batch);
    // YES when the K-line chart shows day bars and is fully visible.
    bool IsNeedRefreshKLine() const;

    // ---- Answer operations ----
    void OnHQBaseRecive(const platform::Dictionary& answer);
    void OnHQBaseRecive1(const platform::Dictionary& answer);
    void OnHQZstRecive(const platform::Dictionary& answer);
    void OnHQ5ZstRecive(const platform::Dictionary& answer);
    void OnHQMmpRecive(const platform::Dictionary& answer);
    void OnHQTickRecive(const platform::Dictionary& answer, int panel);
    // `asked` names the period, adjustment and security of the request.
    void OnHQFxtRecive(const platform::Dictionary& answer, const platform::Value& asked);
    void OnHQXxdlRecive(const platform::Dictionary& answer);

    // ---- Chart switching ----
    // Shows the intraday chart (one day or five days) and requests its data.
    void ShowZst(bool fiveDays);
    // Shows the K-line chart at a period index and requests its bars.
    void ShowFxt(int32_t periodIndex);
    // The minute-period list's choice: 0 to 3 are 5, 15, 30 and 60 minutes.
    void OnSelFz(int index);
    int m_nfzindex = 0;

    // ---- Page table and tabs ----
    // The four tab groups of the breed's tab file; loaded once.
    void LoadSegDict();
    // The chart tab bar's choice (tap, or a full refresh), and its re-apply
    // after a refresh answer, which asks for intraday data at most once a
    // minute.
    void segmentAction1();
    void segmentAction11();
    // The information groups' tab bars and the bid/ask side panel switch.
    void segmentAction2();
    void segmentAction3();
    void segmentAction4();
    void segmentAction5();
    // Compact chart mode: the intraday chart shares its row with the side
    // panel.
    void SetZsFlag(char flag);
    // Securities without a bid/ask side panel (indexes and foreign shares).
    bool IsZsFlag() const;
    // The minute label's tap and the minute-period list's toggle.
    void OnClickFz1();
    void OnClickFz();
    // Scrolls the page table back to its top row.
    void FlushHQ();
    // The page table fills the page at every size it gets.
    void layoutSubviews() override;
    // Lets go of the embedded lists and entry views before the page goes.
    void ProcessCfgView();

    std::vector<core::EZavSegDict> m_segarr1, m_segarr2, m_segarr3, m_segarr4;
    double m_height3 = 0, m_height4 = 0;
    bool m_bhavepktick = true;
    char m_bzszqmode = 1;
    bool m_bvertfullmode = false;
    int m_npkmxindex = 0;
    bool isOpened = false;
    ui::Rect m_zstrect, m_ezstrect;
    double m_cellwidth = 0;
    const std::vector<std::string> m_fzarr{"5分", "15分", "30分", "60分"};
    std::shared_ptr<ui::TableView> m_TVContainer;
    std::shared_ptr<ui::PullRefreshView> m_RefreshTableHeadeView;
    bool m_bRefreshTableHeadeReloading = false;
    std::shared_ptr<ui::TableView> m_dropdownList;
    std::shared_ptr<PageTabBar> m_fxzstseg, m_pkmxseg, m_xxdlseg, m_seg3, m_seg4;
    // The bid/ask and tick panels' places.
    ui::ViewPtr m_etick, m_etick2, m_etick3;
    std::shared_ptr<EZavGgXxdlView> m_xxdltable;
    std::shared_ptr<PageWebPart> m_xxdlweb, m_web3, m_web4;
    std::vector<std::shared_ptr<EZavGridController>> m_cfgarr;
    StockPageTable* table() const { return m_table.get(); }

    // ---- Chart taps and the page controller's reads ----
    // A tap on the intraday or K-line chart opens the controller's
    // full-screen chart of the security; the second K-line tap makes the
    // chart fill the page below the header. Double taps close the open
    // minute-period list. Each first tells the router to leave quick trade.
    void OnZstSingleClick();
    void OnZstDoubleClick();
    void OnFxtSingleClick();
    void OnFxtSingleClick2();
    void OnFxtDoubleClick();
    // The tick panel's "more" label (999): the controller's full tick screen.
    void OnClickPkTick(int index);
    // Sends the router "QUIT_SDJY".
    void OnNotifySDJy();
    // Back to the day's intraday chart (the quick-trade pop-up opened).
    void RedirectToZst();
    // A section's web page asks for a height: its web view and every native
    // and grid view of its section take the web view's frame with that
    // height, the section keeps it as its row height, and the table reloads.
    void OnResize(const ui::View* web, double height);
    // A configured grid of a section shows its rows (the count its
    // ZavCfgDelegate reports): the section and the grid's view take their
    // height (EmbeddedSections::GridSectionHeight) and the table reloads.
    void ResizeTable(size_t rows, const ui::View* grid);
    // 1 while today's intraday chart is shown (its live updates apply).
    int GetZstFlag() const;
    float GetActiveCapital() const { return m_sinHqInfo.ActiveCapital; }
    float GetCloseP() const { return m_sinHqInfo.closeP; }
    int GetXsflag() const { return m_sinHqInfo.xsflag; }
    void setVcdelegatex(std::function<void(const platform::Dictionary&)> router) {
        vcdelegate = std::move(router);
    }
    GGControllerProtocol* ggCtrlPro = nullptr;  // not owned

    // ---- State ----
    std::string m_zqcode;
    std::optional<std::string> m_zqname;
    int32_t m_setcode = 0;
    int32_t m_target = 0;
    uint64_t m_pageid = 0;
    uint64_t m_nbatchid = 0;
    bool m_bLevel2 = false;
    bool m_btickflag = false;
    int64_t m_nlasttick = 0;
    bool m_blastzsttick = false;
    int64_t m_nlastzsttick = 0;
    bool m_blastfxttick = false;
    int64_t m_nlastfxttick = 0;
    int m_gghqheight = 0;
    double m_height2 = 0;
    std::string m_breed;
    charts::EZavSinHqInfo m_sinHqInfo;
    // The bid/ask levels and the three tick lists the panels show.
    std::vector<MmpInfo> m_levels;
    int8_t m_levelDecimals = 0;
    std::vector<TickInfo> m_ticks2, m_ticks3;
    std::vector<XxdlInfo> m_infos;
    // The page router: "RefreshStart", "RefreshStop", "RERESHOVER".
    std::function<void(const platform::Dictionary&)> vcdelegate;
    // A quote request of the refresh waits for its answer (monotonic
    // milliseconds when sent, 0 when answered); the refresh sends no other
    // meanwhile unless it counts as lost.
    int64_t m_baseSentAt = 0;
    static constexpr int64_t kLostAfterMillis = 30000;

    // ---- The bid/ask and tick panel ----
    static constexpr double kTickPanelHeight = 220;
    // Ten levels (and the level-2 layout) or five.
    void SetLevel2(bool level2);
    DataFulltickComponent* tickPanel() const { return m_tickPanel.get(); }

    charts::EZavZstView* zst() const { return m_ezst.get(); }
    charts::EZavFxtView* fxt() const { return m_efxt.get(); }
    EZavBaseInfoView* baseInfo() const { return m_ebaseInfo.get(); }

private:
    friend class StockPageTable;
    class Receiver;
    class ChartHost;
    class KLineHost;
    struct Route {
        uint32_t target = 0;
        uint32_t bridge = 0;
        int session = 0;
    };
    Route RouteFor(bool levels) const;
    RecordSecurity Security() const;
    void Send(uint16_t job, const platform::Data& record, uint64_t viewId, uint64_t batch,
              bool getCache, const std::optional<std::string>& operType,
              void (Receiver::*answer)(const platform::Value&, const platform::Value&),
              const char* name, bool levels = false, platform::Value param = platform::Value());
    void Message(const char* type) const;
    void BaseAnswer(const platform::Dictionary& answer, bool full);
    // Requests the data of the chart shown after a quote answer.
    void RefreshChart(bool full);
    bool IsIndex() const;
    bool IsHongKongStock() const;
    void BuildHeader();
    void ShowHeader();
    // The name of the security when the page was opened without one: the
    // self-selected and recently viewed lists, else the quote answer's.
    void FindName(const platform::Data* quoteAnswer);
    void LayoutParts();
    void BuildPageTable();
    void BuildDropdownList();
    void BuildChartTabBar();
    // The minute label and its triangle over the chart tab bar's last
    // segment, at the bar's width.
    void PlaceMinuteLabel();
    void BuildSidePanels();
    void ShowSidePanel(bool refresh);
    void HideSidePanel();
    void ChartTail(bool refresh);
    void ShowKLine(int period);
    // The chart starts a new series of bars: the next answer replaces them.
    void StartKLineSeries();
    void ResetMinuteLabel();
    void InfoAction(int group);
    PageTabBarStyle TabStyle(bool kTab, bool segLine) const;
    ui::Color TabColour(core::ColourProperty key) const;
    double TabSize(float (core::PositionInfo::*key)() const) const;
    void BuildTickPanel();
    // Hands the panel the security's values and the new levels or ticks
    // (m_ticks2 unless another list is given).
    void ShowPanels(bool levels, const std::vector<TickInfo>* ticks = nullptr);
    // "HQ_TICK" with the security, its close and decimals, to the router.
    void OpenFullTicks();

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ChartHost> m_chartHost;
    std::unique_ptr<KLineHost> m_kLineHost;
    std::shared_ptr<charts::EZavZstView> m_ezst;
    std::shared_ptr<charts::EZavFxtView> m_efxt;
    std::shared_ptr<EZavBaseInfoView> m_ebaseInfo;
    // The book and the ticks in the side panel's two places.
    std::shared_ptr<DataFulltickComponent> m_tickPanel, m_tickPanel2;
    double m_infoRowHeight = 44;
    std::unique_ptr<StockPageTable> m_table;
};

// The height of the quote header row for a number of configured header
// fields: the two fixed lines and up to four extra rows of three fields.
int StockHeaderHeight(const core::PositionInfo* sizes, size_t fields);
int StockHeaderExtraRows(size_t fields);

}  // namespace quotes
