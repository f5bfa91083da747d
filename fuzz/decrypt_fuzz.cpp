// Deciphering arbitrary bytes with every session cipher mode: no result may
// exceed the output's capacity or the input, nothing may be written past the
// output, and enciphering the same bytes must decipher back to them. The
// ciphers are keyed with a fixed key, or, when bit 0x40 of the first byte is
// set, with a key of the input: its length follows in the second byte (1 to
// 40 bytes), then the key, then the bytes to decipher.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tsessionrender.h"

namespace {

constexpr DWORD kModes = 10;

TSessionRender* Renders() {
    static TSessionRender renders[kModes];
    static bool keyed = false;
    if (!keyed) {
        static const BYTE key[24] = "fuzzing key of 23 bytes";
        for (DWORD mode = 0; mode < kModes; ++mode) {
            renders[mode].SetMode(mode);
            if (!renders[mode].SetKey(key, sizeof(key))) abort();
        }
        keyed = true;
    }
    return renders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    TSessionRender* renders = Renders();
    TSessionRender keyed[kModes];
    bool usable[kModes];
    for (bool& b : usable) b = true;
    if (size >= 2 && (data[0] & 0x40)) {
        const size_t keyWanted = 1 + data[1] % 40u;
        const size_t keyLength = keyWanted < size - 2 ? keyWanted : size - 2;
        if (keyLength == 0) return 0;
        std::unique_ptr<BYTE[]> key(new BYTE[keyLength]);
        memcpy(key.get(), data + 2, keyLength);
        for (DWORD mode = 0; mode < kModes; ++mode) {
            keyed[mode].SetMode(mode);
            usable[mode] = keyed[mode].SetKey(key.get(), (int)keyLength) == 1;
        }
        renders = keyed;
        data += 2 + keyLength;
        size -= 2 + keyLength;
    }
    // The first byte, when there is one, picks a capacity below the input's
    // length so the capacity checks are exercised too.
    const DWORD n = (DWORD)size;
    const DWORD capacity = size > 0 && (data[0] & 1) ? data[0] % (n + 1) : n;
    std::unique_ptr<BYTE[]> input(new BYTE[n + 1]);
    memcpy(input.get(), data, n);

    for (DWORD mode = 0; mode < kModes; ++mode) {
        if (!usable[mode]) continue;
        TSessionRender& r = renders[mode];
        std::unique_ptr<BYTE[]> out(new BYTE[capacity + 1]);
        int m = r.Decrypt(input.get(), n, out.get(), capacity);
        if (m > (int)capacity || m > (int)n) abort();

        // In place over a copy of the input.
        std::unique_ptr<BYTE[]> copy(new BYTE[n + 1]);
        memcpy(copy.get(), data, n);
        int inPlace = r.Decrypt(copy.get(), n, nullptr, capacity);
        if (inPlace != m) abort();
        if (m > 0 && memcmp(copy.get(), out.get(), m) != 0) abort();

        // Round trip of the input as plaintext.
        const DWORD room = n + 36;
        std::unique_ptr<BYTE[]> enc(new BYTE[room]);
        int e = r.Encrypt(input.get(), n, enc.get(), room);
        if (n > 0 && e <= (int)n) abort();
        if (n == 0 && e != 0) abort();
        if (e > 0) {
            std::unique_ptr<BYTE[]> dec(new BYTE[n]);
            if (r.Decrypt(enc.get(), (DWORD)e, dec.get(), n) != (int)n) abort();
            if (memcmp(dec.get(), data, n) != 0) abort();
        }
    }
    return 0;
}
