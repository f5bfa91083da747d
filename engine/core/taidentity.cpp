// CTAIdentity: the identity fields of a client and its protected password.
#include "taidentity.h"

#include <cstring>

#include "talog.h"

IMPLEMENT_RTCLASS(CTAIdentity, CRTObject)

void TACopyField(LPSTR lpField, size_t nSize, LPCSTR lpszText) {
    if (lpField == NULL || nSize == 0) return;
    const size_t n = lpszText != NULL ? strnlen(lpszText, nSize - 1) : 0;
    if (n > 0) memcpy(lpField, lpszText, n);
    lpField[n] = 0;
}

CTAIdentity::KeyBytes CTAIdentity::MakeKey(const void* pOwner) {
    KeyBytes key;
    UINT64 u = (UINT64)(UINT_PTR)pOwner * 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 8; ++i) {
        key.ab[i] = (BYTE)(u >> (8 * i));
        // The store reads its key as a text: no byte may end it early.
        if (key.ab[i] == 0) key.ab[i] = (BYTE)(0x5A + i);
    }
    return key;
}

CTAIdentity::CTAIdentity()
    : m_pEngine(NULL),
      m_nRef(1),
      m_wClientType(0),
      m_dwClientVer(0),
      m_wEntryPointID(0),
      m_bPersistentFlag(1),
      m_bEncryptLv(2),
      m_bWeakAlgoRirm(1),
      m_bIdealPKIType(0),
      m_LoginPass(MakeKey(this).ab) {
    m_szDevice[0] = 0;
    m_szBuildName[0] = 0;
    m_szOEMName[0] = 0;
    m_szLoginID[0] = 0;
    m_szExtra[0] = 0;
    TALog(TALOG_DETAIL, "CTAIdentity()");
}

CTAIdentity::~CTAIdentity() { TALog(TALOG_DETAIL, "~CTAIdentity()"); }

void CTAIdentity::SetDevice(LPCSTR lpszText) {
    TACopyField(m_szDevice, sizeof(m_szDevice), lpszText);
}
void CTAIdentity::SetBuildName(LPCSTR lpszText) {
    TACopyField(m_szBuildName, sizeof(m_szBuildName), lpszText);
}
void CTAIdentity::SetOEMName(LPCSTR lpszText) {
    TACopyField(m_szOEMName, sizeof(m_szOEMName), lpszText);
}
void CTAIdentity::SetLoginID(LPCSTR lpszText) {
    TACopyField(m_szLoginID, sizeof(m_szLoginID), lpszText);
}
void CTAIdentity::SetExtraText(LPCSTR lpszText) {
    TACopyField(m_szExtra, sizeof(m_szExtra), lpszText);
}
void CTAIdentity::SetLoginPass(LPCSTR lpszText) { m_LoginPass.SetData(lpszText); }

void CTAIdentity::GetLoginPass(LPSTR lpBuffer, DWORD* pdwSize) {
    if (lpBuffer == NULL || pdwSize == NULL) return;
    if (m_LoginPass.GetStoredLength() == 0) {
        // No password: an empty text.
        if (*pdwSize > 0) lpBuffer[0] = 0;
        *pdwSize = 0;
        return;
    }
    m_LoginPass.GetData(lpBuffer, pdwSize);
}
