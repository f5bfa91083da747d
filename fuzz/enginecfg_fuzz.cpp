// The engine's configuration document (syscfg/roved.xml, which an upgrade
// from the server may replace) of any content, as each of its readers reads
// it. The first byte picks the reader, the rest is the document:
//   0  the bridge's address queries: the hosts of clusters and one host;
//   1  the server tool: the clusters read and saved into the document; the
//      saved text read and saved again gives the same clusters (the tool is
//      handed the document in UTF-8 only);
//   2  the main-station chooser: the clusters with stored host settings
//      (the second byte picks which), names with or without addresses;
//   3  the engine itself, made from the document (its settings, clusters
//      and channels with their clients) and released unstarted.
// The engine is not handed documents that would make it act outside the
// process (a log file or machine identity at a path the document names, a
// folder of certificates to read, a relation module to load): those items
// are the local configuration's to ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_cfg_document.h"
#include "litexml/xml.h"
#include "rovedcore.h"
#include "scratch_folder.h"
#include "server_clusters.h"
#include "station_clusters.h"
#include "taclientmc.h"
#include "taclientrpc.h"
#include "taconfig.h"
#include "text/text_encoding.h"
#include "tajobtime.h"

namespace {

void Check(bool holds) {
    if (!holds) abort();
}

void BridgeQueries(const std::string& text) {
    EngineCfgDocument doc;
    if (!doc.Load(text)) return;
    for (int cluster : {0, 1, 7, 100, -1}) {
        const platform::Value hosts = doc.ClusterAddresses(cluster);
        Check(hosts.IsNull() || hosts.IsArray());
        for (const platform::Value& host : hosts.IsArray() ? hosts.Elements() : platform::Array())
            Check(!host["ip"].StringValue().empty() && !host["port"].StringValue().empty());
        for (int host : {0, 1, 2}) {
            const platform::Value address = doc.HostAddress(cluster, host);
            Check(address.IsNull() || !address["ip"].StringValue().empty());
        }
    }
}

bool SameClusters(const settings::ClusterList& a, const settings::ClusterList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const settings::ClusterRecord &x = *a[i], &y = *b[i];
        if (x.ID != y.ID || x.Name != y.Name || x.DefHost != y.DefHost || x.Balance != y.Balance ||
            x.hosts.size() != y.hosts.size())
            return false;
        for (size_t h = 0; h < x.hosts.size(); ++h)
            if (x.hosts[h]->ID != y.hosts[h]->ID || x.hosts[h]->Addr != y.hosts[h]->Addr ||
                x.hosts[h]->Port != y.hosts[h]->Port)
                return false;
    }
    return true;
}

// Whether the text holds a character beyond the Basic Multilingual Plane
// (a four-byte UTF-8 sequence).
bool HasAstralCharacter(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0xF0) return true;
    return false;
}

// The "TAEngine" elements the tool edits: the root itself or its children.
int EngineElements(const std::string& text) {
    CXML doc("Optional", 65001);
    if (!doc.LoadFromBuffer(text.data(), static_cast<int>(text.size()), 65001)) return 0;
    HXMLNODE root = doc.GetRootElement();
    if (root == nullptr) return 0;
    if (strcmp(doc.GetNodeName(root), "TAEngine") == 0) return 1;
    int count = 0;
    for (HXMLNODE h = doc.GetFirstChild(root); h != nullptr; h = doc.GetNextSibling(h))
        if (strcmp(doc.GetNodeName(h), "TAEngine") == 0) ++count;
    return count;
}

void ServerTool(const std::string& text) {
    // The bridge hands the tool the document only in valid UTF-8.
    if (!platform::IsValidUtf8(text)) return;
    settings::EngineClusterDocument doc;
    if (!doc.Load(text)) return;
    const settings::ClusterList clusters = doc.Clusters();
    const settings::ClusterSnapshot read(clusters);
    Check(read.SameList(clusters));
    CheckClustersForSave(clusters, read);
    for (const settings::ClusterRecordPtr& cluster : clusters) ClusterFault(*cluster);
    FreeGroupIDs(clusters, "102", "103", "202");
    const std::optional<std::string> saved = doc.Save(clusters);
    if (!saved || clusters.empty()) return;
    // The XML reader is lenient (a stray '&' in a name is dropped, a second
    // attribute of a name in another case read as the first), so the first
    // save may change what a later read finds, or write a text that does not
    // read again. From a saved text on, the tool's saves and reads agree:
    // every cluster comes back as saved. Not so where the document has
    // several engine elements (each gets every cluster) or characters beyond
    // the Basic Multilingual Plane (the writer's UTF-8 goes through UTF-16,
    // whose surrogate halves the code page layer writes each on its own).
    if (HasAstralCharacter(text) || EngineElements(text) != 1) return;
    settings::EngineClusterDocument again;
    if (!again.Load(*saved)) return;
    const settings::ClusterList reread = again.Clusters();
    Check(reread.size() == clusters.size());
    const std::optional<std::string> resaved = again.Save(reread);
    settings::EngineClusterDocument third;
    Check(resaved && third.Load(*resaved));
    Check(SameClusters(third.Clusters(), reread));
}

void MainStation(uint8_t choice, const std::string& text) {
    platform::Value stored;
    if (choice & 1) {
        platform::Dictionary host{{"DefHost", "2"}, {"Balance", (choice & 2) ? "0" : "1"}};
        stored = platform::Value(platform::Dictionary{
            {"HostSet", platform::Value(platform::Dictionary{{"1", platform::Value(host)},
                                                             {"100", platform::Value(host)}})}});
    }
    const settings::StationClusters clusters =
        settings::LoadStationClusters(text, stored, (choice & 4) != 0);
    for (const auto& [id, cluster] : clusters) {
        Check(id == cluster.ID);
        Check(cluster.Balance == "YES" || cluster.Balance == "NO");
    }
}

// Whether the engine may be made from the document: none of the items that
// act outside the process.
bool IsInsideProcess(const char* pText, size_t nSize) {
    CXML doc("xml", 936);
    HXMLNODE hTop = TAParseConfig(&doc, pText, static_cast<DWORD>(nSize));
    if (hTop == nullptr) return true;  // the engine reads nothing of it
    for (HXMLNODE h = doc.GetFirstChild(hTop); h != nullptr; h = doc.GetNextSibling(h)) {
        const char* lpszName = doc.GetNodeName(h);
        if (strcmp(lpszName, "Log") == 0 || strcmp(lpszName, "GUID") == 0 ||
            strcmp(lpszName, "CertRoot") == 0)
            return false;
        if (strcmp(lpszName, "RPCGroup") == 0 && doc.GetAttributeValue(h, "RelationModule"))
            return false;
    }
    return true;
}

void Engine(const char* pText, size_t nSize) {
    static const bool bRegistered = [] {
        TARegisterAppLayerJobs();
        TARegisterInetClasses();
        TARegisterRpcClasses();
        return true;
    }();
    (void)bRegistered;
    if (!IsInsideProcess(pText, nSize)) return;
    zav::roved::Engine* handle = CTAEngine::CreateInstance(pText, static_cast<DWORD>(nSize),
                                                           fuzzscratch::Folder().c_str(), "");
    if (handle == nullptr) return;
    handle->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 65536) return 0;
    const char* pText = reinterpret_cast<const char*>(data + 1);
    const std::string text(pText, size - 1);
    switch (data[0] % 4) {
        case 0:
            BridgeQueries(text);
            break;
        case 1:
            ServerTool(text);
            break;
        case 2:
            MainStation(data[1], text.substr(1));
            break;
        default:
            Engine(pText, size - 1);
            break;
    }
    return 0;
}
