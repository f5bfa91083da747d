// The stock page's price reminders: whether the shown security has one (a
// notice or news subscription on the message server, or a stored price
// alert with a threshold set), and cancelling all of it at once. Four
// named-service requests through the session bridge: the subscription
// list, the price-alert list, the subscription cancel and one alert delete
// per stored alert of the code. Nothing is kept on disk. Main thread only.
// Also the requests and the answers' readers the alert settings share with
// it, which need no toolkit, so that each answer's reading can be checked
// on its own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "value/value.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace quotes {

inline constexpr char kSubscriptionListService[] = "CMS:GetStockSubscribes";
inline constexpr char kSubscriptionService[] = "CMS:StockSubscribe";
inline constexpr char kAlertListService[] = "PDataSvc.5102";
inline constexpr char kAlertDeleteService[] = "PDataSvc.5106";

inline constexpr char kAlertStoreService[] = "PDataSvc.5100";

// The alert datasets' fields.
inline constexpr uint64_t kAlertFieldUser = 1000, kAlertFieldCode = 1001, kAlertFieldMarket = 1002,
                          kAlertFieldRise = 1003, kAlertFieldFall = 1004, kAlertFieldGain = 1005,
                          kAlertFieldLoss = 1006, kAlertFieldId = 1010;
// The most bytes a field of an alert answer is read with.
inline constexpr uint64_t kAlertFieldLimit = 1024;

// An alert request dataset ("5100", "5102", "5106"): one row of the fields
// in the order given, as UTF-8 text. Nothing when it cannot be written.
std::optional<std::string> AlertDataset(const char* structName,
                                        const std::vector<std::pair<uint64_t, std::string>>& row);

// The request bodies, written with the JSON writer (names and codes are
// escaped as JSON requires). Nothing when a text cannot be written.
std::optional<std::string> SubscriptionListBody();
std::optional<std::string> SubscriptionCancelBody(const std::string& code, int32_t setcode,
                                                  const std::string& name);
// A subscription change: the bits (1 notices, 2 news) to subscribe and to
// unsubscribe, the market code as text.
std::optional<std::string> SubscriptionChangeBody(const std::string& code,
                                                  const std::string& setcode,
                                                  const std::string& name, int subscribe,
                                                  int unsubscribe);

// ---- The answers' readers ----

// The rows of a stock subscription list's "KEY_DATA": the elements of its
// "Content" array after the first, which names the columns. None for an
// empty text or one that is not a JSON object; *unreadable (when given) is
// set for the latter.
platform::Array SubscriptionRows(const std::string& keyData, bool* unreadable = nullptr);
// The codes that have a subscription: the second value of each row of four
// or more values.
std::vector<std::string> SubscribedCodes(const platform::Array& rows);
// A subscription flag (1 notices, 2 news, 3 both) sent as text: its leading
// number, whole; 0 (no flag) for one beyond an int's range.
int SubscriptionFlag(std::string_view text);
// The flag of the code's first row of five or more values, read from its
// fifth value; nothing when no such row names the code.
std::optional<int> SubscriptionFlagOf(const platform::Array& rows, const std::string& code);

// What an alert list answer ("5103") holds for one code: the ids of its
// stored alerts and whether one of them has a threshold set (the sum of
// the four thresholds at least 0.00001 away from 0). Nothing is read from
// an answer whose return number is not 0.
struct CodeAlerts {
    std::vector<std::string> ids;
    bool reminder = false;
};
CodeAlerts ReadCodeAlerts(const std::string& keyData, const std::string& code);

// Whether a threshold text is set: its leading number is at least 0.00001
// away from 0.
bool AlertThresholdSet(const std::string& text);

// The market code the alert list gives as text (the screen opened from it
// takes it so): its leading number, whole and held inside the 32-bit range.
int32_t AlertMarketCode(const std::string& text);

// The code's first stored alert in an alert list answer ("5103"), as the
// alert settings show it: its id and its four thresholds (rise, fall, day
// gain, day loss) as sent. Nothing when the answer's return number is not
// 0 or no row names the code.
struct CodeAlertSettings {
    std::string id;
    std::array<std::string, 4> thresholds;
};
std::optional<CodeAlertSettings> ReadCodeAlertSettings(const std::string& keyData,
                                                       const std::string& code);

// The heading of the alert settings from a combined quote answer's
// "KEY_DATA" (rows of values, the first naming the columns): the second
// row's fifth value is the latest price, shown with `decimals` (3, else 2)
// decimals, its fourth the previous close, from which the day change is
// shown in percent. A close below 1, and any value that is not a finite
// number, shows "--". Nothing for fewer rows or values.
struct AlertQuoteTexts {
    std::string price, change;
};
std::optional<AlertQuoteTexts> ReadAlertQuote(const platform::Value& keyData, int decimals);

class PriceReminders {
public:
    PriceReminders(core::ZAVCoreSDKDelegate& locator, std::string code, int32_t setcode,
                   std::string name);
    ~PriceReminders();

    // Called when the reminder row should show the new state.
    std::function<void()> reloadMenu;
    // Opens the alert settings screen for the code, name and market code.
    std::function<void(const std::string&, const std::string&, int32_t)> openSettings;

    bool HasReminder() const;
    // "取消提醒" with "disable_remind" when the code has a reminder, else
    // "添加提醒" with "remind".
    std::string RowTitle() const { return HasReminder() ? "取消提醒" : "添加提醒"; }
    std::string RowIcon() const { return HasReminder() ? "disable_remind" : "remind"; }

    // The reminder row: opens the settings without a reminder, otherwise
    // cancels the subscription and deletes every stored alert of the code.
    void buttonRemind() { setRemind(m_code, m_setcode); }
    void setRemind(const std::string& code, int32_t setcode);
    // Refreshes the state: the subscription list, then the alert list.
    void getRemindStatus();

    const std::vector<std::string>& remindArray() const { return m_remindArray; }
    const std::vector<std::string>& idArray() const { return m_idArray; }

    // ---- Answer operations ----
    void OnGetRemindData(const platform::Dictionary& answer);
    void OnGetInitNofiticationData(const platform::Dictionary& answer);
    void OnSetRemind(const platform::Dictionary& answer);

private:
    class Receiver;
    void getDJDLData();
    void clearOldData();
    void Remember(const std::string& code);
    void Reload() const {
        if (reloadMenu) reloadMenu();
    }
    void ShowError(const platform::Dictionary& answer) const;

    core::ZAVCoreSDKDelegate& m_locator;
    std::string m_code;
    int32_t m_setcode;
    std::string m_name;
    std::shared_ptr<Receiver> m_receiver;
    std::vector<std::string> m_remindArray;
    std::vector<std::string> m_idArray;
};

}  // namespace quotes
