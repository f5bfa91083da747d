// The guide at start-up through the application delegate over the
// generated pack: shown over the launch screen on the first start, the
// frame built once it closes, and not shown on the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "guide_pages.h"
#include "temp_folder.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace {

using shell::GuidePagesOver;
using shell::LaunchScreen;
using shell::ZavAppDelegate;

class GuideFirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_scratch.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        ui::Image::ClearCache();
    }
    void TearDown() override {
        m_guide.reset();
        m_delegate.reset();
        m_driver.RunTurn();
        core::ZavUtil::ResetForTesting();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // A start of the client as the program wires it: the guide over the
    // launch screen, the frame once it closes.
    void Start() {
        ZavAppDelegate::Options o;
        o.makeBridge = [] { return std::make_shared<FakeSessionMgr>(); };
        o.launch = LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        o.showGuidePages = [this] {
            m_steps.emplace_back("guide");
            m_guide = GuidePagesOver::Show(*m_delegate->launchScreen(), *m_delegate->ctrlSetting(),
                                           [this] { m_steps.emplace_back("frame"); });
        };
        o.gotoMainView = [this] { m_steps.emplace_back("frame"); };
        m_delegate = std::make_shared<ZavAppDelegate>(std::move(o));
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, platform::Dictionary()));
        m_driver.AdvanceClock(LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
    }

    TempFolder m_scratch;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<ZavAppDelegate> m_delegate;
    std::shared_ptr<GuidePagesOver> m_guide;
    std::vector<std::string> m_steps;
};

TEST_F(GuideFirstStartTest, ShownOnTheFirstStartOnly) {
    Start();
    ASSERT_EQ(m_steps, std::vector<std::string>{"guide"});
    ASSERT_NE(m_guide->guide(), nullptr);
    EXPECT_TRUE(m_guide->guide()->view()->isDescendantOfView(m_delegate->launchScreen()->view()));
    EXPECT_EQ(m_guide->guide()->pictures().size(), 1u);

    m_driver.Tap(*m_guide->guide()->closeButton());
    m_driver.RunTurn();
    EXPECT_EQ(m_steps, (std::vector<std::string>{"guide", "frame"}));
    EXPECT_EQ(m_delegate->ctrlSetting()->guideViewCount, 0);

    // The next start reads the stored count and goes straight to the frame.
    m_guide.reset();
    m_delegate.reset();
    m_driver.RunTurn();
    m_steps.clear();
    Start();
    EXPECT_EQ(m_steps, std::vector<std::string>{"frame"});
    EXPECT_EQ(m_guide, nullptr);
}

}  // namespace
