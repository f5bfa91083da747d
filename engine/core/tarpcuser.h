// Virtual RPC users: the record of a user on whose behalf RPC calls are
// made, and the engine's two maps of them: by user id (VUID) and by the
// transaction id of each call in flight, so that an answer finds the user
// who made the call.
//
// References: the user map and the transaction map hold one reference per
// entry; CreateRpcUser hands its creator a reference of its own, which the
// creator gives back with Release (removing the user only drops the map's).
// A transaction id lives until the job that sent the call ends, whatever its
// result.
#pragma once

#include <cstdarg>

#include "collection/coll.h"
#include "roved.h"
#include "rtobject.h"
#include "safevcrt_net.h"

class CTAEngine;
class CTAOriginJob;
class CSequence;

class CTARpcUserInfo : public CRTObject, public zav::IObject {
    DECLARE_RTCLASS(CTARpcUserInfo)
public:
    CTARpcUserInfo();
    ~CTARpcUserInfo() override;

    LONG AddRef();
    // Logs the new count with the note; at zero the record goes back to the
    // engine's pool.
    LONG DelRef(LPCSTR lpszNote);

    // zav::IObject: Release gives back the reference its holder was given.
    void Release() override { _release(); }
    void _release() override { DelRef("Release"); }
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using zav::IObject::_get;
    using zav::IObject::_set;

    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }

    // Flags = (Flags AND dwKeep) OR dwAdd; the two data words are replaced.
    void SSManager(DWORD dwAdd, DWORD dwKeep, DWORD dwData1, DWORD dwData2);
    // Writes the user record (fields 1-18); FALSE when it does not fit.
    BOOL SerializeUserW(LPBYTE pBuffer, DWORD cbCapacity, DWORD* pcbLength);
    // Reads fields 1-17 of a user record from the sequence's position;
    // FALSE when one is missing (the fields read so far stay). The out
    // length receives the number of bytes the sequence holds.
    BOOL UnserializeUser(CSequence& seq, DWORD* pcbLength);

    LONG m_nRef;
    CTAEngine* m_pEngine;
    DWORD m_dwServerID;
    DWORD m_dwSessionID;
    DWORD m_dwAPSocketID;
    char m_szDevice[16];
    char m_szBuildName[16];
    WORD m_wClientType;
    DWORD m_dwClientVer;
    IPV6ADDR m_InternetIp;
    IPV6ADDR m_EthernetIp;
    BYTE m_abMAC[6];
    BYTE m_bZoneID;
    WORD m_wEntryPoint;
    DWORD m_dwUOrgID;
    DWORD m_dwRoleID;
    char m_szUOrg[128];
    char m_szUID[128];
    char m_szUName[128];
    DWORD m_dwAccessCode;
    char m_szVUserData[128];
    DWORD m_dwFlags;
    DWORD m_dwData1;
    DWORD m_dwData2;
    DWORD m_dwVUserID;
    DWORD m_dwCodePage;
};

// The engine's users, transactions and relation module.
class CTARpcUsers {
public:
    explicit CTARpcUsers(CTAEngine* pEngine);
    ~CTARpcUsers();

    CTARpcUsers(const CTARpcUsers&) = delete;
    CTARpcUsers& operator=(const CTARpcUsers&) = delete;

    CTARpcUserInfo* CreateRpcUser(LPCSTR lpszVUserData, LPCSTR lpszDevice, LPCSTR lpszBuildName,
                                  LPCSTR lpszEthernetIp, LPCSTR lpszInternetIp, LPCSTR lpszMAC,
                                  WORD wClientType, LPCSTR lpszClientVer, DWORD dwServerID,
                                  DWORD dwSessionID);
    // The user with a reference added, or NULL.
    CTARpcUserInfo* QueryRpcUser(DWORD dwVUID);
    void RemoveRpcUser(DWORD dwVUID);
    // Enters the transaction id for the user (unless the id is mapped
    // already) and records it on the job, which removes it when it ends.
    void NewTransID(CTAOriginJob* pJob, DWORD dwTransID, DWORD dwVUID);
    CTARpcUserInfo* QueryRpcUserByTransID(DWORD dwTransID);
    void RemoveTransID(DWORD dwTransID);
    // Empties both maps; used when no other thread works with users.
    void ClearRpcUser();
    UINT GetUserCount();
    UINT GetTransCount();

    // Tells the engine's relation module, when one is loaded, of the event.
    void CallRelationModule(LPCSTR lpszEvent, void* lpData);

private:
    CTAEngine* m_pEngine;
    CRITICAL_SECTION m_csUsers;
    DWORD m_dwNextUserID;
    CClibMapU32ToPtr m_mapUsers;  // VUID -> record
    CRITICAL_SECTION m_csTrans;
    CClibMapU32ToPtr m_mapTrans;  // transaction id -> record
};
