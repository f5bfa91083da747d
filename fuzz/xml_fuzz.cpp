// The XML reader on arbitrary bytes, then the writer over whatever tree it
// built, and the written text read again. The first byte picks the code page
// that Unicode input is converted into.
#include <cstdint>
#include <string>
#include <vector>

#include "litexml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const UINT nCodePage = (data[0] & 1) ? 65001 : 936;
    const char* pText = reinterpret_cast<const char*>(data + 1);
    const int nLength = static_cast<int>(size - 1);

    CXML doc(nullptr, 936);
    if (!doc.LoadFromBuffer(pText, nLength, nCodePage)) return 0;
    doc.FindItemByPath("//a/b");
    doc.GetNthChild(doc.GetRootElement(), "a", 1, FALSE);

    const UINT nFile = (data[0] & 2) ? 65001 : 936;
    int nNeed = 0;
    if (!doc.SaveToBuffer(nullptr, 0, &nNeed, nCodePage, nFile) || nNeed < 1) return 0;
    std::vector<char> out(static_cast<size_t>(nNeed));
    int nWritten = 0;
    if (doc.SaveToBuffer(out.data(), nNeed, &nWritten, nCodePage, nFile)) {
        if (nWritten > nNeed) __builtin_trap();
        CXML back(nullptr, 936);
        back.LoadFromBuffer(out.data(), nWritten, nCodePage);
    }
    return 0;
}
