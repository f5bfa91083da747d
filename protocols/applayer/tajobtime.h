// Time and null jobs: jobs that never touch the network but travel the
// engine's completion path, so that the session layer receives them through
// the same "JobNotify" call-back and job queue as its requests.
//
// CTAJob_Time waits in the engine's time chain and is delivered once more
// than its "Time" seconds have passed. CTAJob_Null is delivered at once with
// the result set on it.
#pragma once

#include "collection/clibstr.h"
#include "rovedcore.h"

#define TAJOB_TIME_ERR_CHAIN 10005

class CTAJob_Time : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_Time)
public:
    CTAJob_Time();
    ~CTAJob_Time() override;

    int _set(const char* lpszName, va_list& args) override;
    BOOL Execute() override;
    // Due when more than "Time" seconds lie between the start and now.
    BOOL IsTimeDue(INT64 nNowSeconds) const override {
        return nNowSeconds - m_tmStartSec > m_dwTime;
    }

    INT64 GetStartSeconds() const { return m_tmStartSec; }
    DWORD GetTime() const { return m_dwTime; }

private:
    INT64 m_tmStartSec;
    DWORD m_dwTime;
};

class CTAJob_Null : public CTAOriginJob {
    DECLARE_RTCLASS(CTAJob_Null)
public:
    CTAJob_Null();
    ~CTAJob_Null() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    BOOL Execute() override;

private:
    CClibString m_strData;
};

// Gives the engine the classes of the time and null jobs. Called once before
// an engine is made.
void TARegisterAppLayerJobs();
