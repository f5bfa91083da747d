// CTcPeer: the server profile that the server-info exchange fills, its
// reload from the host file, the server strings and the patch archive.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "bytereader.h"
#include "clock/clock.h"
#include "codepage.h"
#include "safevcrt.h"
#include "safevcrt_net.h"
#include "safevcrt_time.h"
#include "tcbytes.h"
#include "tccachenames.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcitems.h"
#include "tcjob.h"
#include "polymer.h"
#include "tcpeer.h"
#include "tctexts.h"
#include "unzip.h"

namespace {

// Extension items of the server-info answer.
enum {
    kItemPublicHost = 3,
    kItemList0 = 4,
    kItemList1 = 5,
    kItemServerKey = 6,
    kItemList2 = 7,
    kItemText8 = 8,
    kItemText9 = 9,
    kItemText10 = 10,
    kItemBlob = 14,
    kItemNotice = 22,
    kItemName = 24,
    kItemPatch = 28,
    kItemSignature = 29,
    kItemServerTime = 30,
    kItemValue1 = 31,
    kItemValue2 = 32,
    kItemSourceCP = 33,
    kItemTargetCP = 34,
};

}  // namespace

void TcResetProfile(TCSERVERPROFILE* p) {
    memset(p, 0, sizeof(*p));
    p->bAddressMode = 1;
    p->abCaps[0] = 2;
    p->wFlags = 0x0010;
}

void CTcPeer::LoadServerProfile(UINT* pnSource, UINT* pnTarget) {
    CTcCliModel* pModel = GetCliModel();
    const UINT nDefault = pModel != NULL ? pModel->GetDefaultServerCodePage() : 936;
    *pnSource = *pnTarget = nDefault;
    {
        CAutoLock lock(&m_lock);
        memset(&m_PublicAddr, 0, sizeof(m_PublicAddr));
        TcResetProfile(&m_Profile);
    }
    SetPKI(0, 2, 0, 0, 0, 0, 0, NULL);
    SetSessionKey(NULL, 0);
    SetKeyPair(NULL, NULL);
    SetServerKeyData(NULL, 0);
    // Lists, host information, server key data and text block.
    TakeUpHostCache();
    if (pModel == NULL) return;
    CTcCacheStorage* pStore = OpenHostFile(pModel);
    if (pStore == NULL) return;
    *pnSource = pStore->GetDword(TCCACHE_CODEPAGE1, nDefault);
    *pnTarget = pStore->GetDword(TCCACHE_CODEPAGE2, nDefault);
    pModel->CloseCacheStorage(pStore);
}

void CTcPeer::SetServerStrings(CTcJob* pJob, DWORD dwNumberA, DWORD dwNumberB, LPCSTR lpszText8,
                               LPCSTR lpszText9, LPCSTR lpszText10) {
    CTcClient* pClient = pJob != NULL ? pJob->GetTcClient() : NULL;
    CTcCliModel* pModel = GetCliModel();
    {
        CAutoLock lock(&m_lock);
        m_dwHostVersion = dwNumberA;
        m_dwHostSecond = dwNumberB;
    }
    if (lpszText8 != NULL) {
        LPCSTR aTexts[3] = {lpszText8, lpszText9 != NULL ? lpszText9 : "",
                            lpszText10 != NULL ? lpszText10 : ""};
        StoreHostInfo(dwNumberA, dwNumberB, aTexts[0], aTexts[1], aTexts[2]);
        const UINT nFrom = pClient != NULL  ? pClient->GetServerCodePage(0)
                           : pModel != NULL ? pModel->GetDefaultServerCodePage()
                                            : 936;
        const UINT nTo = pModel != NULL ? pModel->GetLocalCodePage() : 936;
        CAutoLock lock(&m_lock);
        for (int i = 0; i < TCPEER_HOST_TEXTS; ++i) {
            snprintf(m_aszHostTexts[i], sizeof(m_aszHostTexts[i]), "%s", aTexts[i]);
            ConvertChineseScript(m_aszHostTexts[i], sizeof(m_aszHostTexts[i]), nFrom, nTo, 0);
        }
    }
    if (pClient != NULL && pModel != NULL) {
        TCSERVERINFO info;
        info.bHasNumberA = dwNumberA != 0;
        info.dwNumberA = dwNumberA;
        info.dwNumberB = dwNumberB;
        for (int i = 0; i < 3; ++i) info.apszTexts[i] = m_aszHostTexts[i];
        pModel->ReportJob(TCEVENT_SERVER_INFO, pClient, pJob, 0, &info);
    }
}

