// A scratch home for the chat's fuzz targets, made once per process: its
// documents folder takes the chat users' folders and stores, and its
// resources hold a chat bundle with small emoji tables (a few codes each
// way, among them the bracketed OK). Removed with everything in it when the
// process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "files/folders.h"
#include "kw_config.h"
#include "plist/property_list.h"

namespace chatfuzz {

inline std::string& HomePath() {
    static std::string home;
    return home;
}

inline void RemoveHome() {
    std::error_code ec;
    if (!HomePath().empty()) std::filesystem::remove_all(HomePath(), ec);
}

inline const std::string& Home() {
    std::string& home = HomePath();
    if (!home.empty()) return home;
    char shm[] = "/dev/shm/chatfuzz-XXXXXX";
    char tmp[] = "/tmp/chatfuzz-XXXXXX";
    const char* made = mkdtemp(shm);
    if (made == nullptr) made = mkdtemp(tmp);
    if (made == nullptr) abort();
    home = made;
    atexit(RemoveHome);
    platform::Folders::SetRoot(home);
    const std::string resources = home + "/resources";
    platform::Folders::SetResources(resources);
    std::filesystem::create_directories(resources + "/" + chat::kChatBundleResources);
    const char* codes[][2] = {{"[微笑]", "001"}, {"[大笑]", "002"}, {"[OK]", "119"}};
    platform::Dictionary toNumber, toCode;
    for (const auto& [code, number] : codes) {
        toNumber.Set(code, platform::Value(number));
        toCode.Set(number, platform::Value(code));
    }
    if (!platform::WritePropertyListFile(chat::ChatResourcePath("emojiCStrToNum.plist"),
                                         platform::Value(std::move(toNumber))) ||
        !platform::WritePropertyListFile(chat::ChatResourcePath("emojiNumToCStr.plist"),
                                         platform::Value(std::move(toCode))))
        abort();
    return home;
}

}  // namespace chatfuzz
