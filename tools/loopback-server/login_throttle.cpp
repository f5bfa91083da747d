// Wrong passwords and codes in a row per account, and the holds they earn.
#include "loopback/login_throttle.h"

#include <algorithm>

#include "clock.h"

namespace loopback {

int64_t LoginThrottle::Held(const std::string& account) const {
    const int64_t now = clib::ClockMonotonicMillis();
    std::lock_guard<std::mutex> lock(mu_);
    auto it = streaks_.find(account);
    if (it == streaks_.end() || now >= it->second.until) return 0;
    return it->second.until - now;
}

void LoginThrottle::Note(const std::string& account, bool right) {
    std::lock_guard<std::mutex> lock(mu_);
    if (right) {
        streaks_.erase(account);
        return;
    }
    Streak& s = streaks_[account];
    if (++s.wrong < kFreeWrong) return;
    s.hold_ms = s.hold_ms == 0 ? kFirstHoldMs : std::min(s.hold_ms * 2, kLongestHoldMs);
    s.until = clib::ClockMonotonicMillis() + s.hold_ms;
}

size_t LoginThrottle::size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return streaks_.size();
}

int64_t LoginHeldSeconds(int64_t held_ms) { return std::max<int64_t>(1, (held_ms + 999) / 1000); }

std::string LoginHeldText(int64_t held_ms) {
    return "密码或验证码错误次数过多,请" + std::to_string(LoginHeldSeconds(held_ms)) + "秒后再试";
}

}  // namespace loopback
