// CTcCliModel: the client model of the trading protocol. It owns the
// trading clients, makes the trading peers with their Blowfish key, keeps
// one cache store per trading cache file, holds the machine identity the
// trading login reports, the model-wide defaults and the settings the
// trading jobs read, hands out request sequence numbers and checks server
// signatures against root certificates.
#pragma once

#include "clibmisc/rsmanager.h"
#include "collection/coll.h"
#include "mt.h"
#include "skepclimodel.h"
#include "tasettings.h"
#include "tccachestorage.h"
#include "tchooks.h"
#include "wintypes.h"

class CTcClient;
class CTcPeer;

#define TC_CACHE_FOLDER "DaVav_Cache/"
#define TC_DEFAULT_ORG "RuZede"
#define TC_DEFAULT_CLIENT_TYPE 14
#define TC_DEFAULT_CODEPAGE 936
// Placeholder of the trading peers' Blowfish key text (4 lowercase letters,
// 3 digits, a mark, 3 digits, 2 marks), the engine's "Peer"/"BlowfishKey"
// default: deployments set the real one.
#define TC_DEFAULT_BLOWFISH_KEY TA_DEFAULT_PEER_BLOWFISH_KEY

// Settings the trading jobs read, fixed at construction.
typedef struct tagTCMODELSETTINGS {
    char szBlowfishKey[64];     // the trading peers' Blowfish key; never logged
    BYTE bHasCertificate;       // check server identities against certificates (off)
    BYTE bIXRequestCipher;      // 1
    BYTE bAccountsAtLogin;      // 1
    BYTE bReconnectPolicy;      // 2
    BYTE bLoginMarker;          // 1
    BYTE bTakeFirstSite;        // 1
    BYTE bBranchLoadProbe;      // 0
    DWORD dwSiteWait;           // 8000 ms
    DWORD dwSiteWantCount;      // 0
    BYTE bMultiThreadFinder;    // 1
    DWORD dwMaxReconnect;       // 3
    BYTE bSendLogout116;        // 0
    BYTE bSkipField1235;        // 0
    DWORD dwHeartBeatInterval;  // 20 s
    BYTE bSilentCheckOff;       // 0
    BYTE bMsHeartBeat;          // 1
    BYTE bHeartBeatOnlyIdle;    // 0
} TCMODELSETTINGS;

void TcDefaultModelSettings(TCMODELSETTINGS* pSettings);

class CTcCliModel : public CSysRSManager, public CSkepCliModel {
public:
    // Home and work folders (NULL or empty: the executable's folder; a NULL
    // work folder keeps the caches in memory), user organisation and user
    // id (NULL: "RuZede"), the model argument, the default client type, the
    // IX request cipher option and the settings (NULL: the defaults).
    CTcCliModel(LPCSTR lpszHome, LPCSTR lpszWork, LPCSTR lpszUorg, LPCSTR lpszUID, DWORD dwModelArg,
                WORD wDefaultClientType, BYTE bIXRequestCipher,
                const TCMODELSETTINGS* pSettings = NULL);
    ~CTcCliModel() override;

    // Makes the model's buffer heaps, then starts the client model.
    BOOL Startup(LPSTR lpszError, int nSize) override;
    void OnTick() override {}
    // Trading jobs reach their callers themselves: nothing goes to the
    // default job queue.
    void OnJobComplete(CSkepJob* pJob) override;
    void OnJobCompleteOwned(CSkepJob* pJob) override { OnJobComplete(pJob); }

    void SetLocalCfg(LPCSTR, UINT) {}
    CTcClient* CreateClient(DWORD dwArg);
    void ReleaseClient(CTcClient* pClient);
    // A trading peer keyed with the model's Blowfish key, or NULL.
    CTcPeer* CreatePeer(BYTE bShortProfile);
    DWORD NewSequenceNo();
    void SetSequenceForTest(DWORD dwLast) { m_dwSequence = (LONG)dwLast; }
    BOOL VerifyServerSignature(DWORD dwQsid, LPCSTR lpszOemTag, const BYTE* lpData, DWORD cbData,
                               const BYTE* lpSignature, DWORD cbSignature);
    BOOL GetSiteInfo(DWORD, void*, void*) { return FALSE; }

