// The names of the access rules and the table of registered services.
#include "loopback/access.h"

namespace loopback {

const char* AccessName(Access access) {
    switch (access) {
        case Access::kOpen:
            return "open";
        case Access::kUser:
            return "user";
        case Access::kOwner:
            return "owner";
        case Access::kOperator:
            return "operator";
        case Access::kUndeclared:
            break;
    }
    return "undeclared";
}

std::string AccessTable(const std::vector<ServiceEntry>& entries) {
    std::string out =
        "| Server | Kind | Services | Rule | What is checked |\n"
        "|---|---|---|---|---|\n";
    for (size_t i = 0; i < entries.size();) {
        const ServiceEntry& first = entries[i];
        std::string names;
        size_t j = i;
        for (; j < entries.size(); ++j) {
            const ServiceEntry& e = entries[j];
            if (e.server != first.server || e.kind != first.kind ||
                e.rule.access != first.rule.access || e.rule.checks != first.rule.checks)
                break;
            names += (j == i ? "`" : ", `") + e.name + "`";
        }
        out += "| " + first.server + " | " + first.kind + " | " + names + " | " +
               AccessName(first.rule.access) + " | " +
               (first.rule.checks.empty() ? std::string("-") : first.rule.checks) + " |\n";
        i = j;
    }
    return out;
}

}  // namespace loopback
