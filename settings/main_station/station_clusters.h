// The server clusters as the main-station chooser holds them: each cluster
// of the engine configuration document with its hosts, its default host and
// whether the engine seeks the fastest host (balance), the stored host
// settings of the session layer overriding the document's default host and
// balance for the clusters they name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "value.h"

namespace settings {

struct StationHost {
    std::string ID;
    std::string Name;
    // What the host list shows: "Name(Addr:Port)", or the name alone.
    std::string NamePort;
};

struct StationCluster {
    std::string ID;
    std::string Name;
    std::string DefHost;
    // "YES": the engine seeks the fastest host; "NO": it uses DefHost.
    std::string Balance;
    std::vector<StationHost> hosts;
};

using StationClusters = std::map<std::string, StationCluster>;

// The clusters of the document text (whose declaration may still name
// gb2312: the text is decoded already) with the stored host settings (the
// "RovedSet" object: {"HostSet": {cluster ID: {"DefHost", "Balance"}}}).
// namesOnly: the host list shows names without address and port. A text
// that does not parse gives no clusters; a later cluster of an ID replaces
// an earlier one.
StationClusters LoadStationClusters(std::string xml, const platform::Value& storedHostSettings,
                                    bool namesOnly);

}  // namespace settings
