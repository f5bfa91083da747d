// The trading cache file readers over arbitrary file contents: the input is
// written as a branch file and as a host file in a scratch work folder and
// opened through a model; every item read stays inside the store, a change
// is written back and read again by a fresh model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scratch_folder.h"
#include "tccachenames.h"
#include "tcclimodel.h"

namespace {

void ReadAll(CTcCacheStorage* s) {
    unsigned sum = 0;
    for (int tag = 0; tag < 256; ++tag) {
        const BYTE* p = s->GetItem((BYTE)tag);
        const DWORD n = s->GetItemSize((BYTE)tag);
        for (DWORD i = 0; p != nullptr && i < n; ++i) sum += p[i];
        sum += s->GetDword((BYTE)tag, 0);
    }
    (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzzscratch::Folder();
    const std::string cache = folder + "DaVav_Cache/";
    char name[TCCACHE_NAME_SIZE];
    {
        CTcCliModel model(folder.c_str(), folder.c_str(), nullptr, nullptr, 0, 14, 1);
        fuzzscratch::WriteFile(cache + TcBranchCacheName(name, sizeof(name), 7, 12), data, size);
        fuzzscratch::WriteFile(cache + TcHostCacheName(name, sizeof(name), "h", 1), data, size);
        CTcCacheStorage* s = model.OpenBranchCache(7, 12);
        ReadAll(s);
        s->SetDword(0, 42);
        model.CloseCacheStorage(s);
        CTcCacheStorage* h = model.OpenHostCache("h", 1);
        ReadAll(h);
        model.CloseCacheStorage(h);
    }
    CTcCliModel again(folder.c_str(), folder.c_str(), nullptr, nullptr, 0, 14, 1);
    CTcCacheStorage* s = again.OpenBranchCache(7, 12);
    if (s->GetDword(0, 0) != 42) __builtin_trap();
    again.CloseCacheStorage(s);
    return 0;
}
