// The trade pages' check of a typed text against the trade password. The
// comparison takes time that depends only on the lengths, nothing about the
// texts is logged, and wrong texts count: at the limit (the unlock attempt
// limit, 5 by default) the trade login is ended, as the unlock screen does.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace trade {

class WebPasswordCheck {
public:
    // The process's one check, shared by every trade page.
    static WebPasswordCheck& Shared();

    void SetLimit(uint32_t limit) { m_limit = limit == 0 ? 1 : limit; }
    uint32_t failures() const { return m_failures; }
    // 0 when the text is not empty and equals the password, else 1. A wrong
    // text that reaches the limit calls onLimit and starts the count again.
    int Check(std::string_view text, std::string_view password,
              const std::function<void()>& onLimit);
    void Reset() { m_failures = 0; }

private:
    uint32_t m_limit = 5;
    uint32_t m_failures = 0;
};

}  // namespace trade