namespace {

// Writes the patch archive into the cache folder and, when unpacking is
// allowed, unpacks it there through the zip reader (absolute names and ".."
// refused, every entry's CRC checked) into a staging folder that replaces
// the previous patch folder only when the whole archive was unpacked.
void TakePatch(CTcCliModel* pModel, LPCSTR lpszHost, DWORD dwPort, const BYTE* lpData,
               DWORD cbData) {
    LPCSTR lpszFolder = pModel->GetCacheFolder();
    if (lpszFolder == NULL || lpszFolder[0] == 0) return;
    char szName[300], szZip[600], szStage[600], szTarget[600];
    snprintf(szName, sizeof(szName), "PATCH-%s(%d)", lpszHost, (int)dwPort);
    // The host text comes from the connection; it never names a folder.
    for (char* p = szName; *p != 0; ++p)
        if (*p == '/' || *p == '\\') *p = '_';
    snprintf(szZip, sizeof(szZip), "%s%s.ZIP", lpszFolder, szName);
    FILE* f = fopen(szZip, "wb");
    if (f == NULL) return;
    const BOOL bWritten = fwrite(lpData, 1, cbData, f) == cbData;
    fclose(f);
    if (!bWritten || !pModel->GetSettings().bUnpackPatch) return;
    snprintf(szStage, sizeof(szStage), "%s%s.new/", lpszFolder, szName);
    snprintf(szTarget, sizeof(szTarget), "%s%s/", lpszFolder, szName);
    if (access(szStage, F_OK) == 0) return;  // a previous unpack was left: not touched
    mkdir(szStage, 0700);
    if (!UnzipToFolder(szZip, szStage)) return;
    // The staging folder becomes the patch folder; an older one is kept
    // aside under ".old" rather than deleted.
    char szOld[600];
    snprintf(szOld, sizeof(szOld), "%s%s.old", lpszFolder, szName);
    szTarget[strlen(szTarget) - 1] = 0;
    szStage[strlen(szStage) - 1] = 0;
    if (access(szTarget, F_OK) == 0) {
        if (access(szOld, F_OK) == 0) return;
        if (rename(szTarget, szOld) != 0) return;
    }
    rename(szStage, szTarget);
}

}  // namespace

// What a server-info answer says, read from its body before any of it is
// applied.
struct TcServerInfoAnswer {
    const BYTE* lpBody;  // at least 44 bytes
    DWORD cbBody;
    CPolymer items;
    DWORD dwSource;  // code pages of the answer's texts
    DWORD dwTarget;
    UINT nLocal;
    TCSERVERPROFILE profile;  // the profile the answer gives
};

