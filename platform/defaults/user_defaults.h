// User defaults: a small keyed store of values kept in a property list.
//
// Values are read and set in memory under a lock (from any thread) and
// written to the file atomically by Synchronize, which a setter does not
// call by itself. The standard store lies in the preferences folder.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "value.h"

namespace platform {

class UserDefaults {
public:
    // A store kept in the property list at path (read now when it exists).
    explicit UserDefaults(std::string path);

    // The application's store, "defaults.plist" in the preferences folder.
    static UserDefaults& Standard();

    // The value of a key; null when missing (so numbers read 0, texts "").
    Value Get(std::string_view key) const;
    void Set(std::string_view key, Value value);
    void Remove(std::string_view key);
    // Every key and value, in the order set.
    Dictionary All() const;

    // Writes the store when it changed since it was read or last written;
    // false when the write failed (the changes stay to be written).
    bool Synchronize();
    // Reads the file again, dropping changes not yet written.
    void Reload();

    const std::string& Path() const { return m_path; }

private:
    const std::string m_path;
    mutable std::mutex m_lock;
    Dictionary m_values;
    bool m_bChanged = false;
};

}  // namespace platform
