// What the configuration files write to the session log: the lines their
// failures call for, and never the key of the enciphered form.
#include <cstring>

#include "config_support.h"
#include "log/system_log.h"
#include "xlog.h"

namespace {

using namespace cfgtest;

class CfgLog : public ::testing::Test {
protected:
    void SetUp() override {
        nLevel = XLogShared().GetLevel();
        ASSERT_NE(XLogShared().Open(XLOG_DEBUG, logs.Path().c_str(), "DataModule.log", FALSE),
                  nullptr);
    }
    void TearDown() override {
        XLogShared().Close();
        XLogShared().SetLevel(nLevel);
    }
    std::string Log() {
        XLogShared().Close();
        return TempFolder::Read(logs / "DataModule.log");
    }
    int nLevel = 0;
    TempFolder logs;
    TempFolder folder;
};

TEST_F(CfgLog, FailuresAreReportedWithTheirFile) {
    std::string strJson = folder.Write("bad.json", "{\"a\":");
    std::string strXml = folder.Write("bad.xml", "<a>");
    std::string strIni = folder / "absent.ini";
    std::string strBig = folder.Write("big.json", std::string(LOCALCFG_MAX_FILE_SIZE + 1, ' '));
    Open(CfgType_Json, strJson, TRUE);
    Open(CfgType_XML, strXml, TRUE);
    CfgPtr ini = Open(CfgType_INI, strIni);
    ini->DeleteData("s", "k", LOCALCFG_NOROW, 0);
    ini->GetCount("s", "k", 0);
    ini->ReloadCfg(TRUE);
    Open(CfgType_Json, strBig, TRUE);
    CfgPtr blocked = Open(CfgType_Json, folder / "dir.json");
    std::filesystem::create_directory(folder / "dir.json");
    blocked->SetInt("a", "b", 1, LOCALCFG_NOROW, 0);
    blocked->FlushCfg(TRUE);
    std::filesystem::remove(folder / "dir.json");
    blocked.reset();

    std::string strLog = Log();
    const std::vector<std::string> lines = {"[ERR ]",
                                            "JSON文件" + strJson + "读取解释失败",
                                            "加载XML(" + strXml + ")失败",
                                            "配置文件(" + strIni + ")不存在",
                                            std::string("INI配置不能删除数据"),
                                            std::string("INI配置获取条数"),
                                            "配置文件(" + strIni + ")不支持ReloadCfg",
                                            "配置文件(" + strBig + ")过大",
                                            "配置文件(" + folder / "dir.json" + ")打开失败"};
    for (const std::string& strLine : lines) {
        EXPECT_NE(strLog.find(strLine), std::string::npos) << strLine;
    }
}

// The session log is off unless asked for: a configuration file whose
// bytes do not read says so in the system log too, once; a missing or empty
// one (the empty document some files start as) does not.
TEST_F(CfgLog, DamagedFilesSayItInTheSystemLog) {
    platform::LogCapture capture;
    const std::string strXml = folder.Write("roved.xml", "<TAEngine><Cluster");
    const std::string strJson = folder.Write("syscfg.json", "{\"Public\": [1,");
    Open(CfgType_XML, strXml, TRUE);
    Open(CfgType_Json, strJson, TRUE);
    Open(CfgType_XML, folder / "absent.xml", TRUE);
    Open(CfgType_Json, folder.Write("empty.json", ""), TRUE);
    const std::vector<std::string> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(strXml + " cannot be read as XML"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(strJson + " cannot be read as JSON"), std::string::npos) << lines[1];
}

TEST_F(CfgLog, DaxKeyIsNeverLogged) {
    const char* lpszKey = "deployment-secret-key";
    LocalCfgSetDaxKey(lpszKey);
    std::string strPath = folder.Write("bad.dax", "not enciphered at all");
    CfgPtr cfg = Open(CfgType_XML, strPath);
    cfg->ReloadCfg(TRUE);
    cfg->SetCfgText("<broken");
    cfg.reset();
    LocalCfgSetDaxKey(nullptr);
    CfgPtr json = Open(CfgType_Json, strPath);
    std::string strLog = Log();
    EXPECT_NE(strLog.find("bad.dax"), std::string::npos);
    EXPECT_EQ(strLog.find(lpszKey), std::string::npos);
    EXPECT_EQ(strLog.find("plumb@"), std::string::npos);
}

}  // namespace
