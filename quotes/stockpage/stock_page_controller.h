// The controller of the stock page: one page view per security of the list
// it is given, in a horizontal pager, with a full-screen landscape intraday
// chart and a full-screen K-line chart over the pages. It runs the page's
// 5-second refresh, receives the session bridge's cache notices for its
// page id and follows the shown security's pushed quotes while it is on
// screen. Requests of its own are only those of the full-screen charts.
//
// Main thread only. Answers and notices come back through a receiver the
// controller holds; it forgets the controller when the controller goes, so
// late answers find nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runloop/run_loop.h"
#include "pop_tip_view.h"
#include "stock_page_records.h"
#include "stock_page_view.h"
#include "ui/activity_indicator.h"
#include "ui/image_view.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

class StockPageChartHost;

class EZavGgMainViewController : public ui::ViewController,
                                 public shell::QuoteScreen,
                                 public ui::ScrollViewDelegate,
                                 public GGControllerProtocol {
public:
    // Cache view ids of the full-screen charts' requests (1 to 9 are the
    // page views').
    enum ViewId : uint64_t {
        kViewFiveDay = 10,
        kViewMinute = 11,
        kViewHisMinute = 12,
        kViewLevels = 13,
        kViewKLine = 14,
    };
    // A request of the refresh cycle that brought no answer in this time
    // counts as lost, so the cycle asks again (a dropped connection).
    static constexpr int64_t kLostAfterMillis = 30000;

    // The page height: 0 uses the view's own height.
    explicit EZavGgMainViewController(core::ZAVCoreSDKDelegate& locator, float viewHeight = 0);
    ~EZavGgMainViewController() override;

    // ---- Securities ----
    // Takes the list once; later calls do nothing.
    void InitWithGGInfos(const platform::Array& securities, uint64_t showIndex);
    // Replaces the list every time.
    void ReInitWithGGInfos(const platform::Array& securities, uint64_t showIndex);
    // The level-2 component's answer to the name question: a dictionary of
    // at least 8 entries gives the title its "ZQMC".
    bool OnHQMmpRecive(const platform::Dictionary& answer);
    // The page shown now (nullptr before the first page is built).
    EZavGgMainView* GetCurrentView() const { return m_ggview.get(); }
    uint64_t PageId() const { return uint64_t(reinterpret_cast<uintptr_t>(this)); }

    // Lays the root view, the pager and its pages out in a new frame.
    void Resize(const ui::Rect& frame);

    // ---- Life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Refresh and commands ----
    void OnTime();
    void Back();
    void OnPopView();
    // Closes the More menu and scrolls the page back to its first row.
    void Flush();
    void OnToolbarRefresh();
    void startAnimate();
    void stopAnimate();

    // ---- Requests of the full-screen charts ----
    void FetchZstInfo(uint64_t date, const platform::Dictionary& secu);
    void FetchZstInfo1(uint64_t batch);
    void FetchZstInfo2(uint64_t batch, bool dynamic);
    void FetchMmpInfo(const platform::Dictionary& secu);
    void FetchMmpInfo1(uint64_t batch);
    void FetchFxtInfo(const platform::Dictionary& secu, int32_t periodIndex);
    void FetchFxtInfo1(uint64_t batch);
    void getMoreFXTData();

    // ---- Answers and notices ----
    void OnHQZstRecive(const platform::Dictionary& answer, const platform::Value& param);
    void OnHQ5ZstRecive(const platform::Dictionary& answer, const platform::Value& param);
    void OnHQMmpRecivex(const platform::Dictionary& answer);
    void OnHQFxtRecive(const platform::Dictionary& answer, const platform::Value& param);
    void OnHQFxtRecive1(const platform::Dictionary& answer, const platform::Value& param);
    void OnHQViewRefresh(uint64_t viewId, uint64_t batch);
    void OnTickUpdate(const std::string& code, int64_t market);
    void OnZSTUpdate(const std::string& code, int64_t market);

    // ---- Pager ----
    size_t PageCount() const { return m_zqinfos.size(); }
    size_t ShownIndex() const { return m_shownIndex; }
    // The page view of a row, nullptr until it was built.
    EZavGgMainView* PageAt(size_t row) const;
    void selectIndex(size_t row);
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scroll) override;
    ui::ScrollView* pager() const { return m_tableView.get(); }
    // PageUp and PageDown at a desk: the swipe to the previous or next
    // security of the list (not while a chart is full screen); Escape over
    // a full-screen chart: its close button.
    bool keyCommand(const ui::KeyEvent& key) override;

    // ---- Full-screen charts ----
    void OnInnerZstSingleClick(const platform::Dictionary& secu, bool fiveDays) override;
    void OnInnerFxtSingleClick(const platform::Dictionary& secu, int32_t periodIndex) override;
    void OnInnerFxtSingleClick2(const platform::Dictionary& secu, int32_t periodIndex);
    void OnInnerTickSingleClick();
    void switchToFxt();
    void switchToFxt2(int32_t periodIndex);
    void switchToZst();
    void switchToZst2();
    void switchToHisZst(int32_t date);
    void dealTheDirection(bool left);
    void OnZstDoubleClick();
    void OnFxtDoubleClick();
    void RedirectToZst();
    void SetZsFlag(int8_t flag);
    void SetSdjyShowFlag(bool on) { m_bsdjyshow = on; }
    bool SdjyShowFlag() const { return m_bsdjyshow; }
    bool IsFullScreen() const { return m_bfullscreen; }
    ui::Rect GetFxZstFrame() const;
    ui::Rect GetFxZstFrame2() const;
    // Whether the full-screen chart lies unturned in the landscape shape
    // of its host.
    bool InLandscapeShape() const { return m_landscapeShape; }

    // ---- Chart services ----
    void Refresh();
    void changeFXTPara();
    void OnModifyZb(int32_t type);
    void SyncFqFlag();
    void DoAfterChangeZbParam();

    // ---- More menu ----
    // Opens the page's More menu ("更新数据" and an untitled row; its buy
    // and sell rows stay hidden) pointing at the navigation bar's right-hand
    // button, or at the sender when the bar has none there.
    void More(ui::View* sender = nullptr);
    // The menu's buy and sell rows: they only close the menu.
    void OnBtnBuy();
    void OnBtnSell();
    // The menu, built on first use.
    PopTipView* popTipView() const { return m_popTipView.get(); }
    enum MoreMenuTag {
        kMoreMenuTag = 10032,
        kMoreBlankTag = 10029,
        kMoreBuyTag = 10030,
        kMoreSellTag = 10031
    };

    // ---- Trade hand-off ----
    void OnGgBuy();
    void OnGgSell();
    void OnGgCd();
    // The floating order button: expanded, the order button gives way to
    // the cancel, buy, sell and withdraw buttons; collapsed, the reverse.
    void OnXd();
    void OnGgCancel();
    // The self-selected list's answer: false when it refused.
    bool OnAddZx();
    bool OnDelZx();
    void TradeIt(int32_t number);
    void OnDropJyView();
    // An information item's text: its detail screen, pushed on the shell's
    // navigation (else this controller's own).
    void showZxinfoDetail(const std::string& title, const std::string& info) override;
    // A link followed in a page's web part: the web detail screen with the
    // title, the page address and the security, pushed likewise; without
    // the shell's navigation only while this controller is the one on top
    // of its own (else logged as "web have error!").
    void showWebDetail(const std::string& title, const std::string& html, const std::string& code,
                       int64_t setcode) override;

    // ---- What the shell sets ----
    // The page router; receives every message dictionary of the page.
    std::function<void(const platform::Dictionary&)> vcdelegate;
    // The provider of extra page parts (the quick-trade bar under "ZAVOEMSDJY").
    std::function<ui::ViewPtr(const std::string& node, int index, const platform::Dictionary&)>
        m_ggoemDelegate;
    ui::NavigationController* zavGGNavigationController = nullptr;
    // Told the security of the page that shows, each time another shows
    // (the first page included): the shell's title and toggle follow it.
    std::function<void(const platform::Dictionary&)> pageShown;
    bool m_bFirstAppear = true;
    void setVcdelegatex(std::function<void(const platform::Dictionary&)> router);
    // Floating buttons (order, self-select, cancel, buy, sell, withdraw,
    // remove self-select) and the embedded trade view with its handle, for
    // a screen that embeds the page to give it; the page makes none itself.
    std::shared_ptr<ui::ImageView> pxdview, pzxview, pggcancelview, pggbuyview, pggsellview,
        pggcdview, pdelzxview;
    ui::ViewPtr m_ggjy;
    std::shared_ptr<ui::ImageView> m_dropjyview;
    bool jyExpandFlag() const { return m_bjyexpandflag; }

    // ---- State (read by tests and the shell) ----
    charts::EZavZstView* zst() const { return m_ezst.get(); }
    charts::EZavFxtView* fxt() const { return m_efxt.get(); }
    ui::View* maskView() const { return m_maskview.get(); }
    const platform::Dictionary& fullScreenSecurity() const { return m_cur_fxzst_secu; }
    bool timerRunning() const { return m_Timer != nullptr; }
    bool jySwitchFlag() const { return m_bjyswitchflag; }
    bool syncFlag() const { return m_bsyncflag; }
    const std::vector<MmpInfo>& levels() const { return m_levels; }
    ui::View* quickTradeBar() const { return m_zavjyview.get(); }
    int64_t m_nlastzsttick = 0;
    bool m_blastzsttick = false;

