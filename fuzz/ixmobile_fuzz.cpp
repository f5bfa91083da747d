// Rebuilds datasets from arbitrary request and answer forms and writes them
// back in the same form.
#include <cstdint>
#include <vector>

#include "feature/iximplv2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BOOL request = (data[0] & 1) != 0;
    CIXCommon ix;
    if (!ix.LoadFromMOBIX(request, "1", (const char*)data + 1, (DWORD)(size - 1))) return 0;
    std::vector<char> out(size * 4 + 4096);
    DWORD length = (DWORD)out.size();
    ix.SaveToMIX(request, out.data(), &length);
    return 0;
}
