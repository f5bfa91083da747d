// The serialized user record of a virtual RPC user, which every invoke
// carries and user-management pushes send back, and the flag update of
// session-management pushes.
#include <cstring>

#include "sequence.h"
#include "talog.h"
#include "tarpcuser.h"

void CTARpcUserInfo::SSManager(DWORD dwAdd, DWORD dwKeep, DWORD dwData1, DWORD dwData2) {
    TALog(TALOG_DETAIL, "CTARpcUserInfo::SSManager() 0x%08X, 0x%08X, 0x%08X, 0x%08X",
          (unsigned)dwAdd, (unsigned)dwKeep, (unsigned)dwData1, (unsigned)dwData2);
    m_dwFlags = (m_dwFlags & dwKeep) | dwAdd;
    m_dwData1 = dwData1;
    m_dwData2 = dwData2;
}

BOOL CTARpcUserInfo::SerializeUserW(LPBYTE pBuffer, DWORD cbCapacity, DWORD* pcbLength) {
    if (pBuffer == NULL) return FALSE;
    CSequence seq(pBuffer, cbCapacity, 0);
    seq.WriteString(m_szDevice);
    seq.Write(m_EthernetIp.bytes, 16);
    seq.Write(m_abMAC, 6);
    seq.WriteString(m_szBuildName);
    seq.Write(&m_wClientType, 2);
    seq.Write(&m_dwClientVer, 4);
    seq.Write(&m_wEntryPoint, 2);
    seq.Write(&m_bZoneID, 1);
    seq.Write(&m_dwUOrgID, 4);
    seq.WriteString(m_szUOrg);
    seq.WriteString(m_szUID);
    seq.Write(&m_dwRoleID, 4);
    seq.WriteString(m_szUName);
    seq.Write(&m_dwAccessCode, 4);
    seq.Write(m_InternetIp.bytes, 16);
    seq.Write(&m_dwServerID, 4);
    seq.Write(&m_dwSessionID, 4);
    seq.Write(&m_dwAPSocketID, 4);
    if (seq.IsOverflow()) return FALSE;
    if (pcbLength != NULL) *pcbLength = seq.GetLength();
    return TRUE;
}

BOOL CTARpcUserInfo::UnserializeUser(CSequence& seq, DWORD* pcbLength) {
    if (pcbLength != NULL) *pcbLength = seq.GetLength();
    // Each field is read in order; the first one missing ends the record.
    return seq.ReadString(m_szDevice, sizeof(m_szDevice)) && seq.Read(m_EthernetIp.bytes, 16) &&
           seq.Read(m_abMAC, 6) && seq.ReadString(m_szBuildName, sizeof(m_szBuildName)) &&
           seq.Read(&m_wClientType, 2) && seq.Read(&m_dwClientVer, 4) &&
           seq.Read(&m_wEntryPoint, 2) && seq.Read(&m_bZoneID, 1) && seq.Read(&m_dwUOrgID, 4) &&
           seq.ReadString(m_szUOrg, sizeof(m_szUOrg)) && seq.ReadString(m_szUID, sizeof(m_szUID)) &&
           seq.Read(&m_dwRoleID, 4) && seq.ReadString(m_szUName, sizeof(m_szUName)) &&
           seq.Read(&m_dwAccessCode, 4) && seq.Read(m_InternetIp.bytes, 16) &&
           seq.Read(&m_dwServerID, 4) && seq.Read(&m_dwSessionID, 4);
}
