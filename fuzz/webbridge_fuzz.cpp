// The trade web pages' bridge on any address a page loads: the address is
// read as a shared and as a classic page call, decided on as a navigation,
// and taken as a page path. Whatever it holds:
//  - a trade function call names only a function the pages may send, and
//    the fields it passes on are field numbers the client does not fill;
//  - every script function an answer will call is a plain name, and an
//    answer script's literals are JSON, so no text can run script;
//  - a page loads only from inside the web application's folder, a number
//    dialled is only digits, "+" and "-", and an address opened outside is
//    an https one;
//  - a page path confined to the folder stays inside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "classic_web_call.h"
#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "pack_scratch.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

// The web application's folder, with one page and one sub-folder, made once
// in the pack's scratch root (removed when the process ends); its path is
// canonical.
const std::string& Root() {
    static const std::string root = [] {
        const std::filesystem::path app =
            std::filesystem::canonical(packscratch::Root()) / "webApp" / "app";
        std::filesystem::create_directories(app / "jyhtml");
        std::ofstream(app / "jyhtml" / "index.html") << "<html></html>";
        return app.string();
    }();
    return root;
}

void CheckShared(const trade::WebBridgeCall& call) {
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

    const trade::WebNavigationDecision decision = trade::DecideWebNavigation(url, root);
    switch (decision.action) {
        case trade::WebNavigation::kLoad:
            Check(trade::IsFileUrlUnder(decision.target, root));
            break;
        case trade::WebNavigation::kDial:
            Check(!decision.target.empty() &&
                  decision.target.find_first_not_of("0123456789+-") == std::string::npos);
            break;
        case trade::WebNavigation::kConfirmExternal:
            Check(decision.target.size() > 8 &&
                  trade::ReplaceIgnoringCase(decision.target.substr(0, 8), "https://", "") == "");
            break;
        default:
            break;
    }

    if (const auto path = trade::ConfinePagePath(root, url)) {
        Check(path->size() > root.size() + 1 && path->compare(0, root.size(), root) == 0 &&
              (*path)[root.size()] == '/');
        (void)trade::TradePageUrl(*path, nSize % 2 == 0);
    }
    return 0;
}
