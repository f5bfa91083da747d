// Writes an XML document's tree as one line per node (type, name or text,
// attributes in order), so that tests can compare whole trees at once.
#pragma once

#include <string>

#include "litexml/xml.h"

inline void XmlDumpNode(CXMLCore& doc, HXMLNODE hNode, int nDepth, std::string& out) {
    // The XML declaration is bookkeeping of the writer, not content.
    if (doc.GetNodeType(hNode) == XMLNODE_PI && std::string(doc.GetNodeName(hNode)) == "xml") {
        return;
    }
    out.append(static_cast<size_t>(nDepth) * 2, ' ');
    out += std::to_string(doc.GetNodeType(hNode));
    out += ' ';
    out += doc.GetNodeName(hNode);
    for (HXMLATTRIB h = doc.GetFirstAttribute(hNode); h != nullptr; h = doc.GetNextAttribute(h)) {
        out += " @";
        out += doc.GetAttrName(h);
        out += "=[";
        out += doc.GetAttrValue(h);
        out += "]";
    }
    out += '\n';
    for (HXMLNODE h = doc.GetFirstChild(hNode); h != nullptr; h = doc.GetNextSibling(h)) {
        XmlDumpNode(doc, h, nDepth + 1, out);
    }
}

inline std::string XmlDump(CXMLCore& doc) {
    std::string out;
    for (HXMLNODE h = doc.GetFirstChild(nullptr); h != nullptr; h = doc.GetNextSibling(h)) {
        XmlDumpNode(doc, h, 0, out);
    }
    return out;
}
