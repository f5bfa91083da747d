// Opens arbitrary text as an IX dataset for reading and walks everything a
// reader would: summary line, columns, rows and values. The first byte picks
// the opener's SPEC and whether a dictionary, a store and a cookie buffer are
// attached; what the answer leaves in the store is read back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "feature/iximplv2.h"

namespace {

CIXDict* Dictionary() {
    // Struct 1000 with fields 101 and 102 (102 cached), as a legacy buffer.
    static CIXDict* dict = [] {
        auto* d = new CIXDict;
        tagFIELDINFO infos[2];
        memset(infos, 0, sizeof(infos));
        infos[0].FieldID = 101;
        infos[1].FieldID = 102;
        infos[1].Cacheflag = 1;
        std::vector<BYTE> b = {2, 0};
        b.insert(b.end(), (BYTE*)infos, (BYTE*)infos + sizeof(infos));
        const BYTE structs[] = {1, 0, 2, 0, 0xE8, 0x03, 101, 0, 102, 0};
        b.insert(b.end(), structs, structs + sizeof(structs));
        d->ImportFromBuf(b.data(), (DWORD)b.size(), TRUE);
        return d;
    }();
    return dict;
}

// Every stored value: whole into a buffer of its own length, refused (the
// output untouched) by one byte less.
void ReadBack(const CWtCache& cache) {
    std::vector<BYTE> big(0xFFFF);
    void* pos = cache.GetFirstItem();
    for (int i = 0; pos != nullptr && i < 1024; ++i) {
        const WORD wID = cache.GetNextItem(pos);
        WORD wLength = 0;
        if (!cache.GetItem(wID, static_cast<DWORD>(big.size()), big.data(), &wLength)) abort();
        std::vector<BYTE> exact(wLength + 1u);
        WORD wAgain = 0;
        if (!cache.GetItem(wID, wLength, exact.data(), &wAgain) || wAgain != wLength ||
            memcmp(exact.data(), big.data(), wLength) != 0)
            abort();
        if (wLength > 0) {
            std::vector<BYTE> shorter(wLength, 0x5A);
            if (cache.GetItem(wID, wLength - 1u, shorter.data(), &wAgain)) abort();
            for (BYTE b : shorter)
                if (b != 0x5A) abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    BYTE options = data[0];
    std::vector<char> buf(data + 1, data + size);
    CWtCache cache;
    BYTE cookies[256];
    CIXCommon ix((options & 1) ? Dictionary() : nullptr, (options & 2) ? &cache : nullptr);
    if (options & 4) ix.SetCookieBuffer(cookies, sizeof(cookies), 0);
    DWORD spec = (options & 8) ? IX_SPEC_REQUEST : IX_SPEC_ANSWER;
    char* text = buf.empty() ? nullptr : buf.data();
    if (!ix.CreateStructAs("1000", text, (DWORD)buf.size(), (DWORD)buf.size(),
                           IX_OPEN_READ | ((options & 16) ? IX_OPEN_HEXESC : 0), spec))
        return 0;
    ix.GetReturnNo();
    ix.IsEmpty();
    ix.GetContentPtr();
    WORD fields = ix.GetFieldNum();
    for (int i = 0; i <= fields; ++i) {
        ix.GetFieldIDAt(i);
        ix.GetFieldKeyAt(i);
        ix.GetFieldInfoAt(i);
    }
    char value[512];
    for (int row = 0; row < 64; ++row) {
        for (int phy = 0; phy < 8; ++phy) {
            ix.GetItemRawBinaryValueByPhyIndex(phy, value, sizeof(value), (options & 32) != 0,
                                               IX_CURRENT_LINE, TRUE);
        }
        if (!ix.HardSeekToNext()) break;
    }
    ix.HardSeekTo(options >> 6);

    // What the answer left in the store and the cookie buffer reads back.
    ix.HardSeekTo(0);
    ix.HardSeekToNext();
    ix.SaveCacheFields();
    ix.SaveCookiesFields();
    if (ix.GetCookieUsed() > sizeof(cookies)) abort();
    ReadBack(cache);
    return 0;
}
