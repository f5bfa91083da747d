// Internal steps of the JSON node model shared by its source files.
#pragma once

#include <utility>

#include "litejson/json.h"

#define JSON_SOURCE "litejson/json"

inline int JsonTypeOf(HJSONVARIANT hNode) {
    return hNode == nullptr ? JT_NULL : (hNode->bType & JT_TYPEMASK);
}
inline CClibPtrList* JsonListOf(HJSONVARIANT hNode) {
    return (hNode->bType & JT_TYPEMASK) == JT_OBJECT ? static_cast<CClibPtrList*>(hNode->pChildren)
                                                     : nullptr;
}
inline CClibPtrArray* JsonArrayOf(HJSONVARIANT hNode) {
    return (hNode->bType & JT_TYPEMASK) == JT_ARRAY ? static_cast<CClibPtrArray*>(hNode->pChildren)
                                                    : nullptr;
}

// Sets the type byte (type and the two high flag bits), copies the name
// (NULL keeps the current one) and attaches an empty container for objects
// and arrays. The node holds no value or container when called.
void JsonVariantInit(HJSONVARIANT hNode, LPCSTR lpszName, int nType, BYTE bHighFlags);
// Empties the value text, releases every child and gives the container back.
void JsonVariantClear(HJSONVARIANT hNode);
// Deep copy of value text and children between two nodes of the same type.
void JsonVariantCopy(HJSONVARIANT hTarget, HJSONVARIANT hSource);
// Adds a child as JsonVariantAddChild does, taking over the caller's reference
// instead of taking a new one; on failure the child is released.
BOOL JsonVariantAdoptChild(HJSONVARIANT hParent, HJSONVARIANT hChild);

// Asks the processor to fetch a node's record ahead of its use: its first
// cache line (the node, the headers of its texts and the name's room) or
// with bWhole also the second (the value's room). Walks that read only
// types, lengths and containers (measuring, releasing) need the first.
template <bool bWhole>
inline void JsonPrefetchNode(HJSONVARIANT hNode) {
    if (hNode == nullptr) return;
    __builtin_prefetch(hNode);
    if (bWhole) __builtin_prefetch(reinterpret_cast<const char*>(hNode) + 64);
}

// Walks over the children of a container touch records that may lie
// anywhere in the pool. They keep this many children fetched ahead, so the
// processor waits for several records at once instead of one after another.
#define JSON_FETCH_AHEAD 8
// Over a large array the chain of records under each element is fetched in
// stages (below) over this many elements.
#define JSON_ARRAY_AHEAD 16

// A member list position JSON_FETCH_AHEAD members after pStart in the walk's
// direction, having fetched the members before it.
template <bool bBackward, bool bWhole>
inline CClibPtrList::CNode* JsonPrefetchListFrom(CClibPtrList::CNode* p) {
    for (int i = 0; i < JSON_FETCH_AHEAD && p != nullptr;
         ++i, p = bBackward ? p->pPrev : p->pNext) {
        JsonPrefetchNode<bWhole>(static_cast<HJSONVARIANT>(p->data));
    }
    return p;
}

// Fetches the member at the ahead position and moves it on.
template <bool bBackward, bool bWhole>
inline void JsonPrefetchListNext(CClibPtrList::CNode*& rpAhead) {
    if (rpAhead == nullptr) return;
    JsonPrefetchNode<bWhole>(static_cast<HJSONVARIANT>(rpAhead->data));
    rpAhead = bBackward ? rpAhead->pPrev : rpAhead->pNext;
}

