#include "engine_cfg_document.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "value/value.h"

struct EngineCfgDocument::Doc {
    xmlDocPtr pDoc = nullptr;
    ~Doc() {
        if (pDoc != nullptr) xmlFreeDoc(pDoc);
    }
};

namespace {

std::string Attribute(xmlNodePtr pNode, const char* lpszName) {
    xmlChar* p = xmlGetProp(pNode, reinterpret_cast<const xmlChar*>(lpszName));
    if (p == nullptr) return std::string();
    std::string s(reinterpret_cast<const char*>(p));
    xmlFree(p);
    return s;
}

int IntAttribute(xmlNodePtr pNode, const char* lpszName) {
    return (int)platform::TextIntegerValue(Attribute(pNode, lpszName));
}

bool IsElement(xmlNodePtr p, const char* lpszName) {
    return p->type == XML_ELEMENT_NODE &&
           xmlStrcmp(p->name, reinterpret_cast<const xmlChar*>(lpszName)) == 0;
}

// Every "Cluster" element of the document, in document order.
template <class Fn>
bool EachCluster(xmlNodePtr pNode, Fn& fn) {
    for (xmlNodePtr p = pNode; p != nullptr; p = p->next) {
        if (IsElement(p, "Cluster") && fn(p)) return true;
        if (p->children != nullptr && EachCluster(p->children, fn)) return true;
    }
    return false;
}

// {"ip", "port"} of a host element with both, else null.
platform::Value AddressOf(xmlNodePtr pHost) {
    std::string ip = Attribute(pHost, "Addr"), port = Attribute(pHost, "Port");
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
    xmlDocPtr pDoc = xmlReadMemory(text.data(), (int)text.size(), "roved.xml", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (pDoc == nullptr) return false;
    m_pDoc = std::make_unique<Doc>();
    m_pDoc->pDoc = pDoc;
    return true;
}

platform::Value EngineCfgDocument::HostAddress(int nClusterID, int nHostID) const {
    if (!m_pDoc) return platform::Value();
    platform::Value found;
    auto fn = [&](xmlNodePtr pCluster) {
        if (IntAttribute(pCluster, "ID") != nClusterID) return false;
        for (xmlNodePtr p = pCluster->children; p != nullptr; p = p->next) {
            if (!IsElement(p, "Host") || IntAttribute(p, "ID") != nHostID) continue;
            found = AddressOf(p);
            if (!found.IsNull()) return true;
        }
        return false;
    };
    EachCluster(xmlDocGetRootElement(m_pDoc->pDoc), fn);
    return found;
}

platform::Value EngineCfgDocument::ClusterAddresses(int nClusterID) const {
    if (!m_pDoc) return platform::Value();
    xmlNodePtr pFound = nullptr;
    auto fn = [&](xmlNodePtr pCluster) {
        if (IntAttribute(pCluster, "ID") != nClusterID) return false;
        pFound = pCluster;
        return true;
    };
    EachCluster(xmlDocGetRootElement(m_pDoc->pDoc), fn);
    if (pFound == nullptr) return platform::Value();
    platform::Array hosts;
    for (xmlNodePtr p = pFound->children; p != nullptr; p = p->next) {
        if (!IsElement(p, "Host")) continue;
        platform::Value address = AddressOf(p);
        if (!address.IsNull()) hosts.push_back(std::move(address));
    }
    return platform::Value(std::move(hosts));
}