void CTcPeer::ReadServerInfo(const BYTE* lpBody, DWORD cbBody, TcServerInfoAnswer* pAnswer) {
    CTcCliModel* pModel = GetCliModel();
    pAnswer->lpBody = lpBody;
    pAnswer->cbBody = cbBody;
    CByteReader body(lpBody, cbBody);
    const DWORD cbExt = body.U32At(40);
    CPolymer& items = pAnswer->items;
    if (cbExt > cbBody - 44 || !TcAttachItems(&items, lpBody + 44, cbExt)) {
        // A damaged container: its items read as missing.
        CLIBVERIFY_AT(__FILE__, __LINE__, cbExt == 0, "m_Polymer.Attach()");
        items.Attach(NULL, 0, 0);
    }
    const UINT nDefault = pModel->GetDefaultServerCodePage();
    pAnswer->dwSource = pAnswer->dwTarget = nDefault;
    TcItemDword(items, kItemSourceCP, &pAnswer->dwSource);
    TcItemDword(items, kItemTargetCP, &pAnswer->dwTarget);
    pAnswer->nLocal = pModel->GetLocalCodePage();
    TCSERVERPROFILE& profile = pAnswer->profile;
    {
        CAutoLock lock(&m_lock);
        profile = m_Profile;
    }
    // Clock and server values. The offset is taken modulo 2^64 so that a
    // server time far off the clock cannot overflow the subtraction.
    UINT64 u64Time = 0;
    profile.tmClockOffset = TcItemQword(items, kItemServerTime, &u64Time)
                                ? (INT64)(u64Time - (UINT64)(clib::ClockWallMillis() / 1000))
                                : 0;
    profile.adwServerValues[0] = profile.adwServerValues[1] = 0;
    TcItemDword(items, kItemValue1, &profile.adwServerValues[0]);
    TcItemDword(items, kItemValue2, &profile.adwServerValues[1]);
    // Names: the body's (11 bytes) cut to 10 and 63, item 24 replacing the
    // long one.
    char szBodyName[12];
    memcpy(szBodyName, lpBody + 6, 11);
    szBodyName[11] = 0;
    snprintf(profile.szShortName, sizeof(profile.szShortName), "%.10s", szBodyName);
    snprintf(profile.szName, sizeof(profile.szName), "%s", szBodyName);
    TcItemText(items, kItemName, profile.szName, sizeof(profile.szName), 63);
    if (!items.HasItem(kItemName))
        snprintf(profile.szName, sizeof(profile.szName), "%s", szBodyName);
    ConvertChineseScript(profile.szShortName, sizeof(profile.szShortName), pAnswer->dwSource,
                         pAnswer->nLocal, 0);
    ConvertChineseScript(profile.szName, sizeof(profile.szName), pAnswer->dwSource, pAnswer->nLocal,
                         0);
    // Address mode and the public host of the address query.
    profile.bAddressMode = lpBody[17];
    profile.szPublicHost[0] = 0;
    profile.wPublicPort = 0;
    char szHostPort[300];
    if (TcItemText(items, kItemPublicHost, szHostPort, sizeof(szHostPort), -1)) {
        char* pColon = strchr(szHostPort, ':');
        if (pColon != NULL && strchr(pColon + 1, ':') == NULL) {
            *pColon = 0;
            snprintf(profile.szPublicHost, sizeof(profile.szPublicHost), "%.255s", szHostPort);
            profile.wPublicPort = (WORD)atoi(pColon + 1);
        }
    }
    profile.wBranch = body.U16At(4);
    // Capabilities.
    memcpy(profile.abCaps, lpBody + 18, 6);
    profile.bKeyFlags = lpBody[24];
    profile.bKeySize = lpBody[25];
    profile.bSessionMode = lpBody[26];
    profile.bFourth = lpBody[27];
    profile.bDigestFlags = lpBody[28];
    profile.bDigestType = lpBody[29];
    profile.wFlags = body.U16At(30);
}

