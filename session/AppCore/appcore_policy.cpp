// The application core's host policy per cluster: which host of a cluster a
// session connects to, or whether the engine chooses (load balance). A
// policy is checked against the engine configuration, applied to the
// sessions of the cluster and, once the core runs, saved in datacache.json;
// the saved policies are applied again at start.
#include <cstdlib>
#include <cstring>
#include <string>

#include "appcore.h"
#include "cfg_keys.h"
#include "litejson/json.h"
#include "litexml/xml.h"
#include "localcfg.h"
#include "safevcrt.h"
#include "xlog.h"

using zav::mobile::ILocalCfg;
using zav::mobile::IMBClient;
using zav::mobile::ISession;

namespace {

// The first child element of the name whose "ID" attribute is the text.
HXMLNODE ChildWithId(CXML& doc, HXMLNODE hParent, const char* lpszName, const char* lpszID) {
    for (HXMLNODE h = doc.GetFirstChild(hParent); h != nullptr; h = doc.GetNextSibling(h)) {
        const char* lpszNode = doc.GetNodeName(h);
        if (lpszNode == nullptr || strcmp(lpszNode, lpszName) != 0) continue;
        const char* lpszValue = doc.GetAttributeValue(h, "ID");
        if (lpszValue != nullptr && strcmp(lpszValue, lpszID) == 0) return h;
    }
    return nullptr;
}

}  // namespace

BOOL CAppCore::ValidateSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                                     BOOL bUseBalance) {
    if (lpszClusterID == nullptr || lpszClusterID[0] == '\0') return 0;
    ILocalCfg* pRoved = GetRovedCfg();
    const char* lpszXml = pRoved != nullptr ? pRoved->GetCfgString() : nullptr;
    CXML doc("xml", 936);
    if (lpszXml == nullptr || lpszXml[0] == '\0' ||
        !doc.LoadFromBuffer(lpszXml, (int)strlen(lpszXml), 936))
        return 1;  // no cluster list to check against: applied, not saved
    // "TAEngine/ClusterGroup": the engine's document has TAEngine as its root
    // element; a document may also hold it one level down.
    HXMLNODE hRoot = doc.GetRootElement();
    HXMLNODE hGroup = nullptr;
    if (hRoot != nullptr) {
        const char* lpszRoot = doc.GetNodeName(hRoot);
        hGroup = lpszRoot != nullptr && strcmp(lpszRoot, "TAEngine") == 0
                     ? doc.FindChild(hRoot, "ClusterGroup")
                     : doc.FindItemByPathFrom(hRoot, ROVED_PATH_CLUSTERGROUP);
    }
    if (hGroup == nullptr) return 1;
    HXMLNODE hCluster = ChildWithId(doc, hGroup, ROVED_ELEMENT_CLUSTER, lpszClusterID);
    if (hCluster == nullptr) return 1;
    const char* lpszHost = lpszHostID != nullptr ? lpszHostID : "";
    const bool bListedHost =
        lpszHost[0] != '\0' && ChildWithId(doc, hCluster, ROVED_ELEMENT_HOST, lpszHost) != nullptr;
    if (!bListedHost && !bUseBalance) return 0;
    if (m_bInitialised) {
        ILocalCfg* thepDataCacheCfg =
            OpenLocalCfg(LOCALCFG_DATACACHE, CfgType_Json, GetTempPath(), FALSE);
        XLOG_CHECK(thepDataCacheCfg != NULL);
        if (thepDataCacheCfg != nullptr) {
            char szPath[128];
            SafeSnprintf(szPath, sizeof(szPath), DATACACHE_PATH_HOSTSET, lpszClusterID);
            thepDataCacheCfg->SetString(szPath, DATACACHE_KEY_DEFHOST, lpszHost, LOCALCFG_NOROW,
                                        LOCALCFG_FLAG_SYNC);
            thepDataCacheCfg->SetInt(szPath, DATACACHE_KEY_BALANCE, bUseBalance ? 1 : 0,
                                     LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC);
        }
    }
    return 1;
}

