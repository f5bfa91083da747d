// A configured channel: a named group of ready-made INET or RPC clients
// declared by the engine configuration ("INetGroup" and "RPCGroup" hosts),
// which callers look up by name (IEngine::QueryClient) and which the engine
// starts and checks on its heartbeat.
#pragma once

#include "collection/coll.h"
#include "litexml/xml.h"
#include "wintypes.h"

class CTAEngine;
class CTAClient;
class CTACluster;

#define TACHANNEL_NONE 0
#define TACHANNEL_RPC 1
#define TACHANNEL_INET 2

class CTAClientGroup {
public:
    explicit CTAClientGroup(CTAEngine* pEngine);
    // Releases the clients and deletes the private clusters.
    ~CTAClientGroup();

    CTAClientGroup(const CTAClientGroup&) = delete;
    CTAClientGroup& operator=(const CTAClientGroup&) = delete;

    // Build the channel from its "Host" element. A channel whose cluster or
    // first client cannot be had stays empty (kind 0).
    void LoadInetHost(CXML* pDoc, HXMLNODE hHost);
    void LoadRpcHost(CXML* pDoc, HXMLNODE hHost);

    // The ready client of least load (0 wins at once, the first on ties), or
    // NULL when none is ready. The caller holds the channel lock.
    CTAClient* SelectClient();
    void StartClients();
    void StopClients() {}
    // Every interval seconds the clients are asked whether they are ready
    // (a family restarts a failed connection in that question).
    void CheckConnect(INT64 nNowSeconds, DWORD dwInterval);

    DWORD GetKind() const { return m_dwKind; }
    UINT GetClientCount() const { return m_clients.GetCount(); }
    CTAClient* GetClientAt(UINT nIndex) const;
    UINT GetPrivateClusterCount() const { return m_privateClusters.GetCount(); }
    CTACluster* GetPrivateClusterAt(UINT nIndex) const;

private:
    // The "ClusterID" attribute's cluster, else the first configured one;
    // its id, or TA_ID_NONE.
    DWORD ChooseCluster(CXML* pDoc, HXMLNODE hHost);
    CTAClient* NewChannelClient(LPCSTR lpszType);
    void AddClient(CTAClient* pClient);

    CTAEngine* m_pEngine;
    CClibPtrList m_clients;          // CTAClient*, each with one reference
    CClibPtrList m_privateClusters;  // CTACluster* of an RPC channel's hosts
    DWORD m_dwKind;
    INT64 m_tmLastCheck;  // seconds
};
