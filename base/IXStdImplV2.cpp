// CIXCommon: the dataset object, its columns, opening a text for reading or a
// buffer for writing, and the cookies of an answer's summary line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "bytereader.h"
#include "codepage.h"
#include "collection/allocfail.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kTagCapacity = 4095;     // one field tag, unescaped
constexpr DWORD kCookieCapacity = 2050;  // the cookies column, with its NUL
constexpr int kMaxTagParts = 32;

void CopyStruct(char* lpszOut, LPCSTR lpszText) {
    size_t n = lpszText ? strnlen(lpszText, 31) : 0;
    if (n) memcpy(lpszOut, lpszText, n);
    lpszOut[n] = '\0';
}

}  // namespace

CIXCommon::CIXCommon(CIXDict* pDict, CWtCache* pCache, BYTE bFlag)
    : m_pDict(pDict), m_pCache(pCache), m_bFlag(bFlag) {
    strcpy(m_szStruct, "0");
    memset(m_aFieldRefs, 0, sizeof(m_aFieldRefs));
    memset(m_apKeys, 0, sizeof(m_apKeys));
    memset(m_awPhyIdx, 0, sizeof(m_awPhyIdx));
    memset(m_awColByPhy, 0xFF, sizeof(m_awColByPhy));
    m_szKeyPool[0] = '\0';
}

CIXCommon::~CIXCommon() {
    if (m_bOwned) free(m_lpBuffer);
    FreeFieldInfos();
}

void CIXCommon::FreeFieldInfos() {
    free(m_pFieldInfos);
    m_pFieldInfos = nullptr;
    m_nFieldInfoCapacity = 0;
    m_nFieldInfoCount = 0;
}

void CIXCommon::Reset() {
    if (m_bOwned) free(m_lpBuffer);
    FreeFieldInfos();
    m_dwOpenMode = 0;
    m_dwSpec = 0;
    strcpy(m_szStruct, "0");
    m_lpBuffer = nullptr;
    m_dwLength = m_dwCapacity = 0;
    DropColumnBars();
    m_bAttachAware = m_bOpened = m_bRowStarted = 0;
    m_wFieldNum = 0;
    memset(m_aFieldRefs, 0, sizeof(m_aFieldRefs));
    memset(m_apKeys, 0, sizeof(m_apKeys));
    m_szKeyPool[0] = '\0';
    m_dwKeyPoolUsed = 0;
    memset(m_awPhyIdx, 0, sizeof(m_awPhyIdx));
    memset(m_awColByPhy, 0xFF, sizeof(m_awColByPhy));
    m_nFieldInfoGrowBy = 32;
    m_dwLineOffset = 0;
    m_dwFatal = m_dwLastError = 0;
    m_bOwned = 0;
}

DWORD CIXCommon::GetFixedLineCount() const {
    DWORD n = IsAnswer() ? 1 : 0;
    if (IsVersion2()) n += 2;
    return n;
}

// ---------------------------------------------------------------------------
// Opening

