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

#include "ezav_fxt_view.h"
#include "ezav_zst_view.h"
#include "quote_snapshot.h"
#include "stock_page_records.h"
#include "ui/label.h"
#include "ui/view.h"
#include "value/value.h"

namespace core {
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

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
    void OnHQFxtRecive(const platform::Dictionary& answer);
    void OnHQXxdlRecive(const platform::Dictionary& answer);

    // ---- Chart switching ----
    // Shows the intraday chart (one day or five days) and requests its data.
    void ShowZst(bool fiveDays);
    // Shows the K-line chart at a period index and requests its bars.
    void ShowFxt(int32_t periodIndex);
    // The minute-period list's choice: 0 to 3 are 5, 15, 30 and 60 minutes.
    void OnSelFz(int index);
    int m_nfzindex = 0;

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
    uint32_t m_nReadNum = 0;  // K-line bars read so far
    std::string m_breed;
    charts::EZavSinHqInfo m_sinHqInfo;
    // The bid/ask levels and the three tick lists the panels show.
    std::vector<MmpInfo> m_levels;
    int8_t m_levelDecimals = 0;
    std::vector<TickInfo> m_ticks2, m_ticks3;
    std::vector<XxdlInfo> m_infos;
    // The page router: "RefreshStart", "RefreshStop", "RERESHOVER".
    std::function<void(const platform::Dictionary&)> vcdelegate;

    // ---- The bid/ask and tick panel ----
    static constexpr double kTickPanelHeight = 220;
    // Ten levels (and the level-2 layout) or five.
    void SetLevel2(bool level2);
    DataFulltickComponent* tickPanel() const { return m_tickPanel.get(); }

    charts::EZavZstView* zst() const { return m_ezst.get(); }
    charts::EZavFxtView* fxt() const { return m_efxt.get(); }
    const std::vector<std::shared_ptr<ui::Label>>& headerLabels() const { return m_header; }

private:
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
              const char* name, bool levels = false);
    void Message(const char* type) const;
    void BaseAnswer(const platform::Dictionary& answer, bool full);
    // Requests the data of the chart shown after a quote answer.
    void RefreshChart(bool full);
    bool IsIndex() const;
    bool IsHongKongStock() const;
    void BuildHeader();
    void ShowHeader();
    void LayoutParts();
    void BuildTickPanel();
    // Hands the panel the security's values and the new levels or ticks.
    void ShowPanels(bool levels);
    // "HQ_TICK" with the security, its close and decimals, to the router.
    void OpenFullTicks();

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<ChartHost> m_chartHost;
    std::unique_ptr<KLineHost> m_kLineHost;
    std::shared_ptr<charts::EZavZstView> m_ezst;
    std::shared_ptr<charts::EZavFxtView> m_efxt;
    std::shared_ptr<DataFulltickComponent> m_tickPanel;
    std::vector<std::shared_ptr<ui::Label>> m_header;
    double m_infoRowHeight = 44;
};

// The height of the quote header row for a number of configured header
// fields: the two fixed lines and up to four extra rows of three fields.
int StockHeaderHeight(const core::PositionInfo* sizes, size_t fields);
int StockHeaderExtraRows(size_t fields);

}  // namespace quotes
