// The 5X client's registration with the engine's class tables.
#include "rovedcore.h"
#include "ta5xprops.h"
#include "taclient5x.h"
#include "tajobdi50.h"

void TARegister5xClasses() {
    using namespace zav::roved::names;
    TARegisterClientClass("CT_5X", RTCLASS(CTAClient5X), RTCLASS(CTAIdentity5X));
    TARegisterJobClass(kJobDI50GetServerInfo, RTCLASS(CTAJob_DI50_GetServerInfo));
    TARegisterJobClass(kJobDI50PreLogin, RTCLASS(CTAJob_DI50_PreLogin));
    TARegisterJobClass(kJobDI50Login, RTCLASS(CTAJob_DI50_Login));
    TARegisterJobClass(kJobDI50RawCall, RTCLASS(CTAJob_DI50_RawCall));
    TARegisterJobClass(kJobDI50SimpCall, RTCLASS(CTAJob_DI50_SimpCall));
    TARegisterJobClass(kJobDI50FuncCall, RTCLASS(CTAJob_DI50_FuncCall));
}
