// The cloud sync's choice sheet and the shell's alerts on the screen: taps
// reach the sync as its choices, the backdrop cancels, alert texts follow
// the traditional-Chinese display, and a picture of the sheet.
#include "zxg_sync_sheet.h"

#include <filesystem>

#include "screen_fixture.h"
#include "test_pictures.h"
#include "ui/alert_view.h"

namespace {

using namespace shell;

class Host : public ZxgSyncHost {
public:
    Host(ControllerCustomSetting& settings, SessionMgrProtocol& mgr)
        : m_settings(settings), m_mgr(mgr) {}
    ControllerCustomSetting& Settings() override { return m_settings; }
    int64_t getLoginType() override { return 2; }
    const TradeCoreAccess* TradeCore() override { return &trade; }
    std::shared_ptr<core::ZavUserInfo> UserInfo() override { return user; }
    std::shared_ptr<core::ZAVZXGProtocol> ZxgMgr() override { return nullptr; }
    SessionMgrProtocol* SessionMgr() override { return &m_mgr; }
    void ShowSyncSheet() override {}
    void ShowAlert(const std::string&, const std::string&, const std::string&) override {}
    void ShowStatusBarNotification(const std::string&) override {}
    void SetSyncTime(const std::string&) override {}

    ControllerCustomSetting& m_settings;
    SessionMgrProtocol& m_mgr;
    TradeCoreState trade;
    std::shared_ptr<core::ZavUserInfo> user = std::make_shared<core::ZavUserInfo>();
};

class ZxgSyncSheetTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        root = ui::MakeView<ui::View>(ui::Rect{0, 0, 375, 667});
        m_driver.setRootView(root);
        m_settings.haveSyncZXG = 1;
        host.user->m_zavid = "u1";
        m_driver.RunTurn();
    }
    void Settle() { m_driver.AdvanceClock(1000); }

    ui::ViewPtr root;
    Host host{m_settings, *m_fake};
    std::shared_ptr<ZxgCloudSync> sync = std::make_shared<ZxgCloudSync>(host);
    ZxgSyncSheet sheet{sync};
};

TEST_F(ZxgSyncSheetTest, TapsReachTheSyncAsItsChoices) {
    sheet.Show(*root);
    Settle();
    ASSERT_NE(sheet.sheet(), nullptr);
    EXPECT_EQ(sheet.sheet()->tag(), ZxgCloudSync::kSheetTag);
    m_driver.Tap(*sheet.sheet()->buttonAtIndex(1));
    Settle();
    EXPECT_EQ(sheet.sheet(), nullptr);  // let go once dismissed
    ASSERT_EQ(m_fake->Calls().size(), 1u);
    EXPECT_EQ(m_fake->Calls()[0].op, "SelfStockDS");
    EXPECT_EQ(m_fake->Calls()[0].name, "u1");

    // The backdrop is the cancel button: nothing is sent.
    sheet.Show(*root);
    Settle();
    m_driver.Tap({100, 40});
    Settle();
    EXPECT_EQ(m_fake->Calls().size(), 1u);
    EXPECT_TRUE(m_driver.FindByClass("ActionSheet").empty());
}

TEST_F(ZxgSyncSheetTest, AlertTextsFollowTheDisplayLanguage) {
    core::ZavUtil::InitJTFTDict();
    core::ZavUtil::SetFTFlag(true);
    auto alert = ShowShellAlert("提示", "自选股下载成功", "确定");
    m_driver.RunTurn();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "自選股下載成功");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "確定");
    alert->dismissWithClickedButtonIndex(0, false);
    core::ZavUtil::SetFTFlag(false);
    auto plain = ShowShellAlert("提示", "自选股下载成功", "确定");
    EXPECT_EQ(plain->message(), "自选股下载成功");
    plain->dismissWithClickedButtonIndex(0, false);
    Settle();
}

TEST_F(ZxgSyncSheetTest, PictureOfTheSheet) {
    sheet.Show(*root);
    Settle();
    const ui::Bitmap bitmap = m_driver.Render();
    EXPECT_TRUE(
        bitmap.SavePng(testsupport::PicturesFolder("page-pictures") + "/zxg_sync_sheet@2x.png"));
    sheet.sheet()->dismissWithClickedButtonIndex(3, false);
    Settle();
    EXPECT_TRUE(m_fake->Calls().empty());
}

}  // namespace
