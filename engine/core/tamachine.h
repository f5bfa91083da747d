// The machine information that describes this device to servers, and the
// machine identity kept in the file "system.uid".
#pragma once

#include "wintypes.h"

#define TA_MACHINE_GUID_FILE "system.uid"
#define TA_MACHINE_GUID_RECORD 260
#define TA_MACHINE_GUID_CIPHERED 240

// The key of the identity file's cipher (triple DES). Every install reads
// and writes its file with the same key, so it is a process-wide setting,
// set once at start-up before an engine is made. NULL or an empty text
// restores the default.
void TASetMachineGuidKey(LPCSTR lpszKey);
// The key in force (the default is 19 characters).
LPCSTR TAGetMachineGuidKey();

class CTAMachineInfo {
public:
    CTAMachineInfo();

    // Gathers the fields from the system: host, user and system names,
    // memory and the local interfaces. The GUID and reserved fields are
    // emptied.
    void BuildMachineInfo();
    // The same from given values (the interfaces are still the system's
    // table, GetLocalAddresses).
    void BuildFrom(LPCSTR lpszComputer, LPCSTR lpszUser, LPCSTR lpszSystem, UINT64 u64Memory);

    // Reads folder + "system.uid" and takes its GUID; when the file is
    // missing or holds none, makes a new GUID of 128 random bits and writes
    // the file (mode 0600). The GUID stays empty when no random bits could
    // be had.
    void LoadMachineGuid(LPCSTR lpszFolder);

    // The sixteen fields joined by ";" (no ";" at the end), cut to the
    // buffer. Returns the buffer.
    LPSTR FormatMachineInfo(LPSTR lpBuffer, int nSize, LPCSTR lpszLocalAddr,
                            LPCSTR lpszInternetAddr) const;

    char m_szComputerName[64];
    char m_szUserName[64];
    char m_szReservedA[64];
    char m_szMemory[64];  // MiB of physical memory
    char m_szSystemName[64];
    char m_szMacList[260];
    char m_szAddrList[260];
    char m_szReservedB[260];
    char m_szReservedC[32];
    char m_szReservedD[64];
    char m_szMachineGuid[64];
    char m_szReservedE[64];
    char m_szReservedF[128];
    char m_szReservedG[128];
    char m_szReservedH[128];
    BYTE m_bBIOS;  // "MachineInfo"/"BIOS" of the configuration
};
