// The alert settings of one security ("个股订阅详情"): four price and
// day-change thresholds, each a switch and a value, and switches for the
// security's company notices and news, under a heading with its latest
// price and day change. Each appearance asks the server for the stored
// alert, the latest price and the subscriptions; the back button saves
// (stores the alert, or deletes it when every threshold is off, and changes
// the subscriptions) and leaves. Without notifications allowed the screen
// only tells how to allow them and sends nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "price_reminder_screen.h"
#include "screen_registry.h"
#include "ui/alert_view.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"
#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

// The tags by which the save finds the controls: the alert rows' switches
// and fields, the notices and news switches.
inline constexpr int kAlertSwitchTag = 100001;  // + row 0..3
inline constexpr int kAlertFieldTag = 200100;   // + row 0..3
inline constexpr int kNoticeSwitchTag = 100007;
inline constexpr int kNewsSwitchTag = 100008;

// The highest price an alert may name.
inline constexpr double kAlertPriceLimit = 100000;

// What is wrong with the value of an alert row that is switched on (rows 0
// and 1 prices with at most `decimals` decimals, rows 2 and 3 day changes
// in percent): "" when it can be sent, else the message the field shows.
// Only plain decimal numbers are taken.
std::string AlertValueProblem(int row, const std::string& text, int decimals);

class ZavStockNotificationDetailViewController : public ui::ViewController,
                                                 public ui::TableViewDataSource,
                                                 public ui::TableViewDelegate,
                                                 public ui::AlertViewDelegate {
public:
    explicit ZavStockNotificationDetailViewController(core::ZAVCoreSDKDelegate& locator);
    ~ZavStockNotificationDetailViewController() override;

    void setStockCode(const std::string& code) { m_stockCode = code; }
    void setStockName(const std::string& name) { m_stockName = name; }
    void setSetCode(const std::string& setcode) { m_setCode = setcode; }
    // Whether the client may show notifications (asked at every use); the
    // client's pushes come over its own connection, so it may unless told.
    std::function<bool()> notificationsAllowed;
    // The decimals of the security's prices (3 or 2); 2 when unset.
    std::function<int(const std::string& code, const std::string& setcode)> priceDecimals;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- Requests and answers ----
    void initNofiticationData();
    void initData();
    void initNoticeAndNews();
    void OnGetCombHQ(const platform::Dictionary& answer);
    void OnGetInitNofiticationData(const platform::Dictionary& answer);
    void OnGetRemindData(const platform::Dictionary& answer);
    void OnSetRemind(const platform::Dictionary& answer);
    // The back button: checks the values, saves and leaves once the server
    // took the save. A refused value keeps the screen with its message; a
    // save that could not be sent or that the server refused keeps it too,
    // under an alert that says why and offers to leave without saving.
    void back();
    // A save request answered while the screen waits for it; false when
    // it was waiting for none (the answer is then the caller's to show).
    bool SaveAnswered(bool ok, const platform::Dictionary& answer);
    // The alert of a failed save, while it shows.
    ui::AlertView* saveFailure() const { return m_failure.get(); }
    // Whether the rows may still be filled anew: the screen has not
    // appeared yet (its queries go out once its push has ended), or answers
    // to them are to come. Each answer reloads the rows, putting the stored
    // state back over what was typed meanwhile.
    bool awaitingAnswers() const { return !m_appeared || m_queriesAwaited > 0; }
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // The message of an alert row's value ("" when good) after the last
    // check.
    const std::string& problem(int row) const { return m_problem[row]; }

    // ---- Table ----
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    double heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeaderInSection(ui::TableView& table, int section) override;

    ui::TableView* tableView() const { return m_tableView.get(); }
    const std::string& newPrice() const { return m_newPrice; }
    const std::string& marketChange() const { return m_marketChange; }
    const std::vector<std::string>& idArray() const { return m_idArray; }

private:
    class Receiver;
    bool Allowed() const { return !notificationsAllowed || notificationsAllowed(); }
    void uploadData();
    void clearOldData();
    void uploadNoticeAndNews();
    void ShowError(const platform::Dictionary& answer) const;
    ui::TableViewCellPtr AlertCell(ui::TableView& table, int row, const std::string& id);
    ui::TableViewCellPtr SwitchCell(ui::TableView& table, int section, const std::string& id);
    ui::TableViewCellPtr TextCell(ui::TableView& table, int section, const std::string& id);
    ui::ViewPtr StockHeading(double width);
    bool SwitchOn(int tag, bool fallback);
    // Sends one request and counts it in `awaited` until its answer comes;
    // false when it did not go out (and no answer will come).
    static bool SendCounted(int& awaited, const std::function<int64_t()>& send);
    // Sends one request of the save and counts it; one that did not go out
    // fails the save at once.
    void SendSave(const std::function<int64_t()>& send);
    // One answer to the queries of an appearance came.
    void QueryAnswered();
    void FinishSave();
    void Leave();
    bool CheckValues();
    void ShowProblem(int row);

    core::ZAVCoreSDKDelegate& m_locator;
    std::shared_ptr<Receiver> m_receiver;
    std::string m_stockCode, m_stockName, m_setCode;
    std::shared_ptr<ui::TableView> m_tableView;
    // The four alert rows: switch states and value texts.
    bool m_on[4] = {false, false, false, false};
    std::string m_value[4];
    bool m_bGG = false, m_BXW = false;
    std::vector<std::string> m_idArray;
    platform::Dictionary m_setDic;
    std::string m_newPrice, m_marketChange;
    ui::Color m_upColor, m_downColor;
    std::string m_problem[4];
    // Whether the screen has appeared, and its queries not yet answered.
    bool m_appeared = false;
    int m_queriesAwaited = 0;
    // The save's requests not yet answered, whether it is still sending
    // them, and whether one failed (with the server's words, if any).
    int m_pendingSaves = 0;
    bool m_sending = false;
    bool m_saveFailed = false;
    std::string m_failInfo;
    std::shared_ptr<ui::AlertView> m_failure;
};

// Registers the screen (parameters "stockCode", "stockName", "setCode").
void RegisterAlertSettingsScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator);

}  // namespace quotes
