#include "folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "atomic_file.h"

namespace platform {

namespace {

struct Settings {
    std::mutex lock;
    std::string root;
    std::string resources;
    std::string shortVersion = "1.0";
};

Settings& FoldersState() {
    static Settings* s_pSettings = new Settings();  // kept to the end of the process
    return *s_pSettings;
}

std::string Home() {
    if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/') return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (the
// XDG base-directory rules ignore relative ones), else the fallback under home.
std::string XdgFolder(const char* variable, const char* fallback) {
    if (const char* value = getenv(variable); value != nullptr && value[0] == '/') return value;
    return Home() + fallback;
}

std::string Made(std::string folder) {
    MakeFolders(folder);
    return folder;
}

std::string Root() {
    std::lock_guard<std::mutex> guard(FoldersState().lock);
    return FoldersState().root;
}

}  // namespace

void Folders::SetRoot(const std::string& root) {
    std::lock_guard<std::mutex> guard(FoldersState().lock);
    FoldersState().root = root;
    while (FoldersState().root.size() > 1 && FoldersState().root.back() == '/')
        FoldersState().root.pop_back();
}

std::string Folders::Caches() {
    const std::string root = Root();
    if (!root.empty()) return Made(root + "/Caches");
    return Made(XdgFolder("XDG_CACHE_HOME", "/.cache") + "/" + kApplicationFolder);
}

std::string Folders::Documents() {
    const std::string root = Root();
    if (!root.empty()) return Made(root + "/Documents");
    return Made(XdgFolder("XDG_DATA_HOME", "/.local/share") + "/" + kApplicationFolder +
                "/Documents");
}

std::string Folders::Preferences() {
    const std::string root = Root();
    if (!root.empty()) return Made(root + "/Preferences");
    return Made(XdgFolder("XDG_CONFIG_HOME", "/.config") + "/" + kApplicationFolder);
}

std::string Folders::Logs() {
    const std::string root = Root();
    if (!root.empty()) return Made(root + "/Logs");
    return Made(XdgFolder("XDG_STATE_HOME", "/.local/state") + "/" + kApplicationFolder);
}

void Folders::SetResources(const std::string& folder) {
    std::lock_guard<std::mutex> guard(FoldersState().lock);
    FoldersState().resources = folder;
}

std::string Folders::Resources() {
    {
        std::lock_guard<std::mutex> guard(FoldersState().lock);
        if (!FoldersState().resources.empty()) return FoldersState().resources;
    }
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return "resources";
    std::string program(buffer, size_t(n));
    return program.substr(0, program.rfind('/')) + "/resources";
}

void Folders::SetShortVersion(const std::string& version) {
    std::lock_guard<std::mutex> guard(FoldersState().lock);
    FoldersState().shortVersion = version;
}

std::string Folders::ShortVersion() {
    std::lock_guard<std::mutex> guard(FoldersState().lock);
    return FoldersState().shortVersion;
}

}  // namespace platform
