// CTcResultSet: the answers of one trading call, possibly several pages,
// merged into one buffer with one dataset opened over it. The first
// answer's return number, message, total and paging position are kept.
#pragma once

#include "feature/iximplv2.h"
#include "tcparamset.h"
#include "wintypes.h"

#define TCRESULT_FIRST_ALLOC 65536
#define TCRESULT_GROWTH 4096

class CTcResultSet {
public:
    CTcResultSet();
    virtual ~CTcResultSet();
    CTcResultSet(const CTcResultSet&) = delete;
    CTcResultSet& operator=(const CTcResultSet&) = delete;

    void Init(DWORD dwAnswerKind, short nFuncType, WORD wFuncID, const CTcParameterSet* pParams);
    // For answers that are no IX dataset: the bytes as they came.
    void SetRaw(DWORD dwAnswerKind, WORD wFuncID, int nReturnNo, const BYTE* lpData,
                DWORD cbLength);
    // Appends the answer's rows; the first answer gives return number,
    // message, total and position. TRUE when the return number is not
    // negative.
    BOOL Merge(CIXCommon* pAnswer, BOOL bFirst, DWORD* pdwRows);
    BOOL MergeFrom(CTcResultSet* pOther, DWORD* pdwRows);

    int GetReturnNo() const { return m_nReturnNo; }
    LPSTR GetErrmsg(LPSTR lpBuffer, int nSize) const;
    CIXCommon* GetDataset() { return &m_Dataset; }
    BOOL HasMore() const;
    LPSTR GetPosition(LPSTR lpBuffer, int nSize) const;

    void SetSingleAnswer(BOOL bSingle) { m_bSingleAnswer = bSingle ? 1 : 0; }
    DWORD GetAnswerKind() const { return m_dwAnswerKind; }
    short GetFuncType() const { return m_nFuncType; }
    WORD GetFuncID() const { return m_wFuncID; }
    const CTcParameterSet& GetParameters() const { return m_Params; }
    int GetTotal() const { return m_nTotal; }
    DWORD GetRows() const { return m_dwRows; }
    const char* GetContent() const { return m_pszContent; }
    DWORD GetUsedLength() const { return m_dwUsedLength; }
    DWORD GetAllocLength() const { return m_dwAllocLength; }

private:
    // Makes room for cbNeed bytes, keeping the bytes in use.
    BOOL Reserve(DWORD cbNeed);

    DWORD m_dwAnswerKind;
    short m_nFuncType;
    WORD m_wFuncID;
    CTcParameterSet m_Params;
    CIXCommon m_Dataset;
    int m_nReturnNo;
    char m_szErrmsg[260];
    int m_nTotal;
    BYTE m_bSingleAnswer;
    char m_szPosition[260];
    char* m_pszContent;
    DWORD m_dwUsedLength;
    DWORD m_dwAllocLength;
    DWORD m_dwRows;
};
