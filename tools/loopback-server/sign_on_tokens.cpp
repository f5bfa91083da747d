// The single sign-on tokens: issued to a connection, taken once, gone with
// their connection or their time.
#include "loopback/sign_on_tokens.h"

#include "clock.h"
#include "loopback/hex_text.h"

namespace loopback {

std::string SignOnTokens::Issue(const std::string& user, uint64_t connection) {
    const int64_t now = clib::ClockMonotonicMillis();
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(now);
    std::string token;
    do {
        token = "SSO-" + RandomHexText(24, /*upper=*/true);
    } while (tokens_.count(token) != 0);
    std::deque<std::string>& given = given_[connection];
    if (given.size() >= kPerConnection) Drop(given.front());
    tokens_[token] = Entry{user, connection, now + kValidMillis};
    expiry_.emplace(now + kValidMillis, token);
    given_[connection].push_back(token);
    return token;
}

std::optional<std::string> SignOnTokens::Take(const std::string& token) {
    std::lock_guard<std::mutex> lock(mu_);
    DropExpired(clib::ClockMonotonicMillis());
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return std::nullopt;
    std::string user = it->second.user;
    Drop(token);
    return user;
}

void SignOnTokens::Closed(uint64_t connection) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = given_.find(connection);
    if (it == given_.end()) return;
    const std::deque<std::string> given = it->second;
    for (const std::string& token : given) Drop(token);
}

size_t SignOnTokens::size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return tokens_.size();
}

size_t SignOnTokens::entries() const {
    std::lock_guard<std::mutex> lock(mu_);
    size_t n = tokens_.size() + expiry_.size();
    for (const auto& [connection, given] : given_) n += given.size() + 1;
    return n;
}

void SignOnTokens::Drop(std::string token) {
    auto it = tokens_.find(token);
    if (it == tokens_.end()) return;
    const Entry entry = it->second;
    tokens_.erase(it);
    expiry_.erase({entry.expires, token});
    auto given = given_.find(entry.connection);
    if (given == given_.end()) return;
    std::erase(given->second, token);
    if (given->second.empty()) given_.erase(given);
}

void SignOnTokens::DropExpired(int64_t now) {
    while (!expiry_.empty() && expiry_.begin()->first <= now) {
        const std::string token = expiry_.begin()->second;
        Drop(token);
    }
}

}  // namespace loopback
