// CSiteFinder: probes up to 256 candidate hosts at once, one worker thread
// per host, and picks the one with the lowest score.
//
// Each worker connects its host (or the proxy in front of it, which it then
// asks for a tunnel to the host), asks the subclass to exchange a probe with
// the connected host (ProbeSite) and ends with 1 when that worked. The caller's thread waits for
// the workers up to the overall wait, joins each one that ends and finally asks the subclass to
// score every answered host. Workers still running when the wait ends go on
// by themselves; the finder is then released by a thread of its own once
// the last of them has ended (SafeRelease), so no worker ever outlives it.
#pragma once

#include "clibmisc/mt.h"
#include "collection/clibstr.h"
#include "safevcrt_net.h"
#include "sockcodes.h"
#include "wintypes.h"

#define SITEFINDER_MAX_SITES 256

// Result codes written into probe records.
#define SITEFINDER_ERR_PROTOCOL 20000  // protocol not supported, slot wait
#define SITEFINDER_ERR_UNPACK 20019    // the answer could not be unpacked
#define SITEFINDER_ERR_PROXY 20020     // a proxy refused the tunnel or answered wrongly

// Language-table ids of the connect outcome texts.
#define SITEFINDER_TEXT_NO_SOCKET 20090
#define SITEFINDER_TEXT_DIRECT 20091
#define SITEFINDER_TEXT_RELAY_PROXY 20092
#define SITEFINDER_TEXT_PROXY 20093

typedef struct tagSITEPROXY {
    DWORD dwType;  // 0: none
    char szServer[32];
    WORD wPort;
    BYTE bAuthorization;
    char szUser[32];
    char szPassword[32];
} SITEPROXY;

typedef struct tagSITEENTRY {
    char szHost[64];
    WORD wPort;
    DWORD dwWeight;
} SITEENTRY;

class CSiteFinder;

typedef struct tagSITEPROBE {
    CSiteFinder* pFinder;
    DWORD dwIndex;
    HANDLE hThread;
    SOCKET hSocket;
    INT64 tmStart;  // ms since 1970
    INT64 tmEnd;
    BYTE bAnswered;
    char szResult[260];
    DWORD dwResult;
    BYTE bExclude1;
    BYTE bExclude2;
    DWORD dwAnswerTime;  // default 0
    DWORD dwMaximum;     // default 0xFFFFFFFF
    DWORD dwCurrent;     // default 0xFFFFFFFF
    DWORD dwDelay;       // default 9999
    DWORD dwBaseTime;    // default 100
    DWORD dwScore;       // default 9999
    // Worker bookkeeping: its exit value, whether it runs and was joined.
    LONG nExit;
    LONG nRunning;
    BYTE bJoined;
} SITEPROBE, *LPSITEPROBE;

class CSiteFinder {
public:
    CSiteFinder();
    virtual ~CSiteFinder();

    CSiteFinder(const CSiteFinder&) = delete;
    CSiteFinder& operator=(const CSiteFinder&) = delete;

    virtual void DeleteSelf() { delete this; }
    // How many answers are enough to stop waiting early.
    virtual DWORD WantAckNum() = 0;
    // Exchanges the probe with the connected host of the record: TRUE when
    // the record now carries the host's figures.
    virtual BOOL ProbeSite(const IPV6ADDR* pAddr, const BYTE* pMac, DWORD dwParam,
                           LPSITEPROBE pRecord) = 0;
    virtual DWORD ScoreSite(const SITEENTRY* pSite, LPSITEPROBE pRecord) = 0;
    virtual BOOL SendAll(SOCKET hSocket, const BYTE* lpData, DWORD cbData, DWORD* pdwError);
    // The bytes of one answer packet received into the buffer, or -1 with
    // the record's code set.
    virtual int RecvPacket(SOCKET hSocket, LPBYTE lpBuffer, DWORD cbCapacity,
                           LPSITEPROBE pRecord) = 0;

    // ---- Set-up -----------------------------------------------------------
    void SetProxy(DWORD dwType, LPCSTR lpszServer, WORD wPort, BYTE bAuthorization, LPCSTR lpszUser,
                  LPCSTR lpszPassword);
    void SetProxyDNS(BYTE bFlag) { m_bProxyDNS = bFlag; }
    void SetProxyDomain(LPCSTR lpszDomain);
    void SetProxyExclude(LPCSTR lpszExclude);
    void SetZavProxy(DWORD dwType, LPCSTR lpszServer, WORD wPort);
    // FALSE when 256 sites are listed already.
    BOOL AddSite(LPCSTR lpszHost, WORD wPort, DWORD dwWeight);
    void SetSleepMore(BYTE bFlag) { m_bSleepMore = bFlag; }
    void SetConnectSlot(BYTE bFlag) { m_bConnectSlot = bFlag; }
    void SetConnectWait(DWORD dwSeconds) { m_dwConnectWait = dwSeconds; }
    void SetRecvWait(DWORD dwSeconds) { m_dwRecvWait = dwSeconds; }
    void SetOverallWait(DWORD dwSeconds) { m_dwOverallWait = dwSeconds; }

