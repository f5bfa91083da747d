// CTAJob_Time and CTAJob_Null.
#include "tajobtime.h"

#include <cstring>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "taappprops.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAJob_Time, CTAOriginJob)
IMPLEMENT_RTCLASS(CTAJob_Null, CTAOriginJob)

void TARegisterAppLayerJobs() {
    using namespace zav::roved::names;
    TARegisterJobClass(kJobTime, RTCLASS(CTAJob_Time));
    TARegisterJobClass(kJobNull, RTCLASS(CTAJob_Null));
}

// ---------------------------------------------------------------------------
// CTAJob_Time

CTAJob_Time::CTAJob_Time() : m_tmStartSec(0), m_dwTime(0) { TALog(TALOG_DETAIL, "CTAJob_Time()"); }

CTAJob_Time::~CTAJob_Time() { TALog(TALOG_DETAIL, "~CTAJob_Time()"); }

int CTAJob_Time::_set(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "Time") == 0) {
        m_dwTime = va_arg(args, DWORD);
        return 0;
    }
    return CTAOriginJob::_set(lpszName, args);
}

BOOL CTAJob_Time::Execute() {
    TALog(TALOG_DETAIL, "%s::Execute() 0x%p, 0x%p", GetClassName(), (void*)GetClient(),
          (void*)static_cast<zav::roved::IJob*>(this));
    // A timer runs again after each delivery: the session layer executes
    // the same job on every tick.
    if (GetCompletionCount() != 0) ResetCompletion();
    m_tmStartSec = GetTickMillis() / 1000;
    if (m_pEngine != NULL && m_pEngine->AddTimeJob(this)) return TRUE;
    FailWithCode(TAJOB_TIME_ERR_CHAIN, TATEXT_TIMECHAIN);
    return FALSE;
}

// ---------------------------------------------------------------------------
// CTAJob_Null

CTAJob_Null::CTAJob_Null() {
    m_dwResultType = SKEPJOB_RESULT_LOCAL;
    TALog(TALOG_DETAIL, "CTAJob_Null()");
}

CTAJob_Null::~CTAJob_Null() { TALog(TALOG_DETAIL, "~CTAJob_Null()"); }

int CTAJob_Null::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "StringData") == 0) {
        m_strData.Assign(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ErrCode") == 0) {
        m_dwResultCode = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "ErrInfo") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        SafeSnprintf(m_szText, sizeof(m_szText), "%s", lpszText == NULL ? "" : lpszText);
    } else {
        return CTAOriginJob::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_Null::_get(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "StringData") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = m_strData;
        return 0;
    }
    return CTAOriginJob::_get(lpszName, args);
}

// Delivered at once, past the client's filter. A second Execute of the same
// job is refused: the job would otherwise reach the queue twice and be
// released twice by its receiver.
BOOL CTAJob_Null::Execute() {
    TALog(TALOG_DETAIL, "%s::Execute() 0x%p, 0x%p", GetClassName(), (void*)GetClient(),
          (void*)static_cast<zav::roved::IJob*>(this));
    if (m_pEngine == NULL || !MarkCompleted()) return FALSE;
    m_pEngine->PostCompletionJobNoFilter(this);
    return TRUE;
}
