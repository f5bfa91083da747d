#include "zav_qs_cfg.h"

#include "files/folders.h"
#include "profile.h"

ZavQsCfg& ZavQsCfg::SharedInstance() {
    // A function-local static is made exactly once, whichever thread asks
    // first.
    static ZavQsCfg instance;
    return instance;
}

std::string ZavQsCfg::FilePath() {
    return platform::Folders::Caches() + "/" + "home/syscfg/qscfg.ini";
}

std::optional<std::string> ZavQsCfg::GetValue(const std::string& section, const std::string& key,
                                              IXTextEncoding encoding) const {
    if (section.empty() || key.empty()) return std::nullopt;
    const std::string path = FilePath();
    // One byte more than the longest value and its terminator: a longer
    // value fills the buffer and is refused instead of being handed out cut.
    char buffer[kMaxValue + 2] = {};
    const DWORD n = GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer,
                                            (DWORD)sizeof(buffer), path.c_str());
    if (n == 0 || n > kMaxValue) return std::nullopt;
    return DecodeIXText(std::string_view(buffer, n), encoding);
}
