// An XML document as a settings store.
//
// References: XMLKey names an element below a parent (the n-th child of a
// name, or a slash path); CXMLItemRef resolves it, optionally creating it;
// CXMLAttrRef reads and writes one attribute of it as text or number.
//
// Profiles: CXMLProfile treats a document like an INI file: sections are
// elements below the root element, keys are elements below a section and
// values are attributes of a key ("Val" by default). A profile opened for
// reading only looks elements up; one opened for writing creates what its
// getters ask for. Sections, keys and enumerators are short-lived values
// holding handles into the document.
#pragma once

#include <ctime>

#include "collection/clibstr.h"
#include "litexml/xml.h"

// Flag bit of sections and keys, beside those of CXMLCore::AddChild: create
// the element even when the profile is read.
#define XMLPROFILE_CREATE 1

class XMLKey {
public:
    // The index-th child named lpszName (counted from 0).
    XMLKey(LPCSTR lpszName, int nIndex, BOOL bCreate);
    // A slash path.
    XMLKey(LPCSTR lpszPath, BOOL bCreate);
    ~XMLKey() {}

    CClibString m_strName;
    int m_nIndex;  // -1: the name is a path
    bool m_bCreate;
};

class CXMLItemRef {
public:
    // Resolves the key below the document's root element.
    CXMLItemRef(CXML* pDoc, const XMLKey& key);
    CXMLItemRef(CXML* pDoc, HXMLNODE hParent, const XMLKey& key);
    CXMLItemRef(const CXMLItemRef& src) : m_pDoc(src.m_pDoc), m_hElement(src.m_hElement) {}
    virtual ~CXMLItemRef() {}

    CXMLItemRef operator[](const XMLKey& key) const;
    // Children of the element other than comments and CDATA sections that
    // bear the name (any case).
    int GetCount(LPCSTR lpszName) const;

    CXML* GetDocument() const { return m_pDoc; }
    HXMLNODE GetElement() const { return m_hElement; }

protected:
    CXML* m_pDoc;
    HXMLNODE m_hElement;
};

class CXMLAttrRef {
public:
    CXMLAttrRef(const CXMLItemRef& item, LPCSTR lpszName);
    virtual ~CXMLAttrRef() {}

    // The value, or "" when the attribute does not exist.
    LPCSTR GetString() const;
    long GetLong() const;
    double GetDouble() const;
    // Creates the attribute when needed; nothing without an element or name.
    CXMLAttrRef& SetString(LPCSTR lpszValue);
    CXMLAttrRef& SetLong(long nValue);
    CXMLAttrRef& SetDouble(double fValue);

protected:
    CXML* m_pDoc;
    HXMLNODE m_hElement;
    CClibString m_strName;
    HXMLATTRIB m_hAttrib;
};

class CXMLProfile;
class CXMLProfileEnumerator;

class CXMLProfileSection {
public:
    CXMLProfileSection(CXMLProfile* pPX, HXMLNODE hElement, HXMLNODE hDefault)
        : m_pPX(pPX), m_hElement(hElement), m_hDefault(hDefault) {}
    virtual ~CXMLProfileSection() {}

    HXMLNODE GetElement() const { return m_hElement; }
    HXMLNODE GetDefaultElement() const { return m_hDefault; }

    CXMLProfileSection GetKey(LPCSTR lpszName, DWORD dwFlags);
    CXMLProfileEnumerator Enumerate(LPCSTR lpszPattern, int nCount);

    // Attributes of the section's own element. 1 when a value was found, 0
    // when the default was used.
    int GetString(LPCSTR lpszAttr, LPSTR lpBuffer, int nSize, LPCSTR lpszDefault);
    int GetLong(LPCSTR lpszAttr, LONG* pnValue, LONG nDefault);

