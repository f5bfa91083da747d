// The symbol-search answer parser on any bytes, read from a block of
// exactly their size. Every entry takes at least eight bytes of the area
// (market, three terminators, four closing bytes).
#include <cstdint>
#include <cstdlib>

#include "quote_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const platform::Data answer(pData, pData + nSize);
    std::optional<platform::Value> v = ParseFindSymbolAnswer(answer);
    if (!v) return 0;
    if (!v->IsArray()) abort();
    if (v->Count() > 0 && nSize < 4 + 8 * v->Count()) abort();
    return 0;
}
