// The machine identity file "system.uid" of any content. With the first
// byte even the rest is the file as it is; with it odd the rest is
// enciphered here with the identity key into a record of the file's size,
// so that the deciphered bytes reach the reader. Either way the identity
// read or made must be a terminated text of the field, and a new identity
// must have been written so that the next start reads the same one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tamachine.h"
#include "tdes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::string& strFolder = fuzzscratch::Folder();
    const std::string strFile = strFolder + TA_MACHINE_GUID_FILE;
    std::vector<BYTE> file(data + 1, data + size);
    if (data[0] & 1) {
        file.resize(TA_MACHINE_GUID_RECORD, 0);
        DesContext des;
        DesInit(&des, TAGetMachineGuidKey(), 3);
        DesEncrypt(&des, file.data(), TA_MACHINE_GUID_CIPHERED);
    }
    if (!fuzzscratch::WriteFile(strFile, file.data(), file.size())) abort();

    CTAMachineInfo machine;
    machine.LoadMachineGuid(strFolder.c_str());
    const char* pGuid = machine.m_szMachineGuid;
    if (memchr(pGuid, '\0', sizeof(machine.m_szMachineGuid)) == nullptr) abort();
    if (pGuid[0] == '\0') return 0;  // no random bits to be had

    // The identity stays: read again, the file gives the same one.
    CTAMachineInfo again;
    again.LoadMachineGuid(strFolder.c_str());
    if (strcmp(again.m_szMachineGuid, pGuid) != 0) abort();
    char szInfo[1024];
    machine.FormatMachineInfo(szInfo, sizeof(szInfo), "127.0.0.1", nullptr);
    if (strstr(szInfo, pGuid) == nullptr) abort();
    return 0;
}
