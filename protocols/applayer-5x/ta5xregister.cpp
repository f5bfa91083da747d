// The 5X client's registration with the engine's class tables.
#include "rovedcore.h"
#include "taclient5x.h"
#include "tajobdi50.h"

void TARegister5xClasses() {
    TARegisterClientClass("CT_5X", RTCLASS(CTAClient5X), RTCLASS(CTAIdentity5X));
    TARegisterJobClass("CTAJob_DI50_GetServerInfo", RTCLASS(CTAJob_DI50_GetServerInfo));
    TARegisterJobClass("CTAJob_DI50_PreLogin", RTCLASS(CTAJob_DI50_PreLogin));
    TARegisterJobClass("CTAJob_DI50_Login", RTCLASS(CTAJob_DI50_Login));
    TARegisterJobClass("CTAJob_DI50_RawCall", RTCLASS(CTAJob_DI50_RawCall));
    TARegisterJobClass("CTAJob_DI50_SimpCall", RTCLASS(CTAJob_DI50_SimpCall));
    TARegisterJobClass("CTAJob_DI50_FuncCall", RTCLASS(CTAJob_DI50_FuncCall));
}
