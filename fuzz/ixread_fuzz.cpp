// Opens arbitrary text as an answer or a request and runs every reading
// operation over it: rows, values, the summary line, nested result sets and
// merging into a page buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "feature/iximplv2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BYTE options = data[0];
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    CIXCommon ix;
    DWORD kind = (options & 1) ? IX_SPEC_REQUEST : IX_SPEC_ANSWER;
    DWORD mode = (options & 2) ? IX_OPEN_NONE : IX_OPEN_READ;
    if (!ix.CreateStructAs("0", text.data(), (DWORD)text.size(), (DWORD)text.size(), mode, kind))
        return 0;
    char out[512];
    ix.GetErrmsg(out, sizeof(out));
    ix.GetCookies(out, sizeof(out));
    ix.GetSummaryExtra(out, sizeof(out));
    ix.GetTotalReturn();
    ix.GetContentSize();
    DWORD rows = ix.GetRowCount();
    for (DWORD r = 1; r <= rows && r <= 64; ++r) {
        if (!ix.MoveToLine(r)) break;
        for (int c = 0; c < ix.GetFieldNum(); ++c) {
            ix.GetItemValueByIndex(c, out, sizeof(out), (options & 4) != 0);
            ix.GetItemValueByID(ix.GetFieldIDAt(c), out, (options & 8) ? 2 : sizeof(out), FALSE);
            ix.GetFieldInfoByID(ix.GetFieldIDAt(c));
        }
        CIXCommon child;
        if (ix.GetItemIXCommonValueFromID(0, 0, TRUE, &child)) {
            child.GetRowCount();
            CIXCommon::FreeSubDataset(&child);
        }
    }
    std::vector<char> merged(text.size() * 2 + 16);
    DWORD length = 0;
    ix.MergeTo(merged.data(), (DWORD)merged.size(), &length);
    ix.MergeTo(merged.data(), (DWORD)merged.size(), &length);
    return 0;
}
