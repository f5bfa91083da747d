// The stock alerts' answer readers on any text: the first byte picks the
// reader, the second splits the rest into a security code (the one the
// screen shows) and the answer's "KEY_DATA" text. The readers: the stock
// page's subscription list (the codes with a subscription, and the flag
// of the code as the alert settings read it) and alert list ("5103": the
// ids and the reminder of the code); the alert centre's alert rows and
// subscription rows; the news columns and the column subscriptions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "price_reminders.h"
#include "session_answer.h"
#include "stock_alert_answers.h"

using fuzzanswers::Answer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const size_t cut = std::min<size_t>(data[1] % 12, rest.size());
    const std::string code(rest.substr(0, cut));
    const std::string text(rest.substr(cut));
    switch (data[0] % 5) {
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
            break;
        }
        case 2: {
            const platform::Value answer = Answer(text);
            const auto rows = messages::ReadStockAlerts(answer.Dict());
            if (const auto row = messages::FindStockAlert(rows, code))
                (void)messages::StockAlertHasThreshold(*row);
            break;
        }
        case 3: {
            const platform::Value answer = Answer(text);
            bool unreadable = false;
            for (const auto& row : messages::ReadStockSubscriptions(answer.Dict(), &unreadable))
                (void)messages::StockSubscriptionFlag(row);
            break;
        }
        default:
            (void)messages::ReadNewsColumns(text);
            (void)messages::ReadColumnSubscriptions(text);
            break;
    }
    return 0;
}