    // Attributes of a key element (a null attribute name means "Val").
    int GetWord(LPCSTR lpszKey, LPCSTR lpszAttr, WORD* pValue, WORD nDefault);
    int GetLong(LPCSTR lpszKey, LPCSTR lpszAttr, LONG* pValue, LONG nDefault);
    int GetDword(LPCSTR lpszKey, LPCSTR lpszAttr, DWORD* pValue, DWORD nDefault);
    int GetUInt(LPCSTR lpszKey, LPCSTR lpszAttr, UINT* pValue, UINT nDefault);
    int GetBool(LPCSTR lpszKey, LPCSTR lpszAttr, BYTE* pValue, BYTE nDefault);
    int GetString(LPCSTR lpszKey, LPCSTR lpszAttr, LPSTR lpBuffer, int nSize, LPCSTR lpszDefault);

    // Setters of an attribute of the section's own element; 0 without one.
    int SetString(LPCSTR lpszAttr, LPCSTR lpszValue);
    int SetInt(LPCSTR lpszAttr, int nValue);
    int SetLong(LPCSTR lpszAttr, LONG nValue);
    int SetShort(LPCSTR lpszAttr, short nValue);
    int SetByte(LPCSTR lpszAttr, BYTE nValue);
    int SetUnsigned(LPCSTR lpszAttr, UINT nValue);
    int SetBool(LPCSTR lpszAttr, BOOL bValue);
    // Local time "YYYY-MM-DD hh:mm:ss".
    int SetTime(LPCSTR lpszAttr, time_t tValue);

    int ImportIni(LPCSTR lpszText, int nLength, UINT nCodePage);

protected:
    // The attribute's value, "[default]" counting as absent under the
    // profile's options; null when absent.
    LPCSTR ValueOf(CXMLCore* pDoc, HXMLNODE hElement, LPCSTR lpszAttr) const;

    CXMLProfile* m_pPX;
    HXMLNODE m_hElement;
    HXMLNODE m_hDefault;
};

class CXMLProfileEnumerator {
public:
    CXMLProfileEnumerator(CXMLProfile* pPX, HXMLNODE hParent, LPCSTR lpszPattern, int nCount);
    virtual ~CXMLProfileEnumerator() {}

    int GetCount() const { return m_nCount; }
    // The first matching child; walk with: pos = First(); while (pos) s = Next(pos);
    HXMLNODE First();
    CXMLProfileSection Next(HXMLNODE& hPosition);

protected:
    bool Matches(HXMLNODE hNode);

    CXMLProfile* m_pPX;
    HXMLNODE m_hParent;
    char m_szPattern[260];
    bool m_bLikeCompare;
    int m_nCount;
};

class CXMLProfile {
public:
    // Over a document of the caller.
    CXMLProfile(CXML* pDoc, BOOL bLoading, DWORD dwOptions);
    // Over a new document that the profile owns.
    CXMLProfile(LPCSTR lpszRootName, UINT nFileCodePage, BOOL bLoading, DWORD dwOptions);
    virtual ~CXMLProfile();

    CXMLProfile(const CXMLProfile&) = delete;
    CXMLProfile& operator=(const CXMLProfile&) = delete;

    BOOL IsLoading() const { return m_bLoading != 0; }
    DWORD GetOptions() const { return m_dwOptions; }
    CXML* GetDocument() const { return m_pDoc; }
    CXML* GetDefaultDocument() const { return m_pDefaultDoc; }
    // The document's root element. It follows the document, so a profile
    // stays valid when its document is reloaded.
    HXMLNODE GetRoot();

    CXMLProfileSection GetRootSection();
    CXMLProfileSection GetSection(LPCSTR lpszName, DWORD dwFlags);
    CXMLProfileSection GetSectionByPath(LPCSTR lpszPath, DWORD dwFlags);

protected:
    int m_bLoading;
    DWORD m_dwOptions;
    CXML* m_pDoc;
    int m_bExternal;
    HXMLNODE m_hRoot;
    CXML* m_pDefaultDoc;
    HXMLNODE m_hDefaultRoot;
};
