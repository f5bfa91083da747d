#include "server_clusters.h"

#include <cstring>
#include <set>

#include "litexml/xml.h"

namespace settings {
namespace {

constexpr UINT kUtf8 = 65001;
constexpr char kIncomplete[] = "请把参数填写完整或正确";

bool IsElement(CXML& xml, HXMLNODE node, const char* name) {
    const DWORD type = xml.GetNodeType(node);
    if (type != XMLNODE_ELEMENT && type != XMLNODE_EMPTY) return false;
    const char* nodeName = xml.GetNodeName(node);
    return nodeName && std::strcmp(nodeName, name) == 0;
}

std::vector<HXMLNODE> ChildElements(CXML& xml, HXMLNODE parent, const char* name) {
    std::vector<HXMLNODE> found;
    for (HXMLNODE h = xml.GetFirstChild(parent); h; h = xml.GetNextSibling(h))
        if (IsElement(xml, h, name)) found.push_back(h);
    return found;
}

std::string Attribute(CXML& xml, HXMLNODE node, const char* name) {
    const char* value = xml.GetAttributeValue(node, name);
    return value ? value : "";
}

// The attributes of an element other than the named ones, in order.
std::vector<std::pair<std::string, std::string>> Others(CXML& xml, HXMLNODE node,
                                                        std::initializer_list<const char*> known) {
    std::vector<std::pair<std::string, std::string>> others;
    for (HXMLATTRIB a = xml.GetFirstAttribute(node); a; a = xml.GetNextAttribute(a)) {
        const char* name = xml.GetAttrName(a);
        const char* value = xml.GetAttrValue(a);
        if (!name) continue;
        bool isKnown = false;
        for (const char* k : known) isKnown = isKnown || std::strcmp(k, name) == 0;
        if (!isKnown) others.emplace_back(name, value ? value : "");
    }
    return others;
}

void SetOthers(CXML& xml, HXMLNODE node,
               const std::vector<std::pair<std::string, std::string>>& others) {
    for (const auto& [name, value] : others) xml.SetAttribute(node, name.c_str(), value.c_str());
}

// The "TAEngine" elements: the root itself or the root's children.
std::vector<HXMLNODE> Engines(CXML& xml) {
    HXMLNODE root = xml.GetRootElement();
    if (!root) return {};
    if (IsElement(xml, root, "TAEngine")) return {root};
    return ChildElements(xml, root, "TAEngine");
}

bool IsWholeNumberIn(const std::string& text, long low, long high) {
    if (text.empty() || text.size() > 6) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= low && value <= high;
}

// A host name or an IPv4 or IPv6 address: letters, digits, '.', '-', ':'.
bool IsHostAddress(const std::string& text) {
    if (text.empty() || text.size() > 253) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return false;
    return true;
}

}  // namespace

EngineClusterDocument::EngineClusterDocument() : m_xml(std::make_unique<CXML>("Optional", kUtf8)) {}
EngineClusterDocument::~EngineClusterDocument() = default;

bool EngineClusterDocument::Load(std::string text) {
    for (const char* name : {"gb2312", "GB2312"})
        for (size_t at; (at = text.find(name)) != std::string::npos;)
            text.replace(at, std::strlen(name), "UTF-8");
    m_loaded = !text.empty() && text.size() < size_t(INT32_MAX) &&
               m_xml->LoadFromBuffer(text.data(), int(text.size()), kUtf8) != 0 &&
               m_xml->GetRootElement() != nullptr;
    if (!m_loaded) m_xml->Clear();
    return m_loaded;
}

ClusterList EngineClusterDocument::Clusters() const {
    ClusterList clusters;
    if (!m_loaded) return clusters;
    CXML& xml = *m_xml;
    for (HXMLNODE engine : Engines(xml))
        for (HXMLNODE group : ChildElements(xml, engine, "ClusterGroup"))
            for (HXMLNODE element : ChildElements(xml, group, "Cluster")) {
                auto cluster = std::make_shared<ClusterRecord>();
                for (HXMLNODE h : ChildElements(xml, element, "Host")) {
                    auto host = std::make_shared<HostRecord>();
                    host->ID = Attribute(xml, h, "ID");
                    host->Name = Attribute(xml, h, "Name");
                    host->Addr = Attribute(xml, h, "Addr");
                    host->Port = Attribute(xml, h, "Port");
                    host->WeightFactor = Attribute(xml, h, "WeightFactor");
                    host->others = Others(xml, h, {"ID", "Name", "Addr", "Port", "WeightFactor"});
                    cluster->hosts.push_back(std::move(host));
                }
                cluster->ID = Attribute(xml, element, "ID");
                cluster->Name = Attribute(xml, element, "Name");
                cluster->DefHost = Attribute(xml, element, "DefHost");
                cluster->Balance = Attribute(xml, element, "Balance");
                cluster->others = Others(xml, element, {"ID", "Name", "DefHost", "Balance"});
                clusters.push_back(std::move(cluster));
            }
    return clusters;
}

std::optional<std::string> EngineClusterDocument::Save(const ClusterList& clusters) {
    if (!m_loaded) return std::nullopt;
    CXML& xml = *m_xml;
    for (HXMLNODE engine : Engines(xml)) {
        const std::vector<HXMLNODE> old = ChildElements(xml, engine, "ClusterGroup");
        if (old.empty()) continue;
        for (HXMLNODE group : old) xml.DeleteNode(group);
        HXMLNODE group = xml.AddChild(engine, "ClusterGroup", XMLNODE_ELEMENT, XMLADD_NOFIND);
        if (!group) return std::nullopt;
        for (const ClusterRecordPtr& cluster : clusters) {
            HXMLNODE c = xml.AddChild(group, "Cluster", XMLNODE_ELEMENT, XMLADD_NOFIND);
            if (!c) return std::nullopt;
            xml.SetAttribute(c, "ID", cluster->ID.c_str());
            xml.SetAttribute(c, "Name", cluster->Name.c_str());
            xml.SetAttribute(c, "DefHost", cluster->DefHost.c_str());
            xml.SetAttribute(c, "Balance", cluster->Balance.c_str());
            SetOthers(xml, c, cluster->others);
            for (const HostRecordPtr& host : cluster->hosts) {
                HXMLNODE h = xml.AddChild(c, "Host", XMLNODE_EMPTY, XMLADD_NOFIND);
                if (!h) return std::nullopt;
                xml.SetAttribute(h, "ID", host->ID.c_str());
                xml.SetAttribute(h, "Name", host->Name.c_str());
                xml.SetAttribute(h, "Addr", host->Addr.c_str());
                xml.SetAttribute(h, "Port", host->Port.c_str());
                xml.SetAttribute(h, "WeightFactor", host->WeightFactor.c_str());
                SetOthers(xml, h, host->others);
            }
        }
    }
    int length = 0;
    if (!xml.SaveToBuffer(nullptr, 0, &length, kUtf8, kUtf8) || length <= 0) return std::nullopt;
    std::string text(size_t(length) + 1, '\0');
    if (!xml.SaveToBuffer(text.data(), int(text.size()), &length, kUtf8, kUtf8))
        return std::nullopt;
    text.resize(std::strlen(text.c_str()));
    return text;
}

ClusterRecordPtr NewClusterRecord(const std::string& id) {
    auto cluster = std::make_shared<ClusterRecord>();
    cluster->ID = id;
    cluster->DefHost = id + "1";
    cluster->hosts.push_back(NewHostRecord(id + "1"));
    return cluster;
}

HostRecordPtr NewHostRecord(const std::string& id) {
    auto host = std::make_shared<HostRecord>();
    host->ID = id;
    host->WeightFactor = "0";
    return host;
}

std::optional<std::string> ClusterFault(const ClusterRecord& cluster) {
    if (cluster.Name.empty() || cluster.DefHost.empty()) return kIncomplete;
    std::set<std::string> ids;
    for (const HostRecordPtr& host : cluster.hosts) {
        ids.insert(host->ID);
        if (host->Addr.empty() || host->Name.empty() || host->Port.empty()) return kIncomplete;
    }
    if (ids.size() < cluster.hosts.size() || !ids.count(cluster.DefHost)) return kIncomplete;
    // The engine connects to what these say: a text it cannot use as an
    // address, port or weight would leave the cluster unreachable.
    for (const HostRecordPtr& host : cluster.hosts) {
        if (!IsHostAddress(host->Addr)) return "服务器" + host->ID + "的IP地址不正确";
        if (!IsWholeNumberIn(host->Port, 1, 65535))
            return "服务器" + host->ID + "的端口号应为1-65535";
        // An absent weight is the engine's 0.
        if (!host->WeightFactor.empty() && !IsWholeNumberIn(host->WeightFactor, 0, 100))
            return "服务器" + host->ID + "的权重因子应为0-100";
    }
    return std::nullopt;
}

namespace {

ClusterRecord DeepCopy(const ClusterRecord& cluster) {
    ClusterRecord copy = cluster;
    for (HostRecordPtr& host : copy.hosts) host = std::make_shared<HostRecord>(*host);
    return copy;
}

bool SameHost(const HostRecord& a, const HostRecord& b) {
    return a.ID == b.ID && a.Name == b.Name && a.Addr == b.Addr && a.Port == b.Port &&
           a.WeightFactor == b.WeightFactor && a.others == b.others;
}

bool SameCluster(const ClusterRecord& a, const ClusterRecord& b) {
    if (a.ID != b.ID || a.Name != b.Name || a.DefHost != b.DefHost || a.Balance != b.Balance ||
        a.others != b.others || a.hosts.size() != b.hosts.size())
        return false;
    for (size_t i = 0; i < a.hosts.size(); ++i)
        if (!SameHost(*a.hosts[i], *b.hosts[i])) return false;
    return true;
}

}  // namespace

ClusterSnapshot::ClusterSnapshot(const ClusterList& clusters) {
    for (const ClusterRecordPtr& cluster : clusters)
        m_read.emplace_back(cluster, DeepCopy(*cluster));
}

bool ClusterSnapshot::Unchanged(const ClusterRecordPtr& cluster) const {
    for (const auto& [record, copy] : m_read)
        if (record == cluster) return SameCluster(*cluster, copy);
    return false;
}

bool ClusterSnapshot::SameList(const ClusterList& clusters) const {
    if (clusters.size() != m_read.size()) return false;
    for (size_t i = 0; i < clusters.size(); ++i)
        if (clusters[i] != m_read[i].first || !SameCluster(*clusters[i], m_read[i].second))
            return false;
    return true;
}

ClusterSaveCheck CheckClustersForSave(const ClusterList& clusters, const ClusterSnapshot& read) {
    ClusterSaveCheck check;
    if (read.SameList(clusters)) return check;
    std::set<std::string> ids;
    for (const ClusterRecordPtr& cluster : clusters) {
        const bool fromFile = read.Unchanged(cluster);
        std::optional<std::string> fault = ClusterFault(*cluster);
        if (fault)
            fault = "集群" + cluster->ID + ": " + *fault;
        else if (!ids.insert(cluster->ID).second)
            fault = "集群ID重复: " + cluster->ID;
        if (!fault) continue;
        if (!fromFile) {
            check.edited = fault;
            return check;
        }
        if (!check.fromFile) check.fromFile = fault;
    }
    return check;
}

std::vector<std::string> FreeGroupIDs(const ClusterList& clusters, std::string ptjysite,
                                      std::string xyjysite, std::string ggjysite) {
    if (ptjysite.empty()) ptjysite = "102";
    if (xyjysite.empty()) xyjysite = "103";
    if (ggjysite.empty()) ggjysite = "202";
    std::vector<std::string> candidates{"100", "101", ptjysite, xyjysite, "200", "201", ggjysite};
    for (const ClusterRecordPtr& cluster : clusters) std::erase(candidates, cluster->ID);
    return candidates;
}

}  // namespace settings
