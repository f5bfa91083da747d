// The containers of the library: byte and pointer arrays, lists of 32-bit
// values and of pointers, the pointer hash set, the plain sized buffer, the
// hash maps, and (heaplist.h) the named element heaps.
//
// None of them locks: their owners guard them. Containers do not own what
// their pointers point to; the node-based ones take their nodes from blocks
// of nodes and give every block back when they become empty.
#pragma once

#include "collection/clibplex.h"
#include "collection/clibstr.h"
#include "collection/clibtempl.h"

// ---------------------------------------------------------------------------
// Arrays

class CClibByteArray : public TClibArray<BYTE> {
public:
    explicit CClibByteArray(int nGrowBy = 0) : TClibArray<BYTE>(nGrowBy) {}

    // Append the other array's bytes / nCount bytes; result: the size before
    // appending (the index of the first appended byte), -1 when no memory
    // could be had.
    int Append(const CClibByteArray& src);
    int AppendBytes(const void* lpData, int nCount);
    // Becomes nCount bytes copied from lpData (0 frees the data).
    void SetData(const void* lpData, int nCount);
};

class CClibPtrArray : public TClibArray<void*> {
public:
    explicit CClibPtrArray(int nGrowBy = 0) : TClibArray<void*>(nGrowBy) {}

    // Zeroes nCount elements from nIndex, moves the later ones down and
    // lowers the size. A range outside the array is refused.
    void RemoveAt(int nIndex, int nCount = 1);
};

// ---------------------------------------------------------------------------
// Lists

class CClibU32List : public TClibList<DWORD> {
public:
    explicit CClibU32List(UINT nBlockSize = 10) : TClibList<DWORD>(nBlockSize) {}
};

class CClibPtrList : public TClibList<void*> {
public:
    explicit CClibPtrList(UINT nBlockSize = 10) : TClibList<void*>(nBlockSize) {}
};

// ---------------------------------------------------------------------------
// Hash tables: the traits of each key kind.

struct CClibPtrSetTraits {
    struct CNode {
        CNode* pNext;
        void* key;
    };
    typedef void* KeyArg;
    // Pointers drop their low 4 bits, which alignment leaves constant.
    static UINT Hash(void* key, UINT) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    }
    static UINT NodeHash(const CNode* p, UINT nShift) { return Hash(p->key, nShift); }
    static bool Equal(const CNode* p, void* key) { return p->key == key; }
    static void InitNode(CNode* p, void* key) { p->key = key; }
    static void ClearNode(CNode* p) { p->key = nullptr; }
    static LPCSTR TableSource() { return "collection/coll_hashlist.hpp"; }
    static int TableLine() { return 178; }
};

template <class TKey, class TValue>
struct TClibMapNode {
    TClibMapNode* pNext;
    TKey key;
    TValue value;
};

// Maps keyed on a number: bucket (key >> shift) mod table size.
template <class TKey, int kTableLine>
struct TClibMapNumTraits {
    typedef TClibMapNode<TKey, void*> CNode;
    typedef DWORD KeyArg;
    static UINT Hash(DWORD key, UINT nShift) { return key >> nShift; }
    static UINT NodeHash(const CNode* p, UINT nShift) {
        return static_cast<DWORD>(p->key) >> nShift;
    }
    // The stored key is compared with the full number: a 16-bit key never
    // equals a number above 65535.
    static bool Equal(const CNode* p, DWORD key) { return static_cast<DWORD>(p->key) == key; }
    static void InitNode(CNode* p, DWORD key) {
        p->key = static_cast<TKey>(key);
        p->value = nullptr;
    }
    static void ClearNode(CNode* p) {
        p->key = 0;
        p->value = nullptr;
    }
    static LPCSTR TableSource() {
        return kTableLine == 270 ? "mlang/../../include/collection/clibtempl.inl"
                                 : "collection/coll_map.hpp";
    }
    static int TableLine() { return kTableLine; }
};