private:
    class Receiver;
    friend class StockPageChartHost;

    ui::NavigationController* Navigation() const;
    void SetNavigationTitle(const std::string& title);
    void ApplySingleSecurityRule();
    const platform::Dictionary* FirstSecurity() const;
    // Builds the page of a row when it has none yet.
    void BuildPage(size_t row);
    bool PageHasBar(size_t row) const;
    // Puts the quick-trade bar under the page of a row, made for its
    // security.
    void PlaceTradeBar(size_t row);
    // The shown page changed: the page operations, the cache notices and
    // the pushed-quote subscription follow it.
    void ShowPage(size_t row);
    void LayoutPager();
    void Subscribe(bool on);
    void RegisterNotices();
    void StartTimer();
    void StopTimer();
    void EnterFullScreen();
    void LeaveFullScreen(ui::View& chart);
    void ShowLandscape(ui::View& chart);
    void PlaceFullScreenChart(ui::View& chart, const ui::Rect& frame);
    static void HideChart(ui::View& chart);
    // Asks the host for its landscape shape (a desktop window takes it,
    // and the tree is laid out in it at once), and gives it back.
    void TakeLandscapeShape();
    // The tab bar it hid comes back unless the controller is going.
    void GiveBackLandscapeShape(bool showToolBar = true);
    // The security a request's parameter names is the one the full-screen
    // charts show (late answers for another are dropped).
    bool ShowsSecurity(const platform::Value& secu) const;
    bool InFlight(int64_t sentAt) const;
    // Sends one request of the controller through the bridge.
    void Send(uint16_t job, const platform::Data& record, const platform::Dictionary& secu,
              bool level2Route, uint64_t viewId, uint64_t batch, bool getCache,
              const std::optional<std::string>& operType, int answer, platform::Value param);
    uint64_t NewBatch();
    void RunRouter(const platform::Dictionary& message) const;
    void TradeButton(const char* page);
    void BuildMoreMenu();
    void CloseMoreMenu();

    core::ZAVCoreSDKDelegate& m_SDKDelegate;
    std::shared_ptr<Receiver> m_receiver;
    std::shared_ptr<StockPageChartHost> m_chartHost;
    std::vector<platform::Dictionary> m_zqinfos;
    bool m_hasList = false;
    uint64_t m_initSelectIndex = 0;
    std::shared_ptr<ui::ScrollView> m_tableView;
    std::vector<std::shared_ptr<EZavGgMainView>> m_pages;
    size_t m_shownIndex = 0;
    std::shared_ptr<EZavGgMainView> m_ggview;
    std::shared_ptr<charts::EZavZstView> m_ezst;
    std::shared_ptr<charts::EZavFxtView> m_efxt;
    std::shared_ptr<ui::View> m_maskview;
    std::shared_ptr<ui::ActivityIndicator> progressInd;
    std::shared_ptr<ui::View> m_zavjyview;
    // The security the quick-trade bar was made for.
    platform::Dictionary m_zavjysecu;
    std::shared_ptr<platform::Timer> m_Timer;
    platform::Dictionary m_cur_fxzst_secu;
    std::string m_subscribedCode;
    int64_t m_subscribedMarket = 0;
    bool m_subscribed = false;
    std::vector<MmpInfo> m_levels;
    int8_t m_levelDecimals = 0;
    uint64_t m_timefreq = 5;
    int8_t m_bzsmode = 1;
    bool m_zst_his_move = false;
    bool m_bjyswitchflag = false;
    bool m_bviewdidapear = false;
    bool m_bsyncflag = false;
    bool m_bjyexpandflag = false;
    bool m_bsdjyshow = false;
    bool m_bfullscreen = false;
    // The full-screen chart holds the landscape shape of the host showing
    // it (a desktop window) and lies unturned in it.
    bool m_landscapeShape = false;
    // The tab bar this controller hid for the landscape screen.
    bool m_hidToolBar = false;
    bool m_appeared = false;
    float m_viewheight = 0;
    // When the refresh cycle's requests of each kind were sent (monotonic
    // milliseconds; 0 when answered).
    int64_t m_zstSentAt = 0;
    int64_t m_mmpSentAt = 0;
    int64_t m_fxtSentAt = 0;
    std::shared_ptr<platform::Timer> m_popTimer;
    std::shared_ptr<PopTipView> m_popTipView;
};

}  // namespace quotes
