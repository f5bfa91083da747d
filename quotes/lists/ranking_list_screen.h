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

#include "ranking_records.h"
#include "runloop/run_loop.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class MultiHqXmlUtil;
}  // namespace core

namespace quotes {

// What the quote grid shows: row 0 the column titles, then the list rows;
// the column widths, the sort column (index into the columns) and
// direction, the grid's style, and the more row of an embedded list.
struct QuoteGridContent {
    platform::Array text;
    std::vector<double> colWidth;
    uint64_t sortcol = 0;
    uint64_t sorttype = 0;
    int style = 0;
    bool bcfgflag = false;
    bool m_bmoreflag = false;
    // Set by the owner; what the grid does to show new content and end a
    // pull's loading state.
    std::function<void()> onFlush;
};

// Told the row count of an embedded list whenever it changes.
class ZavCfgDelegate {
public:
    virtual ~ZavCfgDelegate() = default;
    virtual void ResizeTable(size_t rows, ui::ViewController& view) = 0;
};

class EZavGridController : public ui::ViewController {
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
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Requests and answers ------------------------------------------------
    void FetchMutilHQInfo();
    void OnRecive(const platform::Dictionary& answer);
    void OnReciveBk(const platform::Dictionary& answer);

    // ---- The grid's delegate -------------------------------------------------
    void didSelectRow(uint64_t row, uint64_t col);
    void didSort(uint64_t sortCol, uint64_t type);
    std::string getRefreshHeaderDataSource() const;
    std::string getRefreshFooterDataSource() const;
    // direct false: the header (previous page); true: the footer (next).
    void reloadTableViewDataSource(bool direct);
    // Ends a pull's loading state; the grid sets it.
    std::function<void(bool footer)> doneLoading;

    QuoteGridContent& grid() { return m_grid; }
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
    std::vector<int32_t> ColumnIds() const;

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::MultiHqXmlUtil> m_MultiHqXmlUtil;
    std::shared_ptr<Receiver> m_receiver;
    QuoteGridContent m_grid;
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
