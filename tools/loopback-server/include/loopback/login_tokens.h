// A table of the tokens the logins hand out for a later login of the same
// account or guest: random texts, each kept with its owner (what it logs in
// as) and the connection it was handed out on. A client logs in with its
// token again when its connection has been lost, so a token outlives its
// connection, but not for ever: a connection keeps its newest
// kPerConnection tokens of a table and an owner its newest kPerOwner, and
// once its connection has closed a token expires after the table's grace
// time. Every call drops what has expired, in time independent of the
// table's size (the expiries wait in a queue in their order). Times come
// from the clock seam. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace loopback {

class LoginTokens {
public:
    static constexpr size_t kPerConnection = 4;
    static constexpr size_t kPerOwner = 16;

    // Tokens of `digits` hexadecimal digits.
    explicit LoginTokens(int64_t grace_ms, size_t digits = 32)
        : grace_ms_(grace_ms), digits_(digits) {}

    // A new token for the owner, handed out on the connection (0: on none;
    // it then expires after the grace time).
    std::string Issue(const std::string& owner, uint64_t connection);
    // The token's owner; nothing for a token not held.
    std::optional<std::string> Find(const std::string& token);
    // Spends the token (it serves once).
    void Spend(const std::string& token);
    // The connection has closed: its tokens expire after the grace time.
    void Closed(uint64_t connection);
    // Tokens held.
    size_t size();

private:
    struct Entry {
        std::string owner;
        uint64_t connection = 0;
        int64_t expires = 0;  // monotonic milliseconds; 0 while its connection is open
    };
    void DropExpired(int64_t now);
    // By value: the text may be an element of the lists it is taken out of.
    void Drop(std::string token);

    const int64_t grace_ms_;
    const size_t digits_;
    std::mutex mu_;
    std::unordered_map<std::string, Entry> tokens_;
    // Newest last.
    std::unordered_map<uint64_t, std::deque<std::string>> by_connection_;
    std::unordered_map<std::string, std::deque<std::string>> by_owner_;
    // (expiry, token) in the order of expiry; a token spent meanwhile is
    // passed over.
    std::deque<std::pair<int64_t, std::string>> expiries_;
};

}  // namespace loopback
