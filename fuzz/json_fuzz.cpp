// Reads arbitrary bytes as a JSON document and uses the tree as a caller
// would: walks it, reads every value, copies it, measures and saves it in two
// file code pages, and reads the saved text back. The first byte picks the
// text code page the bytes are said to be in.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "litejson/json.h"

namespace {

void Walk(HJSONVARIANT h, int nDepth) {
    JsonVariantGetString(h, FALSE);
    JsonVariantGetBool(h);
    JsonVariantGetDouble(h);
    JsonVariantGetName(h);
    CClibString text;
    JsonVariantWrite(text, h);
    for (POSITION pos = JsonVariantHasChildren(h); pos != nullptr;) {
        HJSONVARIANT hChild = JsonVariantGetNext(h, pos);
        if (hChild == nullptr) abort();
        Walk(hChild, nDepth + 1);
        JsonVariantRelease(hChild);
    }
}

// Saves the document; the measured size must hold the text.
std::vector<char> Save(CJson& doc, int nFlags, UINT nFileCodePage) {
    int nSize = 0;
    if (!doc.SaveToBuffer(nFlags, nullptr, 0, &nSize, nFileCodePage, 936)) abort();
    std::vector<char> buffer(static_cast<size_t>(nSize) + 1);
    int nLength = 0;
    if (!doc.SaveToBuffer(nFlags, buffer.data(), nSize, &nLength, nFileCodePage, 936)) abort();
    if (nLength > nSize) abort();
    buffer.resize(static_cast<size_t>(nLength));
    return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    static const UINT kCodePages[] = {936, 65001, 1200, 1201};
    UINT nTextCodePage = kCodePages[data[0] & 3];
    int nFlags = (data[0] >> 2) & 3;
    CJson doc;
    if (!doc.Parse(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1),
                   nTextCodePage, 936)) {
        if (doc.GetRoot() != nullptr) abort();
        return 0;
    }
    Walk(doc.GetRoot(), 0);
    HJSONVARIANT hCopy = JsonVariantClone(doc.GetRoot());
    HJSONVARIANT hConverted = JsonVariantConvert(hCopy, JT_ARRAY);
    JsonVariantRelease(hConverted);
    JsonVariantRelease(hCopy);

    // Whatever the reader accepted, the writer's text reads back.
    std::vector<char> saved = Save(doc, nFlags, 936);
    CJson back;
    if (!back.Parse(saved.data(), static_cast<int>(saved.size()), 936, 936)) abort();
    Save(doc, nFlags, 65001);
    return 0;
}
