// The trading cache file readers over arbitrary file contents: the input is
// written as a branch file and as a host file in a scratch work folder and
// opened through a model; every item read stays inside the store, a change
// is written back and read again by a fresh model. The same bytes are then
// taken up as they are when a connection starts: as the entry file of a
// client (its two entry dictionaries) and as the host file of a peer (its
// server lists, host texts, server key and text block).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scratch_folder.h"
#include "tccachenames.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcdict.h"
#include "tcpeer.h"

namespace {

// A model over the scratch folder; its cache files live in DaVav_Cache/.
class ScratchModel : public CTcCliModel {
public:
    ScratchModel()
        : CTcCliModel(fuzzscratch::Folder().c_str(), fuzzscratch::Folder().c_str(), nullptr,
                      nullptr, 0, 14, 1) {}
};

// Writes the input as the cache file of the name.
void WriteCacheFile(const char* name, const uint8_t* data, size_t size) {
    fuzzscratch::WriteFile(fuzzscratch::Folder() + "DaVav_Cache/" + name, data, size);
}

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

// The client's entry file and the peer's host file hold the input; each is
// taken up, and what was taken stays within the file.
void TakeUp(const uint8_t* data, size_t size) {
    char name[TCCACHE_NAME_SIZE];
    ScratchModel model;
    WriteCacheFile(TcEntryCacheName(name, sizeof(name), 7, 12), data, size);
    // A peer that never connected has no destination: its host file is the
    // one of the empty host.
    WriteCacheFile(TcHostCacheName(name, sizeof(name), "", 0), data, size);

    CTcClient* client = model.CreateClient(0);
    if (client != nullptr) {
        client->m_dwQsid = 7;
        client->SetDefaultBranch(12);
        client->LoadEntryCache();
        for (int i = 0; i < 2; ++i) {
            if (CTcDict* dict = client->GetEntryDict(i)) dict->Release();
        }
        model.ReleaseClient(client);
    }

    CTcPeer* peer = model.CreatePeer(0);
    if (peer == nullptr) return;
    peer->TakeUpHostCache();
    for (int i = 0; i < 3; ++i) {
        const TCSERVERLIST& list = peer->GetServerList(i);
        if (list.cbLength % CTcPeer::ServerRecordSize(i) != 0 || list.cbLength > size) abort();
        (void)strlen(peer->GetHostText(i));  // terminated within its field
    }
    DWORD cbBlock = 0;
    const BYTE* block = peer->GetTextBlock(&cbBlock);
    if (cbBlock > size || (cbBlock != 0 && block[cbBlock] != 0)) abort();
    peer->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    char name[TCCACHE_NAME_SIZE];
    {
        ScratchModel model;
        WriteCacheFile(TcBranchCacheName(name, sizeof(name), 7, 12), data, size);
        WriteCacheFile(TcHostCacheName(name, sizeof(name), "h", 1), data, size);
        CTcCacheStorage* s = model.OpenBranchCache(7, 12);
        ReadAll(s);
        s->SetDword(0, 42);
        model.CloseCacheStorage(s);
        CTcCacheStorage* h = model.OpenHostCache("h", 1);
        ReadAll(h);
        model.CloseCacheStorage(h);
    }
    ScratchModel again;
    CTcCacheStorage* s = again.OpenBranchCache(7, 12);
    if (s->GetDword(0, 0) != 42) __builtin_trap();
    again.CloseCacheStorage(s);
    TakeUp(data, size);
    return 0;
}
