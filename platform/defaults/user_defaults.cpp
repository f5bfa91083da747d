#include "user_defaults.h"

#include "folders.h"
#include "property_list.h"

namespace platform {

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) { Reload(); }

UserDefaults& UserDefaults::Standard() {
    static UserDefaults* s_pStandard = new UserDefaults(Folders::Preferences() + "/defaults.plist");
    return *s_pStandard;
}

Value UserDefaults::Get(std::string_view key) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_values[key];
}

void UserDefaults::Set(std::string_view key, Value value) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_values.Set(key, std::move(value));
    m_bChanged = true;
}

void UserDefaults::Remove(std::string_view key) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_values.Remove(key)) m_bChanged = true;
}

Dictionary UserDefaults::All() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_values;
}

bool UserDefaults::Synchronize() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bChanged) return true;
    if (!WritePropertyListFile(m_path, Value(m_values), PlistFormat::kXml)) return false;
    m_bChanged = false;
    return true;
}

void UserDefaults::Reload() {
    std::optional<Value> stored = ReadPropertyListFile(m_path);
    std::lock_guard<std::mutex> guard(m_lock);
    m_values = stored && stored->IsDictionary() ? stored->Dict() : Dictionary();
    m_bChanged = false;
}

}  // namespace platform
