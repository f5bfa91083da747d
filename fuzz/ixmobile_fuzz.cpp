// Rebuilds datasets from arbitrary request and answer forms, reads what was
// built as a reader of the dataset would (rows, columns, values, summary),
// and writes it back in the same form. The written form must rebuild into a
// request that writes the same text again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/iximplv2.h"

namespace {

// Reads every value; TRUE when one holds a character the request form uses
// as a separator or an escape.
bool ReadAll(CIXCommon& ix) {
    bool bSeparator = false;
    char out[300];
    ix.GetErrmsg(out, sizeof(out));
    ix.GetReturnNo();
    ix.GetTotalReturn();
    const WORD fields = ix.GetFieldNum();
    const DWORD rows = ix.GetRowCount();
    for (DWORD r = 1; r <= rows && r <= 64; ++r) {
        if (!ix.MoveToLine(r)) break;
        for (int c = 0; c < fields && c < 64; ++c) {
            if (ix.GetItemValueByIndex(c, out, sizeof(out), FALSE) != nullptr) {
                if (memchr(out, '\0', sizeof(out)) == nullptr) abort();
                if (strpbrk(out, "\r\n&%") != nullptr) bSeparator = true;
            }
            ix.GetItemValueByID(ix.GetFieldIDAt(c), out, 3, FALSE);
        }
    }
    return bSeparator;
}

// The form written from the dataset, or empty when it was not written.
std::vector<char> Save(CIXCommon& ix, BOOL request, size_t room) {
    std::vector<char> out(room);
    DWORD length = (DWORD)out.size();
    if (!ix.SaveToMIX(request, out.data(), &length)) return {};
    if (length > out.size()) abort();
    out.resize(length);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BOOL request = (data[0] & 1) != 0;
    CIXCommon ix;
    if (!ix.LoadFromMOBIX(request, "1", (const char*)data + 1, (DWORD)(size - 1))) return 0;
    const bool bSeparator = ReadAll(ix);
    const size_t room = size * 4 + 4096;
    std::vector<char> first = Save(ix, request, room);
    if (first.empty()) return 0;
    CIXCommon again;
    const bool bExpectSame = request && !bSeparator;
    if (!again.LoadFromMOBIX(request, "1", first.data(), (DWORD)first.size())) {
        if (bExpectSame) abort();
        return 0;
    }
    ReadAll(again);
    // A request comes back the same, unless a value holds a separator or '%': the
    // reader decodes %XX escapes but the writer writes values as they are.
    // An answer does not by design: its status line is read with everything
    // after the second bar as its text (the extra included), and its rows are
    // written as the dataset's escaped column texts but read as plain values.
    if (bExpectSame && Save(again, request, room) != first) abort();
    return 0;
}
