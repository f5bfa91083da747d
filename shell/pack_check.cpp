#include "pack_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
#include <set>

#include "config_pack.h"
#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_file_list.h"
#include "unzip.h"
#include "upgrade_install.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// The settings the client rewrites in its installed pack.
constexpr const char* kClientSettings[] = {"home/syscfg/roved.xml",
                                           "home/jycfg/customsetting.plist"};

// One archive opened for reading its entries by name.
class PackArchive {
public:
    explicit PackArchive(const std::string& path) : m_path(path) {
        if (!m_zip.OpenArchive(path.c_str()) || m_zip.IsArchiveClosed()) return;
        for (bool more = m_zip.FirstEntry(); more; more = m_zip.NextEntry()) {
            UnzipEntryInfo info;
            if (!m_zip.GetEntryInfo(&info, nullptr, 0, nullptr, 0, nullptr, 0)) break;
            std::string name(static_cast<size_t>(info.fileNameLength), '\0');
            std::vector<char> raw(name.size() + 1, '\0');
            if (!m_zip.GetEntryInfo(nullptr, raw.data(), static_cast<DWORD>(raw.size()), nullptr, 0,
                                    nullptr, 0))
                break;
            name.assign(raw.data(), name.size());
            m_entries[name] = Place{m_index, info.uncompressedSize};
            ++m_index;
        }
    }
    const std::string& path() const { return m_path; }
    std::string name() const { return fs::path(m_path).filename().string(); }
    bool Holds(const std::string& entry) const { return m_entries.count(entry) != 0; }

    // The entry's bytes, whole and with its CRC matched; nothing (and why)
    // otherwise.
    std::optional<std::string> Read(const std::string& entry, std::string* why) {
        const auto it = m_entries.find(entry);
        if (it == m_entries.end()) {
            *why = "not in " + name();
            return std::nullopt;
        }
        const UnzipLimits limits;
        if (it->second.size > limits.nEntryBytes) {
            *why = "its entry in " + name() + " is too large";
            return std::nullopt;
        }
        // Entries are reached in central order from the first one.
        bool at = m_zip.FirstEntry();
        for (UINT64 i = 0; at && i < it->second.index; ++i) at = m_zip.NextEntry();
        std::string bytes;
        bool ok = at && m_zip.OpenEntry();
        char chunk[16384];
        while (ok) {
            const int n = m_zip.ReadEntry(chunk, sizeof(chunk));
            if (n < 0) ok = false;
            if (n <= 0) break;
            bytes.append(chunk, static_cast<size_t>(n));
        }
        ok = m_zip.CloseEntry() && ok;
        if (!ok) {
            *why = "its entry in " + name() + " is damaged";
            return std::nullopt;
        }
        return bytes;
    }

private:
    struct Place {
        UINT64 index = 0;
        UINT64 size = 0;
    };
    std::string m_path;
    CUnzipFile m_zip;
    std::map<std::string, Place> m_entries;
    UINT64 m_index = 0;
};

// The first folder on the way from the caches folder to a pack file
// ("home", "home/jycfg", ...) that is a symbolic link or no folder at all;
// empty when every one is a real folder or missing. A link there would
// lead the check's reads and writes out of the home.
std::string BrokenWay(const std::string& caches, const std::string& relative) {
    std::string way;
    for (size_t end = relative.find('/'); end != std::string::npos;
         end = relative.find('/', end + 1)) {
        way = relative.substr(0, end);
        struct stat st;
        if (lstat((caches + "/" + way).c_str(), &st) != 0) return {};
        if (!S_ISDIR(st.st_mode)) return way;
    }
    return {};
}

// What is wrong with an installed file; empty when it matches the list.
std::string Fault(const std::string& caches, const std::string& relative,
                  const core::PackFileEntry& entry, bool clientWritten) {
    const std::string way = BrokenWay(caches, relative);
    if (!way.empty()) return "lay under " + way + ", which was no folder (a link is not followed)";
    const std::string path = caches + "/" + relative;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "was missing";
    if (!S_ISREG(st.st_mode)) return "was not a regular file";
    // The owner's read bit, not whether this process can read it: the
    // client may run as a user for whom the bits count.
    if ((st.st_mode & S_IRUSR) == 0) return "was unreadable (no read permission)";
    if (clientWritten) return {};
    if (static_cast<uint64_t>(st.st_size) != entry.size)
        return "was damaged (" + std::to_string(st.st_size) + " bytes, the pack's " +
               std::to_string(entry.size) + ")";
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) return "could not be read";
    if (core::PackFileDigest(*bytes) != entry.md5)
        return "was damaged (its digest differs from the pack's)";
    return {};
}