BOOL CIXCommon::CreateStructAs(LPCSTR lpszStruct, char* lpBuffer, DWORD dwLength, DWORD dwCapacity,
                               DWORD dwOpenMode, DWORD dwSpec) {
    if (!(dwOpenMode & IX_OPEN_GROWABLE) && (lpBuffer == nullptr || dwCapacity == 0)) {
        IXTrace("CIXCommon::CreateStructAs:缓冲区太小");
        return FALSE;
    }
    if (m_bOwned) free(m_lpBuffer);
    m_dwOpenMode = dwOpenMode;
    m_dwSpec = dwSpec;
    CopyStruct(m_szStruct, lpszStruct);
    m_lpBuffer = lpBuffer;
    m_dwLength = lpBuffer ? dwLength : 0;
    DropColumnBars();
    m_dwCapacity = lpBuffer ? dwCapacity : 0;
    m_wFieldNum = 0;
    m_dwKeyPoolUsed = 0;
    m_szKeyPool[0] = '\0';
    m_nFieldInfoCount = 0;
    m_bOpened = m_bRowStarted = 0;
    m_dwLineOffset = 0;
    m_dwFatal = m_dwLastError = 0;
    m_bOwned = 0;

    DWORD dwMode = dwOpenMode & 0x0F;
    bool bRead = (dwOpenMode & 0x0E) == 0;
    if (bRead) {
        if (m_dwLength < 3 || memcmp(m_lpBuffer, "IX,", 3) != 0) {
            m_dwSpec = (m_dwSpec & ~IX_SPEC_VERSION) | 1;
        } else {
            DWORD dwSearch =
                m_bAttachAware ? IXAttachmentStart(m_lpBuffer, m_dwLength) : m_dwLength;
            if (!ReadHeaderLine(dwSearch)) return FALSE;
        }
        if (m_dwLength != 0 && m_lpBuffer[m_dwLength - 1] == '\0') {
            --m_dwLength;
            if (m_dwLength != 0 && m_lpBuffer[m_dwLength - 1] == '\0') {
                IXTrace("CIXCommon::CreateStructAs:缓冲区结束字符不正确");
                return FALSE;
            }
        }
        m_bAttachAware = 1;
    }

    switch (m_dwSpec & IX_SPEC_VERSION) {
        case 2:
            if (dwMode == IX_OPEN_NONE) {
                m_bOpened = 1;
                return TRUE;
            }
            if (dwMode == IX_OPEN_READ) return ReadFieldTagLine();
            if (dwMode == IX_OPEN_WRITE) {
                if (m_dwSpec & IX_SPEC_DYNAMIC) {
                    m_bOpened = 1;
                    return TRUE;
                }
                if (m_pDict == nullptr || !m_pDict->HasStructs()) {
                    IXTrace("CIXCommon::CreateStructAs:字典定义为空");
                    return FALSE;
                }
                if (!m_pDict->GetStructInfoWithMap((WORD)atol(m_szStruct), IX_MAX_FIELDS,
                                                   m_aFieldRefs, m_awPhyIdx, &m_wFieldNum, FALSE)) {
                    IXTrace("CIXCommon::CreateStructAs:GetStructInfoWithMap错误");
                    return FALSE;
                }
                memset(m_apKeys, 0, sizeof(m_apKeys));
                if (!InitReverseIdxs()) {
                    IXTrace("CIXCommon::CreateStructAs:InitReverseIdxs错误");
                    return FALSE;
                }
                if (!InitFieldInfosFromDict()) {
                    IXTrace("CIXCommon::CreateStructAs:InitFieldInfosFromDict错误");
                    return FALSE;
                }
                m_bOpened = 1;
                return TRUE;
            }
            IXTrace("CIXCommon::CreateStructAs:打开模式不正确");
            return FALSE;
        case 1:
            if (dwMode == IX_OPEN_NONE) {
                m_bOpened = 1;
                return TRUE;
            }
            if (m_pDict == nullptr || !m_pDict->HasStructs()) {
                IXTrace("CIXCommon::CreateStructAs:当前正在使用2X数据集,但字典未定义");
                return FALSE;
            }
            if (!m_pDict->GetStructInfoWithMap((WORD)atol(m_szStruct), IX_MAX_FIELDS, m_aFieldRefs,
                                               m_awPhyIdx, &m_wFieldNum, bRead)) {
                m_wFieldNum = 0;
                IXTrace("CIXCommon::CreateStructAs:映射字典结构失败");
                return FALSE;
            }
            memset(m_apKeys, 0, sizeof(m_apKeys));
            if (!InitReverseIdxs()) {
                IXTrace("CIXCommon::CreateStructAs:InitReverseIdxs失败");
                return FALSE;
            }
            if (!InitFieldInfosFromDict()) {
                IXTrace("CIXCommon::CreateStructAs:InitFieldInfosFromDict失败");
                return FALSE;
            }
            m_bOpened = 1;
            if (!bRead) return TRUE;
            return ReadPositioning();
        default:
            IXTrace("CIXCommon::CreateStructAs:数据版本不支持");
            return FALSE;
    }
}

