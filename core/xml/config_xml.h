// The XML document reader of the configuration pack: a document parsed from
// UTF-8 text, its elements found by simple XPath expressions, and the
// attribute helpers through which every loader of the pack reads its files.
//
// Supported paths: "/A/B/C" (from the document: the root element named A,
// then children), "//N" and "//N/M" (elements named N at any depth, in
// document order, then children), and relative paths "N/M" or "./N" from an
// element. "./@name" through the attribute helpers. Missing or unparsable
// documents select nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "litexml/xml.h"

namespace core {

class ConfigXmlDocument;

// One element of a parsed document; valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;
    XmlElement(CXML* pDoc, HXMLNODE hNode) : m_pDoc(pDoc), m_hNode(hNode) {}

    bool IsValid() const { return m_pDoc != nullptr && m_hNode != nullptr; }
    std::string Name() const;
    // Child elements, in document order.
    std::vector<XmlElement> Children() const;
    // Elements found by a path relative to this element ("./N", "N/M").
    std::vector<XmlElement> Select(std::string_view path) const;

    // The text of the attribute; the empty text when there is none.
    std::string GetAttributeStringValue(std::string_view name) const;
    // The same with the name matched exactly, case included, for files
    // whose attribute names differ only in case ("GGjySite", "GgjySite").
    std::string GetAttributeStringValueExact(std::string_view name) const;
    // The integer at the start of the attribute's text (blanks, a sign,
    // digits); 0 when there is none; saturated to the 32-bit range.
    int32_t GetAttrbuteIntValue(std::string_view name) const;
    // Whether the attribute is present, even with an empty value.
    bool IsAttriExit(std::string_view name) const;
    // YES for "YES" in any case and for "1"; NO otherwise.
    bool GetAttrbuteBoolValue(std::string_view name) const;

private:
    CXML* m_pDoc = nullptr;
    HXMLNODE m_hNode = nullptr;
};

class ConfigXmlDocument {
public:
    ConfigXmlDocument();
    ~ConfigXmlDocument();
    ConfigXmlDocument(const ConfigXmlDocument&) = delete;
    ConfigXmlDocument& operator=(const ConfigXmlDocument&) = delete;

    // Parses UTF-8 text; false (and an empty document) when it is not one.
    bool Parse(std::string_view utf8);
    // Reads and parses a file; false when it is missing or not a document.
    bool LoadFile(const std::string& path);
    // Reads a file of the configuration pack (a path under the caches
    // folder); a missing or unparsable one is logged with its consequence.
    bool LoadPackFile(std::string_view relative, std::string_view consequence);
    bool IsLoaded() const { return m_bLoaded; }

    XmlElement Root() const;
    // Elements found by an absolute path ("/A/B", "//N", "//N/M").
    std::vector<XmlElement> Select(std::string_view path) const;

private:
    std::unique_ptr<CXML> m_pXml;
    bool m_bLoaded = false;
};

// The leading integer of a text as the attribute helpers read it.
int32_t LeadingInt32(std::string_view text);

}  // namespace core
