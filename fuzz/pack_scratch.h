// A private root folder for the configuration-pack targets: caches,
// documents and bundle folders under /tmp, removed with everything in them
// when the process ends. Targets write the input as one file of the pack.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "files/folders.h"

namespace packscratch {

inline std::string& RootPath() {
    static std::string root;
    return root;
}

inline void RemoveRoot() {
    std::error_code error;
    if (!RootPath().empty()) std::filesystem::remove_all(RootPath(), error);
}

// Makes the root once and points the platform's folders at it.
inline const std::string& Root() {
    std::string& root = RootPath();
    if (root.empty()) {
        char szTemplate[] = "/tmp/packfuzz-XXXXXX";
        if (mkdtemp(szTemplate) == nullptr) abort();
        root = szTemplate;
        atexit(RemoveRoot);
        platform::Folders::SetRoot(root);
        platform::Folders::SetResources(root + "/bundle");
    }
    return root;
}

inline void Write(const std::string& path, std::string_view content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), std::streamsize(content.size()));
}

inline std::string Home(const std::string& relative) {
    Root();
    return platform::Folders::Caches() + "/home/" + relative;
}

inline std::string Bundle(const std::string& name) { return Root() + "/bundle/" + name; }

}  // namespace packscratch
