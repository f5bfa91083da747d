// CIXCommon: writing requests (column by column into rows laid out in
// advance) and answers (value after value), row ends included. Finishing a
// dataset with its fixed lines is in IXStdImplV2_finish.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bytereader.h"
#include "collection/clibstr.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kWriteNumberSize = 260;       // a formatted number
constexpr DWORD kWriteCacheValueSize = 8194;  // one value of the store or the cookies

}  // namespace

BOOL CIXCommon::CheckWrite(LPCSTR lpszOp, int nKind) {
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::%s:数据集对象已经存在一个致命错误", lpszOp);
        return FALSE;
    }
    if ((m_dwOpenMode & 0x0F) != IX_OPEN_WRITE) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::%s:数据集禁止写入", lpszOp);
        return FALSE;
    }
    DWORD dwKind = m_dwSpec & IX_SPEC_KIND;
    if ((nKind == 1 && dwKind != IX_SPEC_REQUEST) ||
        (nKind == 2 && dwKind != IX_SPEC_ANSWER && dwKind != IX_SPEC_RESULTSET)) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::%s:对应类型的数据集不支持该方法", lpszOp);
        return FALSE;
    }
    return TRUE;
}

int CIXCommon::FindColumnByID(WORD wFieldID) const {
    for (int i = 0; i < m_wFieldNum; ++i)
        if (m_aFieldRefs[i].FieldID == wFieldID) return i;
    return -1;
}

int CIXCommon::FindColumnByKey(LPCSTR lpszKey) const {
    if (lpszKey == nullptr) return -1;
    for (int i = 0; i < m_wFieldNum; ++i)
        if (m_apKeys[i] != nullptr && strcasecmp(m_apKeys[i], lpszKey) == 0) return i;
    return -1;
}

DWORD CIXCommon::HeaderLineEnd() const {
    const char* p = FindLineEnd(0, m_dwLength);
    if (p == nullptr) return m_dwLength;
    int nEol = 0;
    IXLineEnd(m_dwSpec, &nEol);
    return (DWORD)(p - m_lpBuffer) + (DWORD)nEol;
}

BOOL CIXCommon::InitBuffer() {
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::InitBuffer:数据集对象已经存在一个致命错误");
        return FALSE;
    }
    if ((m_dwOpenMode & 0x0F) != IX_OPEN_WRITE) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::InitBuffer:数据集禁止写入");
        return FALSE;
    }
    m_dwLength = 0;
    if (m_lpBuffer != nullptr) m_lpBuffer[0] = '\0';
    DropColumnBars();
    if (IsVersion2() && (m_dwSpec & IX_SPEC_KIND) == IX_SPEC_REQUEST) {
        m_wFieldNum = 0;
        m_dwKeyPoolUsed = 0;
        m_szKeyPool[0] = '\0';
    }
    m_bRowStarted = 0;
    m_dwLineOffset = 0;
    m_dwFatal = m_dwLastError = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Columns

