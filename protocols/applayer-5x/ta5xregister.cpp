// The 5X client's registration with the engine's class tables.
#include "rovedcore.h"
#include "taclient5x.h"

void TARegister5xClasses() {
    TARegisterClientClass("CT_5X", RTCLASS(CTAClient5X), RTCLASS(CTAIdentity5X));
}
