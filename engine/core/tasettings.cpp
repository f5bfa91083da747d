#include "tasettings.h"

#include <cstring>

#include "skepkeystore.h"

namespace {

const LONG kTasettingsMaxPeerUnitsPerBlock = 149;

void ReadString(CXMLProfileSection& s, LPCSTR lpszGroup, LPCSTR lpszKey, char* pBuffer, int nSize) {
    s.GetString(lpszGroup, lpszKey, pBuffer, nSize, "");
}

}  // namespace

void TADefaultSettings(TAENGINESETTINGS* p) {
    memset(p, 0, sizeof(*p));
    p->nThreadNum = 1;
    p->nJobTimeout = 15000;
    p->nMaxPeer = -1;
    p->nMinUnit = 16;
    p->bNodelay = 1;
    p->nReqSegmentSize = 4096;
    p->nAckSegmentSize = 0xFFFFFFFFu;
    p->proxy.wPort = 80;
    p->proxy.bDNS = 1;
    p->zavProxy.wPort = 443;
    p->dwCompressMinSize = 1024;
    p->dwCreateTimeout = 10000;
    p->dwBalanceTimeout = 8000;
    p->dwTransactionTimeout = 10000;
    p->nMaxQueueDepth = -1;
    p->nHeartBeatTimeSpan = 30;
    p->bOnIdle = 1;
    p->nTimeLimit = 8000;
    snprintf(p->szKeyStoreKey, sizeof(p->szKeyStoreKey), "%s", SKEP_DEFAULT_KEYSTORE_KEY);
    snprintf(p->szPeerBlowfishKey, sizeof(p->szPeerBlowfishKey), "%s",
             TA_DEFAULT_PEER_BLOWFISH_KEY);
    snprintf(p->sz5xhStoreKey, sizeof(p->sz5xhStoreKey), "%s", TA_DEFAULT_5XH_STORE_KEY);
}

CXMLProfileSection TAFindSettingsSection(CXMLProfile* pProfile, LPCSTR lpszSection) {
    if (pProfile == NULL || lpszSection == NULL) return CXMLProfileSection(NULL, NULL, NULL);
    CXML* pDoc = pProfile->GetDocument();
    HXMLNODE hRoot = pProfile->GetRoot();
    if (pDoc != NULL && hRoot != NULL && strcmp(pDoc->GetNodeName(hRoot), lpszSection) == 0)
        return pProfile->GetRootSection();
    char szPath[300];
    snprintf(szPath, sizeof(szPath), "//%s", lpszSection);
    return pProfile->GetSectionByPath(szPath, 0);
}

