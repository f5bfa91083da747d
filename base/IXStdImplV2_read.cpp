// CIXCommon: reading an opened dataset (rows, values by column, id or key,
// the summary line, nested datasets, cache fields, merging answer pages),
// and the buffer services shared with the writer: growing an owned buffer
// and replacing one column's text in the current row.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bytereader.h"
#include "collection/clibstr.h"
#include "collection/allocfail.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kReadNumberSize = 260;
constexpr WORD kCacheValueSize = 8194;
constexpr WORD kNestedField = 1242;     // the nested result set
constexpr WORD kNestedStruct = 1240;    // its struct id
constexpr WORD kNestedFieldIDs = 1241;  // its column ids, base64 of 16-bit ids
constexpr DWORD kMaxGrowth = 0x100000;

}  // namespace

// ---------------------------------------------------------------------------
// Buffer services

BOOL CIXCommon::EnsureBuffer(DWORD dwNeeded) {
    if (!(m_dwOpenMode & IX_OPEN_GROWABLE)) return m_dwCapacity > dwNeeded;
    if ((unsigned long long)dwNeeded + 1024 < m_dwCapacity) return TRUE;
    if (m_dwCapacity >= kMaxGrowth) {
        IXTrace("CIXCommon::EnsureBuffer:数据太大");
        return FALSE;
    }
    unsigned long long n = (unsigned long long)dwNeeded + 0x10400;
    if (n < (unsigned long long)m_dwLength + 1) n = m_dwLength + 1;
    char* lpNew = (char*)ClibMalloc((size_t)n);
    if (lpNew == nullptr) {
        IXTrace("CIXCommon::EnsureBuffer:内存分配失败");
        return FALSE;
    }
    if (m_lpBuffer != nullptr && m_dwLength != 0) memcpy(lpNew, m_lpBuffer, m_dwLength);
    lpNew[m_dwLength] = '\0';
    if (m_bOwned) free(m_lpBuffer);
    m_lpBuffer = lpNew;
    DropColumnBars();
    m_dwCapacity = (DWORD)n;
    m_bOwned = 1;
    return TRUE;
}

BOOL CIXCommon::SetItemRawBinaryValueByExtIndex(int nColumn, const BYTE* lpValue, WORD wLength,
                                                BOOL bSecure, BOOL bBase64, BOOL bCodePage) {
    DWORD dwWork = wLength <= 1024 ? 4352 : 4 * (DWORD)wLength + 256;
    std::vector<char> work(dwWork);
    DWORD dwWritten = 0, dwNeeded = 0, dwFatal = 0;
    if (!IXTryEncode(lpValue, wLength, bSecure, bBase64, bCodePage, work.data(), dwWork, &dwWritten,
                     &dwNeeded, &dwFatal)) {
        m_dwFatal = dwFatal != 0 ? dwFatal : 4;
        IXTrace("CIXCommon::SetItemRawBinaryValueByExtIndex:编码失败");
        return FALSE;
    }
    DWORD dwStart = 0, dwEnd = 0;
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTrace("CIXCommon::ExtIndex2PhyIndex:数据列不存在");
        m_dwLastError = IX_ERR_NOCOLUMN;
        IXTrace("CIXCommon::SetItemRawBinaryValueByExtIndex:字段不存在");
        return FALSE;
    }
    if (!FindFieldByPhyIndex(m_awPhyIdx[nColumn], &dwStart, &dwEnd, IX_CURRENT_LINE)) {
        m_dwLastError = IX_ERR_NOCOLUMN;
        IXTrace("CIXCommon::SetItemRawBinaryValueByExtIndex:字段不存在");
        return FALSE;
    }
    DWORD dwOld = dwEnd - dwStart;
    if (!EnsureBuffer(m_dwLength + dwWritten - dwOld + 1)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::ReplaceToBuffer:缓冲区不足");
        return FALSE;
    }
    DropColumnBars();
    memmove(m_lpBuffer + dwStart + dwWritten, m_lpBuffer + dwEnd, m_dwLength - dwEnd);
    memcpy(m_lpBuffer + dwStart, work.data(), dwWritten);
    m_dwLength = m_dwLength + dwWritten - dwOld;
    m_lpBuffer[m_dwLength] = '\0';
    return TRUE;
}

