// The simplified-to-traditional table FT2JT.dat on any bytes: the load ends
// and a conversion afterwards stays within its buffers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pack_scratch.h"
#include "zav_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    packscratch::Write(packscratch::Home("misc/FT2JT.dat"),
                       std::string_view(reinterpret_cast<const char*>(data), size));
    core::ZavUtil::ResetForTesting();
    // The loader reports conflicts on the standard output: keep it quiet.
    static FILE* const pQuiet = freopen("/dev/null", "w", stdout);
    (void)pQuiet;
    core::ZavUtil::InitJTFTDict();
    core::ZavUtil::JT2FT("证券交易系统行情报价 ABC 123");
    if (size >= 2) {
        unsigned char out[3] = {0, 0, 0};
        core::ZavUtil::JTFTConvertText(data, 2, out);
    }
    return 0;
}
