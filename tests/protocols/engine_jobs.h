// What the protocol tests do with an engine's jobs: take completions from
// the default queue (all of them, or the next of a class), run a job to its
// completion, read its class, result and body; wait for a condition.
#pragma once

#include <unistd.h>

#include <string>

#include "roved.h"
#include "wait_until.h"

using testsupport::WaitUntil;

class EngineJobs {
public:
    virtual ~EngineJobs() = default;

    // The next job the default queue delivers, within the bound.
    zav::roved::IJob* Completed(int nMilliseconds = 20000) {
        DWORD dwError = 0;
        return JobEngine()->QueryJobQueue(nullptr)->GetCompletedJob(nMilliseconds, &dwError);
    }
    // Jobs of other classes are released until one of the class comes.
    zav::roved::IJob* CompletedOf(const char* lpszClass, int nMilliseconds = 20000) {
        for (;;) {
            zav::roved::IJob* p = Completed(nMilliseconds);
            if (p == nullptr || ClassOf(p) == lpszClass) return p;
            p->Release();
        }
    }
    // Executes the job and waits for its completion (the job's reference is
    // handed over).
    zav::roved::IJob* Run(zav::roved::IJob* pJob) {
        if (pJob == nullptr) return nullptr;
        const std::string cls = ClassOf(pJob);
        pJob->Execute();
        pJob->Release();
        return CompletedOf(cls.c_str());
    }

    static std::string ClassOf(zav::roved::IJob* p) {
        LPCSTR lpsz = nullptr;
        p->_get("ObjClsName", &lpsz);
        return lpsz != nullptr ? lpsz : "";
    }
    static DWORD Type(zav::roved::IJob* p) {
        DWORD d = 0xFFFFFFFF;
        p->_get("ErrType", &d);
        return d;
    }
    static DWORD Code(zav::roved::IJob* p) {
        DWORD d = 0;
        p->_get("ErrCode", &d);
        return d;
    }
    static std::string Text(zav::roved::IJob* p) {
        LPCSTR lpsz = nullptr;
        p->_get("ErrInfo", &lpsz);
        return lpsz != nullptr ? lpsz : "";
    }
    static std::string Body(zav::roved::IJob* p) {
        const void* pv = nullptr;
        DWORD cb = 0;
        p->_get("Body", &pv, &cb);
        return pv != nullptr ? std::string(static_cast<const char*>(pv), cb) : "";
    }

protected:
    virtual zav::roved::IEngine* JobEngine() = 0;
};
