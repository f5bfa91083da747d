// The stock alerts' answer readers on any text: the first byte picks the
// reader, the second splits the rest into a security code (the one the
// screen shows) and the answer's "KEY_DATA" text. The readers: the stock
// page's subscription list (the codes with a subscription, and the flag
// of the code as the alert settings read it) and alert list ("5103": the
// ids and the reminder of the code, and the code's first alert as the
// alert settings show it); the alert centre's alert rows (with the market
// code the settings opened from one take) and subscription rows; the news
// columns and the column subscriptions; and the alert settings' heading
// from a combined quote answer as the bridge reads it
// (the second byte's low bit then picks 3 or 2 price decimals).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "price_reminders.h"
#include "quote_answers.h"
#include "session_answer.h"
#include "stock_alert_answers.h"

using fuzzanswers::Answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut = std::min<size_t>(data[1] % 12, rest.size());
    const std::string code(rest.substr(0, cut));
    const std::string text(rest.substr(cut));
    switch (data[0] % 6) {
        case 0: {
            bool unreadable = false;
            const platform::Array rows = quotes::SubscriptionRows(text, &unreadable);
            if (unreadable && !rows.empty()) abort();
            (void)quotes::SubscribedCodes(rows);
            (void)quotes::SubscriptionFlagOf(rows, code);
            break;
        }
        case 1: {
            const quotes::CodeAlerts alerts = quotes::ReadCodeAlerts(text, code);
            if (alerts.reminder && alerts.ids.empty()) abort();
            // The settings read the first of the alerts the reminders found.
            const auto settings = quotes::ReadCodeAlertSettings(text, code);
            if (settings.has_value() != !alerts.ids.empty()) abort();
            if (settings && settings->id != alerts.ids.front()) abort();
            if (settings)
                for (const std::string& threshold : settings->thresholds)
                    (void)quotes::AlertThresholdSet(threshold);
            break;
        }
        case 2: {
            const platform::Value answer = Answer(text);
            const auto rows = messages::ReadStockAlerts(answer.Dict());
            if (const auto row = messages::FindStockAlert(rows, code))
                (void)messages::StockAlertHasThreshold(*row);
            // An alert row opens the alert settings on its market code.
            for (const messages::StockAlertRecord& row : rows)
                (void)quotes::AlertMarketCode(row.setcode);
            break;
        }
        case 3: {
            const platform::Value answer = Answer(text);
            bool unreadable = false;
            for (const auto& row : messages::ReadStockSubscriptions(answer.Dict(), &unreadable))
                (void)messages::StockSubscriptionFlag(row);
            break;
        }
        case 4:
            (void)messages::ReadNewsColumns(text);
            (void)messages::ReadColumnSubscriptions(text);
            break;
        default: {
            const platform::Data bytes(rest.begin(), rest.end());
            const std::optional<platform::Value> rows = ParseCombHQAnswer(bytes);
            if (!rows) break;
            // Only numbers are shown, never the text of one that is none.
            const auto quote = quotes::ReadAlertQuote(*rows, data[1] & 1 ? 3 : 2);
            if (quote)
                for (const std::string& shown : {quote->price, quote->change})
                    if (shown.find("nan") != std::string::npos ||
                        shown.find("inf") != std::string::npos)
                        abort();
            break;
        }
    }
    return 0;
}