BOOL CTcPeer::CheckServerSignature(CTcJob* pJob, const TcServerInfoAnswer& answer) {
    CTcCliModel* pModel = GetCliModel();
    if (!pModel->GetSettings().bHasCertificate) return TRUE;
    const BYTE* lpSignature = NULL;
    DWORD cbSignature = 0;
    if (!TcItemBytes(answer.items, kItemSignature, &lpSignature, &cbSignature)) {
        if (pJob != NULL) pJob->FailWithCode(TCJOBERR_NO_SIGNATURE, "%s", TCTEXT_NO_SIGNATURE);
        return FALSE;
    }
    // The signature covers the server key data the peer is to use: the
    // answer's own when it brings one, else the one cached for the host.
    CTcClient* pClient = pJob != NULL ? pJob->GetTcClient() : NULL;
    const DWORD dwQsid = pClient != NULL ? pClient->m_dwQsid : 0;
    const BYTE* lpKey = NULL;
    DWORD cbKey = 0;
    CTcCacheStorage* pStore = NULL;
    if (!TcItemBytes(answer.items, kItemServerKey, &lpKey, &cbKey)) {
        pStore = OpenHostFile(pModel);
        if (pStore != NULL) {
            lpKey = pStore->GetItem(TCHOST_SERVER_KEY);
            cbKey = pStore->GetItemSize(TCHOST_SERVER_KEY);
        }
    }
    const BOOL bVerified =
        pModel->VerifyServerSignature(dwQsid, answer.profile.szShortName, cbKey != 0 ? lpKey : NULL,
                                      cbKey, lpSignature, cbSignature);
    if (pStore != NULL) pModel->CloseCacheStorage(pStore);
    if (!bVerified && pJob != NULL)
        pJob->FailWithCode(TCJOBERR_BAD_SIGNATURE, "%s", TCTEXT_BAD_SIGNATURE);
    return bVerified;
}

void CTcPeer::ApplyCodePages(CTcClient* pClient, const TcServerInfoAnswer& answer) {
    if (pClient != NULL) pClient->SetServerCodePages(answer.dwSource, answer.dwTarget);
    CTcCliModel* pModel = GetCliModel();
    CTcCacheStorage* pStore = OpenHostFile(pModel);
    if (pStore == NULL) return;
    // A host file without code pages holds texts of the default one: the
    // same pages need no writing.
    const UINT nDefault = pModel->GetDefaultServerCodePage();
    if (pStore->GetDword(TCCACHE_CODEPAGE1, nDefault) != answer.dwSource ||
        pStore->GetDword(TCCACHE_CODEPAGE2, nDefault) != answer.dwTarget) {
        pStore->SetDword(TCCACHE_CODEPAGE1, answer.dwSource);
        pStore->SetDword(TCCACHE_CODEPAGE2, answer.dwTarget);
    }
    pModel->CloseCacheStorage(pStore);
}

IPV6ADDR CTcPeer::ApplyPublicAddress(CTcClient* pClient, const TcServerInfoAnswer& answer) {
    // As the server saw it, or the one the process's public-address query
    // found when that is public.
    const DWORD dwAddr = CByteReader(answer.lpBody, answer.cbBody).U32At(0);
    IPV6ADDR addr = IPv4ToIPv6Addr(&dwAddr);
    if (answer.profile.bAddressMode == 2)
        GetCliModel()->StartPublicAddressQuery(pClient, answer.profile.szPublicHost,
                                               answer.profile.wPublicPort);
    IPV6ADDR remembered;
    if (CTcCliModel::GetRememberedPublicAddress(&remembered) && IsPublicAddress(remembered))
        addr = remembered;
    return addr;
}

void CTcPeer::ApplyServerLists(const TcServerInfoAnswer& answer) {
    static const BYTE kListItems[TCPEER_SERVER_LISTS] = {kItemList0, kItemList1, kItemList2};
    // The second list comes only from servers without the second-format
    // flag; one that sends both is reported, and its list still kept.
    if (answer.items.HasItem(kItemList2))
        CLIBVERIFY_AT(__FILE__, __LINE__, (answer.lpBody[28] & 0x20) == 0, "!m_bScInfo2Supported");
    for (int i = 0; i < TCPEER_SERVER_LISTS; ++i) {
        const BYTE* lpItem = NULL;
        DWORD cbItem = 0;
        if (TcItemBytes(answer.items, kListItems[i], &lpItem, &cbItem))
            TakeServerList(i, lpItem, cbItem, answer.dwSource, answer.nLocal);
    }
}

