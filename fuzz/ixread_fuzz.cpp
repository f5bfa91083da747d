// Opens arbitrary text as an answer or a request and runs every reading
// operation over it: rows, the item readers (by column, id, key, physical
// index and as raw binary), the summary line, nested datasets at columns and
// ids the fuzzer picks, row stepping, saving cached fields into a store and
// merging into a page buffer. The first byte holds the options; the text's
// own bytes pick the fields, capacities and flags.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/iximplv2.h"

namespace {

// Fields 1 to 4 of struct 0 with field 2 cached, as a legacy dictionary.
CIXDict* Dictionary() {
    static CIXDict* dict = [] {
        auto* d = new CIXDict;
        tagFIELDINFO infos[4];
        memset(infos, 0, sizeof(infos));
        for (WORD i = 0; i < 4; ++i) {
            infos[i].FieldID = static_cast<WORD>(i + 1);
            snprintf(infos[i].FieldName, sizeof(infos[i].FieldName), "f%u", i + 1);
        }
        infos[1].Cacheflag = 1;
        std::vector<BYTE> b = {4, 0};
        b.insert(b.end(), (BYTE*)infos, (BYTE*)infos + sizeof(infos));
        const BYTE structs[] = {1, 0, 0, 0, 4, 0, 1, 0, 2, 0, 3, 0, 4, 0};
        b.insert(b.end(), structs, structs + sizeof(structs));
        d->ImportFromBuf(b.data(), (DWORD)b.size(), TRUE);
        return d;
    }();
    return dict;
}

// A text reader's result ends inside the buffer of exactly dwSize bytes.
void Text(char* p, const std::vector<char>& out, DWORD dwSize) {
    if (p != nullptr && dwSize > 0 && memchr(out.data(), '\0', dwSize) == nullptr) abort();
}

void ReadRow(CIXCommon& ix, FuzzedDataProvider& choice, int nDepth);

// The nested dataset at a column or id the fuzzer picks, read like its
// parent.
void ReadNested(CIXCommon& ix, FuzzedDataProvider& choice, int nDepth) {
    if (nDepth > 2) return;
    CIXCommon child;
    const WORD fields = ix.GetFieldNum();
    const bool bById = choice.ConsumeBool();
    const int nStruct = choice.ConsumeIntegralInRange<int>(0, 2);
    const BOOL bInherit = choice.ConsumeBool();
    BOOL bOpened = FALSE;
    if (bById) {
        WORD wID = fields > 0 && choice.ConsumeBool()
                       ? ix.GetFieldIDAt(choice.ConsumeIntegralInRange<int>(0, fields - 1))
                       : choice.ConsumeIntegral<WORD>();
        bOpened = ix.GetItemIXCommonValueFromID(wID, nStruct, bInherit, &child);
    } else {
        bOpened = ix.GetItemIXCommonValue(choice.ConsumeIntegralInRange<WORD>(0, fields + 1),
                                          nStruct, bInherit, &child);
    }
    if (!bOpened) return;
    const DWORD rows = child.GetRowCount();
    for (DWORD r = 1; r <= rows && r <= 8; ++r) {
        if (!child.MoveToLine(r)) break;
        ReadRow(child, choice, nDepth + 1);
    }
    CIXCommon::FreeSubDataset(&child);
}

void ReadRow(CIXCommon& ix, FuzzedDataProvider& choice, int nDepth) {
    const WORD fields = ix.GetFieldNum();
    for (int c = 0; c < fields && c < 32; ++c) {
        const DWORD dwSize = choice.ConsumeIntegralInRange<DWORD>(1, 300);
        const BOOL bSecure = choice.ConsumeBool();
        std::vector<char> out(dwSize);
        Text(ix.GetItemValueByIndex(c, out.data(), dwSize, bSecure), out, dwSize);
        Text(ix.GetItemValueByID(ix.GetFieldIDAt(c), out.data(), dwSize, bSecure), out, dwSize);
        LPCSTR lpszKey = ix.GetFieldKeyAt(c);
        if (lpszKey != nullptr) {
            Text(ix.GetItemValue(lpszKey, out.data(), dwSize, bSecure), out, dwSize);
            ix.GetItemLongValue(lpszKey);
        }
        ix.GetFieldInfoByID(ix.GetFieldIDAt(c));

        const WORD wCapacity = choice.ConsumeIntegralInRange<WORD>(0, 300);
        std::vector<BYTE> raw(wCapacity + 1u, 0xA5);
        WORD wLength = 0;
        if (ix.GetItemRawBinaryValueByExtIndex(c, wCapacity, raw.data(), &wLength, bSecure,
                                               choice.ConsumeBool(), IX_CURRENT_LINE,
                                               choice.ConsumeBool()) &&
            wLength > wCapacity)
            abort();
        if (raw[wCapacity] != 0xA5) abort();
        ix.GetItemRawBinaryValueByPhyIndex(choice.ConsumeIntegralInRange<int>(-1, fields + 1),
                                           out.data(), dwSize, bSecure, IX_CURRENT_LINE,
                                           choice.ConsumeBool());
    }
    if (choice.ConsumeBool()) ReadNested(ix, choice, nDepth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BYTE options = data[0];
    std::vector<char> text(data + 1, data + size);
    text.push_back('\0');
    CWtCache cache;
    CIXCommon ix((options & 16) ? Dictionary() : nullptr, (options & 32) ? &cache : nullptr);
    DWORD kind = (options & 1) ? IX_SPEC_REQUEST : IX_SPEC_ANSWER;
    DWORD mode = (options & 2) ? IX_OPEN_NONE : IX_OPEN_READ;
    if (!ix.CreateStructAs("0", text.data(), (DWORD)text.size(), (DWORD)text.size(), mode, kind))
        return 0;
    FuzzedDataProvider choice(data + 1, size - 1);
    char out[512];
    ix.GetErrmsg(out, sizeof(out));
    ix.GetCookies(out, sizeof(out));
    ix.GetSummaryExtra(out, sizeof(out));
    ix.GetTotalReturn();
    ix.GetContentSize();
    DWORD rows = ix.GetRowCount();
    for (DWORD r = 1; r <= rows && r <= 64; ++r) {
        if (!ix.MoveToLine(r)) break;
        ReadRow(ix, choice, 0);
        if (options & 32) ix.SaveCacheFields();
    }
    // Stepping row by row from the first data row.
    ix.HardSeekTo(0);
    for (int r = 0; r < 64 && ix.HardSeekToNext(); ++r) {
        ix.GetItemValueByIndex(0, out, sizeof(out), FALSE);
        if (options & 32) ix.SaveCacheFields();
    }
    std::vector<char> merged(text.size() * 2 + 16);
    DWORD length = 0;
    ix.MergeTo(merged.data(), (DWORD)merged.size(), &length);
    ix.MergeTo(merged.data(), (DWORD)merged.size(), &length);
    return 0;
}
