// The configuration pack's list of its files: what the pack generator wrote
// under home/, each file with its size and MD5 digest, so that the client
// can tell a damaged or missing installed file from a sound one.
//
// The list is the text file home/syscfg/packfiles.txt of the pack (it does
// not name itself): a comment line, then one line a file,
//   <size> TAB <MD5 digest, 32 lowercase hexadecimal digits> TAB <path>
// with the path relative to the folder above home/ ("home/syscfg/...") and
// the lines in the order of the paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr char kPackFileListPath[] = "home/syscfg/packfiles.txt";

struct PackFileEntry {
    std::string path;  // "home/..."
    uint64_t size = 0;
    std::string md5;  // lowercase hexadecimal
};

// The MD5 digest of bytes as 32 lowercase hexadecimal digits.
std::string PackFileDigest(std::string_view bytes);

// The list's text for the regular files under <parent>/home (the list
// itself left out); nothing when the folder cannot be read.
std::optional<std::string> PackFileListOf(const std::string& parent);

// The entries of a list's text; nothing (and why) when a line is not of
// the list's form.
std::optional<std::vector<PackFileEntry>> ParsePackFileList(std::string_view text,
                                                            std::string* error = nullptr);

}  // namespace core
