// The self-selected list screen: the user's watch list as a table under a
// header of sortable column titles, with an optional strip of three market
// indexes above the titles, a pop view for today's new shares, a notice
// for the empty list, an optional cloud-sync bar and an edit grid in which
// the list is reordered, pinned to the top and pruned.
//
// The list belongs to the self-selected list manager; the screen observes
// it (unless made as the standalone editing page), asks the quote servers
// for the listed securities and the strip's indexes in batches of 80, keeps
// one row per security in display order, sorts by the tapped column and
// refreshes on a repeating timer while it is shown and not editing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "index_label_strip.h"
#include "runloop/run_loop.h"
#include "self_selected_records.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/pull_refresh_view.h"
#include "ui/swipeable_cell.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
class ZAVZXGProtocol;
class ColourInfo;
class PositionInfo;
class CustomSetting;
}  // namespace core

namespace quotes {

class EZavEditGridView;

class EZavZXGController : public ui::ViewController,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::SwipeableCellDelegate,
                          public ui::PullRefreshDelegate,
                          public CustomMarketLabelProtocol {
public:
    // observe: the screen follows the manager's changes (the list pages);
    // the standalone editing page does not.
    EZavZXGController(core::ZAVCoreSDKDelegate& locator, bool observe);
    ~EZavZXGController() override;

    // Display settings, read when the view loads (hideZSView also later).
    bool hideXGButton = false;
    bool hideZSView = false;
    bool haveMoreBtn = false;
    bool haveRightUtilityButtons = false;
    bool show4Col = true;
    bool m_bshowsyncview = true;
    // The page router: "RefreshSart", "RefreshStop", "GGVIEW", "ZXGMORE",
    // "XGSGVIEW", "AddZXG", "ZXG_SYNC".
    std::function<void(const platform::Dictionary&)> vcdelegate;
    // Where the screen lays itself out; the view's frame when empty.
    void SetViewRect(const ui::Rect& rect) { m_viewrect = rect; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Without a rectangle of its own the list follows the view's size.
    void viewDidLayoutSubviews() override;

    // ---- Quotes, ordering and refresh ---------------------------------------
    // The manager's new list: fresh rows in its order, then their quotes.
    void zxgChange(const platform::Array& list);
    void flush();
    std::vector<platform::Dictionary> GetSubSecuArray(int group) const;
    void FetchCombHQInfo();
    // The answer of a request of `group` that asked for `asked` entries.
    void OnRecive(const platform::Dictionary& answer, int group, size_t asked);
    void SortSecusInfo();
    void OnTime();

    // ---- Header -------------------------------------------------------------
    void OnClickName();
    void OnClickNow();
    void OnClickVOL();
    void OnClickZDF();
    // Shows the next indicator in the indicator column.
    void OnChangeZb();
    void UpdateScheme();
    std::string NowTitle() const;
    std::string VolTitle() const;
    std::string ZdfTitle() const;

    // ---- Rows and row actions -----------------------------------------------
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) override;
    void didTriggerRightUtilityButtonWithIndex(ui::SwipeableTableViewCell& cell,
                                               int index) override;
    void GotoGG(uint64_t setCode, const std::string& gpCode, const std::string& name,
                uint64_t target) override;
    // A pull on the list asks again; loading ends a second later.
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDragging(ui::ScrollView& scroll, bool decelerate) override;
    void pullRefreshDidTrigger(ui::PullRefreshView&) override;
    bool pullRefreshIsLoading(ui::PullRefreshView&) override { return m_bRefreshTableReloading; }
    void doneHeadLoadingTableViewData();
    ui::PullRefreshView* refreshHeader() const { return m_RefreshTableHeadeView.get(); }
    // Deletes the security of a row from the list; the row goes only when
    // the list changed (else a notice says why). False when nothing went.
    bool DeleteRow(size_t row);
    // Deletes the row under a point of the screen's view.
    bool DeleteZxgFrom3DTouch(ui::Point point);

    // ---- Editing, new shares and sync bar -----------------------------------
    // Enters edit mode, or leaves it and stores the edited order.
    void edit();
    bool resetEditZXG(const platform::Array& list);
    void OnButtonXG();
    void OnButtonXGNum();
    void OnAddZxgx();
    void OnSyncZxg();
    void GetXgNum();
    void OnReciveDataXgNum(const platform::Dictionary& answer);
    // A multiple-quote answer carrying today's new-share count: the count
    // button shows it (nothing asks for it; kept for the answer's route).
    void OnReciveXGCount(const platform::Dictionary& answer);
    // The more sheet's choice: the first entry closes the pop-up the main
    // tool bar shows; the others do nothing.
    void DidSelectSheetIndex(int64_t index);
    void SetSyncTime(const std::string& text);

    // ---- State --------------------------------------------------------------
    const std::vector<SelfSelectedRow>& rows() const { return m_SecusInfo; }
    uint64_t sortCol() const { return m_sortCol; }
    uint64_t sortType() const { return m_sortType; }
    int indicator() const { return m_nzbindex; }
    int newShareCount() const { return m_nxgnum; }
    bool popViewOut() const { return !m_bXGViewHide; }
    bool timerRunning() const { return m_Timer != nullptr; }
    uint64_t refreshSeconds() const { return m_timefreq; }
    bool editing() const;
    ui::TableView* table() const { return m_table.get(); }
    EZavEditGridView* editGrid() const { return m_EditGrid.get(); }
    ui::View* syncBar() const { return m_syncview.get(); }
    ui::View* emptyNotice() const { return m_addzxgtip.get(); }
    ui::View* headView() const { return m_HeadView.get(); }
    CustomMarketLabel* stripCell(int k) const;
    // The text of the last status notice (a refused delete or an error
    // answer); empty when none.
    const std::string& notice() const { return m_notice; }

    static constexpr uint64_t kNoColumn = ~uint64_t(0);
    uint64_t COL_NAME = 0, COL_NOW = 1, COL_VOL = 2, COL_ZDF = 3;

private:
    class Observer;
    class Receiver;
    friend class Observer;
    friend class Receiver;

    void Send(const platform::Dictionary& message) const;
    void RebuildRows(const platform::Array& list);
    void ReloadTable();
    void StartTimer(uint64_t millis);
    void StopTimer();
    void ApplyStripQuote(const SelfSelectedQuote& quote, int group);
    void InitHeadView(double width);
    void InitSyncView(double width);
    void SetTitles();
    void ClickSortColumn(uint64_t column);
    void ShowNotice(const std::string& text);
    void SendNewShareRequest();
    // Follows the manager's changes again, or stops (observing screens only).
    void ObserveList(bool on);
    // The index strip's height in the header.
    double StripHeight() const;
    void SlidePopView(bool out, double height);
    ui::TableViewCellPtr DataCell(size_t row);
    ui::Color Colour(int property, ui::Color fallback) const;
    ui::Color UpDown(const char* key, int flag) const;
    double Size(float (core::PositionInfo::*get)() const, double fallback) const;

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<core::ZAVZXGProtocol> m_ZAVZXGProtocol;
    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::shared_ptr<core::CustomSetting> m_custom;
    std::shared_ptr<Observer> m_observer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    bool m_binit2flag;

    std::vector<SelfSelectedRow> m_SecusInfo;
    std::vector<StripSecurity> m_zxgzslist;
    uint64_t m_sortCol = 0;
    uint64_t m_sortType = 0;
    int m_nzbindex = 0;
    bool m_bfirstload = false;
    uint64_t m_timefreq = 1;
    std::shared_ptr<platform::Timer> m_Timer;
    bool m_binviewflag = false;
    bool m_bFirstAppear = true;
    bool m_bXGViewHide = true;
    int32_t m_nxgnum = -1;
    int32_t m_today = 0;
    ui::Rect m_viewrect;
    // The upright screen the rectangle was given for.
    ui::Size m_viewrectScreen;
    std::string m_notice;

    std::shared_ptr<ui::View> m_HeadView;
    std::shared_ptr<ui::View> m_zxgview;
    std::shared_ptr<CustomMarketLabel> m_lable1, m_lable2, m_lable3;
    std::shared_ptr<ui::Label> m_NameLabel, m_NowLabel, m_VolLabel, m_ZdfLabel;
    std::shared_ptr<ui::View> m_PopXGView;
    std::shared_ptr<ui::Button> m_XGButton, m_XGNumButton;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::PullRefreshView> m_RefreshTableHeadeView;
    bool m_bRefreshTableReloading = false;
    std::shared_ptr<EZavEditGridView> m_EditGrid;
    std::shared_ptr<ui::ImageView> m_addzxgview;
    std::shared_ptr<ui::Label> m_addzxgtip;
    std::shared_ptr<ui::View> m_syncview;
    std::shared_ptr<ui::Label> m_syncTime;
};

// Records the skin in the skin record file: an existing file keeps every
// other entry and is replaced atomically; a missing one is made (GB18030).
bool WriteSkinRecord(const std::string& path, uint32_t scheme);

}  // namespace quotes
