// The broker list model: the generated pack's broker (its sites reaching the
// loopback server through roved.xml), the rules of the loader on small
// documents, and hostile or missing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "broker_config.h"
#include "config_xml.h"
#include "log/system_log.h"
#include "trade_pack_fixture.h"

namespace {

using trade::JyConfig;
using trade::QsConfig;

// One broker document around the given ITEM attributes and children.
std::string Broker(const std::string& attributes, const std::string& children = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Classification><ITEM " + attributes +
           ">" + children + "</ITEM></Classification></Root>";
}

JyConfig LoadOne(const std::string& text) {
    QsConfig model("/nonexistent");
    model.loadjyconfigText(text);
    EXPECT_TRUE(model.jyconfigs.has_value());
    EXPECT_EQ(1u, model.jyconfigs ? model.jyconfigs->size() : 0u);
    return model.jyconfigs && !model.jyconfigs->empty() ? model.jyconfigs->front() : JyConfig();
}

class BrokerPack : public TradePackTest {};

TEST_F(BrokerPack, ThePacksBrokerTradesThroughTheLoopbackServer) {
    QsConfig model;  // home/jycfg/eTrade.xml under the caches folder
    ASSERT_TRUE(model.jyconfigs.has_value());
    ASSERT_EQ(1u, model.jyconfigs->size());
    const JyConfig& broker = model.jyconfigs->front();
    EXPECT_EQ(88, broker.qsid);
    EXPECT_EQ("SAMPLE", broker.qsjc);
    EXPECT_EQ("Sample Securities", broker.qsmc);
    EXPECT_EQ(12, broker.nmaxzjzhlen);

    // Sites of host types 0 to 3: Hong Kong and futures come from the
    // classic spellings; the empty OTC site adds nothing.
    ASSERT_EQ(4u, broker.yybs1.size());
    const char* names[] = {"普通交易", "融资融券", "港股交易", "期货交易"};
    core::ConfigXmlDocument servers;
    ASSERT_TRUE(servers.LoadFile(Home("syscfg/roved.xml")));
    for (size_t i = 0; i < broker.yybs1.size(); ++i) {
        const trade::Yybs& site = broker.yybs1[i];
        EXPECT_EQ(int32_t(i), site.hosttype);
        EXPECT_EQ(names[i], site.yybname);
        EXPECT_EQ("", site.yybprefix);
        // The site names a cluster of the server list whose host is the
        // loopback server's address.
        bool found = false;
        for (const core::XmlElement& cluster : servers.Select("//ClusterGroup/Cluster")) {
            if (cluster.GetAttributeStringValue("ID") != site.yybid) continue;
            for (const core::XmlElement& host : cluster.Select("./Host")) {
                EXPECT_EQ("127.0.0.1", host.GetAttributeStringValue("Addr"));
                found = true;
            }
        }
        EXPECT_TRUE(found) << "site " << site.yybid << " is not a cluster of roved.xml";
    }

    // The trade core's spellings are present too, beside the classic ones.
    core::ConfigXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(Home("jycfg/eTrade.xml")));
    const core::XmlElement item = doc.Select("//Classification/ITEM").front();
    for (const char* attribute : {"GGjySite", "GgjySite", "QHjySite", "QhjySite", "QqjySite"})
        EXPECT_EQ(broker.yybs1.front().yybid, item.GetAttributeStringValue(attribute)) << attribute;

    ASSERT_TRUE(broker.loginmode.has_value());
    ASSERT_FALSE(broker.loginmode->empty());
    EXPECT_EQ(8, broker.loginmode->front().zhlx);
    EXPECT_EQ(0, broker.loginmode->front().hosttype);  // "0,1": the first
    ASSERT_TRUE(broker.yybs.has_value());
    EXPECT_GE(broker.yybs->size(), 3u);
    bool hostTypes[3] = {};
    for (const trade::Yybs& branch : *broker.yybs) {
        EXPECT_FALSE(branch.yybid.empty());
        EXPECT_FALSE(branch.yybname.empty());
        if (branch.hosttype >= 0 && branch.hosttype < 3) hostTypes[branch.hosttype] = true;
    }
    EXPECT_TRUE(hostTypes[0] && hostTypes[1] && hostTypes[2]);
    ASSERT_TRUE(broker.pmisc && broker.vyybs && broker.loginsets);
    EXPECT_TRUE(broker.pmisc->bsupportlimitmode);
    EXPECT_EQ(4, broker.vyybs->headlen);
    ASSERT_TRUE(broker.vyybs->yybrange.has_value());
    EXPECT_EQ(2, (*broker.vyybs->yybrange)[1].nRealNum);
    EXPECT_EQ(3499, (*broker.vyybs->yybrange)[1].GetEndRange(1));
    EXPECT_EQ(6, broker.loginsets->pwdmaxlength);
}

