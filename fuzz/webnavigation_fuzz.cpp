// Every address a page of a web view navigates to: the web views' load
// policy on it, and the news web view's decision (a bridge call served,
// loaded, or refused). The first byte says where the page stands, the rest
// is the address:
//   bit 0     the address is for a frame inside the page, not the page
//   bits 1-2  the page the view shows: a file of the web application's
//             folder, a page of a configured host, a file outside the
//             folder, a blank page
//   bit 3     the black skin
//   bits 4-5  what the layout names under an ID: nothing, a trade page, a
//             command, a tab
//   bit 6     the main trade account is a credit account
//   bit 7     no quote connection (the host markers stay unfilled)
// "@APP@" in the address stands for the web application's folder (a
// scratch folder whose name the inputs cannot know).
// Whatever the address holds:
//  - the load policy lets through only a local scheme or an address of a
//    configured host (its host and port read independently here);
//  - a refused call leaves exactly one log line, and nothing else logs;
//  - a frame inside the page gets no command but its height, and a page
//    the address rule refuses gets nothing served;
//  - an address the page itself goes to is a file inside the folder, in
//    every reading of its escapes, or a page of a configured host;
//  - every screen message names a screen the pages may open, and the
//    address it hands over lies inside the folder (a trade page's path
//    too), is a page of a configured host, or for the system browser an
//    http or https address of one;
//  - a number dialled is digits, "+" and "-"; a file asked of the file
//    service is a plain relative name; a named service's parameters are
//    JSON; a trade call passes no field the client fills;
//  - every answer the view will give calls a plain script name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "news_bridge_answers.h"
#include "news_page_dispatch.h"
#include "page_address_checks.h"
#include "ui/web/web_address_policy.h"
#include "web_bridge_call.h"

