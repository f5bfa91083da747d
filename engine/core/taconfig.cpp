#include "taconfig.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "gnu2win.h"
#include "mt.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "talog.h"

namespace {

// Longest text of a profile value ("Path" items).
const int kMaxValueText = 511;
const DWORD kEngineVersion = 10100010;

// The children of a parent that bear a name, in document order.
template <class F>
void ForEachChild(CXML* pDoc, HXMLNODE hParent, LPCSTR lpszName, F f) {
    if (hParent == NULL) return;
    for (HXMLNODE h = pDoc->GetFirstChild(hParent); h != NULL; h = pDoc->GetNextSibling(h)) {
        const DWORD nType = pDoc->GetNodeType(h);
        if ((nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY) &&
            strcmp(pDoc->GetNodeName(h), lpszName) == 0)
            f(h);
    }
}

HXMLNODE FirstChild(CXML* pDoc, HXMLNODE hParent, LPCSTR lpszName) {
    HXMLNODE hFound = NULL;
    ForEachChild(pDoc, hParent, lpszName, [&](HXMLNODE h) {
        if (hFound == NULL) hFound = h;
    });
    return hFound;
}

// A profile value: the "Val" of element lpszKey inside element lpszGroup
// inside the top element; NULL when any of them is missing.
LPCSTR ProfileValue(CXML* pDoc, HXMLNODE hTop, LPCSTR lpszGroup, LPCSTR lpszKey) {
    HXMLNODE hKey = FirstChild(pDoc, FirstChild(pDoc, hTop, lpszGroup), lpszKey);
    return hKey != NULL ? pDoc->GetAttributeValue(hKey, "Val") : NULL;
}

DWORD ProfileNumber(CXML* pDoc, HXMLNODE hTop, LPCSTR lpszGroup, LPCSTR lpszKey, DWORD dwDefault) {
    LPCSTR lpsz = ProfileValue(pDoc, hTop, lpszGroup, lpszKey);
    return lpsz != NULL ? TextToUInt(lpsz) : dwDefault;
}

BYTE ProfileFlag(CXML* pDoc, HXMLNODE hTop, LPCSTR lpszGroup, LPCSTR lpszKey, BYTE bDefault) {
    LPCSTR lpsz = ProfileValue(pDoc, hTop, lpszGroup, lpszKey);
    return lpsz != NULL ? (TextToBool(lpsz) ? 1 : 0) : bDefault;
}

// Copies a profile value (or the default) cut to nSize - 1 characters.
void ProfileText(CXML* pDoc, HXMLNODE hTop, LPCSTR lpszGroup, LPCSTR lpszKey, char* pBuffer,
                 int nSize, LPCSTR lpszDefault) {
    LPCSTR lpsz = ProfileValue(pDoc, hTop, lpszGroup, lpszKey);
    SafeSnprintf(pBuffer, nSize, "%s", lpsz != NULL ? lpsz : lpszDefault);
}

BOOL IsYes(LPCSTR lpsz) { return lpsz != NULL && strcasecmp(lpsz, "YES") == 0; }

void AssignIfPresent(CClibString& str, LPCSTR lpsz) {
    if (lpsz != NULL) str.Assign(lpsz);
}

// Reads the hosts of one "Cluster" element into the cluster.
void ReadHosts(CXML* pDoc, HXMLNODE hCluster, CTACluster* pCluster) {
    ForEachChild(pDoc, hCluster, "Host", [&](HXMLNODE hHost) {
        LPCSTR lpszID = pDoc->GetAttributeValue(hHost, "ID");
        if (lpszID == NULL) return;
        CTAHost* pHost = pCluster->AddHost(TextToUInt(lpszID));
        if (pHost == NULL) return;  // a repeated ID
        AssignIfPresent(pHost->m_strName, pDoc->GetAttributeValue(hHost, "Name"));
        AssignIfPresent(pHost->m_strAddr, pDoc->GetAttributeValue(hHost, "Addr"));
        pHost->m_wPort = (WORD)TAConfigNumber(pDoc, hHost, "Port", pHost->m_wPort);
        pHost->m_dwWeightFactor = TAConfigNumber(pDoc, hHost, "WeightFactor", 0);
        pHost->m_dwCN = TAConfigNumber(pDoc, hHost, "CN", pHost->m_dwCN);
        AssignIfPresent(pHost->m_strYYS, pDoc->GetAttributeValue(hHost, "YYS"));
        AssignIfPresent(pHost->m_strAddrIPV6, pDoc->GetAttributeValue(hHost, "AddrIPV6"));
        pHost->m_bUseIPV6 = TAConfigFlag(pDoc, hHost, "UseIPV6", pHost->m_bUseIPV6);
    });
}

// The clusters of the first "ClusterGroup". At creation a repeated ID is
// skipped; through "ConfigXml" it replaces the earlier cluster.
void ReadClusters(CXML* pDoc, HXMLNODE hTop, CTAClusterList* pClusters, BOOL bReplace) {
    if (pClusters == NULL) return;
    ForEachChild(pDoc, FirstChild(pDoc, hTop, "ClusterGroup"), "Cluster", [&](HXMLNODE hCluster) {
        LPCSTR lpszID = pDoc->GetAttributeValue(hCluster, "ID");
        if (lpszID == NULL) return;
        // The cluster is filled under the list's lock so that no reader sees
        // it half made.
        CAutoLock lock(&pClusters->m_lock);
        CTACluster* pCluster = pClusters->AddCluster(TextToUInt(lpszID), bReplace);
        if (pCluster == NULL) return;
        AssignIfPresent(pCluster->m_strName, pDoc->GetAttributeValue(hCluster, "Name"));
        pCluster->m_dwDefHost = TAConfigNumber(pDoc, hCluster, "DefHost", TA_ID_NONE);
        pCluster->m_bBalance = IsYes(pDoc->GetAttributeValue(hCluster, "Balance")) ? 1 : 0;
        if (!bReplace)
            pCluster->m_bSSLBalance =
                IsYes(pDoc->GetAttributeValue(hCluster, "SSLBalance")) ? 1 : 0;
        ReadHosts(pDoc, hCluster, pCluster);
    });
}

void ReadLog(CXML* pDoc, HXMLNODE hTop, LPCSTR lpszLogFolder) {
    if (ProfileNumber(pDoc, hTop, "Log", "On", 0) == 0) return;
    const DWORD dwLevel = ProfileNumber(pDoc, hTop, "Log", "Level", TALOG_DETAIL);
    const BYTE bFlush = ProfileFlag(pDoc, hTop, "Log", "Flush", 0);
    char szPath[kMaxValueText + 1];
    ProfileText(pDoc, hTop, "Log", "Path", szPath, sizeof(szPath), "");
    char szFull[1024] = "";
    if (szPath[0] != '\0')
        SafeSnprintf(szFull, sizeof(szFull), "%s%s", lpszLogFolder != NULL ? lpszLogFolder : "",
                     szPath);
    TALogOpen(szFull, dwLevel, bFlush);
}

void ReadCertRoots(CXML* pDoc, HXMLNODE hTop, const TACONFIGTARGET& target) {
    LPCSTR lpszWork = target.lpszWorkFolder != NULL ? target.lpszWorkFolder : "";
    ForEachChild(pDoc, FirstChild(pDoc, hTop, "CertRoot"), "Root", [&](HXMLNODE hRoot) {
        LPCSTR lpszPath = pDoc->GetAttributeValue(hRoot, "Path");
        if (lpszPath == NULL) return;
        char szFolder[MAX_PATH];
        SafeSnprintf(szFolder, sizeof(szFolder), "%s%s", lpszWork, lpszPath);
        if (target.pHooks != NULL) target.pHooks->AppendRootCertFromDir(szFolder);
        TALog(TALOG_DETAIL, "AppendRootCertFromDir, %s:%s", lpszWork, szFolder);
        LPCSTR lpszName = pDoc->GetAttributeValue(hRoot, "Name");
        if (lpszName == NULL) return;
        char szFile[MAX_PATH];
        SafeSnprintf(szFile, sizeof(szFile), "%s%s", szFolder, lpszName);
        const BOOL bOk = target.pHooks != NULL && target.pHooks->AppendRootCertFromFile(szFile);
        TALog(TALOG_DETAIL, "AppendRootCertFromFile, %s:%s", szFile, bOk ? "OK" : "FAILED");
    });
}

void ReadRelationModule(CXML* pDoc, HXMLNODE hGroup, CTAEngineConfig* pConfig) {
    LPCSTR lpszModule = pDoc->GetAttributeValue(hGroup, "RelationModule");
    if (lpszModule == NULL || lpszModule[0] == '\0' || pConfig == NULL ||
        pConfig->m_hRelationModule != NULL)
        return;
    // The relation module is a plug-in the local configuration names: loading
    // it is what the item asks for.
    HMODULE hModule = LoadLibrary(lpszModule);
    if (hModule == NULL) {
        TALog(TALOG_DETAIL, "RelationModule LoadLibrary Failed, %s", lpszModule);
        return;
    }
    void* pEntry = GetProcAddress(hModule, "ClientNotify");
    if (pEntry == NULL) {
        TALog(TALOG_DETAIL, "RelationModule GetProcAddress Failed, %s:%s", lpszModule,
              "ClientNotify");
        FreeLibrary(hModule);
    } else {
        pConfig->m_hRelationModule = hModule;
        pConfig->m_pfnClientNotify = reinterpret_cast<PFN_CLIENTNOTIFY>(pEntry);
    }
    TALog(TALOG_DETAIL, "RelationModule Load!, %s:0x%p", lpszModule, pEntry);
}

void ReadChannels(CXML* pDoc, HXMLNODE hGroup, DWORD dwKind, LPCSTR lpszSupport,
                  ITAConfigHooks* pHooks) {
    if (FirstChild(pDoc, hGroup, "Host") == NULL) return;
    TALog(TALOG_DETAIL, "%s", lpszSupport);
    ForEachChild(pDoc, hGroup, "Host", [&](HXMLNODE hHost) {
        LPCSTR lpszName = pDoc->GetAttributeValue(hHost, "UniqueName");
        if (lpszName == NULL || pHooks == NULL || pHooks->HasChannel(lpszName)) return;
        pHooks->AddChannel(dwKind, lpszName, pDoc, hHost);
    });
}

void ReadRouteOptions(CXML* pDoc, HXMLNODE hTop, CTAEngineConfig* pConfig) {
    HXMLNODE hGroup = FirstChild(pDoc, hTop, "JobOptionRIGroup");
    if (hGroup == NULL || pConfig == NULL) return;
    TALog(TALOG_DETAIL, "support KwL Option Route");
    ForEachChild(pDoc, hGroup, "Route", [&](HXMLNODE hRoute) {
        LPCSTR lpszCall = pDoc->GetAttributeValue(hRoute, "Call");
        LPCSTR lpszCluster = pDoc->GetAttributeValue(hRoute, "Cluster");
        if (lpszCall == NULL || lpszCluster == NULL) return;
        TAROUTEOPTION* pOption = new (std::nothrow) TAROUTEOPTION();
        if (pOption == NULL) return;
        pOption->strCall.Assign(lpszCall);
        pOption->strCluster.Assign(lpszCluster);
        pOption->dwExpireTime =
            TAConfigNumber(pDoc, hRoute, "ExpireTime", TACONFIG_DEFAULT_ROUTE_EXPIRE);
        if (pConfig->m_routeOptions.AddTail(pOption) == nullptr) delete pOption;
    });
}

void ReadProxies(CXML* pDoc, HXMLNODE hTop, const TACONFIGTARGET& target) {
    if (TAPROXYINFO* p = target.pProxy) {
        p->dwType = ProfileNumber(pDoc, hTop, "Proxy", "Type", 0);
        ProfileText(pDoc, hTop, "Proxy", "Server", p->szServer, 32, "");
        p->wPort = (WORD)ProfileNumber(pDoc, hTop, "Proxy", "Port", 80);
        p->bAuthorization = ProfileFlag(pDoc, hTop, "Proxy", "Authorization", 0);
        ProfileText(pDoc, hTop, "Proxy", "Username", p->szUsername, 32, "");
        ProfileText(pDoc, hTop, "Proxy", "Password", p->szPassword, 32, "");
        ProfileText(pDoc, hTop, "Proxy", "Domain", p->szDomain, 128, "");
        p->bDNS = ProfileFlag(pDoc, hTop, "Proxy", "DNS", 1);
        ProfileText(pDoc, hTop, "Proxy", "Exclude", p->szExclude, 260, "");
    }
    if (TAZAVPROXYINFO* p = target.pZavProxy) {
        p->dwType = ProfileNumber(pDoc, hTop, "ZavProxy", "Type", 0);
        ProfileText(pDoc, hTop, "ZavProxy", "Server", p->szServer, 32, "");
        p->wPort = (WORD)ProfileNumber(pDoc, hTop, "ZavProxy", "Port", 443);
    }
}

}  // namespace

