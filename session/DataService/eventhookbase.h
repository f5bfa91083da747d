// The base of the session layer's job hooks: a name and the application
// core, and every hook operation answering "continue" (0). Per-session
// clients and data services derive from it and override what they watch.
#pragma once

#include "safevcrt.h"
#include "zavmobile.h"

namespace zav {
namespace mobile {

class CEventHookBase : public IEventHook {
public:
    CEventHookBase(const char* lpszName, IAppCore* pAppCore) : m_pHookAppCore(pAppCore) {
        SafeSnprintf(m_szHookName, sizeof(m_szHookName), "%s", lpszName == nullptr ? "" : lpszName);
    }

    const char* GetHookName() override { return m_szHookName; }
    void OnLogin(ISession* pSession) override { (void)pSession; }
    void OnLogout(ISession* pSession) override { (void)pSession; }
    void OnQuit(ISession* pSession) override { (void)pSession; }
    DWORD OnSendBefore(ISession* pSession, SessionEventRecord* pRecord) override {
        (void)pSession;
        (void)pRecord;
        return 0;
    }
    DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) override {
        (void)pSession;
        (void)pRecord;
        return 0;
    }

protected:
    char m_szHookName[48];
    IAppCore* m_pHookAppCore;
};

}  // namespace mobile
}  // namespace zav
