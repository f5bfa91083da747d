// The XML reader on arbitrary bytes, then everything a reader of the tree
// does: every node's name and text and every attribute are read, and paths,
// numbered children and attributes are looked up by names the fuzzer picks
// (from the tree or its own). The writer then saves the tree and the saved
// text is read again. The first byte picks the
// code pages; the document's own bytes also drive the lookups.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "litexml/xml.h"
#include "xml_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const UINT nCodePage = (data[0] & 1) ? 65001 : 936;
    const char* pText = reinterpret_cast<const char*>(data + 1);
    const int nLength = static_cast<int>(size - 1);

    CXML doc(nullptr, 936);
    if (!doc.LoadFromBuffer(pText, nLength, nCodePage)) return 0;
    const XmlWalkCount count = XmlWalk(doc);

    FuzzedDataProvider choice(data + 1, size - 1);
    std::vector<std::string> names;
    XmlCollectNames(doc, nullptr, names, 64);
    for (int i = 0; i < 8 && choice.remaining_bytes() > 0; ++i) {
        const std::string strPath = XmlChoosePath(choice, names);
        HXMLNODE hFound = doc.FindItemByPath(strPath.c_str());
        if (hFound != nullptr) {
            doc.GetNodeText(hFound);
            for (HXMLATTRIB h = doc.GetFirstAttribute(hFound); h != nullptr;
                 h = doc.GetNextAttribute(h))
                doc.GetAttributeValue(hFound, doc.GetAttrName(h));
        }
        const std::string strName =
            names.empty() || choice.ConsumeBool()
                ? choice.ConsumeRandomLengthString(12)
                : names[choice.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
        HXMLNODE hStart = hFound != nullptr ? hFound : doc.GetRootElement();
        doc.GetNthChild(hStart, strName.c_str(), choice.ConsumeIntegralInRange<int>(-1, 4), FALSE);
        doc.FindItemByPathFrom(hStart, strPath.c_str());
        doc.GetAttributeValue(hStart, strName.c_str());
    }
    // Lookups never change the tree.
    if (XmlWalk(doc).nNodes != count.nNodes) abort();

    const UINT nFile = (data[0] & 2) ? 65001 : 936;
    int nNeed = 0;
    if (!doc.SaveToBuffer(nullptr, 0, &nNeed, nCodePage, nFile) || nNeed < 1) return 0;
    std::vector<char> out(static_cast<size_t>(nNeed));
    int nWritten = 0;
    if (doc.SaveToBuffer(out.data(), nNeed, &nWritten, nCodePage, nFile)) {
        if (nWritten > nNeed) __builtin_trap();
        CXML back(nullptr, 936);
        // The reader is lenient (a stray '&' in a tag, a second declaration),
        // so not every accepted text writes back into one it accepts again.
        if (back.LoadFromBuffer(out.data(), nWritten, nCodePage)) XmlWalk(back);
    }
    return 0;
}
