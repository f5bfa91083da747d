// CSkepKeyStore: root certificates and local key pairs of the client model.
#include "skepkeystore.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <new>

#include "gnu2win.h"
#include "registry.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "security/tblowfish.h"
#include "security/tpki.h"
#include "wholefile.h"

namespace {

// Blowfish under the key-store key over the whole record (515 blocks).
BOOL CipherRecord(LPCSTR lpszKey, SKEPLOCALKEY* pRecord, BOOL bEncrypt) {
    BlowfishContext* pCtx = new (std::nothrow) BlowfishContext;
    if (pCtx == NULL) return FALSE;
    BlowfishInit(pCtx, (const BYTE*)lpszKey, (int)strlen(lpszKey));
    const int n = bEncrypt ? BlowfishEncrypt(pCtx, (BYTE*)pRecord, sizeof(*pRecord))
                           : BlowfishDecrypt(pCtx, (BYTE*)pRecord, sizeof(*pRecord));
    explicit_bzero(pCtx, sizeof(*pCtx));
    delete pCtx;
    return n != 0;
}

}  // namespace

CSkepKeyStore::CSkepKeyStore()
    : m_bAllowUnsigned(0),
      m_aLocalKeys(NULL),
      m_pRootCerts(NULL),
      m_nRootCerts(0),
      m_nRootCapacity(0) {
    InitCriticalSectionEx(1, &m_csKeys);
    m_szStoreName[0] = 0;
    SafeSnprintf(m_szStoreKey, sizeof(m_szStoreKey), "%s", SKEP_DEFAULT_KEYSTORE_KEY);
    m_aLocalKeys = new (std::nothrow) SKEPLOCALKEY[SKEP_LOCALKEY_SLOTS];
    if (m_aLocalKeys != NULL) memset(m_aLocalKeys, 0, sizeof(SKEPLOCALKEY) * SKEP_LOCALKEY_SLOTS);
}

CSkepKeyStore::~CSkepKeyStore() {
    if (m_aLocalKeys != NULL) {
        explicit_bzero(m_aLocalKeys, sizeof(SKEPLOCALKEY) * SKEP_LOCALKEY_SLOTS);
        delete[] m_aLocalKeys;
    }
    free(m_pRootCerts);
    explicit_bzero(m_szStoreKey, sizeof(m_szStoreKey));
    DeleteCriticalSection(&m_csKeys);
}

// ---------------------------------------------------------------------------
// Local key pairs

void CSkepKeyStore::SetKeyStoreName(LPCSTR lpszName) {
    CAutoLock lock(&m_csKeys);
    SafeSnprintf(m_szStoreName, sizeof(m_szStoreName), "%s", lpszName != NULL ? lpszName : "");
}

void CSkepKeyStore::SetKeyStoreKey(LPCSTR lpszKey) {
    CAutoLock lock(&m_csKeys);
    explicit_bzero(m_szStoreKey, sizeof(m_szStoreKey));
    SafeSnprintf(m_szStoreKey, sizeof(m_szStoreKey), "%s",
                 lpszKey != NULL && lpszKey[0] != 0 ? lpszKey : SKEP_DEFAULT_KEYSTORE_KEY);
}

void CSkepKeyStore::ForgetLocalKeys() {
    CAutoLock lock(&m_csKeys);
    if (m_aLocalKeys != NULL)
        explicit_bzero(m_aLocalKeys, sizeof(SKEPLOCALKEY) * SKEP_LOCALKEY_SLOTS);
}

BOOL CSkepKeyStore::ReadStoredKey(DWORD dwKeyType, DWORD dwKeySize, LPSKEPLOCALKEY pSlot) {
    char szValue[64];
    SafeSnprintf(szValue, sizeof(szValue), SKEP_LOCALKEY_VALUE, (int)dwKeyType, (int)dwKeySize);
    CRegistry registry;
    registry.SetRegistryKey(m_szStoreName);
    if (!registry.ReadBinary(SKEP_LOCALKEY_SECTION, szValue, pSlot, sizeof(*pSlot), NULL))
        return FALSE;
    if (!CipherRecord(m_szStoreKey, pSlot, FALSE)) return FALSE;
    TPKI pki;
    return pSlot->bValid && pSlot->dwKeyType == dwKeyType && pSlot->dwKeySize == dwKeySize &&
           pki.PkiVerifyKeyPair(dwKeyType, pSlot->abPublic, pSlot->abPrivate);
}

