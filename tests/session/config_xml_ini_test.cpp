// XML, INI and plain configuration files.
#include <cstring>

#include "config_support.h"

namespace {

using namespace cfgtest;

class XmlCfg : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(XmlCfg, ReadsTheEngineConfiguration) {
    CfgPtr cfg = Open(CfgType_XML, CopyFixture(folder, "syscfg/roved.xml"));
    EXPECT_STREQ(cfg->GetCfgName(), "roved");
    EXPECT_EQ(cfg->GetInt("TAEngine/Log", "Level", LOCALCFG_NOROW, 0), 1);
    EXPECT_EQ(cfg->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 2);
    // Rows: the last part of the path names the elements under the rest.
    EXPECT_EQ(GetString(cfg.get(), "TAEngine/ClusterGroup/Cluster", "Name", 1), "trade");
    EXPECT_EQ(GetString(cfg.get(), "TAEngine/ClusterGroup/Cluster/Host", "Name", 1), "loopback-b");
    EXPECT_EQ(GetString(cfg.get(), "TAEngine/ClusterGroup/Cluster", "Missing", 0, "x"), "");
    EXPECT_EQ(cfg->GetInt("TAEngine/ClusterGroup/Cluster", "ID", 5, 0), 0);
    EXPECT_FALSE(cfg->IsChanged());
}

TEST_F(XmlCfg, ChangesStayInMemoryUntilSaved) {
    std::string strPath = CopyFixture(folder, "syscfg/roved.xml");
    std::string strBefore = TempFolder::Read(strPath);
    CfgPtr cfg = Open(CfgType_XML, strPath);
    RecordingHook hook;
    cfg->AddHook(&hook);
    cfg->SetString("TAEngine/Log", "Path", "/tmp/log/roved.log", LOCALCFG_NOROW, 0);
    cfg->SetInt("TAEngine/Log", "On", 1, LOCALCFG_NOROW, 0);
    cfg->SetFloat("TAEngine/Extra", "F", 2.5f, LOCALCFG_NOROW, 0);
    cfg->SetString("TAEngine/ClusterGroup/Cluster", "Name", "renamed", 0, 0);
    EXPECT_EQ(GetString(cfg.get(), "TAEngine/Log", "Path"), "/tmp/log/roved.log");
    EXPECT_FLOAT_EQ(cfg->GetFloat("TAEngine/Extra", "F", LOCALCFG_NOROW, 0), 2.5f);
    EXPECT_EQ(GetString(cfg.get(), "TAEngine/ClusterGroup/Cluster", "Name", 0), "renamed");
    EXPECT_EQ(hook.calls.size(), 4u);
    cfg.reset();
    EXPECT_EQ(TempFolder::Read(strPath), strBefore) << "XML files are not saved at destruction";

    cfg = Open(CfgType_XML, strPath);
    cfg->SetInt("TAEngine/Log", "On", 1, LOCALCFG_NOROW, LOCALCFG_FLAG_SYNC);
    CfgPtr again = Open(CfgType_XML, strPath);
    EXPECT_EQ(again->GetInt("TAEngine/Log", "On", LOCALCFG_NOROW, 0), 1);
    EXPECT_EQ(GetString(again.get(), "TAEngine/ClusterGroup/Cluster/Host", "Addr", 1), "127.0.0.1");
    EXPECT_EQ(again->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 2);
}

TEST_F(XmlCfg, NodesTextAndClearing) {
    CfgPtr cfg = Open(CfgType_XML, CopyFixture(folder, "syscfg/roved.xml"));
    EXPECT_EQ(cfg->AddNode("TAEngine/ClusterGroup", "Cluster", 0), 2);
    EXPECT_EQ(cfg->AddNode("TAEngine/ClusterGroup", "", 0), 0);
    EXPECT_EQ(cfg->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 3);
    cfg->DeleteData("TAEngine/ClusterGroup", "", LOCALCFG_NOROW, 0);
    EXPECT_EQ(cfg->GetCount("TAEngine/ClusterGroup", "Cluster", 0), 0);

    char szText[2048];
    int nLength = cfg->GetCfgText(szText, sizeof(szText));
    EXPECT_EQ(nLength, (int)strlen(szText));
    EXPECT_NE(strstr(szText, "<Log"), nullptr);
    EXPECT_EQ(cfg->GetCfgText(szText, 10), 9);

    cfg->ClearCfg();
    EXPECT_EQ(strstr(cfg->GetCfgString(), "<Log"), nullptr);
}

TEST_F(XmlCfg, SetCfgTextReplacesAndSavesOrRefuses) {
    std::string strPath = CopyFixture(folder, "syscfg/roved.xml");
    CfgPtr cfg = Open(CfgType_XML, strPath);
    EXPECT_EQ(cfg->SetCfgText("<Config><TAEngine><Log On=\"1\"></TAEngine></Config"),
              LOCALCFG_ERR_LOAD);
    EXPECT_EQ(cfg->GetInt("TAEngine/Log", "Level", LOCALCFG_NOROW, 0), 1) << "document kept";
    EXPECT_EQ(cfg->SetCfgText("<Config><TAEngine><Log On=\"7\"/></TAEngine></Config>"), 0);
    EXPECT_EQ(Open(CfgType_XML, strPath)->GetInt("TAEngine/Log", "On", LOCALCFG_NOROW, 0), 7);
    folder.Write("syscfg/roved.xml", "<broken");
    EXPECT_EQ(cfg->ReloadCfg(TRUE), LOCALCFG_ERR_LOAD);
}

class IniCfg : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(IniCfg, ReadsAndWritesThroughTheProfile) {
    std::string strPath = CopyFixture(folder, "syscfg/qscfg.ini");
    CfgPtr cfg = Open(CfgType_INI, strPath);
    EXPECT_EQ(cfg->GetInt("Public", "HQJobTimeOut", LOCALCFG_NOROW, 0), 12000);
    EXPECT_EQ(GetString(cfg.get(), "Public", "AppTitle"), "Sample Trader INI");
    EXPECT_EQ(GetString(cfg.get(), "Public", "Absent", LOCALCFG_NOROW, "caller"), "");
    EXPECT_FLOAT_EQ(cfg->GetFloat("Public", "Absent", LOCALCFG_NOROW, 0), 0.0f);

