// The quote-information answer parser on any bytes, read from a block of
// exactly their size. A parsed answer never holds more bid/ask levels than
// the bytes after the head could.
#include <cstdint>
#include <cstdlib>

#include "quote_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const platform::Data answer(pData, pData + nSize);
    std::optional<platform::Value> v = ParseHQInfoAnswer(answer);
    if (!v) return 0;
    if (nSize < 96 + 20 * (*v)["BspInfo"].Count()) abort();
    return 0;
}
