// CTcClient: the client object of one trading connection. It holds what
// identifies the user towards the trading servers, what the log-in answer
// gave it, the server code pages, the function dictionaries with their
// digests and the cache files behind them, and the client state; and it
// keeps its peer alive with heartbeats.
#pragma once

#include "collection/coll.h"
#include "mt.h"
#include "safevcrt_net.h"
#include "security/tblowfish.h"
#include "skepcaller.h"
#include "tcdict.h"
#include "tcparamset.h"
#include "wintypes.h"

class CIXCommon;
class CTcCliModel;
class CTcPeer;

// Client states.
enum TcClientState {
    TcStateOnline = 0,
    TcStateIdle = 1,
    TcStateBroken = 2,
    TcStateClosed = 3,
    TcStateConnecting = 4,
    TcStateReconnecting = 5,
    TcStateLoggingOut = 6,
    TcStateConnectFailed = 7,
    TcStateReconnectFailed = 8,
    TcStateLoggedOut = 9,
    TcStateLostWhileConnecting = 10,
};

// How good the connection the connect step kept is.
typedef struct tagTCCONNQUALITY {
    DWORD dwHostID;
    DWORD dwDelay;
    DWORD dwBackDelay;
    DWORD dwConnections;
    DWORD dwMaximum;
    DWORD dwScore;
} TCCONNQUALITY;

#define TC_FUNC_TYPES 6
#define TC_SECRET_SIZE 4096
#define TC_SILENT_PEER_MS 42000
// The close code the trading jobs use when they close a peer themselves.
#define TC_OWN_CLOSE_CODE 6

class CTcClient : public CSkepClient {
public:
    CTcClient(CTcCliModel* pModel, DWORD dwArg);
    ~CTcClient() override;

    void OnHeartBeat() override;

    CTcCliModel* GetTcCliModel() const { return m_pTcModel; }
    // The bound peer with a reference, or NULL.
    CTcPeer* GetTcPeer();
    CRITICAL_SECTION* GetClientLock() { return &m_csClient; }

    void SetTradePassword(LPCSTR lpszText);
    void SetCommPassword(LPCSTR lpszText);
    LPSTR GetTradePassword(LPSTR lpBuffer, int nSize);
    LPSTR GetCommPassword(LPSTR lpBuffer, int nSize);

    WORD GetClientType() const;
    WORD GetClientVersion() const;
    WORD GetReleaseVersion() const;
    void SetVersion(WORD wClientType, LPCSTR lpszText);
    BYTE GetField1206Value() const;
    BYTE GetField1216Value() const;
    CTcParameterSet* GetLoginParams() { return &m_LoginParams; }
    // The branch number requests carry: the log-in branch, else the one the
    // server reported.
    WORD GetRequestBranch() const { return EntryBranch(); }
    LPSTR GetMachineInfo(CTcPeer* pPeer, LPSTR lpBuffer, int nSize);
    void SetServerCodePages(UINT nText, UINT nDict);
    UINT GetServerCodePage(int nIndex) {
        CAutoLock lock(&m_csClient);
        return m_anServerCP[nIndex & 1];
    }
    void SetDefaultBranch(WORD wBranch) { m_wDefaultBranch = wBranch; }
    void SetState(DWORD dwState);
    DWORD GetState();

    void SetEntryDict(const BYTE* lpData, DWORD cbLength) { SetEntryDictAt(0, lpData, cbLength); }
    void SetEntryDict2(const BYTE* lpData, DWORD cbLength) { SetEntryDictAt(1, lpData, cbLength); }
    void LoadEntryCache();
    void SetDict(BYTE bFuncType, const BYTE* lpData, DWORD cbLength);
    void SetBranchInfo(void* pJob, DWORD dwVersion, DWORD dwSecond, LPCSTR lpszText1,
                       LPCSTR lpszText2, LPCSTR lpszText3);
    void SetConfigs(const BYTE* lpData, DWORD cbLength);
    void TakeLoginSummary(CIXCommon* pAnswer);
    void OnLoginAnswer(CIXCommon* pAnswer);
    void TakeField1248(CIXCommon* pAnswer);
    void WriteLoginInfo(CIXCommon* pAnswer, BOOL bBranch);

    // Dictionaries with a reference for the caller, or NULL.
    CTcDict* GetDict(BYTE bFuncType);
    CTcDict* GetEntryDict(int nIndex);
    const BYTE* GetDictDigest(BYTE bFuncType) const {
        return m_amd5Dicts[bFuncType % TC_FUNC_TYPES];
    }
    DWORD GetDictLength(BYTE bFuncType) const {
        return m_adwDictLengths[bFuncType % TC_FUNC_TYPES];
    }
    const BYTE* GetEntryDigest(int nIndex) const { return m_amd5Entry[nIndex & 1]; }
    const BYTE* GetConfigDigest() const { return m_md5Config; }
    DWORD GetBranchInfoVersion() const { return m_dwBranchInfoVersion; }

