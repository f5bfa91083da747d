// The service locator over the root object and the shell's settings.
#include "zav_service_locator.h"

#include "fake_session_mgr.h"
#include "shell_folders.h"
#include "ui/bitmap.h"
#include "ui/image.h"
#include "ui/view.h"
#include "zav_util.h"

namespace {

using shell::ZavServiceLocator;

class ServiceLocatorTest : public ShellFoldersTest {
protected:
    void TearDown() override {
        core::ZavUtil::ResetForTesting();
        ShellFoldersTest::TearDown();
    }

    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    core::ZavCore m_core{m_fake};
    shell::ControllerCustomSetting m_settings;
    ZavServiceLocator m_locator{m_core, m_settings};
};

TEST_F(ServiceLocatorTest, ForwardsToTheRootObjectAndAnswersNothingBeforeTheConfiguration) {
    EXPECT_EQ(m_locator.GetSessionMgr(), m_fake.get());
    EXPECT_EQ(m_locator.GetZavUserInfo(), m_core.zavuserinfo);
    // The configuration models do not exist yet.
    EXPECT_EQ(m_locator.GetColorInfo(), nullptr);
    EXPECT_EQ(m_locator.GetPosInfo(), nullptr);
    EXPECT_EQ(m_locator.GetCustomSetting(), nullptr);
    EXPECT_EQ(m_locator.GetZXGProtocol(), nullptr);
    EXPECT_EQ(m_locator.GetLastReviewProtocol(), nullptr);
    EXPECT_EQ(m_locator.GetEGetData(), nullptr);
    EXPECT_EQ(m_locator.GetFxtColorData(), nullptr);
    EXPECT_EQ(m_locator.GetTimeCfgInfo(), nullptr);
    EXPECT_EQ(m_locator.GetZbxxInfo(), nullptr);
    EXPECT_EQ(m_locator.GetZoneInfo("hs_zs"), nullptr);
    EXPECT_EQ(m_locator.GetZoneInfo(""), nullptr);
    EXPECT_EQ(m_locator.GetGgPzxxDict("ABGG"), nullptr);
    EXPECT_EQ(m_locator.GetMainToolBarProtocol(), nullptr);
    EXPECT_EQ(m_locator.GetCurTabController(), nullptr);

    // Flags and the scheme number live in the root object.
    m_locator.SetL2Hqflag(true);
    m_locator.SetGgL2Hqflag(true);
    EXPECT_TRUE(m_core.m_bl2hqflag && m_locator.GetL2Hqflag());
    EXPECT_TRUE(m_core.m_bGgl2hqflag && m_locator.GetGgL2Hqflag());
    m_core.isbackground = true;
    EXPECT_TRUE(m_locator.IsBackGround());
    m_core.m_ncolorstyle = 2;
    EXPECT_EQ(m_locator.GetColorStyle(), 2);
    EXPECT_EQ(m_locator.getMarketTypeFromSetCode(1), core::ZavCore::getMarketTypeFromSetCode(1));

    // The registry is the root object's.
    m_locator.CenterSetObject("view", "ZAVGG_EZavGgMainViewController");
    EXPECT_EQ(m_core.CenterobjectForKey("ZAVGG_EZavGgMainViewController").String(), "view");
    m_locator.CenterSetObject(platform::Value(), "ZAVGG_EZavGgMainViewController");
    EXPECT_EQ(m_locator.CenterobjectForKey("ZAVGG_EZavGgMainViewController").String(), "view");
    EXPECT_TRUE(m_locator.CenterobjectForKey("").IsNull());
    m_locator.CenterRemoveObjectForKey("ZAVGG_EZavGgMainViewController");
    EXPECT_TRUE(m_locator.CenterobjectForKey("ZAVGG_EZavGgMainViewController").IsNull());

    // The shell's own services.
    EXPECT_EQ(m_locator.getSessionType(), 6);
    m_settings.sessionType = 0;
    EXPECT_EQ(m_locator.getSessionType(), 0);
    std::vector<std::string> notices;
    m_locator.statusBarNotice = [&](std::string_view text) { notices.emplace_back(text); };
    m_locator.ShowStatusBarNotification("已保存");
    EXPECT_EQ(notices, std::vector<std::string>{"已保存"});
    core::MainToolBarProtocol toolBar;
    m_locator.setMainToolBarPro(&toolBar);
    EXPECT_EQ(m_locator.GetMainToolBarProtocol(), &toolBar);
}

TEST_F(ServiceLocatorTest, LoginTypeFollowsTheUserRecord) {
    struct Case {
        const char* zavid;
        const char* token;
        const char* uid;
        int64_t type;
    };
    const Case cases[] = {
        {"", "t", "u", 0},                                         // no one-account id
        {"z", "", "", 1},                                          // the anonymous device login
        {"z", "t", "", 1}, {"z", "", "u", 1}, {"z", "t", "u", 2},  // a token login
    };
    for (const Case& c : cases) {
        m_core.zavuserinfo->m_zavid = c.zavid;
        m_core.zavuserinfo->m_token = c.token;
        m_core.zavuserinfo->m_uid = c.uid;
        EXPECT_EQ(m_locator.getLoginType(), c.type) << c.zavid << "/" << c.token << "/" << c.uid;
    }
}

TEST_F(ServiceLocatorTest, SkinImagesFollowTheGlobalSchemeAndAreReadEachTime) {
    auto writePng = [&](const std::string& relative, ui::Color colour) {
        ui::View view(ui::Rect(0, 0, 4, 4));
        view.setBackgroundColor(colour);
        std::filesystem::create_directories(std::filesystem::path(Caches(relative)).parent_path());
        ASSERT_TRUE(ui::RenderViewToBitmap(view, 1).SavePng(Caches(relative)));
    };
    writePng("home/skin/black/ZavController_Resource/status_image.png", ui::Color::Red());
    writePng("home/skin/white/ZavController_Resource/status_image.png", ui::Color::White());
    writePng("home/skin/black/logo.png", ui::Color::Black());

    core::ZavUtil::SetSkinScheme(1);
    EXPECT_EQ(ZavServiceLocator::SkinImagePath("ZavController_Resource", "status_image"),
              Caches("home/skin/black/ZavController_Resource/status_image.png"));
    auto black = m_locator.GetZavSkinImg2("ZavController_Resource", "status_image");
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->PixelAt(1, 1), ui::Color::Red());
    ASSERT_NE(m_locator.GetZavSkinImg("logo"), nullptr);
    core::ZavUtil::SetSkinScheme(2);  // every scheme but 0 is dark
    EXPECT_NE(m_locator.GetZavSkinImg("logo"), nullptr);

