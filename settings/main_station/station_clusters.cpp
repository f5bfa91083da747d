#include "station_clusters.h"

#include <strings.h>

#include <cstring>

#include "config_xml.h"

namespace settings {

StationClusters LoadStationClusters(std::string xml, const platform::Value& stored,
                                    bool namesOnly) {
    StationClusters clusters;
    for (const char* name : {"gb2312", "GB2312"})
        for (size_t at; (at = xml.find(name)) != std::string::npos;)
            xml.replace(at, std::strlen(name), "UTF-8");
    core::ConfigXmlDocument doc;
    if (xml.empty() || !doc.Parse(xml)) return clusters;
    const platform::Value& hostSet = stored["HostSet"];
    // The engine's document has TAEngine as its root; a document that wraps
    // it in an "Optional" element is read the same way.
    std::vector<core::XmlElement> groups = doc.Select("/Optional/TAEngine/ClusterGroup");
    for (core::XmlElement& group : doc.Select("/TAEngine/ClusterGroup"))
        groups.push_back(std::move(group));
    for (const core::XmlElement& group : groups) {
        for (const core::XmlElement& element : group.Select("./Cluster")) {
            StationCluster cluster;
            for (const core::XmlElement& h : element.Select("./Host")) {
                StationHost host;
                host.ID = h.GetAttributeStringValue("ID");
                host.Name = h.GetAttributeStringValue("Name");
                host.NamePort = namesOnly ? host.Name
                                          : host.Name + "(" + h.GetAttributeStringValue("Addr") +
                                                ":" + h.GetAttributeStringValue("Port") + ")";
                cluster.hosts.push_back(std::move(host));
            }
            cluster.ID = element.GetAttributeStringValue("ID");
            cluster.Name = element.GetAttributeStringValue("Name");
            const platform::Value& entry = hostSet[cluster.ID];
            if (entry.IsDictionary()) {
                cluster.DefHost = entry["DefHost"].StringValue();
                cluster.Balance = entry["Balance"].StringValue() == "0" ? "NO" : "YES";
            } else {
                cluster.DefHost = element.GetAttributeStringValue("DefHost");
                // The engine seeks the fastest host only for "YES" (in any
                // case); every other text leaves it on the default host.
                cluster.Balance =
                    strcasecmp(element.GetAttributeStringValue("Balance").c_str(), "YES") == 0
                        ? "YES"
                        : "NO";
            }
            clusters[cluster.ID] = std::move(cluster);
        }
    }
    return clusters;
}

}  // namespace settings
