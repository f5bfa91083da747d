#include "config_xml.h"

#include <climits>
#include <cstring>
#include <new>
#include <optional>

#include "files/atomic_file.h"
#include "log/system_log.h"
#include "pack_paths.h"

namespace core {
namespace {

constexpr UINT kUtf8CodePage = 65001;

bool IsElement(CXML* pDoc, HXMLNODE h) {
    DWORD nType = pDoc->GetNodeType(h);
    return nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY || nType == XMLNODE_OPEN;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        i = j + 1;
    }
    return parts;
}

void ChildrenNamed(CXML* pDoc, HXMLNODE hParent, const std::string& name,
                   std::vector<HXMLNODE>& out) {
    for (HXMLNODE h = pDoc->GetFirstChild(hParent); h != nullptr; h = pDoc->GetNextSibling(h)) {
        if (!IsElement(pDoc, h)) continue;
        const char* psz = pDoc->GetNodeName(h);
        if (psz != nullptr && name == psz) out.push_back(h);
    }
}

// Every element named name below hParent (hParent excluded), in document
// order. Iterative, so a deep document cannot exhaust the stack.
void DescendantsNamed(CXML* pDoc, HXMLNODE hParent, const std::string& name,
                      std::vector<HXMLNODE>& out) {
    HXMLNODE h = pDoc->GetFirstChild(hParent);
    while (h != nullptr) {
        if (IsElement(pDoc, h)) {
            const char* psz = pDoc->GetNodeName(h);
            if (psz != nullptr && name == psz) out.push_back(h);
        }
        HXMLNODE hChild = pDoc->GetFirstChild(h);
        if (hChild != nullptr) {
            h = hChild;
            continue;
        }
        while (h != nullptr && h != hParent) {
            HXMLNODE hNext = pDoc->GetNextSibling(h);
            if (hNext != nullptr) {
                h = hNext;
                break;
            }
            h = pDoc->GetParent(h);
        }
        if (h == hParent) break;
    }
}

// Applies the steps of parts to the start set: each step selects children.
std::vector<HXMLNODE> Walk(CXML* pDoc, std::vector<HXMLNODE> current,
                           const std::vector<std::string>& parts, size_t first) {
    for (size_t i = first; i < parts.size() && !current.empty(); ++i) {
        std::vector<HXMLNODE> next;
        for (HXMLNODE h : current) ChildrenNamed(pDoc, h, parts[i], next);
        current.swap(next);
    }
    return current;
}

std::vector<XmlElement> Wrap(CXML* pDoc, const std::vector<HXMLNODE>& nodes) {
    std::vector<XmlElement> out;
    out.reserve(nodes.size());
    for (HXMLNODE h : nodes) out.emplace_back(pDoc, h);
    return out;
}

}  // namespace

int32_t LeadingInt32(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) bNegative = text[i++] == '-';
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        if (n > int64_t(INT_MAX) + 1) n = int64_t(INT_MAX) + 1;
    }
    if (bNegative) n = -n;
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return int32_t(n);
}

std::string XmlElement::Name() const {
    if (!IsValid()) return {};
    const char* psz = m_pDoc->GetNodeName(m_hNode);
    return psz != nullptr ? psz : "";
}

std::vector<XmlElement> XmlElement::Children() const {
    std::vector<XmlElement> out;
    if (!IsValid()) return out;
    for (HXMLNODE h = m_pDoc->GetFirstChild(m_hNode); h != nullptr; h = m_pDoc->GetNextSibling(h))
        if (IsElement(m_pDoc, h)) out.emplace_back(m_pDoc, h);
    return out;
}

std::vector<XmlElement> XmlElement::Select(std::string_view path) const {
    if (!IsValid()) return {};
    return Wrap(m_pDoc, Walk(m_pDoc, {m_hNode}, SplitPath(path), 0));
}

std::string XmlElement::GetAttributeStringValue(std::string_view name) const {
    if (!IsValid()) return {};
    std::string key(name);
    HXMLATTRIB h = m_pDoc->FindAttribute(m_hNode, key.c_str());
    if (h == nullptr) return {};
    const char* psz = m_pDoc->GetAttrValue(h);
    return psz != nullptr ? psz : "";
}

