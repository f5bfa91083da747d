// The platform layer's JSON reader on any bytes: whatever it accepts is
// written back and read again to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "value_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = platform::ReadJson(text);
    if (!value) return 0;
    const auto written = platform::WriteJson(*value);
    if (!written) abort();  // everything read has a JSON form
    const auto again = platform::ReadJson(*written);
    if (!again || !(*again == *value)) abort();
    return 0;
}
