// The generated configuration pack laid out for the screens' benchmarks: a
// fresh root folder under /tmp with the pack's home folders unpacked under
// its caches folder, the pack's bundle as the resources and the default
// 375 x 667 point phone as the main screen.
#pragma once

#include <cstdlib>
#include <string>

#include "device/main_screen.h"
#include "files/folders.h"
#include "unzip.h"

namespace bench_pack {

// prefix names the temporary folder ("/tmp/<prefix>-XXXXXX"); the folder
// made, or "/tmp" when none could be.
inline std::string LayOutPackHome(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    const std::string home = mkdtemp(pattern.data()) ? pattern : "/tmp";
    platform::Folders::SetRoot(home);
    const std::string caches = platform::Folders::Caches();
    const std::string pack = CLIENT_PACK_DIR;
    UnzipToFolder((pack + "/home.zip").c_str(), caches.c_str());
    UnzipToFolder((pack + "/home2.zip").c_str(), caches.c_str());
    platform::Folders::SetResources(pack + "/bundle");
    platform::SetMainScreen({});
    return home;
}

}  // namespace bench_pack
