// URL and JSON-string decoding, key lookup and field splitting of any text,
// into buffers of exact size so that a write past the size is caught.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safevcrt_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    size_t len = strlen(text.data());

    for (int n : {1, 2, 7, int(len), int(len) + 1}) {
        if (n < 1) continue;
        std::vector<char> out(static_cast<size_t>(n));
        int got = UrlDecode(text.data(), out.data(), n);
        if (got < -1 || got >= n) abort();
        if (got >= 0 && strlen(out.data()) > size_t(got)) abort();
        JsonUnescape(text.data(), out.data(), n);
        if (memchr(out.data(), 0, size_t(n)) == NULL) abort();
        got = JsonEscape(text.data(), out.data(), n);
        if (got < -1 || got > n) abort();
        GetKeyValue(text.data(), out.data(), n, "a", ";", '=');
        GetField(text.data(), out.data(), n, 3, ',');
    }

    // Encoding and decoding give the text back.
    std::vector<char> coded(3 * len + 1), back(len + 1);
    if (UrlEncode(text.data(), coded.data(), int(coded.size())) < 0) abort();
    if (UrlDecode(coded.data(), back.data(), int(back.size())) != int(len)) abort();
    if (memcmp(back.data(), text.data(), len + 1) != 0) abort();

    std::vector<char> copy(text);
    LPSTR fields[16];
    int n = SplitFields(copy.data(), '|', TRUE, fields, 16);
    if (n < -1 || n > 16) abort();
    copy = text;
    n = SplitFieldsBy(copy.data(), "||", TRUE, fields, 16);
    if (n < -1 || n > 16) abort();
    WildcardMatch("some*text?", text.data());
    return 0;
}
