// The server tool's file table: seven items of the working configuration
// under the caches folder, copied in from and out to the exchange folder
// ("home" under the documents folder) on the user's check marks.
//
// Every copy is whole or nothing: a file is written beside its target under
// a temporary name and renamed over it, a folder is built beside its target
// and swapped in, and copy out builds the new exchange folder beside the old
// one. A copy that fails leaves its target as it was and names the item.
// Symbolic links are never followed: a link among the sources is refused.
// The files copied in are recorded as the user's (shell::RecordUserFiles):
// the start-up check of the pack leaves them as copied.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace settings {

struct ExchangeItem {
    enum class Kind {
        kFile,
        kFolderEntries,  // copied entry by entry; copy in replaces the folder
        kFolderWhole,    // copied as one item; never copied in
    };
    const char* displayName;  // also the item's name in the exchange folder
    const char* path;         // under the caches folder
    Kind kind;
};

inline constexpr size_t kExchangeItemCount = 7;
const std::array<ExchangeItem, kExchangeItemCount>& ExchangeItems();

inline constexpr char kCopyInSourceMissing[] = "拷入源不存在，拷入发生错误!";
inline constexpr char kCopyInItemMissing[] = "不存在，拷入失败，请确认后再拷入！";
inline constexpr char kCopyInFailed[] = "文件拷入发生错误，请重新拷贝!";
inline constexpr char kCopyInDone[] = "文件拷入成功!，log不允许拷入，log拷入操作无效！";
inline constexpr char kCopyOutItemMissing[] = "不存在，拷出失败，请确认后再拷入！";
inline constexpr char kCopyOutFailed[] = "文件拷出发生错误，请重新拷贝!";
inline constexpr char kCopyOutDone[] = "文件拷出成功!";

class ConfigExchange {
public:
    // cachesRoot holds the working configuration ("home/..."); the exchange
    // folder is documentsRoot + "/home".
    ConfigExchange(std::string cachesRoot, std::string documentsRoot);

    std::string ExchangeRoot() const { return m_exchangeRoot; }

    // The copies by the check marks of the seven rows; the messages to show,
    // in order. A failure stops the copy; what was copied before it stays.
    std::vector<std::string> CopyIn(const std::vector<bool>& checked);
    std::vector<std::string> CopyOut(const std::vector<bool>& checked);

    // For tests: asked before each file is copied (source path); true makes
    // that copy fail as a full disk would.
    std::function<bool(const std::string& source)> failCopy;

private:
    bool CopyFileInto(const std::string& from, const std::string& to);
    bool CopyTree(const std::string& from, const std::string& to);
    bool ReplaceFolder(const std::string& built, const std::string& target);
    // Records the file, or every file of the folder, copied in at target.
    void RecordCopiedIn(const std::string& target);

    std::string m_cachesRoot;
    std::string m_exchangeRoot;
};

}  // namespace settings
