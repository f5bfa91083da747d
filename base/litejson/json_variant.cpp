// JSON nodes: creation, references, queries, members and elements, pending
// nodes, assignment and conversion.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "litejson/json_node.h"
#include "litejson/json_pool.h"
#include "safevcrt.h"

namespace {

// Member names compare with strcmp; most differ in their first byte.
inline bool SameName(LPCSTR a, LPCSTR b) { return a[0] == b[0] && strcmp(a, b) == 0; }

BOOL IsContainer(HJSONVARIANT hNode) {
    int nType = JsonTypeOf(hNode);
    return hNode != nullptr && (nType == JT_OBJECT || nType == JT_ARRAY) &&
           hNode->pChildren != nullptr;
}

// A new pending null node that is to join hParent (which it holds a reference
// on) as a member (nIndex -1) or at an array position.
HJSONVARIANT NewPending(HJSONVARIANT hParent, LPCSTR lpszName, int nIndex) {
    HJSONVARIANT hNode = JsonVariantNew(nullptr, lpszName, JT_NULL);
    if (hNode == nullptr) return nullptr;
    hNode->bType |= JT_PENDING;
    JsonPoolPendingOf(hNode) = {JsonVariantAddRef(hParent), nIndex};
    return hNode;
}

// Puts a node that has just stopped being pending into its parent: at its
// position in an array (null elements fill the gap before it), or as a
// member of an object.
BOOL JoinParent(HJSONVARIANT hNode, HJSONVARIANT hParent, int nIndex) {
    if (!IsContainer(hParent)) return FALSE;
    CClibPtrArray* pArray = JsonArrayOf(hParent);
    if (pArray == nullptr) return JsonVariantAddChild(hParent, hNode);
    if (nIndex < 0) return FALSE;
    while (pArray->GetSize() < nIndex) {
        HJSONVARIANT hFill = JsonVariantNew(hParent, nullptr, JT_NULL);
        if (hFill == nullptr) return FALSE;
        JsonVariantRelease(hFill);
    }
    if (nIndex < pArray->GetSize()) {
        HJSONVARIANT hOld = static_cast<HJSONVARIANT>((*pArray)[nIndex]);
        (*pArray)[nIndex] = JsonVariantAddRef(hNode);
        JsonVariantRelease(hOld);
        return TRUE;
    }
    return JsonVariantAddChild(hParent, hNode);
}

// Joins a pending target and then each pending parent above it to the tree.
// Every node of the chain held a reference on its parent; each is given back
// once the parent is placed (or the chain breaks).
BOOL JoinPendingChain(HJSONVARIANT hTarget) {
    HJSONVARIANT hCurrent = hTarget;
    while (hCurrent->bType & JT_PENDING) {
        JsonPendingLink& link = JsonPoolPendingOf(hCurrent);
        HJSONVARIANT hParent = link.pParent;
        int nIndex = link.nIndex;
        hCurrent->bType &= static_cast<BYTE>(~JT_PENDING);
        link = {nullptr, -1};
        BOOL bJoined = JoinParent(hCurrent, hParent, nIndex);
        // The reference the node below held on this one.
        if (hCurrent != hTarget) JsonVariantRelease(hCurrent);
        if (!bJoined) {
            JsonVariantRelease(hParent);
            return FALSE;
        }
        if (hParent == nullptr || !(hParent->bType & JT_PENDING)) {
            JsonVariantRelease(hParent);
            return TRUE;
        }
        hCurrent = hParent;
    }
    return TRUE;
}

}  // namespace

// ---- Internal steps ------------------------------------------------------------

void JsonVariantInit(HJSONVARIANT hNode, LPCSTR lpszName, int nType, BYTE bHighFlags) {
    hNode->bType = static_cast<BYTE>((nType & JT_TYPEMASK) | (bHighFlags & JT_HIGHFLAGS));
    if (lpszName != nullptr) hNode->strName.Assign(lpszName);
    hNode->pChildren = nullptr;
    if (nType == JT_OBJECT) {
        hNode->pChildren = JsonPoolNewList();
    } else if (nType == JT_ARRAY) {
        hNode->pChildren = JsonPoolNewArray();
    }
}