    // Probes every site; the index of the chosen one or -1. The log receives
    // one line per step.
    int FindNearSite(CClibString& strLog);
    // Deletes the finder now when no worker runs, else once the last one
    // has ended (on a thread of its own).
    void SafeRelease();
    // A socket connected to the host as a worker connects its probe: to the
    // proxy when one is set, which is then asked for a tunnel to the host.
    // The connect waits up to the connect wait, the tunnel up to the
    // receive wait; the socket is left non-blocking. INVALID_SOCKET with
    // the error when the host cannot be reached.
    SOCKET ConnectSocket(LPCSTR lpszHost, WORD wPort, DWORD* pdwError);

    DWORD GetSiteCount() const { return m_dwSiteCount; }
    const SITEENTRY* GetSite(DWORD dwIndex) const {
        return dwIndex < m_dwSiteCount ? &m_aSites[dwIndex] : NULL;
    }
    const SITEPROBE* GetProbe(DWORD dwIndex) const {
        return dwIndex < m_dwSiteCount ? &m_aProbes[dwIndex] : NULL;
    }
    DWORD GetRecvWait() const { return m_dwRecvWait; }
    BOOL HasProxy() const { return m_Proxy.dwType != 0 || m_RelayProxy.dwType != 0; }

    // Worker and release threads of every finder of the process still
    // running (tests check that none is left).
    static LONG GetLiveThreads();

protected:
    // The probe parameters given to ProbeSite (the local address of the
    // connected probe socket and its interface's MAC; no third value).
    virtual void GetProbeParams(LPSITEPROBE pRecord, IPV6ADDR* pAddr, BYTE abMac[6],
                                DWORD* pdwParam);

    SITEPROXY m_Proxy;
    SITEPROXY m_RelayProxy;
    char m_szProxyDomain[128];
    BYTE m_bProxyDNS;
    char m_szProxyExclude[260];
    DWORD m_dwSiteCount;
    SITEENTRY m_aSites[SITEFINDER_MAX_SITES];
    BYTE m_bSleepMore;
    BYTE m_bConnectSlot;
    DWORD m_dwConnectWait;
    DWORD m_dwRecvWait;
    DWORD m_dwOverallWait;
    SITEPROBE m_aProbes[SITEFINDER_MAX_SITES];

private:
    static void* ProbeWorker(void* lpParam);
    static void* DelayedReleaseThread(void* lpParam);
    void RunSite(LPSITEPROBE pRecord);
    // Asks the proxy (or the two) dialled for a tunnel to the record's site:
    // TRUE when it stands, else FALSE with the record's code and text set.
    BOOL ProxyHandshake(LPSITEPROBE pRecord);
    // The same for any host on a connected socket: 0, else the error and
    // its type.
    DWORD ProxyTunnel(SOCKET hSocket, LPCSTR lpszHost, WORD wPort, DWORD* pdwErrorType);
    // Connects the socket to the address within the connect wait: 0, the
    // socket's error, or SOCKERR_WOULD_BLOCK when the wait ran out.
    DWORD DialWithin(SOCKET hSocket, LPCSTR lpszHost, WORD wPort);
    void DelayedRelease();
    void CloseAllSockets(INT64 tmStart, CClibString& strLog);
    // The address dialled for a site: the proxy's server when one is set.
    void DialTarget(LPCSTR lpszSite, WORD wSitePort, LPCSTR* plpszHost, WORD* pwPort) const;
    // The next worker that ended, waiting up to nMilliseconds; -1 when none.
    LONG TakeFinished(LONG nMilliseconds);
    void PushFinished(DWORD dwIndex);
    // Joins the worker of the record (once).
    LONG JoinWorker(LPSITEPROBE pRecord);

    // Workers that ended and were not taken yet, in the order they ended:
    // one queue for every site, so that probes of more than 63 sites lose
    // none of their workers.
    CRITICAL_SECTION m_csFinished;
    CSingleEvent m_evFinished;
    DWORD m_adwFinished[SITEFINDER_MAX_SITES];
    DWORD m_dwFinishedHead;
    DWORD m_dwFinishedCount;
    LONG m_nFinding;
    LONG m_nSafeClose;
};
