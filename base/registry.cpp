// Registry emulation over the INI profile calls.
#include "registry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "profile.h"
#include "safevcrt.h"

namespace {

// Longest value text a binary read takes (the buffer holds one more byte).
constexpr int kBinaryTextSize = 16384;

}  // namespace

CRegistry::CRegistry(BOOL bLocalMachine) : m_bLocalMachine(bLocalMachine != FALSE) {}

CRegistry::~CRegistry() {
    m_strRegistryKey.Release();
    m_strCompany.Release();
    m_strProduct.Release();
}

void CRegistry::SetRegistryKey(LPCSTR lpszRegistryKey) {
    m_strRegistryKey.Assign(lpszRegistryKey);
    LPCSTR lpszKey = m_strRegistryKey.GetText();
    size_t nSeparator = strcspn(lpszKey, "/\\");
    m_strCompany = CClibString(lpszKey, static_cast<int>(nSeparator));
    m_strProduct =
        lpszKey[nSeparator] != '\0' ? CClibString(lpszKey + nSeparator + 1) : CClibString();
    m_strProduct.ReplaceChar('/', '-');
    m_strProduct.ReplaceChar('\\', '-');
    if (m_strCompany.IsEmpty()) m_strCompany = "Unknown Company";
    if (m_strProduct.IsEmpty()) m_strProduct = "Unknown Product";
}

LPSTR CRegistry::GetRegistryFile(LPSTR lpszBuffer, int nSize) const {
    SafeSnprintf(lpszBuffer, nSize, "%s%s-%s.%s", GetWorkFolder(), m_strCompany.GetText(),
                 m_strProduct.GetText(), m_bLocalMachine ? "lm.ini" : "cu.ini");
    return lpszBuffer;
}

BOOL CRegistry::PrepareFile(LPSTR lpszPath, int nSize) const {
    GetRegistryFile(lpszPath, nSize);
    // Created 0600 when missing; a link in its place is refused.
    FILE* lpFile = OpenLibraryFile(lpszPath, "ab");
    if (lpFile == nullptr) return FALSE;
    struct stat st;
    BOOL bPrivate = fstat(fileno(lpFile), &st) == 0 && S_ISREG(st.st_mode);
    if (bPrivate && (st.st_mode & 077) != 0) {
        bPrivate = fchmod(fileno(lpFile), st.st_mode & 0600) == 0;
    }
    fclose(lpFile);
    return bPrivate;
}

BOOL CRegistry::WriteProfileValue(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
    char szPath[MAX_PATH];
    if (!PrepareFile(szPath, sizeof(szPath))) return FALSE;
    return WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, szPath);
}

BOOL CRegistry::WriteBinary(LPCSTR lpszSection, LPCSTR lpszEntry, const void* lpData, int nCount) {
    if (nCount < 0 || (lpData == nullptr && nCount > 0) || nCount > (0x7FFFFFFF - 1) / 2) {
        return FALSE;
    }
    int nTextSize = 2 * nCount + 1;
    char* lpszText = static_cast<char*>(malloc(static_cast<size_t>(nTextSize)));
    if (lpszText == nullptr) return FALSE;
    BytesToHex(static_cast<LPCBYTE>(lpData), nCount, lpszText, nTextSize);
    BOOL bResult = WriteProfileValue(lpszSection, lpszEntry, lpszText);
    free(lpszText);
    return bResult;
}

BOOL CRegistry::ReadBinaryRaw(LPCSTR lpszSection, LPCSTR lpszEntry, CClibByteArray& bytes) {
    char szPath[MAX_PATH];
    GetRegistryFile(szPath, sizeof(szPath));
    char* lpszText = static_cast<char*>(malloc(kBinaryTextSize));
    if (lpszText == nullptr) return FALSE;
    int nLength = static_cast<int>(
        GetPrivateProfileString(lpszSection, lpszEntry, "", lpszText, kBinaryTextSize, szPath));
    BOOL bResult = FALSE;
    if (nLength > 0 && (nLength & 1) == 0 && bytes.SetSize(nLength / 2)) {
        // Digits of either case; other characters are taken as they come.
        HexToBytesN(lpszText, nLength, bytes.GetData(), nLength / 2);
        bResult = TRUE;
    }
    free(lpszText);
    return bResult;
}

BOOL CRegistry::ReadBinary(LPCSTR lpszSection, LPCSTR lpszEntry, void* lpDest, int nCount,
                           const void* lpDefault) {
    if (lpDest == nullptr || nCount < 0) return FALSE;
    CClibByteArray bytes;
    if (ReadBinaryRaw(lpszSection, lpszEntry, bytes) && bytes.GetSize() == nCount) {
        memcpy(lpDest, bytes.GetData(), static_cast<size_t>(nCount));
        return TRUE;
    }
    if (lpDefault != nullptr) {
        memmove(lpDest, lpDefault, static_cast<size_t>(nCount));
    } else {
        memset(lpDest, 0, static_cast<size_t>(nCount));
    }
    return FALSE;
}