BOOL CIXCommon::AddField(LPCSTR lpszKey) {
    if (m_dwSpec & IX_SPEC_FULLINFO) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::AddField:当前数据集支持字段信息,不支持当前操作");
        return FALSE;
    }
    long lID = lpszKey ? atol(lpszKey) : 0;
    WORD wID = (lID >= 1 && lID <= 65534) ? (WORD)lID : (WORD)(GetFieldNum() + 1);
    if (!AddFieldDynamic(wID, nullptr, lpszKey, 0)) {
        IXTrace("CIXCommon::AddField:添加字段失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::AddFieldDynamic(WORD wFieldID, const tagFIELDINFO* pInfo, LPCSTR lpszKey,
                                WORD wRef3) {
    if (!CheckWrite("AddFieldDynamic", 0)) return FALSE;
    if (m_dwSpec & IX_SPEC_FULLINFO) {
        if (pInfo == nullptr) {
            IXTrace("CIXCommon::AddFieldDynamic:字段信息为空");
            return FALSE;
        }
        if (pInfo->FieldID != wFieldID) {
            IXTrace("CIXCommon::AddFieldDynamic:字段ID冲突");
            return FALSE;
        }
        if (m_wFieldNum != m_nFieldInfoCount) {
            IXTrace("CIXCommon::AddFieldDynamic:字段个数冲突");
            return FALSE;
        }
    }
    if (!m_bOpened) {
        IXTrace("CIXCommon::AddFieldDynamic:结构未初始化");
        return FALSE;
    }
    int k = FindColumnByID(wFieldID);
    if (k < 0) {
        if (m_wFieldNum >= IX_MAX_FIELDS) {
            IXTrace("CIXCommon::AddFieldDynamic:字段数太多");
            return FALSE;
        }
        k = m_wFieldNum;
        // The info entry comes first so that a failed allocation leaves the
        // columns as they were.
        if (k >= m_nFieldInfoCount) {
            tagFIELDINFO zero;
            memset(&zero, 0, sizeof(zero));
            m_nFieldInfoCount = k;
            if (!AddFieldInfo(zero)) return FALSE;
        }
        m_aFieldRefs[k].StructID = 0;
        m_aFieldRefs[k].FieldID = wFieldID;
        m_aFieldRefs[k].Reserved = 0;
        m_apKeys[k] = nullptr;
        m_awPhyIdx[k] = (WORD)k;
        m_awColByPhy[k] = (WORD)k;
        ++m_wFieldNum;
    }
    m_aFieldRefs[k].Reserved = wRef3;
    if (m_dwSpec & IX_SPEC_KEYS) {
        if (lpszKey == nullptr) {
            m_apKeys[k] = nullptr;
        } else {
            size_t n = strlen(lpszKey) + 1;
            if (m_dwKeyPoolUsed + n > IX_KEYPOOL_SIZE) {
                IXTrace("CIXCommon::AddFieldDynamic:字段信息太长");
                return FALSE;
            }
            memcpy(m_szKeyPool + m_dwKeyPoolUsed, lpszKey, n);
            m_apKeys[k] = m_szKeyPool + m_dwKeyPoolUsed;
            m_dwKeyPoolUsed += (DWORD)n;
        }
    }
    if ((m_dwSpec & IX_SPEC_FULLINFO) && pInfo != nullptr) m_pFieldInfos[k] = *pInfo;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Request values

BOOL CIXCommon::InitLineStruct() {
    if (m_wFieldNum == 0) {
        m_dwLastError = IX_ERR_NOCOLUMN;
        IXTrace("CIXCommon::InitLineStruct:字段数为0");
        return FALSE;
    }
    if (!EnsureBuffer(m_dwLength + m_wFieldNum + 1)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::InitLineStruct:缓冲区不足");
        return FALSE;
    }
    memset(m_lpBuffer + m_dwLength, '|', m_wFieldNum);
    m_dwLength += m_wFieldNum;
    m_lpBuffer[m_dwLength] = '\0';
    m_bRowStarted = 1;
    return TRUE;
}

BOOL CIXCommon::SetItemRawBinaryValueByID(WORD wFieldID, const BYTE* lpValue, WORD wLength,
                                          BOOL bSecure, BOOL bBase64, BOOL bCodePage) {
    if (m_dwFatal == 0 && wFieldID == 0) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::SetItemRawBinaryValueByID:字段ID为0");
        return FALSE;
    }
    if (!CheckWrite("SetItemRawBinaryValueByID", 1)) return FALSE;
    int k = FindColumnByID(wFieldID);
    if (k >= 0) {
        if (!m_bRowStarted && !InitLineStruct()) {
            IXTrace("CIXCommon::SetItemRawBinaryValueByID:初始化行失败");
            return FALSE;
        }
    } else if ((m_dwSpec & IX_SPEC_DYNAMIC) && m_dwLineOffset == 0 && m_wFieldNum < IX_MAX_FIELDS) {
        // Columns defined before the row was begun get their bars first, so
        // that the row always holds one bar per column.
        if (!m_bRowStarted && m_wFieldNum > 0 && !InitLineStruct()) {
            IXTrace("CIXCommon::SetItemRawBinaryValueByID:初始化行失败");
            return FALSE;
        }
        if (IsVersion2() && !EnsureBuffer(m_dwLength + 2)) {
            m_dwFatal = 1;
            IXTrace("CIXCommon::SetItemRawBinaryValueByID:缓冲区不足");
            return FALSE;
        }
        k = m_wFieldNum;
        m_aFieldRefs[k] = {0, wFieldID, 0};
        m_apKeys[k] = nullptr;
        m_awPhyIdx[k] = m_awColByPhy[k] = (WORD)k;
        ++m_wFieldNum;
        m_bRowStarted = 1;
        if (IsVersion2()) {
            m_lpBuffer[m_dwLength++] = '|';
            m_lpBuffer[m_dwLength] = '\0';
        }
    } else {
        m_dwLastError = IX_ERR_NOFIELD;
        IXTrace("CIXCommon::SetItemRawBinaryValueByID:字段不存在");
        return FALSE;
    }
    return SetItemRawBinaryValueByExtIndex(k, lpValue, wLength, bSecure, bBase64, bCodePage);
}

BOOL CIXCommon::SetItemRawBinaryValueByKey(LPCSTR lpszKey, const BYTE* lpValue, WORD wLength,
                                           BOOL bSecure, BOOL bBase64, BOOL bCodePage) {
    if (m_dwFatal == 0 && lpszKey == nullptr) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::SetItemRawBinaryValueByKey:参数不正确");
        return FALSE;
    }
    if (!CheckWrite("SetItemRawBinaryValueByKey", 1)) return FALSE;
    if (!(m_dwSpec & IX_SPEC_KEYS)) {
        m_dwLastError = IX_ERR_NOTALLOWED;
        IXTrace("CIXCommon::SetItemRawBinaryValueByKey:对应类型的数据集不支持该方法");
        return FALSE;
    }
    int k = FindColumnByKey(lpszKey);
    size_t nKey = strlen(lpszKey) + 1;
    if (k >= 0) {
        if (!m_bRowStarted && !InitLineStruct()) {
            IXTrace("CIXCommon::SetItemRawBinaryValueByKey:字段初始化失败");
            return FALSE;
        }
    } else if ((m_dwSpec & IX_SPEC_DYNAMIC) && m_dwLineOffset == 0 && m_wFieldNum < IX_MAX_FIELDS &&
               m_dwKeyPoolUsed + nKey <= IX_KEYPOOL_SIZE) {
        if (!m_bRowStarted && m_wFieldNum > 0 && !InitLineStruct()) {
            IXTrace("CIXCommon::SetItemRawBinaryValueByKey:字段初始化失败");
            return FALSE;
        }
        if (IsVersion2() && !EnsureBuffer(m_dwLength + 2)) {
            m_dwFatal = 1;
            IXTrace("CIXCommon::SetItemRawBinaryValueByKey:缓冲区不足");
            return FALSE;
        }
        k = m_wFieldNum;
        memcpy(m_szKeyPool + m_dwKeyPoolUsed, lpszKey, nKey);
        m_apKeys[k] = m_szKeyPool + m_dwKeyPoolUsed;
        m_dwKeyPoolUsed += (DWORD)nKey;
        m_aFieldRefs[k] = {0, (WORD)(k + 1), 0};
        m_awPhyIdx[k] = m_awColByPhy[k] = (WORD)k;
        ++m_wFieldNum;
        m_bRowStarted = 1;
        if (IsVersion2()) {
            m_lpBuffer[m_dwLength++] = '|';
            m_lpBuffer[m_dwLength] = '\0';
        }
    } else {
        m_dwLastError = IX_ERR_NOFIELD;
        IXTrace("CIXCommon::SetItemRawBinaryValueByKey:字段太多");
        return FALSE;
    }
    return SetItemRawBinaryValueByExtIndex(k, lpValue, wLength, bSecure, bBase64, bCodePage);
}