    RecordingHook hook;
    cfg->AddHook(&hook);
    cfg->SetString("New", "s", "v", LOCALCFG_NOROW, 0);
    cfg->SetInt("New", "i", 3, LOCALCFG_NOROW, 0);
    cfg->SetFloat("New", "f", 0.5f, LOCALCFG_NOROW, 0);
    EXPECT_EQ(cfg->AddNode("New", "n", 0), 0);
    cfg->DeleteData("New", "s", LOCALCFG_NOROW, 0);
    EXPECT_EQ(cfg->GetCount("New", "s", 0), 0);
    std::vector<std::string> expected = {"changed New s v", "changed New i 3",
                                         "changed New f 0.500000", "changing New n"};
    EXPECT_EQ(hook.calls, expected);
    EXPECT_NE(TempFolder::Read(strPath).find("s=v"), std::string::npos) << "written at once";
    EXPECT_EQ(GetString(cfg.get(), "New", "s"), "v") << "DeleteData removes nothing";
    EXPECT_FLOAT_EQ(cfg->GetFloat("New", "f", LOCALCFG_NOROW, 0), 0.5f);
    EXPECT_EQ(cfg->ReloadCfg(TRUE), 1);
    EXPECT_EQ(cfg->FlushCfg(TRUE), 1);
}

TEST_F(IniCfg, WholeTextOfIniAndPlainFiles) {
    std::string strPath = CopyFixture(folder, "syscfg/timecfg.ini");
    for (DWORD dwType : {(DWORD)CfgType_INI, (DWORD)CfgType_Other}) {
        SCOPED_TRACE(dwType);
        folder.Write("syscfg/timecfg.ini", TempFolder::Read(Fixture("syscfg/timecfg.ini")));
        CfgPtr cfg = Open(dwType, strPath);
        EXPECT_EQ(std::string(cfg->GetCfgString()),
                  TempFolder::Read(Fixture("syscfg/timecfg.ini")));
        char szSmall[8];
        EXPECT_EQ(cfg->GetCfgText(szSmall, sizeof(szSmall)), 1);
        EXPECT_STREQ(szSmall, "KH,????") << "cut to the buffer and terminated";
        EXPECT_EQ(cfg->SetCfgText("[Session]\nCount=1\n"), 1);
        EXPECT_EQ(TempFolder::Read(strPath), "[Session]\nCount=1\n");
        EXPECT_FALSE(cfg->IsChanged());
    }
}

TEST_F(IniCfg, PlainFileValueOperationsDoNothing) {
    std::string strPath = folder.Write("list.blk", "600000\n000001\n");
    CfgPtr cfg = Open(CfgType_Other, strPath);
    cfg->SetString("Public", "k", "v", LOCALCFG_NOROW, 0);
    cfg->SetInt("Public", "k", 1, LOCALCFG_NOROW, 0);
    EXPECT_EQ(GetString(cfg.get(), "Public", "k", LOCALCFG_NOROW, "caller"), "");
    EXPECT_EQ(cfg->GetInt("Public", "k", LOCALCFG_NOROW, 0), 0);
    EXPECT_EQ(cfg->GetCount("Public", "k", 0), 0);
    EXPECT_EQ(TempFolder::Read(strPath), "600000\n000001\n");
    EXPECT_EQ(cfg->FlushCfg(TRUE), 1);
}

TEST_F(IniCfg, MissingFileReadsDefaults) {
    CfgPtr cfg = Open(CfgType_INI, folder / "absent.ini");
    EXPECT_EQ(cfg->GetInt("Public", "LogLevel", LOCALCFG_NOROW, 0), 0);
    EXPECT_EQ(GetString(cfg.get(), "Public", "AppName"), "");
    EXPECT_STREQ(cfg->GetCfgString(), "");
}

}  // namespace
