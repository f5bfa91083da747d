// The readers of the stock alert answers and the news-column subscription
// requests. A user's alerts for a security live in two stores: the price
// and day-change thresholds with the personal data service (IX records
// "5100" / "5102" / "5106", answered as "5103"), the security's notice and
// news subscriptions with the message service (JSON). News columns are
// subscribed one by one through "CMS:Subscribe2". Request bodies are
// written with the JSON writer, so a column id or a name that holds quotes
// stays one JSON text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "value/value.h"

namespace messages {

// ---- Price and day-change alerts ----

// One row of the alert query's answer (every value as the server sent it;
// an empty field reads as "").
struct StockAlertRecord {
    std::string code, setcode, rise, fall, gain, loss, id, name;
};

// The rows of an alert query answer, in answer order. None when the answer
// holds "CON_ERR", has a non-zero "ERR_CODE", does not parse or its return
// number is not 0.
std::vector<StockAlertRecord> ReadStockAlerts(const platform::Dictionary& answer);

// The first row of the code, matched by code alone; nothing when none.
std::optional<StockAlertRecord> FindStockAlert(const std::vector<StockAlertRecord>& rows,
                                               const std::string& code);

// Whether any threshold of the row is set: the sum of the four, each read
// as its leading number, is at least 0.00001 away from 0.
bool StockAlertHasThreshold(const StockAlertRecord& row);

// ---- Stock subscriptions ----

// The rows of a stock subscription query answer ("Content" from its second
// element), each as texts. None on a non-zero "ERR_CODE", an empty
// "KEY_DATA" or fewer than two elements; *unreadable is set (when given)
// when "KEY_DATA" is not a JSON object.
std::vector<std::vector<std::string>> ReadStockSubscriptions(const platform::Dictionary& answer,
                                                             bool* unreadable = nullptr);

// The flag of a subscription row (1 notices, 2 news, 3 both); -1 for a row
// of fewer than five elements, 0 for a flag beyond an int's range.
int StockSubscriptionFlag(const std::vector<std::string>& row);

// The subscribe and unsubscribe masks from the notices and news switches:
// each present switch adds its bit to the first when on, to the second when
// off; an absent one adds to neither.
struct SubscriptionMasks {
    int subscribe = 0, unsubscribe = 0;
};
SubscriptionMasks MasksFromSwitches(std::optional<bool> notices, std::optional<bool> news);

// ---- News columns ----

inline constexpr char kColumnListService[] = "CMS:GetColumns2";
inline constexpr char kSubscribedColumnsService[] = "CMS:GetSubColumns2";
inline constexpr char kColumnSubscribeService[] = "CMS:Subscribe2";
// The column source the subscriptions belong to.
inline constexpr char kColumnSource[] = "101";

std::optional<std::string> ColumnListBody();
std::optional<std::string> SubscribedColumnsBody();
// One column joined ("subscribe" "1") or left ("0"), with its sequence.
std::optional<std::string> ColumnSubscribeBody(const std::string& columnId, bool subscribe,
                                               int seq);

struct NewsColumn {
    std::string name, id, tag;  // tag: "" plain, "zxg" self-selected, "cc" held
};
struct NewsColumnAnswer {
    enum class Kind { kEmpty, kNotObject, kUnreadable, kRows } kind = Kind::kEmpty;
    std::vector<NewsColumn> rows;
};
// The column list from "KEY_DATA": rows of nine or more entries after the
// first element of "Content".
NewsColumnAnswer ReadNewsColumns(const std::string& keyData);

struct ColumnSubscription {
    std::string id, source;
    bool subscribed = false;
};
struct ColumnSubscriptionAnswer {
    // kNoTable: the subscription table is missing or empty.
    enum class Kind { kEmpty, kUnreadable, kNoTable, kRows } kind = Kind::kEmpty;
    std::vector<ColumnSubscription> rows;
};
// The subscriptions from "KEY_DATA": element 2 of an array of three or
// more, its rows (of seven or more entries) after its first.
ColumnSubscriptionAnswer ReadColumnSubscriptions(const std::string& keyData);

// The text a server's answer or a fixed text shows, converted for the
// client's characters.
std::string ShownText(const std::string& text);

}  // namespace messages
