// The logins' tokens: kept per connection and owner, expiring after their
// connection has closed.
#include "loopback/login_tokens.h"

#include <algorithm>

#include "clock.h"
#include "loopback/hex_text.h"

namespace loopback {
namespace {

void Forget(std::deque<std::string>& list, const std::string& token) {
    auto it = std::find(list.begin(), list.end(), token);
    if (it != list.end()) list.erase(it);
}

}  // namespace

std::string LoginTokens::Issue(const std::string& owner, uint64_t connection) {
    const int64_t now = clib::ClockMonotonicMillis();
    std::string token = RandomHexText(digits_);
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(now);
    Entry& entry = tokens_[token];
    entry.owner = owner;
    entry.connection = connection;
    std::deque<std::string>& owned = by_owner_[owner];
    owned.push_back(token);
    if (connection == 0) {
        entry.expires = now + grace_ms_;
        expiries_.emplace_back(entry.expires, token);
    } else {
        std::deque<std::string>& given = by_connection_[connection];
        given.push_back(token);
        if (given.size() > kPerConnection) Drop(given.front());
    }
    if (owned.size() > kPerOwner) Drop(owned.front());
    return token;
}

std::optional<std::string> LoginTokens::Find(const std::string& token) {
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    return it->second.owner;
}

void LoginTokens::Spend(const std::string& token) {
    std::lock_guard<std::mutex> lock(mu_);
    Drop(token);
}

void LoginTokens::Closed(uint64_t connection) {
    const int64_t now = clib::ClockMonotonicMillis();
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(now);
    auto given = by_connection_.find(connection);
    if (given == by_connection_.end()) return;
    for (const std::string& token : given->second) {
        Entry& entry = tokens_.at(token);
        entry.expires = now + grace_ms_;
        expiries_.emplace_back(entry.expires, token);
    }
    by_connection_.erase(given);
}

size_t LoginTokens::size() {
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    return tokens_.size();
}

void LoginTokens::DropExpired(int64_t now) {
    while (!expiries_.empty() && now >= expiries_.front().first) {
        auto it = tokens_.find(expiries_.front().second);
        // The token may have been spent and its text handed out again.
        if (it != tokens_.end() && it->second.expires == expiries_.front().first)
            Drop(expiries_.front().second);
        expiries_.pop_front();
    }
}

void LoginTokens::Drop(std::string token) {
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return;
    const Entry& entry = it->second;
    if (auto given = by_connection_.find(entry.connection); given != by_connection_.end()) {
        Forget(given->second, token);
        if (given->second.empty()) by_connection_.erase(given);
    }
    if (auto owned = by_owner_.find(entry.owner); owned != by_owner_.end()) {
        Forget(owned->second, token);
        if (owned->second.empty()) by_owner_.erase(owned);
    }
    tokens_.erase(it);
}

}  // namespace loopback
