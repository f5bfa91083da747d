// The message detail page's script calls and picture names.
#include "message_detail_text.h"

#include <climits>
#include <cstdint>

#include "js_frame_bridge.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "markup_text.h"
#include "safevcrt_text.h"
#include "web_page_policy.h"

namespace messages {
namespace {

constexpr size_t kLongestPictureName = 64;
constexpr size_t kLongestExtension = 8;

bool IsAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string TemplateCall(std::string_view function, std::string_view text) {
    std::string script(function);
    script += '(';
    trade::AppendScriptStringLiteral(script, MarkupEscaped(text));
    script += ')';
    return script;
}

std::string BodyMarkup(std::string_view content) {
    std::string body = MarkupEscaped(content);
    ReplaceEvery(body, "\r\n", "<br>");
    ReplaceEvery(body, "\n", "<br>");
    return body;
}

std::string BodyCall(std::string_view content) {
    std::string script = "addtext(";
    trade::AppendScriptStringLiteral(script, BodyMarkup(content));
    script += ')';
    return script;
}

std::string MessageTemplatePath(const std::string& cachesFolder, bool blackSkin) {
    return cachesFolder +
           "/home/webApp/app/mainhtml/shared/shared.html?color=" + (blackSkin ? "black" : "white");
}

bool IsPlainPictureName(std::string_view name) {
    if (name.empty() || name.size() > kLongestPictureName) return false;
    for (char c : name)
        if (!IsAlnum(c) && c != '_' && c != '-') return false;
    return true;
}

bool IsPlainRemotePictureName(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return IsPlainPictureName(name);
    const std::string_view extension = name.substr(dot + 1);
    if (extension.empty() || extension.size() > kLongestExtension) return false;
    for (char c : extension)
        if (!IsAlnum(c)) return false;
    return IsPlainPictureName(name.substr(0, dot));
}

std::optional<std::string> PictureFileName(std::string_view messageID, size_t index) {
    std::string name(messageID);
    name += std::to_string(index);
    if (IsPlainPictureName(name)) return name;
    platform::SystemLogf(
        "message picture refused: the name of picture %zu of a message is not "
        "a plain file name",
        index);
    return std::nullopt;
}

std::string AddImageCall(std::string_view fileName, std::string_view bytes) {
    std::string script = "addimg(";
    trade::AppendScriptStringLiteral(script, "../../../home/tmp/" + std::string(fileName) + ".png");
    if (!bytes.empty() && bytes.size() < size_t(INT32_MAX) / 2) {
        std::string encoded((bytes.size() + 2) / 3 * 4 + 1, '\0');
        const int n =
            Base64Encode(bytes.data(), int(bytes.size()), encoded.data(), int(encoded.size()));
        if (n > 0) {
            encoded.resize(size_t(n));
            script += ',';
            trade::AppendScriptStringLiteral(script, "data:image/png;base64," + encoded);
        }
    }
    script += ')';
    return script;
}

std::optional<std::string> TappedPictureFile(std::string_view url) {
    if (url.substr(0, 8) != "js-frame") return std::nullopt;
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        const size_t at = url.find(";;", from);
        parts.push_back(url.substr(from, at == std::string_view::npos ? url.npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 2;
    }
    if (parts.size() < 5) return std::nullopt;
    const std::optional<std::string> head = core::DecodePercentEscapes(parts[0]);
    if (!head) return std::nullopt;
    const size_t colon = head->find(':');
    if (colon == std::string::npos) return std::nullopt;
    const size_t end = head->find(':', colon + 1);
    if (head->substr(colon + 1, end == std::string::npos ? end : end - colon - 1) != "Get_Ret")
        return std::nullopt;
    std::optional<std::string> args = core::DecodePercentEscapes(parts[4]);
    if (!args) return std::nullopt;
    ReplaceEvery(*args, "/\"", "\\\"");
    const std::optional<platform::Value> json = platform::ReadJson(*args);
    if (!json || !json->IsArray() || json->Count() < 4) return std::nullopt;
    const std::string path = (*json)[size_t(0)]["gntype"].StringValue();
    if (path.empty()) return std::nullopt;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string_view suffix = ".png";
    if (name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
        IsPlainPictureName(std::string_view(name).substr(0, name.size() - suffix.size())))
        return name;
    platform::SystemLog(
        "message picture refused: a tapped picture's name is not a plain file "
        "name");
    return std::nullopt;
}

}  // namespace messages
