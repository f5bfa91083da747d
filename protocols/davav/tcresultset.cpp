// CTcResultSet: merging answer pages and the paging position.
#include "tcresultset.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "safevcrt.h"

CTcResultSet::CTcResultSet()
    : m_dwAnswerKind(0),
      m_nFuncType(-1),
      m_wFuncID(0),
      m_nReturnNo(0),
      m_nTotal(0),
      m_bSingleAnswer(0),
      m_pszContent(NULL),
      m_dwUsedLength(0),
      m_dwAllocLength(0),
      m_dwRows(0) {
    m_szErrmsg[0] = 0;
    m_szPosition[0] = 0;
}

CTcResultSet::~CTcResultSet() {
    m_Dataset.Reset();
    delete[] m_pszContent;
}

BOOL CTcResultSet::Reserve(DWORD cbNeed) {
    if (cbNeed <= m_dwAllocLength && m_pszContent != NULL) return TRUE;
    char* p = new (std::nothrow) char[cbNeed];
    if (p == NULL) return FALSE;
    memset(p, 0, cbNeed);
    if (m_pszContent != NULL && m_dwUsedLength != 0)
        memcpy(p, m_pszContent, m_dwUsedLength < cbNeed ? m_dwUsedLength : cbNeed);
    // The dataset may point into the old buffer: it is closed before that
    // buffer goes.
    m_Dataset.Reset();
    delete[] m_pszContent;
    m_pszContent = p;
    m_dwAllocLength = cbNeed;
    return TRUE;
}

void CTcResultSet::Init(DWORD dwAnswerKind, short nFuncType, WORD wFuncID,
                        const CTcParameterSet* pParams) {
    m_dwAnswerKind = dwAnswerKind;
    m_nFuncType = nFuncType;
    m_wFuncID = wFuncID;
    m_Params.CopyFrom(pParams);
    m_nReturnNo = 0;
    m_szErrmsg[0] = 0;
    m_nTotal = 0;
    m_szPosition[0] = 0;
    m_dwRows = 0;
    m_Dataset.Reset();
    if (Reserve(m_dwAllocLength > TCRESULT_FIRST_ALLOC ? m_dwAllocLength : TCRESULT_FIRST_ALLOC)) {
        memcpy(m_pszContent, "\r\n", 3);
        m_dwUsedLength = 3;
    } else {
        m_dwUsedLength = 0;
    }
}

void CTcResultSet::SetRaw(DWORD dwAnswerKind, WORD wFuncID, int nReturnNo, const BYTE* lpData,
                          DWORD cbLength) {
    m_dwAnswerKind = dwAnswerKind;
    m_nFuncType = -1;
    m_wFuncID = wFuncID;
    m_nReturnNo = nReturnNo;
    m_Dataset.Reset();
    m_dwUsedLength = 0;
    if (cbLength + 1 < cbLength || !Reserve(cbLength + 1)) return;
    if (lpData != NULL && cbLength != 0) memcpy(m_pszContent, lpData, cbLength);
    m_pszContent[cbLength] = 0;
    m_dwUsedLength = cbLength;
}

BOOL CTcResultSet::Merge(CIXCommon* pAnswer, BOOL bFirst, DWORD* pdwRows) {
    if (pdwRows != NULL) *pdwRows = 0;
    if (!CLIBVERIFY(pAnswer != NULL)) return FALSE;
    const int nStructID = atoi(pAnswer->GetStruct());
    CLIBVERIFY_AT(__FILE__, __LINE__, nStructID == m_wFuncID + 1,
                  "pTIXCommon->GetStructID()==m_wFuncID+1");
    CIXDict* pDict = pAnswer->GetDict();
    CLIBVERIFY(pDict != NULL);
    m_Dataset.SetDict(pDict);
    if (bFirst) {
        m_nReturnNo = pAnswer->GetReturnNo();
        if (pAnswer->GetErrmsg(m_szErrmsg, sizeof(m_szErrmsg)) == NULL) m_szErrmsg[0] = 0;
        m_nTotal = pAnswer->GetTotalReturn();
        if (m_nTotal < 0) m_nTotal = 0;
        if (pAnswer->GetSummaryExtra(m_szPosition, sizeof(m_szPosition)) == NULL)
            m_szPosition[0] = 0;
    }
    const UINT64 cbNeed = pAnswer->GetMergeSize(m_dwUsedLength);
    if (cbNeed > 0x7FFFFFFFu) return FALSE;
    if (cbNeed > m_dwAllocLength) {
        const DWORD cbAlloc = (DWORD)(cbNeed + TCRESULT_GROWTH) / TCRESULT_GROWTH * TCRESULT_GROWTH;
        if (!CLIBVERIFY(Reserve(cbAlloc))) return FALSE;
    }
    CLIBVERIFY(m_dwAllocLength >= cbNeed);
    // The dataset over the content is closed while the content changes.
    m_Dataset.Reset();
    m_Dataset.SetDict(pDict);
    if (!CLIBVERIFY_AT(__FILE__, __LINE__,
                       pAnswer->MergeTo(m_pszContent, m_dwAllocLength, &m_dwUsedLength),
                       "pTIXCommon->MergeTo((LPBYTE)m_pszContent,m_dwAllocLength,m_dwUsedLength)"))
        return FALSE;
    // The used length counts the closing NUL that MergeTo writes.
    const DWORD cbText = m_dwUsedLength != 0 ? m_dwUsedLength - 1 : 0;
    if (!m_Dataset.CreateStructToNodeRead(nStructID, m_pszContent, cbText)) return FALSE;
    const DWORD dwRows = pAnswer->GetRowCount();
    if (pdwRows != NULL) *pdwRows = dwRows;
    m_dwRows += dwRows;
    if (bFirst && m_bSingleAnswer) m_nTotal = (int)m_dwRows;
    return m_nReturnNo >= 0;
}

BOOL CTcResultSet::MergeFrom(CTcResultSet* pOther, DWORD* pdwRows) {
    if (pdwRows != NULL) *pdwRows = 0;
    if (pOther == NULL || pOther->m_nReturnNo < 0) return FALSE;
    return Merge(&pOther->m_Dataset, FALSE, pdwRows);
}

LPSTR CTcResultSet::GetErrmsg(LPSTR lpBuffer, int nSize) const {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    size_t n = strlen(m_szErrmsg);
    if (n > (size_t)(nSize - 1)) n = (size_t)(nSize - 1);
    memcpy(lpBuffer, m_szErrmsg, n);
    lpBuffer[n] = 0;
    return lpBuffer;
}

BOOL CTcResultSet::HasMore() const {
    if (m_bSingleAnswer) return FALSE;
    if (m_szPosition[0] == 'P') return m_szPosition[1] != 0;
    return m_dwRows < (DWORD)m_nTotal;
}

LPSTR CTcResultSet::GetPosition(LPSTR lpBuffer, int nSize) const {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    if (m_bSingleAnswer)
        snprintf(lpBuffer, (size_t)nSize, "0");
    else if (m_dwRows == 0)
        snprintf(lpBuffer, (size_t)nSize, "P");
    else if (m_szPosition[0] == 'P')
        snprintf(lpBuffer, (size_t)nSize, "%s", m_szPosition);
    else
        snprintf(lpBuffer, (size_t)nSize, "%d", (int)m_dwRows);
    return lpBuffer;
}
