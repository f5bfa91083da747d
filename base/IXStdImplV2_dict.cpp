// CIXDict: the field dictionary of IX datasets, read from the buffers the
// trading servers send. Every count and length in such a buffer is checked
// against the bytes that remain before anything is read or allocated.
#include <cstdlib>
#include <cstring>

#include "bytereader.h"
#include "collection/allocfail.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr int kRegisterSortedAbove = 100;

void ConvertNames(tagFIELDINFO* pInfos, int nCount, UINT nSource, UINT nTarget) {
    if (nSource == nTarget) return;
    for (int i = 0; i < nCount; ++i) {
        pInfos[i].FieldName[sizeof(pInfos[i].FieldName) - 1] = '\0';
        IXConvertCodePageInPlace(pInfos[i].FieldName, sizeof(pInfos[i].FieldName), nSource, nTarget,
                                 TRUE);
    }
}

struct SortEntry {
    const tagFIELDINFO* pInfo;
    int nPosition;
    bool bDuplicate;
    int nSlot;
};

int CompareEntries(const void* a, const void* b) {
    const SortEntry* x = (const SortEntry*)a;
    const SortEntry* y = (const SortEntry*)b;
    if (x->pInfo->StructID != y->pInfo->StructID)
        return x->pInfo->StructID < y->pInfo->StructID ? -1 : 1;
    if (x->pInfo->FieldID != y->pInfo->FieldID)
        return x->pInfo->FieldID < y->pInfo->FieldID ? -1 : 1;
    return x->nPosition < y->nPosition ? -1 : (x->nPosition > y->nPosition ? 1 : 0);
}

bool SameField(const tagFIELDINFO& a, const tagFIELDINFO& b) {
    return a.StructID == b.StructID && a.FieldID == b.FieldID;
}

}  // namespace

CIXDict::CIXDict(WORD wHeader1, WORD wHeader2)
    : aMyFieldInfo(128),
      m_aStructs(128),
      m_wHeader1(wHeader1),
      m_wHeader2(wHeader2),
      m_aMappedFieldInfo(128),
      m_aMappedStructs(128),
      m_aMappedIdxs(128),
      m_aRemap(128),
      m_aRemapOrder(128),
      m_aRemapFieldInfo(128) {}

CIXDict::~CIXDict() {
    FreeMapped();
    FreeStructs();
}

void CIXDict::FreeStructs() {
    for (int i = 0; i < m_aStructs.GetSize(); ++i) free(m_aStructs[i].pFieldRefs);
    m_aStructs.RemoveAll();
    aMyFieldInfo.RemoveAll();
}

void CIXDict::FreeMapped() {
    for (int i = 0; i < m_aMappedStructs.GetSize(); ++i) free(m_aMappedStructs[i].pFieldRefs);
    for (int i = 0; i < m_aMappedIdxs.GetSize(); ++i) free(m_aMappedIdxs[i]);
    m_aMappedStructs.RemoveAll();
    m_aMappedIdxs.RemoveAll();
    m_aMappedFieldInfo.RemoveAll();
}

void CIXDict::Clear(BOOL bWithMapping) {
    FreeStructs();
    if (bWithMapping) FreeMapped();
}

