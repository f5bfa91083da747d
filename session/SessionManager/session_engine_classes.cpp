#include "session_engine_classes.h"

#include <mutex>

#include "rovedcore.h"
#include "taclient5x.h"
#include "taclient5xh.h"
#include "taclientmc.h"
#include "tajobtime.h"
#include "tapeer.h"

void SessionRegisterEngineClasses() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        TARegisterPeerClass(RTCLASS(CTAPeer));
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        TARegister5xhClasses();
        TARegister5xClasses();
    });
}
