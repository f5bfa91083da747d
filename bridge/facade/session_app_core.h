// What the session manager facade needs of the application core.
//
// The facade reaches the application core only through this small
// interface: initialise it, reach the engine session manager, create, find
// and delete the per-session clients, read the system and engine
// configuration files, find data services, keep host policies, the network
// status and the tick, and turn an error number into its text. AppCoreLink
// serves it from any zav::mobile::IAppCore.
#pragma once

#include "session_errors.h"
#include "zavmobile.h"

namespace zav {
namespace mobile {

class SessionAppCore {
public:
    virtual ~SessionAppCore() = default;

    // 0 on success (the application core's start result otherwise).
    virtual int Init(IAppInfo* pAppInfo) = 0;
    virtual ISessionManager* GetSessionManager() = 0;
    virtual IMBClient* CreateMBClient(DWORD dwKind, const char* lpszSessionName) = 0;
    virtual void DeleteMBClient(const char* lpszSessionName) = 0;
    virtual IMBClient* FindClientBySessionName(const char* lpszName) = 0;
    virtual IMBClient* FindClientBySession(ISession* pSession) = 0;
    virtual ILocalCfg* GetSystemCfg() = 0;
    virtual ILocalCfg* GetRovedCfg() = 0;
    // A data service of the client, or of the whole application (null client).
    virtual IDataService* GetDataService(IMBClient* pClient, const char* lpszName) = 0;
    virtual void SetSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                                  BOOL bUseBalance) = 0;
    virtual void SetNetworkStatus(DWORD dwStatus) = 0;
    virtual void OnTimer() = 0;
    // The text of a session-layer error number ("" when unknown).
    virtual const char* ErrorText(int nError) = 0;
};

// The interface over an application core the caller keeps; error texts come
// from the session layer's error table unless the caller gives its own.
class AppCoreLink final : public SessionAppCore {
public:
    using ErrorTextFn = const char* (*)(int);

    explicit AppCoreLink(IAppCore* pCore, ErrorTextFn pfnErrorText = &GetErrorText)
        : m_pCore(pCore), m_pfnErrorText(pfnErrorText) {}

    int Init(IAppInfo* pAppInfo) override { return m_pCore->Init(pAppInfo); }
    ISessionManager* GetSessionManager() override { return m_pCore->GetSessionManager(); }
    IMBClient* CreateMBClient(DWORD dwKind, const char* lpszSessionName) override {
        return m_pCore->CreateMBClient(dwKind, lpszSessionName);
    }
    void DeleteMBClient(const char* lpszSessionName) override {
        m_pCore->DeleteMBClient(lpszSessionName);
    }
    IMBClient* FindClientBySessionName(const char* lpszName) override {
        return m_pCore->FindClientBySessionName(lpszName);
    }
    IMBClient* FindClientBySession(ISession* pSession) override {
        return m_pCore->FindClientBySession(pSession);
    }
    ILocalCfg* GetSystemCfg() override { return m_pCore->GetSystemCfg(); }
    ILocalCfg* GetRovedCfg() override { return m_pCore->GetRovedCfg(); }
    IDataService* GetDataService(IMBClient* pClient, const char* lpszName) override {
        return m_pCore->GetDataService(pClient, lpszName);
    }
    void SetSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                          BOOL bUseBalance) override {
        m_pCore->SetSessionPolicy(lpszClusterID, lpszHostID, bUseBalance);
    }
    void SetNetworkStatus(DWORD dwStatus) override { m_pCore->SetNetworkStatus(dwStatus); }
    void OnTimer() override { m_pCore->OnTimer(); }
    const char* ErrorText(int nError) override {
        return m_pfnErrorText != nullptr ? m_pfnErrorText(nError) : "";
    }

private:
    IAppCore* m_pCore;
    ErrorTextFn m_pfnErrorText;
};

}  // namespace mobile
}  // namespace zav
