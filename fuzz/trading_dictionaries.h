// The loopback server's own trading dictionaries (function types 0 to 2),
// given to a trading client as its entry and call dictionaries. An answer a
// fuzz target reads may replace them (a key answer carrying entry
// dictionaries, a log-in answer, a dictionary download): Keep sets again the
// ones whose digest is no longer theirs, so every input starts from the
// same dictionaries without importing them each time.
#pragma once

#include <cstdlib>
#include <cstring>
#include <vector>

#include "loopback/trading.h"
#include "md5util.h"
#include "tcclient.h"

namespace fuzztrading {

struct Dictionaries {
    std::vector<loopback::Bytes> dicts = loopback::BuildTradingDictionaries();
    BYTE digests[3][16];
    Dictionaries() {
        if (dicts.size() < 3) abort();
        for (int i = 0; i < 3; ++i)
            MD5OfBuffer(dicts[i].data(), (DWORD)dicts[i].size(), digests[i]);
    }
    void Keep(CTcClient* pClient) {
        for (int i = 0; i < 2; ++i)
            if (memcmp(pClient->GetEntryDigest(i), digests[i], 16) != 0)
                i == 0 ? pClient->SetEntryDict(dicts[0].data(), (DWORD)dicts[0].size())
                       : pClient->SetEntryDict2(dicts[1].data(), (DWORD)dicts[1].size());
        for (BYTE t = 0; t < 3; ++t)
            if (memcmp(pClient->GetDictDigest(t), digests[t], 16) != 0)
                pClient->SetDict(t, dicts[t].data(), (DWORD)dicts[t].size());
    }
};

}  // namespace fuzztrading
