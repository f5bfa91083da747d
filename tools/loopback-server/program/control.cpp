// The control service: faults set by a client while the server runs.
#include "control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loopback/hex_text.h"
#include "loopback/market_service.h"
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

loopback::ServiceResult Ok() {
    loopback::ServiceResult r;
    r.fragments.push_back(loopback::Fragment{{}, loopback::Bytes{'o', 'k'}});
    return r;
}

// The shell services' part of the control service.
// "selfstock=<account>&group=<g>&device=<d>&list=<text>": the list runs to
// the end of the body, so any list text can be stored.
loopback::ServiceResult SelfStockControl(const std::string& text, const std::string& folder) {
    const size_t list = text.find("&list=");
    if (list == std::string::npos) return Failure("a list store needs a list");
    const std::string head = text.substr(0, list);
    if (!loopback::ReplaceSelfStockList(folder, Field(head, "selfstock"), Field(head, "group"),
                                        text.substr(list + 6), Field(head, "device")))
        return Failure("the list was not stored");
    return Ok();
}

loopback::ServiceResult ShellControl(const std::string& text, loopback::ShellServices& shell) {
    const std::string upgrade = Field(text, "client-upgrade");
    if (!upgrade.empty()) {
        loopback::ClientUpgrade choice;
        if (!loopback::ParseClientUpgrade(upgrade, &choice)) return Failure("unknown upgrade");
        shell.SetUpgrade(choice);
        return Ok();
    }
    const std::string push = Field(text, "push");
    if (push == "message") {
        loopback::ServerMessage m;
        m.id = Field(text, "id");
        m.title = Field(text, "title");
        m.abstract = Field(text, "abstract");
        m.text1 = m.abstract;
        const std::string row = Field(text, "row");
        m.row = row.empty() ? 0 : std::atoi(row.c_str());
        if (m.id.empty()) return Failure("a message needs an id");
        shell.Push(m);
        return Ok();
    }
    if (push == "text") {
        const std::string type = Field(text, "type");
        if (type.empty() || type.find_first_not_of("0123456789") != std::string::npos ||
            type.size() > 9)
            return Failure("a text push needs a type number");
        shell.PushText(static_cast<uint32_t>(std::stoul(type)), Field(text, "text"));
        return Ok();
    }
    return Failure("unknown control");
}

