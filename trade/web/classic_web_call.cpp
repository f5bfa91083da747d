#include "classic_web_call.h"

#include <charconv>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "web_page_policy.h"

namespace trade {
namespace {

std::string ClassicDecoded(std::string_view text) {
    return core::DecodePercentEscapes(text).value_or("");
}

int32_t ClassicCallInt(std::string_view text) {
    int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

std::optional<ClassicWebCall> ParseClassicWebCall(std::string_view url) {
    const std::optional<std::vector<std::string>> split = core::SplitJsFrame(url);
    if (!split || split->size() < 5) return std::nullopt;
    const std::vector<std::string>& fields = *split;
    const std::string argsText = ClassicDecoded(fields[4]);
    const std::optional<platform::Value> parsed = platform::ReadJson(argsText);
    const bool withArgs = parsed && parsed->IsArray() && !parsed->Elements().empty();

    ClassicWebCall call;
    call.frameId = fields[2];
    call.param = withArgs ? argsText : ClassicDecoded(fields[2]);
    if (withArgs) call.args = parsed->Elements();
    call.scriptFunction = ClassicDecoded(fields[fields.size() - 2]);
    call.funcIdText = ClassicDecoded(fields[fields.size() - 1]);
    const std::string function = ClassicDecoded(fields[3]);
    const bool served = fields[0] == "Get_Ret";
    if (fields[3] == "Openurl" && !withArgs) {
        call.kind = ClassicWebCallKind::kOpenUrl;
        return served ? std::optional(call) : std::nullopt;
    }
    if (function == "ZavLocalStorage") {
        call.kind = ClassicWebCallKind::kLocalStorage;
        if (!served || call.args.empty() || !call.args[0].IsDictionary()) return std::nullopt;
        return call;
    }
    if (ClassicCallInt(fields[3]) == kPasswordCheckFunction) {
        call.kind = ClassicWebCallKind::kPasswordCheck;
        return served ? std::optional(call) : std::nullopt;
    }
    std::optional<WebBridgeCall> shared = ParseWebBridgeCall(url);
    if (!shared) return std::nullopt;
    call.kind = ClassicWebCallKind::kShared;
    call.shared = std::move(*shared);
    return call;
}

std::string LocalStorageAnswerScript(std::string_view function, std::string_view key,
                                     std::string_view value) {
    if (!core::IsScriptFunctionName(function)) return {};
    platform::Dictionary answer;
    answer.Set(std::string(key), std::string(value));
    const std::optional<std::string> json = platform::WriteJson(platform::Value(answer));
    if (!json) return {};
    return std::string(function) + "(" + ScriptSafeJson(*json) + ")";
}

std::string PasswordCheckScript(std::string_view frameId, int result) {
    // A frame id goes back as a number only as script reads it back the
    // same: digits without a leading zero ("010" is an octal literal in
    // script, or an error in strict code); any other id as a string.
    const bool number = !frameId.empty() && frameId.size() <= 9 &&
                        frameId.find_first_not_of("0123456789") == std::string_view::npos &&
                        (frameId[0] != '0' || frameId.size() == 1);
    const std::string frame = number ? std::string(frameId) : ScriptStringLiteral(frameId);
    return "Get_Ret(" + frame + "," + std::to_string(kPasswordCheckFunction) + "," +
           std::to_string(result) + ",[])";
}

}  // namespace trade