    core::ZavUtil::SetSkinScheme(0);
    auto white = m_locator.GetZavSkinImg2("ZavController_Resource", "status_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->PixelAt(1, 1), ui::Color::White());
    EXPECT_EQ(m_locator.GetZavSkinImg("logo"), nullptr);  // the white skin has none

    // Nothing is cached: a replaced file is read anew.
    writePng("home/skin/white/ZavController_Resource/status_image.png", ui::Color::Black());
    EXPECT_EQ(m_locator.GetZavSkinImg2("ZavController_Resource", "status_image")->PixelAt(1, 1),
              ui::Color::Black());
}

TEST_F(ServiceLocatorTest, SkinImagesTakeTheDoubledPictureOnASharpScreen) {
    // A picture drawn at two pixels a point is found by its plain name and
    // measures its points; a screen of scale 1 takes the plain file where
    // there is one, and either scale falls back on the other file.
    auto writePng = [&](const std::string& relative, int pixels, ui::Color colour) {
        ui::View view(ui::Rect(0, 0, pixels, pixels));
        view.setBackgroundColor(colour);
        std::filesystem::create_directories(std::filesystem::path(Caches(relative)).parent_path());
        ASSERT_TRUE(ui::RenderViewToBitmap(view, 1).SavePng(Caches(relative)));
    };
    writePng("home/skin/white/ZavController_Resource/delete.png", 20, ui::Color::Red());
    writePng("home/skin/white/ZavController_Resource/delete@2x.png", 40, ui::Color::Blue());
    writePng("home/skin/white/ZavController_Resource/only2x@2x.png", 40, ui::Color::Green());
    writePng("home/skin/white/logo.png", 30, ui::Color::Black());
    core::ZavUtil::SetSkinScheme(0);
    const double before = ui::Image::ScreenScale();
    struct Case {
        double screen;
        const char* name;
        ui::Color colour;
        double points;
    };
    for (const Case& c :
         {Case{2, "delete", ui::Color::Blue(), 20}, Case{1, "delete", ui::Color::Red(), 20},
          Case{1, "only2x", ui::Color::Green(), 20}, Case{2, "only2x", ui::Color::Green(), 20}}) {
        ui::Image::SetScreenScale(c.screen);
        auto image = m_locator.GetZavSkinImg2("ZavController_Resource", c.name);
        ASSERT_NE(image, nullptr) << c.name << " at " << c.screen;
        EXPECT_EQ(image->size(), ui::Size(c.points, c.points)) << c.name << " at " << c.screen;
        EXPECT_EQ(image->PixelAt(1, 1), c.colour) << c.name << " at " << c.screen;
    }
    ui::Image::SetScreenScale(2);
    auto logo = m_locator.GetZavSkinImg("logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), ui::Size(30, 30));
    ui::Image::SetScreenScale(before);
}

}  // namespace
