#include "config_pack.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"
#include "plist/property_list.h"
#include "unzip.h"
#include "value/value.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

constexpr char kVersionKey[] = "CFBundleShortVersionString";
constexpr char kSecondPackKey[] = "UnZip2";
// Entry names longer than this are refused rather than cut.
constexpr size_t kMaxEntryName = 1024;

void SetError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

std::optional<platform::Dictionary> LoadRecord(const std::string& caches) {
    std::optional<platform::Value> record =
        platform::ReadPropertyListFile(PackVersionRecordPath(caches));
    if (!record || !record->IsDictionary()) return std::nullopt;
    return record->Dict();
}

// The checked relative path of an entry ('\' read as '/'), or empty when the
// name lies outside "home/" or has an empty, "." or ".." part. A folder
// entry keeps its final '/'.
std::string CheckedEntryName(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name.size() > kMaxEntryName || name[0] == '/') return {};
    const bool folder = name.back() == '/';
    std::string_view rest(name.data(), folder ? name.size() - 1 : name.size());
    bool first = true;
    for (;;) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return {};
        if (part.find('\0') != std::string_view::npos) return {};
        if (first && part != "home") return {};
        first = false;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return name;
}

// The file type of an entry made on Unix (the high half of its external
// attributes), 0 when the maker recorded none.
unsigned UnixType(const UnzipEntryInfo& info) {
    if ((info.versionMadeBy >> 8) != 3) return 0;
    return static_cast<unsigned>(info.externalAttributes >> 16) & S_IFMT;
}

// Only regular files and folders are taken: no links, devices or pipes.
bool IsPlainEntry(const UnzipEntryInfo& info) {
    const unsigned type = UnixType(info);
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

bool CopyEntryTo(CUnzipFile& zip, const std::string& path) {
    const int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kPackFileMode);
    if (fd < 0) return false;
    bool ok = zip.OpenEntry();
    char chunk[16384];
    while (ok) {
        const int n = zip.ReadEntry(chunk, sizeof(chunk));
        if (n < 0) ok = false;
        if (n <= 0) break;
        for (int done = 0; ok && done < n;) {
            const ssize_t w = write(fd, chunk + done, static_cast<size_t>(n - done));
            if (w < 0) ok = false;
            done += static_cast<int>(w > 0 ? w : 0);
        }
    }
    ok = zip.CloseEntry() && ok;  // false on a short or corrupt entry (CRC)
    ok = close(fd) == 0 && ok;
    return ok;
}

// A fresh scratch folder beside home/ under the caches folder (the same
// file system, so that renames from it are atomic).
std::string MakeScratch(const std::string& caches, const char* stem) {
    std::string path = caches + "/." + stem + "-XXXXXX";
    if (mkdtemp(path.data()) == nullptr) return {};
    return path;
}

void RemoveTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Copies a regular file's bytes to a new path (its folders made).
bool CopyFile(const fs::path& from, const fs::path& to) {
    std::optional<std::string> bytes = platform::ReadWholeFile(from.string());
    if (!bytes) return false;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::remove(to, ec);
    return platform::WriteFileAtomically(to.string(), *bytes, kPackFileMode);
}

// Carries the installed tree's files into the new one: those the archive
// does not hold, and the user's state whatever the archive holds. Symbolic
// links of the old tree are not followed or carried.
bool CarryOver(const std::string& caches, const std::string& scratch, std::string* error) {
    const fs::path oldHome = fs::path(caches) / "home";
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(oldHome, ec))) return true;
    for (auto it = fs::recursive_directory_iterator(oldHome, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(status)) continue;
        const std::string relative = fs::relative(it->path(), caches, ec).string();
        if (ec) break;
        const fs::path target = fs::path(scratch) / relative;
        if (!IsPackUserState(relative) && fs::exists(fs::symlink_status(target, ec))) continue;
        if (!CopyFile(it->path(), target)) {
            SetError(error, "cannot carry over " + relative);
            return false;
        }
    }
    if (ec) {
        SetError(error, "cannot read the installed pack: " + ec.message());
        return false;
    }
    return true;
}

