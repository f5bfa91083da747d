// INI text of any content imported into an XML document, straight below the
// root element or into a profile section the fuzzer names. The imported
// sections and keys are then read back through the profile (every key's
// "Val"), the whole tree is walked, and the document is saved and read again.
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

// Reads every key of every section below hParent through the profile: the
// value must fit the buffer and end inside it.
void ReadBack(CXMLProfile& profile, CXML& doc, HXMLNODE hParent) {
    for (HXMLNODE hSection = doc.GetFirstChild(hParent); hSection != nullptr;
         hSection = doc.GetNextSibling(hSection)) {
        CXMLProfileSection section(&profile, hSection, nullptr);
        for (HXMLNODE hKey = doc.GetFirstChild(hSection); hKey != nullptr;
             hKey = doc.GetNextSibling(hKey)) {
            LPCSTR lpszKey = doc.GetNodeName(hKey);
            if (doc.GetAttributeValue(hKey, "Val") == nullptr) abort();
            char szValue[64];
            memset(szValue, 0x55, sizeof(szValue));
            if (section.GetString(lpszKey, nullptr, szValue, 16, "none") != 1) abort();
            if (memchr(szValue, '\0', 16) == nullptr || szValue[16] != 0x55) abort();
            LONG nValue = 0;
            section.GetLong(lpszKey, nullptr, &nValue, -1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    FuzzedDataProvider input(data, size);
    const UINT nTextCodePage = input.ConsumeBool() ? 65001 : 936;
    const UINT nFileCodePage = input.ConsumeBool() ? 65001 : 936;
    const bool bIntoSection = input.ConsumeBool();
    const std::string strPath = input.ConsumeRandomLengthString(32);
    const std::string strText = input.ConsumeRemainingBytesAsString();

    CXML doc("Profile", nFileCodePage);
    CXMLProfile profile(&doc, FALSE, 0);
    HXMLNODE hParent = doc.GetRootElement();
    if (hParent == nullptr) abort();
    int nImported = 0;
    if (bIntoSection) {
        CXMLProfileSection section = profile.GetSectionByPath(strPath.c_str(), 2);
        hParent = section.GetElement();
        nImported =
            section.ImportIni(strText.data(), static_cast<int>(strText.size()), nTextCodePage);
        if (hParent == nullptr && nImported != 0) abort();
    } else {
        nImported =
            doc.ImportIni(hParent, strText.data(), static_cast<int>(strText.size()), nTextCodePage);
    }
    if (strText.empty() && nImported != 0) abort();
    XmlWalk(doc);
    if (hParent != nullptr) {
        CXMLProfile reader(&doc, TRUE, 0);
        ReadBack(reader, doc, hParent);
    }

    int nNeed = 0;
    if (!doc.SaveToBuffer(nullptr, 0, &nNeed, 936, nFileCodePage) || nNeed < 1) return 0;
    std::vector<char> out(static_cast<size_t>(nNeed));
    int nWritten = 0;
    if (!doc.SaveToBuffer(out.data(), nNeed, &nWritten, 936, nFileCodePage) || nWritten > nNeed)
        abort();
    CXML back(nullptr, 936);
    if (back.LoadFromBuffer(out.data(), nWritten, 936)) XmlWalk(back);
    return 0;
}