// Fetches the first elements of an array (the last ones for a walk from
// the end), then at element i the element JSON_ARRAY_AHEAD further on.
template <bool bBackward, bool bWhole>
inline void JsonPrefetchArrayHead(void** apChildren, int nCount) {
    for (int i = 0; i < JSON_ARRAY_AHEAD && i < nCount; ++i) {
        JsonPrefetchNode<bWhole>(static_cast<HJSONVARIANT>(apChildren[bBackward ? nCount - 1 - i : i]));
    }
}
//
// Elements of a large array are often containers themselves (the rows of a
// server answer), each reached through a chain of records: node, container,
// the container's items, the children. The chain is fetched in stages as the
// walk approaches: the node 16 elements ahead, its container 8 ahead (the
// node has arrived by then), the container's items 4 ahead and the first
// children 2 ahead, so that they are on their way while the elements before
// are handled.
inline void JsonPrefetchItems(HJSONVARIANT hNode) {
    if (hNode == nullptr || hNode->pChildren == nullptr) return;
    const char* p = nullptr;
    if (CClibPtrList* pList = JsonListOf(hNode)) {
        p = reinterpret_cast<const char*>(pList->m_pNodeHead);
    } else if (CClibPtrArray* pArray = JsonArrayOf(hNode)) {
        p = reinterpret_cast<const char*>(pArray->GetData());
    }
    if (p == nullptr) return;
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
}
// The first children a walk over the node's container visits.
template <bool bBackward, bool bWhole>
inline void JsonPrefetchChildren(HJSONVARIANT hNode) {
    if (hNode == nullptr || hNode->pChildren == nullptr) return;
    if (CClibPtrList* pList = JsonListOf(hNode)) {
        JsonPrefetchListFrom<bBackward, bWhole>(bBackward ? pList->m_pNodeTail
                                                          : pList->m_pNodeHead);
    } else if (CClibPtrArray* pArray = JsonArrayOf(hNode)) {
        JsonPrefetchArrayHead<bBackward, bWhole>(pArray->GetData(), pArray->GetSize());
    }
}
template <bool bBackward, bool bWhole>
inline void JsonPrefetchArrayNext(void** apChildren, int nCount, int i) {
    // The element nAhead places further on in the walk, or NULL.
    auto ahead = [&](int nAhead) {
        int j = bBackward ? i - nAhead : i + nAhead;
        return j >= 0 && j < nCount ? static_cast<HJSONVARIANT>(apChildren[j]) : nullptr;
    };
    JsonPrefetchNode<bWhole>(ahead(JSON_ARRAY_AHEAD));
    HJSONVARIANT hNode = ahead(JSON_ARRAY_AHEAD / 2);
    if (hNode != nullptr && hNode->pChildren != nullptr) __builtin_prefetch(hNode->pChildren);
    JsonPrefetchItems(ahead(JSON_ARRAY_AHEAD / 4));
    JsonPrefetchChildren<bBackward, bWhole>(ahead(JSON_ARRAY_AHEAD / 8));
}

// Calls f(child, bLast) for each member of an object or element of an array
// in order (with bBackward from the last to the first, bLast then telling
// the first), keeping the next children fetched ahead (their whole records
// with bWhole, else their first lines); stops at the first call that gives
// false, and then gives false itself. The container (pChildren of a node of
// type nType) must not change meanwhile.
template <bool bBackward, bool bWhole, class F>
inline bool JsonWalkContainer(void* pChildren, int nType, F&& f) {
    if (pChildren == nullptr) return true;
    if (nType == JT_OBJECT) {
        CClibPtrList* pList = static_cast<CClibPtrList*>(pChildren);
        CClibPtrList::CNode* pFirst = bBackward ? pList->m_pNodeTail : pList->m_pNodeHead;
        CClibPtrList::CNode* pAhead = JsonPrefetchListFrom<bBackward, bWhole>(pFirst);
        for (CClibPtrList::CNode* p = pFirst; p != nullptr;) {
            CClibPtrList::CNode* pNext = bBackward ? p->pPrev : p->pNext;
            JsonPrefetchListNext<bBackward, bWhole>(pAhead);
            if (!f(static_cast<HJSONVARIANT>(p->data), pNext == nullptr)) return false;
            p = pNext;
        }
    } else if (nType == JT_ARRAY) {
        CClibPtrArray* pArray = static_cast<CClibPtrArray*>(pChildren);
        int nCount = pArray->GetSize();
        void** apChildren = pArray->GetData();
        JsonPrefetchArrayHead<bBackward, bWhole>(apChildren, nCount);
        for (int n = 0; n < nCount; ++n) {
            int i = bBackward ? nCount - 1 - n : n;
            JsonPrefetchArrayNext<bBackward, bWhole>(apChildren, nCount, i);
            if (!f(static_cast<HJSONVARIANT>(apChildren[i]), n + 1 == nCount)) return false;
        }
    }
    return true;
}

// The walk in order, for readers of the tree: of the values (bWhole) or
// only of the types, lengths and containers.
template <bool bWhole, class F>
inline bool JsonWalkChildren(HJSONVARIANT hNode, F&& f) {
    return JsonWalkContainer<false, bWhole>(hNode->pChildren, hNode->bType & JT_TYPEMASK,
                                            std::forward<F>(f));
}