namespace {

// Releases every child and gives the container back. The children go from
// the last to the first: a tree is built in ascending record order, and the
// pool hands out last the records it got back first, so the next tree built
// from these records gets them in ascending order again, the order its walks
// read them in (which the processor's own fetching follows best).
void DropChildren(HJSONVARIANT hNode) {
    void* pChildren = hNode->pChildren;
    hNode->pChildren = nullptr;
    int nType = hNode->bType & JT_TYPEMASK;
    JsonWalkContainer<true, false>(pChildren, nType, [](HJSONVARIANT hChild, bool) {
        JsonVariantRelease(hChild);
        return true;
    });
    if (pChildren == nullptr) return;
    if (nType == JT_ARRAY) {
        JsonPoolFreeArray(static_cast<CClibPtrArray*>(pChildren));  // emptied by the pool
    } else if (nType == JT_OBJECT) {
        JsonPoolFreeList(static_cast<CClibPtrList*>(pChildren));  // emptied by the pool
    }
}

}  // namespace

void JsonVariantClear(HJSONVARIANT hNode) {
    hNode->strValue.Empty();
    DropChildren(hNode);
}

void JsonVariantCopy(HJSONVARIANT hTarget, HJSONVARIANT hSource) {
    hTarget->strValue = hSource->strValue;
    int nType = hTarget->bType & JT_TYPEMASK;
    if (nType != JT_OBJECT && nType != JT_ARRAY) return;

    // The copies go into a fresh container (the target's own when it is
    // empty), so a source inside the target is copied before the target's
    // former children are released.
    void* pOld = hTarget->pChildren;
    BOOL bOldEmpty =
        pOld == nullptr || (nType == JT_OBJECT ? static_cast<CClibPtrList*>(pOld)->IsEmpty()
                                               : static_cast<CClibPtrArray*>(pOld)->GetSize() == 0);
    if (!bOldEmpty) {
        hTarget->pChildren = nType == JT_OBJECT ? static_cast<void*>(JsonPoolNewList())
                                                : static_cast<void*>(JsonPoolNewArray());
    }
    if (hTarget->pChildren != nullptr && hSource->pChildren != nullptr) {
        POSITION pos = JsonVariantHasChildren(hSource);
        while (pos != nullptr) {
            HJSONVARIANT hChild = JsonVariantGetNext(hSource, pos);
            if (hChild == nullptr) continue;
            HJSONVARIANT hChildCopy = JsonVariantClone(hChild);
            if (CLIBVERIFY_AT(JSON_SOURCE, 1043, hChildCopy != nullptr, "hChildCopy!=NULL")) {
                hChildCopy->strName = hChild->strName;
                JsonVariantAddChild(hTarget, hChildCopy);
                JsonVariantRelease(hChildCopy);
            }
            JsonVariantRelease(hChild);
        }
    }
    if (!bOldEmpty) {
        // Release the former children through a stand-in of the same type.
        JsonVariant stand = {};
        stand.bType = static_cast<BYTE>(nType);
        stand.pChildren = pOld;
        JsonVariantClear(&stand);
    }
}

// ---- Creation -----------------------------------------------------------------------

HJSONVARIANT JsonVariantNew(HJSONVARIANT hParent, LPCSTR lpszName, int nType) {
    HJSONVARIANT hNode = JsonPoolNewNode();
    if (hNode == nullptr) return nullptr;
    JsonVariantInit(hNode, lpszName, nType, 0);
    if (hParent != nullptr && !JsonVariantAddChild(hParent, hNode)) {
        JsonVariantRelease(hNode);
        return nullptr;
    }
    return hNode;
}

HJSONVARIANT JsonVariantNewString(LPCSTR lpszText) {
    HJSONVARIANT hNode = JsonVariantNew(nullptr, nullptr, JT_STRING);
    if (hNode != nullptr) hNode->strValue.Assign(lpszText);
    return hNode;
}

HJSONVARIANT JsonVariantNewInt(int nValue) {
    HJSONVARIANT hNode = JsonVariantNew(nullptr, nullptr, JT_NUMBER);
    if (hNode != nullptr) hNode->strValue.Format("%d", nValue);
    return hNode;
}

HJSONVARIANT JsonVariantNewDouble(double dValue, int nDecimals) {
    HJSONVARIANT hNode = JsonVariantNew(nullptr, nullptr, JT_NUMBER);
    if (hNode == nullptr) return nullptr;
    char szFormat[32];
    SafeSnprintf(szFormat, sizeof(szFormat), "%%.%df", nDecimals);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    hNode->strValue.Format(szFormat, dValue);
#pragma GCC diagnostic pop
    return hNode;
}

