// The host clusters that clients connect to, as the engine configuration
// declares them.
#pragma once

#include "collection/clibstr.h"
#include "collection/coll.h"
#include "gnu2win.h"

#define TA_ID_NONE 0xFFFFFFFFu

// One host of a cluster.
class CTAHost {
public:
    CTAHost();

    DWORD m_dwID;  // unique within its cluster
    CClibString m_strName;
    CClibString m_strAddr;  // host name or IPv4 address
    WORD m_wPort;
    DWORD m_dwWeightFactor;
    DWORD m_dwCN;          // connections an RPC channel opens to this host
    CClibString m_strYYS;  // branch text of the connect job's branch filter
    CClibString m_strAddrIPV6;
    BYTE m_bUseIPV6;

    // Copies every field of another host.
    void CopyFrom(const CTAHost& other);
};

class CTACluster {
public:
    // An empty cluster: ID and default host unset, no hosts.
    CTACluster();
    ~CTACluster();

    CTACluster(const CTACluster&) = delete;
    CTACluster& operator=(const CTACluster&) = delete;

    // A new host with the ID appended at the end; NULL when a host of that ID
    // is already in the cluster.
    CTAHost* AddHost(DWORD dwID);
    CTAHost* FindHost(DWORD dwID) const;
    void ClearHosts();
    UINT GetHostCount() const { return m_hosts.GetCount(); }
    // The host at a position counted from 0, NULL past the end.
    CTAHost* GetHostAt(UINT nIndex) const;

    DWORD m_dwID;  // TA_ID_NONE when unset or retired
    CClibString m_strName;
    DWORD m_dwDefHost;
    BYTE m_bBalance;       // connect by racing or probing hosts
    CClibPtrList m_hosts;  // CTAHost*, in the order added
    BYTE m_bSSLBalance;
};

// The engine's clusters in the order added, under their own lock.
class CTAClusterList {
public:
    CTAClusterList();
    ~CTAClusterList();

    CTAClusterList(const CTAClusterList&) = delete;
    CTAClusterList& operator=(const CTAClusterList&) = delete;

    // A new empty cluster with the ID at the end of the list. When a cluster
    // with the ID is found: NULL without bReplace; with it the old cluster is
    // retired (its ID becomes TA_ID_NONE) and the new one added.
    CTACluster* AddCluster(DWORD dwID, BOOL bReplace);
    // The first cluster with the ID; NULL when none (TA_ID_NONE finds none).
    CTACluster* FindCluster(DWORD dwID);
    // The first cluster whose ID is set; NULL when none.
    CTACluster* FirstCluster();
    UINT GetCount();

    // The lock of the list; the records it returns stay valid while the list
    // lives, since clusters are only retired, never removed.
    CRITICAL_SECTION m_lock;

private:
    CClibPtrList m_clusters;  // CTACluster*
};
