// The engine configuration's clusters and hosts as the bridge reads them,
// compared with an independent reading by libxml2 that follows the same
// rules (every Cluster element at any depth in document order, its Host
// children, names and attributes compared exactly), for the shipped server
// list, the test configurations and texts at the edges.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <set>

#include "engine_cfg_document.h"
#include "fixture.h"
#include "value/value.h"

namespace {

// The reference reading over libxml2.
class ReferenceDocument {
public:
    explicit ReferenceDocument(std::string text) {
        for (const char* from : {"gb2312", "GB2312"})
            for (size_t at = text.find(from); at != std::string::npos; at = text.find(from))
                text.replace(at, 6, "UTF-8");
        m_pDoc = xmlReadMemory(text.data(), (int)text.size(), "roved.xml", nullptr,
                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (m_pDoc != nullptr) Collect(xmlDocGetRootElement(m_pDoc));
    }
    ~ReferenceDocument() {
        if (m_pDoc != nullptr) xmlFreeDoc(m_pDoc);
    }
    bool Parsed() const { return m_pDoc != nullptr; }

    platform::Value HostAddress(int nCluster, int nHost) const {
        for (xmlNodePtr c : m_clusters) {
            if (IntAttribute(c, "ID") != nCluster) continue;
            for (xmlNodePtr h = c->children; h != nullptr; h = h->next) {
                if (!IsElement(h, "Host") || IntAttribute(h, "ID") != nHost) continue;
                platform::Value found = AddressOf(h);
                if (!found.IsNull()) return found;
            }
        }
        return platform::Value();
    }
    platform::Value ClusterAddresses(int nCluster) const {
        for (xmlNodePtr c : m_clusters) {
            if (IntAttribute(c, "ID") != nCluster) continue;
            platform::Array hosts;
            for (xmlNodePtr h = c->children; h != nullptr; h = h->next) {
                if (!IsElement(h, "Host")) continue;
                platform::Value address = AddressOf(h);
                if (!address.IsNull()) hosts.push_back(std::move(address));
            }
            return platform::Value(std::move(hosts));
        }
        return platform::Value();
    }
    // Every cluster and host id the document names, and one it does not.
    std::set<int> ClusterIDs() const { return Ids(m_clusters); }
    std::set<int> HostIDs() const {
        std::vector<xmlNodePtr> hosts;
        for (xmlNodePtr c : m_clusters)
            for (xmlNodePtr h = c->children; h != nullptr; h = h->next)
                if (IsElement(h, "Host")) hosts.push_back(h);
        return Ids(hosts);
    }
    size_t ClusterCount() const { return m_clusters.size(); }

private:
    static std::string Attribute(xmlNodePtr p, const char* lpszName) {
        xmlChar* v = xmlGetProp(p, reinterpret_cast<const xmlChar*>(lpszName));
        if (v == nullptr) return std::string();
        std::string s(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }
    static int IntAttribute(xmlNodePtr p, const char* lpszName) {
        return (int)platform::TextIntegerValue(Attribute(p, lpszName));
    }
    static bool IsElement(xmlNodePtr p, const char* lpszName) {
        return p->type == XML_ELEMENT_NODE &&
               xmlStrcmp(p->name, reinterpret_cast<const xmlChar*>(lpszName)) == 0;
    }
    static platform::Value AddressOf(xmlNodePtr h) {
        std::string ip = Attribute(h, "Addr"), port = Attribute(h, "Port");
        if (ip.empty() || port.empty()) return platform::Value();
        return platform::Value(platform::Dictionary{{"ip", ip}, {"port", port}});
    }
    static std::set<int> Ids(const std::vector<xmlNodePtr>& nodes) {
        std::set<int> ids{-1, 999};
        for (xmlNodePtr p : nodes) ids.insert(IntAttribute(p, "ID"));
        return ids;
    }
    void Collect(xmlNodePtr p) {
        for (; p != nullptr; p = p->next) {
            if (IsElement(p, "Cluster")) m_clusters.push_back(p);
            Collect(p->children);
        }
    }

    xmlDocPtr m_pDoc = nullptr;
    std::vector<xmlNodePtr> m_clusters;
};

void ExpectSameAsReference(const std::string& text) {
    ReferenceDocument ref(text);
    ASSERT_TRUE(ref.Parsed());
    ASSERT_GT(ref.ClusterCount(), 0u);
    EngineCfgDocument doc;
    ASSERT_TRUE(doc.Load(text));
    for (int nCluster : ref.ClusterIDs()) {
        SCOPED_TRACE("cluster " + std::to_string(nCluster));
        EXPECT_EQ(ref.ClusterAddresses(nCluster).Description(),
                  doc.ClusterAddresses(nCluster).Description());
        for (int nHost : ref.HostIDs()) {
            SCOPED_TRACE("host " + std::to_string(nHost));
            EXPECT_EQ(ref.HostAddress(nCluster, nHost).Description(),
                      doc.HostAddress(nCluster, nHost).Description());
        }
    }
}

TEST(EngineCfgDocument, ShippedAndTestConfigurationsReadAsTheReference) {
    const std::vector<std::string> files = {
        std::string(CLIENT_PACK_DIR) + "/home/syscfg/roved.xml",
        testsupport::FixturePath("session/syscfg/roved.xml"),
        testsupport::FixturePath("engine/clusters.xml"),
        testsupport::FixturePath("engine/proxy.xml"),
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string text = testsupport::ReadFile(path);
        ASSERT_FALSE(text.empty());
        ExpectSameAsReference(text);
    }
    // The shipped server list: the quote and trade clusters on loopback.
    EngineCfgDocument shipped;
    ASSERT_TRUE(shipped.Load(testsupport::ReadFile(files[0])));
    EXPECT_EQ("17709", shipped.HostAddress(1, 1)["port"].String());
    EXPECT_EQ("17711", shipped.ClusterAddresses(2)[0]["port"].String());
}

TEST(EngineCfgDocument, EdgeTextsReadAsTheReference) {
    const char* const texts[] = {
        // The bridge tests' configuration: a host without an address, a
        // repeated host id, a host without a port, an empty cluster.
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><TAEngine><ClusterGroup>"
        "<Cluster ID=\"100\"><Host ID=\"1\" Addr=\"127.0.0.2\" Port=\"7001\"/>"
        "<Host ID=\"2\" Addr=\"\" Port=\"7002\"/><Host ID=\"2\" Addr=\"127.0.0.3\" Port=\"7003\"/>"
        "<Host ID=\"4\" Addr=\"127.0.0.4\"/></Cluster>"
        "<Cluster ID=\"101\"/></ClusterGroup></TAEngine>",
        // Clusters at any depth, a repeated cluster id (hosts of either),
        // blanks and a sign before ids, entities, comments and CDATA.
        "<Config><!-- list --><A><Cluster ID=' 7'><Host ID='+1' Addr='a&amp;b' "
        "Port='&#55;1'/><![CDATA[<Host ID='2' Addr='x' Port='1'/>]]></Cluster></A>"
        "<Cluster ID='7'><Host ID='2' Addr='second' Port='2'/><Cluster ID='8'>"
        "<Host ID='1' Addr='nested' Port='3'/></Cluster></Cluster></Config>",
        // Names and attributes of another case are not the ones read.
        "<TAEngine><cluster ID='5'><Host ID='1' Addr='lower' Port='1'/></cluster>"
        "<Cluster id='5'><Host ID='1' Addr='lower-id' Port='1'/></Cluster>"
        "<Cluster ID='6'><host ID='1' Addr='lower-host' Port='1'/>"
        "<Host ID='1' addr='x' port='1'/><Host ID='2' Addr='ok' Port='9'/></Cluster></TAEngine>",
        // Text decoded to UTF-8 under the gb2312 declaration.
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><TAEngine><Cluster ID='3' Name='行情'>"
        "<Host ID='1' Name='主站' Addr='127.0.0.9' Port='17709'/></Cluster></TAEngine>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ExpectSameAsReference(text);
    }
}

TEST(EngineCfgDocument, TextsThatDoNotParseKeepNothing) {
    for (const char* text : {"", "   ", "<TAEngine><Cluster ID=", "<?xml version=\"1.0\"?>",
                             "<TAEngine><Cluster ID='1'></TAEngine>"}) {
        SCOPED_TRACE(text);
        EngineCfgDocument doc;
        EXPECT_FALSE(doc.Load(text));
        EXPECT_FALSE(doc.IsLoaded());
        EXPECT_TRUE(doc.ClusterAddresses(1).IsNull());
        // A later text is read.
        EXPECT_TRUE(
            doc.Load("<TAEngine><Cluster ID='1'><Host ID='1' Addr='h' Port='1'/>"
                     "</Cluster></TAEngine>"));
        EXPECT_EQ("h", doc.HostAddress(1, 1)["ip"].String());
    }
}

}  // namespace
