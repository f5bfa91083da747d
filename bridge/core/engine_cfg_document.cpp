#include "engine_cfg_document.h"

#include <cstring>

#include "litexml/xml.h"
#include "value/value.h"

// The text reaches the bridge decoded to UTF-8; the document keeps it so.
struct EngineCfgDocument::Doc {
    CXML xml{"TAEngine", 65001};
};

namespace {

// Names compare exactly, as the configuration writes them (the document's
// own look-ups ignore case).
bool IsElement(CXML& doc, HXMLNODE h, const char* lpszName) {
    const DWORD nType = doc.GetNodeType(h);
    return (nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY) &&
           strcmp(doc.GetNodeName(h), lpszName) == 0;
}

std::string Attribute(CXML& doc, HXMLNODE h, const char* lpszName) {
    for (HXMLATTRIB a = doc.GetFirstAttribute(h); a != nullptr; a = doc.GetNextAttribute(a))
        if (strcmp(doc.GetAttrName(a), lpszName) == 0) return doc.GetAttrValue(a);
    return std::string();
}

int IntAttribute(CXML& doc, HXMLNODE h, const char* lpszName) {
    return (int)platform::TextIntegerValue(Attribute(doc, h, lpszName));
}

// Every "Cluster" element of the document at any depth, in document order,
// until fn answers true.
template <class Fn>
bool EachCluster(CXML& doc, HXMLNODE hFirst, Fn& fn) {
    for (HXMLNODE h = hFirst; h != nullptr; h = doc.GetNextSibling(h)) {
        if (IsElement(doc, h, "Cluster") && fn(h)) return true;
        if (EachCluster(doc, doc.GetFirstChild(h), fn)) return true;
    }
    return false;
}

// {"ip", "port"} of a host element with both, else null.
platform::Value AddressOf(CXML& doc, HXMLNODE hHost) {
    std::string ip = Attribute(doc, hHost, "Addr"), port = Attribute(doc, hHost, "Port");
    if (ip.empty() || port.empty()) return platform::Value();
    return platform::Value(platform::Dictionary{{"ip", ip}, {"port", port}});
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

EngineCfgDocument::EngineCfgDocument() = default;
EngineCfgDocument::~EngineCfgDocument() = default;

bool EngineCfgDocument::Load(const std::string& original) {
    if (m_pDoc) return true;
    if (original.empty()) return false;
    std::string text = original;
    ReplaceAll(text, "gb2312", "UTF-8");
    ReplaceAll(text, "GB2312", "UTF-8");
    auto pDoc = std::make_unique<Doc>();
    // A text without an element is no configuration: nothing is kept, so a
    // later query reads the configuration again.
    if (!pDoc->xml.LoadFromBuffer(text.data(), (int)text.size(), 65001) ||
        pDoc->xml.GetRootElement() == nullptr)
        return false;
    m_pDoc = std::move(pDoc);
    return true;
}

platform::Value EngineCfgDocument::HostAddress(int nClusterID, int nHostID) const {
    if (!m_pDoc) return platform::Value();
    CXML& doc = m_pDoc->xml;
    platform::Value found;
    auto fn = [&](HXMLNODE hCluster) {
        if (IntAttribute(doc, hCluster, "ID") != nClusterID) return false;
        for (HXMLNODE h = doc.GetFirstChild(hCluster); h != nullptr; h = doc.GetNextSibling(h)) {
            if (!IsElement(doc, h, "Host") || IntAttribute(doc, h, "ID") != nHostID) continue;
            found = AddressOf(doc, h);
            if (!found.IsNull()) return true;
        }
        return false;
    };
    EachCluster(doc, doc.GetFirstChild(nullptr), fn);
    return found;
}

platform::Value EngineCfgDocument::ClusterAddresses(int nClusterID) const {
    if (!m_pDoc) return platform::Value();
    CXML& doc = m_pDoc->xml;
    HXMLNODE hFound = nullptr;
    auto fn = [&](HXMLNODE hCluster) {
        if (IntAttribute(doc, hCluster, "ID") != nClusterID) return false;
        hFound = hCluster;
        return true;
    };
    EachCluster(doc, doc.GetFirstChild(nullptr), fn);
    if (hFound == nullptr) return platform::Value();
    platform::Array hosts;
    for (HXMLNODE h = doc.GetFirstChild(hFound); h != nullptr; h = doc.GetNextSibling(h)) {
        if (!IsElement(doc, h, "Host")) continue;
        platform::Value address = AddressOf(doc, h);
        if (!address.IsNull()) hosts.push_back(std::move(address));
    }
    return platform::Value(std::move(hosts));
}
