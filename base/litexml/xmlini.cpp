// INI text into XML elements: "[Section]" lines become elements of type 2
// below the parent, "Key=Value" lines elements of type 1 below the current
// section with the value in the attribute "Val".
#include <string>

#include "codepage.h"
#include "litexml/xml.h"

namespace {

inline bool XmliniIsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

int CXML::ImportIni(HXMLNODE hParent, LPCSTR lpszText, int nLength, UINT nCodePage) {
    if (hParent == nullptr || lpszText == nullptr || nLength < 1) return 0;
    // A copy: the caller's text is not changed.
    std::string text(lpszText, static_cast<size_t>(nLength));
    ConvertChineseScript(text.data(), nLength + 1, nCodePage, m_nFileCodePage, 1);
    const char* p = text.c_str();
    HXMLNODE hSection = nullptr;
    auto skipLine = [&p]() {
        while (*p != '\0' && !IsLineEnd(*p)) ++p;
    };
    for (;;) {
        while (XmliniIsBlank(*p) || IsLineEnd(*p)) ++p;
        if (*p == '\0') break;
        if (*p == '#' || *p == ';' || *p == '\\') {
            skipLine();
            continue;
        }
        if (*p == '[') {
            ++p;
            while (XmliniIsBlank(*p)) ++p;
            const char* pName = p;
            while (*p != '\0' && !XmliniIsBlank(*p) && !IsLineEnd(*p) && *p != ']') ++p;
            if (*p == '\0') break;
            std::string name(pName, static_cast<size_t>(p - pName));
            while (XmliniIsBlank(*p)) ++p;
            if (*p == ']') hSection = AddChild(hParent, name.c_str(), XMLNODE_ELEMENT, 2);
            skipLine();
            continue;
        }
        const char* pKey = p;
        while (*p != '\0' && !XmliniIsBlank(*p) && !IsLineEnd(*p) && *p != '=') ++p;
        if (*p == '\0') break;
        std::string key(pKey, static_cast<size_t>(p - pKey));
        while (XmliniIsBlank(*p)) ++p;
        if (*p != '=') {
            skipLine();
            continue;
        }
        ++p;
        while (XmliniIsBlank(*p)) ++p;
        const char* pValue = p;
        skipLine();
        std::string value(pValue, static_cast<size_t>(p - pValue));
        for (char& c : value) {
            if (c == '"') c = '\'';
        }
        if (hSection != nullptr) {
            HXMLNODE hKey = AddChild(hSection, key.c_str(), XMLNODE_EMPTY, 2);
            SetAttribute(hKey, "Val", value.c_str());
        }
    }
    return 1;
}
