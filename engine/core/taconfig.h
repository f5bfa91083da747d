// The engine configuration document: the XML text (top element "TAEngine")
// that declares the host clusters, the engine log, the root certificates,
// the local key folder, the configured channels, the machine-identity
// folder, the route options of named-service calls and, through the engine
// property "ConfigXml", the proxies.
//
// The reader parses the text with the base library's XML (code page 936,
// the declared encoding detected) and applies what it finds to the engine's
// records given in a TACONFIGTARGET. Items whose owners live in other parts
// of the engine (certificates, local keys, channels) go through the hooks.
#pragma once

#include "collection/clibstr.h"
#include "collection/coll.h"
#include "litexml/xml.h"
#include "tacluster.h"
#include "tamachine.h"
#include "tasettings.h"

#define TACONFIG_ROOT "TAEngine"
#define TACONFIG_CHANNEL_RPC 1
#define TACONFIG_CHANNEL_INET 2
#define TACONFIG_DEFAULT_CHECKCONNECT 10
#define TACONFIG_DEFAULT_ROUTE_EXPIRE 900

// "ClientNotify" of the relation module.
typedef int (*PFN_CLIENTNOTIFY)(void* lpEngine, DWORD dwReserved, LPCSTR lpszEvent, void* lpData);

// One route option: calls named Call go to the cluster named Cluster, for
// ExpireTime seconds.
typedef struct tagTAROUTEOPTION {
    CClibString strCall;
    CClibString strCluster;
    DWORD dwExpireTime;
} TAROUTEOPTION;

// What the document sets besides clusters, proxies and the log.
class CTAEngineConfig {
public:
    CTAEngineConfig();
    // Frees the route options and unloads the relation module.
    ~CTAEngineConfig();

    CTAEngineConfig(const CTAEngineConfig&) = delete;
    CTAEngineConfig& operator=(const CTAEngineConfig&) = delete;

    CClibString m_strLocalKeyPath;  // LocalKey/Path
    DWORD m_dwCheckConnect;         // Channel/CheckConnect, seconds
    CClibString m_strGuidPath;      // GUID/Path
    BYTE m_bBIOS;                   // MachineInfo/BIOS
    HMODULE m_hRelationModule;
    PFN_CLIENTNOTIFY m_pfnClientNotify;
    CClibPtrList m_routeOptions;  // TAROUTEOPTION*, in document order
};

// The engine parts that carry out items of the document.
class ITAConfigHooks {
public:
    virtual ~ITAConfigHooks() {}
    // Root certificates: every certificate file of a folder, or one file.
    virtual BOOL AppendRootCertFromDir(LPCSTR lpszFolder) {
        (void)lpszFolder;
        return FALSE;
    }
    virtual BOOL AppendRootCertFromFile(LPCSTR lpszPath) {
        (void)lpszPath;
        return FALSE;
    }
    // The folder of the client model's local key files.
    virtual void SetLocalKeyPath(LPCSTR lpszPath) { (void)lpszPath; }
    // TRUE when a channel of the name exists.
    virtual BOOL HasChannel(LPCSTR lpszUniqueName) {
        (void)lpszUniqueName;
        return FALSE;
    }
    // Builds a channel (TACONFIG_CHANNEL_*) from its "Host" element and
    // enters it under the name.
    virtual void AddChannel(DWORD dwKind, LPCSTR lpszUniqueName, CXML* pDoc, HXMLNODE hHost) {
        (void)dwKind;
        (void)lpszUniqueName;
        (void)pDoc;
        (void)hHost;
    }
};

// The engine records the document is applied to. Null members are skipped.
typedef struct tagTACONFIGTARGET {
    CTAClusterList* pClusters;
    TAPROXYINFO* pProxy;
    TAZAVPROXYINFO* pZavProxy;
    CTAMachineInfo* pMachine;  // its GUID file is loaded when GUID/Path is given
    CTAEngineConfig* pConfig;
    ITAConfigHooks* pHooks;
    LPCSTR lpszWorkFolder;  // base of the certificate folders
    LPCSTR lpszLogFolder;   // base of the log path
} TACONFIGTARGET;

// Parses the text; the "TAEngine" element, or NULL when the text does not
// parse or has no such top element.
HXMLNODE TAParseConfig(CXML* pDoc, LPCSTR lpszText, DWORD dwLength);

// Creation: clusters (a repeated ID is skipped), log, certificates, local
// key folder, channel check, channels, machine identity, route options and
// the BIOS flag, in that order. FALSE (nothing applied) for a NULL or empty
// text, one that does not parse or one without "TAEngine".
BOOL TALoadConfigXml(const TACONFIGTARGET& target, LPCSTR lpszText, DWORD dwLength);

// The "ConfigXml" property: clusters (a repeated ID replaces the earlier
// cluster; "SSLBalance" is not read), then the two proxy groups. FALSE as
// above.
BOOL TASetConfigXml(const TACONFIGTARGET& target, LPCSTR lpszText, DWORD dwLength);

// Attribute readers for element-style items (NULL when absent).
LPCSTR TAConfigAttr(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName);
// The attribute as a number (decimal, or hexadecimal after "0X"); the
// default when absent.
DWORD TAConfigNumber(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName, DWORD dwDefault);
// The attribute as a flag ("YES", "TRUE", "1" in any case); the default when
// absent.
BYTE TAConfigFlag(CXML* pDoc, HXMLNODE hNode, LPCSTR lpszName, BYTE bDefault);
