// Reads arbitrary bytes as a JSON document and uses the tree as a caller
// would: walks it, reads every value, looks members up by name and elements
// by index, copies it, measures and saves it in two file code pages, and
// reads the saved text back. The same bytes read from a file and, as a
// zero-terminated text, through JsonVariantParse must give the same tree.
// The first byte picks the text code page the bytes are said to be in.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "litejson/json.h"
#include "scratch_folder.h"

namespace {

void Walk(HJSONVARIANT h, int nDepth) {
    JsonVariantGetString(h, FALSE);
    JsonVariantGetBool(h);
    JsonVariantGetDouble(h);
    JsonVariantGetInt(h);
    JsonVariantGetName(h);
    CClibString text;
    JsonVariantWrite(text, h);
    const int nType = JsonVariantGetType(h);
    int nIndex = 0;
    for (POSITION pos = JsonVariantHasChildren(h); pos != nullptr; ++nIndex) {
        HJSONVARIANT hChild = JsonVariantGetNext(h, pos);
        if (hChild == nullptr) abort();
        // Found again by position and, in an object, by name (the first
        // member of that name, so never a later one).
        if (nIndex < 64) {
            HJSONVARIANT hItem = JsonVariantGetItem(h, nIndex, FALSE);
            if (hItem == nullptr) abort();
            JsonVariantRelease(hItem);
        }
        if (nType == JT_OBJECT && nIndex < 64) {
            LPCSTR lpszName = JsonVariantGetName(hChild);
            HJSONVARIANT hMember =
                lpszName != nullptr ? JsonVariantGetMember(h, lpszName, FALSE) : nullptr;
            if (lpszName != nullptr && hMember == nullptr) abort();
            JsonVariantRelease(hMember);
        }
        Walk(hChild, nDepth + 1);
        JsonVariantRelease(hChild);
    }
    if ((nType == JT_OBJECT || nType == JT_ARRAY) && nIndex != JsonVariantGetCount(h)) abort();
}

std::string Written(HJSONVARIANT h) {
    CClibString text;
    JsonVariantWrite(text, h);
    return std::string(text.GetText(), static_cast<size_t>(text.GetLength()));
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
    const std::string strTree = Written(doc.GetRoot());

    // The same bytes from a file.
    static const std::string strFile = fuzzscratch::Folder() + "fuzz.json";
    if (!fuzzscratch::WriteFile(strFile, data + 1, size - 1)) abort();
    CJson fromFile;
    if (!fromFile.LoadFromFile(strFile.c_str(), nTextCodePage, 936) ||
        Written(fromFile.GetRoot()) != strTree)
        abort();
    // And as a zero-terminated text, when the bytes hold no zero byte.
    if ((nTextCodePage == 936 || nTextCodePage == 65001) &&
        memchr(data + 1, 0, size - 1) == nullptr) {
        std::string strText(reinterpret_cast<const char*>(data + 1), size - 1);
        HJSONVARIANT hParsed = JsonVariantParse(strText.c_str(), nTextCodePage, 936);
        if (hParsed == nullptr || Written(hParsed) != strTree) abort();
        JsonVariantRelease(hParsed);
    }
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
