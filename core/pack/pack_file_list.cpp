#include "pack_file_list.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "files/atomic_file.h"
#include "md5util.h"

namespace core {
namespace {

namespace fs = std::filesystem;

constexpr char kHeader[] =
    "# The configuration pack's files: size, MD5 digest and path, tab-separated.\n";

// A path under home/ made of plain names only.
bool IsPlainPath(std::string_view path) {
    if (path.rfind("home/", 0) != 0) return false;
    for (;;) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == ".." ||
            part.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
            return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

bool IsHexDigest(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

std::string PackFileDigest(std::string_view bytes) {
    char hex[33];
    MD5HexOfBuffer(bytes.data(), static_cast<DWORD>(bytes.size()), hex);
    return std::string(hex, 32);
}

std::optional<std::string> PackFileListOf(const std::string& parent) {
    const fs::path root(parent);
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / "home", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || ec) continue;
        std::string relative = fs::relative(it->path(), root, ec).generic_string();
        if (ec) return std::nullopt;
        if (relative != kPackFileListPath) paths.push_back(std::move(relative));
    }
    if (ec) return std::nullopt;
    std::sort(paths.begin(), paths.end());
    std::string text = kHeader;
    for (const std::string& path : paths) {
        const std::optional<std::string> bytes = platform::ReadWholeFile((root / path).string());
        if (!bytes) return std::nullopt;
        text += std::to_string(bytes->size()) + "\t" + PackFileDigest(*bytes) + "\t" + path + "\n";
    }
    return text;
}

std::optional<std::vector<PackFileEntry>> ParsePackFileList(std::string_view text,
                                                            std::string* error) {
    std::vector<PackFileEntry> entries;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const size_t first = line.find('\t');
        const size_t second = first == std::string_view::npos ? first : line.find('\t', first + 1);
        PackFileEntry entry;
        const std::string size(line.substr(0, first));
        char* stop = nullptr;
        entry.size = std::strtoull(size.c_str(), &stop, 10);
        if (second != std::string_view::npos) {
            entry.md5 = std::string(line.substr(first + 1, second - first - 1));
            entry.path = std::string(line.substr(second + 1));
        }
        if (second == std::string_view::npos || size.empty() || size[0] < '0' || size[0] > '9' ||
            *stop != '\0' || !IsHexDigest(entry.md5) || !IsPlainPath(entry.path)) {
            if (error != nullptr)
                *error = "line " + std::to_string(number) + " is not \"size TAB digest TAB path\"";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace core
