#include "web_password_check.h"

#include "log/system_log.h"
#include "trade_account_records.h"

namespace trade {

WebPasswordCheck& WebPasswordCheck::Shared() {
    static WebPasswordCheck check;
    return check;
}

int WebPasswordCheck::Check(std::string_view text, std::string_view password,
                            const std::function<void()>& onLimit) {
    // An empty text is no guess: it is refused without counting.
    if (text.empty()) return 1;
    const bool same = !password.empty() && ConstantTimeEquals(text, password);
    if (same) {
        m_failures = 0;
        return 0;
    }
    if (++m_failures < m_limit) return 1;
    m_failures = 0;
    platform::SystemLogf("trade page password check: limit of wrong texts reached, logging out");
    if (onLimit) onLimit();
    return 1;
}

}  // namespace trade
