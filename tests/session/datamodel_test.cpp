// The data model: one file object per path, the dax extension, closing that
// empties, hooks on every file, and data services made once per client and
// name through the factory of their name.
#include <gtest/gtest.h>

#include <string>

#include "appcore_support.h"
#include "datamodel.h"
#include "localcfg_kinds.h"
#include "session_fixture.h"
#include "xlog.h"

namespace {

using coretest::Home;

class CountingService : public zav::mobile::IDataService {
public:
    CountingService() { ++s_nLive; }
    ~CountingService() override { --s_nLive; }
    DWORD NextSerial() override { return 1; }
    int Run(UINT64, const char*, DWORD) override { return 0; }
    static int s_nLive;
};
int CountingService::s_nLive = 0;

zav::mobile::IDataService* MakeService(zav::mobile::IMBClient*, zav::mobile::IAppCore*) {
    return new CountingService();
}

class DataModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        XLogShared().Open(4, home.Path("log").c_str(), "DataModule.log", 0);
        ASSERT_TRUE(DataModelRegisterService("CfgService", &MakeService));
    }
    void TearDown() override { DataModelRegisterService("CfgService", nullptr); }

    Home home;
    fake::AppCore core;
};

TEST_F(DataModelTest, OneObjectPerPathWhateverKindIsAsked) {
    CDataModel model(&core);
    home.Copy("cache.json");
    const std::string strPath = home.Path("cache.json");
    zav::mobile::ILocalCfg* p = model.OpenLocalCfg(strPath.c_str(), CfgType_Json, FALSE);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(p, model.OpenLocalCfg(strPath.c_str(), CfgType_INI, TRUE));
    EXPECT_EQ(p, model.FindLocalCfg(strPath.c_str()));
    EXPECT_EQ(nullptr, model.FindLocalCfg(home.Path("other.json").c_str()));

    // Closing empties the file object; it stays the path's object.
    char sz[32] = "";
    EXPECT_STREQ("600000", p->GetString("Quotes", "LastCode", sz, sizeof(sz), LOCALCFG_NOROW, 0));
    model.CloseLocalCfg(strPath.c_str());
    EXPECT_EQ(p, model.OpenLocalCfg(strPath.c_str(), CfgType_Json, FALSE));
    sz[0] = '\0';
    EXPECT_STREQ("", p->GetString("Quotes", "LastCode", sz, sizeof(sz), LOCALCFG_NOROW, 0));
    const std::string strLog = home.Log();
    EXPECT_NE(std::string::npos, strLog.find("创建(" + strPath + ")配置"));
    EXPECT_NE(std::string::npos, strLog.find("释放(" + strPath + ")配置"));
}

TEST_F(DataModelTest, DaxExtensionInLowerCaseOnlyIsEnciphered) {
    CDataModel model(&core);
    auto* pLower = dynamic_cast<CLocalCfgBase*>(
        model.OpenLocalCfg(home.Path("a.dax").c_str(), CfgType_Json, FALSE));
    auto* pUpper = dynamic_cast<CLocalCfgBase*>(
        model.OpenLocalCfg(home.Path("b.DAX").c_str(), CfgType_Json, FALSE));
    ASSERT_NE(nullptr, pLower);
    ASSERT_NE(nullptr, pUpper);
    EXPECT_TRUE(pLower->IsEnciphered());
    EXPECT_FALSE(pUpper->IsEnciphered());
}

TEST_F(DataModelTest, ServicesOncePerClientAndName) {
    {
        CDataModel model(&core);
        auto* pKey = reinterpret_cast<zav::mobile::IMBClient*>(&core);
        zav::mobile::IDataService* p = model.GetDataService(pKey, "CfgService");
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(p, model.GetDataService(pKey, "CfgService"));
        EXPECT_NE(p, model.GetDataService(nullptr, "CfgService")) << "application-wide apart";
        EXPECT_EQ(2, CountingService::s_nLive);
        // Outside the table, or not built: nothing, with a warning.
        EXPECT_EQ(nullptr, model.GetDataService(pKey, "NoSuchService"));
        // (An application core started by an earlier test registers every
        // built service: this one is taken out again.)
        DataModelRegisterService("UpgradeService", nullptr);
        EXPECT_EQ(nullptr, model.GetDataService(nullptr, "UpgradeService"));
        EXPECT_EQ(p, model.FindDataService(pKey, "CfgService"));
        EXPECT_EQ(nullptr, model.FindDataService(pKey, "ErrorSvc"));
        const std::string strLog = home.Log();
        size_t nAdded = 0;
        for (size_t n = strLog.find("数据模型管理"); n != std::string::npos;
             n = strLog.find("数据模型管理", n + 1))
            ++nAdded;
        EXPECT_EQ(2u, nAdded) << "once per client key";
        EXPECT_NE(std::string::npos, strLog.find("创建数据服务NoSuchService失败"));
    }
    EXPECT_EQ(0, CountingService::s_nLive) << "services go with the data model";
    EXPECT_FALSE(DataModelRegisterService("NoSuchService", &MakeService));
}

TEST_F(DataModelTest, HooksReachEveryOpenFile) {
    CDataModel model(&core);
    zav::mobile::ILocalCfg* pA = model.OpenLocalCfg(home.Path("a.json").c_str(), CfgType_Json, 0);
    zav::mobile::ILocalCfg* pB = model.OpenLocalCfg(home.Path("b.json").c_str(), CfgType_Json, 0);
    coretest::CountingCfgHook hook;
    EXPECT_EQ(0, model.AddCfgHook(&hook));
    pA->SetString("x", "y", "1", LOCALCFG_NOROW, 0);
    pB->SetString("x", "y", "1", LOCALCFG_NOROW, 0);
    EXPECT_EQ(2, hook.n);
    EXPECT_EQ(0, model.RemoveCfgHook(&hook));
    pA->SetString("x", "y", "2", LOCALCFG_NOROW, 0);
    EXPECT_EQ(2, hook.n);
}

}  // namespace
