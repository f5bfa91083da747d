// CSkepPeerProtect: key pair, block ciphers, session cipher and digests of a
// peer.
#include "skeppeer_protect.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <string.h>
#include <unistd.h>

#include <new>

#include "bytereader.h"
#include "md5util.h"
#include "safevcrt.h"
#include "security/t3des.h"
#include "security/thashrender.h"
#include "security/tpki.h"
#include "security/tsessionrender.h"
#include "wholefile.h"

namespace {

void StoreLE32(BYTE* p, DWORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}

// Constant-time comparison: a digest check must not tell how many leading
// bytes matched.
BOOL SameBytes(const BYTE* a, const BYTE* b, DWORD n) {
    BYTE diff = 0;
    for (DWORD i = 0; i < n; ++i) diff |= (BYTE)(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

CSkepPeerProtect::CSkepPeerProtect()
    : m_ePKIType(0),
      m_bKeySize(2),
      m_bSessionMode(0),
      m_bReserved(3),
      m_bDigestBefore(0),
      m_bDigestAfter(0),
      m_bDigestType(0),
      m_bKeyPairValid(0),
      m_bBlowfishActive(0),
      m_pDes3(NULL),
      m_bDes3Active(0),
      m_pDigest(NULL),
      m_pPKI(NULL),
      m_bServerKeyValid(0),
      m_bSessionKeyValid(0),
      m_pSession(NULL) {
    InitCriticalSectionEx(1, &m_csProtect);
    memset(m_ClientPublicKey, 0, sizeof(m_ClientPublicKey));
    memset(m_ClientPrivateKey, 0, sizeof(m_ClientPrivateKey));
    memset(m_ServerKeyData, 0, sizeof(m_ServerKeyData));
    memset(m_ServerKeyMD5, 0, sizeof(m_ServerKeyMD5));
    memset(m_szSessionKey, 0, sizeof(m_szSessionKey));
    BlowfishReset(&m_Blowfish);
    static const BYTE kEmptyKey[1] = {0};
    m_pDes3 = new (std::nothrow) T3DES(3, kEmptyKey, 0);
    m_pPKI = new (std::nothrow) TPKI();
    m_pSession = new (std::nothrow) TSessionRender();
}

CSkepPeerProtect::~CSkepPeerProtect() {
    delete m_pDes3;
    delete m_pDigest;
    delete m_pPKI;
    delete m_pSession;
    explicit_bzero(m_ClientPrivateKey, sizeof(m_ClientPrivateKey));
    explicit_bzero(m_szSessionKey, sizeof(m_szSessionKey));
    explicit_bzero(&m_Blowfish, sizeof(m_Blowfish));
    DeleteCriticalSection(&m_csProtect);
}

// ---------------------------------------------------------------------------
// Keys

BOOL CSkepPeerProtect::SetPKI(DWORD ePKIType, BYTE bKeySize, BYTE bSessionMode, BYTE bReserved,
                              BYTE bDigestBefore, BYTE bDigestAfter, BYTE bDigestType,
                              LPCSTR lpszKeyFile) {
    CAutoLock lock(&m_csProtect);
    m_ePKIType = ePKIType;
    m_bKeySize = bKeySize;
    m_bSessionMode = bSessionMode;
    m_bReserved = bReserved;
    m_bDigestBefore = bDigestBefore;
    m_bDigestAfter = bDigestAfter;
    m_bDigestType = bDigestType;
    if (m_pPKI == NULL || m_pSession == NULL) return FALSE;

    if (lpszKeyFile != NULL && !LoadKeyPair(lpszKeyFile)) {
        const DWORD dwBits = m_pPKI->PkiKeyBits(m_ePKIType, m_bKeySize);
        memset(m_ClientPublicKey, 0, sizeof(m_ClientPublicKey));
        memset(m_ClientPrivateKey, 0, sizeof(m_ClientPrivateKey));
        m_pPKI->PkiGenerateKeyPair(m_ClientPublicKey, m_ClientPrivateKey, m_ePKIType, dwBits,
                                   FALSE);
        if (!m_pPKI->PkiVerifyKeyPair(m_ePKIType, m_ClientPublicKey, m_ClientPrivateKey))
            ClibVerifyFailed(
                __FILE__, __LINE__,
                "PKI.VerifyKeyPair(m_ePKIType,&m_ClientPublicKey,&m_ClientPrivateKey)");
        m_bKeyPairValid = 1;
        if (!SaveKeyPair(lpszKeyFile)) return FALSE;
    }

    m_pSession->SetMode(m_bSessionMode);
    if (m_bSessionKeyValid)
        m_pSession->SetKey((const BYTE*)m_szSessionKey, (int)strlen(m_szSessionKey));
    delete m_pDigest;
    m_pDigest = NULL;
    if (m_bDigestBefore || m_bDigestAfter) {
        m_pDigest = new (std::nothrow) THashRender();
        if (m_pDigest != NULL) m_pDigest->SetType(m_bDigestType);
    }
    return TRUE;
}

void CSkepPeerProtect::SetKeyPair(const BYTE* lpPublicKey, const BYTE* lpPrivateKey) {
    CAutoLock lock(&m_csProtect);
    if (lpPublicKey == NULL || lpPrivateKey == NULL) {
        memset(m_ClientPublicKey, 0, sizeof(m_ClientPublicKey));
        explicit_bzero(m_ClientPrivateKey, sizeof(m_ClientPrivateKey));
        m_bKeyPairValid = 0;
        return;
    }
    memmove(m_ClientPublicKey, lpPublicKey, SKEP_PUBLIC_KEY_SIZE);
    memmove(m_ClientPrivateKey, lpPrivateKey, SKEP_PRIVATE_KEY_SIZE);
    m_bKeyPairValid = 1;
}

void CSkepPeerProtect::SetBlowfishKey(LPCSTR lpszKey) {
    CAutoLock lock(&m_csProtect);
    const size_t cbKey = lpszKey != NULL ? strlen(lpszKey) : 0;
    BlowfishInit(&m_Blowfish, (const BYTE*)(lpszKey != NULL ? lpszKey : ""), (int)cbKey);
    m_bBlowfishActive = 1;
}

BOOL CSkepPeerProtect::SetServerKeyData(const BYTE* lpData, DWORD cbData) {
    CAutoLock lock(&m_csProtect);
    memset(m_ServerKeyData, 0, sizeof(m_ServerKeyData));
    memset(m_ServerKeyMD5, 0, sizeof(m_ServerKeyMD5));
    m_bServerKeyValid = 0;
    if (lpData != NULL && cbData >= 1 && cbData <= SKEP_SERVER_KEY_SIZE) {
        memcpy(m_ServerKeyData, lpData, cbData);
        MD5OfBuffer(m_ServerKeyData, SKEP_SERVER_KEY_SIZE, m_ServerKeyMD5);
        m_bServerKeyValid = 1;
    }
    return TRUE;
}

BOOL CSkepPeerProtect::BuildKeyExchange(LPBYTE lpBuffer, WORD* pcbLength, LPBYTE lpDigest,
                                        DWORD* pcbDigest) {
    CAutoLock lock(&m_csProtect);
    if (!m_bBlowfishActive || !m_bKeyPairValid || !m_bServerKeyValid) return FALSE;
    if (lpBuffer == NULL || pcbLength == NULL || m_pPKI == NULL) return FALSE;
    const DWORD cbKey = m_pPKI->PkiKeyBytes(m_ePKIType, m_bKeySize, TRUE);
    if (cbKey > *pcbLength || cbKey > SKEP_PUBLIC_KEY_SIZE) return FALSE;
    memcpy(lpBuffer, m_ClientPublicKey, cbKey);
    if (!BlowfishEncrypt(lpBuffer, cbKey / 8 * 8)) return FALSE;
    *pcbLength = (WORD)cbKey;
    if (lpDigest != NULL && pcbDigest != NULL) {
        const int n = TPKI::PkiEncryptDigest(m_ClientPublicKey, cbKey, lpDigest, *pcbDigest,
                                             m_ePKIType, m_ServerKeyData, 9, FALSE);
        if (n < 0) return FALSE;
        *pcbDigest = (DWORD)n;
    }
    return TRUE;
}

BOOL CSkepPeerProtect::SetSessionKey(LPBYTE lpData, DWORD cbData) {
    CAutoLock lock(&m_csProtect);
    if (lpData == NULL) {
        explicit_bzero(m_szSessionKey, sizeof(m_szSessionKey));
        m_bSessionKeyValid = 0;
        return TRUE;
    }
    if (!m_bKeyPairValid || m_pPKI == NULL || m_pSession == NULL) return FALSE;
    const int n =
        m_pPKI->PkiDecrypt(m_ePKIType, lpData, cbData, SKEP_SESSION_KEY_SIZE, m_ClientPrivateKey);
    if (n < 1 || n > SKEP_SESSION_KEY_SIZE - 1) return FALSE;
    m_pSession->SetMode(m_bSessionMode);
    if (!m_pSession->SetKey(lpData, n)) return FALSE;
    memcpy(m_szSessionKey, lpData, (size_t)n);
    m_szSessionKey[n] = 0;
    m_bSessionKeyValid = 1;
    return TRUE;
}

BOOL CSkepPeerProtect::IsSessionCipherActive() {
    CAutoLock lock(&m_csProtect);
    return m_bSessionKeyValid;
}

BOOL CSkepPeerProtect::IsBlowfishActive() {
    CAutoLock lock(&m_csProtect);
    return m_bBlowfishActive;
}

BOOL CSkepPeerProtect::IsKeyPairValid() {
    CAutoLock lock(&m_csProtect);
    return m_bKeyPairValid;
}

BOOL CSkepPeerProtect::IsServerKeyValid() {
    CAutoLock lock(&m_csProtect);
    return m_bServerKeyValid;
}

// ---------------------------------------------------------------------------
// Key pair files

BOOL CSkepPeerProtect::LoadKeyPair(LPCSTR lpszFile) {
    CAutoLock lock(&m_csProtect);
    if (m_pPKI == NULL) return FALSE;
    DWORD cbFile = 0;
    LPBYTE lpFile = ReadWholeFile(lpszFile, &cbFile);
    if (lpFile == NULL) return FALSE;
    BOOL bOk = FALSE;
    CByteReader header(lpFile, cbFile);
    if (cbFile >= SKEP_KEYPAIR_HEADER && header.U32At(0) == SKEP_KEYPAIR_MAGIC) {
        const DWORD dwType = header.U32At(4);
        const DWORD dwBits = header.U32At(8);
        const DWORD cbPublic = header.U32At(12);
        const DWORD cbPrivate = header.U32At(16);
        const BOOL bInRange = cbPublic >= 1 && cbPublic <= SKEP_PUBLIC_KEY_SIZE && cbPrivate >= 1 &&
                              cbPrivate <= SKEP_PRIVATE_KEY_SIZE &&
                              SKEP_KEYPAIR_HEADER + cbPublic + cbPrivate == cbFile;
        const BOOL bMatches = dwType == m_ePKIType &&
                              dwBits == m_pPKI->PkiKeyBits(m_ePKIType, m_bKeySize) &&
                              cbPublic == m_pPKI->PkiKeyBytes(m_ePKIType, m_bKeySize, TRUE) &&
                              cbPrivate == m_pPKI->PkiKeyBytes(m_ePKIType, m_bKeySize, FALSE);
        if (bInRange && bMatches) {
            memset(m_ClientPublicKey, 0, sizeof(m_ClientPublicKey));
            memset(m_ClientPrivateKey, 0, sizeof(m_ClientPrivateKey));
            memcpy(m_ClientPublicKey, lpFile + SKEP_KEYPAIR_HEADER, cbPublic);
            memcpy(m_ClientPrivateKey, lpFile + SKEP_KEYPAIR_HEADER + cbPublic, cbPrivate);
            m_bKeyPairValid =
                m_pPKI->PkiVerifyKeyPair(m_ePKIType, m_ClientPublicKey, m_ClientPrivateKey) ? 1 : 0;
            bOk = m_bKeyPairValid;
        }
    }
    explicit_bzero(lpFile, cbFile);
    SafeFree(lpFile);
    return bOk;
}

BOOL CSkepPeerProtect::SaveKeyPair(LPCSTR lpszFile) {
    CAutoLock lock(&m_csProtect);
    if (!m_bKeyPairValid || m_pPKI == NULL || lpszFile == NULL || lpszFile[0] == 0) return FALSE;
    const DWORD cbPublic = m_pPKI->PkiKeyBytes(m_ePKIType, m_bKeySize, TRUE);
    const DWORD cbPrivate = m_pPKI->PkiKeyBytes(m_ePKIType, m_bKeySize, FALSE);
    if (cbPublic < 1 || cbPublic > SKEP_PUBLIC_KEY_SIZE || cbPrivate < 1 ||
        cbPrivate > SKEP_PRIVATE_KEY_SIZE)
        return FALSE;
    const DWORD cbFile = SKEP_KEYPAIR_HEADER + cbPublic + cbPrivate;
    BYTE abFile[SKEP_KEYPAIR_HEADER + SKEP_PUBLIC_KEY_SIZE + SKEP_PRIVATE_KEY_SIZE];
    StoreLE32(abFile, SKEP_KEYPAIR_MAGIC);
    StoreLE32(abFile + 4, m_ePKIType);
    StoreLE32(abFile + 8, m_pPKI->PkiKeyBits(m_ePKIType, m_bKeySize));
    StoreLE32(abFile + 12, cbPublic);
    StoreLE32(abFile + 16, cbPrivate);
    memcpy(abFile + SKEP_KEYPAIR_HEADER, m_ClientPublicKey, cbPublic);
    memcpy(abFile + SKEP_KEYPAIR_HEADER + cbPublic, m_ClientPrivateKey, cbPrivate);
    // The file holds a private key: readable by its owner only, and never
    // written through a symbolic link someone else planted.
    BOOL bOk = FALSE;
    const int fd = open(lpszFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (fchmod(fd, 0600) == 0) {
            DWORD cbDone = 0;
            while (cbDone < cbFile) {
                const ssize_t n = write(fd, abFile + cbDone, cbFile - cbDone);
                if (n <= 0) break;
                cbDone += (DWORD)n;
            }
            bOk = cbDone == cbFile;
        }
        if (close(fd) != 0) bOk = FALSE;
    }
    explicit_bzero(abFile, sizeof(abFile));
    return bOk;
}

// ---------------------------------------------------------------------------
// Ciphers

int CSkepPeerProtect::AppendDigest(LPBYTE lpData, DWORD cbLength, DWORD cbRoom) {
    if (m_pDigest == NULL) return -1;
    const DWORD cbDigest = m_pDigest->DigestSize();
    if (cbDigest < 1 || cbLength > cbRoom || cbDigest > cbRoom - cbLength) return -1;
    m_pDigest->Update(lpData, cbLength);
    m_pDigest->Final(lpData + cbLength);
    return (int)(cbLength + cbDigest);
}

int CSkepPeerProtect::CheckDigest(LPBYTE lpData, DWORD cbLength) {
    if (m_pDigest == NULL) return -1;
    const DWORD cbDigest = m_pDigest->DigestSize();
    if (cbDigest < 1 || cbDigest > cbLength) return -1;
    BYTE abDigest[128];
    if (cbDigest > sizeof(abDigest)) return -1;
    const DWORD cbData = cbLength - cbDigest;
    m_pDigest->Update(lpData, cbData);
    m_pDigest->Final(abDigest);
    return SameBytes(abDigest, lpData + cbData, cbDigest) ? (int)cbData : -1;
}

int CSkepPeerProtect::EncodePacket(LPBYTE lpBuffer, DWORD cbLength, DWORD cbRoom) {
    CAutoLock lock(&m_csProtect);
    if (!m_bSessionKeyValid || m_pSession == NULL || lpBuffer == NULL) return -1;
    int n = (int)cbLength;
    if (m_bDigestBefore) {
        n = AppendDigest(lpBuffer, (DWORD)n, cbRoom);
        if (n < 0) return -1;
    }
    n = m_pSession->Encrypt(lpBuffer, (DWORD)n, NULL, cbRoom);
    if (n < 0) return -1;
    if (m_bDigestAfter) n = AppendDigest(lpBuffer, (DWORD)n, cbRoom);
    return n < 0 ? -1 : n;
}

int CSkepPeerProtect::DecodePacket(LPBYTE lpBuffer, DWORD cbLength, DWORD cbRoom) {
    CAutoLock lock(&m_csProtect);
    if (!m_bSessionKeyValid || m_pSession == NULL || lpBuffer == NULL || cbLength > cbRoom)
        return -1;
    int n = (int)cbLength;
    if (m_bDigestAfter) {
        n = CheckDigest(lpBuffer, (DWORD)n);
        if (n < 0) return -1;
    }
    n = m_pSession->Decrypt(lpBuffer, (DWORD)n, NULL, cbRoom);
    if (n < 0) return -1;
    if (m_bDigestBefore) n = CheckDigest(lpBuffer, (DWORD)n);
    return n < 0 ? -1 : n;
}

BOOL CSkepPeerProtect::BlowfishEncrypt(LPBYTE lpBuffer, DWORD cbLength) {
    CAutoLock lock(&m_csProtect);
    if (!m_bBlowfishActive || lpBuffer == NULL || cbLength % 8 != 0) return FALSE;
    return ::BlowfishEncrypt(&m_Blowfish, lpBuffer, cbLength) ? TRUE : FALSE;
}

BOOL CSkepPeerProtect::BlowfishDecrypt(LPBYTE lpBuffer, DWORD cbLength) {
    CAutoLock lock(&m_csProtect);
    if (!m_bBlowfishActive || lpBuffer == NULL || cbLength % 8 != 0) return FALSE;
    return ::BlowfishDecrypt(&m_Blowfish, lpBuffer, cbLength) ? TRUE : FALSE;
}

BOOL CSkepPeerProtect::Des3Encrypt(LPBYTE lpBuffer, DWORD cbLength) {
    CAutoLock lock(&m_csProtect);
    if (!m_bDes3Active || m_pDes3 == NULL || lpBuffer == NULL || cbLength % SKEP_DES3_UNIT != 0)
        return FALSE;
    const DWORD cbUnit = m_pDes3->BlockSize();
    for (DWORD i = 0; i + cbUnit <= cbLength; i += cbUnit)
        m_pDes3->EncryptBlock(lpBuffer + i, lpBuffer + i);
    return TRUE;
}

BOOL CSkepPeerProtect::Des3Decrypt(LPBYTE lpBuffer, DWORD cbLength) {
    CAutoLock lock(&m_csProtect);
    if (!m_bDes3Active || m_pDes3 == NULL || lpBuffer == NULL || cbLength % SKEP_DES3_UNIT != 0)
        return FALSE;
    const DWORD cbUnit = m_pDes3->BlockSize();
    for (DWORD i = 0; i + cbUnit <= cbLength; i += cbUnit)
        m_pDes3->DecryptBlock(lpBuffer + i, lpBuffer + i);
    return TRUE;
}
