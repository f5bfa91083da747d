// CTABinaryJob: option and body of a request, their copies and the answer
// chain a binary answer is kept in.
#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS_NOCREATE(CTABinaryJob, CTAOriginJob)

CTABinaryJob::CTABinaryJob()
    : m_pAnswerChain(NULL),
      m_pFirstAnswer(NULL),
      m_dwFragNo(0),
      m_pOption(NULL),
      m_dwOptionLen(0),
      m_pBody(NULL),
      m_dwBodyLen(0),
      m_pfnNotify(NULL),
      m_lpNotifyContext(NULL) {
    TALog(TALOG_DETAIL, "CTABinaryJob()");
}

CTABinaryJob::~CTABinaryJob() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTABinaryJob()");
}

void CTABinaryJob::FreeAnswerChain() {
    m_AnswerBody.SetSize(0);
    if (m_pAnswerChain == NULL) return;
    if (m_pModel != NULL) m_pModel->FreeMessageChain(m_pAnswerChain);
    m_pAnswerChain = NULL;
    m_pFirstAnswer = NULL;
}

void CTABinaryJob::ClearOptionAndBody() {
    m_pOption = NULL;
    m_dwOptionLen = 0;
    m_pBody = NULL;
    m_dwBodyLen = 0;
    m_Option.SetData(NULL, 0);
    m_Body.SetData(NULL, 0);
}

BOOL CTABinaryJob::IsTextBody() const {
    LPCSTR lpszClass = GetClassName();
    return strcmp(lpszClass, "CTAJob_InetKwL") == 0 || strcmp(lpszClass, "CTAJob_5xHttp") == 0;
}

// Bodies may carry login passwords: they are written only at the body level,
// which a configuration must ask for, and text bodies with every password
// value replaced.
void CTABinaryJob::LogOptionAndBody(const void* pOption, DWORD dwOptionLen) {
    if (TALogShared()->GetLevel() < TALOG_BODY) return;
    const BOOL bText = IsTextBody();
    TALog(TALOG_BODY, "Job %s, Option len=%u", GetClassName(), (unsigned)dwOptionLen);
    if (bText)
        TALogRedacted(TALOG_BODY, pOption, dwOptionLen);
    else
        TALogHex(TALOG_BODY, pOption, dwOptionLen);
    TALog(TALOG_BODY, "Job %s, Data len=%u", GetClassName(), (unsigned)m_dwBodyLen);
    if (bText)
        TALogRedacted(TALOG_BODY, m_pBody, m_dwBodyLen);
    else
        TALogHex(TALOG_BODY, m_pBody, m_dwBodyLen);
}

int CTABinaryJob::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "Option") == 0 || strcmp(lpszName, "Body") == 0) {
        const void* pData = va_arg(args, const void*);
        const DWORD dwLength = va_arg(args, DWORD);
        // A null pointer or an empty block keeps what was set before.
        if (pData == NULL || dwLength == 0 || dwLength > 0x7FFFFFFFu) return 0;
        const BOOL bOption = lpszName[0] == 'O';
        CClibByteArray& buffer = bOption ? m_Option : m_Body;
        buffer.SetData(pData, (int)dwLength);
        if ((DWORD)buffer.GetSize() != dwLength) return 0;  // no memory: unchanged
        if (bOption) {
            m_pOption = buffer.GetData();
            m_dwOptionLen = dwLength;
        } else {
            m_pBody = buffer.GetData();
            m_dwBodyLen = dwLength;
        }
    } else if (strcmp(lpszName, "JobNotify") == 0) {
        zav::roved::PFN_JOBNOTIFY pfn = va_arg(args, zav::roved::PFN_JOBNOTIFY);
        void* lpContext = va_arg(args, void*);
        if (m_pfnNotify == NULL) {
            m_pfnNotify = pfn;
            m_lpNotifyContext = lpContext;
        }
    } else if (strcmp(lpszName, "FragNo") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwFragNo;
    } else {
        return CTAOriginJob::_set(lpszName, args);
    }
    return 0;
}

int CTABinaryJob::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "Option") == 0) {
        const void** pp = va_arg(args, const void**);
        DWORD* pLen = va_arg(args, DWORD*);
        if (pp != NULL) *pp = m_pOption;
        if (pLen != NULL) *pLen = m_dwOptionLen;
    } else if (strcmp(lpszName, "Body") == 0) {
        const void** pp = va_arg(args, const void**);
        DWORD* pLen = va_arg(args, DWORD*);
        if (pp != NULL) *pp = m_pBody;
        if (pLen != NULL) *pLen = m_dwBodyLen;
    } else if (strcmp(lpszName, "LastCmdNo") == 0) {
        if (WORD* p = va_arg(args, WORD*)) *p = m_wLastCmdNo;
    } else {
        return CTAOriginJob::_get(lpszName, args);
    }
    return 0;
}
