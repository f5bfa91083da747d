// The composite open of a 5X-over-HTTP client: connect, touch (the
// server's key) and shake (the session key) as one job, so that no trade
// call travels under the built-in key. Like the INET composite open it
// installs itself as the client's job filter procedure: each step's
// completion starts the next on the engine's completion path, and the
// session layer sees only the composite job's completion.
//
// The touch answer carries the server's key, and from servers that sign
// their keys the root key's signature over it; at protection level 2 or
// more the key must pass the engine's root certificate check of the
// client's OEM name (an unsigned key passes only where no such certificate
// is shipped and the engine allows unsigned servers,
// "Security"/"AllowUnsignedServer"), or the open fails.
#pragma once

#include "tajobfilterhook.h"
#include "tajobopen.h"

class CTAJob_5xhOpen : public CTAJob_Open {
    DECLARE_RTCLASS(CTAJob_5xhOpen)
public:
    CTAJob_5xhOpen();
    ~CTAJob_5xhOpen() override;

    void OnExecute() override;
    // 0 with the next step's job, 0 without one when the sequence is done,
    // TAFILTER_PASS for jobs it does not handle, or a result that ends the
    // composite job.
    virtual int OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext);

private:
    static int FilterProc(void* lpContext, zav::roved::IJob* pJob, zav::roved::IJob** ppNext);
    void RemoveFilter();
    // Whether the server key the touch brought may be used.
    BOOL ServerKeyTrusted();

    CTAJobFilterHook m_FilterHook;
};