TEST(BrokerConfig, SiteListFollowsTheClassicAttributes) {
    // Only the credit site: one entry of host type 1 with the site's id.
    JyConfig broker = LoadOne(Broker("QsId=\"5\" PtjySite=\"\" XyjySite=\"8\""));
    ASSERT_EQ(1u, broker.yybs1.size());
    EXPECT_EQ(1, broker.yybs1[0].hosttype);
    EXPECT_EQ("融资融券", broker.yybs1[0].yybname);
    EXPECT_EQ("8", broker.yybs1[0].yybid);
    EXPECT_EQ("", broker.yybs1[0].yybprefix);

    // No site attribute: the Branch1 items are the site list.
    const std::string branch1 =
        "<Branch1><ITEM ID=\"a\" Name=\"A\" HostType=\"3\"/><ITEM ID=\"b\" Name=\"B\"/></Branch1>";
    broker = LoadOne(Broker("QsId=\"5\"", branch1));
    ASSERT_EQ(2u, broker.yybs1.size());
    EXPECT_EQ("a", broker.yybs1[0].yybid);
    EXPECT_EQ(3, broker.yybs1[0].hosttype);
    EXPECT_EQ("B", broker.yybs1[1].yybname);

    // Any site attribute wins over Branch1.
    broker = LoadOne(Broker("OTCjySite=\"9\"", branch1));
    ASSERT_EQ(1u, broker.yybs1.size());
    EXPECT_EQ(4, broker.yybs1[0].hosttype);

    // The trade core's spellings alone give no classic Hong Kong or futures
    // site.
    broker = LoadOne(Broker("GgjySite=\"2\" QhjySite=\"2\" PtjySite=\"2\""));
    ASSERT_EQ(1u, broker.yybs1.size());
    EXPECT_EQ(0, broker.yybs1[0].hosttype);
    broker = LoadOne(Broker("GGjySite=\"2\" QHjySite=\"3\""));
    ASSERT_EQ(2u, broker.yybs1.size());
    EXPECT_EQ(2, broker.yybs1[0].hosttype);
    EXPECT_EQ("3", broker.yybs1[1].yybid);
}

TEST(BrokerConfig, AbsentPartsAndDefaults) {
    JyConfig broker = LoadOne(Broker("QsId=\" 12abc\" QsJc=\"X\""));
    EXPECT_EQ(12, broker.qsid);
    EXPECT_EQ(0, broker.nmaxzjzhlen);  // absent: 0, not the record's 11
    EXPECT_FALSE(broker.loginmode || broker.yybs || broker.pmisc || broker.vyybs ||
                 broker.loginsets || broker.jyParams);
    ASSERT_EQ(1u, broker.secure.size());
    EXPECT_EQ(0, broker.secure[0].ntype);
    EXPECT_EQ("Zav加密", broker.secure[0].sname);

    // Only the first Misc option and branch map are read; a branch map
    // without items has no ranges.
    broker = LoadOne(Broker("",
                            "<Misc><Option SwapCombo=\"1\"/><Option SwapCombo=\"2\"/></Misc>"
                            "<BranchMap HEADLEN=\"3\"/><BranchMap HEADLEN=\"7\"/>"
                            "<LoginMode><ITEM AccountType=\"9\" HostType=\"2,0\"/></LoginMode>"));
    ASSERT_TRUE(broker.pmisc && broker.vyybs && broker.loginmode);
    EXPECT_EQ(1, broker.pmisc->swapcombo);
    EXPECT_EQ(3, broker.vyybs->headlen);
    EXPECT_FALSE(broker.vyybs->yybrange.has_value());
    EXPECT_EQ(2, broker.loginmode->front().hosttype);
    EXPECT_EQ(9, broker.loginmode->front().zhlx);
}

TEST(BrokerConfig, LimitModeFlag) {
    const struct {
        const char* attribute;
        bool expected;
    } cases[] = {{"SUPPORTLIMITMOD=\"YES\"", true}, {"SUPPORTLIMITMOD=\"yes\"", true},
                 {"SUPPORTLIMITMOD=\"1\"", true},   {"SUPPORTLIMITMOD=\"0\"", false},
                 {"SUPPORTLIMITMOD=\"NO\"", false}, {"", false}};
    for (const auto& c : cases) {
        JyConfig broker =
            LoadOne(Broker("", std::string("<Misc><Option ") + c.attribute + "/></Misc>"));
        ASSERT_TRUE(broker.pmisc.has_value());
        EXPECT_EQ(c.expected, broker.pmisc->bsupportlimitmode) << c.attribute;
    }
}