BOOL CSkepKeyStore::WriteStoredKey(const SKEPLOCALKEY* pSlot) {
    SKEPLOCALKEY* pCopy = new (std::nothrow) SKEPLOCALKEY;
    if (pCopy == NULL) return FALSE;
    memcpy(pCopy, pSlot, sizeof(*pCopy));
    BOOL bOk = CipherRecord(m_szStoreKey, pCopy, TRUE);
    if (bOk) {
        char szValue[64];
        SafeSnprintf(szValue, sizeof(szValue), SKEP_LOCALKEY_VALUE, (int)pSlot->dwKeyType,
                     (int)pSlot->dwKeySize);
        CRegistry registry;
        registry.SetRegistryKey(m_szStoreName);
        bOk = registry.WriteBinary(SKEP_LOCALKEY_SECTION, szValue, pCopy, sizeof(*pCopy));
    }
    explicit_bzero(pCopy, sizeof(*pCopy));
    delete pCopy;
    return bOk;
}

BOOL CSkepKeyStore::GetLocalKeyPair(DWORD dwKeyType, DWORD dwKeySize, LPBYTE lpPublicKey,
                                    LPBYTE lpPrivateKey) {
    CAutoLock lock(&m_csKeys);
    const DWORD dwSlot = dwKeySize * 3 + dwKeyType;
    if (!CLIBVERIFY(dwKeyType < 3 && dwSlot < SKEP_LOCALKEY_SLOTS)) return FALSE;
    if (m_aLocalKeys == NULL) return FALSE;
    LPSKEPLOCALKEY pSlot = &m_aLocalKeys[dwSlot];
    if (!pSlot->bValid) {
        if (!ReadStoredKey(dwKeyType, dwKeySize, pSlot)) {
            // Nothing usable was stored: a new pair, from the crypto kit's
            // generators (seeded from the kernel's random source).
            memset(pSlot, 0, sizeof(*pSlot));
            TPKI pki;
            const DWORD dwBits = pki.PkiKeyBits(dwKeyType, (int)dwKeySize);
            if (pki.PkiGenerateKeyPair(pSlot->abPublic, pSlot->abPrivate, dwKeyType, dwBits,
                                       FALSE) != 0 ||
                !pki.PkiVerifyKeyPair(dwKeyType, pSlot->abPublic, pSlot->abPrivate)) {
                explicit_bzero(pSlot, sizeof(*pSlot));
                return FALSE;
            }
            pSlot->bValid = 1;
            pSlot->dwKeyType = dwKeyType;
            pSlot->dwKeySize = dwKeySize;
            pSlot->tmCreate = GetTimeMillis() / 1000;
            WriteStoredKey(pSlot);
        }
    }
    if (lpPublicKey != NULL) memcpy(lpPublicKey, pSlot->abPublic, sizeof(pSlot->abPublic));
    if (lpPrivateKey != NULL) memcpy(lpPrivateKey, pSlot->abPrivate, sizeof(pSlot->abPrivate));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Root certificates

BOOL CSkepKeyStore::AddRootCert(LPCSTR lpszName, LONG nKeyType, BYTE bDigestType,
                                const BYTE* lpKey) {
    if (lpKey == NULL || lpszName == NULL) return FALSE;
    if (m_nRootCerts == m_nRootCapacity) {
        const UINT nCapacity = m_nRootCapacity + SKEP_ROOTCERT_GROW;
        void* p = realloc(m_pRootCerts, sizeof(SKEPROOTCERT) * nCapacity);
        if (p == NULL) return FALSE;
        m_pRootCerts = static_cast<LPSKEPROOTCERT>(p);
        m_nRootCapacity = nCapacity;
    }
    LPSKEPROOTCERT pCert = &m_pRootCerts[m_nRootCerts++];
    memset(pCert, 0, sizeof(*pCert));
    SafeSnprintf(pCert->szName, sizeof(pCert->szName), "%s", lpszName);
    pCert->nKeyType = nKeyType;
    pCert->bDigestType = bDigestType;
    memcpy(pCert->abKey, lpKey, SKEP_ROOTCERT_KEY);
    return TRUE;
}

BOOL CSkepKeyStore::AppendRootCertFromFile(LPCSTR lpszPath) {
    if (lpszPath == NULL) return FALSE;
    LPCSTR lpszName = strrchr(lpszPath, '/');
    lpszName = lpszName != NULL ? lpszName + 1 : lpszPath;
    char szName[SKEP_ROOTCERT_NAME];
    SafeSnprintf(szName, sizeof(szName), "%s", lpszName);
    char* pDot = strchr(szName, '.');
    if (pDot != NULL) *pDot = 0;
    DWORD cbFile = 0;
    LPBYTE lpFile = ReadWholeFile(lpszPath, &cbFile);
    if (lpFile == NULL) return FALSE;
    BOOL bOk = FALSE;
    if (cbFile >= 1 && cbFile <= SKEP_ROOTCERT_KEY) {
        BYTE abKey[SKEP_ROOTCERT_KEY] = {0};
        memcpy(abKey, lpFile, cbFile);
        bOk = AddRootCert(szName, 0, 9, abKey);
    }
    SafeFree(lpFile);
    return bOk;
}

BOOL CSkepKeyStore::AppendRootCertFromDir(LPCSTR lpszFolder) {
    if (lpszFolder == NULL) return FALSE;
    char szFolder[MAX_PATH];
    const size_t cb = strlen(lpszFolder);
    // A folder named without its final '/' still means the folder.
    SafeSnprintf(szFolder, sizeof(szFolder), "%s%s", lpszFolder,
                 cb > 0 && lpszFolder[cb - 1] != '/' ? "/" : "");
    char szPattern[MAX_PATH];
    SafeSnprintf(szPattern, sizeof(szPattern), "%s*.pfx", szFolder);
    WIN32_FIND_DATA find;
    HANDLE hFind = FindFirstFile(szPattern, &find);
    if (hFind == INVALID_HANDLE_VALUE) return FALSE;
    BOOL bAny = FALSE;
    do {
        if (find.dwFileAttributes & 16) continue;
        char szPath[MAX_PATH];
        SafeSnprintf(szPath, sizeof(szPath), "%s%s", szFolder, find.cFileName);
        if (AppendRootCertFromFile(szPath)) bAny = TRUE;
    } while (FindNextFile(hFind, &find) == 0);
    FindClose(hFind);
    return bAny;
}

BOOL CSkepKeyStore::AppendRootCertFromResource(LPCSTR) { return FALSE; }

const SKEPROOTCERT* CSkepKeyStore::FindRootCert(LPCSTR lpszName) const {
    if (lpszName == NULL) return NULL;
    for (UINT i = 0; i < m_nRootCerts; ++i)
        if (strcasecmp(m_pRootCerts[i].szName, lpszName) == 0) return &m_pRootCerts[i];
    return NULL;
}

BOOL CSkepKeyStore::VerifyByCert(LPCSTR lpszName, const BYTE* lpData, DWORD cbData,
                                 const BYTE* lpSign, DWORD cbSign, DWORD dwLevel) {
    const SKEPROOTCERT* pCert = FindRootCert(lpszName);
    if (pCert == NULL) {
        if (cbSign != 0) return FALSE;
        return dwLevel < 2 || m_bAllowUnsigned;
    }
    if (lpSign == NULL || cbSign == 0 || lpData == NULL) return FALSE;
    return TPKI::PkiVerifyDigest(lpData, cbData, lpSign, cbSign, (DWORD)pCert->nKeyType,
                                 pCert->abKey, pCert->bDigestType, FALSE);
}