// ---------------------------------------------------------------------------
// Rows

DWORD CIXCommon::GetRowCount() {
    if (m_lpBuffer == nullptr) return 0;
    int nEol = 0;
    IXLineEnd(m_dwSpec, &nEol);
    DWORD dwCount = 0, dwPos = 0;
    while (const char* p = FindLineEnd(dwPos, m_dwLength)) {
        ++dwCount;
        dwPos = (DWORD)(p - m_lpBuffer) + (DWORD)nEol;
    }
    DWORD dwFixed = GetFixedLineCount();
    return dwCount > dwFixed ? dwCount - dwFixed : 0;
}

BOOL CIXCommon::MoveToLine(DWORD dwRow) {
    return HardSeekTo(dwRow == 0 ? 0 : dwRow + GetFixedLineCount() - 1);
}

DWORD CIXCommon::GetContentSize() {
    if (m_lpBuffer == nullptr) return 0;
    DWORD dwOffset = 0;
    if (!SkipLines(GetFixedLineCount(), &dwOffset)) return 0;
    DWORD dwEnd = m_bAttachAware ? IXAttachmentStart(m_lpBuffer, m_dwLength) : m_dwLength;
    return dwEnd > dwOffset ? dwEnd - dwOffset : 0;
}

// ---------------------------------------------------------------------------
// Values

BOOL CIXCommon::GetItemRawBinaryValueByExtIndex(int nColumn, WORD wCapacity, BYTE* lpOut,
                                                WORD* pwLength, BOOL bSecure, BOOL bBase64,
                                                DWORD dwLineOffset, BOOL bCodePage) {
    if (wCapacity == 0 || lpOut == nullptr) {
        m_dwLastError = IX_ERR_NULLVALUE;
        IXTrace("CIXCommon::GetItemRawBinaryValueByExtIndex:参数错误");
        return FALSE;
    }
    memset(lpOut, 0, wCapacity);
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::GetItemRawBinaryValueByExtIndex:数据集对象已经存在一个致命错误");
        return FALSE;
    }
    if (m_dwOpenMode & 0x0E) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::GetItemRawBinaryValueByExtIndex:当前数据集禁止读取");
        return FALSE;
    }
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTrace("CIXCommon::ExtIndex2PhyIndex:数据列不存在");
        m_dwLastError = IX_ERR_NOCOLUMN;
        IXTrace("CIXCommon::GetItemRawBinaryValueByExtIndex:字段不存在");
        return FALSE;
    }
    DWORD dwStart = 0, dwEnd = 0;
    const int nPhyIndex = m_awPhyIdx[nColumn];
    if (!FindFieldByPhyIndex(nPhyIndex, &dwStart, &dwEnd, dwLineOffset)) return FALSE;
    WORD wLength = 0;
    if (!DecodeColumn(nPhyIndex, dwStart, dwEnd, bSecure, bBase64, bCodePage, lpOut, wCapacity,
                      &wLength)) {
        IXTrace("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        return FALSE;
    }
    if (pwLength != nullptr) *pwLength = wLength;
    return TRUE;
}

char* CIXCommon::GetItemValueByIndex(int nColumn, char* lpOut, DWORD dwSize, BOOL bSecure,
                                     DWORD dwLineOffset) {
    // The capacity handed on is size - 1 as a 16-bit count.
    if (lpOut == nullptr || dwSize == 0 || dwSize > 65536) return nullptr;
    lpOut[0] = '\0';
    WORD wLength = 0;
    if (!GetItemRawBinaryValueByExtIndex(nColumn, (WORD)(dwSize - 1), (BYTE*)lpOut, &wLength,
                                         bSecure, bSecure, dwLineOffset, TRUE))
        return nullptr;
    lpOut[wLength] = '\0';
    if ((m_dwSpec & IX_SPEC_UTF8) && !bSecure) {
        CClibString text;
        text.AssignUtf8(lpOut, wLength, 936);
        if ((DWORD)text.GetLength() >= dwSize) return nullptr;
        memcpy(lpOut, (LPCSTR)text, (size_t)text.GetLength() + 1);
    }
    return lpOut;
}

