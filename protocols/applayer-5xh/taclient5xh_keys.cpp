// CTAClient5XH: the key negotiation's key handling (server key, own key
// pair, client key, session key).
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_text.h"
#include "taclient5xh.h"
#include "tpki.h"

void CTAClient5XH::SetServerKey(DWORD dwSizeSelector, LPCSTR lpszKeyText, DWORD dwKeyType) {
    CAutoLock lock(&m_csCipher);
    m_dwKeyType = dwKeyType;
    m_cbServerKey = 0;
    m_cbServerKeySign = 0;
    char szBase64Key[512];
    const int cbBase64Key =
        lpszKeyText != NULL ? UrlDecode(lpszKeyText, szBase64Key, sizeof(szBase64Key)) : -1;
    CLIBVERIFY(cbBase64Key > 0 && (size_t)cbBase64Key < sizeof(szBase64Key));
    if (cbBase64Key < 0 || (size_t)cbBase64Key >= sizeof(szBase64Key)) return;
    szBase64Key[cbBase64Key] = 0;
    const int cbSvrPubKey = Base64Decode(szBase64Key, m_abServerKey, sizeof(m_abServerKey));
    CLIBVERIFY(cbSvrPubKey > 0);
    if (cbSvrPubKey > 0) m_cbServerKey = (DWORD)cbSvrPubKey;
    TPKI pki;
    // The server names a size selector; the generator takes the key bits
    // it stands for. The generators' result codes differ by key type: the
    // pair check decides whether a pair was made.
    const DWORD dwBits = pki.PkiKeyBits(m_dwKeyType, (int)dwSizeSelector);
    BOOL bMade = FALSE;
    for (int nAttempt = 0; nAttempt < 3 && !bMade; ++nAttempt) {
        pki.PkiGenerateKeyPair(m_abOwnPublicKey, m_abOwnPrivateKey, m_dwKeyType, dwBits, 0);
        bMade = pki.PkiVerifyKeyPair(m_dwKeyType, m_abOwnPublicKey, m_abOwnPrivateKey);
    }
    if (!bMade) return;
    m_cbOwnPublicKey = pki.PkiKeyBytes(m_dwKeyType, (int)dwSizeSelector, TRUE);
    m_pOwnPublicKey = m_cbOwnPublicKey != 0 ? m_abOwnPublicKey : NULL;
}

void CTAClient5XH::SetServerKeySignature(LPCSTR lpszSignText) {
    CAutoLock lock(&m_csCipher);
    m_cbServerKeySign = 0;
    if (lpszSignText == NULL || *lpszSignText == 0) return;
    char szBase64Sign[2048];
    const int cbBase64Sign = UrlDecode(lpszSignText, szBase64Sign, sizeof(szBase64Sign));
    if (cbBase64Sign < 1 || (size_t)cbBase64Sign >= sizeof(szBase64Sign)) return;
    szBase64Sign[cbBase64Sign] = 0;
    const int cbSign = Base64Decode(szBase64Sign, m_abServerKeySign, sizeof(m_abServerKeySign));
    if (cbSign > 0) m_cbServerKeySign = (DWORD)cbSign;
}

BOOL CTAClient5XH::GetServerKeyProof(LPBYTE lpKey, DWORD* pcbKey, LPBYTE lpSign, DWORD* pcbSign) {
    CAutoLock lock(&m_csCipher);
    if (m_cbServerKey == 0 || lpKey == NULL || pcbKey == NULL || lpSign == NULL || pcbSign == NULL)
        return FALSE;
    memcpy(lpKey, m_abServerKey, m_cbServerKey);
    *pcbKey = m_cbServerKey;
    memcpy(lpSign, m_abServerKeySign, m_cbServerKeySign);
    *pcbSign = m_cbServerKeySign;
    return TRUE;
}

BOOL CTAClient5XH::EncodeClientKey(LPSTR lpBuffer, DWORD* pcbLength) {
    CAutoLock lock(&m_csCipher);
    if (!HasOwnKeyPair() || lpBuffer == NULL || pcbLength == NULL) return FALSE;
    if (m_cbOwnPublicKey > sizeof(m_abOwnPublicKey)) return FALSE;
    char szBase64Key[1024];
    int cbTemp =
        Base64Encode(m_pOwnPublicKey, (int)m_cbOwnPublicKey, szBase64Key, sizeof(szBase64Key));
    if (!CLIBVERIFY(cbTemp > 0 && cbTemp < (int)sizeof(szBase64Key))) return FALSE;
    BYTE abSealed[1024];
    memcpy(abSealed, szBase64Key, (size_t)cbTemp);
    TPKI pki;
    cbTemp = pki.PkiEncrypt(m_dwKeyType, abSealed, (DWORD)cbTemp, sizeof(abSealed), m_abServerKey);
    if (!CLIBVERIFY(cbTemp > 0) || !CLIBVERIFY(cbTemp < (int)sizeof(abSealed))) return FALSE;
    char szSealed[2048];
    const int cbSealed = Base64Encode(abSealed, cbTemp, szSealed, sizeof(szSealed));
    if (cbSealed < 1 || cbSealed >= (int)sizeof(szSealed)) return FALSE;
    szSealed[cbSealed] = 0;
    const int cbOut = UrlEncode(szSealed, lpBuffer, (int)*pcbLength);
    if (cbOut < 1 || (DWORD)cbOut >= *pcbLength) return FALSE;
    *pcbLength = (DWORD)cbOut;
    return TRUE;
}

BOOL CTAClient5XH::SetSessionKey(LPCSTR lpszKeyText) {
    CAutoLock lock(&m_csCipher);
    char szBase64Key[512];
    const int cbBase64Key =
        lpszKeyText != NULL ? UrlDecode(lpszKeyText, szBase64Key, sizeof(szBase64Key)) : -1;
    if (!CLIBVERIFY(cbBase64Key > 0 && (size_t)cbBase64Key < sizeof(szBase64Key))) return FALSE;
    szBase64Key[cbBase64Key] = 0;
    BYTE abKey[512];
    const int cbDes3Key = Base64Decode(szBase64Key, abKey, sizeof(abKey));
    if (!CLIBVERIFY(cbDes3Key > 0)) return FALSE;
    if (!HasOwnKeyPair()) return FALSE;
    TPKI pki;
    const int nDecLen =
        pki.PkiDecrypt(m_dwKeyType, abKey, (DWORD)cbDes3Key, sizeof(abKey), m_abOwnPrivateKey);
    if (!CLIBVERIFY(nDecLen > 0 && nDecLen < (int)sizeof(abKey))) return FALSE;
    abKey[nDecLen] = 0;
    DesInit(&m_cipher, reinterpret_cast<LPCSTR>(abKey), TA5XH_DES_MODE);
    memset(abKey, 0, sizeof(abKey));
    return TRUE;
}
