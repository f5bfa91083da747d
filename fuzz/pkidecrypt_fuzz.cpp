// PkiDecrypt, PkiPublicDecrypt and PkiVerifyDigest on any buffer, with fixed
// key pairs of the three key types. The first byte picks the key type and the
// direction; the capacity is the buffer's own size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tpki.h"

namespace {

struct Pairs {
    std::vector<BYTE> pub[3], priv[3];
    Pairs() {
        TPKI pki;
        const int index[3] = {2, 2, 2};
        for (DWORD t = 0; t < 3; t++) {
            pub[t].resize(pki.PkiKeyBytes(t, index[t], TRUE));
            priv[t].resize(pki.PkiKeyBytes(t, index[t], FALSE));
            if (pki.PkiGenerateKeyPair(pub[t].data(), priv[t].data(), t,
                                       pki.PkiKeyBits(t, index[t]), FALSE) != 0)
                abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Pairs pairs;
    if (size < 1 || size > 8192) return 0;
    const DWORD type = data[0] % 3;
    const int op = (data[0] / 3) % 3;
    std::vector<BYTE> buf(data + 1, data + size);
    const DWORD n = static_cast<DWORD>(buf.size());
    TPKI pki;
    int rc = -1;
    if (op == 0) {
        rc = pki.PkiDecrypt(type, buf.data(), n, n, pairs.priv[type].data());
    } else if (op == 1) {
        rc = pki.PkiPublicDecrypt(type, buf.data(), n, n, pairs.pub[type].data());
    } else {
        const BYTE text[] = "0123456789";
        TPKI::PkiVerifyDigest(text, 10, buf.data(), n, type, pairs.pub[type].data(), 0xFFFFFFFF,
                              FALSE);
    }
    if (rc > static_cast<int>(n)) abort();
    return 0;
}
