// The single sign-on tokens the one-account server hands out: the
// social-account service issues one for the user bound to a social account,
// and the check-user login of type 5 takes it back, once, for that user.
// Shared by the services of one server; any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace loopback {

class SignOnTokens {
public:
    // A new token for the user.
    std::string Issue(const std::string& user) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::lock_guard<std::mutex> lock(mu_);
        std::string token = "SSO-";
        for (int i = 0; i < 24; ++i) token += kDigits[random_() & 15];
        users_[token] = user;
        return token;
    }
    // The user of a token, which is then spent; nothing for a token not
    // issued or already taken.
    std::optional<std::string> Take(const std::string& token) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = users_.find(token);
        if (it == users_.end()) return std::nullopt;
        std::string user = std::move(it->second);
        users_.erase(it);
        return user;
    }

private:
    std::mutex mu_;
    std::map<std::string, std::string> users_;  // token -> user
    std::random_device random_;
};

}  // namespace loopback
