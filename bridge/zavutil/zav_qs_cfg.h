// ZavQsCfg: single values of the broker settings file qscfg.ini, for screens
// that need a broker setting without going through the session layer.
//
// The file is home/syscfg/qscfg.ini under the caches folder. Every read goes
// through the base runtime's INI reader, which keeps recently used files
// parsed and reloads one that changed on disk, so the object holds no state.
#pragma once

#include <optional>
#include <string>

#include "ix_common.h"
#include "object/object.h"

class ZavQsCfg : public platform::Object {
public:
    // The one instance of the process, made on first use (from any thread).
    static ZavQsCfg& SharedInstance();

    // The value of the key in the section, decoded from the encoding into
    // UTF-8. Nothing for an empty section or key (the file is not touched),
    // a missing file, section or key, an empty value, a value longer than
    // the longest a setting may have (kMaxValue bytes) and a value that does
    // not decode.
    std::optional<std::string> GetValue(const std::string& section, const std::string& key,
                                        IXTextEncoding encoding) const;

    // The settings file's path.
    static std::string FilePath();

    static constexpr size_t kMaxValue = 255;
};
