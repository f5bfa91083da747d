// The library's light XML document: a tree of nodes with names or texts,
// types, attribute lists and child lists (CXMLCore), and its reader and
// writer with code pages (CXML).
//
// Nodes, attributes and texts below 16 bytes come from three fixed-size
// heaps shared by every document of the process, so building and discarding
// large trees costs no system allocation per node. Handles given out are
// plain pointers to the records below; they belong to their document.
#pragma once

#include "collection/heaplist.h"
#include "wintypes.h"

#ifndef CP_UTF16LE
#define CP_UTF16LE 1200
#endif
#ifndef CP_UTF16BE
#define CP_UTF16BE 1201
#endif
#ifndef CP_UTF7
#define CP_UTF7 65000
#endif

// Node types.
#define XMLNODE_PI 0       // processing instruction or XML declaration
#define XMLNODE_EMPTY 1    // element written as an empty-element tag
#define XMLNODE_ELEMENT 2  // element that may have content
#define XMLNODE_TEXT 3     // text
#define XMLNODE_OPEN 4     // element whose start tag is still being read
#define XMLNODE_COMMENT 5  // comment
#define XMLNODE_CDATA 6    // CDATA section

// Flag bits of CXMLCore::AddChild and of the path walkers.
#define XMLADD_FIRST 4   // link the new node first instead of last
#define XMLADD_NOFIND 8  // do not look for an existing child
#define XMLADD_EMPTY 16  // empty an existing child of children and attributes

// A text: in a 16-byte slot of the short-string heap (m_bSmall 1) when
// shorter than 16 bytes, else in an allocation of its own.
struct XmlStr {
    char* m_pStr;
    BYTE m_bSmall;
};

struct XMLATTRIB;

struct XMLNODE {
    XMLNODE* pParent;
    XMLNODE* pNext;
    XMLNODE* pFirstChild;
    XmlStr name;
    XMLATTRIB* pFirstAttrib;
    DWORD nType;
};

struct XMLATTRIB {
    XMLATTRIB* pNext;
    XmlStr name;
    XmlStr value;
};

typedef XMLNODE* HXMLNODE;
typedef XMLATTRIB* HXMLATTRIB;

// Stands for the whole document in CXMLCore::DeleteNode.
#define XMLNODE_DOCUMENT (reinterpret_cast<HXMLNODE>(static_cast<uintptr_t>(0xFFFFFFFFu)))

// Builds the process-wide heaps and the output escape table (done on the
// first document or entity call; calling it again does nothing).
void InitXmlGlobals();
// Releases the process-wide heaps; documents made afterwards use heaps of
// their own. Runs at exit.
void ReleaseGlobalXmlHeaps();

class CXMLCore {
public:
    explicit CXMLCore(LPCSTR lpszRootName);
    virtual ~CXMLCore();

    CXMLCore(const CXMLCore&) = delete;
    CXMLCore& operator=(const CXMLCore&) = delete;

