// The key readers of types 1 and 2 on any bytes: the first byte picks the
// reader, the rest is the key buffer. Nothing may read past the buffer, and a
// key that is accepted must be usable.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ecckey.h"
#include "rsa1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    const uint8_t which = data[0] % 3;
    std::vector<uint8_t> buf(data + 1, data + size);
    const uint32_t len = static_cast<uint32_t>(buf.size());
    if (which == 0) {
        const int bits = EccKeyBitsOfIndex(buf[0] & 0x7F);
        if (bits == 0) return 0;
        EcKey key;
        EcGroup group;
        EcPoint gen, q;
        BigNum d;
        BigNumInit(&d);
        EcKeyInit(&key, &group);
        if (EcKeySetCurveId(&key, EccCurveIdOfBits(bits), &gen) == nullptr) abort();
        EcPointInit(&group, &q);
        key.pub_key = &q;
        key.priv_key = &d;
        int got = 0;
        if (EccReadPublicKey(&key, &got, buf.data(), len) == 0) {
            if (got != bits || !EcPointIsOnCurve(&group, &q)) abort();
            BigNum x;
            BigNumInit(&x);
            EcPointGetAffineCoordinates(&group, &q, &x, nullptr);
        }
    } else {
        BigNum nums[8];
        for (BigNum& b : nums) BigNumInit(&b);
        RsaKey key{&nums[0], &nums[1], &nums[2], &nums[3], &nums[4],
                   &nums[5], &nums[6], &nums[7], 1,        0};
        int bits = 0;
        const int rc = which == 1 ? RsaReadPublicKey(&key, &bits, buf.data(), len)
                                  : RsaReadPrivateKey(&key, &bits, buf.data(), len);
        if (rc == 0 && which == 1) {
            uint8_t in[16] = {'a', 'b'};
            uint8_t out[BIGNUM_BYTES];
            RsaPublicEncryptBlock(2, in, out, &key);
        }
    }
    return 0;
}
