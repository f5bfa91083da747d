// The library's JSON document model, reader and writer.
//
// A JSON value is a JsonVariant: a reference-counted node with a type, an
// optional member name, its value held as text and, for objects and arrays, a
// container of child nodes. Nodes and containers come from one process-wide
// pool guarded by a lock, so the many small values of a configuration file or
// a server answer cost no system allocation each. Callers hold nodes by handle
// and give every reference they receive back with JsonVariantRelease or
// JsonVariantReleaseRef.
//
// CJson is a document: one reference to a root node, a lenient reader of JSON
// text in UTF-8, UTF-16 or the internal code page, and a writer that measures
// first and then writes into the caller's buffer.
//
// Nothing here throws. A tree is read or changed by one thread at a time;
// references may be taken and given back on any thread.
#pragma once

#include "collection/coll.h"
#include "wintypes.h"

// JSON types (the low six bits of the type byte). Type 0 is never stored; as
// the wanted type of JsonVariantConvert it means "any".
#define JT_ANY 0
#define JT_NULL 1
#define JT_OBJECT 2
#define JT_ARRAY 3
#define JT_STRING 4
#define JT_BOOL 5
#define JT_NUMBER 6

// Bits of the type byte above the type.
#define JT_TYPEMASK 0x3F
#define JT_PENDING 0x40  // not yet part of the parent it was asked for
#define JT_HIGHFLAGS 0xC0

// Writer flags: bit 0 writes compactly (no line breaks, no indentation).
#define JSON_WRITE_INDENT 0
#define JSON_WRITE_COMPACT 1

// The reader refuses documents whose objects and arrays nest deeper than
// this (the root container counts as level 1). Texts come from servers, and
// every level costs the reader, the writer and the release one stack frame.
#define JSON_MAX_DEPTH 512

struct JsonVariant {
    // 1 when made; changed only with the interlocked family.
    LONG nRefs;
    // Bits 0-5 the type, bit 6 pending, bit 7 carried along unchanged.
    BYTE bType;
    CClibString strName;
    // The value text: the string, the boolean or number token, or for
    // objects and arrays the cache of their compact rendering.
    CClibString strValue;
    // CClibPtrList* of members for JT_OBJECT, CClibPtrArray* of elements for
    // JT_ARRAY, NULL otherwise. The container holds one reference on each.
    void* pChildren;
    // A pending node's parent and position are kept beside the node in its
    // pool record (JsonPoolPendingOf), so that the fields every walk over a
    // tree reads fit in one cache line with the lengths of the node's texts.
};
typedef JsonVariant* HJSONVARIANT;

// ---- Creation (each result carries one reference, or is NULL) -------------

// A node of the type, named, with an empty container for objects and arrays.
// With a parent it is added as by JsonVariantAddChild (the parent then holds
// a second reference); when that fails the result is NULL.
HJSONVARIANT JsonVariantNew(HJSONVARIANT hParent, LPCSTR lpszName, int nType);
HJSONVARIANT JsonVariantNewString(LPCSTR lpszText);
HJSONVARIANT JsonVariantNewInt(int nValue);
// The number written with nDecimals decimals ("%.<n>f").
HJSONVARIANT JsonVariantNewDouble(double dValue, int nDecimals);
// A deep copy with an empty name; its children keep their names.
HJSONVARIANT JsonVariantClone(HJSONVARIANT hNode);

// ---- References ---------------------------------------------------------------

void JsonVariantRelease(HJSONVARIANT hNode);
// Releases the node held in the variable and sets the variable to NULL.
void JsonVariantReleaseRef(HJSONVARIANT& rhNode);
// Takes one more reference (NULL is ignored); returns the node.
HJSONVARIANT JsonVariantAddRef(HJSONVARIANT hNode);

// ---- Queries -------------------------------------------------------------------
// A NULL handle reads as a null value.

int JsonVariantGetType(HJSONVARIANT hNode);
LPCSTR JsonVariantGetName(HJSONVARIANT hNode);
// The value text. Objects and arrays are first rendered compactly into their
// own value field. A null node gives "<null>", or "" when bRaw is non-zero;
// a NULL handle gives "". The text lives as long as the node is unchanged.
LPCSTR JsonVariantGetString(HJSONVARIANT hNode, BOOL bRaw);
// A text starting with a digit is true when atol of it is non-zero; any
// other text is true when it is "true" in any case.
BOOL JsonVariantGetBool(HJSONVARIANT hNode);
int JsonVariantGetInt(HJSONVARIANT hNode);
double JsonVariantGetDouble(HJSONVARIANT hNode);
int JsonVariantGetCount(HJSONVARIANT hNode);

// Iteration: pos = JsonVariantHasChildren(node); while (pos) { child =
// JsonVariantGetNext(node, pos); use it; release it; }. Array positions are
// element numbers from 1; object positions are member list positions.
POSITION JsonVariantHasChildren(HJSONVARIANT hNode);
HJSONVARIANT JsonVariantGetNext(HJSONVARIANT hNode, POSITION& rPos);