    virtual DWORD GetNodeType(HXMLNODE hNode);
    virtual LPCSTR GetNodeName(HXMLNODE hNode);
    virtual LPCSTR GetNodeText(HXMLNODE hNode);
    virtual HXMLNODE GetParent(HXMLNODE hNode);
    virtual HXMLNODE GetFirstChild(HXMLNODE hNode);
    virtual HXMLNODE GetNextSibling(HXMLNODE hNode);
    virtual HXMLNODE FindChild(HXMLNODE hParent, LPCSTR lpszName);
    virtual HXMLNODE AddChild(HXMLNODE hParent, LPCSTR lpszName, DWORD nType, DWORD dwFlags);
    virtual HXMLNODE InsertChild(HXMLNODE hParent, HXMLNODE hAfter, LPCSTR lpszText, int nLength,
                                 DWORD nType);
    virtual HXMLNODE GetItemByPath(LPCSTR lpszPath, DWORD nType, DWORD dwFlags);
    virtual HXMLNODE FindItemByPath(LPCSTR lpszPath);
    virtual int DeleteNode(HXMLNODE hNode);
    virtual int DeleteChildren(HXMLNODE hParent, LPCSTR lpszName);
    virtual int DeleteChildrenByAttr(HXMLNODE hParent, LPCSTR lpszName, LPCSTR lpszAttrName,
                                     LPCSTR lpszValue);
    virtual int SetNodeText(HXMLNODE hNode, LPCSTR lpszText);
    virtual int SetNodeType(HXMLNODE hNode, DWORD nType);
    virtual LPCSTR GetAttrName(HXMLATTRIB hAttrib);
    virtual LPCSTR GetAttrValue(HXMLATTRIB hAttrib);
    virtual LPCSTR GetAttributeValue(HXMLNODE hNode, LPCSTR lpszName);
    virtual HXMLATTRIB GetFirstAttribute(HXMLNODE hNode);
    virtual HXMLATTRIB GetNextAttribute(HXMLATTRIB hAttrib);
    virtual HXMLATTRIB FindAttribute(HXMLNODE hNode, LPCSTR lpszName);
    virtual HXMLATTRIB AddAttribute(HXMLNODE hNode, LPCSTR lpszName);
    virtual HXMLATTRIB NewAttribute(HXMLNODE hNode, HXMLATTRIB hPrevious);
    virtual int SetAttributeNameValue(HXMLATTRIB hAttrib, LPCSTR lpszName, LPCSTR lpszValue);
    virtual int SetAttribute(HXMLNODE hNode, LPCSTR lpszName, LPCSTR lpszValue);
    virtual int DeleteAttribute(HXMLNODE hNode, LPCSTR lpszName);
    virtual int DeleteAllAttributes(HXMLNODE hNode);
    virtual int UnwrapNode(HXMLNODE hNode);
    virtual int SetNodeName(HXMLNODE hNode, LPCSTR lpszText);
    virtual int SetAttributeName(HXMLATTRIB hAttrib, LPCSTR lpszName);
    virtual int SetAttributeValue(HXMLATTRIB hAttrib, LPCSTR lpszValue);

    LPCSTR GetRootName() const { return m_szRootName; }

protected:
    // Stores nLength bytes of the text (and a NUL) after freeing the old one.
    void StoreStr(XmlStr& str, LPCSTR lpszText, size_t nLength);
    void FreeStr(XmlStr& str);
    HXMLNODE NewNode(HXMLNODE hParent);
    // Unlinks nothing: frees the subtree, attributes, text and record.
    void FreeNode(HXMLNODE hNode);
    void FreeAttrib(HXMLATTRIB hAttrib);
    HXMLNODE& FirstLink(HXMLNODE hParent) {
        return hParent != nullptr ? hParent->pFirstChild : m_pFirstNode;
    }
    HXMLNODE FindRootElement();
    void SetRootName(LPCSTR lpszName, size_t nLength);
    // Unlinks and frees the children that bear the name (every child for a
    // null name) and, with bByAttr, have the attribute (of the value).
    int DeleteMatching(HXMLNODE hParent, LPCSTR lpszName, bool bByAttr, LPCSTR lpszAttrName,
                       LPCSTR lpszValue);
    // Re-creates the root element when the document level has become empty.
    void EnsureRoot();

    IHeapList* m_pheapXmlNodes;
    IHeapList* m_pheapXmlAttribs;
    IHeapList* m_pheapXmlSmallStrs;
    HXMLNODE m_pFirstNode;
    char m_szRootName[256];
    bool m_bOwnHeaps;
};

class CXML : public CXMLCore {
public:
    CXML(LPCSTR lpszRootName, UINT nFileCodePage);

