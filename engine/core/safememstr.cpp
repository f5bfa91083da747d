#include "safememstr.h"

#include <cstring>

#include "talog.h"

namespace {
const DWORD kUnit = 24;  // triple DES unit
}

SafeMemoryString::SafeMemoryString(const BYTE* pKey) : m_dwLength(0) {
    memset(m_abStore, 0, sizeof(m_abStore));
    BYTE abKey[8] = {0};
    if (pKey != NULL) memcpy(abKey, pKey, sizeof(abKey));
    DesInitWithLength(&m_des, abKey, (int)sizeof(abKey), 3);
    memset(abKey, 0, sizeof(abKey));
}

SafeMemoryString::~SafeMemoryString() {
    // Leave neither the key schedules nor the store behind in freed memory.
    volatile BYTE* p = reinterpret_cast<volatile BYTE*>(this);
    for (size_t i = 0; i < sizeof(*this); ++i) p[i] = 0;
}

void SafeMemoryString::SetData(LPCSTR lpszText) {
    memset(m_abStore, 0, sizeof(m_abStore));
    // 1024 is not a multiple of 24: the padded text must stay inside the
    // store, so at most 42 units (1008 bytes) are kept.
    const DWORD kMaxText = SAFEMEMSTR_CAPACITY / kUnit * kUnit;
    const DWORD n = lpszText != NULL ? (DWORD)strnlen(lpszText, kMaxText) : 0;
    memcpy(m_abStore, lpszText != NULL ? lpszText : "", n);
    const DWORD dwPadded = (n + kUnit - 1) / kUnit * kUnit;
    if (DesEncrypt(&m_des, m_abStore, dwPadded) > 0) {
        m_dwLength = dwPadded;
    } else {
        m_dwLength = 0;
        memset(m_abStore, 0, sizeof(m_abStore));
        TALog(TALOG_ERROR, "SafeMemoryString::SetData, CDes3.Encrypt failed");
    }
}

void SafeMemoryString::GetData(LPSTR lpBuffer, DWORD* pdwCapacity) {
    if (lpBuffer == NULL || pdwCapacity == NULL || m_dwLength == 0 || *pdwCapacity < m_dwLength)
        return;
    memcpy(lpBuffer, m_abStore, m_dwLength);
    if (DesDecrypt(&m_des, (BYTE*)lpBuffer, m_dwLength) > 0) {
        *pdwCapacity = (DWORD)strnlen(lpBuffer, m_dwLength);
    } else {
        TALog(TALOG_ERROR, "SafeMemoryString::GetData, CDes3.Decrypt failed");
    }
}