void CAppCore::SetSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                                BOOL bUseBalance) {
    CAutoLock lock(&m_cs);
    if (!ValidateSessionPolicy(lpszClusterID, lpszHostID, bUseBalance)) return;
    const char* lpszHost = lpszHostID != nullptr ? lpszHostID : "";
    char szEntry[160];
    SafeSnprintf(szEntry, sizeof(szEntry), "%s,%d", lpszHost, (int)bUseBalance);
    m_policies[lpszClusterID] = szEntry;
    for (int i = 0; i < m_clients.GetSize(); ++i) {
        ISession* pSession = static_cast<IMBClient*>(m_clients[i])->GetSession();
        if (pSession == nullptr) continue;
        char szCluster[33] = "";
        pSession->Execute("ClusterID", szCluster, (DWORD)sizeof(szCluster));
        if (strcmp(szCluster, lpszClusterID) != 0) continue;
        if (bUseBalance) {
            pSession->SetOption("UseBalance", 1u);
        } else {
            pSession->SetOption("HostID", lpszHost);
        }
    }
}

bool CAppCore::GetSessionPolicy(const char* lpszClusterID, char* lpszHost, DWORD dwSize,
                                BOOL* pbUseBalance) {
    if (lpszClusterID == nullptr) return false;
    CAutoLock lock(&m_cs);
    auto it = m_policies.find(lpszClusterID);
    if (it == m_policies.end()) return false;
    const std::string& strEntry = it->second;
    const size_t nComma = strEntry.find(',');
    const std::string strHost = strEntry.substr(0, nComma);
    char szFlag[33] = "";
    if (nComma != std::string::npos)
        SafeSnprintf(szFlag, sizeof(szFlag), "%s", strEntry.c_str() + nComma + 1);
    if (lpszHost != nullptr && dwSize != 0)
        SafeSnprintf(lpszHost, (int)dwSize, "%s", strHost.c_str());
    if (pbUseBalance != nullptr) *pbUseBalance = atol(szFlag) != 0;
    return true;
}

void CAppCore::LoadSessionPolicies() {
    ILocalCfg* thepDataCacheCfg =
        OpenLocalCfg(LOCALCFG_DATACACHE, CfgType_Json, GetTempPath(), FALSE);
    XLOG_CHECK(thepDataCacheCfg != NULL);
    if (thepDataCacheCfg == nullptr) return;
    const char* lpszText = thepDataCacheCfg->GetCfgString();
    if (lpszText == nullptr || lpszText[0] == '\0') return;
    HJSONVARIANT hRoot = JsonVariantParse(lpszText, 936, 936);
    if (hRoot == nullptr) {
        XLOG(XLOG_ERR, 0, "datacache.json不是有效的JSON,不恢复主机设置");
        return;
    }
    HJSONVARIANT hSet = JsonVariantGetMember(hRoot, "RovedSet", FALSE);
    HJSONVARIANT hHosts = hSet != nullptr ? JsonVariantGetMember(hSet, "HostSet", FALSE) : nullptr;
    if (hHosts != nullptr && JsonVariantGetType(hHosts) == JT_OBJECT) {
        POSITION pos = JsonVariantHasChildren(hHosts);
        while (pos != nullptr) {
            HJSONVARIANT hCluster = JsonVariantGetNext(hHosts, pos);
            HJSONVARIANT hHost = JsonVariantGetMember(hCluster, DATACACHE_KEY_DEFHOST, FALSE);
            HJSONVARIANT hBalance = JsonVariantGetMember(hCluster, DATACACHE_KEY_BALANCE, FALSE);
            const std::string strCluster =
                JsonVariantGetName(hCluster) != nullptr ? JsonVariantGetName(hCluster) : "";
            const std::string strHost = JsonVariantGetString(hHost, TRUE);
            const BOOL bBalance = JsonVariantGetInt(hBalance) != 0;
            JsonVariantRelease(hBalance);
            JsonVariantRelease(hHost);
            JsonVariantRelease(hCluster);
            SetSessionPolicy(strCluster.c_str(), strHost.c_str(), bBalance);
        }
    }
    JsonVariantRelease(hHosts);
    JsonVariantRelease(hSet);
    JsonVariantRelease(hRoot);
}
