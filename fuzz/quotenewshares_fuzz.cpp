// The new-share answer parser on any bytes, read from a block of exactly
// their size. A parsed answer always carries the date (a head of six
// bytes at least), and never more entries than the bytes could hold.
#include <cstdint>
#include <cstdlib>

#include "quote_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const platform::Data answer(pData, pData + nSize);
    std::optional<platform::Value> v = ParseXGSG2Answer(answer);
    if (!v) return 0;
    if (!v->Dict().Contains("lCurDate")) abort();
    const size_t nEntries = (*v)["XGSG_Cfg"].Count();
    if (nSize < 6 || (nEntries > 0 && nSize < 10 + 76 * nEntries)) abort();
    return 0;
}
