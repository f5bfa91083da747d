// An XML document of any content used as a settings profile. The fuzzer
// picks the calls, section names, slash paths, key and attribute names,
// enumeration patterns and buffer sizes; names are taken from the tree or
// from the input. A profile opened for reading must leave the tree as it
// was; one opened for writing creates what it is asked for. Every text read
// must end inside the caller's buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "litexml/xmlprofile.h"
#include "xml_walk.h"

namespace {

std::string ChooseName(FuzzedDataProvider& choice, const std::vector<std::string>& names) {
    if (!names.empty() && choice.ConsumeBool())
        return names[choice.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
    return choice.ConsumeRandomLengthString(16);
}

// A text read into a buffer of nSize bytes ends inside it and leaves the
// bytes after it alone.
void ReadString(CXMLProfileSection& section, const std::string& strKey, const std::string& strAttr,
                int nSize, bool bOwnAttribute) {
    std::vector<char> buffer(static_cast<size_t>(nSize) + 1, '\x55');
    if (bOwnAttribute)
        section.GetString(strAttr.c_str(), buffer.data(), nSize, "default");
    else
        section.GetString(strKey.c_str(), strAttr.empty() ? nullptr : strAttr.c_str(),
                          buffer.data(), nSize, "default");
    if (buffer[static_cast<size_t>(nSize)] != '\x55') abort();
    if (nSize > 0 && memchr(buffer.data(), '\0', static_cast<size_t>(nSize)) == nullptr) abort();
}

void ReadNumbers(CXMLProfileSection& section, const std::string& strKey,
                 const std::string& strAttr) {
    LPCSTR lpszKey = strKey.c_str();
    LPCSTR lpszAttr = strAttr.empty() ? nullptr : strAttr.c_str();
    WORD w = 0;
    LONG l = 0;
    DWORD dw = 0;
    UINT u = 0;
    BYTE b = 0;
    // A value that is absent gives the default and 0.
    if (section.GetWord(lpszKey, lpszAttr, &w, 7) == 0 && w != 7) abort();
    if (section.GetLong(lpszKey, lpszAttr, &l, -7) == 0 && l != -7) abort();
    section.GetDword(lpszKey, lpszAttr, &dw, 7);
    section.GetUInt(lpszKey, lpszAttr, &u, 7);
    if (section.GetBool(lpszKey, lpszAttr, &b, 2) == 0 && b != 2) abort();
    if (section.GetBool(lpszKey, lpszAttr, &b, 2) != 0 && b > 1) abort();
    section.GetLong(lpszAttr, &l, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    const BOOL bLoading = (data[0] & 1) != 0;
    const DWORD dwOptions = (data[0] >> 1) & 3;
    const UINT nCodePage = (data[0] & 8) ? 65001 : 936;
    CXML doc(nullptr, 936);
    if (!doc.LoadFromBuffer(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1),
                            nCodePage))
        return 0;
    const XmlWalkCount before = XmlWalk(doc);
    std::vector<std::string> names;
    XmlCollectNames(doc, nullptr, names, 64);

    // The document's own bytes pick the calls.
    FuzzedDataProvider choice(data + 1, size - 1);
    CXMLProfile profile(&doc, bLoading, dwOptions);
    for (int i = 0; i < 12 && choice.remaining_bytes() > 0; ++i) {
        const DWORD dwFlags = choice.ConsumeBool() ? 2 : 0;
        CXMLProfileSection section(nullptr, nullptr, nullptr);
        switch (choice.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                section = profile.GetSection(ChooseName(choice, names).c_str(), dwFlags);
                break;
            case 1:
                section = profile.GetSectionByPath(XmlChoosePath(choice, names).c_str(), dwFlags);
                break;
            default:
                section = profile.GetRootSection();
                break;
        }
        if (choice.ConsumeBool())
            section = section.GetKey(ChooseName(choice, names).c_str(), dwFlags);
        const std::string strKey = ChooseName(choice, names);
        const std::string strAttr =
            choice.ConsumeBool() ? std::string() : ChooseName(choice, names);
        const int nSize = choice.ConsumeIntegralInRange<int>(0, 300);
        ReadString(section, strKey, strAttr, nSize, choice.ConsumeBool());
        ReadNumbers(section, strKey, strAttr);

        // Enumeration: wildcards only when reading (a writer creates the
        // elements it counts, which takes a plain name).
        // The pattern as the C text the call sees (up to a zero byte); an
        // empty one stands for every child.
        std::string strPattern = ChooseName(choice, names).c_str();
        if (bLoading && choice.ConsumeBool()) strPattern += choice.ConsumeBool() ? "*" : "?";
        if (!bLoading && strPattern.find_first_of("*?") != std::string::npos) continue;
        const int nCount = choice.ConsumeIntegralInRange<int>(-1, 4);
        CXMLProfileEnumerator items = section.Enumerate(strPattern.c_str(), nCount);
        if (!bLoading && nCount >= 0 && section.GetElement() != nullptr && !strPattern.empty() &&
            items.GetCount() != nCount)
            abort();
        int nWalked = 0;
        for (HXMLNODE pos = items.First(); pos != nullptr;) {
            CXMLProfileSection item = items.Next(pos);
            if (item.GetElement() == nullptr) abort();
            ReadString(item, strKey, strAttr, 32, true);
            if (++nWalked > items.GetCount()) abort();
        }
        if (nWalked != items.GetCount()) abort();
    }
    const XmlWalkCount after = XmlWalk(doc);
    if (bLoading && after.nNodes != before.nNodes) abort();
    return 0;
}
