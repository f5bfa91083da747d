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
#include "safevcrt_net.h"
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
    DWORD dwBalanceTimeout;     // connect time-out of the all-hosts race, ms (0: the next)
    DWORD dwConnectTimeout;     // connect time-out, ms (0: 5000)
    // A server profile's patch archive is unpacked (into the cache folder
    // only) when this is on; off by default.
    BYTE bUnpackPatch;  // 0
    // Wait of the public-address query for its answer, seconds.
    DWORD dwPublicAddrWait;  // 10
} TCMODELSETTINGS;

#define TC_MAX_GROUP_HOSTS 64

// A host of a server group.
typedef struct tagTCHOSTINFO {
    DWORD dwKind;
    DWORD dwID;
    char szName[260];
    char szAddress[260];
    WORD wPort;
    BYTE bShortProfile;
    DWORD dwWeights;  // byte 0 weight A, byte 1 delay allowance (ms), byte 2 weight B
} TCHOSTINFO;

// A server group and its hosts.
typedef struct tagTCSITEINFO {
    DWORD dwGroup;
    DWORD dwPreferredHost;
    BYTE bFastestSearch;
    UINT nHosts;
    TCHOSTINFO aHosts[TC_MAX_GROUP_HOSTS];
} TCSITEINFO;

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
    // The server group's record with its hosts copied into *pSite; FALSE
    // when the group is not configured.
    BOOL GetSiteInfo(DWORD dwGroup, TCSITEINFO* pSite);
    // Adds or replaces a server group (the engine fills the table from its
    // configuration's clusters).
    BOOL SetSiteInfo(const TCSITEINFO& site);
    void ClearSiteInfo();

    CTcCacheStorage* OpenHostCache(LPCSTR lpszHost, DWORD dwPort);
    CTcCacheStorage* OpenEntryCache(DWORD dwQsid, DWORD dwBranch);
    CTcCacheStorage* OpenBranchCache(DWORD dwQsid, DWORD dwBranch);
    CTcCacheStorage* OpenUserCache(DWORD dwQsid, DWORD dwBranch, LPCSTR lpszUserID);
    CTcCacheStorage* OpenCacheStorage(LPCSTR lpszName, BOOL bTemporary);
    void CloseCacheStorage(CTcCacheStorage* pStorage);
    // Started and not shut down: jobs can run.
    BOOL IsRunning() const { return __atomic_load_n(&m_bRunning, __ATOMIC_ACQUIRE); }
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
    // Reports of the trading jobs (see tchooks.h).
    void ReportJob(DWORD dwEvent, CTcClient* pClient, void* pJob, UINT_PTR p2, const void* lpData);
    // A job the server pushed: reported, then released by the caller.
    void PostPushedJob(CTcClient* pClient, class CTcJob* pJob);
    // A text of the connect log, cut to 10,239 bytes.
    void Log(CTcClient* pClient, LPCSTR lpszFormat, ...) __attribute__((format(printf, 3, 4)));
    // The remembered public address of the process (from the public-address
    // query); FALSE while none is known.
    static BOOL GetRememberedPublicAddress(IPV6ADDR* pAddr);
    static void RememberPublicAddress(const IPV6ADDR& addr);
    // Starts the public-address query once per process, on a thread of its
    // own; TRUE when this call started it.
    BOOL StartPublicAddressQuery(CTcClient* pClient, LPCSTR lpszHost, WORD wPort);
    // The folder of connect.cfg for the query (default: the executable's).
    void SetPublicAddressFolder(LPCSTR lpszFolder);
    // Waits for a query started above (tests); FALSE on time-out.
    static BOOL WaitPublicAddressQuery(DWORD dwMilliseconds);
    // Forgets the query's outcome (tests only).
    static void ResetPublicAddressForTest();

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
    BYTE m_bRunning;  // started and not yet shut down
    CRITICAL_SECTION m_csHook;
    TCHOOKEVENT m_pfnEventHook;
    UINT_PTR m_nEventUser;
    char m_szPublicAddrFolder[260];
    CRITICAL_SECTION m_csSites;
    CClibPtrList m_Sites;  // TCSITEINFO*
};
