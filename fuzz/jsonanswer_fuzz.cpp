// The JSON answer unpacker on any text: it answers nothing or an object
// with its head, never anything else.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zav_json_data_recv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string text(reinterpret_cast<const char*>(pData), nSize);
    std::shared_ptr<ZavJsonDataRecv> p =
        ZavJsonDataRecv::UnpackJsonDataRecv(std::string_view(text));
    if (p && !p->headInfo) abort();
    return 0;
}
