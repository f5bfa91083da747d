// The cookie and cache stores of the trade sessions, as the bridge hands
// them to the IX datasets. The session manager keeps them; a dataset shares
// the store it is bound to, so replacing or dropping a session's store never
// frees one a dataset still uses.
#include "session_mgr_bridge.h"

std::shared_ptr<CWtCache> SessionMgrBridge::GetTPJYCData(int sessionType, int dataType) {
    (void)dataType;
    return m_pMgr->GetCookieCache(sessionType);
}

void SessionMgrBridge::ResetTPJYCData(int sessionType) { m_pMgr->ResetCookieCache(sessionType); }
