// The launch screen on an off-screen host with a manual clock: the launch
// image by screen height, the status texts of a first start and of a start
// with the pack in place, and the failure alert of a refused pack (the
// previous pack kept and start-up going on with it).
#include <gtest/gtest.h>

#include <string>

#include "config_pack.h"
#include "files/folders.h"
#include "launch_screen.h"
#include "pack_zip_builder.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"

namespace {

using shell::LaunchScreen;

TEST(LaunchScreenTest, LaunchImageByScreenHeight) {
    const struct {
        double height;
        const char* name;
    } cases[] = {{736, "Default-414w-736h@3x"}, {736.6, "Default-414w-736h@3x"},
                 {667, "Default-375w-667h@2x"}, {480, "Default@2x"},
                 {568, "Default-568h@2x"},      {812, "Default-568h@2x"}};
    for (const auto& c : cases)
        EXPECT_EQ(LaunchScreen::LaunchImageName(c.height), c.name) << c.height;
}

class LaunchScreenFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        ui::Image::ClearCache();
        PackZipBuilder()
            .File("home/syscfg/qscfg.ini", "config")
            .File("home/user/zxg.plist", "seed")
            .WriteTo(m_temp / "home.zip");
        PackZipBuilder().File("home/misc/FT2JT.dat", "table").WriteTo(m_temp / "home2.zip");
    }
    void TearDown() override {
        platform::Folders::SetRoot("");
        platform::Folders::SetShortVersion("1.0");
        // Close what the screen left up (the failure alert).
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        ui::Image::ClearCache();
    }

    // The bundle's options with the test's folders standing in for the
    // installed client's.
    std::shared_ptr<LaunchScreen> Start(const std::string& version,
                                        const std::string& archive = "home.zip") {
        platform::Folders::SetRoot(m_temp.Path());
        platform::Folders::SetResources(m_temp.Path());
        platform::Folders::SetShortVersion(version);
        LaunchScreen::Options o = LaunchScreen::BundleOptions();
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        EXPECT_EQ(o.secondArchive, m_temp / "home2.zip");
        EXPECT_EQ(o.version, version);
        o.firstArchive = m_temp / archive;
        m_caches = o.caches;
        o.textY = 0.65;
        o.installingColour = ui::Color::FromBytes(214, 194, 114);
        o.display = [](const std::string& text) { return "[" + text + "]"; };
        // File work runs at once; its results still come back through the
        // main run loop.
        o.runInBackground = [](std::function<void()> work) { work(); };
        o.onPackReady = [this] {
            ++m_ready;
            m_labelAtReady = m_screen->statusLabel()->text();
            m_alphaAtReady = m_screen->statusLabel()->alpha();
        };
        o.onSecondPackDone = [this] { ++m_secondDone; };
        o.engineUserAgent = [] { return std::string("Mozilla/5.0 Engine/1"); };
        o.setWebUserAgent = [this](const std::string& agent) { m_userAgent = agent; };
        m_screen = std::make_shared<LaunchScreen>(std::move(o));
        ui::ViewController::SetRootViewController(m_driver, m_screen);
        m_driver.RunTurn();
        return m_screen;
    }

    TempFolder m_temp;
    std::string m_caches;  // root/Caches
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<LaunchScreen> m_screen;
    int m_ready = 0;
    int m_secondDone = 0;
    std::string m_labelAtReady;
    std::string m_userAgent;
    double m_alphaAtReady = -1;
};

TEST_F(LaunchScreenFlowTest, FirstStartInstallsThenSameVersionGoesStraightOn) {
    auto screen = Start("1.0");
    ASSERT_NE(screen->imageView(), nullptr);
    ASSERT_NE(screen->imageView()->image(), nullptr);
    EXPECT_EQ(screen->imageView()->image()->name(), "Default-375w-667h@2x");
    ui::Label* label = screen->statusLabel();
    EXPECT_EQ(label->alpha(), 0);
    EXPECT_DOUBLE_EQ(label->frame().y(), 667 * 0.65);
    EXPECT_EQ(m_userAgent, "Mozilla/5.0 Engine/1 ZidORO/1.00");

    // Nothing before the delay of one second.
    m_driver.AdvanceClock(999);
    EXPECT_EQ(m_ready, 0);
    EXPECT_FALSE(shell::HasInstalledPack(m_caches));
    m_driver.AdvanceClock(1);
    m_driver.RunTurn();
    EXPECT_EQ(m_ready, 1);
    EXPECT_EQ(m_labelAtReady, "[正在进行初始化安装,请稍候！]");
    EXPECT_EQ(m_alphaAtReady, 1);
    EXPECT_EQ(label->textColor(), ui::Color::FromBytes(214, 194, 114));
    EXPECT_TRUE(shell::IsPackCurrent(m_caches, "1.0"));
    EXPECT_EQ(m_secondDone, 1);
    EXPECT_TRUE(shell::IsSecondPackInstalled(m_caches));

    // Start-up goes on to connect.
    screen->ShowConnecting(ui::Color::Red());
    EXPECT_EQ(label->text(), "[正在连接服务器]");
    EXPECT_EQ(label->textColor(), ui::Color::Red());
    EXPECT_EQ(label->alpha(), 1);
    screen->RemoveLaunchImage();
    EXPECT_EQ(screen->imageView(), nullptr);

    // A second launch of the same version: no installing text.
    ui::ViewController::ClearRootViewController(m_driver);
    m_ready = 0;
    Start("1.0");
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    EXPECT_EQ(m_ready, 1);
    EXPECT_EQ(m_alphaAtReady, 0);
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
}

TEST_F(LaunchScreenFlowTest, RefusedPackShowsTheAlertAndKeepsThePreviousPack) {
    PackZipBuilder().File("home/ok", "x").File("../escape", "x").WriteTo(m_temp / "hostile.zip");

    // No earlier pack: the alert, and start-up stops.
    Start("1.0", "hostile.zip");
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->title(), "[错误]");
    EXPECT_EQ(ui::AlertView::Showing()->message(), "[初始化失败]");
    EXPECT_EQ(ui::AlertView::Showing()->buttonTitleAtIndex(0), "[确定]");
    EXPECT_EQ(m_ready, 0);
    ui::AlertView::Showing()->dismissWithClickedButtonIndex(0, false);
    m_driver.AdvanceClock(1000);

    // With version 1.0 in place, a refused 2.0 keeps it and goes on.
    ASSERT_EQ(shell::InstallFirstPack(m_caches, m_temp / "home.zip", "1.0"),
              shell::PackResult::kInstalled);
    ui::ViewController::ClearRootViewController(m_driver);
    Start("2.0", "hostile.zip");
    m_driver.AdvanceClock(1000);
    m_driver.RunTurn();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(m_ready, 1);
    EXPECT_TRUE(shell::IsPackCurrent(m_caches, "1.0"));
    EXPECT_FALSE(std::filesystem::exists(m_temp / "escape"));
}

}  // namespace