BOOL CIXDict::RegisterFieldInfos(const tagFIELDINFO* pFieldInfos, int nCount, BOOL bOverride) {
    if (pFieldInfos == nullptr || nCount < 1) {
        IXTrace("CIXDict::RegisterFieldInfos:字段参数无效");
        return FALSE;
    }
    int nOld = aMyFieldInfo.GetSize();
    if (aMyFieldInfo.GetCapacity() < nOld + nCount && !aMyFieldInfo.Expand(nOld + nCount)) {
        IXTrace("CIXDict::RegisterFieldInfos:内存申请失败");
        return FALSE;
    }
    if (nCount > kRegisterSortedAbove) return RegisterSorted(pFieldInfos, nCount, bOverride);
    for (int i = 0; i < nCount; ++i) {
        const tagFIELDINFO& info = pFieldInfos[i];
        int nFound = -1;
        for (int k = 0; k < aMyFieldInfo.GetSize(); ++k) {
            if (SameField(aMyFieldInfo[k], info)) {
                nFound = k;
                break;
            }
        }
        if (nFound < 0) {
            aMyFieldInfo.Add(info);  // room was made above
        } else if (bOverride) {
            aMyFieldInfo[nFound] = info;
        } else {
            IXTrace("CIXDict::RegisterFieldInfos:第%d个字段被重载,字段ID:%d,字段:%.21s", i,
                    info.FieldID, info.FieldName);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CIXDict::RegisterSorted(const tagFIELDINFO* pFieldInfos, int nCount, BOOL bOverride) {
    int nOld = aMyFieldInfo.GetSize();
    int nAll = nOld + nCount;
    SortEntry* pWork = (SortEntry*)ClibMalloc((size_t)nAll * sizeof(SortEntry));
    if (pWork == nullptr) {
        TcVerifyFailed("IXStdImplV2.cpp", 198, "aMyFieldInfo.Expand(nOldFieldNum+nFieldNum)");
        IXTrace("CIXDict::RegisterFieldInfos:内存申请失败");
        return FALSE;
    }
    for (int i = 0; i < nOld; ++i) pWork[i] = SortEntry{&aMyFieldInfo[i], i, false, i};
    for (int i = 0; i < nCount; ++i)
        pWork[nOld + i] = SortEntry{&pFieldInfos[i], nOld + i, false, -1};
    qsort(pWork, (size_t)nAll, sizeof(SortEntry), CompareEntries);

    int nNextSlot = nOld;
    int nDistinct = 0;
    for (int i = 0; i < nAll; ++i) {
        if (pWork[i].nPosition < nOld) continue;
        if (i == 0 || !SameField(*pWork[i].pInfo, *pWork[i - 1].pInfo)) {
            pWork[i].nSlot = nNextSlot++;
            ++nDistinct;
        } else {
            pWork[i].bDuplicate = true;
            pWork[i].nSlot = pWork[i - 1].nSlot;
        }
    }
    // Entries are copied out before any slot is written: a duplicate of an old
    // field points into the table itself.
    tagFIELDINFO* pCopies = (tagFIELDINFO*)ClibMalloc((size_t)nAll * sizeof(tagFIELDINFO));
    if (pCopies == nullptr) {
        free(pWork);
        IXTrace("CIXDict::RegisterFieldInfos:内存申请失败");
        return FALSE;
    }
    for (int i = 0; i < nAll; ++i) pCopies[i] = *pWork[i].pInfo;

    BOOL bResult = TRUE;
    for (int i = 0; i < nAll; ++i) {
        if (pWork[i].nPosition < nOld) continue;
        if (!bOverride && pWork[i].bDuplicate) {
            IXTrace("CIXDict::RegisterFieldInfos:第%d个字段被重载,字段ID:%d,字段:%.21s",
                    pWork[i].nPosition - nOld, pCopies[i].FieldID, pCopies[i].FieldName);
            bResult = FALSE;
            break;
        }
        aMyFieldInfo[pWork[i].nSlot] = pCopies[i];
    }
    if (bResult) aMyFieldInfo.SetCount(nOld + nDistinct);
    free(pCopies);
    free(pWork);
    return bResult;
}

BOOL CIXDict::ImportFromBuf(const BYTE* lpBuffer, DWORD dwLength, BOOL bLegacy) {
    return ImportFromBuf(lpBuffer, dwLength, bLegacy, nullptr);
}

BOOL CIXDict::ImportFromBuf(const BYTE* lpBuffer, DWORD dwLength, BOOL bLegacy, DWORD* pdwUsed) {
    m_wVersion = 4;
    m_wHeader1 = m_wHeader2 = 0;
    m_dwHeader3 = 0;
    FreeMapped();
    FreeStructs();
    memset(m_abHeaderBlock, 0, sizeof(m_abHeaderBlock));
    if (pdwUsed) *pdwUsed = 0;
    if (lpBuffer == nullptr || dwLength == 0) {
        IXTrace("CIXDict::ImportFromBuf:缓冲区参数无效");
        return FALSE;
    }
    m_wVersion = 0;
    CByteReader r(lpBuffer, dwLength);
    if (!bLegacy) {
        if (dwLength < 2) return TRUE;
        r.U16(&m_wVersion);
    }

    WORD wFields = 0;
    const BYTE* pInfos = nullptr;
    if (!r.U16(&wFields) || (pInfos = r.Take(wFields, sizeof(tagFIELDINFO))) == nullptr) {
        IXTrace("CIXDict::ImportFromBuf:缓冲区不足");
        return FALSE;
    }
    if (wFields > 0 && !RegisterFieldInfos((const tagFIELDINFO*)pInfos, wFields, bLegacy)) {
        IXTrace("CIXDict::ImportFromBuf:导入字段表失败");
        return FALSE;
    }
    ConvertNames(aMyFieldInfo.GetData(), aMyFieldInfo.GetSize(), m_nSourceCP, m_nTargetCP);

    int nVersion = GetVersion();
    if (HasStructs()) {
        WORD wStructs = 0;
        if (!r.U16(&wStructs)) {
            IXTrace("CIXDict::ImportFromBuf:缓冲区不足");
            return FALSE;
        }
        if (!m_aStructs.Expand(wStructs)) {
            IXTrace("CIXDict::ImportFromBuf:内存申请失败");
            return FALSE;
        }
        for (WORD s = 0; s < wStructs; ++s) {
            StructInfo info{0, 0, nullptr};
            WORD wCount = 0;
            const BYTE* pRefs = nullptr;
            DWORD dwRefSize = nVersion < 4 ? 2 : sizeof(tagFIELDREF);
            if (!r.U16(&wCount) || !r.U16(&info.wStructID) ||
                (pRefs = r.Take(wCount, dwRefSize)) == nullptr) {
                IXTrace("CIXDict::ImportFromBuf:缓冲区不足");
                return FALSE;
            }
            if (wCount > 0) {
                info.pFieldRefs = (tagFIELDREF*)ClibMalloc(wCount * sizeof(tagFIELDREF));
                if (info.pFieldRefs == nullptr) {
                    m_aStructs.Add(StructInfo{0, 0, nullptr});
                    IXTrace("CIXDict::ImportFromBuf:内存申请失败");
                    return FALSE;
                }
                if (dwRefSize == 2) {
                    CByteReader ids(pRefs, 2 * (size_t)wCount);
                    for (WORD k = 0; k < wCount; ++k) {
                        WORD id = ids.U16At(2 * (size_t)k);
                        info.pFieldRefs[k] = tagFIELDREF{0, id, 0};
                    }
                } else {
                    memcpy(info.pFieldRefs, pRefs, wCount * sizeof(tagFIELDREF));
                }
            }
            info.wFieldCount = wCount;
            m_aStructs.Add(info);
        }
    }

    // The optional trailer: header values, then a mapper section.
    DWORD dwDone = (DWORD)r.Position();
    if (r.U16(&m_wHeader1)) {
        dwDone = (DWORD)r.Position();
        if (r.U16(&m_wHeader2)) {
            dwDone = (DWORD)r.Position();
            if (r.U32(&m_dwHeader3)) {
                DWORD dwMapper = 0;
                if (!ImportMapperAndGetUsed(r.Here(), (DWORD)r.Left(), m_wVersion, &dwMapper)) {
                    IXTrace("CIXDict::ImportFromBuf:数据映射表导入失败");
                    return FALSE;
                }
                r.Take(dwMapper, 1);
                if (nVersion >= 3) {
                    const BYTE* pBlock = r.Take(1, sizeof(m_abHeaderBlock));
                    if (pBlock) memcpy(m_abHeaderBlock, pBlock, sizeof(m_abHeaderBlock));
                }
                dwDone = (DWORD)r.Position();
            }
        }
    }
    if (pdwUsed) *pdwUsed = dwDone;
    return TRUE;
}

BOOL CIXDict::ImportMapperAndGetUsed(const BYTE* lpBuffer, DWORD dwLength, WORD wVersion,
                                     DWORD* pdwUsed) {
    if (pdwUsed) *pdwUsed = 0;
    if (lpBuffer == nullptr || dwLength == 0) {
        IXTrace("CIXDict::ImportMapperAndGetUsed:缓冲区参数无效");
        return FALSE;
    }
    FreeMapped();
    CByteReader r(lpBuffer, dwLength);
    const char* kShort = "CIXDict::ImportMapperAndGetUsed:缓冲区不足";
    const char* kNoMemory = "CIXDict::ImportMapperAndGetUsed:内存申请失败";

    WORD wInfos = 0;
    const BYTE* pInfos = nullptr;
    if (!r.U16(&wInfos) || (pInfos = r.Take(wInfos, sizeof(tagFIELDINFO))) == nullptr) {
        IXTrace("%s", kShort);
        return FALSE;
    }
    if (!m_aMappedFieldInfo.Expand(wInfos)) {
        IXTrace("%s", kNoMemory);
        return FALSE;
    }
    if (wInfos) memcpy((void*)m_aMappedFieldInfo.GetData(), pInfos, wInfos * sizeof(tagFIELDINFO));
    m_aMappedFieldInfo.SetCount(wInfos);
    ConvertNames(m_aMappedFieldInfo.GetData(), wInfos, m_nSourceCP, m_nTargetCP);

    WORD wStructs = 0;
    if (!r.U16(&wStructs)) {
        IXTrace("%s", kShort);
        return FALSE;
    }
    if (!m_aMappedStructs.Expand(wStructs) || !m_aMappedIdxs.Expand(wStructs)) {
        IXTrace("%s", kNoMemory);
        return FALSE;
    }
    for (WORD s = 0; s < wStructs; ++s) {
        StructInfo info{0, 0, nullptr};
        WORD wCount = 0;
        const BYTE* pIds = nullptr;
        const BYTE* pIdxs = nullptr;
        if (!r.U16(&wCount) || !r.U16(&info.wStructID) || (pIds = r.Take(wCount, 2)) == nullptr ||
            (pIdxs = r.Take(wCount, 2)) == nullptr) {
            IXTrace("%s", kShort);
            return FALSE;
        }
        WORD* pwIdxs = nullptr;
        if (wCount > 0) {
            info.pFieldRefs = (tagFIELDREF*)ClibMalloc(wCount * sizeof(tagFIELDREF));
            pwIdxs = (WORD*)ClibMalloc(wCount * sizeof(WORD));
            if (info.pFieldRefs == nullptr || pwIdxs == nullptr) {
                free(info.pFieldRefs);
                free(pwIdxs);
                IXTrace("%s", kNoMemory);
                return FALSE;
            }
            CByteReader ids(pIds, 2 * (size_t)wCount), idxs(pIdxs, 2 * (size_t)wCount);
            for (WORD k = 0; k < wCount; ++k) {
                info.pFieldRefs[k] = tagFIELDREF{0, ids.U16At(2 * (size_t)k), 0};
                pwIdxs[k] = idxs.U16At(2 * (size_t)k);
            }
        }
        info.wFieldCount = wCount;
        m_aMappedStructs.Add(info);
        m_aMappedIdxs.Add(pwIdxs);
    }

    if ((wVersion & 0x0F) >= 3) {
        DWORD dwRemaps = 0, dwOrders = 0, dwInfos = 0;
        const BYTE *pRemaps = nullptr, *pOrders = nullptr, *pRemapInfos = nullptr;
        if (!r.U32(&dwRemaps) || (pRemaps = r.Take(dwRemaps, sizeof(tagREMAPINFO))) == nullptr ||
            !r.U32(&dwOrders) || (pOrders = r.Take(dwOrders, 2)) == nullptr || !r.U32(&dwInfos) ||
            (pRemapInfos = r.Take(dwInfos, sizeof(tagFIELDINFO))) == nullptr) {
            IXTrace("%s", kShort);
            return FALSE;
        }
        // The counts are bounded by the buffer's length, which the 32-bit
        // length keeps below 2^32 bytes, so every count fits an int here only
        // when the buffer is below 2 GiB; refuse anything larger.
        if (dwRemaps > 0x7FFFFFF || dwOrders > 0x7FFFFFF || dwInfos > 0x7FFFFFF) {
            IXTrace("%s", kNoMemory);
            return FALSE;
        }
        m_aRemap.RemoveAll();
        m_aRemapOrder.RemoveAll();
        m_aRemapFieldInfo.RemoveAll();
        if (!m_aRemap.Expand((int)dwRemaps) || !m_aRemapOrder.Expand((int)dwOrders) ||
            !m_aRemapFieldInfo.Expand((int)dwInfos)) {
            IXTrace("%s", kNoMemory);
            return FALSE;
        }
        if (dwRemaps) memcpy((void*)m_aRemap.GetData(), pRemaps, dwRemaps * sizeof(tagREMAPINFO));
        m_aRemap.SetCount((int)dwRemaps);
        CByteReader orders(pOrders, 2 * (size_t)dwOrders);
        for (DWORD k = 0; k < dwOrders; ++k) m_aRemapOrder.Add(orders.U16At(2 * (size_t)k));
        if (dwInfos)
            memcpy((void*)m_aRemapFieldInfo.GetData(), pRemapInfos, dwInfos * sizeof(tagFIELDINFO));
        m_aRemapFieldInfo.SetCount((int)dwInfos);
        ConvertNames(m_aRemapFieldInfo.GetData(), (int)dwInfos, m_nSourceCP, m_nTargetCP);
    }
    if (pdwUsed) *pdwUsed = (DWORD)r.Position();
    m_bMapping = TRUE;
    return TRUE;
}

BOOL CIXDict::GetStructInfoWithMap(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                                   WORD* pwFieldIdxs, WORD* pwFieldNum, BOOL bUseMapping) {
    if (pFieldRefs == nullptr) TcVerifyFailed("IXStdImplV2.cpp", 1068, "pFieldRefs!=NULL");
    if (pwFieldIdxs == nullptr) TcVerifyFailed("IXStdImplV2.cpp", 1069, "pwFieldIdxs!=NULL");
    if (pFieldRefs == nullptr || pwFieldIdxs == nullptr) return FALSE;
    if (bUseMapping &&
        MapMappedStructInfo(wStructID, nCapacity, pFieldRefs, pwFieldIdxs, pwFieldNum))
        return TRUE;
    for (int i = 0; i < m_aStructs.GetSize(); ++i) {
        const StructInfo& s = m_aStructs[i];
        if (s.wStructID != wStructID) continue;
        *pwFieldNum = s.wFieldCount;
        if (s.wFieldCount > nCapacity) {
            IXTrace("CIXDict::GetStructInfoWithMap:字段数太多");
            return FALSE;
        }
        for (WORD k = 0; k < s.wFieldCount; ++k) {
            pFieldRefs[k] = s.pFieldRefs[k];
            pwFieldIdxs[k] = k;
        }
        return TRUE;
    }
    IXTrace("CIXDict::GetStructInfoWithMap:结构定义不存在");
    return FALSE;
}

BOOL CIXDict::MapMappedStructInfo(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                                  WORD* pwFieldIdxs, WORD* pwFieldNum) {
    if (!m_bMapping) {
        IXTrace("CIXDict::MapMappedStructInfo:当前字典禁止映射");
        return FALSE;
    }
    for (int i = 0; i < m_aMappedStructs.GetSize(); ++i) {
        const StructInfo& s = m_aMappedStructs[i];
        if (s.wStructID != wStructID) continue;
        *pwFieldNum = s.wFieldCount;
        if (s.wFieldCount > nCapacity) {
            IXTrace("CIXDict::MapMappedStructInfo:字段数过多");
            return FALSE;
        }
        if (s.wFieldCount == 0) return TRUE;
        memcpy(pFieldRefs, s.pFieldRefs, s.wFieldCount * sizeof(tagFIELDREF));
        memcpy(pwFieldIdxs, m_aMappedIdxs[i], s.wFieldCount * sizeof(WORD));
        return TRUE;
    }
    IXTrace("CIXDict::MapMappedStructInfo:结构未定义映射");
    return FALSE;
}

BOOL CIXDict::RemapMappedStructInfo(WORD wStructID, int nCapacity, tagFIELDREF* pFieldRefs,
                                    WORD* pwFieldIdxs, tagFIELDINFO* pFieldInfos,
                                    WORD* pwFieldNum) {
    if (!m_bMapping || m_aRemap.GetSize() == 0) return TRUE;
    const tagREMAPINFO* pRemap = nullptr;
    for (int i = 0; i < m_aRemap.GetSize(); ++i) {
        if (m_aRemap[i].StructID == wStructID) {
            pRemap = &m_aRemap[i];
            break;
        }
    }
    if (pRemap == nullptr) return TRUE;
    tagREMAPINFO remap;
    memcpy(&remap, pRemap, sizeof(remap));
    if (remap.OrderCount > IX_MAX_FIELDS) {
        IXTrace("CIXDict::RemapMappedStructInfo:字段数过多");
        return FALSE;
    }
    if (remap.OrderCount == 0) {
        IXTrace("CIXDict::RemapMappedStructInfo:字段数为0");
        return FALSE;
    }
    if ((uint64_t)remap.FirstOrder + remap.OrderCount > (uint64_t)m_aRemapOrder.GetSize() ||
        (uint64_t)remap.FirstFieldInfo + remap.FieldInfoCount >
            (uint64_t)m_aRemapFieldInfo.GetSize()) {
        IXTrace("CIXDict::RemapMappedStructInfo:字段总数过多");
        return FALSE;
    }
    int nIn = *pwFieldNum;
    if (nIn > IX_MAX_FIELDS) nIn = IX_MAX_FIELDS;
    if (nCapacity > IX_MAX_FIELDS) nCapacity = IX_MAX_FIELDS;
    bool abTaken[IX_MAX_FIELDS] = {};
    int aOut[IX_MAX_FIELDS];  // source column of each output column
    int nOut = 0;
    for (DWORD k = 0; k < remap.OrderCount; ++k) {
        WORD wID = m_aRemapOrder[(int)(remap.FirstOrder + k)];
        for (int j = 0; j < nIn; ++j) {
            if (pFieldRefs[j].FieldID != wID) continue;
            if (nOut >= nCapacity) {
                IXTrace("CIXDict::RemapMappedStructInfo:字段总数过多");
                return FALSE;
            }
            abTaken[j] = true;
            aOut[nOut++] = j;
            break;
        }
    }
    if (!remap.ListedOnly) {
        for (int j = 0; j < nIn; ++j) {
            if (abTaken[j]) continue;
            if (nOut >= nCapacity) {
                IXTrace("CIXDict::RemapMappedStructInfo:字段总数过多");
                return FALSE;
            }
            aOut[nOut++] = j;
        }
    }
    if (nOut == 0) {
        if (pFieldInfos) *pwFieldNum = 0;
        IXTrace("CIXDict::RemapMappedStructInfo:字段数为0");
        return FALSE;
    }
    tagFIELDREF aRefs[IX_MAX_FIELDS];
    WORD awIdxs[IX_MAX_FIELDS];
    tagFIELDINFO* pInfos = nullptr;
    if (pFieldInfos) {
        pInfos = (tagFIELDINFO*)ClibMalloc(nOut * sizeof(tagFIELDINFO));
        if (pInfos == nullptr) return FALSE;
    }
    for (int k = 0; k < nOut; ++k) {
        int j = aOut[k];
        aRefs[k] = pFieldRefs[j];
        awIdxs[k] = pwFieldIdxs[j];
        if (pInfos) {
            // The given infos describe the dataset's columns by index; a column
            // index outside them is refused rather than read past the array.
            if (pwFieldIdxs[j] >= nIn) {
                free(pInfos);
                IXTrace("CIXDict::RemapMappedStructInfo:字段总数过多");
                return FALSE;
            }
            pInfos[k] = pFieldInfos[pwFieldIdxs[j]];
            for (DWORD m = 0; m < remap.FieldInfoCount; ++m) {
                const tagFIELDINFO& r = m_aRemapFieldInfo[(int)(remap.FirstFieldInfo + m)];
                if (r.FieldID == pInfos[k].FieldID) {
                    pInfos[k] = r;
                    break;
                }
            }
        }
    }
    // nOut lies in 1..IX_MAX_FIELDS here; as a WORD the copy lengths show it.
    const size_t nCount = (WORD)nOut;
    *pwFieldNum = (WORD)nCount;
    memcpy(pFieldRefs, aRefs, nCount * sizeof(tagFIELDREF));
    memcpy(pwFieldIdxs, awIdxs, nCount * sizeof(WORD));
    if (pInfos) {
        memcpy((void*)pFieldInfos, pInfos, nCount * sizeof(tagFIELDINFO));
        free(pInfos);
    }
    return TRUE;
}

const tagFIELDINFO* CIXDict::FindFieldInfo(WORD wStructID, WORD wFieldID, BOOL bMapped) const {
    const CIXArray<tagFIELDINFO>& table = bMapped ? m_aMappedFieldInfo : aMyFieldInfo;
    for (int i = 0; i < table.GetSize(); ++i) {
        if (table[i].StructID == wStructID && table[i].FieldID == wFieldID) return &table[i];
    }
    return nullptr;
}
