// CTAClient5XH: the engine client of the 5X trading protocol carried over
// HTTP ("CT_5XH", family 14000).
//
// Every packet is one HTTP POST: a header text, a 20-byte block header and a
// body enciphered with triple DES. Until a session key has been negotiated
// (touch and shake jobs) the cipher is keyed with the stored key text of the
// engine settings (HTTP5X/StoreKey); afterwards with the session key the
// server handed out. Closing the connection returns the client to that
// first key. The client also builds the load request the connect job sends
// and the heartbeat request, and reads their answers.
#pragma once

#include "collection/clibstr.h"
#include "rovedcore.h"
#include "taclient.h"
#include "tafamily.h"
#include "taidentity.h"
#include "tdes.h"

class CTAPeer;

#define TA5XH_BLOCK_HEADER 20
#define TA5XH_FUNCTION_CONTROL 3000  // load and heartbeat requests
#define TA5XH_FUNCTION_JOB 3012      // touch, shake and trade calls
#define TA5XH_DES_MODE 3
#define TA5XH_ERR_ANSWER 10014
#define TA5XH_ERR_BUILD 10018

#define TA5XH_PATH_BALANCE "/Session.dll?CMD=sslbalance"
#define TA5XH_PATH_CONTROL "/Trade.dll?FUNCTYPE=0&FUNCID=0"
#define TA5XH_PATH_TOUCH "/Session.dll?CMD=ssltouch"
#define TA5XH_PATH_SHAKE "/Session.dll?CMD=sslshake"
#define TA5XH_PATH_TRADE "/Trade.dll?"

class CTAIdentity5XH : public CTAIdentity {
    DECLARE_RTCLASS(CTAIdentity5XH)
public:
    CTAIdentity5XH();
    ~CTAIdentity5XH() override;
};

// The content of a family-14000 answer after its HTTP header: whether it
// begins with a block header, the block header, and the text after it.
struct TA5XHCONTENT {
    LPBYTE lpContent;  // NUL-terminated (the job base writes the NUL)
    DWORD cbContent;
    BOOL bBlock;    // a block header begins the content
    LPBYTE lpText;  // after the block header (or the whole plain content)
    DWORD cbText;
};

// Splits a decoded answer into its content; FALSE when the peer cannot.
BOOL TA5xhReadContent(CSkepPeer* pPeer, LPSKEPMSG pMsg, TA5XHCONTENT* pContent);

// Reads "<status>S<number>S<rest>" (S the separator): the status character,
// the number and where the rest begins. Returns the count of fields read as
// sscanf would (0 to 2; the rest is not counted).
int TA5xhReadStatus(const char* lpszText, char cSeparator, char* pcStatus, int* pnNumber,
                    const char** ppRest);

class CTAClient5XH : public CTAClient {
    DECLARE_RTCLASS(CTAClient5XH)
public:
    CTAClient5XH();
    ~CTAClient5XH() override;

    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    // Keys the cipher with the engine's stored key text.
    void AttachPeer(CTAEngine* pEngine, DWORD dwNumber) override;
    using CTAClient::AttachPeer;
    void CopyFamilyFields(CTAClient* pSource) override;