BOOL CIXCommon::ReadHeaderLine(DWORD dwSearch) {
    // The line end is taken from the text, not from the header.
    DWORD dwEol = 0;
    if (memmem(m_lpBuffer, dwSearch, "\r\n", 2) == nullptr) {
        if (memchr(m_lpBuffer, '\n', dwSearch)) dwEol |= IX_SPEC_EOL_LF;
        if (memchr(m_lpBuffer, '\r', dwSearch)) dwEol |= IX_SPEC_EOL_CR;
    }
    m_dwSpec = (m_dwSpec & ~(IX_SPEC_EOL_LF | IX_SPEC_EOL_CR)) | dwEol;
    const char* lpEnd = FindLineEnd(0, dwSearch);
    if (lpEnd == nullptr || lpEnd == m_lpBuffer) {
        IXTrace("CIXCommon::CreateStructAs:版本标记不存在");
        return FALSE;
    }
    const char* lpCursor = m_lpBuffer;
    DWORD dwRemain = (DWORD)(lpEnd - m_lpBuffer);
    const char* lpToken = nullptr;
    DWORD dwToken = 0;
    while (IXNextToken(&lpCursor, &dwRemain, ',', &lpToken, &dwToken)) {
        if (dwToken == 0 || dwToken >= 32) continue;
        char szToken[32];
        memcpy(szToken, lpToken, dwToken);
        szToken[dwToken] = '\0';
        char* lpValue = strchr(szToken, '=');
        if (lpValue) *lpValue++ = '\0';
        if (strcasecmp(szToken, "SPEC") == 0) {
            if (lpValue == nullptr) {
                IXTrace("CIXCommon::CreateStructAs:头信息定义(SPEC)错误");
                return FALSE;
            }
            m_dwSpec = ((DWORD)atol(lpValue) & ~(IX_SPEC_EOL_LF | IX_SPEC_EOL_CR)) | dwEol;
        } else if (strcasecmp(szToken, "STRUCT") == 0) {
            if (lpValue == nullptr) {
                IXTrace("CIXCommon::CreateStructAs:头信息定义(STRUCT)错误");
                return FALSE;
            }
            if (*lpValue) CopyStruct(m_szStruct, lpValue);
        }
    }
    return TRUE;
}

