// CSkepKeyStore: what the client model keeps for all its peers' protection:
// named root public keys against which server signatures are checked, and
// one locally generated key pair per key type and size code, kept
// enciphered in the settings store so that it survives restarts.
#pragma once

#include "mt.h"
#include "wintypes.h"

#define SKEP_ROOTCERT_NAME 64
#define SKEP_ROOTCERT_KEY 1024
#define SKEP_ROOTCERT_GROW 32
#define SKEP_LOCALKEY_SLOTS 21
#define SKEP_LOCALKEY_RECORD 4120
// Section and value name of a stored key pair (key type, size code).
#define SKEP_LOCALKEY_SECTION "PKI"
#define SKEP_LOCALKEY_VALUE "SKEY-%d-%d"
// Placeholder of the key-store key until the engine settings give one
// ("LocalKey"/"StoreKey"): 25 characters, as every key-store key.
#define SKEP_DEFAULT_KEYSTORE_KEY "KeyStore:Placeholder#0001"

// One root certificate.
typedef struct tagSKEPROOTCERT {
    char szName[SKEP_ROOTCERT_NAME];  // at most 63 characters, case ignored
    LONG nKeyType;
    BYTE bDigestType;
    BYTE abKey[SKEP_ROOTCERT_KEY];
    DWORD dwReserved;  // handed out as stored by "CertByName"; 0 here
} SKEPROOTCERT, *LPSKEPROOTCERT;

// One local key slot; also the stored form before encipherment.
#pragma pack(push, 1)
typedef struct tagSKEPLOCALKEY {
    BYTE bValid;
    BYTE abPad1[3];
    DWORD dwKeyType;
    DWORD dwKeySize;  // size code
    BYTE abPad2[4];
    INT64 tmCreate;  // seconds since 1970
    BYTE abPublic[1024];
    BYTE abPrivate[3072];
} SKEPLOCALKEY, *LPSKEPLOCALKEY;
#pragma pack(pop)
static_assert(sizeof(SKEPLOCALKEY) == SKEP_LOCALKEY_RECORD, "stored key record layout");

class CSkepKeyStore {
public:
    CSkepKeyStore();
    virtual ~CSkepKeyStore();

    CSkepKeyStore(const CSkepKeyStore&) = delete;
    CSkepKeyStore& operator=(const CSkepKeyStore&) = delete;

    // ---- Local key pairs -------------------------------------------------
    // The pair of the type and size code: read from the settings store on
    // first use, generated (and stored) when none can be read. FALSE for a
    // slot outside the table or a pair that cannot be made.
    BOOL GetLocalKeyPair(DWORD dwKeyType, DWORD dwKeySize, LPBYTE lpPublicKey, LPBYTE lpPrivateKey);
    // The application key of the settings store the pairs are kept under
    // (company/product); empty by default.
    void SetKeyStoreName(LPCSTR lpszName);
    // The key the stored pairs are enciphered with. Changing it makes pairs
    // stored under the old key unreadable: they are then made anew. Never
    // logged.
    void SetKeyStoreKey(LPCSTR lpszKey);
    // Forgets the slots read so far (the next use reads the store again).
    void ForgetLocalKeys();

    // ---- Root certificates ------------------------------------------------
    // FALSE without a key or a name.
    BOOL AddRootCert(LPCSTR lpszName, LONG nKeyType, BYTE bDigestType, const BYTE* lpKey);
    // The file name up to its first '.' names the certificate; a file of 1
    // to 1024 bytes is added with key type 0 and digest type 9.
    BOOL AppendRootCertFromFile(LPCSTR lpszPath);
    // Every "*.pfx" file of the folder; TRUE when at least one was added.
    BOOL AppendRootCertFromDir(LPCSTR lpszFolder);
    // Certificates built into the program: there are none.
    BOOL AppendRootCertFromResource(LPCSTR lpszPrefix);
    const SKEPROOTCERT* FindRootCert(LPCSTR lpszName) const;
    UINT GetRootCertCount() const { return m_nRootCerts; }

    // Checks a server's signature over its data against the named root
    // certificate. A known certificate verifies the signature. An unknown
    // name passes only an empty signature, and only where unsigned servers
    // are allowed: a client that asks for protection level 2 or more must
    // not take a key anyone on the path could have handed it. Below level 2
    // the unknown name with an empty signature passes.
    BOOL VerifyByCert(LPCSTR lpszName, const BYTE* lpData, DWORD cbData, const BYTE* lpSign,
                      DWORD cbSign, DWORD dwLevel = 2);
    // Off by default ("Security"/"AllowUnsignedServer").
    void SetAllowUnsignedServers(BOOL bAllow) { m_bAllowUnsigned = bAllow ? 1 : 0; }
    BOOL GetAllowUnsignedServers() const { return m_bAllowUnsigned; }

private:
    BOOL ReadStoredKey(DWORD dwKeyType, DWORD dwKeySize, LPSKEPLOCALKEY pSlot);
    BOOL WriteStoredKey(const SKEPLOCALKEY* pSlot);

    CRITICAL_SECTION m_csKeys;
    char m_szStoreName[512];
    char m_szStoreKey[128];
    BYTE m_bAllowUnsigned;
    SKEPLOCALKEY* m_aLocalKeys;  // SKEP_LOCALKEY_SLOTS, or NULL when out of memory
    LPSKEPROOTCERT m_pRootCerts;
    UINT m_nRootCerts;
    UINT m_nRootCapacity;
};
