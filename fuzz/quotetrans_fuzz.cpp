// The quote request translation on any bytes. The first byte picks the
// function; the rest is an answer body, read from a heap block of exactly its
// size so that any read past it is caught, and then the same bytes as a JSON
// request, written into a block of exactly the record's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "litejson/json.h"
#include "protocoltrans.h"

namespace {

const int kFunctions[] = {4611, 4612, 4618, 4630, 4631, 4632, 4650};
const int kRecordSizes[] = {14, 104, 74, 74, 114, 49, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize < 1) return 0;
    const size_t nPick = pData[0] % (sizeof(kFunctions) / sizeof(kFunctions[0]));
    const int nFuncID = kFunctions[nPick];
    std::vector<BYTE> answer(pData + 1, pData + nSize);
    BYTE* pAnswer = answer.empty() ? nullptr : answer.data();

    ProtocolTrans trans;
    HJSONVARIANT hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
    const int nResult = trans.BinToJson(nFuncID, pAnswer, static_cast<int>(answer.size()), hObject);
    if (nResult == 0 && JsonVariantGetCount(hObject) == 0) abort();
    if (nResult != 0 && JsonVariantGetCount(hObject) != 0) abort();  // refused yet changed
    CClibString text;
    JsonVariantRender(hObject, JSON_WRITE_COMPACT, text);
    JsonVariantRelease(hObject);

    std::vector<char> json(pData + 1, pData + nSize);
    json.push_back('\0');
    HJSONVARIANT hRequest = JsonVariantParse(json.data(), 936, 936);
    if (hRequest != nullptr) {
        const int nRecord = kRecordSizes[nPick];
        std::vector<BYTE> record(nRecord > 0 ? nRecord : 1);
        const int nWritten =
            trans.JsonToBin(hRequest, nFuncID, record.data(), static_cast<DWORD>(nRecord));
        if (nWritten != (nRecord > 0 ? nRecord : -1)) abort();
        JsonVariantRelease(hRequest);
    }
    return 0;
}
