// CTcPeer: the connection object of the trading client. It frames requests
// and answers as packet family 14 (a 12-byte request header with an option
// area, a 16-byte answer header), compresses and enciphers their bodies,
// matches each answer to its waiting request by number, hands pushes
// (functions 4300, 4302 and 4305) to the client model, and reports the loss
// of the connection to its client.
//
// Every length and count read from an answer or a push is checked against
// the bytes that arrived before anything behind it is read.
#pragma once

#include "safevcrt_net.h"
#include "skeppeer.h"
#include "tchooks.h"
#include "wintypes.h"

class CTcCacheStorage;
class CTcCliModel;
class CTcClient;
struct TcServerInfoAnswer;

#define TCPEER_SERVER_LISTS 3
#define TCPEER_HOST_TEXTS 3

// A server list of the server profile: records of a fixed size with the
// MD5 digest of the list.
typedef struct tagTCSERVERLIST {
    LPBYTE lpRecords;
    DWORD cbLength;
    BYTE abDigest[16];
} TCSERVERLIST;

// What the server-info exchange told about the server (the server
// profile), beside the lists, texts, key data and blob kept below.
typedef struct tagTCSERVERPROFILE {
    INT64 tmClockOffset;  // seconds: server time minus local time
    DWORD adwServerValues[2];
    char szShortName[11];
    char szName[64];
    BYTE bAddressMode;
    char szPublicHost[256];
    WORD wPublicPort;
    WORD wBranch;
    BYTE abCaps[6];     // answer body offsets 18-23
    BYTE bKeyFlags;     // 24: bits 6-7 public-key type
    BYTE bKeySize;      // 25
    BYTE bSessionMode;  // 26
    BYTE bFourth;       // 27
    BYTE bDigestFlags;  // 28
    BYTE bDigestType;   // 29
    WORD wFlags;        // 30
} TCSERVERPROFILE;

// Capabilities of the server profile.
#define TCPROFILE_SCNTR(p) (((p).bDigestFlags & 0x04) != 0)
#define TCPROFILE_NOTICE(p) (((p).bDigestFlags & 0x08) != 0)
#define TCPROFILE_INFO2(p) (((p).bDigestFlags & 0x20) != 0)
#define TCPROFILE_KEY_EXTENSION(p) (((p).wFlags & 0x0040) != 0)
#define TCPROFILE_FUNC98(p) (((p).wFlags & 0x0100) != 0)
#define TCPROFILE_LONG_DICT_INFO(p) (((p).wFlags & 0x0400) != 0)
#define TCPROFILE_EXT_ITEMS(p) (((p).wFlags & 0x0800) != 0)

class CTcJob;

// The profile as a new peer starts it: address mode 1, first capability
// byte 2, the 4X-style flag set, everything else 0.
void TcResetProfile(TCSERVERPROFILE* pProfile);

#define TCPEER_KIND 14
#define TCPEER_REQUEST_HEADER 12
#define TCPEER_ANSWER_HEADER 16
// Buffer size classes of requests: short control requests and requests
// carrying an IX dataset or key material (4096 bytes).
#define TCPEER_HEAP_CONTROL 0
#define TCPEER_HEAP_IX 1
#define TCPEER_HEAP_SCRATCH 4

#define TCFUNC_ERROR 4200
#define TCFUNC_SERVER_MESSAGE 4300
#define TCFUNC_PUSHED_ANSWER 4302
#define TCFUNC_PUSH_RECORD 4305

// Caller events.
#define TCPEER_EVENT_PUSH 7
#define TCPEER_EVENT_CLOSED 8

// Results of answer checks.
#define TCERR_DECODE_FAILED 10006
#define TCERR_UNPACK 10013
#define TCERR_UNKNOWN_ERROR_ANSWER 10012

class CTcPeer : public CSkepPeer {
public:
    CTcPeer(CTcCliModel* pModel, BYTE bShortProfile);
    ~CTcPeer() override;

