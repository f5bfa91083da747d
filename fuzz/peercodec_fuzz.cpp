// The packet body decoder on arbitrary packets, with every key in place:
// Blowfish, and a session cipher with each combination of digests. The first
// bytes choose the header the packet claims (cipher code, compression, raw
// length, option length, digests); the rest is what arrived after the
// header. The buffer is exactly as large as the decoder may use, so a read
// or write past it is caught by the sanitizer. A decoded body must be the
// raw length.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "security/tpki.h"
#include "skeppeer_protect.h"
#include "tapeercodec.h"

namespace {

const DWORD kHeader = 14;

struct Protections {
    CSkepPeerProtect p[4];
    Protections() {
        TPKI pki;
        std::vector<BYTE> pub(1024), priv(3072);
        if (pki.PkiGenerateKeyPair(pub.data(), priv.data(), 0, pki.PkiKeyBits(0, 2), FALSE) != 0)
            abort();
        for (int i = 0; i < 4; ++i) {
            p[i].SetBlowfishKey("fuzzing blowfish key");
            p[i].SetPKI(0, 2, 9, 3, i & 1, (i >> 1) & 1, 3, nullptr);
            p[i].SetKeyPair(pub.data(), priv.data());
            std::vector<BYTE> blob(512);
            memcpy(blob.data(), "fuzz session key", 16);
            const int n = pki.PkiEncrypt(0, blob.data(), 16, 512, pub.data());
            if (n < 0 || !p[i].SetSessionKey(blob.data(), (DWORD)n)) abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Protections keys;
    if (size < 5 || size > 0x10000) return 0;
    TAPACKETINFO info;
    info.dwCipher = data[0] % 5;  // 4 stands for every code the peer does not know
    info.dwCompress = (data[0] >> 3) & 1 ? TA_COMPRESS_ZLIB : TA_COMPRESS_NONE;
    CSkepPeerProtect* pProtect = &keys.p[(data[0] >> 4) & 3];
    info.cbRaw = data[1] | data[2] << 8;
    info.cbOption = data[3] % 16;
    info.cbHeader = kHeader;
    const DWORD cbArrivedBody = (DWORD)(size - 4);
    // Mostly an honest packed length; sometimes one that lies.
    info.cbPacked = (data[4] & 0x80) ? (data[4] & 0x7F) : cbArrivedBody;
    const DWORD cbStart = info.cbHeader + info.cbOption;
    const DWORD cbArrived = cbStart + cbArrivedBody;
    const DWORD cbCapacity = cbStart + (cbArrivedBody > info.cbRaw ? cbArrivedBody : info.cbRaw);
    std::vector<BYTE> buffer(cbCapacity);
    memcpy(buffer.data() + cbStart, data + 4, cbArrivedBody);
    std::vector<BYTE> scratch(info.cbRaw + 1);
    DWORD cbBody = 0;
    if (TADecodeBody(pProtect, buffer.data(), cbCapacity, cbArrived, info, scratch.data(),
                     info.cbRaw, &cbBody) &&
        cbBody != info.cbRaw)
        abort();
    return 0;
}
