// The engine session manager: owns the communication engine and the sessions.
//
// It starts the engine from its configuration XML, creates sessions by name,
// finds them by name or by engine client, hands every completed job of the
// engine's default queue to the session that owns it ("JobNotify", on the
// engine's completion thread), keeps the common event queue of sessions that
// do not queue their own events, and spreads job hooks over all sessions.
//
// Lock order: the manager lock is never held while a session, hook or the
// engine is called. A job handed to a session holds a reference of the
// session for the hand-over, so destroying the session on another thread
// waits for it instead of freeing it under the delivery.
#pragma once

#include "collection/coll.h"
#include "gnu2win.h"
#include "mt.h"
#include "roved.h"
#include "zavmobile.h"

class CZAVSession;

// Results of StartEngine.
enum {
    SSM_START_OK = 0,
    SSM_START_NO_ENGINE = 9,
    SSM_START_FAILED = 10,
};

class CZAVSSManager : public zav::mobile::ISessionManager {
public:
    explicit CZAVSSManager(zav::mobile::IAppCore* pAppCore);
    ~CZAVSSManager() override;

    CZAVSSManager(const CZAVSSManager&) = delete;
    CZAVSSManager& operator=(const CZAVSSManager&) = delete;

    DWORD StartEngine(const char* lpszXml) override;
    void Shutdown() override;
    zav::mobile::ISession* CreateSession(const char* lpszName) override;
    void DestroySession(const char* lpszName) override;
    void DetachSession(zav::mobile::ISession* pSession) override;
    zav::mobile::ISession* FindSession(const char* lpszName) override;
    zav::mobile::ISession* FindSessionByClient(zav::roved::IClient* pClient) override;
    int PopEvent(zav::mobile::SessionEventRecord* pRecord) override;
    void PushEvent(const zav::mobile::SessionEventRecord* pRecord) override;
    zav::roved::IEngine* GetEngine() override;
    zav::roved::IJobQueue* GetDefaultJobQueue() override;
    zav::roved::IJobQueue* GetSyncQueue() override;
    void AddEventHook(zav::mobile::IEventHook* pHook) override;
    void RemoveEventHook(zav::mobile::IEventHook* pHook) override;

    // The engine's "JobNotify" call-back: one completed job of the default
    // queue to its session. Virtual so that a test can learn when a
    // completion has been handled.
    virtual void OnJobNotify();
    DWORD GetStartResult();

protected:
    // Makes the engine from its configuration (the real engine here; tests
    // give a fake).
    virtual zav::roved::IEngine* CreateEngine(const char* lpszXml, DWORD dwLength,
                                              const char* lpszHome);

private:
    static void JobNotifyEntry(void* lpContext);
    void StopEngine();
    // Takes every session out of the tables (their references go to the
    // list) and empties the common queue, releasing its jobs.
    void TakeAll(CClibPtrList* pSessions);
    // The session of the client among the sessions that receive jobs; NULL
    // when none. Under the manager lock.
    CZAVSession* FindByClientLocked(zav::roved::IClient* pClient);

    zav::roved::IEngine* m_pEngine;
    zav::roved::IJobQueue* m_pDefaultQueue;  // the engine's, no reference taken
    zav::roved::IJobQueue* m_pSyncQueue;     // one reference
    DWORD m_dwStartResult;
    CClibMapStrToPtr m_mapByName;     // name -> CZAVSession*, one reference each
    CClibMapPtrToPtr m_mapReceivers;  // ISession* -> CZAVSession*
    TClibList<zav::mobile::SessionEventRecord> m_events;
    CRITICAL_SECTION m_cs;
    CClibPtrArray m_hooks;  // IEventHook*, not owned
    zav::mobile::IAppCore* m_pAppCore;
};
