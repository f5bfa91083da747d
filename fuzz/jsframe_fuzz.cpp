// The web application's script bridge on any request: a page's URL is
// outside input. Whatever it holds, the bridge must end without reading past
// a buffer, and a file handed back to the page must arrive as a call of a
// plain function name whose arguments are JSON literals (path, "", "", text),
// so that no quote or line break in the path or the file's text can end a
// literal and run script of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fake_session_mgr.h"
#include "json/value_json.h"
#include "pack_scratch.h"
#include "zav_core.h"

namespace {

class CheckingWebView : public core::ZavScriptWebView {
public:
    void EvaluateScript(const std::string& script) override {
        size_t open = script.find('(');
        if (open == std::string::npos || script.back() != ')') abort();
        if (!core::IsScriptFunctionName(script.substr(0, open))) abort();
        std::string arguments = "[" + script.substr(open + 1, script.size() - open - 2) + "]";
        std::optional<platform::Value> values = platform::ReadJson(arguments);
        if (!values || values->Count() != 4) abort();
        if ((*values)[1].String() != "" || (*values)[2].String() != "") abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        // A web application folder with a file whose text needs escaping.
        packscratch::Write(packscratch::Home("webApp/a.js"), "f('x');\n\"y\"\\");
        return true;
    }();
    (void)once;
    static core::ZavCore zavcore(std::make_shared<FakeSessionMgr>());
    CheckingWebView view;
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    zavcore.webViewShouldStartLoadWithRequest(&view, url);
    return 0;
}
