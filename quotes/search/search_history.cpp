#include "search_history.h"

#include <filesystem>

#include "files/atomic_file.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "plist/property_list.h"

namespace quotes {

std::string SearchHistory::DefaultPath() {
    return platform::Folders::Caches() + "/home/user/findhis.plist";
}

void SearchHistory::Load() {
    m_entries.clear();
    std::error_code ec;
    if (!std::filesystem::exists(m_path, ec)) return;
    const std::optional<platform::Value> list = platform::ReadPropertyListFile(m_path);
    if (!list || !list->IsArray()) {
        platform::SystemLogf("search history %s unreadable: starting empty", m_path.c_str());
        return;
    }
    for (const platform::Value& entry : list->Elements())
        if (entry.IsDictionary()) m_entries.push_back(entry.Dict());
}

void SearchHistory::Save() const {
    platform::Array list;
    list.reserve(m_entries.size());
    for (const platform::Dictionary& entry : m_entries) list.emplace_back(entry);
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    platform::MakeFolders(folder.string());
    if (!platform::WritePropertyListFile(m_path, platform::Value(std::move(list))))
        platform::SystemLogf("search history %s not written", m_path.c_str());
}

}  // namespace quotes
