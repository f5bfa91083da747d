#include "js_frame_bridge.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "json/value_json.h"
#include "pack_paths.h"
#include "text/text_encoding.h"

namespace core {

namespace {

constexpr std::string_view kPrefix = "js-frame";
constexpr std::string_view kScheme = "js-frame:";
constexpr std::string_view kSeparator = ";;";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto [folderEnd, pathIt] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathIt != path.end();
}

}  // namespace

std::optional<std::vector<std::string>> SplitJsFrame(std::string_view url) {
    if (url.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
    size_t start = url.find(kScheme);
    if (start == std::string_view::npos) return std::nullopt;
    std::string_view rest = url.substr(start + kScheme.size());
    std::vector<std::string> parts;
    for (;;) {
        size_t at = rest.find(kSeparator);
        parts.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest = rest.substr(at + kSeparator.size());
    }
    return parts;
}

std::optional<std::string> DecodePercentEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        int high = HexDigit(text[i + 1]);
        int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += char(high * 16 + low);
        i += 2;
    }
    if (!platform::IsValidUtf8(out)) return std::nullopt;
    return out;
}

std::optional<platform::Dictionary> ReadJsFrameRequest(std::string_view part4) {
    std::optional<std::string> json = DecodePercentEscapes(part4);
    if (!json) return std::nullopt;
    std::optional<platform::Value> value = platform::ReadJson(*json);
    if (!value || !value->IsArray() || !(*value)[0].IsDictionary()) return std::nullopt;
    return (*value)[0].Dict();
}

std::optional<std::string> ConfinedWebAppFile(std::string_view path) {
    return ConfinedFileUnder(path, CachesPath("home/webApp"));
}

std::optional<std::string> ConfinedFileUnder(std::string_view path, const std::string& root) {
    namespace fs = std::filesystem;
    if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
    std::error_code error;
    fs::path folder = fs::canonical(root, error);
    if (error) return std::nullopt;
    fs::path asked(path);
    if (asked.is_relative()) asked = folder / asked;
    // canonical resolves every link and "..": a link that leads out of the
    // folder ends outside it and is refused like a plain "../".
    fs::path resolved = fs::canonical(asked, error);
    if (error || !IsInside(resolved, folder) || !fs::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    return resolved.string();
}

bool IsScriptFunctionName(std::string_view name) {
    bool atStart = true;
    for (char c : name) {
        if (c == '.') {
            if (atStart) return false;
            atStart = true;
        } else if (atStart ? IsIdentifierStart(c) : IsIdentifierChar(c)) {
            atStart = false;
        } else {
            return false;
        }
    }
    return !atStart;
}

std::optional<std::string> LoadLocalFileScript(std::string_view function, std::string_view path,
                                               std::string_view text) {
    if (!IsScriptFunctionName(function)) return std::nullopt;
    std::optional<std::string> pathLiteral =
        platform::WriteJson(platform::Value(path), nullptr, true);
    std::optional<std::string> textLiteral =
        platform::WriteJson(platform::Value(text), nullptr, true);
    if (!pathLiteral || !textLiteral) return std::nullopt;
    return std::string(function) + "(" + *pathLiteral + ",\"\",\"\"," + *textLiteral + ")";
}

}  // namespace core
