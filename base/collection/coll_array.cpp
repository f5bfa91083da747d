// Growable byte and pointer arrays, and the plain sized buffer.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "collection/coll.h"
#include "safevcrt.h"

namespace {

// Wipes memory that is given back, where the compiler may not drop it as a
// dead store.
inline void WipeBytes(void* p, size_t n) {
    if (n != 0) explicit_bzero(p, n);
}

}  // namespace

template <class TElem>
BOOL TClibArray<TElem>::SetSize(int nNewSize, int nGrowBy) {
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;
    if (nNewSize < 0) return FALSE;
    const size_t kElem = sizeof(TElem);

    if (nNewSize == 0) {
        if (m_pData != nullptr) {
            WipeBytes(m_pData, kElem * m_nSize);
            free(m_pData);
            m_pData = nullptr;
        }
        m_nSize = m_nMaxSize = 0;
        return TRUE;
    }

    if (m_pData == nullptr) {
        int nAlloc = m_nGrowBy > nNewSize ? m_nGrowBy : nNewSize;
        TElem* pData = static_cast<TElem*>(malloc(kElem * nAlloc));
        if (!CLIBVERIFY_AT("collection/coll_array.hpp", 57, pData != nullptr, "m_pData!=NULL")) {
            return FALSE;
        }
        memset(pData, 0, kElem * nNewSize);
        m_pData = pData;
        m_nSize = nNewSize;
        m_nMaxSize = nAlloc;
        return TRUE;
    }

    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize) {
            memset(m_pData + m_nSize, 0, kElem * (nNewSize - m_nSize));
        } else if (nNewSize < m_nSize) {
            WipeBytes(m_pData + nNewSize, kElem * (m_nSize - nNewSize));
        }
        m_nSize = nNewSize;
        return TRUE;
    }

    // Grow: by the owner's step, or by an eighth of the size between 4 and
    // 1024 elements, and at least to the new size.
    long long nGrow = m_nGrowBy;
    if (nGrow == 0) {
        nGrow = m_nSize < 32 ? 4 : m_nSize / 8;
        if (nGrow > 1024) nGrow = 1024;
    }
    long long nNewMax = static_cast<long long>(m_nMaxSize) + nGrow;
    if (nNewMax < nNewSize) nNewMax = nNewSize;
    if (nNewMax > INT_MAX) nNewMax = INT_MAX;
    TElem* pNewData = static_cast<TElem*>(malloc(kElem * static_cast<size_t>(nNewMax)));
    if (!CLIBVERIFY_AT("collection/coll_array.hpp", 88, pNewData != nullptr, "pNewData!=NULL")) {
        return FALSE;
    }
    memcpy(pNewData, m_pData, kElem * m_nSize);
    memset(pNewData + m_nSize, 0, kElem * (nNewSize - m_nSize));
    free(m_pData);
    m_pData = pNewData;
    m_nSize = nNewSize;
    m_nMaxSize = static_cast<int>(nNewMax);
    return TRUE;
}

template class TClibArray<BYTE>;
template class TClibArray<void*>;

int CClibByteArray::AppendBytes(const void* lpData, int nCount) {
    int nOldSize = m_nSize;
    if (nCount <= 0) return nOldSize;
    if (lpData == nullptr || nCount > INT_MAX - nOldSize) return -1;
    // The bytes may come from this array itself: note where, since growing
    // moves the data.
    const BYTE* pSrc = static_cast<const BYTE*>(lpData);
    bool bInside = m_pData != nullptr && pSrc >= m_pData && pSrc < m_pData + m_nMaxSize;
    size_t nOffset = bInside ? static_cast<size_t>(pSrc - m_pData) : 0;
    if (!SetSize(nOldSize + nCount)) return -1;
    memmove(m_pData + nOldSize, bInside ? m_pData + nOffset : pSrc, nCount);
    return nOldSize;
}

int CClibByteArray::Append(const CClibByteArray& src) {
    return AppendBytes(src.m_pData, src.m_nSize);
}

void CClibByteArray::SetData(const void* lpData, int nCount) {
    if (nCount <= 0 || lpData == nullptr) {
        SetSize(0);
        return;
    }
    const BYTE* pSrc = static_cast<const BYTE*>(lpData);
    if (m_pData != nullptr && pSrc >= m_pData && pSrc < m_pData + m_nMaxSize) {
        // Part of this array's own bytes, which resizing may wipe or move:
        // take them aside first.
        CClibByteArray copy;
        if (!copy.SetSize(nCount)) return;
        memcpy(copy.m_pData, pSrc, nCount);
        if (SetSize(nCount)) memcpy(m_pData, copy.m_pData, nCount);
        return;
    }
    if (SetSize(nCount)) memcpy(m_pData, pSrc, nCount);
}

void CClibPtrArray::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nCount < 0 || nIndex > m_nSize || nCount > m_nSize - nIndex) return;
    int nMoved = m_nSize - (nIndex + nCount);
    memset(m_pData + nIndex, 0, sizeof(void*) * nCount);
    if (nMoved != 0) memmove(m_pData + nIndex, m_pData + nIndex + nCount, sizeof(void*) * nMoved);
    m_nSize -= nCount;
}

BOOL CClibBuffer::Alloc(UINT nSize) {
    m_pData = nullptr;
    m_nSize = 0;
    if (nSize == 0) return TRUE;
    m_pData = static_cast<BYTE*>(malloc(nSize));
    if (m_pData == nullptr) return FALSE;
    m_nSize = nSize;
    return TRUE;
}

void CClibBuffer::Free() {
    free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}
