// Walks a whole XML tree the way a reader of the document would: every
// node's type, name and text, every attribute by handle and by name. Texts
// are measured, so a dangling or unterminated one is caught by the sanitizer.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "litexml/xml.h"

struct XmlWalkCount {
    size_t nNodes = 0;
    size_t nAttributes = 0;
    size_t nTextBytes = 0;
};

inline void XmlWalkNode(CXMLCore& doc, HXMLNODE hNode, int nDepth, XmlWalkCount& count) {
    if (nDepth > 4096) abort();
    ++count.nNodes;
    doc.GetNodeType(hNode);
    LPCSTR lpszName = doc.GetNodeName(hNode);
    LPCSTR lpszText = doc.GetNodeText(hNode);
    if (lpszName != nullptr) count.nTextBytes += strlen(lpszName);
    if (lpszText != nullptr) count.nTextBytes += strlen(lpszText);
    for (HXMLATTRIB h = doc.GetFirstAttribute(hNode); h != nullptr; h = doc.GetNextAttribute(h)) {
        ++count.nAttributes;
        LPCSTR lpszAttr = doc.GetAttrName(h);
        LPCSTR lpszValue = doc.GetAttrValue(h);
        if (lpszValue != nullptr) count.nTextBytes += strlen(lpszValue);
        // Looked up by its name, an attribute that exists is found.
        if (lpszAttr != nullptr && doc.FindAttribute(hNode, lpszAttr) == nullptr) abort();
    }
    for (HXMLNODE h = doc.GetFirstChild(hNode); h != nullptr; h = doc.GetNextSibling(h)) {
        if (doc.GetParent(h) != hNode) abort();
        XmlWalkNode(doc, h, nDepth + 1, count);
    }
}

inline XmlWalkCount XmlWalk(CXMLCore& doc) {
    XmlWalkCount count;
    for (HXMLNODE h = doc.GetFirstChild(nullptr); h != nullptr; h = doc.GetNextSibling(h))
        XmlWalkNode(doc, h, 0, count);
    return count;
}

// Element names of the tree (at most nMax), for lookups that should hit.
inline void XmlCollectNames(CXMLCore& doc, HXMLNODE hNode, std::vector<std::string>& names,
                            size_t nMax) {
    for (HXMLNODE h = doc.GetFirstChild(hNode); h != nullptr && names.size() < nMax;
         h = doc.GetNextSibling(h)) {
        const DWORD nType = doc.GetNodeType(h);
        if (nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY) {
            names.emplace_back(doc.GetNodeName(h));
            XmlCollectNames(doc, h, names, nMax);
        }
    }
}

// A slash path of one to four steps, each step a name of the tree or a text
// of the fuzzer, after "/", "//" or nothing as the fuzzer picks.
inline std::string XmlChoosePath(FuzzedDataProvider& choice,
                                 const std::vector<std::string>& names) {
    static const char* const kLeads[] = {"", "/", "//"};
    std::string strPath = kLeads[choice.ConsumeIntegralInRange<int>(0, 2)];
    const int nSteps = choice.ConsumeIntegralInRange<int>(1, 4);
    for (int i = 0; i < nSteps; ++i) {
        if (i > 0) strPath += '/';
        if (!names.empty() && choice.ConsumeBool())
            strPath += names[choice.ConsumeIntegralInRange<size_t>(0, names.size() - 1)];
        else
            strPath += choice.ConsumeRandomLengthString(12);
    }
    return strPath;
}
