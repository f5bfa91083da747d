// Imports an arbitrary buffer as a server's field dictionary and uses what
// was read. The first byte picks the legacy flag and the code pages.
#include <cstdint>
#include <vector>

#include "feature/iximplv2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BYTE options = data[0];
    std::vector<BYTE> buf(data + 1, data + size);
    CIXDict dict;
    if (options & 2) dict.SetCodePages(936, 950);
    DWORD used = 0;
    BOOL ok = dict.ImportFromBuf(buf.empty() ? nullptr : buf.data(), (DWORD)buf.size(),
                                 (options & 1) != 0, &used);
    if (ok && used > buf.size()) __builtin_trap();
    tagFIELDREF refs[128];
    WORD idxs[128];
    tagFIELDINFO infos[128] = {};
    for (WORD id : {(WORD)0, (WORD)1, (WORD)1000, (WORD)(options << 4)}) {
        WORD count = 0;
        if (dict.GetStructInfoWithMap(id, 128, refs, idxs, &count, (options & 4) != 0) &&
            count > 0) {
            for (WORD i = 0; i < count; ++i) {
                if (idxs[i] >= 128) idxs[i] = 0;
            }
            dict.RemapMappedStructInfo(id, 128, refs, idxs, (options & 8) ? infos : nullptr,
                                       &count);
        }
        dict.FindFieldInfo(id, id, TRUE);
    }
    return 0;
}
