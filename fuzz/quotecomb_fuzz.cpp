// The combined-quote answer parser on any bytes, read from a block of
// exactly their size. A parsed answer has a head row and one row per entry,
// each as wide as the head once there is an entry.
#include <cstdint>
#include <cstdlib>

#include "quote_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const platform::Data answer(pData, pData + nSize);
    std::optional<platform::Value> v = ParseCombHQAnswer(answer);
    if (!v) return 0;
    const size_t nRows = v->Count();
    if (nRows == 0 || (*v)[0].Count() < 3) abort();
    for (size_t i = 1; i < nRows; ++i)
        if ((*v)[i].Count() != (*v)[0].Count()) abort();
    return 0;
}