BOOL CIXCommon::ReadFieldTagLine() {
    DWORD dwLine = 0;
    if (!SkipLines(IsAnswer() ? 2 : 1, &dwLine)) {
        IXTrace("CIXCommon::CreateStructAs:字段定义信息错误");
        return FALSE;
    }
    m_wFieldNum = 0;
    m_dwKeyPoolUsed = 0;
    const char* lpEnd = FindLineEnd(dwLine, m_dwLength);
    DWORD dwLineEnd = lpEnd ? (DWORD)(lpEnd - m_lpBuffer) : m_dwLength;
    BYTE* lpTag = (BYTE*)ClibMalloc(kTagCapacity + 1);
    if (lpTag == nullptr) return FALSE;
    DWORD dwStart = dwLine;
    while (dwStart < dwLineEnd) {
        const char* lpBar = (const char*)memchr(m_lpBuffer + dwStart, '|', dwLineEnd - dwStart);
        if (lpBar == nullptr) break;
        DWORD dwBar = (DWORD)(lpBar - m_lpBuffer);
        WORD wLen = 0;
        if (!IXDecode(m_lpBuffer + dwStart, dwBar - dwStart, FALSE, FALSE, FALSE, lpTag,
                      (WORD)kTagCapacity, &wLen)) {
            IXTrace("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
            break;  // the columns read so far stand
        }
        lpTag[wLen] = '\0';
        if (!ReadFieldTag((char*)lpTag, wLen)) {
            free(lpTag);
            return FALSE;
        }
        dwStart = dwBar + 1;
    }
    free(lpTag);

    if (!InitReverseIdxs()) return FALSE;
    if (m_pDict != nullptr) {
        LPSTR apKeys[IX_MAX_FIELDS] = {};
        for (WORD i = 0; i < m_wFieldNum; ++i) apKeys[m_awPhyIdx[i]] = m_apKeys[i];
        // Field infos travel with the columns only when there is one per
        // column; otherwise the dictionary would index past them.
        tagFIELDINFO* pInfos = nullptr;
        tagFIELDINFO aInfos[IX_MAX_FIELDS];
        if (IsAnswer() && m_nFieldInfoCount == m_wFieldNum && m_wFieldNum > 0) {
            memcpy((void*)aInfos, m_pFieldInfos, m_wFieldNum * sizeof(tagFIELDINFO));
            pInfos = aInfos;
        }
        WORD wNum = m_wFieldNum;
        if (!m_pDict->RemapMappedStructInfo((WORD)atol(m_szStruct), IX_MAX_FIELDS, m_aFieldRefs,
                                            m_awPhyIdx, pInfos, &wNum)) {
            IXTrace("CIXCommon::CreateStructAs:RemapStructInfo错误");
            return FALSE;
        }
        m_wFieldNum = wNum;
        if (pInfos) {
            memcpy((void*)m_pFieldInfos, aInfos, wNum * sizeof(tagFIELDINFO));
            m_nFieldInfoCount = wNum;
        }
        if (!InitReverseIdxs()) return FALSE;
        for (WORD i = 0; i < m_wFieldNum; ++i) m_apKeys[i] = apKeys[m_awPhyIdx[i]];
    }
    return ReadPositioning();
}

BOOL CIXCommon::ReadFieldTag(const char* lpText, DWORD dwLength) {
    char szTag[kTagCapacity + 1];
    memcpy(szTag, lpText, dwLength);
    szTag[dwLength] = '\0';
    char* apParts[kMaxTagParts];
    int nParts = dwLength == 0 ? 0 : IXSplit(szTag, ',', 0, apParts, kMaxTagParts);
    if (nParts <= 0) {
        IXTrace("CIXCommon::CreateStructAs:字段定义信息缺失");
        return FALSE;
    }
    if (m_wFieldNum >= IX_MAX_FIELDS || m_nFieldInfoCount >= IX_MAX_FIELDS) {
        IXTrace("CIXCommon::CreateStructAs:字段太多,不支持");
        return FALSE;
    }
    WORD wID = (WORD)atol(apParts[0]);
    if (wID == 0) {
        IXTrace("CIXCommon::CreateStructAs:字段定义错误,ID为空");
        return FALSE;
    }
    bool bUtf8 = (m_dwSpec & IX_SPEC_UTF8) && (m_dwSpec & IX_SPEC_FULLINFO);
    WORD k = m_wFieldNum;
    m_aFieldRefs[k] = tagFIELDREF{0, wID, 0};
    m_awPhyIdx[k] = k;
    m_awColByPhy[k] = k;
    m_apKeys[k] = nullptr;
    if ((m_dwSpec & IX_SPEC_KEYS) && nParts > 1 && apParts[1][0] != '\0') {
        char szKey[kTagCapacity + 1];
        LPCSTR lpKey = apParts[1];
        if (bUtf8) {
            Utf8ToCodePage(apParts[1], (int)strlen(apParts[1]), 936, szKey, sizeof(szKey));
            lpKey = szKey;
        }
        size_t n = strlen(lpKey);
        if (m_dwKeyPoolUsed + n + 1 > IX_KEYPOOL_SIZE) {
            IXTrace("CIXCommon::CreateStructAs:字段太多,缓冲不足");
            return FALSE;
        }
        m_apKeys[k] = m_szKeyPool + m_dwKeyPoolUsed;
        memcpy(m_apKeys[k], lpKey, n + 1);
        m_dwKeyPoolUsed += (DWORD)n + 1;
    }
    ++m_wFieldNum;
    if (m_dwSpec & IX_SPEC_FULLINFO) {
        tagFIELDINFO info;
        memset(&info, 0, sizeof(info));
        info.FieldID = wID;
        if (nParts > 2) {
            if (bUtf8) {
                char szName[kTagCapacity + 1];
                Utf8ToCodePage(apParts[2], (int)strlen(apParts[2]), 936, szName, sizeof(szName));
                memcpy(info.FieldName, szName, strnlen(szName, 20));
            } else {
                memcpy(info.FieldName, apParts[2], strnlen(apParts[2], 20));
            }
        }
        info.DataType = (BYTE)(nParts > 3 ? atol(apParts[3]) : 10);
        info.DispFlag = (BYTE)(nParts > 4 ? atol(apParts[4]) : 2);
        info.ExpType = (WORD)(nParts > 5 ? atol(apParts[5]) : 0);
        info.Showflag = (BYTE)(nParts > 6 ? atol(apParts[6]) : 0);
        info.Cacheflag = (BYTE)(nParts > 7 ? atol(apParts[7]) : 0);
        if (!AddFieldInfo(info)) {
            IXTrace("CIXCommon::CreateStructAs:添加字段信息错误");
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CIXCommon::AddFieldInfo(const tagFIELDINFO& info) {
    int nNeeded = 2 * m_nFieldInfoCount + 1;
    if (m_nFieldInfoCapacity < nNeeded) {
        int nNew = m_nFieldInfoGrowBy + nNeeded;
        tagFIELDINFO* pNew = (tagFIELDINFO*)ClibRealloc(m_pFieldInfos, nNew * sizeof(tagFIELDINFO));
        if (pNew == nullptr) return FALSE;
        m_pFieldInfos = pNew;
        m_nFieldInfoCapacity = nNew;
    }
    m_pFieldInfos[m_nFieldInfoCount++] = info;
    return TRUE;
}

BOOL CIXCommon::InitReverseIdxs() {
    memset(m_awColByPhy, 0xFF, sizeof(m_awColByPhy));
    for (WORD i = 0; i < m_wFieldNum; ++i) {
        WORD p = m_awPhyIdx[i];
        if (p >= IX_MAX_FIELDS) {
            IXTrace("CIXCommon::InitReverseIdxs:字段太多");
            return FALSE;
        }
        m_awColByPhy[p] = i;
    }
    return TRUE;
}

BOOL CIXCommon::InitFieldInfosFromDict() {
    if (m_pDict == nullptr) {
        IXTrace("CIXCommon::InitFieldInfosFromDict:未设置字典");
        return FALSE;
    }
    FreeFieldInfos();
    bool bMapped = (m_dwOpenMode & 0x0E) == 0 && m_pDict->IsMapping();
    for (WORD i = 0; i < m_wFieldNum; ++i) {
        WORD g = m_aFieldRefs[i].StructID;
        WORD f = m_aFieldRefs[i].FieldID;
        const tagFIELDINFO* pInfo = bMapped ? m_pDict->FindFieldInfo(g, f, TRUE) : nullptr;
        if (pInfo == nullptr) pInfo = m_pDict->FindFieldInfo(g, f, FALSE);
        if (pInfo == nullptr && bMapped) pInfo = m_pDict->FindFieldInfo(0, f, TRUE);
        if (pInfo == nullptr) pInfo = m_pDict->FindFieldInfo(0, f, FALSE);
        if (pInfo == nullptr) {
            IXTrace("CIXCommon::InitFieldInfosFromDict:字段不存在");
            return FALSE;
        }
        if (!AddFieldInfo(*pInfo)) {
            TcVerifyFailed("IXStdImplV2.cpp", 5400, "pFieldInfo");
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CIXCommon::ReadPositioning() {
    if (m_pCache != nullptr && (m_dwSpec & IX_SPEC_KIND) == IX_SPEC_ANSWER) SaveCookiesFields();
    DWORD dwFixed = GetFixedLineCount();
    if (IsEmpty() || HardSeekTo(dwFixed) || (IsAnswer() && GetReturnNo() < 0)) {
        m_bOpened = 1;
        return TRUE;
    }
    IXTrace("CIXCommon::CreateStructAs:内容为空,内容应该最少包含一行");
    return FALSE;
}

BOOL CIXCommon::CreateStructToNodeWrite(int nStructID, char* lpBuffer, DWORD dwCapacity) {
    char szStruct[32];
    snprintf(szStruct, sizeof(szStruct), "%d", nStructID);
    return CreateStructToNodeWrite(szStruct, lpBuffer, dwCapacity);
}

BOOL CIXCommon::CreateStructToNodeWrite(LPCSTR lpszStruct, char* lpBuffer, DWORD dwCapacity) {
    DWORD dwSpec = (m_pDict != nullptr && m_pDict->HasStructs()) ? 17 : 2322;
    if (!CreateStructAs(lpszStruct, lpBuffer, 0, dwCapacity, IX_OPEN_WRITE, dwSpec)) {
        IXTrace("CIXCommon::CreateStructToNodeWrite:创建结构失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::CreateStructToNodeRead(int nStructID, char* lpBuffer, DWORD dwLength) {
    char szStruct[32];
    snprintf(szStruct, sizeof(szStruct), "%d", nStructID);
    return CreateStructToNodeRead(szStruct, lpBuffer, dwLength);
}

BOOL CIXCommon::CreateStructToNodeRead(LPCSTR lpszStruct, char* lpBuffer, DWORD dwLength) {
    if (!CreateStructAs(lpszStruct, lpBuffer, dwLength, dwLength, IX_OPEN_READ, IX_SPEC_ANSWER)) {
        IXTrace("CIXCommon::CreateStructToNodeRead:创建结构失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::CreateStructToHostWrite(LPCSTR lpszStruct, char* lpBuffer, DWORD dwCapacity,
                                        DWORD dwSpec, BOOL bStrip) {
    DWORD dwWord = ((dwSpec & 0x000E) ? 0x520 : 0x20) | (dwSpec & ~IX_SPEC_KIND);
    if (bStrip) dwWord &= ~0x8D0u;
    if (!CreateStructAs(lpszStruct, lpBuffer, 0, dwCapacity, IX_OPEN_WRITE, dwWord)) {
        IXTrace("CIXCommon::CreateStructToHostWrite:创建结构失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::CreateStructToRSRead(int nStructID, char* lpBuffer, DWORD dwLength, BOOL bInherit,
                                     CIXCommon* pParent) {
    if (pParent == nullptr) {
        IXTrace("CIXCommon::CreateStructToRSRead:创建结构失败,父对象为空");
        return FALSE;
    }
    if (bInherit) {
        m_pDict = pParent->m_pDict;
        m_pCache = pParent->m_pCache;
        m_lpCookies = pParent->m_lpCookies;
        m_dwCookieCapacity = pParent->m_dwCookieCapacity;
        m_dwCookieUsed = pParent->m_dwCookieUsed;
    }
    char szStruct[32];
    snprintf(szStruct, sizeof(szStruct), "%d", nStructID);
    DWORD dwSpec = (pParent->m_dwSpec & ~IX_SPEC_KIND) | IX_SPEC_RESULTSET;
    if (!CreateStructAs(szStruct, lpBuffer, dwLength, dwLength, IX_OPEN_READ, dwSpec)) {
        IXTrace("CIXCommon::CreateStructToRSRead:创建结构失败");
        return FALSE;
    }
    return TRUE;
}

BOOL CIXCommon::ModifyOpenMode(DWORD dwAdd, DWORD dwRemove) {
    m_dwOpenMode = (m_dwOpenMode & ~(dwRemove & 0x3F)) | (dwAdd & 0x3F);
    return TRUE;
}

BOOL CIXCommon::ModifyPkgOpt(DWORD dwAdd, DWORD dwRemove) {
    m_dwSpec = (m_dwSpec & ~(dwRemove & 0xFF00)) | (dwAdd & 0xFF00);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Columns

WORD CIXCommon::GetFieldNum() {
    if (!m_bOpened) {
        IXTrace("CIXCommon::GetFieldNum:数据集未初始化");
        return 0;
    }
    return m_wFieldNum;
}

WORD CIXCommon::GetFieldIDAt(int nColumn) {
    if (!m_bOpened) {
        IXTrace("CIXCommon::GetFieldIDAt:数据集未初始化");
        return 0;
    }
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTrace("CIXCommon::GetFieldIDAt:字段不存在");
        return 0;
    }
    return m_aFieldRefs[nColumn].FieldID;
}

LPCSTR CIXCommon::GetFieldKeyAt(int nColumn) {
    if (!m_bOpened) {
        IXTrace("CIXCommon::GetFieldKeyAt:数据集未初始化");
        return nullptr;
    }
    if (nColumn < 0 || nColumn >= m_wFieldNum) {
        IXTrace("CIXCommon::GetFieldKeyAt:字段不存在");
        return nullptr;
    }
    return m_apKeys[nColumn];
}

const tagFIELDINFO* CIXCommon::GetFieldInfoAt(int nColumn) {
    if (!m_bOpened || nColumn < 0 || nColumn >= m_wFieldNum || nColumn >= m_nFieldInfoCount)
        return nullptr;
    return &m_pFieldInfos[nColumn];
}

// ---------------------------------------------------------------------------
// Cookies

BOOL CIXCommon::SaveCookiesFields() {
    if ((m_dwOpenMode & 0x0E) != 0) {
        IXTrace("CIXCommon::SaveCookiesFields:当前数据集禁止读取");
        return FALSE;
    }
    if (!IsAnswer()) {
        IXTrace("CIXCommon::SaveCookiesFields:对应类型的数据集不支持该方法");
        return FALSE;
    }
    if (m_pCache == nullptr && m_lpCookies == nullptr) {
        IXTrace("CIXCommon::SaveCookiesFields:缓存实例或缓冲区为空");
        return FALSE;
    }
    DWORD dwLine = 0;
    if (!SkipLines(IsVersion2() ? 1 : 0, &dwLine)) return TRUE;
    char* lpText = (char*)ClibMalloc(kCookieCapacity);
    if (lpText == nullptr) return FALSE;
    DWORD dwStart = 0, dwEnd = 0;
    WORD wLen = 0;
    if (!FindFieldByPhyIndex(3, &dwStart, &dwEnd, dwLine)) {
        free(lpText);
        return TRUE;  // nothing to store
    }
    if (!IXDecode(m_lpBuffer + dwStart, dwEnd - dwStart, FALSE, FALSE, FALSE, (BYTE*)lpText,
                  (WORD)(kCookieCapacity - 1), &wLen)) {
        IXTrace("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        free(lpText);
        return TRUE;
    }
    DWORD dwLen = wLen;
    const char* lpCursor = dwLen ? lpText : nullptr;
    const char* lpPart = nullptr;
    DWORD dwPart = 0;
    BOOL bResult = TRUE;
    while (bResult && IXNextToken(&lpCursor, &dwLen, '&', &lpPart, &dwPart)) {
        const char* lpEq = lpPart ? (const char*)memchr(lpPart, '=', dwPart) : nullptr;
        if (lpEq == nullptr) continue;
        char szID[16];
        size_t nID = (size_t)(lpEq - lpPart);
        if (nID >= sizeof(szID)) nID = sizeof(szID) - 1;
        memcpy(szID, lpPart, nID);
        szID[nID] = '\0';
        bResult = StoreCookie((WORD)atol(szID), lpEq + 1, dwPart - (DWORD)(lpEq + 1 - lpPart));
    }
    free(lpText);
    return bResult;
}

BOOL CIXCommon::StoreCookie(WORD wFieldID, const char* lpValue, DWORD dwLength) {
    if (m_pCache != nullptr && !m_pCache->SetItem(wFieldID, lpValue, (WORD)dwLength)) {
        IXTrace("CIXCommon::SaveCookiesFields:保存缓存字典失败");
        return FALSE;
    }
    if (m_lpCookies == nullptr) return TRUE;
    DWORD dwPos = 0;
    while (dwPos < m_dwCookieUsed) {
        if (m_dwCookieUsed - dwPos < 4 || m_dwCookieUsed > m_dwCookieCapacity) {
            IXTrace("CIXCommon::SaveCookiesFields:缓存结构异常");
            return FALSE;
        }
        CByteReader record(m_lpCookies + dwPos, m_dwCookieUsed - dwPos);
        if (record.U16At(0) == wFieldID) {
            IXTrace("CIXCommon::SaveCookiesFields:缓存字段ID重复");
            return FALSE;
        }
        dwPos += 4 + record.U16At(2);
    }
    if (dwPos != m_dwCookieUsed || (uint64_t)m_dwCookieUsed + 4 + dwLength > m_dwCookieCapacity) {
        IXTrace("CIXCommon::SaveCookiesFields:缓存结构异常");
        return FALSE;
    }
    BYTE* p = m_lpCookies + m_dwCookieUsed;
    p[0] = (BYTE)wFieldID;
    p[1] = (BYTE)(wFieldID >> 8);
    p[2] = (BYTE)dwLength;
    p[3] = (BYTE)(dwLength >> 8);
    memcpy(p + 4, lpValue, dwLength);
    m_dwCookieUsed += 4 + dwLength;
    return TRUE;
}
