// TSessionRender: session cipher mode to keyed cipher object.
#include "tsessionrender.h"

#include <cstring>
#include <new>

#include "t3des.h"
#include "tblowfis.h"
#include "tidea.h"
#include "trc2.h"
#include "trc5.h"
#include "trc6.h"

namespace {

constexpr DWORD kMaxMode = 9;
constexpr int kRc2MaxKey = 128;
constexpr int kRc2EffectiveBits = 1024;
constexpr int kRc5Rounds = 12;
constexpr int kRc6Rounds = 20;

// The DES mode behind session modes 5 to 8.
DWORD DesModeOf(DWORD mode) { return 8 - mode; }

TBlockTransformation* MakeCipher(DWORD mode, const BYTE* key, int keyLength) {
    switch (mode) {
        case 0:
        case 1: {
            int n = keyLength < kRc2MaxKey ? keyLength : kRc2MaxKey;
            if (n < 1) return nullptr;
            return new (std::nothrow) TRC2(key, n, kRc2EffectiveBits);
        }
        case 2:
            if (keyLength < 1) return nullptr;
            return new (std::nothrow) TRC5(key, keyLength, kRc5Rounds);
        case 3:
            if (keyLength < 1) return nullptr;
            return new (std::nothrow) TRC6(key, keyLength, kRc6Rounds);
        case 4: {
            // At most the key's own bytes go into a zeroed 16-byte key.
            BYTE k[16] = {};
            if (keyLength > 0) memcpy(k, key, keyLength < 16 ? keyLength : 16);
            TBlockTransformation* c = new (std::nothrow) TIDEA(k);
            explicit_bzero(k, sizeof(k));
            return c;
        }
        case 5:
        case 6:
        case 7:
        case 8:
            return new (std::nothrow) T3DES(DesModeOf(mode), key, keyLength);
        case 9: {
            SHORT n = (SHORT)keyLength;
            if (n < 1) return nullptr;
            return new (std::nothrow) TBLOWFIS(key, n);
        }
        default:
            return nullptr;
    }
}

}  // namespace

TSessionRender::TSessionRender() : mode(0), cipher(nullptr) {}

TSessionRender::~TSessionRender() { delete cipher; }

int TSessionRender::SetMode(DWORD newMode) {
    delete cipher;
    cipher = nullptr;
    mode = newMode;
    return 1;
}

int TSessionRender::SetKey(const BYTE* key, int keyLength) {
    delete cipher;
    cipher = nullptr;
    if (mode > kMaxMode || key == nullptr) return 0;
    cipher = MakeCipher(mode, key, keyLength);
    return cipher != nullptr ? 1 : 0;
}

int TSessionRender::Encrypt(BYTE* input, DWORD length, BYTE* output, DWORD capacity) {
    if (mode > kMaxMode) return 0;
    if (cipher == nullptr) return length == 0 ? 0 : -1;
    return cipher->Encrypt(input, length, output != nullptr ? output : input, capacity);
}

int TSessionRender::Decrypt(BYTE* input, DWORD length, BYTE* output, DWORD capacity) {
    if (mode > kMaxMode) return 0;
    if (cipher == nullptr) return length == 0 ? 0 : -1;
    return cipher->Decrypt(input, length, output != nullptr ? output : input, capacity);
}
