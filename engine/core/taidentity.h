// The identity of a client: who connects (client type and version, entry
// point, protection preferences, OEM name, login id) and the login password,
// which is kept enciphered in memory. Clones of a client share one identity,
// counted by its reference count; the last client to go returns it to its
// pool.
#pragma once

#include "rtobject.h"
#include "safememstr.h"
#include "gnu2win.h"
#include "wintypes.h"

class CTAEngine;

class CTAIdentity : public CRTObject {
    DECLARE_RTCLASS(CTAIdentity)
public:
    CTAIdentity();
    ~CTAIdentity() override;

    // Text setters copy at most the field size less one character; NULL or
    // an empty text clears the field. No setter fails.
    virtual void SetDevice(LPCSTR lpszText);
    virtual void SetBuildName(LPCSTR lpszText);
    virtual void SetClientType(WORD wType) { m_wClientType = wType; }
    virtual void SetClientVer(DWORD dwVersion) { m_dwClientVer = dwVersion; }
    virtual void SetEntryPointID(WORD wID) { m_wEntryPointID = wID; }
    virtual void SetPersistentFlag(BYTE bFlag) { m_bPersistentFlag = bFlag; }
    virtual void SetEncryptLv(BYTE bLevel) { m_bEncryptLv = bLevel; }
    virtual void SetWeakAlgoRirm(BYTE bWeak) { m_bWeakAlgoRirm = bWeak; }
    virtual void SetIdealPKIType(BYTE bType) { m_bIdealPKIType = bType; }
    virtual void SetOEMName(LPCSTR lpszText);
    virtual void SetLoginID(LPCSTR lpszText);
    virtual LPCSTR GetDevice() const { return m_szDevice; }
    virtual LPCSTR GetBuildName() const { return m_szBuildName; }
    virtual WORD GetClientType() const { return m_wClientType; }
    virtual DWORD GetClientVer() const { return m_dwClientVer; }
    virtual WORD GetEntryPointID() const { return m_wEntryPointID; }
    virtual BYTE GetPersistentFlag() const { return m_bPersistentFlag; }
    virtual BYTE GetEncryptLv() const { return m_bEncryptLv; }
    virtual BYTE GetWeakAlgoRirm() const { return m_bWeakAlgoRirm; }
    virtual BYTE GetIdealPKIType() const { return m_bIdealPKIType; }
    virtual LPCSTR GetOEMName() const { return m_szOEMName; }
    virtual LPCSTR GetLoginID() const { return m_szLoginID; }
    virtual void SetExtraText(LPCSTR lpszText);
    virtual LPCSTR GetExtraText() const { return m_szExtra; }
    // The password is enciphered at once; it is never logged.
    virtual void SetLoginPass(LPCSTR lpszText);
    // Deciphers the password into the buffer when *pdwSize holds at least
    // the stored length; *pdwSize then receives the length of the clear
    // text. Otherwise nothing is written; without a password the text is
    // empty.
    virtual void GetLoginPass(LPSTR lpBuffer, DWORD* pdwSize);

    // Clients sharing the identity (interlocked).
    LONG AddRef() { return InterlockedIncrement(&m_nRef); }
    LONG DelRef() { return InterlockedDecrement(&m_nRef); }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }

    void SetEngine(CTAEngine* pEngine) { m_pEngine = pEngine; }
    CTAEngine* GetEngine() const { return m_pEngine; }

protected:
    CTAEngine* m_pEngine;
    LONG m_nRef;
    char m_szDevice[16];
    char m_szBuildName[16];
    WORD m_wClientType;
    DWORD m_dwClientVer;
    WORD m_wEntryPointID;
    BYTE m_bPersistentFlag;
    BYTE m_bEncryptLv;
    BYTE m_bWeakAlgoRirm;
    BYTE m_bIdealPKIType;
    char m_szOEMName[64];
    char m_szLoginID[64];
    SafeMemoryString m_LoginPass;
    char m_szExtra[64];

private:
    // The password store's key: formed from the identity's own address when
    // it is made, so it is never stored anywhere.
    struct KeyBytes {
        BYTE ab[8];
    };
    static KeyBytes MakeKey(const void* pOwner);
};

// Copies at most nSize - 1 characters of the text and terminates the field;
// NULL gives an empty text.
void TACopyField(LPSTR lpField, size_t nSize, LPCSTR lpszText);