// The JSON text of one value: "null", the compact rendering of objects and
// arrays, a quoted escaped string, "true"/"false", or a number cut to its
// integer part ("%d" of atoi). "" for a NULL handle.
void JsonVariantWrite(CClibString& strOut, HJSONVARIANT hNode);
// Appends the text of the node at depth nDepth to lpBuffer at rnPos and
// advances rnPos. Without a buffer it only adds up an upper bound of the
// length. FALSE when a character does not fit in nSize bytes. Writes no NUL.
BOOL JsonVariantWriteText(HJSONVARIANT hNode, int nDepth, int nFlags, LPSTR lpBuffer, int nSize,
                          int& rnPos);
// Measures, then writes into the string. 1 on success; on failure 0 and an
// empty string.
int JsonVariantRender(HJSONVARIANT hNode, int nFlags, CClibString& strOut);

// ---- Members and elements (each result carries one reference) ------------------

// A null node first becomes an empty object. The first member (or array
// element) named lpszName, compared with case; when there is none, with
// bCreate a pending node that joins the parent on assignment, else NULL.
HJSONVARIANT JsonVariantGetMember(HJSONVARIANT hNode, LPCSTR lpszName, BOOL bCreate);
// A null node first becomes an empty array. The element at nIndex (from 0);
// outside the array, with bCreate a pending node for that index. For an
// object the member at that position.
HJSONVARIANT JsonVariantGetItem(HJSONVARIANT hNode, int nIndex, BOOL bCreate);
// Gets (creating) the member and assigns the value to it; the result of the
// assignment.
BOOL JsonVariantSetMember(HJSONVARIANT hNode, LPCSTR lpszName, HJSONVARIANT hValue);
// Appends the child to an array, or to an object where it replaces a member
// of the same name in place. The parent takes one reference. 1, or 0 when the
// parent is no container or an argument is NULL.
BOOL JsonVariantAddChild(HJSONVARIANT hParent, HJSONVARIANT hChild);

// ---- Changing a value -------------------------------------------------------------

// Makes the target a deep copy of the source (NULL: a null value), keeping
// the target's name. A pending target then joins its parent, and so on up a
// chain of pending parents. 1 on success, 0 on failure.
BOOL JsonVariantAssign(HJSONVARIANT hTarget, HJSONVARIANT hSource);
// A node of the wanted type made from this one, with one reference: the node
// itself for JT_ANY or its own type; an array of an object's members or an
// object of an array's elements (the children are shared, not copied); a new
// null node for a null node; NULL for any other pair.
HJSONVARIANT JsonVariantConvert(HJSONVARIANT hNode, int nType);

// Parses a zero-terminated text into a new tree; its root with one reference,
// or NULL on failure.
HJSONVARIANT JsonVariantParse(LPCSTR lpszText, UINT nTextCodePage, UINT nCodePage);

// ---- Document ------------------------------------------------------------------------

struct JsonParseState;
struct JsonToken;

class CJson {
public:
    // An empty document (no root).
    CJson();
    // A document whose root is a new, empty object or array.
    explicit CJson(int nType);
    virtual ~CJson();

    CJson(const CJson&) = delete;
    CJson& operator=(const CJson&) = delete;

    // Gives an empty document an empty object root.
    void EnsureObjectRoot();

    // Replaces the tree by the one read from nLength bytes of text. The text
    // is UTF-8 (a mark EF BB BF, or nTextCodePage 65001), UTF-16 (a mark FF FE
    // or FE FF, or 1200/1201) or already in the internal code page, and is
    // converted into nCodePage first. 1 on success; 0 on failure, the
    // document then empty.
    BOOL Parse(LPCSTR lpText, int nLength, UINT nTextCodePage, UINT nCodePage);
    // Reads the whole file and parses it.
    BOOL LoadFromFile(LPCSTR lpszPath, UINT nTextCodePage, UINT nCodePage);
    // Writes the root as JSON text. Without a buffer (or with nSize 0)
    // *lpnLength receives a size that is enough for the text in the file code
    // page. With a buffer the text is written, converted from nCodePage into
    // nFileCodePage when they differ, and its length goes to *lpnLength; no
    // NUL is added. 1 on success, 0 when the text does not fit or cannot be
    // converted.
    BOOL SaveToBuffer(int nFlags, LPSTR lpBuffer, int nSize, int* lpnLength, UINT nFileCodePage,
                      UINT nCodePage);

    // The root (no reference taken), NULL when the document is empty.
    HJSONVARIANT GetRoot() const { return m_hRoot; }

    // The root, one reference held.
    HJSONVARIANT m_hRoot;

protected:
    BOOL ParseText(JsonParseState& st);
    BOOL ParseItems(JsonParseState& st, HJSONVARIANT hContainer, HJSONVARIANT* phValue, int nDepth);
    BOOL ReadToken(JsonParseState& st, BOOL bName, JsonToken& token);
};
