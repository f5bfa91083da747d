// An engine whose settings enable the trading client makes the trading
// client model with the engine's key and certificate settings.
#include <gtest/gtest.h>

#include <string>

#include "engine_testkit.h"
#include "tcclimodel.h"
#include "tcregister.h"
#include "temp_folder.h"

TEST(TradingRegistration, AnEnabledEngineMakesTheModelWithItsSettings) {
    RegisterTestClasses();
    TcRegisterTradingModel();
    TempFolder tmp;
    const std::string config = "<TAEngine><DAVAV Enable=\"1\" HomePath=\"" + tmp.Path() +
                               "\" WorkPath=\"" + tmp.Path() +
                               "\" Uorg=\"org\" UID=\"me\" HasCertificate=\"1\"/>"
                               "<Peer BlowfishKey=\"wxyz987.654;:\"/></TAEngine>";
    zav::roved::Engine* pEngine =
        CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    CTcCliModel* pModel = static_cast<CTcCliModel*>(pEngine->GetEngine()->GetTradeModel());
    ASSERT_NE(pModel, nullptr);
    EXPECT_STREQ(pModel->GetUserOrg(), "org");
    EXPECT_STREQ(pModel->GetUserID(), "me");
    EXPECT_EQ(pModel->GetDefaultClientType(), 14);
    EXPECT_STREQ(pModel->GetSettings().szBlowfishKey, "wxyz987.654;:");
    EXPECT_EQ(pModel->GetSettings().bHasCertificate, 1);
    EXPECT_EQ(std::string(pModel->GetCacheFolder()), tmp.Path() + "/DaVav_Cache/");
    pEngine->Release();

    const std::string plain =
        "<TAEngine><DAVAV Enable=\"1\" HomePath=\"" + tmp.Path() + "\"/></TAEngine>";
    pEngine = CTAEngine::CreateInstance(plain.c_str(), (DWORD)plain.size(), "/tmp/", "");
    ASSERT_NE(pEngine, nullptr);
    pModel = static_cast<CTcCliModel*>(pEngine->GetEngine()->GetTradeModel());
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetSettings().bHasCertificate, 0);
    EXPECT_STREQ(pModel->GetSettings().szBlowfishKey, TA_DEFAULT_PEER_BLOWFISH_KEY);
    pEngine->Release();
    TARegisterTradeModelFactory(NULL);
}
