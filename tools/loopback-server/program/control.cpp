// The control service: faults set by a client while the server runs.
#include "control.h"

#include <algorithm>

#include "options.h"

namespace lbprogram {
namespace {

// The value of "<name>=" in an '&'-separated text (the value may itself
// hold '='), empty when absent.
std::string Field(const std::string& text, const std::string& name) {
    size_t at = 0;
    while (at <= text.size()) {
        const size_t amp = std::min(text.find('&', at), text.size());
        if (text.compare(at, name.size() + 1, name + "=") == 0)
            return text.substr(at + name.size() + 1, amp - at - name.size() - 1);
        at = amp + 1;
    }
    return {};
}

loopback::ServiceResult Failure(const std::string& text) {
    loopback::ServiceResult r;
    r.error = -2;
    r.error_text = text;
    return r;
}

}  // namespace

void AddControlService(loopback::InetServer& inet, loopback::Http5xServer& http) {
    inet.AddService("control", [&inet, &http](const loopback::ServiceCall& call) {
        const std::string text(call.body.begin(), call.body.end());
        FaultChoice choice;
        if (!ParseFault(Field(text, "fault"), &choice)) return Failure("unknown fault");
        std::string scope = Field(text, "scope");
        if (scope.empty()) scope = "connection";
        if (scope == "connection") {
            // Set now; it holds from the connection's next request on.
            const uint64_t id = call.connection;
            inet.server().ForEachConnection([id, choice](loopback::Connection& conn) {
                if (conn.id() == id) conn.SetFault(choice.fault, choice.argument);
            });
        } else if (scope == "inet") {
            inet.server().SetFault(choice.fault, choice.argument);
        } else if (scope == "http") {
            http.server().SetFault(choice.fault, choice.argument);
        } else {
            return Failure("unknown scope");
        }
        loopback::ServiceResult r;
        r.fragments.push_back(loopback::Fragment{{}, loopback::Bytes{'o', 'k'}});
        return r;
    });
}

}  // namespace lbprogram
