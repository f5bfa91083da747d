#include "tamachine.h"

#include <cstdio>
#include <cstring>

#include "gnu2win.h"
#include "localaddr.h"
#include "randpool.h"
#include "safevcrt.h"
#include "safevcrt_net.h"
#include "safevcrt_text.h"
#include "tdes.h"

namespace {

// Characters that may not appear in the computer and user names.
const char kNameFilter[] = "~!@#$%?^&*(){}[]<>:,;|`\\/'\"";
// The system name keeps '@', '*', '(' and ')'.
const char kSystemFilter[] = "~!#$%?^&{}[]<>:,;|`\\/'\"";

const char kGuidPrefix[] = "MACHINEGUID_";
const int kGuidPrefixLength = 12;

const char kDefaultGuidKey[] = "#$DeviceIdentity512";
char g_szGuidKey[260] = "#$DeviceIdentity512";

void CopyField(char* pField, size_t nSize, LPCSTR lpszText) {
    snprintf(pField, nSize, "%s", lpszText != NULL ? lpszText : "");
}

// Appends "," (when the list is not empty) and the text, as long as the list
// stays within 259 characters.
void AppendToList(char* pList, size_t nSize, LPCSTR lpszText) {
    size_t n = strlen(pList);
    if (n > 0 && n + 1 < nSize) {
        pList[n++] = ',';
        pList[n] = '\0';
    }
    snprintf(pList + n, nSize - n, "%s", lpszText);
}

}  // namespace

void TASetMachineGuidKey(LPCSTR lpszKey) {
    if (lpszKey == NULL || lpszKey[0] == '\0') lpszKey = kDefaultGuidKey;
    snprintf(g_szGuidKey, sizeof(g_szGuidKey), "%s", lpszKey);
}

LPCSTR TAGetMachineGuidKey() { return g_szGuidKey; }

CTAMachineInfo::CTAMachineInfo() {
    memset(this, 0, sizeof(*this));
    m_bBIOS = 1;
}

void CTAMachineInfo::BuildMachineInfo() {
    char szComputer[64] = "";
    char szUser[64] = "";
    char szSystem[64] = "";
    DWORD dwSize = sizeof(szComputer);
    GetComputerName(szComputer, &dwSize);
    dwSize = sizeof(szUser);
    GetUserName(szUser, &dwSize);
    GetSystemName(szSystem, sizeof(szSystem));
    BuildFrom(szComputer, szUser, szSystem, GetPhysicalMemorySize());
}

void CTAMachineInfo::BuildFrom(LPCSTR lpszComputer, LPCSTR lpszUser, LPCSTR lpszSystem,
                               UINT64 u64Memory) {
    const BYTE bBIOS = m_bBIOS;
    memset(this, 0, sizeof(*this));
    m_bBIOS = bBIOS;

    CopyField(m_szComputerName, sizeof(m_szComputerName), lpszComputer);
    RemoveControlChars(m_szComputerName);
    RemoveChars(m_szComputerName, kNameFilter);
    CopyField(m_szUserName, sizeof(m_szUserName), lpszUser);
    RemoveControlChars(m_szUserName);
    RemoveChars(m_szUserName, kNameFilter);
    CopyField(m_szSystemName, sizeof(m_szSystemName), lpszSystem);
    RemoveControlChars(m_szSystemName);
    RemoveChars(m_szSystemName, kSystemFilter);
    snprintf(m_szMemory, sizeof(m_szMemory), "%lld", (long long)(u64Memory >> 20));

    for (int i = 0;; ++i) {
        const LOCALADDR* pAddr = GetLocalAddresses(FALSE, i);
        if (pAddr == NULL) break;
        if (pAddr->dwType == LOCALADDR_TYPE_LOOPBACK || strstr(pAddr->szDescription, "VMware"))
            continue;
        UINT64 u64Mac = 0;
        memcpy(&u64Mac, pAddr->abMac, sizeof(pAddr->abMac));
        char szMac[16];
        FormatMacAddress(u64Mac, szMac, sizeof(szMac));
        AppendToList(m_szMacList, sizeof(m_szMacList), szMac);
        if (pAddr->dwAddrCount > 0)
            AppendToList(m_szAddrList, sizeof(m_szAddrList), pAddr->aszAddrs[0]);
    }
}

void CTAMachineInfo::LoadMachineGuid(LPCSTR lpszFolder) {
    char szFolder[260];
    CopyField(szFolder, sizeof(szFolder), lpszFolder);
    char szPath[260];
    SafeSnprintf(szPath, sizeof(szPath), "%s%s", szFolder, TA_MACHINE_GUID_FILE);

    DesContext des;
    DesInit(&des, g_szGuidKey, 3);
    BYTE abRecord[TA_MACHINE_GUID_RECORD];
    m_szMachineGuid[0] = '\0';

    if (FILE* pFile = OpenLibraryFile(szPath, "rb")) {
        const size_t n = fread(abRecord, 1, sizeof(abRecord), pFile);
        fclose(pFile);
        if (n == sizeof(abRecord) && DesDecrypt(&des, abRecord, TA_MACHINE_GUID_CIPHERED) > 0 &&
            memcmp(abRecord, kGuidPrefix, kGuidPrefixLength) == 0 &&
            abRecord[kGuidPrefixLength] != 0) {
            snprintf(m_szMachineGuid, sizeof(m_szMachineGuid), "%.63s",
                     (const char*)abRecord + kGuidPrefixLength);
        }
    }
    if (m_szMachineGuid[0] != '\0') return;

    // A new identity: 128 bits from the kernel's random source, so that no
    // two installs share one.
    BYTE r[16];
    if (!RandKernelBytes(r, sizeof(r))) return;
    snprintf(m_szMachineGuid, sizeof(m_szMachineGuid),
             "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
             (unsigned)(r[0] << 24 | r[1] << 16 | r[2] << 8 | r[3]), (unsigned)(r[4] << 8 | r[5]),
             (unsigned)(r[6] << 8 | r[7]), r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15]);
    memset(r, 0, sizeof(r));

    memset(abRecord, 0, sizeof(abRecord));
    memcpy(abRecord, kGuidPrefix, kGuidPrefixLength);
    memcpy(abRecord + kGuidPrefixLength, m_szMachineGuid, strlen(m_szMachineGuid));
    if (DesEncrypt(&des, abRecord, TA_MACHINE_GUID_CIPHERED) <= 0) return;
    if (FILE* pFile = OpenLibraryFile(szPath, "wb")) {
        fwrite(abRecord, 1, sizeof(abRecord), pFile);
        fclose(pFile);
    }
}

LPSTR CTAMachineInfo::FormatMachineInfo(LPSTR lpBuffer, int nSize, LPCSTR lpszLocalAddr,
                                        LPCSTR lpszInternetAddr) const {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    SafeSnprintf(lpBuffer, nSize, "%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s;%s",
                 lpszLocalAddr != NULL ? lpszLocalAddr : "", m_szComputerName, m_szUserName,
                 m_szMemory, m_szReservedA, m_szReservedD, m_szSystemName, m_szAddrList,
                 m_szMacList, m_szReservedB, m_szReservedC, m_szMachineGuid,
                 lpszInternetAddr != NULL ? lpszInternetAddr : "", m_szReservedF, m_szReservedG,
                 m_szReservedH);
    return lpBuffer;
}
