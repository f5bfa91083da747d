// A job's hold on its client's job filter procedure. A composite job puts
// its own procedure in front of the one in place while its steps run: the
// procedure sees every completed job of the client, handles its own steps,
// hands the others to the procedure it replaced and, at the end, puts that
// one back.
#pragma once

#include "roved.h"
#include "wintypes.h"

class CTAClient;
class CTAOriginJob;
struct CRuntimeClass;

class CTAJobFilterHook {
public:
    CTAJobFilterHook();
    CTAJobFilterHook(const CTAJobFilterHook&) = delete;
    CTAJobFilterHook& operator=(const CTAJobFilterHook&) = delete;

    // Installs the procedure with its context on the job's client and adds
    // the job's class to the client's filter set. Without a client the job
    // fails ("Client is NULL") and FALSE comes back.
    BOOL Install(CTAOriginJob* pJob, zav::roved::PFN_JOBFILTERPROC pfnProc, void* lpContext);
    // Takes the class out of the filter set and puts the replaced procedure
    // back; nothing when not installed. The class is the one installed, so
    // a base class's destructor removes what its derived job added.
    void Remove(CTAClient* pClient);
    // The replaced procedure's answer for a job the owner does not handle;
    // TAFILTER_PASS when there was none.
    int PassOn(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) const;
    // The completed job's place in the NULL-ended list of step classes; -1
    // when the handler returns *pnStatus at once: no engine, client or job,
    // a job of another class (the replaced procedure's answer, or a pass),
    // a step that failed (its result type). The engine and client are the
    // owner's.
    int FindStep(const CTAOriginJob* pOwner, zav::roved::IJob* pJob, const char* const* ppSteps,
                 zav::roved::IJob** ppNext, int* pnStatus) const;

private:
    zav::roved::PFN_JOBFILTERPROC m_pfnSaved;
    void* m_lpSavedContext;
    BYTE m_bInstalled;
    const CRuntimeClass* m_pClass;
};