// Removes what stands at the path unless it is of the kind wanted; a link
// is removed itself, never what it points to.
void ClearUnless(const std::string& path, bool folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return;
    if (folder ? fs::is_directory(status) : fs::is_regular_file(status)) return;
    fs::remove_all(path, ec);
}

// Puts the bytes in place of whatever stands at the path, with the mode the
// install gives the pack's files; a link or file standing in place of a
// folder on the way is replaced by a folder first.
bool PutBack(const std::string& caches, const std::string& relative, const std::string& bytes) {
    for (size_t end = relative.find('/'); end != std::string::npos;
         end = relative.find('/', end + 1)) {
        const std::string folder = caches + "/" + relative.substr(0, end);
        ClearUnless(folder, true);
        if (mkdir(folder.c_str(), kPackFolderMode) != 0 && errno != EEXIST) return false;
    }
    const std::string path = caches + "/" + relative;
    ClearUnless(path, false);
    // An existing file keeps its bits through the atomic write: the pack's
    // are set again, so that a file made unreadable is readable once put back.
    return platform::WriteFileAtomically(path, bytes, kPackFileMode) &&
           chmod(path.c_str(), kPackFileMode) == 0;
}

}  // namespace

bool RecordUserFiles(const std::string& caches, const std::vector<std::string>& files) {
    return zav::mobile::upgrade::RecordFiles(caches + "/home", kUserFilesRecord, files);
}

std::set<std::string> UserFiles(const std::string& caches) {
    return zav::mobile::upgrade::RecordedFiles(caches + "/home", kUserFilesRecord);
}

bool IsClientWrittenPackFile(const std::string& relative) {
    if (IsPackUserState(relative)) return true;
    for (const char* setting : kClientSettings)
        if (relative == setting) return true;
    return false;
}

PackCheckResult CheckInstalledPack(const std::string& caches,
                                   const std::vector<std::string>& archives,
                                   const std::function<void(const std::string&)>& log) {
    auto say = [&log](const std::string& line) {
        if (log)
            log(line);
        else
            platform::SystemLog(line);
    };
    PackCheckResult result;
    if (archives.empty()) return result;
    std::vector<std::unique_ptr<PackArchive>> opened;
    for (const std::string& path : archives) opened.push_back(std::make_unique<PackArchive>(path));
    std::string why;
    const std::optional<std::string> text = opened[0]->Read(core::kPackFileListPath, &why);
    std::optional<std::vector<core::PackFileEntry>> list;
    if (text) list = core::ParsePackFileList(*text, &why);
    if (!list) {
        say("configuration pack: the list of files of " + opened[0]->name() + " cannot be used (" +
            why + "); the installed files are not checked");
        return result;
    }
    result.listed = true;
    // What upgrades installed over the pack stays as they made it.
    const std::set<std::string> upgraded = zav::mobile::upgrade::UpgradedFiles(caches + "/home");
    // So do the files the user copied in.
    const std::set<std::string> users = UserFiles(caches);
    for (const core::PackFileEntry& entry : *list) {
        PackArchive* source = nullptr;
        for (auto& archive : opened)
            if (archive->Holds(entry.path)) {
                source = archive.get();
                break;
            }
        if (source == nullptr) continue;
        ++result.checked;
        const bool written = IsClientWrittenPackFile(entry.path) ||
                             upgraded.count(entry.path) != 0 || users.count(entry.path) != 0;
        const std::string fault = Fault(caches, entry.path, entry, written);
        if (fault.empty()) continue;
        why.clear();
        std::optional<std::string> bytes = source->Read(entry.path, &why);
        if (bytes && !written &&
            (bytes->size() != entry.size || core::PackFileDigest(*bytes) != entry.md5)) {
            why = "its entry in " + source->name() + " differs from the list";
            bytes.reset();
        }
        if (bytes && !PutBack(caches, entry.path, *bytes)) {
            why = std::string("it cannot be written: ") + std::strerror(errno);
            bytes.reset();
        }
        if (bytes) {
            say("configuration pack: " + entry.path + " " + fault + "; put back from " +
                source->name());
            result.repaired.push_back(entry.path);
            continue;
        }
        say("configuration pack: " + entry.path + " " + fault + " and cannot be put back: " + why);
        result.failed.push_back(entry.path);
    }
    return result;
}

}  // namespace shell
