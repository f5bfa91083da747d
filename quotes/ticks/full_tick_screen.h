// The screen "分笔明细": today's tick-by-tick trades of one security, one
// row per trade with time, price, volume and a buy/sell or futures deal
// mark. Each time it appears it asks for up to 1000 ticks from the start
// (job 4655, without the answer cache), shows them in a table and scrolls
// to the last row; it has no timer. ZavFullTickController is the shell the
// stock page pushes for "HQ_TICK": the base with a two-line title (name
// and code) and a back button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "level2_component.h"
#include "screen_registry.h"
#include "stock_page_records.h"
#include "ui/activity_indicator.h"
#include "ui/font.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "zav_vc_protocol.h"
#include "value/value.h"

namespace core {
class ColourInfo;
class PositionInfo;
class ZAVCoreSDKDelegate;
}  // namespace core

namespace quotes {

inline constexpr char kFullTickScreenKey[] = "ZavFullTickController";
inline constexpr char kFullTickRouteKey[] = "HQ_TICK";
// The table's tag in the screen's view.
inline constexpr int kTickTableTag = 8;
// The line an answer without ticks shows under the column titles.
inline constexpr char kNoTicksText[] = "暂无分笔明细";

class EZavFullTickController : public ui::ViewController,
                               public shell::QuoteScreen,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    explicit EZavFullTickController(core::ZAVCoreSDKDelegate& locator);
    ~EZavFullTickController() override;

    // The security list: kept from the first call only; with exactly one
    // security its market, index flag, decimals and close are taken.
    void InitWithGGInfos(const platform::Array& securities);
    void OnTime();
    void OnTime2();
    void OnToolbarRefresh() { OnTime(); }
    void FetchTickInfo(const platform::Dictionary& security);
    void OnHQTickRecive(const platform::Dictionary& answer);
    // The level-2 component's answer: with 8 or more entries its "ZQMC"
    // becomes the title.
    bool OnHQMmpRecive(const platform::Dictionary& answer, const platform::Value& option);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Table ----
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table,
                                               ui::IndexPath indexPath) override;

    const std::vector<TickInfo>& ticks() const { return m_tickarr; }
    bool loading() const { return m_bloading; }
    int64_t lockIndex() const { return m_nlockindex; }
    int16_t setcode() const { return mySetcode; }
    ui::TableView* table() const { return m_etick.get(); }
    ui::ActivityIndicator* spinner() const { return m_progressInd.get(); }

protected:
    core::ZAVCoreSDKDelegate& m_SDKDelegate;

private:
    class Receiver;
    void ConfigureCell(ui::TableViewCell& cell, const TickInfo& tick);
    ui::Font RowFont() const;
    // Once an answer (or a refusal) leaves the list empty, the column
    // titles and a line saying so show instead of a blank page.
    void ShowEmptyList();
    void ShowName(const std::string& name);

    std::shared_ptr<core::ColourInfo> m_ColourInfo;
    std::shared_ptr<core::PositionInfo> m_PosInfo;
    std::shared_ptr<Receiver> m_receiver;
    bool m_haveInfos = false;
    platform::Array m_zqinfos;
    platform::Dictionary m_cur_fxzst_secu;
    int16_t mySetcode = 0;
    bool zsFlag = false;
    int32_t dataPre = 0;
    float closep = 0;
    std::vector<TickInfo> m_tickarr;
    int64_t m_nstartxh = 0;
    int64_t m_npagenum = 1000;
    int64_t m_ncurpagenum = 0;
    bool m_bloading = false;
    int64_t m_nlockindex = 0;
    bool m_registered = false;
    double m_rowheight = 20;
    std::shared_ptr<ui::TableView> m_etick;
    std::shared_ptr<ui::ActivityIndicator> m_progressInd;
    std::shared_ptr<ui::View> m_emptyList;
};

class ZavFullTickController : public EZavFullTickController {
public:
    // Opens nothing for an empty list (see MakeFullTickScreen).
    ZavFullTickController(core::ZAVCoreSDKDelegate& locator, const platform::Array& securities);
    void viewDidLoad() override;
    void back();

    // The title width on this device: 100 points on a phone shorter than 660
    // points, else 120.
    static double TitleWidth();

private:
    std::string m_name;
    std::string m_code;
};

// The shell for a list of securities; nullptr for an empty list.
std::shared_ptr<ZavFullTickController> MakeFullTickScreen(core::ZAVCoreSDKDelegate& locator,
                                                          const platform::Value& securities);

// Registers the screen under its class-name key (parameter "securities")
// and under "HQ_TICK" (parameter "PARAM0").
void RegisterFullTickScreens(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

// The full tick list and the price reminder screen.
void RegisterStockPagePanelScreens(shell::ScreenRegistry& screens,
                                   core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