char* CIXCommon::GetItemValueByID(WORD wFieldID, char* lpOut, DWORD dwSize, BOOL bSecure,
                                  DWORD dwLineOffset) {
    if (lpOut == nullptr || dwSize == 0) return nullptr;
    lpOut[0] = '\0';
    int k = FindColumnByID(wFieldID);
    if (k < 0) return nullptr;
    return GetItemValueByIndex(k, lpOut, dwSize, bSecure, dwLineOffset);
}

char* CIXCommon::GetItemValue(LPCSTR lpszKey, char* lpOut, DWORD dwSize, BOOL bSecure,
                              DWORD dwLineOffset) {
    if (lpOut == nullptr || dwSize == 0) return nullptr;
    lpOut[0] = '\0';
    int k = FindColumnByKey(lpszKey);
    if (k < 0) return nullptr;
    return GetItemValueByIndex(k, lpOut, dwSize, bSecure, dwLineOffset);
}

LONG CIXCommon::GetItemLongValue(LPCSTR lpszKey, DWORD dwLineOffset) {
    char sz[kReadNumberSize];
    if (GetItemValue(lpszKey, sz, sizeof(sz), FALSE, dwLineOffset) == nullptr) return -1;
    return (LONG)atol(sz);
}

const tagFIELDINFO* CIXCommon::GetFieldInfoByID(WORD wFieldID) {
    if (!m_bOpened) return nullptr;
    int k = FindColumnByID(wFieldID);
    if (k < 0 || k >= m_wFieldNum || k >= m_nFieldInfoCount) return nullptr;
    return &m_pFieldInfos[k];
}

// ---------------------------------------------------------------------------
// The summary line

DWORD CIXCommon::SummaryLineOffset() const {
    if (!IsVersion2()) return 0;
    DWORD dwOffset = 0;
    return SkipLines(1, &dwOffset) ? dwOffset : IX_CURRENT_LINE;
}

char* CIXCommon::GetErrmsg(char* lpOut, DWORD dwSize) {
    if (!IsAnswer()) return nullptr;
    if (GetItemRawBinaryValueByPhyIndex(1, lpOut, dwSize, FALSE, SummaryLineOffset(), TRUE) ==
        nullptr) {
        IXTrace("CIXCommon::GetErrmsg:错误信息字段不存在");
        return nullptr;
    }
    return lpOut;
}

char* CIXCommon::GetCookies(char* lpOut, DWORD dwSize) {
    if (!IsAnswer()) {
        IXTrace("CIXCommon::GetCookies:摘要信息不存在");
        return nullptr;
    }
    return GetItemRawBinaryValueByPhyIndex(3, lpOut, dwSize, FALSE, SummaryLineOffset(),
                                           atol(m_szStruct) == 99);
}

char* CIXCommon::GetSummaryExtra(char* lpOut, DWORD dwSize) {
    if (!IsAnswer()) return nullptr;
    return GetItemRawBinaryValueByPhyIndex(4, lpOut, dwSize, FALSE, SummaryLineOffset(), FALSE);
}