HJSONVARIANT JsonVariantClone(HJSONVARIANT hNode) {
    if (hNode == nullptr) return nullptr;
    HJSONVARIANT hCopy = JsonVariantNew(nullptr, nullptr, hNode->bType & JT_TYPEMASK);
    if (hCopy != nullptr) JsonVariantCopy(hCopy, hNode);
    return hCopy;
}

// ---- References ---------------------------------------------------------------------

HJSONVARIANT JsonVariantAddRef(HJSONVARIANT hNode) {
    if (hNode != nullptr) InterlockedIncrement(&hNode->nRefs);
    return hNode;
}

void JsonVariantRelease(HJSONVARIANT hNode) {
    if (hNode == nullptr) return;
    // The only holder needs no interlocked step: nobody else can reach the
    // node to count it up meanwhile. A plain read also lets the processor go
    // on to the next nodes of a tree being released while this one is still
    // on its way from memory.
    if (__atomic_load_n(&hNode->nRefs, __ATOMIC_ACQUIRE) != 1 &&
        InterlockedDecrement(&hNode->nRefs) > 0) {
        return;
    }
    // Only a pending node has a link (its record's second line is not
    // touched for the others).
    HJSONVARIANT hPendingParent = nullptr;
    if (hNode->bType & JT_PENDING) {
        JsonPendingLink& link = JsonPoolPendingOf(hNode);
        hPendingParent = link.pParent;
        link = {nullptr, -1};
    }
    // The value text goes with the node.
    DropChildren(hNode);
    JsonPoolFreeNode(hNode);
    JsonVariantRelease(hPendingParent);
}

void JsonVariantReleaseRef(HJSONVARIANT& rhNode) {
    HJSONVARIANT hNode = rhNode;
    rhNode = nullptr;
    JsonVariantRelease(hNode);
}

// ---- Queries -----------------------------------------------------------------------

int JsonVariantGetType(HJSONVARIANT hNode) { return JsonTypeOf(hNode); }

LPCSTR JsonVariantGetName(HJSONVARIANT hNode) { return hNode == nullptr ? "" : hNode->strName; }

LPCSTR JsonVariantGetString(HJSONVARIANT hNode, BOOL bRaw) {
    if (hNode == nullptr) return "";
    switch (hNode->bType & JT_TYPEMASK) {
        case JT_NULL:
            return bRaw ? "" : "<null>";
        case JT_OBJECT:
        case JT_ARRAY:
            JsonVariantRender(hNode, JSON_WRITE_COMPACT, hNode->strValue);
            break;
        default:
            break;
    }
    return hNode->strValue;
}

BOOL JsonVariantGetBool(HJSONVARIANT hNode) {
    if (hNode == nullptr) return FALSE;
    LPCSTR lpszText = JsonVariantGetString(hNode, FALSE);
    if (isdigit(static_cast<unsigned char>(lpszText[0]))) return atol(lpszText) != 0;
    return strcasecmp(lpszText, "true") == 0;
}

int JsonVariantGetInt(HJSONVARIANT hNode) { return atoi(JsonVariantGetString(hNode, FALSE)); }

double JsonVariantGetDouble(HJSONVARIANT hNode) { return atof(JsonVariantGetString(hNode, FALSE)); }

int JsonVariantGetCount(HJSONVARIANT hNode) {
    if (hNode == nullptr || hNode->pChildren == nullptr) return 0;
    if (CClibPtrList* pList = JsonListOf(hNode)) return static_cast<int>(pList->GetCount());
    if (CClibPtrArray* pArray = JsonArrayOf(hNode)) return pArray->GetSize();
    return 0;
}

POSITION JsonVariantHasChildren(HJSONVARIANT hNode) {
    if (hNode == nullptr || hNode->pChildren == nullptr) return nullptr;
    if (CClibPtrList* pList = JsonListOf(hNode)) {
        return reinterpret_cast<POSITION>(pList->GetHeadPosition());
    }
    if (CClibPtrArray* pArray = JsonArrayOf(hNode)) {
        return pArray->GetSize() > 0 ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1))
                                     : nullptr;
    }
    return nullptr;
}