// Puts the new tree in place of the old one: one exchange of the two names
// when there is an old tree, so that home/ never stands half replaced.
bool SwapIn(const std::string& caches, const std::string& scratch, std::string* error) {
    const std::string home = caches + "/home";
    const std::string fresh = scratch + "/home";
    struct stat st;
    if (lstat(home.c_str(), &st) != 0) {
        if (rename(fresh.c_str(), home.c_str()) == 0) return true;
        SetError(error, std::string("cannot put the pack in place: ") + strerror(errno));
        return false;
    }
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, home.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    // Without the exchange: move the old tree aside, then the new one in.
    const std::string aside = scratch + "/old-home";
    if (rename(home.c_str(), aside.c_str()) == 0) {
        if (rename(fresh.c_str(), home.c_str()) == 0) return true;
        rename(aside.c_str(), home.c_str());
    }
    SetError(error, std::string("cannot put the pack in place: ") + strerror(errno));
    return false;
}

// Renames every regular file of a scratch tree into the same place under
// the caches folder; user state only where it is absent.
bool MoveFilesIn(const std::string& scratch, const std::string& caches, std::string* error) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(scratch, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), scratch, ec).string());
    }
    if (ec) {
        SetError(error, "cannot read the extracted pack: " + ec.message());
        return false;
    }
    for (const std::string& relative : files) {
        const fs::path target = fs::path(caches) / relative;
        if (IsPackUserState(relative) && fs::exists(fs::symlink_status(target, ec))) continue;
        fs::create_directories(target.parent_path(), ec);
        const std::string from = scratch + "/" + relative;
        if (ec || rename(from.c_str(), target.c_str()) != 0) {
            SetError(error, "cannot put " + relative + " in place");
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsPackUserState(const std::string& relative) {
    return relative == "home/controllercustomsetting.plist" || relative.rfind("home/user/", 0) == 0;
}

std::string PackVersionRecordPath(const std::string& caches) {
    return caches + "/home/syscfg/version.plist";
}

bool IsPackCurrent(const std::string& caches, const std::string& version) {
    std::optional<platform::Dictionary> record = LoadRecord(caches);
    if (!record) return false;
    const platform::Value* recorded = record->Find(kVersionKey);
    return recorded != nullptr && recorded->IsString() && recorded->String() == version;
}

bool HasInstalledPack(const std::string& caches) { return LoadRecord(caches).has_value(); }

bool IsSecondPackInstalled(const std::string& caches) {
    std::optional<platform::Dictionary> record = LoadRecord(caches);
    if (!record) return false;
    const platform::Value* flag = record->Find(kSecondPackKey);
    return flag != nullptr && flag->IsString() && !flag->String().empty();
}

bool ExtractPackArchive(const std::string& archive, const std::string& folder, std::string* error,
                        const UnzipLimits& limits) {
    CUnzipFile zip;
    if (!zip.OpenArchive(archive.c_str()) || zip.IsArchiveClosed()) {
        SetError(error, "cannot open " + archive);
        return false;
    }
    UINT64 entries = 0;
    UINT64 bytes = 0;
    for (bool more = zip.FirstEntry(); more; more = zip.NextEntry()) {
        UnzipEntryInfo info;
        if (!zip.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0) ||
            info.fileNameLength > kMaxEntryName) {
            SetError(error, "damaged or oversized entry header");
            return false;
        }
        std::vector<char> raw(static_cast<size_t>(info.fileNameLength) + 1, '\0');
        if (!zip.GetEntryInfo(nullptr, raw.data(), static_cast<DWORD>(raw.size()), nullptr, 0,
                              nullptr, 0)) {
            SetError(error, "damaged entry header");
            return false;
        }
        const std::string rawName(raw.data(), static_cast<size_t>(info.fileNameLength));
        const std::string name = CheckedEntryName(rawName);
        if (name.empty()) {
            SetError(error, "entry outside home/: \"" + rawName + "\"");
            return false;
        }
        if (!IsPlainEntry(info)) {
            SetError(error, "entry is a link or special file: \"" + rawName + "\"");
            return false;
        }
        if (const std::string refusal = UnzipRefusal(limits, info, rawName, entries, bytes);
            !refusal.empty()) {
            SetError(error, archive + ": " + refusal);
            return false;
        }
        ++entries;
        bytes += info.uncompressedSize;
        const std::string path = folder + "/" + name;
        if (name.back() == '/' || UnixType(info) == S_IFDIR) {
            const size_t end = name.back() == '/' ? path.size() - 1 : path.size();
            if (!platform::MakeFolders(path.substr(0, end), kPackFolderMode)) {
                SetError(error, "cannot make the folder of \"" + rawName + "\"");
                return false;
            }
            continue;
        }
        if (!platform::MakeFolders(path.substr(0, path.rfind('/')), kPackFolderMode) ||
            !CopyEntryTo(zip, path)) {
            SetError(error, "cannot extract \"" + rawName + "\"");
            return false;
        }
    }
    // FirstEntry fails on an archive without entries, or when the first
    // header is damaged: a pack must hold something.
    if (zip.GetLastErrorCode() != 0) {
        SetError(error, "damaged archive");
        return false;
    }
    zip.CloseArchive();
    return true;
}

PackResult InstallFirstPack(const std::string& caches, const std::string& archive,
                            const std::string& version, std::string* error) {
    if (IsPackCurrent(caches, version)) return PackResult::kCurrent;
    if (access(archive.c_str(), R_OK) != 0) {
        SetError(error, "no archive " + archive);
        return PackResult::kFailed;
    }
    if (!platform::MakeFolders(caches, kPackFolderMode)) {
        SetError(error, "cannot make " + caches);
        return PackResult::kFailed;
    }
    const std::string scratch = MakeScratch(caches, "home-install");
    if (scratch.empty()) {
        SetError(error, "cannot make a scratch folder under " + caches);
        return PackResult::kFailed;
    }
    bool ok = ExtractPackArchive(archive, scratch, error);
    std::error_code ec;
    if (ok && !fs::is_directory(fs::path(scratch) / "home", ec)) {
        SetError(error, "the archive holds no home/");
        ok = false;
    }
    ok = ok && CarryOver(caches, scratch, error);
    // The record of this version replaces any the archive or the old tree
    // brought, and drops "UnZip2" so that the second pack follows again.
    if (ok) {
        const std::string record = scratch + "/home/syscfg/version.plist";
        ok = platform::MakeFolders(scratch + "/home/syscfg", kPackFolderMode) &&
             platform::WritePropertyListFile(
                 record, platform::Value(platform::Dictionary{{kVersionKey, version}}));
        if (!ok) SetError(error, "cannot write the version record");
    }
    ok = ok && SwapIn(caches, scratch, error);
    RemoveTree(scratch);
    return ok ? PackResult::kInstalled : PackResult::kFailed;
}

PackResult InstallSecondPack(const std::string& caches, const std::string& archive,
                             std::string* error) {
    if (access(archive.c_str(), R_OK) != 0) return PackResult::kMissing;
    std::optional<platform::Dictionary> record = LoadRecord(caches);
    if (!record) {
        SetError(error, "no version record");
        return PackResult::kFailed;
    }
    const platform::Value* flag = record->Find(kSecondPackKey);
    if (flag != nullptr && flag->IsString() && !flag->String().empty()) return PackResult::kCurrent;
    const std::string scratch = MakeScratch(caches, "home2-install");
    if (scratch.empty()) {
        SetError(error, "cannot make a scratch folder under " + caches);
        return PackResult::kFailed;
    }
    bool ok = ExtractPackArchive(archive, scratch, error) && MoveFilesIn(scratch, caches, error);
    RemoveTree(scratch);
    if (!ok) return PackResult::kFailed;
    record->Set(kSecondPackKey, "1");
    if (!platform::WritePropertyListFile(PackVersionRecordPath(caches),
                                         platform::Value(std::move(*record)))) {
        SetError(error, "cannot write the version record");
        return PackResult::kFailed;
    }
    return PackResult::kInstalled;
}

}  // namespace shell