    CTcCacheStorage* OpenHostCache(LPCSTR lpszHost, DWORD dwPort);
    CTcCacheStorage* OpenEntryCache(DWORD dwQsid, DWORD dwBranch);
    CTcCacheStorage* OpenBranchCache(DWORD dwQsid, DWORD dwBranch);
    CTcCacheStorage* OpenUserCache(DWORD dwQsid, DWORD dwBranch, LPCSTR lpszUserID);
    CTcCacheStorage* OpenCacheStorage(LPCSTR lpszName, BOOL bTemporary);
    void CloseCacheStorage(CTcCacheStorage* pStorage);
    // Stores still in memory (for tests and statistics).
    int GetCacheCount();
    // Stops the model, drops every store without saving (each was saved at
    // its last close) and cleans up.
    using CSkepCliModel::Shutdown;
    void Shutdown();

    // ---- Reports (to the event hook) ------------------------------------
    void SetEventHook(TCHOOKEVENT pfnHook, UINT_PTR nUser);
    void ReportEvent(DWORD dwEvent, CTcClient* pClient, UINT_PTR p1, UINT_PTR p2,
                     const void* lpData);
    void OnPushRecord(CTcClient* pClient, const TCPUSHRECORD& record);
    void OnServerMessage(CTcClient* pClient, LPCSTR lpszText);
    void OnPushedAnswer(CTcClient* pClient, const TCPUSHEDANSWER& answer);
    void OnPeerClosed(CTcClient* pClient, DWORD dwOldState, BOOL bOwnClose, DWORD dwReason,
                      DWORD dwCode);
    void RequestReconnect(CTcClient* pClient, DWORD dwReason, INT64 tmNow);

    // ---- Fields the clients and jobs read --------------------------------
    LPCSTR GetHomeFolder() const { return m_szHome; }
    LPCSTR GetWorkFolder() const { return m_szWork; }
    LPCSTR GetCacheFolder() const { return m_szCacheFolder; }
    BOOL IsCacheEnabled() const { return m_bCacheEnabled; }
    LPCSTR GetUserOrg() const { return m_szUorg; }
    LPCSTR GetUserID() const { return m_szUID; }
    WORD GetDefaultClientType() const { return m_wDefaultClientType; }
    float GetModelVersion() const { return m_fVersion; }
    WORD GetDefaultReleaseVersion() const { return m_wDefaultRelease; }
    BYTE GetField1206() const { return m_bField1206; }
    BYTE GetField1216() const { return m_bField1216; }
    UINT GetDefaultServerCodePage() const { return m_nDefaultServerCP; }
    UINT GetLocalCodePage() const { return m_nLocalCP; }
    const TCMODELSETTINGS& GetSettings() const { return m_Settings; }
    int GetClientCount();

    // Machine identity.
    char m_szComputerName[64];
    char m_szUserName[64];
    char m_szMemory[64];
    char m_szSystemName[64];
    char m_szMacList[260];
    char m_szAddrList[260];
    char m_szMachineGuid[64];

private:
    pthread_t m_Creator;
    char m_szHome[260];
    char m_szWork[260];
    char m_szCacheFolder[260];
    BYTE m_bCacheEnabled;
    WORD m_wDefaultClientType;
    float m_fVersion;
    WORD m_wDefaultRelease;
    BYTE m_bField1206;
    BYTE m_bField1216;
    char m_szUorg[41];
    char m_szUID[41];
    TCMODELSETTINGS m_Settings;
    UINT m_nDefaultServerCP;
    UINT m_nLocalCP;
    CRITICAL_SECTION m_csCache;
    CClibMapStrToPtr m_mapCache;
    CRITICAL_SECTION m_csClients;
    CClibPtrList m_Clients;
    LONG m_dwSequence;
    BYTE m_bStopped;
    CRITICAL_SECTION m_csHook;
    TCHOOKEVENT m_pfnEventHook;
    UINT_PTR m_nEventUser;
};
