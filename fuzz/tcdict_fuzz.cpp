// The function dictionary reader over arbitrary bytes, then a request of the
// dictionary's struct 300 written from a parameter set of every entry kind.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "feature/iximplv2.h"
#include "tcdict.h"
#include "tcparamset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTcDict* pDict = new CTcDict();
    if (pDict->Import(size != 0 ? data : nullptr, (DWORD)size, 936, 936)) {
        CTcParameterSet params;
        params.SetByte(1206, 12);
        params.SetLong(1213, -5);
        params.SetString(120, "user", FALSE);
        params.SetBytes(1240, "\x01\x02", 2, FALSE, TRUE);
        std::vector<char> out(8192);
        CIXCommon w(pDict->GetDict(), pDict->GetCache());
        if (w.CreateStructToNodeWrite(300, out.data(), (DWORD)out.size())) {
            params.WriteTo(&w);
            w.AddEOL();
            w.SetEOR();
        }
    }
    pDict->Release();
    return 0;
}
