// The 5X client's registration with the engine's class tables.
#include "rovedcore.h"

#include <iterator>

#include "taclient5x.h"
#include "tajobdi50.h"

void TARegister5xClasses() {
    TARegisterClientClass("CT_5X", RTCLASS(CTAClient5X), RTCLASS(CTAIdentity5X));
    const TAJOBCLASS kJobs[] = {
        {"CTAJob_DI50_GetServerInfo", RTCLASS(CTAJob_DI50_GetServerInfo)},
        {"CTAJob_DI50_PreLogin", RTCLASS(CTAJob_DI50_PreLogin)},
        {"CTAJob_DI50_Login", RTCLASS(CTAJob_DI50_Login)},
        {"CTAJob_DI50_RawCall", RTCLASS(CTAJob_DI50_RawCall)},
        {"CTAJob_DI50_SimpCall", RTCLASS(CTAJob_DI50_SimpCall)},
        {"CTAJob_DI50_FuncCall", RTCLASS(CTAJob_DI50_FuncCall)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
}
