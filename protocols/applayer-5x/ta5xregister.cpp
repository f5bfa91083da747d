// The 5X client's registration with the engine's class tables.
#include "rovedcore.h"

#include <iterator>
#include "ta5xprops.h"
#include "taclient5x.h"
#include "tajobdi50.h"

void TARegister5xClasses() {
    using namespace zav::roved::names;
    TARegisterClientClass("CT_5X", RTCLASS(CTAClient5X), RTCLASS(CTAIdentity5X));
    const TAJOBCLASS kJobs[] = {
        {kJobDI50GetServerInfo, RTCLASS(CTAJob_DI50_GetServerInfo)},
        {kJobDI50PreLogin, RTCLASS(CTAJob_DI50_PreLogin)},
        {kJobDI50Login, RTCLASS(CTAJob_DI50_Login)},
        {kJobDI50RawCall, RTCLASS(CTAJob_DI50_RawCall)},
        {kJobDI50SimpCall, RTCLASS(CTAJob_DI50_SimpCall)},
        {kJobDI50FuncCall, RTCLASS(CTAJob_DI50_FuncCall)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
}