// ---------------------------------------------------------------------------

CTAEngineConfig::CTAEngineConfig()
    : m_dwCheckConnect(TACONFIG_DEFAULT_CHECKCONNECT),
      m_bBIOS(1),
      m_hRelationModule(NULL),
      m_pfnClientNotify(NULL),
      m_routeOptions(10) {}

CTAEngineConfig::~CTAEngineConfig() {
    for (auto* pNode = m_routeOptions.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext)
        delete static_cast<TAROUTEOPTION*>(pNode->data);
    m_routeOptions.RemoveAll();
    if (m_hRelationModule != NULL) FreeLibrary(m_hRelationModule);
}

LPCSTR TAConfigAttr(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName) {
    return pDoc != NULL && hNode != NULL ? pDoc->GetAttributeValue(hNode, lpszName) : NULL;
}

DWORD TAConfigNumber(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName, DWORD dwDefault) {
    LPCSTR lpsz = TAConfigAttr(pDoc, hNode, lpszName);
    return lpsz != NULL ? TextToUInt(lpsz) : dwDefault;
}

BYTE TAConfigFlag(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName, BYTE bDefault) {
    LPCSTR lpsz = TAConfigAttr(pDoc, hNode, lpszName);
    return lpsz != NULL ? (TextToBool(lpsz) ? 1 : 0) : bDefault;
}