int CIXCommon::GetTotalReturn() {
    if (!IsAnswer()) return 0;
    DWORD dwLine = SummaryLineOffset();
    DWORD dwStart = 0, dwEnd = 0;
    if (!FindFieldByPhyIndex(2, &dwStart, &dwEnd, dwLine)) {
        IXTrace("CIXCommon::GetTotalReturn:总行数字段不存在");
        return 0;
    }
    char sz[kReadNumberSize];
    WORD wLength = 0;
    if (!IXDecode(m_lpBuffer + dwStart, dwEnd - dwStart, FALSE, FALSE, FALSE, (BYTE*)sz,
                  kReadNumberSize - 1, &wLength)) {
        IXTrace("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        IXTrace("CIXCommon::GetTotalReturn:总行数字段不存在");
        return 0;
    }
    sz[wLength] = '\0';
    int nTotal = (int)atol(sz);
    if (nTotal != 0) return nTotal;
    // A version-1 answer without a total stands for the one row it holds.
    if (!IsVersion2() && (m_dwOpenMode & 0x0F) != IX_OPEN_WRITE && m_lpBuffer != nullptr) {
        DWORD dwOffset = 0;
        return SkipLines(2, &dwOffset) ? 1 : 0;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Nested datasets

void CIXCommon::FreeSubDataset(CIXCommon* pTarget) {
    if (pTarget == nullptr || pTarget->m_lpBuffer == nullptr) return;
    free(pTarget->m_lpBuffer);
    pTarget->m_lpBuffer = nullptr;
    pTarget->m_dwCapacity = 0;
    pTarget->m_dwLength = 0;
    pTarget->m_bOwned = 0;
    pTarget->m_szStruct[0] = '\0';
}

BOOL CIXCommon::GetItemIXCommonValue(WORD wColumn, int nStructID, BOOL bInherit,
                                     CIXCommon* pTarget) {
    if (pTarget == nullptr || pTarget == this) return FALSE;
    char* lpValue = (char*)ClibMalloc((size_t)m_dwCapacity + 1);
    if (lpValue == nullptr) {
        IXTrace("CIXCommon::GetItemIXCommonValue:分配内存失败");
        return FALSE;
    }
    int nColumn = wColumn;
    if (wColumn == 0xFFFF) {
        nColumn = FindColumnByID(kNestedField);
        if (nColumn < 0) {
            IXTrace("CIXCommon::GetItemRawBinaryValueFromID:字段不存在");
            IXTrace("CIXCommon::GetItemIXCommonValue:读取子数据集数据失败");
            free(lpValue);
            return FALSE;
        }
    }
    // One byte stays free for the NUL after the value.
    DWORD dwRoom = m_dwCapacity < 65535 ? m_dwCapacity : 65535;
    WORD wLength = 0;
    if (dwRoom == 0 ||
        !GetItemRawBinaryValueByExtIndex(nColumn, (WORD)dwRoom, (BYTE*)lpValue, &wLength, FALSE,
                                         FALSE, IX_CURRENT_LINE, FALSE)) {
        IXTrace("CIXCommon::GetItemIXCommonValue:读取子数据集数据失败");
        free(lpValue);
        return FALSE;
    }
    lpValue[wLength] = '\0';
    if (wColumn == 0xFFFF) {
        char sz[kReadNumberSize];
        long lStruct = -1;
        if (GetItemValueByID(kNestedStruct, sz, sizeof(sz), FALSE) != nullptr) lStruct = atol(sz);
        if (lStruct < 0 || lStruct == 0xFFFF) {
            IXTrace("CIXCommon::GetItemIXCommonValue:读取字段ID失败");
            free(lpValue);
            return FALSE;
        }
        nStructID = (int)lStruct;
    }
    FreeSubDataset(pTarget);
    if (!pTarget->CreateStructToRSRead(nStructID, lpValue, (DWORD)wLength + 1, bInherit, this)) {
        free(lpValue);
        pTarget->m_lpBuffer = nullptr;
        pTarget->m_dwCapacity = pTarget->m_dwLength = 0;
        IXTrace("CIXCommon::GetItemIXCommonValue:读取子数据集失败");
        return FALSE;
    }
    // The target frees the value through FreeSubDataset, not as its own
    // growable buffer.
    if (wColumn == 0xFFFF) {
        BYTE ids[256];
        WORD wIDs = 0;
        int k = FindColumnByID(kNestedFieldIDs);
        if (k < 0) IXTrace("CIXCommon::GetItemRawBinaryValueFromID:字段不存在");
        if (k < 0 ||
            !GetItemRawBinaryValueByExtIndex(k, sizeof(ids), ids, &wIDs, FALSE, TRUE,
                                             IX_CURRENT_LINE, FALSE) ||
            wIDs == 0 || (wIDs & 1) != 0) {
            FreeSubDataset(pTarget);
            IXTrace("CIXCommon::GetItemIXCommonValue:读取子数据集字段标识失败");
            return FALSE;
        }
        bool bMatch = wIDs / 2 == pTarget->m_wFieldNum;
        CByteReader idReader(ids, wIDs < sizeof(ids) ? wIDs : sizeof(ids));
        for (int i = 0; bMatch && i < wIDs / 2; ++i)
            bMatch = idReader.U16At(2 * (size_t)i) == pTarget->m_aFieldRefs[i].FieldID;
        if (!bMatch) {
            FreeSubDataset(pTarget);
            IXTrace("CIXCommon::GetItemIXCommonValue:子数据集字段序列冲突");
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CIXCommon::GetItemIXCommonValueFromID(WORD wFieldID, int nStructID, BOOL bInherit,
                                           CIXCommon* pTarget) {
    WORD wColumn = 0xFFFF;
    if (wFieldID != 0 && wFieldID != kNestedField) {
        int k = FindColumnByID(wFieldID);
        if (k >= 0) wColumn = (WORD)k;
    }
    return GetItemIXCommonValue(wColumn, nStructID, bInherit, pTarget);
}

// ---------------------------------------------------------------------------
// Cache fields of an answer

void CIXCommon::SaveCacheFields() {
    if (m_dwOpenMode & 0x0E) {
        IXTrace("CIXCommon::SaveCacheFields:当前数据集禁止读取");
        return;
    }
    if (!IsAnswer()) {
        IXTrace("CIXCommon::SaveCacheFields:对应类型的数据集不支持该方法");
        return;
    }
    if (m_pCache == nullptr && m_lpCookies == nullptr) {
        IXTrace("CIXCommon::SaveCacheFields:缓存实例或缓冲区为空");
        return;
    }
    std::vector<BYTE> value(kCacheValueSize);
    WORD n = GetFieldNum();
    for (int i = 0; i < n; ++i) {
        if (i >= m_nFieldInfoCount || m_pFieldInfos[i].Cacheflag == 0) continue;
        WORD wID = m_aFieldRefs[i].FieldID;
        WORD wLength = 0;
        if (!GetItemRawBinaryValueByExtIndex(i, kCacheValueSize, value.data(), &wLength, FALSE,
                                             FALSE, IX_CURRENT_LINE, FALSE)) {
            IXTrace("CIXCommon::SaveCacheFields:读取字段失败");
            return;
        }
        if (m_pCache != nullptr && !m_pCache->SetItem(wID, value.data(), wLength)) {
            IXTrace("CIXCommon::SaveCacheFields:保存缓存字段失败");
            return;
        }
        if (m_lpCookies == nullptr) continue;
        DWORD dwPos = 0;
        while (dwPos < m_dwCookieUsed) {
            if (m_dwCookieUsed - dwPos < 4) {
                IXTrace("CIXCommon::SaveCacheFields:缓存结构错误");
                return;
            }
            CByteReader record(m_lpCookies + dwPos, m_dwCookieUsed - dwPos);
            if (record.U16At(0) == wID) {
                IXTrace("CIXCommon::SaveCacheFields:缓存字段重复");
                return;
            }
            dwPos += 4 + (DWORD)record.U16At(2);
        }
        if (dwPos != m_dwCookieUsed || m_dwCookieUsed + 4 + wLength > m_dwCookieCapacity) {
            IXTrace("CIXCommon::SaveCacheFields:缓存字段异常");
            return;
        }
        BYTE* w = m_lpCookies + m_dwCookieUsed;
        w[0] = (BYTE)wID;
        w[1] = (BYTE)(wID >> 8);
        w[2] = (BYTE)wLength;
        w[3] = (BYTE)(wLength >> 8);
        memcpy(w + 4, value.data(), wLength);
        m_dwCookieUsed += 4 + wLength;
    }
}

// ---------------------------------------------------------------------------
// Merging answer pages

namespace {

// The end of a text's first line ("\r\n", "\n" or "\r" as the dataset's line
// end), counted as two bytes; null when there is none within the bytes.
const char* FirstLineEnd(const char* p, DWORD n, DWORD dwSpec) {
    if (dwSpec & IX_SPEC_EOL_LF) return (const char*)memchr(p, '\n', n);
    if (dwSpec & IX_SPEC_EOL_CR) return (const char*)memchr(p, '\r', n);
    for (DWORD i = 0; i + 1 < n; ++i)
        if (p[i] == '\r' && p[i + 1] == '\n') return p + i;
    return nullptr;
}

}  // namespace

BOOL CIXCommon::MergeTo(char* lpTarget, DWORD dwCapacity, DWORD* pdwLength) {
    if (lpTarget == nullptr || pdwLength == nullptr || m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::MergeTo:原数据集存在问题");
        return FALSE;
    }
    DWORD L = *pdwLength;
    if (L > dwCapacity) L = dwCapacity;
    std::string rows, attach;
    if (L == 3 && memcmp(lpTarget, "\r\n", 3) == 0) {
        lpTarget[0] = '\0';
        *pdwLength = 1;
        L = 1;
    } else if (L >= 2) {
        const char* e = FirstLineEnd(lpTarget, L - 1, m_dwSpec);
        if (e == nullptr || e + 2 > lpTarget + L - 1) {
            IXTrace("CIXCommon::MergeTo:原数据集存在问题");
            return FALSE;
        }
        DWORD dwRows = (DWORD)(e + 2 - lpTarget);
        DWORD dwEnd = L - 1;
        if (L >= 6 && (BYTE)lpTarget[L - 2] == 0x0C) {
            // The final NUL follows a block 0x00, data, count, 0x0C.
            DWORD dwCount = CByteReader(lpTarget, L).U32At(L - 6);
            if ((unsigned long long)dwRows + dwCount + 7 <= L) {
                DWORD dwBlock = L - 6 - dwCount - 1;
                attach.assign(lpTarget + dwBlock + 1, dwCount);
                dwEnd = dwBlock;
            }
        }
        rows.assign(lpTarget + dwRows, dwEnd - dwRows);
    }
    const char* e = FirstLineEnd(m_lpBuffer, m_dwLength, m_dwSpec);
    if (e == nullptr || e + 2 > m_lpBuffer + m_dwLength) {
        IXTrace("CIXCommon::MergeTo:原数据集存在问题");
        return FALSE;
    }
    DWORD dwFirst = (DWORD)(e + 2 - m_lpBuffer);
    DWORD dwEnd = m_dwLength;
    std::string ownAttach;
    if (m_dwLength >= 5 && (BYTE)m_lpBuffer[m_dwLength - 1] == 0x0C && m_dwLength >= 6) {
        DWORD dwCount = CByteReader(m_lpBuffer, m_dwLength).U32At(m_dwLength - 5);
        if ((unsigned long long)dwFirst + dwCount + 6 <= m_dwLength) {
            dwEnd = m_dwLength - 6 - dwCount;
            ownAttach.assign(m_lpBuffer + dwEnd + 1, dwCount);
        }
    }
    std::string own(m_lpBuffer + dwFirst, dwEnd - dwFirst);
    if (!own.empty() && (own.size() < 2 || own.compare(own.size() - 2, 2, "\r\n") != 0))
        own += "\r\n";
    std::string result(m_lpBuffer, dwFirst);
    result += rows;
    result += own;
    result.push_back('\0');
    if (!attach.empty() || !ownAttach.empty()) {
        DWORD dwTotal = (DWORD)(attach.size() + ownAttach.size());
        result += attach;
        result += ownAttach;
        for (int i = 0; i < 4; ++i) result.push_back((char)(BYTE)(dwTotal >> (8 * i)));
        result.push_back((char)0x0C);
        result.push_back('\0');
    }
    if (result.size() > dwCapacity) {
        IXTrace("CIXCommon::MergeTo:合并的数据集太大");
        return FALSE;
    }
    memcpy(lpTarget, result.data(), result.size());
    *pdwLength = (DWORD)result.size();
    return TRUE;
}
