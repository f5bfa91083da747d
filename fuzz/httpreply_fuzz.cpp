// The range reply header reader on any bytes: the first eight bytes give the
// offset and length asked, the rest is the header text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "httpreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 8) return 0;
    uint32_t nOffset = 0;
    uint32_t nLength = 0;
    memcpy(&nOffset, pData, 4);
    memcpy(&nLength, pData + 4, 4);
    const std::string strHeader(reinterpret_cast<const char*>(pData + 8), nSize - 8);
    HttpRangeReply reply;
    if (HttpReadRangeReply(strHeader.c_str(), nOffset, nLength, &reply) == nullptr) {
        // An accepted reply never promises more than was asked.
        if (reply.nContentLength < 0 || reply.nContentLength > int64_t(nLength)) abort();
    }
    if (reply.strETag.size() > 511) abort();
    HttpHeaderValue(strHeader.c_str(), "Content-Range");
    return 0;
}