// Maps keyed on a pointer: bucket (key >> 4) mod table size; the shift is
// stored but not used.
template <class TValue>
struct TClibMapPtrTraits {
    typedef TClibMapNode<void*, TValue> CNode;
    typedef void* KeyArg;
    static UINT Hash(void* key, UINT) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
    }
    static UINT NodeHash(const CNode* p, UINT nShift) { return Hash(p->key, nShift); }
    static bool Equal(const CNode* p, void* key) { return p->key == key; }
    static void InitNode(CNode* p, void* key) {
        p->key = key;
        p->value = TValue();
    }
    static void ClearNode(CNode* p) {
        p->key = nullptr;
        p->value = TValue();
    }
    static LPCSTR TableSource() { return "collection/coll_map.hpp"; }
    static int TableLine() { return 235; }
};

// The string map keeps its own CClibString copy of each key and looks up by C
// string (NULL counts as ""); keys compare byte-wise, case-sensitively.
struct CClibMapStrTraits {
    typedef TClibMapNode<CClibString, void*> CNode;
    typedef LPCSTR KeyArg;
    static UINT Hash(LPCSTR key, UINT nShift) { return ClibHashString(key, nShift); }
    static UINT NodeHash(const CNode* p, UINT nShift) { return p->key.HashKey(nShift); }
    static bool Equal(const CNode* p, LPCSTR key) { return StrKeyEquals2(p->key, key); }
    static void InitNode(CNode* p, LPCSTR key) {
        new (&p->key) CClibString();
        p->key.Assign(key);
        p->value = nullptr;
    }
    static void ClearNode(CNode* p) {
        p->key.~CClibString();
        p->value = nullptr;
    }
    static LPCSTR TableSource() { return "collection/coll_map.hpp"; }
    static int TableLine() { return 235; }
};

// ---------------------------------------------------------------------------
// Pointer hash set

class CClibPtrHashList : protected TClibHashTable<CClibPtrSetTraits> {
    typedef TClibHashTable<CClibPtrSetTraits> Base;

public:
    explicit CClibPtrHashList(UINT nBlockSize = 10, UINT nHashShift = 0)
        : Base(nBlockSize, nHashShift) {}

    // Adds the pointer; nothing when it is already present.
    void Add(void* p) {
        UINT nBucket = BucketOf(p);
        if (m_pHashTable == nullptr || FindNodeAt(p, nBucket) == nullptr) InsertNode(p, nBucket);
    }
    BOOL Contains(void* p) const { return FindNode(p) != nullptr; }
    // TRUE when the pointer was present and is now removed.
    BOOL Remove(void* p) { return RemoveNode(p); }
    void GetNext(POSITION& rPos, void*& rPtr) const {
        if (CNode* pNode = NextNode(rPos)) rPtr = pNode->key;
    }

    using Base::GetCount;
    using Base::InitHashTable;
    using Base::IsEmpty;
    using Base::m_bAutoFree;
    using Base::m_nCount;
    using Base::m_nHashTableSize;
    using Base::m_pHashTable;
    using Base::RemoveAll;
};

// ---------------------------------------------------------------------------
// Hash maps. SetAt returns TRUE when the key was already present (its value is
// replaced) and FALSE when a new entry was made.

template <class TTraits, class TKeyOut, class TValue>
class TClibMap : protected TClibHashTable<TTraits> {
    typedef TClibHashTable<TTraits> Base;

public:
    typedef typename Base::CNode CNode;
    typedef typename TTraits::KeyArg KeyArg;

    TClibMap(UINT nBlockSize, UINT nHashShift) : Base(nBlockSize, nHashShift) {}