    // A request of the function with its header written; the step is the
    // job step its answer goes to. NULL when no buffer could be had. A peer
    // that works through another connection (the 5X client's adapter)
    // replaces these, the model accessor and the push handler.
    virtual LPSKEPTRANSACTION NewRequest(DWORD dwStep, WORD wFunction, DWORD dwHeap,
                                         BYTE bOptionLength, DWORD dwCipher, LPCSTR lpszFile,
                                         int nLine);
    virtual void ReleaseRequest(LPSKEPTRANSACTION pTransaction);
    virtual CTcCliModel* GetCliModel() const;

    BOOL EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) override;
    BOOL DecodeAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) override;
    LONG PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) override;
    BOOL AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction,
                   DWORD* pdwFragment, DWORD* pdwCompletion) override;
    void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) override;
    virtual void OnPeerEvent(LPSKEPTRANSACTION pTransaction);

    // Body of a request: option area and body addresses (room behind the
    // option area).
    BOOL GetRequestBody(LPSKEPMSG pReqMsg, LPBYTE* ppOption, LPBYTE* ppBody, DWORD* pcbRoom);
    // The plain body of a decoded answer.
    static BOOL GetAnswerBody(LPSKEPMSG pMsg, const BYTE** ppBody, DWORD* pcbBody);

    BYTE IsShortProfile() const { return m_bShortProfile; }
    const IPV6ADDR& GetPublicAddress() const { return m_PublicAddr; }
    void SetPublicAddress(const IPV6ADDR& addr) { m_PublicAddr = addr; }
    // The address a relay proxy reported for the peer.
    const IPV6ADDR& GetRelayAddress() const { return m_RelayAddr; }
    INT64 GetHeartBeatStamp() const { return __atomic_load_n(&m_tmHeartBeat, __ATOMIC_RELAXED); }
    void SetHeartBeatStamp(INT64 tm) { __atomic_store_n(&m_tmHeartBeat, tm, __ATOMIC_RELAXED); }
    // Adds one heartbeat under way; the count before.
    LONG AddHeartBeatInFlight() { return InterlockedIncrement(&m_nHeartBeatInFlight) - 1; }
    void EndHeartBeat() { InterlockedDecrement(&m_nHeartBeatInFlight); }
    LONG GetHeartBeatInFlight() const {
        return __atomic_load_n(&m_nHeartBeatInFlight, __ATOMIC_SEQ_CST);
    }

    // The peer's destination (host address and port), copied under the peer
    // lock: a peer that works through another connection is pointed at a
    // new one while answers of its jobs read it.
    DWORD CopyDestination(LPSTR lpszAddress, int nSize);
    // The host file of the peer's destination, opened on the model; NULL
    // when it cannot be opened.
    CTcCacheStorage* OpenHostFile(CTcCliModel* pModel);

    // Takes up the host file of the peer's destination: code pages of the
    // stored texts, the three server lists (a list whose length is no
    // multiple of its record size stays empty), the host information, the
    // server key data and the server text block.
    void TakeUpHostCache();
    // Stores the host information (all five items together) in the host file.
    void StoreHostInfo(DWORD dwVersion, DWORD dwSecond, LPCSTR lpszText1, LPCSTR lpszText2,
                       LPCSTR lpszText3);
    // Stores a server list (0 to 2) in the host file.
    void StoreServerList(int nList, const BYTE* lpRecords, DWORD cbLength);
    const TCSERVERLIST& GetServerList(int nList) const { return m_aServers[nList % 3]; }
    DWORD GetHostInfoVersion() const { return m_dwHostVersion; }
    DWORD GetHostInfoSecond() const { return m_dwHostSecond; }
    LPCSTR GetHostText(int nIndex) const { return m_aszHostTexts[nIndex % 3]; }
    const BYTE* GetTextBlock(DWORD* pcbLength) const {
        *pcbLength = m_cbTextBlock;
        return m_lpTextBlock;
    }
    // ---- Server profile -------------------------------------------------
    // Resets the profile and the protection and takes up the host file;
    // the code pages of the stored texts come back.
    void LoadServerProfile(UINT* pnSource, UINT* pnTarget);
    // Applies a deciphered server-info answer body: 1 to go on, 0 when the
    // job has been failed.
    int ApplyServerInfo(CTcJob* pJob, const BYTE* lpBody, DWORD cbBody);
    void SetServerStrings(CTcJob* pJob, DWORD dwNumberA, DWORD dwNumberB, LPCSTR lpszText8,
                          LPCSTR lpszText9, LPCSTR lpszText10);
    // A server list as the server sent it: cut to whole records, digested,
    // stored in the host file, its texts converted.
    void TakeServerList(int nList, const BYTE* lpRecords, DWORD cbLength, UINT nFrom, UINT nTo);
    void SetTextBlock(const BYTE* lpData, DWORD cbData);
    const BYTE* GetTextBlockDigest() const { return m_abTextBlockDigest; }
    TCSERVERPROFILE m_Profile;

    // Record sizes of the three server lists.
    static DWORD ServerRecordSize(int nList) { return nList == 1 ? 43 : 48; }

    // Push bodies, checked against their length. FALSE when the body is too
    // short for what it announces.
    static BOOL ParsePushRecord(const BYTE* lpBody, DWORD cbBody, TCPUSHRECORD* pRecord);
    static BOOL ParsePushedAnswer(const BYTE* lpBody, DWORD cbBody, TCPUSHEDANSWER* pAnswer);
    // The message text of a server message (item 0 of its extension data)
    // into the buffer; FALSE when the push is not a server message.
    static BOOL ParseServerMessage(const BYTE* lpBody, DWORD cbBody, LPSTR lpText, int nSize);

