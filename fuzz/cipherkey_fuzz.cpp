// Keys of any content for the symmetric ciphers: the session cipher
// selector (TSessionRender::SetKey, every mode), the IX secure-value key
// (IXSetKey) and the DES family's key text (DesSetKey, every mode). The
// first byte picks the cipher and mode, the next byte the key length, then
// come the key and the data. Whatever the key, keying must not read past it,
// a keyed cipher must decipher what it enciphered, and the IX key keeps no
// context it replaced.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"
#include "tdes.h"
#include "tsessionrender.h"

namespace {

void SessionRender(DWORD mode, const std::vector<BYTE>& key, const std::vector<BYTE>& text) {
    TSessionRender render;
    render.SetMode(mode);
    // The key buffer is exactly as long as the length given.
    const int keyed = render.SetKey(key.empty() ? nullptr : key.data(), (int)key.size());
    if (keyed != 0 && keyed != 1) abort();
    if (keyed == 0 || text.empty()) return;
    const DWORD room = (DWORD)text.size() + 64;
    std::vector<BYTE> enc(room);
    std::vector<BYTE> input(text);
    const int e = render.Encrypt(input.data(), (DWORD)text.size(), enc.data(), room);
    if (e <= 0 || e > (int)room) abort();
    std::vector<BYTE> dec(text.size());
    if (render.Decrypt(enc.data(), (DWORD)e, dec.data(), (DWORD)dec.size()) != (int)text.size() ||
        memcmp(dec.data(), text.data(), text.size()) != 0)
        abort();
}

void DesKey(DWORD mode, const std::string& keyText, const std::vector<BYTE>& text) {
    DesContext des;
    memset(&des, 0, sizeof(des));
    DesSetKey(&des, keyText.c_str(), mode);
    const DWORD unit = DesKeyLength(&des);
    if (unit != 8 && unit != 16 && unit != 24) abort();
    std::vector<BYTE> buf(text);
    buf.resize((buf.size() + unit - 1) / unit * unit, 0);
    std::vector<BYTE> plain(buf);
    if (DesEncrypt(&des, buf.data(), (DWORD)buf.size()) != 1) abort();
    if (DesDecrypt(&des, buf.data(), (DWORD)buf.size()) != 1 || buf != plain) abort();
    // A length that is not a whole number of units is refused untouched.
    if (!buf.empty() && DesEncrypt(&des, buf.data(), (DWORD)buf.size() - 1) != 0) abort();
}

void IXKey(const std::string& keyText, const std::vector<BYTE>& text) {
    IXKeyInit();
    const BOOL set = IXSetKey(keyText.c_str());
    if (keyText.empty() == (set != FALSE)) abort();
    if (set && !text.empty() && text.size() < 4096) {
        // A secure value enciphered with the key deciphers with it.
        CIXCommon ix;
        std::vector<char> encoded(text.size() * 4 + 128);
        DWORD written = 0, needed = 0, fatal = 0;
        if (ix.IXTryEncode(text.data(), (WORD)text.size(), TRUE, FALSE, TRUE, encoded.data(),
                           (DWORD)encoded.size(), &written, &needed, &fatal)) {
            std::vector<BYTE> back(text.size() + 16);
            WORD length = 0;
            if (!ix.IXDecode(encoded.data(), written, TRUE, FALSE, TRUE, back.data(),
                             (WORD)back.size(), &length) ||
                length != text.size() || memcmp(back.data(), text.data(), length) != 0)
                abort();
        }
    }
    IXSetKey(nullptr);
    // A re-key frees the context it replaced: only the current one is kept.
    if (IXKeyContextsAlive() != 1) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 8192) return 0;
    const BYTE choice = data[0];
    const size_t keyLength = data[1] < size - 2 ? data[1] : size - 2;
    std::vector<BYTE> key(data + 2, data + 2 + keyLength);
    std::vector<BYTE> text(data + 2 + keyLength, data + size);
    // Key texts end at their first zero byte, as a C caller's would.
    const char* pKey = reinterpret_cast<const char*>(data + 2);
    std::string keyText(pKey, strnlen(pKey, keyLength));
    switch (choice % 3) {
        case 0:
            SessionRender((choice / 3) % 11, key, text);
            break;
        case 1:
            DesKey((choice / 3) % 5, keyText, text);
            break;
        default:
            IXKey(keyText, text);
            break;
    }
    return 0;
}
