// The file kinds of the configuration files: JSON documents (also the
// memory-only cache kind), XML documents, INI files and plain files.
#pragma once

#include "litejson/json.h"
#include "litexml/xml.h"
#include "localcfg.h"

// A JSON file (CfgType_Json) or a memory-only JSON document
// (CfgType_MemCache, written only by SetCfgText). Paths name nested objects
// split at "/" (at most 10 parts of 259 characters in all); with a row the
// path node is a table of rows and the key numbers the cell.
class CCfgJson : public CLocalCfgBase {
public:
    CCfgJson(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly);
    ~CCfgJson() override;

    int AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    int AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                   DWORD dwFlag) override;
    const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer, int nSize,
                          int nRow, DWORD dwFlag) override;
    void SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                DWORD dwFlag) override;
    int GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    void SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                  DWORD dwFlag) override;
    float GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCfgText(char* lpszBuffer, int nSize) override;
    const char* GetCfgString() override;
    int SetCfgText(const char* lpszText) override;
    int ReloadCfg(BOOL bLock) override;
    int FlushCfg(BOOL bLock) override;
    void ClearCfg() override;

protected:
    BOOL ParseText(const char* pText, int nLength) override;

private:
    // The node the path names (one reference), created on the way; NULL when
    // a part runs through a value that is no object.
    HJSONVARIANT ResolvePath(const char* lpszPath);
    // The value of key (and row) under the node, one reference or NULL;
    // created (as a pending member or filled-in table cell) with bCreate.
    HJSONVARIANT GetValue(HJSONVARIANT hNode, const char* lpszKey, int nRow, BOOL bCreate);
    // Assigns the value (whose reference it gives back) to the addressed
    // member or cell: TRUE on success.
    BOOL SetValue(const char* lpszPath, const char* lpszKey, int nRow, HJSONVARIANT hValue);
    void ReloadIfAsked(DWORD dwFlag);

    CJson m_json;
    // The document's root (the document holds its reference).
    HJSONVARIANT m_hRoot;
};

// An XML document (code page 936). Paths name elements ("//path", 47
// characters at most); values are attributes. With a row the path's last
// part names the rows under the element its first part names.
class CCfgXML : public CLocalCfgBase {
public:
    CCfgXML(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly);
    ~CCfgXML() override;

    int AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    int AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                   DWORD dwFlag) override;
    const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer, int nSize,
                          int nRow, DWORD dwFlag) override;
    void SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                DWORD dwFlag) override;
    int GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    void SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                  DWORD dwFlag) override;
    float GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCfgText(char* lpszBuffer, int nSize) override;
    const char* GetCfgString() override;
    int SetCfgText(const char* lpszText) override;
    int ReloadCfg(BOOL bLock) override;
    int FlushCfg(BOOL bLock) override;
    void ClearCfg() override;

protected:
    BOOL ParseText(const char* pText, int nLength) override;

private:
    // The addressed element, created when missing with bCreate.
    HXMLNODE FindElement(const char* lpszPath, int nRow, BOOL bCreate);
    // The document written in the code page, or an empty text.
    std::string Render(UINT nCodePage);
    void SetAttribute(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                      DWORD dwFlag);
    const char* GetAttribute(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag);

    CXMLPro m_CXMLPro;
};

// An INI file, read and written key by key through the profile functions;
// nothing is held here. The path is the section.
class CCfgINI : public CLocalCfgBase {
public:
    CCfgINI(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly);

    int AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    int AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                   DWORD dwFlag) override;
    const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer, int nSize,
                          int nRow, DWORD dwFlag) override;
    void SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                DWORD dwFlag) override;
    int GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    void SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                  DWORD dwFlag) override;
    float GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCfgText(char* lpszBuffer, int nSize) override;
    const char* GetCfgString() override;
    int SetCfgText(const char* lpszText) override;
    int ReloadCfg(BOOL bLock) override;
    int FlushCfg(BOOL bLock) override;
    void ClearCfg() override {}
};

// A plain file read and written whole (GetCfgText, SetCfgText); its value
// operations do nothing.
class CCfgOther : public CCfgINI {
public:
    CCfgOther(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly)
        : CCfgINI(dwType, lpszPath, bEncipher, bReadOnly) {}

    int AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    int AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    int GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) override;
    void SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                   DWORD dwFlag) override;
    const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer, int nSize,
                          int nRow, DWORD dwFlag) override;
    void SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                DWORD dwFlag) override;
    int GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
    void SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                  DWORD dwFlag) override;
    float GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) override;
};

// Creates the file object of the kind (dax extension: enciphered), or NULL.
CLocalCfgBase* CreateLocalCfg(DWORD dwType, LPCSTR lpszPath, BOOL bReadOnly);