HJSONVARIANT JsonVariantGetNext(HJSONVARIANT hNode, POSITION& rPos) {
    POSITION pos = rPos;
    rPos = nullptr;
    if (hNode == nullptr || pos == nullptr || hNode->pChildren == nullptr) return nullptr;
    if (CClibPtrArray* pArray = JsonArrayOf(hNode)) {
        uintptr_t nNumber = reinterpret_cast<uintptr_t>(pos);
        uintptr_t nSize = static_cast<uintptr_t>(pArray->GetSize());
        if (nNumber < 1 || nNumber > nSize) return nullptr;
        if (nNumber < nSize) rPos = reinterpret_cast<POSITION>(nNumber + 1);
        return JsonVariantAddRef(static_cast<HJSONVARIANT>((*pArray)[int(nNumber - 1)]));
    }
    if (CClibPtrList* pList = JsonListOf(hNode)) {
        // A position must be a node linked into this list.
        CClibPtrList::CNode* p = reinterpret_cast<CClibPtrList::CNode*>(pos);
        BOOL bLinked = p->pPrev != nullptr ? p->pPrev->pNext == p : pList->GetHeadPosition() == p;
        if (!bLinked) return nullptr;
        rPos = reinterpret_cast<POSITION>(p->pNext);
        return JsonVariantAddRef(static_cast<HJSONVARIANT>(p->data));
    }
    return nullptr;
}

// ---- Members and elements -----------------------------------------------------------

HJSONVARIANT JsonVariantGetMember(HJSONVARIANT hNode, LPCSTR lpszName, BOOL bCreate) {
    if (hNode == nullptr) return nullptr;
    if (lpszName == nullptr) lpszName = "";
    if ((hNode->bType & JT_TYPEMASK) == JT_NULL) {
        BYTE bHigh = hNode->bType & JT_HIGHFLAGS;
        JsonVariantClear(hNode);
        JsonVariantInit(hNode, nullptr, JT_OBJECT, bHigh);
    }
    if (!IsContainer(hNode)) return nullptr;
    int nIndex = -1;
    if (CClibPtrList* pList = JsonListOf(hNode)) {
        for (CClibPtrList::CNode* p = pList->m_pNodeHead; p != nullptr; p = p->pNext) {
            HJSONVARIANT hChild = static_cast<HJSONVARIANT>(p->data);
            if (hChild != nullptr && SameName(hChild->strName, lpszName)) {
                return JsonVariantAddRef(hChild);
            }
        }
    } else {
        CClibPtrArray* pArray = JsonArrayOf(hNode);
        for (int i = 0; i < pArray->GetSize(); ++i) {
            HJSONVARIANT hChild = static_cast<HJSONVARIANT>((*pArray)[i]);
            if (hChild != nullptr && SameName(hChild->strName, lpszName)) {
                return JsonVariantAddRef(hChild);
            }
        }
        nIndex = pArray->GetSize();
    }
    return bCreate ? NewPending(hNode, lpszName, nIndex) : nullptr;
}

HJSONVARIANT JsonVariantGetItem(HJSONVARIANT hNode, int nIndex, BOOL bCreate) {
    if (hNode == nullptr) return nullptr;
    if ((hNode->bType & JT_TYPEMASK) == JT_NULL) {
        BYTE bHigh = hNode->bType & JT_HIGHFLAGS;
        JsonVariantClear(hNode);
        JsonVariantInit(hNode, nullptr, JT_ARRAY, bHigh);
    }
    if (!IsContainer(hNode)) return nullptr;
    HJSONVARIANT hChild = nullptr;
    if (CClibPtrArray* pArray = JsonArrayOf(hNode)) {
        if (nIndex < 0 || nIndex >= pArray->GetSize()) {
            return bCreate ? NewPending(hNode, nullptr, nIndex) : nullptr;
        }
        hChild = static_cast<HJSONVARIANT>((*pArray)[nIndex]);
    } else {
        CClibPtrList::CNode* p = JsonListOf(hNode)->FindIndex(nIndex);
        if (p == nullptr) return nullptr;
        hChild = static_cast<HJSONVARIANT>(p->data);
    }
    if (!CLIBVERIFY_AT(JSON_SOURCE, 612, hChild != nullptr, "pChild!=NULL")) return nullptr;
    return JsonVariantAddRef(hChild);
}

BOOL JsonVariantSetMember(HJSONVARIANT hNode, LPCSTR lpszName, HJSONVARIANT hValue) {
    HJSONVARIANT hMember = JsonVariantGetMember(hNode, lpszName, TRUE);
    if (hMember == nullptr) return FALSE;
    BOOL bResult = JsonVariantAssign(hMember, hValue);
    JsonVariantRelease(hMember);
    return bResult;
}

