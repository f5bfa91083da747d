// The ranking list: one page of a market domain ranked by a column, or the
// sectors of a sector type each with the stock paired with it. It asks for
// its rows through the session bridge, keeps them as the quote grid's
// content, refreshes them on a repeating timer while it is shown, pages by
// the grid's pulls, sorts again on the server when a column title is tapped
// and asks its page router to open the stock page of a tapped row. Embedded
// in the stock page it asks one row more than it shows, offers a more row
// that opens the full list and reports its row count.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quote_grid_view.h"
#include "ranking_records.h"
#include "runloop/run_loop.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class MultiHqXmlUtil;
}  // namespace core

namespace quotes {

// Told the row count of an embedded list whenever it changes.
class ZavCfgDelegate {
public:
    virtual ~ZavCfgDelegate() = default;
    virtual void ResizeTable(size_t rows, ui::ViewController& view) = 0;
};

class EZavGridController : public ui::ViewController,
                           public shell::QuoteScreen,
                           public EZavGridViewProtocol {
public:
    explicit EZavGridController(core::ZAVCoreSDKDelegate& locator);
    ~EZavGridController() override;

    // ---- Settings, before the view loads -----------------------------------
    int32_t setDomain = 0;
    int16_t target = 0;
    std::string subcode;
    std::string coltypeID;
    uint64_t sortColID = 0;
    uint64_t sortType = 0;
    bool bsortflag = false;
    std::string m_name;
    uint64_t m_nPageSize = 20;
    bool bcfgflag = false;
    bool bhslflag = false;
    std::shared_ptr<ZavCfgDelegate> cfgDelegate;
    bool m_bFirstAppear = true;
    // The page router: "RefreshSart", "RefreshStop", "GGVIEW", "MULTIHQVIEW".
    std::function<void(const platform::Dictionary&)> vcdelegate;

    // ---- View life -----------------------------------------------------------
    void viewDidLoad() override;
    // A full-screen list made at the screen's size follows a screen of
    // another size (a resized window).
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Requests and answers ------------------------------------------------
    void FetchMutilHQInfo();
    void OnRecive(const platform::Dictionary& answer);
    void OnReciveBk(const platform::Dictionary& answer);

    // ---- The grid's delegate -------------------------------------------------
    void didSelectRow(EZavGridView&, unsigned row, unsigned col) override;
    void didSort(EZavGridView&, unsigned sortCol, unsigned type) override;
    std::string getRefreshHeaderDataSource(EZavGridView&) override;
    std::string getRefreshFooterDataSource(EZavGridView&) override;
    // direct false: the header (previous page); true: the footer (next).
    void reloadTableViewDataSource(EZavGridView&, bool direct) override;

    // The grid, once the view has loaded.
    EZavGridView* grid() const { return m_Grid.get(); }
    const std::vector<platform::Dictionary>& secuArray() const { return m_SecuArray; }
    uint32_t startIndex() const { return m_nStartxh; }
    int32_t total() const { return m_nTotal; }
    bool timerRunning() const { return m_Timer != nullptr; }
    int pendingRequests() const;
    bool IsSectorList() const { return IsSectorDomain(setDomain); }

private:
    class Receiver;
    void Send(const platform::Dictionary& message) const;
    void StartTimer();
    void StopTimer();
    // Lowers the pending count; true when the answer is to be dropped.
    bool AnswerArrived();
    void HeaderRow();
    void ReportRows();
    void Flush();
    std::string PagingText(bool footer) const;
    std::vector<int32_t> ColumnIds() const;
    // The grid's column widths, fitted to the screen's width now.
    void ReadColumnWidths();

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::MultiHqXmlUtil> m_MultiHqXmlUtil;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<EZavGridView> m_Grid;
    // The upright screen the list was laid out for.
    ui::Size m_gridScreen;
    std::shared_ptr<ui::View> m_background;
    std::shared_ptr<platform::Timer> m_Timer;
    uint32_t m_nStartxh = 0;
    int32_t m_nTotal = 0;
    std::vector<platform::Dictionary> m_SecuArray;
    mutable std::mutex m_lock;
    int m_nsendcount = 0;
    bool m_bdisapperflag = false;
    size_t nlastrow = 0;
};

}  // namespace quotes