void CTcPeer::ApplyProtection(const TcServerInfoAnswer& answer) {
    const BYTE* lpBody = answer.lpBody;
    SetPKI(lpBody[24] >> 6, lpBody[25], lpBody[26], lpBody[27], lpBody[28] & 1,
           (lpBody[28] >> 1) & 1, lpBody[29], NULL);
    SetSessionKey(NULL, 0);
    const BYTE* lpItem = NULL;
    DWORD cbItem = 0;
    if (TcItemBytes(answer.items, kItemServerKey, &lpItem, &cbItem)) {
        SetServerKeyData(NULL, 0);
        if (cbItem != 0) SetServerKeyData(lpItem, cbItem);
        CTcCliModel* pModel = GetCliModel();
        CTcCacheStorage* pStore = OpenHostFile(pModel);
        if (pStore != NULL) {
            pStore->SetItem(TCHOST_SERVER_KEY, lpItem, cbItem);
            pModel->CloseCacheStorage(pStore);
        }
    }
    SetKeyPair(NULL, NULL);
}

int CTcPeer::ApplyServerInfo(CTcJob* pJob, const BYTE* lpBody, DWORD cbBody) {
    CTcCliModel* pModel = GetCliModel();
    CTcClient* pClient = pJob != NULL ? pJob->GetTcClient() : NULL;
    if (pModel == NULL || lpBody == NULL || cbBody < 44) {
        // "数据解包错误。"
        if (pJob != NULL)
            pJob->FailWithCode(TCERR_UNPACK, "%s",
                               "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xB4\xED\xCE\xF3\xA1\xA3");
        return 0;
    }
    TcServerInfoAnswer answer;
    ReadServerInfo(lpBody, cbBody, &answer);
    // An answer whose signature fails is not applied at all: its key data,
    // lists, code pages and patch would otherwise stay in the host file and
    // the cache folder for the next connection to trust.
    if (!CheckServerSignature(pJob, answer)) return 0;
    ApplyCodePages(pClient, answer);
    const IPV6ADDR addr = ApplyPublicAddress(pClient, answer);
    ApplyServerLists(answer);
    const CPolymer& items = answer.items;
    // Notice, then the client's entry dictionaries.
    if (pClient != NULL) {
        char szNotice[4096];
        TcItemText(items, kItemNotice, szNotice, sizeof(szNotice), 4095);
        ConvertChineseScript(szNotice, sizeof(szNotice), answer.dwSource, answer.nLocal, 0);
        pModel->ReportJob(TCEVENT_SERVER_NOTICE, pClient, pJob, (lpBody[28] & 0x08) != 0, szNotice);
        pClient->LoadEntryCache();
    }
    ApplyProtection(answer);
    {
        CAutoLock lock(&m_lock);
        m_Profile = answer.profile;
        m_PublicAddr = addr;
    }
    const BYTE* lpItem = NULL;
    DWORD cbItem = 0;
    if (TcItemBytes(items, kItemBlob, &lpItem, &cbItem)) SetTextBlock(lpItem, cbItem);
    // Server strings.
    char aszTexts[3][260];
    BOOL bText8 = TcItemText(items, kItemText8, aszTexts[0], sizeof(aszTexts[0]), -1);
    TcItemText(items, kItemText9, aszTexts[1], sizeof(aszTexts[1]), -1);
    TcItemText(items, kItemText10, aszTexts[2], sizeof(aszTexts[2]), -1);
    CByteReader body(lpBody, cbBody);
    SetServerStrings(pJob, body.U32At(36), body.U32At(32), bText8 ? aszTexts[0] : NULL, aszTexts[1],
                     aszTexts[2]);
    // Patch archive.
    if (pClient != NULL && TcItemBytes(items, kItemPatch, &lpItem, &cbItem) && cbItem != 0) {
        char szHost[sizeof(m_szHostAddress)];
        const DWORD dwPort = CopyDestination(szHost, sizeof(szHost));
        TakePatch(pModel, szHost, dwPort, lpItem, cbItem);
    }
    return 1;
}
