// CTAJob_OpenRPCEx opens an RPC client as one job: it connects, then runs the
// touch, the session key and the login, each step started by the completion
// of the one before on the engine's completion path (it installs itself as
// the client's job filter, as CTAJob_OpenEx does for INET clients). The
// session layer sees the composite job only: success after the login, or
// the result of the first step that failed.
#pragma once

#include "tajobopenex.h"

class CTAJob_OpenRPCEx : public CTAJob_OpenEx {
    DECLARE_RTCLASS(CTAJob_OpenRPCEx)
public:
    CTAJob_OpenRPCEx();
    ~CTAJob_OpenRPCEx() override;

    int OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) override;
};
