// Who may call a service of the loopback servers. Every service is
// registered with its rule, and the servers list what they registered, so
// that one table (the program's --list services, the tests' walk over it) shows
// and tries each service's rule.
//
// The kinds:
//   open      anyone: public data (market data, the server's files, the
//             lookups a social login makes before it has a login), the
//             caller's own connection, or a request that carries its own
//             proof (a password, an SMS code, a token);
//   user      a user's login on the connection, checked by the dispatcher
//             (a caller without one gets the service's own refusal); the
//             handler serves that user's own data and refuses a request
//             naming another account;
//   owner     the owner of the object the request names (a message, a
//             queue ticket, a file), checked by the handler;
//   operator  the server's operator, checked by the dispatcher (the control
//             key of the data folder); everyone else is refused.
// A rule also says in words what is checked beyond its kind, for the table.
#pragma once

#include <string>
#include <vector>

namespace loopback {

enum class Access {
    kUndeclared,  // a registration without a rule: the server does not start
    kOpen,
    kUser,
    kOwner,
    kOperator,
};

struct AccessRule {
    Access access = Access::kUndeclared;
    // What is checked beyond the kind and by whom ("the handler: ...").
    std::string checks;
};

inline AccessRule OpenAccess(std::string checks = {}) { return {Access::kOpen, std::move(checks)}; }
inline AccessRule UserAccess(std::string checks = {}) { return {Access::kUser, std::move(checks)}; }
inline AccessRule OwnerAccess(std::string checks) { return {Access::kOwner, std::move(checks)}; }
inline AccessRule OperatorAccess() {
    return {Access::kOperator, "the dispatcher: the operator's control key"};
}

// "open", "user", "owner", "operator" ("undeclared").
const char* AccessName(Access access);

// One registered service, as a server lists it.
struct ServiceEntry {
    std::string server;  // "inet", "http"
    std::string kind;    // "named", "stream", "redirect", "raw", "rpc", "trade"
    std::string name;    // the service's name or number
    AccessRule rule;
};

// The entries as a Markdown table (server, kind, services, rule, what is
// checked); entries that differ only by name share a row, their names
// joined in registration order.
std::string AccessTable(const std::vector<ServiceEntry>& entries);

}  // namespace loopback