namespace {

// The text a text setter hands on: UTF-8 in a UTF-8 dataset unless secure.
struct SetterText {
    CClibString utf8;
    const char* lpText;
    DWORD dwLength;
    BOOL bSecure;
};

SetterText PrepareText(DWORD dwSpec, LPCSTR lpszValue, BOOL bSecure) {
    SetterText t;
    if (lpszValue == nullptr) lpszValue = "";
    if ((dwSpec & IX_SPEC_UTF8) && !bSecure) {
        t.utf8 = CClibString::EncodeUtf8(CClibString(lpszValue), 936);
        t.lpText = t.utf8;
        t.dwLength = (DWORD)t.utf8.GetLength();
        t.bSecure = FALSE;
    } else {
        t.lpText = lpszValue;
        t.dwLength = (DWORD)strlen(lpszValue);
        t.bSecure = bSecure;
    }
    return t;
}

}  // namespace

BOOL CIXCommon::SetItemValue(WORD wFieldID, LPCSTR lpszValue, BOOL bSecure) {
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::SetItemValue:数据集对象已经存在一个致命错误");
        return FALSE;
    }
    SetterText t = PrepareText(m_dwSpec, lpszValue, bSecure);
    if (t.dwLength >= 65535) {
        m_dwFatal = 6;
        IXTrace("CIXCommon::SetItemValue:字段太长");
        return FALSE;
    }
    if (!SetItemRawBinaryValueByID(wFieldID, (const BYTE*)t.lpText, (WORD)t.dwLength, t.bSecure,
                                   t.bSecure, TRUE)) {
        IXTrace("CIXCommon::SetItemValue:设置字段错误");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetItemValue(LPCSTR lpszKey, LPCSTR lpszValue, BOOL bSecure) {
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::SetItemValue:数据集对象已经存在一个致命错误");
        return FALSE;
    }
    SetterText t = PrepareText(m_dwSpec, lpszValue, bSecure);
    if (t.dwLength >= 65535) {
        m_dwFatal = 6;
        IXTrace("CIXCommon::SetItemValue:字段太长");
        return FALSE;
    }
    if (!SetItemRawBinaryValueByKey(lpszKey, (const BYTE*)t.lpText, (WORD)t.dwLength, t.bSecure,
                                    t.bSecure, TRUE)) {
        IXTrace("CIXCommon::SetItemValue:设置字段错误");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetItemFlagValue(WORD wFieldID, DWORD dwValue) {
    char sz[kWriteNumberSize];
    snprintf(sz, sizeof(sz), "%u", dwValue);
    if (!SetItemValue(wFieldID, sz, FALSE)) {
        IXTrace("CIXCommon::SetItemFlagValue:设置字段失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetItemLongValue(WORD wFieldID, LONG lValue) {
    char sz[kWriteNumberSize];
    snprintf(sz, sizeof(sz), "%d", lValue);
    if (!SetItemValue(wFieldID, sz, FALSE)) {
        IXTrace("CIXCommon::SetItemLongValue:设置字段失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetItemLongValue(LPCSTR lpszKey, LONG lValue) {
    char sz[kWriteNumberSize];
    snprintf(sz, sizeof(sz), "%d", lValue);
    if (!SetItemValue(lpszKey, sz, FALSE)) {
        IXTrace("CIXCommon::SetItemLongValue:设置字段失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetItemBinaryValue(WORD wFieldID, const BYTE* lpValue, WORD wLength, BOOL bSecure,
                                   BOOL bBase64) {
    if (!SetItemRawBinaryValueByID(wFieldID, lpValue, wLength, bSecure, bBase64, FALSE)) {
        IXTrace("CIXCommon::SetItemBinaryValue:设置字段错误");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::SetCacheAndCookiesItems() {
    if (!CheckWrite("SetCacheAndCookiesItems", 1)) return FALSE;
    if (m_pCache == nullptr && m_lpCookies == nullptr) {
        IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存实例或缓冲区为空");
        return FALSE;
    }
    WORD awIDs[IX_MAX_FIELDS];
    int nIDs = 0;
    auto addID = [&](WORD wID) -> bool {
        if (nIDs >= IX_MAX_FIELDS) {
            IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存字段太多");
            return false;
        }
        awIDs[nIDs++] = wID;
        return true;
    };
    if (!IsVersion2()) {
        WORD n = GetFieldNum();
        for (int i = 0; i < n && i < m_nFieldInfoCount; ++i)
            if (m_pFieldInfos[i].Cacheflag != 0 && !addID(m_aFieldRefs[i].FieldID)) return FALSE;
    } else {
        if (m_pCache != nullptr) {
            void* pos = m_pCache->GetFirstItem();
            while (pos != nullptr)
                if (!addID(m_pCache->GetNextItem(pos))) return FALSE;
        }
        if (m_lpCookies != nullptr && m_dwCookieUsed > 0) {
            if (m_dwCookieUsed < 4) {
                IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常");
                return FALSE;
            }
            if (!addID(CByteReader(m_lpCookies, m_dwCookieUsed).U16At(0))) return FALSE;
        }
    }
    std::vector<BYTE> value(kWriteCacheValueSize);
    for (int i = 0; i < nIDs; ++i) {
        WORD wLen = 0;
        const BYTE* lpValue = nullptr;
        if (m_pCache != nullptr &&
            m_pCache->GetItem(awIDs[i], kWriteCacheValueSize, value.data(), &wLen)) {
            lpValue = value.data();
        } else if (m_lpCookies != nullptr) {
            DWORD dwPos = 0;
            while (dwPos < m_dwCookieUsed) {
                if (m_dwCookieUsed - dwPos < 4) {
                    IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常");
                    return FALSE;
                }
                CByteReader record(m_lpCookies + dwPos, m_dwCookieUsed - dwPos);
                WORD wID = record.U16At(0);
                WORD wRecLen = record.U16At(2);
                // A record claiming more bytes than the buffer holds is damaged.
                if (wRecLen > m_dwCookieUsed - dwPos - 4) {
                    IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存缓冲区异常");
                    return FALSE;
                }
                if (wID == awIDs[i]) {
                    if (wRecLen >= kWriteCacheValueSize) {
                        IXTrace("CIXCommon::SetCacheAndCookiesItems:缓存字段太多");
                        return FALSE;
                    }
                    lpValue = record.Here() + 4;
                    wLen = wRecLen;
                    break;
                }
                dwPos += 4 + wRecLen;
            }
        }
        if (lpValue == nullptr) continue;
        if (!SetItemRawBinaryValueByID(awIDs[i], lpValue, wLen, FALSE, FALSE, FALSE)) {
            IXTrace("CIXCommon::SetCacheAndCookiesItems:设置字段失败");
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Answer values

BOOL CIXCommon::AddItemValue(LPCSTR lpszValue, BOOL bSecure) {
    if (m_dwFatal != 0) {
        IXTrace("CIXCommon::AddItemValue:数据集对象已经存在一个致命错误");
        return FALSE;
    }
    SetterText t = PrepareText(m_dwSpec, lpszValue, bSecure);
    if (t.dwLength >= 65535) {
        m_dwFatal = 6;
        IXTrace("CIXCommon::AddItemValue:字段太长");
        return FALSE;
    }
    if (!AddItemRawBinaryValue((const BYTE*)t.lpText, (WORD)t.dwLength, t.bSecure, t.bSecure,
                               TRUE)) {
        IXTrace((m_dwSpec & IX_SPEC_UTF8) && !bSecure ? "CIXCommon::AddItemValue:设置字段错误"
                                                      : "CIXCommon::AddItemValue:添加数据错误");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::AddItemRawBinaryValue(const BYTE* lpValue, WORD wLength, BOOL bSecure, BOOL bBase64,
                                      BOOL bCodePage) {
    if (!CheckWrite("AddItemRawBinaryValue", 2)) return FALSE;
    if (!EnsureBuffer(m_dwLength + 2)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
        return FALSE;
    }
    DWORD dwWritten = 0, dwNeeded = 0, dwFatal = 0;
    BOOL bOK = IXTryEncode(lpValue, wLength, bSecure, bBase64, bCodePage, m_lpBuffer + m_dwLength,
                           m_dwCapacity - m_dwLength, &dwWritten, &dwNeeded, &dwFatal);
    if (!bOK && dwFatal == 4 && dwNeeded != 0) {
        if (!EnsureBuffer(m_dwLength + dwNeeded)) {
            m_dwFatal = 1;
            IXTrace("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
            return FALSE;
        }
        bOK = IXTryEncode(lpValue, wLength, bSecure, bBase64, bCodePage, m_lpBuffer + m_dwLength,
                          m_dwCapacity - m_dwLength, &dwWritten, &dwNeeded, &dwFatal);
    }
    if (!bOK) {
        m_dwFatal = dwFatal != 0 ? dwFatal : 4;
        if (m_lpBuffer != nullptr) m_lpBuffer[m_dwLength] = '\0';
        IXTrace("CIXCommon::AddItemRawBinaryValue:编码和转义失败");
        return FALSE;
    }
    m_dwLength += dwWritten;
    if (!EnsureBuffer(m_dwLength + 2)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::AddItemRawBinaryValue:缓冲区不足");
        return FALSE;
    }
    m_lpBuffer[m_dwLength++] = '|';
    m_lpBuffer[m_dwLength] = '\0';
    return TRUE;
}

// ---------------------------------------------------------------------------
// Row ends

BOOL CIXCommon::AddEOLTag() {
    if (!CheckWrite("AddEOLTag", 0)) return FALSE;
    int nEol = 0;
    LPCSTR lpEol = IXLineEnd(m_dwSpec, &nEol);
    if (!EnsureBuffer(m_dwLength + (DWORD)nEol + 1)) {
        m_dwFatal = 1;
        IXTrace("CIXCommon::AddEOLTag:缓冲区不足");
        return FALSE;
    }
    memcpy(m_lpBuffer + m_dwLength, lpEol, (size_t)nEol);
    m_dwLength += (DWORD)nEol;
    m_lpBuffer[m_dwLength] = '\0';
    m_bRowStarted = 0;
    return TRUE;
}

BOOL CIXCommon::AddEOL() {
    if (!CheckWrite("AddEOL", 0)) return FALSE;
    if (!AddEOLTag()) {
        IXTrace("CIXCommon::AddEOL:AddEOLTag调用失败");
        return FALSE;
    }
    if (!HardSeekToNext()) {
        IXTrace("CIXCommon::AddEOL:移动到下一行失败");
        return FALSE;
    }
    return TRUE;
}