    BOOL Lookup(KeyArg key, TValue& rValue) const {
        CNode* pNode = this->FindNode(key);
        if (pNode == nullptr) return FALSE;
        rValue = pNode->value;
        return TRUE;
    }
    BOOL SetAt(KeyArg key, TValue value) {
        UINT nBucket = this->BucketOf(key);
        if (this->m_pHashTable != nullptr) {
            if (CNode* pNode = this->FindNodeAt(key, nBucket)) {
                pNode->value = value;
                return TRUE;
            }
        }
        if (CNode* pNode = this->InsertNode(key, nBucket)) pNode->value = value;
        return FALSE;
    }
    BOOL RemoveKey(KeyArg key) { return this->RemoveNode(key); }
    void GetNext(POSITION& rPos, TKeyOut& rKey, TValue& rValue) const {
        if (CNode* pNode = this->NextNode(rPos)) {
            rKey = pNode->key;
            rValue = pNode->value;
        }
    }

    using Base::BucketOf;
    using Base::GetCount;
    using Base::IsEmpty;
    using Base::m_bAutoFree;
    using Base::m_nBlockSize;
    using Base::m_nCount;
    using Base::m_nHashShift;
    using Base::m_nHashTableSize;
    using Base::m_pHashTable;
    using Base::RemoveAll;

protected:
    TValue GetValueOrNull(KeyArg key) const {
        CNode* pNode = this->FindNode(key);
        return pNode == nullptr ? TValue() : pNode->value;
    }
};

class CClibMapU32ToPtr : public TClibMap<TClibMapNumTraits<DWORD, 235>, DWORD, void*> {
public:
    explicit CClibMapU32ToPtr(UINT nBlockSize = 10, UINT nHashShift = 0)
        : TClibMap(nBlockSize, nHashShift) {}
    // The value, or NULL when the key is absent.
    void* GetValue(DWORD key) const { return GetValueOrNull(key); }
};

class CClibMapPtrToPtr : public TClibMap<TClibMapPtrTraits<void*>, void*, void*> {
public:
    explicit CClibMapPtrToPtr(UINT nBlockSize = 10, UINT nHashShift = 0)
        : TClibMap(nBlockSize, nHashShift) {}
    using TClibMap::InitHashTable;
};

class CClibMapPtrToU32 : public TClibMap<TClibMapPtrTraits<DWORD>, void*, DWORD> {
public:
    explicit CClibMapPtrToU32(UINT nBlockSize = 10, UINT nHashShift = 0)
        : TClibMap(nBlockSize, nHashShift) {}
    using TClibMap::InitHashTable;
};

class CClibMapStrToPtr : public TClibMap<CClibMapStrTraits, CClibString, void*> {
public:
    explicit CClibMapStrToPtr(UINT nBlockSize = 10, UINT nHashShift = 0)
        : TClibMap(nBlockSize, nHashShift) {}
    void* GetValue(LPCSTR key) const { return GetValueOrNull(key); }
    using TClibMap::InitHashTable;
};

// Keys are the low 16 bits of the number passed in; the bucket comes from the
// full number, and a number above 65535 is never found. The language tables
// use SetAt and walk the chains themselves.
class CClibMapU16ToPtr : public TClibMap<TClibMapNumTraits<WORD, 270>, WORD, void*> {
public:
    explicit CClibMapU16ToPtr(UINT nBlockSize = 10, UINT nHashShift = 0)
        : TClibMap(nBlockSize, nHashShift) {}
    void* GetValue(DWORD key) const { return GetValueOrNull(key); }
};

// ---------------------------------------------------------------------------
// Plain sized buffer (no destructor: the owner frees it).

struct CClibBuffer {
    BYTE* m_pData = nullptr;
    UINT m_nSize = 0;

    // Allocates nSize bytes (none for 0); the size becomes nSize, or 0 when
    // the allocation fails. TRUE for 0 or success. A buffer held before is not
    // freed.
    BOOL Alloc(UINT nSize);
    // Frees the data (if any); pointer and size become 0.
    void Free();
};

#include "collection/heaplist.h"
