// Translation between the JSON form and the fixed little-endian records of
// the quote servers' information and file requests (functions 4611, 4612,
// 4618, 4630, 4631 and 4632). Requests go from JSON to binary, answers from
// binary to JSON. The translator keeps no state.
#pragma once

#include "litejson/json.h"
#include "wintypes.h"

class ProtocolTrans {
public:
    // Writes the request record of the function into the buffer from the
    // JSON object; the record size, or -1 for an unknown function or a
    // buffer too small for the record (nothing is written then).
    int JsonToBin(HJSONVARIANT hJson, int nFuncID, BYTE* pBuffer, DWORD dwSize);
    // Adds the members of the function's answer to the JSON object; 0, or -1
    // for an unknown function or an answer shorter than its fields and items
    // (the object is left untouched then).
    int BinToJson(int nFuncID, const BYTE* pAnswer, int nLength, HJSONVARIANT hJson);
};