    // ---- Tree helpers ------------------------------------------------------
    HXMLNODE GetRootElement();
    void Clear();
    void ClearRoot();
    int DeleteNodeAndAttributes(HXMLNODE hNode);
    HXMLNODE GetItemByPathFrom(HXMLNODE hStart, LPCSTR lpszPath, BOOL bCreate);
    HXMLNODE FindItemByPathFrom(HXMLNODE hStart, LPCSTR lpszPath) {
        return GetItemByPathFrom(hStart, lpszPath, FALSE);
    }
    HXMLNODE AddItemByPath(HXMLNODE hStart, LPCSTR lpszPath, DWORD nType, DWORD dwFlags);
    HXMLNODE GetNthChild(HXMLNODE hParent, LPCSTR lpszName, int nIndex, BOOL bCreate);

    // ---- Reading -----------------------------------------------------------
    // With a key text the file must be in the enciphered form (length header
    // and a DES mode 3 body); the decipher step comes from the crypto kit
    // through XmlSetDecipher. 1 when read and parsed, else 0.
    int LoadFromFile(LPCSTR lpszPath, LPCSTR lpszKey, UINT nCodePage);
    int LoadFromBuffer(LPCSTR lpszText, int nLength, UINT nCodePage);
    // The code page named by a declaration at the start of the text (0 when
    // none); the version through *pfVersion (1.0 when none).
    UINT DetectDeclaration(LPCSTR lpszText, float* pfVersion);
    int Parse(LPSTR lpszText, UINT nTextCodePage, UINT nDeclared, float fVersion);

    // ---- Writing -----------------------------------------------------------
    int SaveToBuffer(LPSTR lpBuffer, int nSize, int* pnLength, UINT nInternalCodePage,
                     UINT nFileCodePage);
    // Writes one node and its subtree at *pnPos, as far as it fits below
    // nSize (a null output only measures); the position advances by the
    // full length either way. Lines and texts are written whole, however long.
    void WriteNode(HXMLNODE hNode, LPSTR lpOut, int nSize, INT64* pnPos, int nDepth);

    void ConvertScript(LPSTR lpszText, int nSize, UINT nCodePage, BOOL bReading);

    // Reads INI text into elements below the parent (sections as elements of
    // type 2, keys as elements of type 1 with the attribute "Val").
    int ImportIni(HXMLNODE hParent, LPCSTR lpszText, int nLength, UINT nCodePage);

    UINT GetFileCodePage() const { return m_nFileCodePage; }
    UINT GetTextCodePage() const { return m_nTextCodePage; }
    UINT GetDeclaredEncoding() const { return m_nDeclaredEncoding; }
    float GetVersion() const { return m_fVersion; }

protected:
    UINT m_nFileCodePage;
    UINT m_nTextCodePage;
    UINT m_nDeclaredEncoding;
    float m_fVersion;
};

class CXMLPro : public CXML {
public:
    explicit CXMLPro(LPCSTR lpszRootName) : CXML(lpszRootName, 936) {}
};

// Deciphers the body of an enciphered XML file in place with the key text:
// TRUE on success. The crypto kit supplies it (XmlInstallDesCipher); without
// one, files opened with a key fail to load.
typedef BOOL (*PFNXMLDECIPHER)(LPCSTR lpszKey, BYTE* pBody, DWORD cbBody);
PFNXMLDECIPHER XmlSetDecipher(PFNXMLDECIPHER pfnDecipher);

// Entity conversions. Both always terminate the output (nOutSize >= 1).
int XmlDecodeEntities(LPSTR lpszOut, int nOutSize, LPCSTR lpszIn, int nInLength);
int XmlEncodeEntities(LPSTR lpszOut, int nOutSize, LPCSTR lpszIn);

// The output escape table: which bytes are written as "&#NN;".
class CXMLCodeTable {
public:
    CXMLCodeTable();
    virtual ~CXMLCodeTable() {}

    BYTE m_bEscape[256];
    char m_szReplace[256][7];
    BYTE m_nReplaceLength[256];
};
const CXMLCodeTable& XmlCodeTable();

// The name written into a declaration for a code page ("" when none).
LPCSTR XmlEncodingName(UINT nCodePage);
// The code page of a declaration's encoding name (0 when unknown).
UINT XmlEncodingCodePage(LPCSTR lpszName);
