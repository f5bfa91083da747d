// The enciphered XML file form on arbitrary bytes. With the first byte even
// the rest is the file as it is (header checks, deciphering garbage); with it
// odd the rest is enciphered here into a well-formed file, so that the
// deciphered text reaches the parser. With bit 0x40 of the first byte set,
// the key text is taken from the input too: it runs up to the first zero
// byte (at most 64 bytes) and the file follows it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "litexml/xml.h"
#include "tdes.h"
#include "xmlcipher.h"

namespace {

const char kKey[] = "fuzz key";

std::string Encipher(const char* lpszKey, const uint8_t* p, size_t n) {
    size_t nBody = (n + 23) / 24 * 24;
    std::string body(reinterpret_cast<const char*>(p), n);
    body.resize(nBody, '\0');
    DesContext ctx;
    DesInit(&ctx, lpszKey, 3);
    DesEncrypt(&ctx, reinterpret_cast<BYTE*>(body.data()), static_cast<DWORD>(nBody));
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(n >> (8 * i));
    return out + body;
}

// The scratch file of every run, removed at exit.
struct ScratchFile {
    ScratchFile() {
        XmlInstallDesCipher();
        char szPath[] = "/tmp/xmlcipherfuzz-XXXXXX";
        int fd = mkstemp(szPath);
        if (fd < 0) abort();
        close(fd);
        path = szPath;
    }
    ~ScratchFile() { unlink(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFile scratch;
    const std::string& path = scratch.path;
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t options = data[0];
    data++;
    size--;
    std::string key = kKey;
    if (options & 0x40) {
        const size_t n = strnlen(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
        key.assign(reinterpret_cast<const char*>(data), n);
        const size_t skip = n < size ? n + 1 : n;
        data += skip;
        size -= skip;
    }
    std::string file = (options & 1) ? Encipher(key.c_str(), data, size)
                                     : std::string(reinterpret_cast<const char*>(data), size);
    FILE* pFile = fopen(path.c_str(), "wb");
    if (pFile == nullptr) return 0;
    fwrite(file.data(), 1, file.size(), pFile);
    fclose(pFile);
    CXML doc(nullptr, 936);
    doc.LoadFromFile(path.c_str(), key.c_str(), 936);
    return 0;
}