bool Digits(const std::string& text, size_t most) {
    return !text.empty() && text.size() <= most &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

// The trade service's part: controls per function, trading hours, the
// risk rating.
loopback::ServiceResult TradeControl(const std::string& text, loopback::TradeSim& trade) {
    const std::string hours = Field(text, "trade-hours");
    if (!hours.empty()) {
        if (hours != "always" && hours != "market") return Failure("unknown trade hours");
        trade.SetAlwaysOpen(hours == "always");
        return Ok();
    }
    if (text.rfind("trade-risk=", 0) == 0) {
        trade.SetRiskRating(Field(text, "trade-risk"));
        return Ok();
    }
    const std::string function = Field(text, "trade");
    if (function == "clear") {
        trade.ClearControls();
        return Ok();
    }
    if (function != "all" && !Digits(function, 9)) return Failure("unknown trade function");
    const uint32_t number = function == "all" ? 0 : static_cast<uint32_t>(std::stoul(function));
    loopback::TradeControl control;
    const std::string delay = Field(text, "delay");
    if (!delay.empty()) {
        if (!Digits(delay, 7)) return Failure("a delay is a number of milliseconds");
        control.delay_ms = std::atoi(delay.c_str());
    }
    const std::string then = Field(text, "then");
    if (then == "drop") {
        control.drop = true;
    } else if (then == "break") {
        control.close = true;
    } else if (!then.empty()) {
        return Failure("unknown trade control");
    }
    const std::string error = Field(text, "error");
    if (!error.empty()) {
        const std::string digits = error[0] == '-' ? error.substr(1) : error;
        if (!Digits(digits, 9) || std::atoi(error.c_str()) == 0)
            return Failure("an error is a number other than 0");
        control.error_code = std::atoi(error.c_str());
        control.error_text = Field(text, "text");
    }
    trade.SetControl(number, control);
    return Ok();
}

// "centre=push&category=<n>[&user=<account>]&title=<t>&abstract=<a>": a new
// message in the user's category (no user: the store of connections without
// a login), pushed to that user's connections.
loopback::ServiceResult CentreControl(const std::string& text, loopback::MessageCentre& centre) {
    if (Field(text, "centre") != "push") return Failure("unknown centre control");
    const std::string category = Field(text, "category");
    const std::string title = Field(text, "title");
    if (!Digits(category, 4) || title.empty())
        return Failure("a message needs a category and a title");
    centre.PushNew(Field(text, "user"), std::atoi(category.c_str()), title,
                   Field(text, "abstract"));
    return Ok();
}

// "chat=push&from=<id>[&to=<kwid>][&picture=1][&empty=1][&time=<seconds>]
// [&person=<type>]&text=<text>": the text runs to the end of the body;
// "empty=1" pushes an empty body (a take-over), "time" the message's time
// as given, "person" the sender's person type (5109).
loopback::ServiceResult ChatControl(const std::string& text, loopback::ChatServices& chat) {
    if (Field(text, "chat") != "push") return Failure("unknown chat control");
    const size_t body = text.find("&text=");
    const std::string head = text.substr(0, body);
    loopback::ChatServices::Message message;
    if (!Field(head, "from").empty()) message.from = Field(head, "from");
    message.to = Field(head, "to");
    message.picture = Field(head, "picture") == "1";
    message.empty_body = Field(head, "empty") == "1";
    if (!Field(head, "time").empty()) message.time = std::atoll(Field(head, "time").c_str());
    if (!Field(head, "person").empty()) message.person_type = Field(head, "person");
    if (body != std::string::npos) message.text = text.substr(body + 6);
    // The sender's ID names the picture's folder.
    if (message.picture && !message.empty_body && !loopback::PlainChatId(message.from))
        return Failure("a picture's sender is a chat ID of letters, digits, _ and -");
    const std::string name = chat.PushMessage(message);
    if (chat.users().empty()) return Failure("no chat user logged in");
    loopback::ServiceResult r = Ok();
    if (!name.empty()) r.fragments.back().body.assign(name.begin(), name.end());
    return r;
}

// "sms=deliver&from=<phone>&text=<text>": the text runs to the end of the
// body.
loopback::ServiceResult SmsControl(const std::string& text, loopback::OneKeyBindings& one_key) {
    const size_t body = text.find("&text=");
    const std::string head = text.substr(0, body);
    if (Field(head, "sms") != "deliver" || body == std::string::npos)
        return Failure("unknown sms control");
    if (!one_key.Deliver(Field(head, "from"), text.substr(body + 6)))
        return Failure("no serial number waits for that message");
    return Ok();
}

}  // namespace

bool WriteControlKey(const std::string& data_folder, std::string* key, std::string* error) {
    *key = loopback::RandomHexText(32);
    // Written to a file of its own (mkstemp makes it 0600) and renamed over
    // the key file, which replaces whatever was there (a link too) whole.
    const std::string path = data_folder + "/" + kControlKeyFile;
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    const std::string line = *key + "\n";
    bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ok = fchmod(fd, 0600) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void AddControlService(loopback::InetServer& inet, loopback::Http5xServer& http,
                       loopback::ShellServices& shell, loopback::TradeSim& trade,
                       const std::string& data_folder, loopback::ChatServices* chat,
                       loopback::OneKeyBindings* one_key, loopback::MessageCentre* centre) {
    auto control = [&inet, &http, &shell, &trade, chat, one_key, centre,
                    data_folder](const loopback::ServiceCall& call) {
        const std::string text(call.body.begin(), call.body.end());
        if (text.rfind("centre=", 0) == 0 && centre != nullptr) return CentreControl(text, *centre);
        if (text.rfind("chat=", 0) == 0 && chat != nullptr) return ChatControl(text, *chat);
        if (text.rfind("sms=", 0) == 0 && one_key != nullptr) return SmsControl(text, *one_key);
        if (text.rfind("trade", 0) == 0) return TradeControl(text, trade);
        if (text.rfind("selfstock=", 0) == 0) return SelfStockControl(text, data_folder);
        if (Field(text, "fault").empty() && text.rfind("fault=", 0) != 0)
            return ShellControl(text, shell);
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
        return Ok();
    };
    // The dispatcher hands on only the operator's requests, the key taken
    // off their bodies.
    inet.AddService("control", loopback::OperatorAccess(), control);
}

}  // namespace lbprogram