TEST(BrokerConfig, BranchPrefixRanges) {
    const struct {
        const char* prefix;
        std::vector<std::pair<int32_t, int32_t>> ranges;
    } cases[] = {
        {"100-199;200-299;", {{100, 199}, {200, 299}}},
        {"100-199", {{100, 199}}},
        {" 100 - 199 ; 200-299", {{100, 199}, {200, 299}}},
        {";100-199", {}},
        {"100-199;;200-299", {{100, 199}}},
        {"42", {{42, 0}}},
        {"", {}},
        {"1-1;2-2;3-3;4-4;5-5;6-6;7-7;8-8;9-9;10-10;11-11;12-12;",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
    };
    for (const auto& c : cases) {
        const trade::YybRange range = trade::ParseBranchRanges(7, c.prefix);
        EXPECT_EQ(7, range.id);
        ASSERT_EQ(int32_t(c.ranges.size()), range.nRealNum) << c.prefix;
        for (size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(c.ranges[i].first, range.GetStartRange(int(i))) << c.prefix;
            EXPECT_EQ(c.ranges[i].second, range.GetEndRange(int(i))) << c.prefix;
        }
    }
    // The same through the file, and indexes outside the ten slots.
    JyConfig broker = LoadOne(Broker(
        "", "<BranchMap><yybs><ITEM ID=\"31\" Prefix=\"100-199;200-299;\"/></yybs></BranchMap>"));
    ASSERT_TRUE(broker.vyybs && broker.vyybs->yybrange);
    trade::YybRange range = broker.vyybs->yybrange->front();
    EXPECT_EQ(31, range.id);
    EXPECT_EQ(2, range.nRealNum);
    range.SetStartRange(10, 5);
    range.SetEndRange(-1, 5);
    EXPECT_EQ(0, range.GetStartRange(10));
    EXPECT_EQ(0, range.GetEndRange(-1));
}

TEST(BrokerConfig, BrokersKeepDocumentOrderAtAnyDepth) {
    QsConfig model("/nonexistent");
    model.loadjyconfigText(
        "<R><Classification><ITEM QsId=\"1\"/></Classification><Group><Classification>"
        "<ITEM QsId=\"2\"/><ITEM QsId=\"3\"/></Classification></Group><ITEM QsId=\"9\"/></R>");
    ASSERT_TRUE(model.jyconfigs.has_value());
    ASSERT_EQ(3u, model.jyconfigs->size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i + 1, (*model.jyconfigs)[size_t(i)].qsid);
    EXPECT_FALSE(model.qstags.has_value());
    EXPECT_FALSE(model.bswitchqsflag);
    model.Releaseconfig();
    EXPECT_TRUE(model.jyconfigs->empty());
}

class BrokerFiles : public TradePackTest {};

TEST_F(BrokerFiles, HostileOrMissingFilesGiveNoBroker) {
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"not XML", "QsId=7 PtjySite=2"},
        {"cut short", "<R><Classification><ITEM QsId=\"7\" PtjySite=\"2\">"},
        {"no classification", "<R><ITEM QsId=\"7\"/></R>"},
        {"classification without items", "<R><Classification/></R>"},
        {"binary", std::string("\x00\xff\xfe<\x01\x02", 6)},
        {"unbalanced tags", "<R><Classification><ITEM></Classification></ITEM></R>"},
        {"entity bomb",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<R><Classification><ITEM QsTag=\"&b;&b;&b;&b;&b;&b;\"/></Classification></R>"},
    };
    const std::string path = Home("jycfg/eTrade.xml");
    for (const auto& c : cases) {
        WriteFile(path, c.content);
        platform::LogCapture capture;
        QsConfig model;
        // A file that gives no broker says so, once.
        EXPECT_EQ(capture.Lines().size(), model.jyconfigs ? 0u : 1u) << c.what;
        if (!capture.Lines().empty()) {
            EXPECT_NE(capture.Lines()[0].find(path + " is missing, not XML or lists no broker"),
                      std::string::npos)
                << capture.Lines()[0];
        }
        if (!model.jyconfigs) continue;
        // Only the entity case may parse, and then without expanding.
        EXPECT_EQ("entity bomb", std::string(c.what));
        for (const JyConfig& broker : *model.jyconfigs) {
            EXPECT_LT(broker.qsmc.size(), 64u);
        }
    }
    std::filesystem::remove(path);
    QsConfig missing;
    EXPECT_FALSE(missing.jyconfigs.has_value());
    // A model keeps what it had when a reload finds nothing.
    WriteFile(path, Broker("QsId=\"3\""));
    QsConfig model;
    ASSERT_TRUE(model.jyconfigs.has_value());
    std::filesystem::remove(path);
    model.loadjyconfig();
    ASSERT_TRUE(model.jyconfigs.has_value());
    EXPECT_EQ(3, model.jyconfigs->front().qsid);
}

TEST(JyParamInfo, ArchivesItsSpanUnderOneKey) {
    trade::JyParamInfo info;
    EXPECT_EQ(30, info.nlockscreenspan);
    info.nlockscreenspan = 12;
    std::map<std::string, int64_t> archive;
    info.encodeWithCoder(archive);
    ASSERT_EQ(1u, archive.size());
    EXPECT_EQ(12, archive.at("JyParamInfonhqrefreshspan"));
    EXPECT_EQ(12, trade::JyParamInfo::initWithCoder(archive).nlockscreenspan);
    EXPECT_EQ(12, info.deepcopy().nlockscreenspan);
}

}  // namespace