void TAReadSettings(CXMLProfileSection& s, TAENGINESETTINGS* p) {
    TADefaultSettings(p);
    if (s.GetElement() == NULL) return;
    s.GetUInt("CoreThread", "ThreadNum", &p->nThreadNum, 1);
    s.GetLong("CoreTimeout", "JobTimeout", &p->nJobTimeout, 15000);
    s.GetLong("Memory", "MaxPeer", &p->nMaxPeer, -1);
    s.GetLong("Memory", "MinUnit", &p->nMinUnit, 16);
    s.GetBool("TCP", "Linger", &p->bLinger, 0);
    s.GetBool("TCP", "ReuseAddr", &p->bReuseAddr, 0);
    s.GetBool("TCP", "Nodelay", &p->bNodelay, 1);
    s.GetUInt("TCP", "SlidWindowSize", &p->nSlidWindowSize, 0);
    s.GetUInt("Packet", "ReqSegmentSize", &p->nReqSegmentSize, 4096);
    s.GetUInt("Packet", "AckSegmentSize", &p->nAckSegmentSize, 0xFFFFFFFFu);
    s.GetDword("Proxy", "Type", &p->proxy.dwType, 0);
    ReadString(s, "Proxy", "Server", p->proxy.szServer, 32);
    s.GetWord("Proxy", "Port", &p->proxy.wPort, 80);
    s.GetBool("Proxy", "Authorization", &p->proxy.bAuthorization, 0);
    ReadString(s, "Proxy", "Username", p->proxy.szUsername, 32);
    ReadString(s, "Proxy", "Password", p->proxy.szPassword, 32);
    ReadString(s, "Proxy", "Domain", p->proxy.szDomain, 128);
    s.GetBool("Proxy", "DNS", &p->proxy.bDNS, 1);
    ReadString(s, "Proxy", "Exclude", p->proxy.szExclude, 260);
    s.GetDword("ZavProxy", "Type", &p->zavProxy.dwType, 0);
    ReadString(s, "ZavProxy", "Server", p->zavProxy.szServer, 32);
    s.GetWord("ZavProxy", "Port", &p->zavProxy.wPort, 443);
    s.GetDword("Compress", "Mode", &p->dwCompressMode, 0);
    s.GetDword("Compress", "MinSize", &p->dwCompressMinSize, 1024);
    s.GetDword("Timeout", "Create", &p->dwCreateTimeout, 10000);
    s.GetDword("Timeout", "Balance", &p->dwBalanceTimeout, 8000);
    s.GetDword("Timeout", "Transaction", &p->dwTransactionTimeout, 10000);
    s.GetLong("Core", "MaxQueueDepth", &p->nMaxQueueDepth, -1);
    s.GetLong("HeartBeat", "TimeSpan", &p->nHeartBeatTimeSpan, 30);
    s.GetBool("HeartBeat", "InetDebug", &p->bInetDebug, 0);
    s.GetBool("HeartBeat", "OnIdle", &p->bOnIdle, 1);
    s.GetBool("HeartBeat", "JustNoQueue", &p->bJustNoQueue, 0);
    s.GetBool("Balance", "UseMT", &p->bUseMT, 0);
    s.GetBool("Balance", "JustNet", &p->bJustNet, 0);
    s.GetLong("Balance", "TimeLimit", &p->nTimeLimit, 8000);
    s.GetLong("Balance", "ReachLimit", &p->nReachLimit, 0);
    s.GetBool("Balance", "ByEPID", &p->bByEPID, 0);
    s.GetBool("Balance", "SSLBalance", &p->bSSLBalance, 0);
    s.GetBool("DAVAV", "Enable", &p->bDavavEnable, 0);
    if (p->bDavavEnable) {
        ReadString(s, "DAVAV", "HomePath", p->szDavavHomePath, 260);
        ReadString(s, "DAVAV", "WorkPath", p->szDavavWorkPath, 260);
        ReadString(s, "DAVAV", "Uorg", p->szDavavUorg, 260);
        ReadString(s, "DAVAV", "UID", p->szDavavUID, 260);
        s.GetBool("DAVAV", "HasCertificate", &p->bDavavCertificate, 0);
    }
    s.GetString("LocalKey", "StoreKey", p->szKeyStoreKey, sizeof(p->szKeyStoreKey),
                SKEP_DEFAULT_KEYSTORE_KEY);
    s.GetBool("Security", "AllowUnsignedServer", &p->bAllowUnsignedServer, 0);
    s.GetString("Peer", "BlowfishKey", p->szPeerBlowfishKey, sizeof(p->szPeerBlowfishKey),
                TA_DEFAULT_PEER_BLOWFISH_KEY);
    s.GetString("HTTP5X", "StoreKey", p->sz5xhStoreKey, sizeof(p->sz5xhStoreKey),
                TA_DEFAULT_5XH_STORE_KEY);
}

BOOL TALoadSettingsFromText(LPCSTR lpszText, int nLength, LPCSTR lpszSection,
                            TAENGINESETTINGS* pSettings) {
    TADefaultSettings(pSettings);
    if (lpszText == NULL || nLength <= 0) return FALSE;
    CXML doc(lpszSection != NULL ? lpszSection : "TAEngine", 936);
    if (!doc.LoadFromBuffer(lpszText, nLength, 936)) return FALSE;
    CXMLProfile profile(&doc, TRUE, 0);
    CXMLProfileSection section = TAFindSettingsSection(&profile, lpszSection);
    TAReadSettings(section, pSettings);
    return TRUE;
}

LONG TAPeerUnitsPerBlock(const TAENGINESETTINGS* pSettings) {
    const LONG n = pSettings->nMinUnit;
    return n < kTasettingsMaxPeerUnitsPerBlock ? n : kTasettingsMaxPeerUnitsPerBlock;
}
