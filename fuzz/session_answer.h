// The answer a session hands a job that succeeded: error code 0 and the
// body as its key data, for fuzz targets that feed the readers of answers.
#pragma once

#include <string>
#include <utility>

#include "value/value.h"

namespace fuzzanswers {

inline platform::Value Answer(std::string keyData) {
    return platform::Value(platform::Dictionary{{"ERR_CODE", platform::Value(0)},
                                                {"KEY_DATA", platform::Value(std::move(keyData))}});
}

}  // namespace fuzzanswers
