// CTAJob_PushingX7 and its route, roam and chain jobs.
#include "tajobpushing.h"

#include <iterator>

#include "taappprops.h"
#include "talog.h"

IMPLEMENT_RTCLASS_NOCREATE(CTAJob_PushingX7, CTAJob_Pushing)
IMPLEMENT_RTCLASS(CTAJob_PushingX7ByRoute, CTAJob_PushingX7)
IMPLEMENT_RTCLASS(CTAJob_PushingX7ByRoam, CTAJob_PushingX7)
IMPLEMENT_RTCLASS(CTAJob_PushingX7ByChain, CTAJob_PushingX7)

CTAJob_PushingX7::CTAJob_PushingX7() : m_pParse(NULL) { TALog(TALOG_DETAIL, "CTAJob_PushingX7()"); }

CTAJob_PushingX7::~CTAJob_PushingX7() { TALog(TALOG_DETAIL, "~CTAJob_PushingX7()"); }

int CTAJob_PushingX7::_set(const char* lpszName, va_list& args) {
    if (m_pParse != NULL) {
        va_list copy;
        va_copy(copy, args);
        const BOOL bKnown = m_pParse->_set(lpszName, copy);
        va_end(copy);
        if (bKnown) return 0;
    }
    return CTAJob_Pushing::_set(lpszName, args);
}

int CTAJob_PushingX7::_get(const char* lpszName, va_list& args) {
    if (m_pParse != NULL) {
        va_list copy;
        va_copy(copy, args);
        const BOOL bKnown = m_pParse->_get(lpszName, copy);
        va_end(copy);
        if (bKnown) return 0;
    }
    return CTAJob_Pushing::_get(lpszName, args);
}

void CTAJob_PushingX7::ParsePushed() {
    if (m_pParse != NULL && m_pBody != NULL && m_dwBodyLen > 0) m_pParse->Set(m_pBody, m_dwBodyLen);
}

CTAJob_PushingX7ByRoute::CTAJob_PushingX7ByRoute() {
    m_pParse = &m_Parse;
    m_Parse.SetOriginJob(this);
    TALog(TALOG_DETAIL, "CTAJob_PushingX7ByRoute()");
}

CTAJob_PushingX7ByRoute::~CTAJob_PushingX7ByRoute() {
    m_pParse = NULL;
    TALog(TALOG_DETAIL, "~CTAJob_PushingX7ByRoute()");
}

CTAJob_PushingX7ByRoam::CTAJob_PushingX7ByRoam() {
    m_pParse = &m_Parse;
    m_Parse.SetOriginJob(this);
    TALog(TALOG_DETAIL, "CTAJob_PushingX7ByRoam()");
}

CTAJob_PushingX7ByRoam::~CTAJob_PushingX7ByRoam() {
    m_pParse = NULL;
    TALog(TALOG_DETAIL, "~CTAJob_PushingX7ByRoam()");
}

CTAJob_PushingX7ByChain::CTAJob_PushingX7ByChain() {
    m_pParse = &m_Parse;
    m_Parse.SetOriginJob(this);
    TALog(TALOG_DETAIL, "CTAJob_PushingX7ByChain()");
}

CTAJob_PushingX7ByChain::~CTAJob_PushingX7ByChain() {
    m_pParse = NULL;
    TALog(TALOG_DETAIL, "~CTAJob_PushingX7ByChain()");
}

void TARegisterPushingX7Jobs() {
    using namespace zav::roved::names;
    const TAJOBCLASS kJobs[] = {
        {kJobPushingX7ByRoute, RTCLASS(CTAJob_PushingX7ByRoute)},
        {kJobPushingX7ByRoam, RTCLASS(CTAJob_PushingX7ByRoam)},
        {kJobPushingX7ByChain, RTCLASS(CTAJob_PushingX7ByChain)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
}