namespace {

using Kind = messages::NewsPageAction::Kind;

void Check(bool holds) {
    if (!holds) abort();
}

// The web application's folder, canonical, with a page and the folder of
// the pages "Get_Ret" opens.
const std::string& Root() {
    static const std::string root =
        pagechecks::MakeWebAppFolder({"t/page.html", "mainhtml/ggzx/notice.html"});
    return root;
}

const std::vector<std::string>& Hosts() {
    static const std::vector<std::string> hosts{
        "https://broker.example:443", "http://news.example:8080", "http://127.0.0.1:7709"};
    return hosts;
}

using pagechecks::Lower;

// Whether a host and port (as written, lower case) are those of one of the
// configured hosts: the name, and the port as a number (the scheme's own
// when none is written).
bool IsConfiguredAuthority(const std::string& scheme, const std::string& authority) {
    const size_t colon = authority.rfind(':');
    const std::string name = authority.substr(0, colon);
    const std::string digits = colon == std::string::npos ? "" : authority.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int port = digits.empty() ? (scheme == "https" ? 443 : 80) : std::stoi(digits);
    const std::string origin = scheme + "://" + name + ":" + std::to_string(port);
    return std::find(Hosts().begin(), Hosts().end(), origin) != Hosts().end();
}

// What the load policy lets through: a local scheme, or a network address
// whose host and port (user information aside) are a configured host's.
void CheckMayLoad(std::string_view url) {
    const size_t colon = url.find(':');
    Check(colon != std::string_view::npos);
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "file" || scheme == "qrc" || scheme == "about" || scheme == "data" ||
        scheme == "blob")
        return;
    std::string page = scheme == "wss" ? "https" : scheme == "ws" ? "http" : scheme;
    Check(page == "http" || page == "https");
    Check(url.substr(colon + 1, 2) == "//");
    std::string_view rest = url.substr(colon + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    Check(IsConfiguredAuthority(page, Lower(authority)));
}

void CheckInside(const std::string& address) { pagechecks::CheckInside(address, Root()); }

void CheckConfiguredHost(const std::string& url) { pagechecks::CheckConfiguredHost(url, Hosts()); }

// A local file (a path or a file address) inside the folder, or a page of
// a configured host.
void CheckShownAddress(const std::string& address) {
    if (address.starts_with('/')) return CheckInside(address);
    if (Lower(address.substr(0, 5)) == "file:") {
        Check(address.size() > 7 && address.compare(5, 2, "//") == 0 && address[7] == '/');
        return CheckInside(address.substr(7));
    }
    CheckConfiguredHost(address);
}

void CheckMessage(const platform::Dictionary& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    const std::string_view key = messages::OpenedAddressKey(type);
    if (key.empty()) return Check(type == "GGVIEW" || type == "PTXGRL" || type == "LoginTrade");
    const std::string address = message[key].StringValue();
    if (address.empty()) return;
    if (type == "JyURL") {
        // A page path of the folder.
        Check(!address.starts_with('/'));
        CheckInside(address);
    } else if (type == "ZavOpenUrl") {
        CheckConfiguredHost(address);
    } else {
        CheckShownAddress(address);
    }
}

// The script an answer to the call runs is empty, or calls a plain name.
void CheckAnswer(const std::string& script, const std::string& function) {
    if (script.empty()) return;
    Check(core::IsScriptFunctionName(function) && script.starts_with(function + "("));
}

void CheckFrameCallAnswer(const messages::FrameFormCall& call) {
    CheckAnswer(messages::FourValueScript(call.answerFunction, call.formId, call.funcId, 0, ""),
                call.answerFunction);
}

messages::NewsPageState State(uint8_t flags) {
    const std::string& root = Root();
    messages::NewsPageState state;
    state.rule = {root, Hosts()};
    state.mainFrame = (flags & 1) == 0;
    static const char* const kShown[] = {nullptr, "http://news.example:8080/n/1.html",
                                         "file:///etc/passwd", "about:blank"};
    const unsigned shown = (flags >> 1) & 3;
    state.shownPage = shown == 0 ? "file://" + root + "/t/page.html" : kShown[shown];
    state.pageUrl = root + "/t/page.html";
    state.code = "600100";
    state.setcode = 1;
    state.blackSkin = (flags & 8) != 0;
    const bool connected = (flags & 0x80) == 0;
    const platform::Value host =
        connected ? platform::Value(platform::Dictionary{{"ip", "127.0.0.1"}, {"port", "7709"}})
                  : platform::Value();
    state.expand = [host](const std::string& url) {
        return messages::ReplaceQuoteHostMarkers(url, host, platform::Value());
    };
    state.quoteHost = [host] { return host; };
    const unsigned item = (flags >> 4) & 3;
    state.openItem = [item](const std::string&) {
        static const char* const kTypes[] = {"", "JyURL", "Command", "Tab"};
        return messages::NewsOpenItem{kTypes[item], "jyhtml/works/cd.html", "撤单"};
    };
    state.mainHostType = [flags] { return (flags & 0x40) != 0 ? 1 : 0; };
    state.brokerSetting = [](const std::string&, const std::string& key) {
        return key == "HQGGCC_PT" ? std::string("jyhtml/cc.html") : std::string();
    };
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t flags = data[0];
    std::string url(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (size_t at = url.find("@APP@"); at != std::string::npos;
         at = url.find("@APP@", at + Root().size()))
        url.replace(at, 5, Root());

    // The load policy, and the origin it compares.
    if (ui::WebAddressMayLoad(url, Hosts())) CheckMayLoad(url);
    const std::string origin = ui::WebAddressOrigin(url);
    if (!origin.empty()) {
        Check(origin.starts_with("http://") || origin.starts_with("https://"));
        const std::string port = origin.substr(origin.rfind(':') + 1);
        Check(!port.empty() && port.size() <= 5 &&
              port.find_first_not_of("0123456789") == std::string::npos &&
              std::stoi(port) <= 65535);
    }

    // The news web view's decision.
    const messages::NewsPageState state = State(flags);
    const bool pageAdmitted = ((flags >> 1) & 3) < 2;
    platform::LogCapture log(true);
    const messages::NewsPageAction action = messages::DecideNewsPageAddress(url, state);
    const size_t lines = log.Lines().size();
    Check(lines == (action.kind == Kind::kRefused ? 1u : 0u));

    const bool scriptForm = url.starts_with("js-frame");
    const bool frameForm = url.starts_with("zav-frame");
    switch (action.kind) {
        case Kind::kNone:
        case Kind::kRefused:
            return 0;
        case Kind::kLoad:
            // A bridge call never loads, but a frame form the view does not
            // serve (the engine then finds no such page).
            Check(!scriptForm);
            if (state.mainFrame && !frameForm) CheckShownAddress(url);
            return 0;
        case Kind::kResize:
            Check(scriptForm && pageAdmitted);
            return 0;
        default:
            break;
    }
    // Any other action serves the page that the rule admits, in its
    // top-level frame.
    Check(state.mainFrame && pageAdmitted && (scriptForm || frameForm));
    switch (action.kind) {
        case Kind::kPush:
            CheckMessage(action.message);
            break;
        case Kind::kSelfSelected:
            CheckAnswer(messages::ListScript(action.function, "[]"), action.function);
            break;
        case Kind::kFileRequest:
            Check(!action.name.empty() && !action.name.starts_with('/') &&
                  action.name.find('\\') == std::string::npos);
            Check(action.name != ".." && !action.name.starts_with("../") &&
                  action.name.find("/../") == std::string::npos && !action.name.ends_with("/.."));
            CheckAnswer(messages::FileScript(action.function, action.name, ""), action.function);
            break;
        case Kind::kBlockRequest:
            CheckAnswer(messages::BlockScript(action.function, ""), action.function);
            (void)messages::BlockRequestRecord(state.setcode, state.code, action.name);
            break;
        case Kind::kTradeCall: {
            // The function goes out as the number the page wrote.
            Check(action.flag <= uint32_t(INT32_MAX) &&
                  int64_t(action.flag) == platform::TextIntegerValue(action.call.funcId));
            const platform::Value& fields = action.call.args["JYParam"];
            if (fields.IsArray())
                for (const auto& [field, value] : trade::WebRequestFields(fields.Elements()))
                    Check(field >= 1 && field <= 65535 && !trade::IsClientFilledField(field));
            CheckFrameCallAnswer(action.call);
            break;
        }
        case Kind::kServiceCall:
            Check(action.session == messages::kNewsQuoteSession ||
                  action.session == messages::kNewsTradeServicesSession);
            Check(platform::ReadJson(action.body).has_value());
            CheckFrameCallAnswer(action.call);
            break;
        case Kind::kTradeAccounts:
        case Kind::kLocationOff:
            CheckFrameCallAnswer(action.call);
            break;
        case Kind::kDial:
            Check(!action.name.empty() &&
                  action.name.find_first_not_of("0123456789+-") == std::string::npos);
            break;
        default:
            break;
    }
    return 0;
}
