// The combined quote page: a fixed set of securities handed over by
// another screen, one grid row each, with the columns of a column set. It
// asks for their quotes with combined quote requests (batches of at most
// 80, grouped by where each security's quotes come from), fills the cells
// from the answers, refreshes on a repeating timer while shown, sorts its
// rows locally by a tapped column and asks its page router to open the
// stock page of a tapped row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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

class EZavCombHQController : public ui::ViewController,
                             public shell::QuoteScreen,
                             public EZavGridViewProtocol {
public:
    explicit EZavCombHQController(core::ZAVCoreSDKDelegate& locator);
    ~EZavCombHQController() override;

    // Stores the securities; once the grid exists, rebuilds its rows and
    // asks for their quotes.
    void setSecuArray(std::vector<platform::Dictionary> secus);
    const std::vector<platform::Dictionary>& SecuArray() const { return m_SecuArray; }

    std::string coltypeID = "OtherDyna";
    uint64_t m_nSortType = 0;
    int32_t nindex = 0;
    bool m_bFirstAppear = true;
    bool m_bhideload = false;
    // The page router: "RefreshSart", "RefreshStop", "GGVIEW".
    std::function<void(const platform::Dictionary&)> vcdelegate;
    // Hidden-load mode: the rows of every answer, with nindex.
    std::function<void(const std::vector<QuoteGridRow>&, int32_t)> m_delegate;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Hidden-load mode: the grid without a frame, no fetch and no timer.
    void OnHideLoad();

    // Securities of request group 0, 1 or 3.
    std::vector<platform::Dictionary> GetSubSecuArray(int group) const;
    void FetchCombHQInfo();
    // The answer of a request of `target` that asked for `asked` entries.
    void OnRecive(const platform::Dictionary& answer, int target, size_t asked);
    // The grid row (from 1) of a security; 0 when none.
    size_t GetGridTextIndex(const std::string& code, int setcode, int target) const;

    // ---- The grid's delegate -------------------------------------------------
    void didSelectRow(EZavGridView&, unsigned row, unsigned col) override;
    void didSort(EZavGridView&, unsigned sortCol, unsigned sortType) override;
    std::string getRefreshHeaderDataSource(EZavGridView&) override;
    std::string getRefreshFooterDataSource(EZavGridView&) override;
    void reloadTableViewDataSource(EZavGridView&, bool direct) override;

    EZavGridView* grid() const { return m_Grid.get(); }
    bool timerRunning() const { return m_Timer != nullptr; }

private:
    class Receiver;
    void Send(const platform::Dictionary& message) const;
    void BuildGrid(const ui::Rect& frame);
    void FillRows();
    void SortRows();
    void StartTimer();
    void StopTimer();
    std::vector<int32_t> ColumnIds() const;

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::MultiHqXmlUtil> m_MultiHqXmlUtil;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<platform::Dictionary> m_SecuArray;
    std::shared_ptr<EZavGridView> m_Grid;
    std::shared_ptr<ui::View> m_background;
    std::shared_ptr<platform::Timer> m_Timer;
    uint64_t m_nSortCol = 0;
    uint64_t m_nLoadingStat = 0;
    uint64_t m_timefreq = 5;
};

// Orders two cell texts of a column the way the combined page sorts: the
// number a text starts with, times 10000 when it holds the unit "万".
double CompareValue(const std::string& text);

}  // namespace quotes
