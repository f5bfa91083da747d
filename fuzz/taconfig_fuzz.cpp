// The engine configuration document of any content, applied at creation
// (TALoadConfigXml) or as the "ConfigXml" property (TASetConfigXml) to a
// full set of engine records and hooks; the first byte picks which, and
// whether the property is applied on top of a loaded document.
//
// Items that act outside the process are kept out of the run: the log file
// (opened at a path the document names) and the machine identity folder are
// skipped for documents that name them, and a relation module counts as
// already loaded, so no library the document names is opened.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mt.h"
#include "taconfig.h"

namespace {

// Hooks that accept what the document asks for and check what they get.
class FuzzHooks : public ITAConfigHooks {
public:
    BOOL AppendRootCertFromDir(LPCSTR lpszFolder) override {
        Touch(lpszFolder);
        return TRUE;
    }
    BOOL AppendRootCertFromFile(LPCSTR lpszPath) override {
        Touch(lpszPath);
        return FALSE;
    }
    void SetLocalKeyPath(LPCSTR lpszPath) override { Touch(lpszPath); }
    BOOL HasChannel(LPCSTR lpszUniqueName) override {
        Touch(lpszUniqueName);
        return (++m_nChannels & 1) == 0;
    }
    void AddChannel(DWORD dwKind, LPCSTR lpszUniqueName, CXML* pDoc, HXMLNODE hHost) override {
        if (dwKind != TACONFIG_CHANNEL_RPC && dwKind != TACONFIG_CHANNEL_INET) abort();
        Touch(lpszUniqueName);
        if (pDoc == nullptr || hHost == nullptr || strcmp(pDoc->GetNodeName(hHost), "Host") != 0)
            abort();
        TAConfigNumber(pDoc, hHost, "Port", 0);
        TAConfigFlag(pDoc, hHost, "SSL", 0);
    }

private:
    static void Touch(LPCSTR lpsz) {
        if (lpsz == nullptr || strlen(lpsz) >= 4096) abort();
    }
    int m_nChannels = 0;
};

template <size_t N>
void CheckText(const char (&field)[N]) {
    if (memchr(field, '\0', N) == nullptr) abort();
}

// TRUE when the document's top element has a child of the name.
bool HasTopChild(const char* pText, size_t nSize, const char* lpszName) {
    CXML doc("xml", 936);
    HXMLNODE hTop = TAParseConfig(&doc, pText, static_cast<DWORD>(nSize));
    for (HXMLNODE h = doc.GetFirstChild(hTop); h != nullptr; h = doc.GetNextSibling(h)) {
        if (strcmp(doc.GetNodeName(h), lpszName) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 65536) return 0;
    const BYTE options = data[0];
    const char* pText = reinterpret_cast<const char*>(data + 1);
    const size_t nText = size - 1;
    if (HasTopChild(pText, nText, "Log")) return 0;

    CTAClusterList clusters;
    TAPROXYINFO proxy;
    TAZAVPROXYINFO zav;
    memset(&proxy, 0, sizeof(proxy));
    memset(&zav, 0, sizeof(zav));
    CTAMachineInfo machine;
    CTAEngineConfig config;
    static void* const pSelf = dlopen(nullptr, RTLD_NOW);
    config.m_hRelationModule = pSelf;
    FuzzHooks hooks;
    TACONFIGTARGET target = {&clusters, &proxy, &zav, nullptr, &config, &hooks, "/work/", "/log/"};
    if (!HasTopChild(pText, nText, "GUID")) target.pMachine = &machine;

    const DWORD dwLength = static_cast<DWORD>(nText);
    BOOL bApplied = FALSE;
    if (options & 1) {
        bApplied = TASetConfigXml(target, pText, dwLength);
    } else {
        bApplied = TALoadConfigXml(target, pText, dwLength);
        if (bApplied && (options & 2)) TASetConfigXml(target, pText, dwLength);
    }
    config.m_hRelationModule = nullptr;
    if (!bApplied) {
        if (clusters.GetCount() != 0 || config.m_routeOptions.GetCount() != 0) abort();
        return 0;
    }
    CheckText(proxy.szServer);
    CheckText(proxy.szUsername);
    CheckText(proxy.szPassword);
    CheckText(proxy.szDomain);
    CheckText(proxy.szExclude);
    CheckText(zav.szServer);
    if (machine.m_bBIOS > 1 || config.m_bBIOS > 1) abort();

    // A cluster found by its ID bears it.
    CAutoLock lock(&clusters.m_lock);
    if (CTACluster* pCluster = clusters.FirstCluster()) {
        if (clusters.FindCluster(pCluster->m_dwID) != pCluster) abort();
        for (DWORD dwID = 0; dwID < 8; ++dwID) {
            CTACluster* pFound = clusters.FindCluster(dwID);
            if (pFound != nullptr && pFound->m_dwID != dwID) abort();
        }
    }
    for (auto* pNode = config.m_routeOptions.GetHeadPosition(); pNode != nullptr;
         pNode = pNode->pNext) {
        auto* pOption = static_cast<TAROUTEOPTION*>(pNode->data);
        if (pOption == nullptr) abort();
        if (strlen(pOption->strCall.GetText()) + strlen(pOption->strCluster.GetText()) > size)
            abort();
    }
    return 0;
}