HXMLNODE TAParseConfig(CXML* pDoc, LPCSTR lpszText, DWORD dwLength) {
    if (pDoc == NULL || lpszText == NULL || dwLength == 0 || dwLength > 0x7FFFFFFF) return NULL;
    if (!pDoc->LoadFromBuffer(lpszText, (int)dwLength, 936)) return NULL;
    HXMLNODE hTop = pDoc->GetRootElement();
    if (hTop == NULL || strcmp(pDoc->GetNodeName(hTop), TACONFIG_ROOT) != 0) return NULL;
    return hTop;
}

BOOL TALoadConfigXml(const TACONFIGTARGET& target, LPCSTR lpszText, DWORD dwLength) {
    // The document's own name is not "TAEngine", so an empty document cannot
    // pass for a configuration.
    CXML doc("xml", 936);
    HXMLNODE hTop = TAParseConfig(&doc, lpszText, dwLength);
    if (hTop == NULL) return FALSE;
    CXML* pDoc = &doc;
    CTAEngineConfig* pConfig = target.pConfig;

    ReadClusters(pDoc, hTop, target.pClusters, FALSE);
    ReadLog(pDoc, hTop, target.lpszLogFolder);
    ReadCertRoots(pDoc, hTop, target);

    char szText[kMaxValueText + 1];
    char szDefaultKeyPath[64];
    SafeSnprintf(szDefaultKeyPath, sizeof(szDefaultKeyPath), "Halvarin/ROVed-%d",
                 (int)kEngineVersion);
    ProfileText(pDoc, hTop, "LocalKey", "Path", szText, sizeof(szText), szDefaultKeyPath);
    if (pConfig != NULL) pConfig->m_strLocalKeyPath.Assign(szText);
    if (target.pHooks != NULL) target.pHooks->SetLocalKeyPath(szText);
    TALog(TALOG_DETAIL, "SetLocalKeyPath, %s", szText);

    if (pConfig != NULL)
        pConfig->m_dwCheckConnect =
            ProfileNumber(pDoc, hTop, "Channel", "CheckConnect", TACONFIG_DEFAULT_CHECKCONNECT);

    HXMLNODE hRpc = FirstChild(pDoc, hTop, "RPCGroup");
    if (hRpc != NULL) {
        ReadRelationModule(pDoc, hRpc, pConfig);
        ReadChannels(pDoc, hRpc, TACONFIG_CHANNEL_RPC, "support PRC Channel", target.pHooks);
    }
    ReadChannels(pDoc, FirstChild(pDoc, hTop, "INetGroup"), TACONFIG_CHANNEL_INET,
                 "support INet Channel", target.pHooks);

    ProfileText(pDoc, hTop, "GUID", "Path", szText, sizeof(szText), "");
    if (szText[0] != '\0') {
        if (pConfig != NULL) pConfig->m_strGuidPath.Assign(szText);
        if (target.pMachine != NULL) target.pMachine->LoadMachineGuid(szText);
    }

    ReadRouteOptions(pDoc, hTop, pConfig);

    const BYTE bBIOS = ProfileFlag(pDoc, hTop, "MachineInfo", "BIOS", 1);
    if (pConfig != NULL) pConfig->m_bBIOS = bBIOS;
    if (target.pMachine != NULL) target.pMachine->m_bBIOS = bBIOS;
    return TRUE;
}

BOOL TASetConfigXml(const TACONFIGTARGET& target, LPCSTR lpszText, DWORD dwLength) {
    CXML doc("xml", 936);
    HXMLNODE hTop = TAParseConfig(&doc, lpszText, dwLength);
    if (hTop == NULL) return FALSE;
    ReadClusters(&doc, hTop, target.pClusters, TRUE);
    ReadProxies(&doc, hTop, target);
    return TRUE;
}
