// Property-list reading on any bytes (XML or binary form), and writing back
// whatever was read in both forms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "property_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = platform::ReadPropertyList(bytes);
    if (!value) return 0;
    for (platform::PlistFormat format :
         {platform::PlistFormat::kXml, platform::PlistFormat::kBinary}) {
        const auto written = platform::WritePropertyList(*value, format);
        if (written) platform::ReadPropertyList(*written);
    }
    return 0;
}