std::string XmlElement::GetAttributeStringValueExact(std::string_view name) const {
    if (!IsValid()) return {};
    for (HXMLATTRIB h = m_pDoc->GetFirstAttribute(m_hNode); h != nullptr;
         h = m_pDoc->GetNextAttribute(h)) {
        const char* pszName = m_pDoc->GetAttrName(h);
        if (pszName == nullptr || name != pszName) continue;
        const char* psz = m_pDoc->GetAttrValue(h);
        return psz != nullptr ? psz : "";
    }
    return {};
}

int32_t XmlElement::GetAttrbuteIntValue(std::string_view name) const {
    return LeadingInt32(GetAttributeStringValue(name));
}

bool XmlElement::IsAttriExit(std::string_view name) const {
    if (!IsValid()) return false;
    std::string key(name);
    return m_pDoc->FindAttribute(m_hNode, key.c_str()) != nullptr;
}

bool XmlElement::GetAttrbuteBoolValue(std::string_view name) const {
    std::string text = GetAttributeStringValue(name);
    if (text == "1") return true;
    if (text.size() != 3) return false;
    return (text[0] == 'Y' || text[0] == 'y') && (text[1] == 'E' || text[1] == 'e') &&
           (text[2] == 'S' || text[2] == 's');
}

ConfigXmlDocument::ConfigXmlDocument() : m_pXml(new (std::nothrow) CXML("Nodes", kUtf8CodePage)) {}

ConfigXmlDocument::~ConfigXmlDocument() = default;

bool ConfigXmlDocument::Parse(std::string_view utf8) {
    m_bLoaded = false;
    if (m_pXml == nullptr) return false;
    if (utf8.empty() || utf8.size() > size_t(INT_MAX)) {
        m_pXml->Clear();
        return false;
    }
    m_bLoaded = m_pXml->LoadFromBuffer(utf8.data(), int(utf8.size()), kUtf8CodePage) != 0 &&
                m_pXml->GetRootElement() != nullptr;
    if (!m_bLoaded) m_pXml->Clear();
    return m_bLoaded;
}

bool ConfigXmlDocument::LoadFile(const std::string& path) {
    std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text) {
        m_bLoaded = false;
        if (m_pXml != nullptr) m_pXml->Clear();
        return false;
    }
    return Parse(*text);
}

bool ConfigXmlDocument::LoadPackFile(std::string_view relative, std::string_view consequence) {
    std::string path = CachesPath(relative);
    if (LoadFile(path)) return true;
    platform::SystemLogf("config: %s is missing or not XML; %.*s", path.c_str(),
                         int(consequence.size()), consequence.data());
    return false;
}

XmlElement ConfigXmlDocument::Root() const {
    if (!m_bLoaded) return {};
    return XmlElement(m_pXml.get(), m_pXml->GetRootElement());
}

std::vector<XmlElement> ConfigXmlDocument::Select(std::string_view path) const {
    if (!m_bLoaded) return {};
    CXML* pDoc = m_pXml.get();
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/') {
        std::vector<std::string> parts = SplitPath(path.substr(2));
        if (parts.empty()) return {};
        std::vector<HXMLNODE> found;
        DescendantsNamed(pDoc, nullptr, parts[0], found);
        return Wrap(pDoc, Walk(pDoc, std::move(found), parts, 1));
    }
    std::vector<std::string> parts = SplitPath(path);
    if (parts.empty()) return {};
    std::vector<HXMLNODE> start;
    if (path[0] == '/') {
        ChildrenNamed(pDoc, nullptr, parts[0], start);
        return Wrap(pDoc, Walk(pDoc, std::move(start), parts, 1));
    }
    HXMLNODE hRoot = pDoc->GetRootElement();
    if (hRoot == nullptr) return {};
    return Wrap(pDoc, Walk(pDoc, {hRoot}, parts, 0));
}

}  // namespace core
