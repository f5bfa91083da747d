#include "config_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_check.h"

namespace settings {
namespace fs = std::filesystem;
namespace {

enum class Found { kNone, kFile, kFolder, kOther };

// What a path is, without following a link at its end.
Found Look(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return Found::kNone;
    if (S_ISREG(st.st_mode)) return Found::kFile;
    if (S_ISDIR(st.st_mode)) return Found::kFolder;
    return Found::kOther;  // a link, a device, a pipe: never copied
}

// A name beside the target for building its replacement.
std::string SideName(const std::string& target, const char* what) {
    static std::mt19937_64 random{std::random_device{}()};
    return target + "." + what + "-" + std::to_string(random() % 1000000000);
}

void RemoveQuietly(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);  // removes links themselves, never their targets
}

// The parent folder of a path, created with its parents.
bool MakeParent(const std::string& path) {
    const std::string parent = fs::path(path).parent_path().string();
    return parent.empty() || platform::MakeFolders(parent, 0755);
}

}  // namespace

const std::array<ExchangeItem, kExchangeItemCount>& ExchangeItems() {
    using K = ExchangeItem::Kind;
    static const std::array<ExchangeItem, kExchangeItemCount> items{{
        {"engine.xml", "home/syscfg/roved.xml", K::kFile},
        {"tabbar.plist", "home/tabbar.plist", K::kFile},
        {"syscfg.json", "home/syscfg.json", K::kFile},
        {"customsetting.plist", "home/user/customsetting.plist", K::kFile},
        {"eTrade.xml", "home/jycfg/eTrade.xml", K::kFile},
        {"jyhtml", "home/jyhtml", K::kFolderEntries},
        {"log", "home/log", K::kFolderWhole},
    }};
    return items;
}

ConfigExchange::ConfigExchange(std::string cachesRoot, std::string documentsRoot)
    : m_cachesRoot(std::move(cachesRoot)), m_exchangeRoot(std::move(documentsRoot) + "/home") {}

bool ConfigExchange::CopyFileInto(const std::string& from, const std::string& to) {
    if (failCopy && failCopy(from)) return false;
    const int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::string bytes;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buffer[65536];
    for (ssize_t n; ok && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            ok = false;
        else
            bytes.append(buffer, size_t(n));
    }
    close(fd);
    return ok && MakeParent(to) && platform::WriteFileAtomically(to, bytes, st.st_mode & 0777);
}

bool ConfigExchange::CopyTree(const std::string& from, const std::string& to) {
    switch (Look(from)) {
        case Found::kFile:
            return CopyFileInto(from, to);
        case Found::kFolder:
            break;
        default:
            return false;
    }
    if (!platform::MakeFolders(to, 0755)) return false;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        const std::string name = entry.path().filename().string();
        if (!CopyTree(from + "/" + name, to + "/" + name)) return false;
    }
    return !ec;
}

bool ConfigExchange::ReplaceFolder(const std::string& built, const std::string& target) {
    const Found old = Look(target);
    const std::string aside = SideName(target, "old");
    if (old != Found::kNone && rename(target.c_str(), aside.c_str()) != 0) return false;
    if (rename(built.c_str(), target.c_str()) != 0) {
        if (old != Found::kNone) rename(aside.c_str(), target.c_str());
        return false;
    }
    if (old != Found::kNone) RemoveQuietly(aside);
    return true;
}

void ConfigExchange::RecordCopiedIn(const std::string& target) {
    // The start-up check of the pack takes them for the user's from now on,
    // rather than for damage to undo.
    std::vector<std::string> files;
    std::error_code ec;
    if (Look(target) == Found::kFile)
        files.push_back(target);
    else
        for (auto it = fs::recursive_directory_iterator(target, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path().string());
    if (!shell::RecordUserFiles(m_cachesRoot, files))
        platform::SystemLog("server tool: the record of the files copied in cannot be written");
}

std::vector<std::string> ConfigExchange::CopyIn(const std::vector<bool>& checked) {
    if (Look(m_exchangeRoot) != Found::kFolder) return {kCopyInSourceMissing};
    std::vector<std::string> messages;
    const auto& items = ExchangeItems();
    for (size_t row = 0; row < items.size(); ++row) {
        const ExchangeItem& item = items[row];
        if (item.kind == ExchangeItem::Kind::kFolderWhole) continue;  // "log" stays
        if (row >= checked.size() || !checked[row]) continue;
        const std::string source = m_exchangeRoot + "/" + item.displayName;
        const std::string target = m_cachesRoot + "/" + item.path;
        const Found found = Look(source);
        if (found == Found::kNone) {
            messages.push_back(std::string(item.displayName) + kCopyInItemMissing);
            continue;
        }
        bool ok = false;
        if (item.kind == ExchangeItem::Kind::kFile) {
            ok = found == Found::kFile && CopyFileInto(source, target);
        } else if (found == Found::kFolder && MakeParent(target)) {
            // The folder is rebuilt from the exchange folder's entries
            // beside the working one and swapped in whole.
            const std::string built = SideName(target, "new");
            ok = CopyTree(source, built) && ReplaceFolder(built, target);
            if (!ok) RemoveQuietly(built);
        }
        if (!ok) {
            messages.push_back(std::string(kCopyInFailed) + "（" + item.displayName + "）");
            return messages;
        }
        RecordCopiedIn(target);
    }
    messages.push_back(kCopyInDone);
    return messages;
}

std::vector<std::string> ConfigExchange::CopyOut(const std::vector<bool>& checked) {
    // The exchange folder is built anew beside the old one and replaces it
    // only when every item is copied.
    const Found rootFound = Look(m_exchangeRoot);
    if (rootFound == Found::kOther || !MakeParent(m_exchangeRoot))
        return {std::string(kCopyOutFailed) + "（home）"};
    const std::string built = SideName(m_exchangeRoot, "new");
    if (!platform::MakeFolders(built, 0755)) return {std::string(kCopyOutFailed) + "（home）"};
    std::vector<std::string> messages;
    const auto& items = ExchangeItems();
    for (size_t row = 0; row < items.size(); ++row) {
        const ExchangeItem& item = items[row];
        if (row >= checked.size() || !checked[row]) continue;
        const std::string source = m_cachesRoot + "/" + item.path;
        const std::string target = built + "/" + item.displayName;
        const Found found = Look(source);
        bool ok;
        if (item.kind == ExchangeItem::Kind::kFolderEntries) {
            // A missing folder has no entries: an empty one is made.
            ok = found == Found::kNone ? platform::MakeFolders(target, 0755)
                                       : found == Found::kFolder && CopyTree(source, target);
        } else if (found == Found::kNone) {
            messages.push_back(std::string(item.displayName) + kCopyOutItemMissing);
            continue;
        } else {
            ok = CopyTree(source, target);
        }
        if (!ok) {
            RemoveQuietly(built);
            messages.push_back(std::string(kCopyOutFailed) + "（" + item.displayName + "）");
            return messages;
        }
    }
    if (!ReplaceFolder(built, m_exchangeRoot)) {
        RemoveQuietly(built);
        messages.push_back(std::string(kCopyOutFailed) + "（home）");
        return messages;
    }
    messages.push_back(kCopyOutDone);
    return messages;
}

}  // namespace settings