BOOL JsonVariantAdoptChild(HJSONVARIANT hParent, HJSONVARIANT hChild) {
    if (hParent == nullptr || hChild == nullptr || hParent->pChildren == nullptr) {
        JsonVariantRelease(hChild);
        return FALSE;
    }
    if (CClibPtrList* pList = JsonListOf(hParent)) {
        for (CClibPtrList::CNode* p = pList->m_pNodeHead; p != nullptr; p = p->pNext) {
            HJSONVARIANT hOld = static_cast<HJSONVARIANT>(p->data);
            if (hOld != nullptr && SameName(hOld->strName, hChild->strName)) {
                p->data = hChild;
                JsonVariantRelease(hOld);
                return TRUE;
            }
        }
        if (pList->AddTail(hChild) != nullptr) return TRUE;
    } else if (CClibPtrArray* pArray = JsonArrayOf(hParent)) {
        int nSize = pArray->GetSize();
        pArray->SetAtGrow(nSize, hChild);
        if (pArray->GetSize() == nSize + 1) return TRUE;
    }
    JsonVariantRelease(hChild);
    return FALSE;
}

BOOL JsonVariantAddChild(HJSONVARIANT hParent, HJSONVARIANT hChild) {
    if (hParent == nullptr || hChild == nullptr) return FALSE;
    return JsonVariantAdoptChild(hParent, JsonVariantAddRef(hChild));
}

// ---- Changing a value -----------------------------------------------------------------

BOOL JsonVariantAssign(HJSONVARIANT hTarget, HJSONVARIANT hSource) {
    if (hTarget == hSource) return TRUE;
    if (hTarget == nullptr) return FALSE;
    if ((hTarget->bType & JT_PENDING) && !IsContainer(JsonPoolPendingOf(hTarget).pParent)) {
        return FALSE;
    }
    int nType = JsonTypeOf(hSource);
    if (nType != (hTarget->bType & JT_TYPEMASK)) {
        BYTE bHigh = hTarget->bType & JT_HIGHFLAGS;
        JsonVariantClear(hTarget);
        JsonVariantInit(hTarget, nullptr, nType, bHigh);
    }
    if (hSource != nullptr) JsonVariantCopy(hTarget, hSource);
    if (!(hTarget->bType & JT_PENDING)) return TRUE;
    return JoinPendingChain(hTarget);
}

HJSONVARIANT JsonVariantConvert(HJSONVARIANT hNode, int nType) {
    if (hNode == nullptr) return nullptr;
    int nOwnType = hNode->bType & JT_TYPEMASK;
    if (nType == JT_ANY || nType == nOwnType) return JsonVariantAddRef(hNode);
    if (nOwnType == JT_NULL) return JsonVariantNew(nullptr, nullptr, JT_NULL);
    if (nOwnType == JT_OBJECT && nType == JT_ARRAY) {
        HJSONVARIANT hArray = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
        if (hArray == nullptr) return nullptr;
        CClibPtrArray* pArray = static_cast<CClibPtrArray*>(hArray->pChildren);
        if (CLIBVERIFY_AT(JSON_SOURCE, 772, pArray != nullptr, "pArray!=NULL") &&
            hNode->pChildren != nullptr) {
            CClibPtrList* pList = JsonListOf(hNode);
            for (CClibPtrList::CNode* p = pList->m_pNodeHead; p != nullptr; p = p->pNext) {
                JsonVariantAddChild(hArray, static_cast<HJSONVARIANT>(p->data));
            }
        }
        return hArray;
    }
    if (nOwnType == JT_ARRAY && nType == JT_OBJECT) {
        HJSONVARIANT hObject = JsonVariantNew(nullptr, nullptr, JT_OBJECT);
        if (hObject == nullptr) return nullptr;
        CClibPtrList* pList = static_cast<CClibPtrList*>(hObject->pChildren);
        if (CLIBVERIFY_AT(JSON_SOURCE, 801, pList != nullptr, "pList!=NULL") &&
            hNode->pChildren != nullptr) {
            // The elements are listed as they are: equal names are not merged.
            CClibPtrArray* pArray = JsonArrayOf(hNode);
            for (int i = 0; i < pArray->GetSize(); ++i) {
                HJSONVARIANT hChild = static_cast<HJSONVARIANT>((*pArray)[i]);
                if (hChild != nullptr && pList->AddTail(hChild) != nullptr) {
                    JsonVariantAddRef(hChild);
                }
            }
        }
        return hObject;
    }
    return nullptr;
}