private:
    LPBYTE BorrowScratch(DWORD* pcbScratch);
    void ReturnScratch(LPBYTE lpScratch);
    void HandlePush(CTcClient* pClient, LPSKEPTRANSACTION pTransaction);
    void HandleClosed(CTcClient* pClient, LPSKEPTRANSACTION pTransaction);

    void FreeProfile();
    // Steps of ApplyServerInfo (tcpeer_profile.cpp). The answer is read
    // whole and its signature checked before any step applies it.
    void ReadServerInfo(const BYTE* lpBody, DWORD cbBody, TcServerInfoAnswer* pAnswer);
    BOOL CheckServerSignature(CTcJob* pJob, const TcServerInfoAnswer& answer);
    void ApplyCodePages(CTcClient* pClient, const TcServerInfoAnswer& answer);
    IPV6ADDR ApplyPublicAddress(CTcClient* pClient, const TcServerInfoAnswer& answer);
    void ApplyServerLists(const TcServerInfoAnswer& answer);
    void ApplyProtection(const TcServerInfoAnswer& answer);

    TCSERVERLIST m_aServers[TCPEER_SERVER_LISTS];
    DWORD m_dwHostVersion;
    DWORD m_dwHostSecond;
    char m_aszHostTexts[TCPEER_HOST_TEXTS][260];
    LPBYTE m_lpTextBlock;
    DWORD m_cbTextBlock;
    BYTE m_abTextBlockDigest[16];
    BYTE m_bShortProfile;
    BYTE m_bKind;
    IPV6ADDR m_PublicAddr;
    INT64 m_tmHeartBeat;  // seconds
    LONG m_nHeartBeatInFlight;
};

// The first step of every answer handler: TRUE when the answer may be read;
// else the result type, code and text (cut to the buffer).
BOOL TcCheckAnswer(CTcPeer* pPeer, LPSKEPTRANSACTION pTransaction, DWORD* pdwType, DWORD* pdwCode,
                   LPSTR lpszText, int nSize);