    // Fields the log-in jobs fill.
    DWORD m_dwQsid;
    WORD m_wLoginBranch;
    DWORD m_dwBranch;
    char m_szAnswerUserID[64];
    char m_szField1248[1024];
    char m_szField110[16];
    char m_szUserID[64];
    BYTE m_bUserIDType;
    char m_aszKeyTexts[2][32];
    DWORD m_dwServerGroup;
    BYTE m_abLoginIdentity[16];
    DWORD m_dwConnectSerial;
    // Heartbeat jobs started (the heartbeat job itself is a trading job).
    LONG m_nHeartBeatJobs;

    // ---- Fields the trading jobs fill and read (client lock) ------------
    // Consecutive entries into ReconnectFailed; cleared on Online.
    DWORD m_nReconnectFailures;
    // Index of the host the last connect used in its group (-1: none).
    int m_nLastHostIndex;
    TCCONNQUALITY m_Quality;
    BYTE m_bLoggedIn;
    BYTE m_bDictDownload;
    // Option word: bit 0 no version check, bit 1 log-in marker, bit 2
    // passed on in the server-info flags, bit 3 do not store the trade
    // password of function 106.
    DWORD m_dwOptionWord;
    // Configured client address and hardware address (zero: taken from the
    // connection).
    IPV6ADDR m_ConfiguredAddr;
    BYTE m_abConfiguredMac[6];
    // Session number of the last identity answer.
    DWORD m_dwSessionNo;
    // Two server values and server data of the dictionary-info answer.
    DWORD m_adwServerValues[2];
    char m_szBranchName[260];
    // Text of the log-in answer reported with the dictionary information.
    char m_szDictInfoText[4096];
    // Result sets kept from the identity answer and the account lists,
    // by name ("Gddms", "Yhxxs", "MoreInfos_%d").
    void KeepResult(LPCSTR lpszName, const char* lpContent, DWORD cbContent);
    // A kept result's text into the buffer; FALSE when none.
    BOOL GetKeptResult(LPCSTR lpszName, LPSTR lpBuffer, DWORD cbBuffer, DWORD* pcbLength);
    void SetServerData(int nIndex, const BYTE* lpData, DWORD cbData);
    DWORD GetServerDataLength(int nIndex);

protected:
    // Starts the client's heartbeat job; counted here, run by the trading
    // jobs.
    virtual void StartHeartBeatJob();

private:
    void SetSecret(LPBYTE lpField, DWORD* pcbLength, LPCSTR lpszText);
    LPSTR GetSecret(const BYTE* lpField, DWORD cbLength, LPSTR lpBuffer, int nSize);
    void SetEntryDictAt(int nIndex, const BYTE* lpData, DWORD cbLength);
    // A new dictionary over the bytes (empty when none or refused), with its
    // digest; NULL when memory runs out.
    CTcDict* MakeDict(const BYTE* lpData, DWORD cbLength, BYTE* lpDigest);
    // Takes up the entry or branch file after the code-page check.
    void TakeUpEntryFile();
    void TakeUpBranchFile();
    // The file's code pages against the client's; on a mismatch the store is
    // emptied and keeps only the code pages read.
    void CheckCodePages(class CTcCacheStorage* pStore);
    WORD EntryBranch() const { return m_wLoginBranch != 0 ? m_wLoginBranch : m_wDefaultBranch; }

    CTcCliModel* m_pTcModel;
    CRITICAL_SECTION m_csClient;
    BlowfishContext m_Cipher;
    WORD m_wDefaultBranch;
    BYTE m_abTradePassword[TC_SECRET_SIZE];
    DWORD m_cbTradePassword;
    BYTE m_abCommPassword[TC_SECRET_SIZE];
    DWORD m_cbCommPassword;
    WORD m_wClientType;
    float m_fVersion;
    WORD m_wReleaseVersion;
    CTcParameterSet m_LoginParams;
    UINT m_anServerCP[2];
    CTcDict* m_apEntry[2];
    BYTE m_amd5Entry[2][16];
    DWORD m_dwBranchInfoVersion;
    DWORD m_dwBranchSecond;
    BYTE m_md5Config[16];
    CTcDict* m_apDicts[TC_FUNC_TYPES];
    BYTE m_amd5Dicts[TC_FUNC_TYPES][16];
    DWORD m_adwDictLengths[TC_FUNC_TYPES];
    DWORD m_dwState;
    CClibPtrList m_KeptResults;  // records of name and text
    LPBYTE m_alpServerData[3];
    DWORD m_acbServerData[3];
};
