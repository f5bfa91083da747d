// The server clusters of the engine configuration document as the server
// tool edits them: cluster and host records shared by reference between the
// tool's list and its editors (an edit in an editor is an edit of the list),
// the document they were read from, which is rebuilt from the records when
// the tool saves, the checks a cluster passes before the editors or the
// tool let it go, and the group IDs still free for a new cluster.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CXML;

namespace settings {

// The attributes of a "Host" element, as texts exactly as read (an absent
// attribute is the empty text).
struct HostRecord {
    std::string ID, Name, Addr, Port, WeightFactor;
    // The element's other attributes as read (the engine also reads "CN",
    // "YYS", "AddrIPV6", "UseIPV6"), written back after the five.
    std::vector<std::pair<std::string, std::string>> others;
};
using HostRecordPtr = std::shared_ptr<HostRecord>;

// The attributes of a "Cluster" element with its hosts in document order.
// "Balance" "YES" (any case, as the engine compares it) lets the engine seek
// the fastest host; any other text keeps it on DefHost.
struct ClusterRecord {
    std::string ID, Name, DefHost, Balance;
    std::vector<HostRecordPtr> hosts;
    std::vector<std::pair<std::string, std::string>> others;  // as a host's
};
using ClusterRecordPtr = std::shared_ptr<ClusterRecord>;
using ClusterList = std::vector<ClusterRecordPtr>;

// The engine configuration document held between reading and saving.
class EngineClusterDocument {
public:
    EngineClusterDocument();
    ~EngineClusterDocument();
    EngineClusterDocument(const EngineClusterDocument&) = delete;
    EngineClusterDocument& operator=(const EngineClusterDocument&) = delete;

    // Parses the session layer's text ("gb2312" and "GB2312" in it read as
    // "UTF-8", since the text is decoded already); false when it does not
    // parse, and the document is then empty.
    bool Load(std::string text);
    bool IsLoaded() const { return m_loaded; }

    // Every cluster of every "ClusterGroup" of the "TAEngine" element (the
    // root's child, whatever the root is named, or the root itself), in
    // document order.
    ClusterList Clusters() const;

    // Replaces the "ClusterGroup" elements of each "TAEngine" that has any
    // by one rebuilt from the records (the engine reads the first group
    // only), appended as that element's last child; the rest of the
    // document stays as parsed. The document as UTF-8 text, its declaration
    // naming "UTF-8"; none when nothing is loaded.
    std::optional<std::string> Save(const ClusterList& clusters);

private:
    std::unique_ptr<CXML> m_xml;
    bool m_loaded = false;
};

// A new cluster for a picked group ID: no name, no balance text, default
// host "<id>1" and that one host, empty but for weight "0".
ClusterRecordPtr NewClusterRecord(const std::string& id);
// A host added in the cluster editor under the ID typed.
HostRecordPtr NewHostRecord(const std::string& id);

// What the cluster editor refuses to leave with: the fault's message, or
// none. An empty name or default host, a host without name, address or
// port, two hosts of one ID, a default host that names no host (so no
// hosts at all), an address that is not a host name or IP address, a port
// outside 1-65535, a weight factor other than a whole number 0-100 (or none).
std::optional<std::string> ClusterFault(const ClusterRecord& cluster);

// The clusters as the tool read them (copies of every record), to tell
// what the user changed from what the document brought.
class ClusterSnapshot {
public:
    ClusterSnapshot() = default;
    explicit ClusterSnapshot(const ClusterList& clusters);
    // Whether the record is one that was read and is unchanged since.
    bool Unchanged(const ClusterRecordPtr& cluster) const;
    // Whether the list is the one read: the same records, unchanged, in
    // the same order.
    bool SameList(const ClusterList& clusters) const;

private:
    std::vector<std::pair<ClusterRecordPtr, ClusterRecord>> m_read;  // record, copy
};

// What stands in the way of saving the list. A cluster the user added or
// changed that fails its checks is refused (edited); a cluster the
// document brought, unchanged, that fails them, or two of one group ID, is
// named (fromFile): the user fixes or deletes it, or leaves without
// saving. Nothing is checked when the list is the one read.
struct ClusterSaveCheck {
    std::optional<std::string> edited;
    std::optional<std::string> fromFile;
};
ClusterSaveCheck CheckClustersForSave(const ClusterList& clusters, const ClusterSnapshot& read);

// The group IDs a new cluster may take: "100", "101", the normal-trade
// site, the credit-trade site, "200", "201", the HK-trade site (an empty
// site as "102", "103", "202"), less every ID a cluster has; repeats kept.
std::vector<std::string> FreeGroupIDs(const ClusterList& clusters, std::string ptjysite,
                                      std::string xyjysite, std::string ggjysite);

}  // namespace settings
