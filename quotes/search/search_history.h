// The search history: the securities last opened from the stock search,
// oldest first, kept in a property-list file that is rewritten whole (and
// atomically) after every change.
#pragma once

#include <string>
#include <vector>

#include "value/value.h"

namespace quotes {

class SearchHistory {
public:
    static constexpr size_t kLimit = 15;

    // The file under the caches folder: home/user/findhis.plist.
    static std::string DefaultPath();

    explicit SearchHistory(std::string path) : m_path(std::move(path)) {}

    // Reads the file. A missing file gives an empty history; one that cannot
    // be read or is not an array of dictionaries gives an empty history and
    // one log line.
    void Load();
    // Writes the whole history; a failed write is logged, not reported.
    void Save() const;

    const std::vector<platform::Dictionary>& entries() const { return m_entries; }
    std::vector<platform::Dictionary>& entries() { return m_entries; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::vector<platform::Dictionary> m_entries;
};

}  // namespace quotes