    // ---- Family hooks --------------------------------------------------
    BOOL BuildProbeRequest(const IPV6ADDR*, const BYTE*, LPBYTE, DWORD, WORD*, DWORD*) override {
        return FALSE;
    }
    BOOL ParseProbeAnswer(const BYTE*, DWORD, void*) override { return FALSE; }
    LPSKEPTRANSACTION NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) override;
    LPSKEPTRANSACTION NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) override;
    void OnHeartBeatAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) override;
    LPSKEPTRANSACTION NewCloseRequest(CSkepPeer*, DWORD) override { return NULL; }
    void OnCloseAnswer(CSkepPeer*, LPSKEPMSG) override {}
    // Bit 0 clear: back to the stored key, the own key pair forgotten.
    void SetKeyExchanged(BYTE bExchanged) override;
    // The connection closed: the session id goes back to 0.
    void OnConnectionClosed() override;

    // ---- Operations of the jobs -----------------------------------------
    // The header text; its length, below 1 on failure.
    int BuildHttpHeader(LPSTR lpBuffer, int nCapacity, LPCSTR lpszAddress, DWORD dwPort,
                        LPCSTR lpszPath, DWORD cbContent);
    void FillBlockHeader(LPBYTE lpBlock, DWORD dwRequest);
    DWORD GetPaddedLength(DWORD cbLength);
    // Zero-fills to whole cipher units and enciphers in place; the buffer
    // must have room for the fill.
    BOOL EncryptShakeBody(LPBYTE lpBuffer, DWORD cbLength, DWORD* pcbOut);
    BOOL EncryptCallBody(LPBYTE lpBuffer, DWORD cbLength, DWORD* pcbOut) {
        return EncryptShakeBody(lpBuffer, cbLength, pcbOut);
    }
    // FALSE when the length is not a whole number of cipher units.
    BOOL DecryptAnswer(LPBYTE lpBuffer, DWORD cbLength);
    // Takes the server's key (URL-encoded base64) and makes the own pair of
    // the key type and size selector (an index into the type's key sizes).
    void SetServerKey(DWORD dwSizeSelector, LPCSTR lpszKeyText, DWORD dwKeyType);
    // Takes the root key's signature over the server's key (URL-encoded
    // base64) that a touch answer may carry after the key; NULL or a text
    // that does not decode leaves none.
    void SetServerKeySignature(LPCSTR lpszSignText);
    // Copies the server key the touch brought and its signature (none: a
    // length of 0) into the buffers of SKEP_ROOTCERT_KEY bytes each; FALSE
    // without a server key.
    BOOL GetServerKeyProof(LPBYTE lpKey, DWORD* pcbKey, LPBYTE lpSign, DWORD* pcbSign);
    // The own public key enciphered with the server's, base64 and
    // URL-encoded; FALSE without an own key pair.
    BOOL EncodeClientKey(LPSTR lpBuffer, DWORD* pcbLength);
    // Keys the cipher with the session key the server sent (enciphered
    // with the own public key, base64, URL-encoded); a key that does not
    // decode leaves the cipher as it was. TRUE when the key was taken.
    BOOL SetSessionKey(LPCSTR lpszKeyText);

    // A request on the peer: header, block header and the body (enciphered
    // already, or none); NULL when it does not fit. cbSpare: room the
    // builder keeps beyond the request (the load and heartbeat builders
    // keep another 20 bytes).
    LPSKEPTRANSACTION BuildRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction, LPCSTR lpszPath,
                                   const BYTE* lpBody, DWORD cbBody, DWORD cbSpare);

    DWORD GetBranchID() const { return m_dwBranchID; }
    char GetSeparator() const { return m_cSeparator; }
    UINT64 GetSessionID() const { return __atomic_load_n(&m_u64SessionID, __ATOMIC_ACQUIRE); }
    void SetSessionID(UINT64 u64ID) { __atomic_store_n(&m_u64SessionID, u64ID, __ATOMIC_RELEASE); }
    // The trade call parameter text into the buffer; its length, below 1 on
    // failure.
    int FormatCallParameters(LPSTR lpBuffer, int nCapacity, WORD wFuncType, WORD wFuncID);
    BOOL HasOwnKeyPair() const { return m_cbOwnPublicKey != 0 && m_pOwnPublicKey != NULL; }

private:
    // Posts a completed keep-alive job with the code and text.
    void PostKeepAlive(DWORD dwCode, LPCSTR lpszText);
    void ResetCipher();

    DWORD m_dwBranchID;
    CClibString m_strHttpReqIP;
    CClibString m_strHttpReqMAC;
    char m_cSeparator;
    UINT64 m_u64SessionID;
    DWORD m_dwKeyType;
    DWORD m_cbOwnPublicKey;
    const BYTE* m_pOwnPublicKey;
    CRITICAL_SECTION m_csCipher;  // cipher and key fields
    DesContext m_cipher;
    char m_szStoreKey[64];  // the engine's stored key text; never logged
    BYTE m_abServerKey[1024];
    DWORD m_cbServerKey;
    BYTE m_abServerKeySign[1024];
    DWORD m_cbServerKeySign;
    BYTE m_abOwnPublicKey[1024];
    BYTE m_abOwnPrivateKey[3072];
};

// Gives the engine the 5X-over-HTTP client ("CT_5XH") and its job classes.
// Called once before an engine is made.
void TARegister5xhClasses();
