// The trade web pages' bridge on any address a page loads: the address is
// read as a shared and as a classic page call, decided on as a navigation,
// and taken as a page path. Whatever it holds:
//  - a trade function call names only a function the pages may send, and
//    the fields it passes on are field numbers the client does not fill;
//  - a call to open a margin repayment screen gives it the five parts of
//    its name, as they stand between the commas, or opens nothing;
//  - every script function an answer will call is a plain name, and an
//    answer script's literals are JSON, so no text can run script;
//  - a page loads only from inside the web application's folder, a number
//    dialled is only digits, "+" and "-", and an address opened outside is
//    one of the client's hosts;
//  - a page path confined to the folder stays inside it, and the file
//    address it opens at names that file (no dot segment, nothing the
//    engine reads otherwise) with the page's query, the colour and the
//    page's fragment after it;
//  - an address a page hands to a web view that the address rule lets
//    through is, in every reading of its percent escapes, a file inside
//    the folder or a page of a configured host, and holds nothing the
//    engine would read otherwise (control characters, backslashes).
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classic_web_call.h"
#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "margin_repayment_name.h"
#include "page_address_checks.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The web application's folder, with one page and one sub-folder; its path
// is canonical.
const std::string& Root() {
    static const std::string root = pagechecks::MakeWebAppFolder({"jyhtml/index.html"});
    return root;
}

const std::vector<std::string>& Hosts() {
    static const std::vector<std::string> hosts{"https://broker.example:443",
                                                "http://news.example:8080"};
    return hosts;
}

using pagechecks::CheckInside;
using pagechecks::Lower;

void CheckConfiguredHost(const std::string& url) { pagechecks::CheckConfiguredHost(url, Hosts()); }

// Each "%XX" as its byte, whatever the bytes make (a file's name need not
// be UTF-8); a broken escape fails.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        Check(i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
              std::isxdigit(static_cast<unsigned char>(text[i + 2])));
        out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// The file address a confined page path opens at: "file://", the path
// escaped segment by segment (no dot segment, nothing but unreserved
// characters, escapes and "/"; decoded once, the path itself), then the
// page's query with the colour added, then the page's fragment unchanged.
void CheckPageUrl(const std::string& url, const std::string& pagePath, bool black,
                  const std::string& root) {
    const std::string_view scheme = "file://";
    Check(url.starts_with(scheme));
    const size_t pathEnd = url.find_first_of("?#", scheme.size());
    const std::string path = url.substr(scheme.size(), pathEnd - scheme.size());
    size_t from = 0;
    for (;;) {
        const size_t slash = path.find('/', from);
        const std::string segment = path.substr(from, slash - from);
        Check(segment != "." && segment != "..");
        for (const char c : segment)
            Check(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
                  c == '~' || c == '%');
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    const size_t pageEnd = pagePath.find_first_of("?#");
    Check(Unescaped(path) == pagePath.substr(0, pageEnd));
    Check(path.starts_with(root + "/"));

    // What the page path holds after its file, split the same way.
    const size_t pageFragment = pagePath.find('#');
    const std::string pageQuery = pageEnd == std::string::npos || pagePath[pageEnd] != '?'
                                      ? std::string()
                                      : pagePath.substr(pageEnd, pageFragment - pageEnd);
    const std::string fragment =
        pageFragment == std::string::npos ? std::string() : pagePath.substr(pageFragment);
    const std::string colour = black ? "color=black" : "color=white";
    const std::string query = (pageQuery.empty() ? "?" : pageQuery + "&") + colour;
    Check(pathEnd != std::string::npos && url.substr(pathEnd) == query + fragment);
}

// The margin repayment screens' data from a call's name: valid with
// exactly five comma-separated parts, each kept (when not empty) as it
// stands in the name.
void CheckMarginRepayment(const trade::WebBridgeCall& call) {
    const std::optional<trade::MarginRepayment> repay =
        trade::MarginRepaymentOf(call.param, call.name);
    if (!repay) return;
    Check(repay->valid == (std::count(call.name.begin(), call.name.end(), ',') == 4));
    if (!repay->valid) {
        Check(repay->extra.Size() == 0);
        return;
    }
    static const char* const kKeys[] = {"code", "name", "hybh", "kyzj", "interest"};
    std::string joined;
    for (size_t i = 0; i < 5; ++i) {
        const platform::Value* part = repay->extra.Find(kKeys[i]);
        Check(part == nullptr ||
              (!part->String().empty() && part->String().find(',') == std::string::npos));
        if (i > 0) joined += ',';
        if (part != nullptr) joined += part->String();
    }
    Check(joined == call.name);
}

void CheckShared(const trade::WebBridgeCall& call) {
    if (call.kind == trade::WebCallKind::kOpenScreen) CheckMarginRepayment(call);
    if (!call.scriptFunction.empty()) Check(core::IsScriptFunctionName(call.scriptFunction));
    if (call.kind != trade::WebCallKind::kFunction) return;
    Check(trade::IsPageFunctionAllowed(call.funcId));
    for (const auto& [field, value] : trade::WebRequestFields(call.args)) {
        Check(field >= 1 && field <= 65535);
        Check(!trade::IsClientFilledField(field));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string_view url(reinterpret_cast<const char*>(pData), nSize);
    const std::string& root = Root();

    if (const auto call = trade::ParseWebBridgeCall(url)) CheckShared(*call);

    if (const auto call = trade::ParseClassicWebCall(url)) {
        if (call->kind == trade::ClassicWebCallKind::kShared) CheckShared(call->shared);
        if (call->kind == trade::ClassicWebCallKind::kLocalStorage) {
            const std::string script = trade::LocalStorageAnswerScript(
                call->scriptFunction, call->param, call->funcIdText);
            Check(script.empty() || core::IsScriptFunctionName(call->scriptFunction));
        }
        // The frame id goes back as a number or as a JSON string literal.
        const std::string check = trade::PasswordCheckScript(call->frameId, 1);
        const std::string_view head = "Get_Ret(";
        const std::string_view tail = ",99999,1,[])";
        Check(check.starts_with(head) && check.ends_with(tail));
        const std::string frame =
            check.substr(head.size(), check.size() - head.size() - tail.size());
        Check(platform::ReadJson("[" + frame + "]").has_value());
    }

    const trade::WebNavigationDecision decision = trade::DecideWebNavigation(url, root, Hosts());
    switch (decision.action) {
        case trade::WebNavigation::kLoad:
            Check(trade::IsFileUrlUnder(decision.target, root));
            break;
        case trade::WebNavigation::kDial:
            Check(!decision.target.empty() &&
                  decision.target.find_first_not_of("0123456789+-") == std::string::npos);
            break;
        case trade::WebNavigation::kConfirmExternal:
            CheckConfiguredHost(decision.target);
            break;
        default:
            break;
    }

    if (const auto path = trade::ConfinePagePath(root, url)) {
        Check(path->size() > root.size() + 1 && path->compare(0, root.size(), root) == 0 &&
              (*path)[root.size()] == '/');
        CheckInside(*path, root);
        CheckPageUrl(trade::TradePageUrl(*path, nSize % 2 == 0), *path, nSize % 2 == 0, root);
    }

    if (const auto address = trade::ConfinePageAddress(url, {root, Hosts()})) {
        Check(*address == url);
        if (address->starts_with('/')) {
            CheckInside(*address, root);
        } else if (Lower(address->substr(0, 5)) == "file:") {
            Check(address->size() > 7 && (*address)[7] == '/');
            CheckInside(address->substr(7), root);
        } else {
            CheckConfiguredHost(*address);
        }
    }
    return 0;
}
