// The single sign-on tokens the one-account server hands out: the
// social-account service issues one for the user bound to a social account,
// the phone verifications one for the number they verified, and the
// check-user login takes it back, once, for that user.
//
// A token is given to a connection and lives no longer than it: it goes
// when that connection closes, when it has waited kValidMillis on the clock
// seam, or when the connection has asked for kPerConnection newer ones, so
// that a client asking again and again holds a few at most. Shared by the
// services of one server; any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace loopback {

class SignOnTokens {
public:
    static constexpr int64_t kValidMillis = 300000;
    static constexpr size_t kPerConnection = 8;

    // A new token for the user, given to the connection.
    std::string Issue(const std::string& user, uint64_t connection);
    // The user of a token, which is then spent; nothing for a token not
    // issued, already taken or gone.
    std::optional<std::string> Take(const std::string& token);
    // The connection has closed: the tokens given to it go.
    void Closed(uint64_t connection);
    // Tokens held now, and the entries of the tables behind them (each
    // token is in three; expired ones count until the next call drops
    // them).
    size_t size() const;
    size_t entries() const;

private:
    struct Entry {
        std::string user;
        uint64_t connection = 0;
        int64_t expires = 0;
    };
    void Drop(std::string token);  // a copy: callers may pass one of the tables' own
    void DropExpired(int64_t now);

    mutable std::mutex mu_;
    std::map<std::string, Entry> tokens_;
    // The tokens by the time they expire.
    std::set<std::pair<int64_t, std::string>> expiry_;
    // Each connection's tokens, oldest first.
    std::map<uint64_t, std::deque<std::string>> given_;
};

}  // namespace loopback
