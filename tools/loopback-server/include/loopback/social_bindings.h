// The one-account users' bound accounts: social accounts (Weibo, QQ,
// WeChat) and trade accounts, each bound to one user. The binding services
// change them for the user logged in on the connection; the single sign-on
// service finds the user bound to a social account. Shared by the services
// of one server; any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loopback {

class SocialBindings {
public:
    struct Binding {
        std::string user;  // the one-account user
        // A social account's nickname, or a trade account's identity object.
        std::string nickname;
        // A trade account's branch.
        std::string branch;
    };
    // (account type, account id)
    using Key = std::pair<std::string, std::string>;

    enum class Change { kDone, kNotBound, kOtherUser };

    // Binds the account to the user; kOtherUser when another user holds it.
    Change Bind(const Key& key, const Binding& binding) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = bindings_.find(key);
        if (it != bindings_.end() && it->second.user != binding.user) return Change::kOtherUser;
        bindings_[key] = binding;
        return Change::kDone;
    }
    // Unbinds the user's account; another user's binding stays.
    Change Unbind(const Key& key, const std::string& user) {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = bindings_.find(key);
        if (it == bindings_.end()) return Change::kNotBound;
        if (it->second.user != user) return Change::kOtherUser;
        bindings_.erase(it);
        return Change::kDone;
    }
    std::optional<Binding> Find(const Key& key) const {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = bindings_.find(key);
        if (it == bindings_.end()) return std::nullopt;
        return it->second;
    }
    // The user's bound accounts, in key order.
    std::vector<std::pair<Key, Binding>> Of(const std::string& user) const {
        std::lock_guard<std::mutex> lock(mu_);
        std::vector<std::pair<Key, Binding>> out;
        for (const auto& entry : bindings_)
            if (entry.second.user == user) out.push_back(entry);
        return out;
    }

private:
    mutable std::mutex mu_;
    std::map<Key, Binding> bindings_;
};

}  // namespace loopback
