// Reading members of the session layer's JSON requests and options.
#pragma once

#include <string>

#include "litejson/json.h"

namespace zav {
namespace mobile {

// The member's node, released when the reader goes; null (type JT_NULL)
// when the member is missing.
class CJsonMember {
public:
    CJsonMember(HJSONVARIANT hParent, const char* lpszName)
        : m_h(JsonVariantGetMember(hParent, lpszName, FALSE)) {}
    ~CJsonMember() { JsonVariantReleaseRef(m_h); }
    CJsonMember(const CJsonMember&) = delete;
    CJsonMember& operator=(const CJsonMember&) = delete;

    // Present and not null.
    bool Present() const { return m_h != nullptr && JsonVariantGetType(m_h) != JT_NULL; }
    // The value as text ("" when missing or null).
    std::string Text() const { return Present() ? JsonVariantGetString(m_h, TRUE) : ""; }
    int Int() const { return Present() ? JsonVariantGetInt(m_h) : 0; }
    BOOL Bool() const { return Present() ? JsonVariantGetBool(m_h) : FALSE; }
    HJSONVARIANT Node() const { return m_h; }

private:
    HJSONVARIANT m_h;
};

// A parsed JSON text, released when the holder goes.
class CJsonDoc {
public:
    explicit CJsonDoc(const char* lpszText) : m_h(JsonVariantParse(lpszText, 936, 936)) {}
    ~CJsonDoc() { JsonVariantReleaseRef(m_h); }
    CJsonDoc(const CJsonDoc&) = delete;
    CJsonDoc& operator=(const CJsonDoc&) = delete;
    // Parsed and not null.
    bool Valid() const { return m_h != nullptr && JsonVariantGetType(m_h) != JT_NULL; }
    HJSONVARIANT Root() const { return m_h; }

private:
    HJSONVARIANT m_h;
};

}  // namespace mobile
}  // namespace zav
