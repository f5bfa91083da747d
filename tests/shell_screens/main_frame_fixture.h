// The main frame as the client shows it: the application delegate started
// over the generated pack and the fake session manager on an off-screen
// host with a manual clock, its frame hooks pointed at the client's frame.
// Test pages record what each screen request asked for.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_frame.h"
#include "frame_page.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "launch_screen.h"
#include "log/system_log.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace frametest {

// A page made by a test factory: it keeps the request it was made for and
// counts its skin and language redraws.
class RecordedPage : public ui::ViewController, public shell::SchemeAware {
public:
    explicit RecordedPage(shell::ScreenRequest request) : request(std::move(request)) {}
    void changeScheme() override { ++schemeChanges; }
    void changeLanguage() override { ++languageChanges; }
    shell::ScreenRequest request;
    int schemeChanges = 0;
    int languageChanges = 0;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        ui::Image::ClearCache();
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        m_client.reset();
        m_delegate.reset();
        m_driver.RunTurn();
        core::ZavUtil::SetSkinScheme(0);
        core::ZavUtil::SetFTFlag(false);
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    // Registers a factory that makes a recorded page for the key and keeps
    // every page it made.
    void RegisterRecorded(const std::string& key) {
        m_client->screens().Register(key, [this](const shell::ScreenRequest& request) {
            auto page = std::make_shared<RecordedPage>(request);
            m_made.push_back(page);
            return page;
        });
    }

    // Starts the client up to the frame (the first start's guide pages stand
    // in for the frame until they are built).
    void LaunchToFrame(const std::vector<std::string>& registered = {}) {
        m_client = std::make_unique<shell::ClientFrame>();
        for (const std::string& key : registered) RegisterRecorded(key);
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        auto show = [this] {
            if (beforeShow) beforeShow();
            m_client->Show(m_driver, {m_delegate->locator(), m_delegate->fci(),
                                      m_delegate->ctrlSetting(), [this] { return m_broker; }});
        };
        o.gotoMainView = show;
        o.showGuidePages = show;
        o.closeDrawer = [this] { m_client->CloseDrawer(); };
        m_delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, platform::Dictionary()));
        m_driver.RunTurn();
        m_driver.AdvanceClock(shell::LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
        ASSERT_NE(frame(), nullptr);
        // The pushes and the layout settle.
        m_driver.AdvanceClock(1000);
    }

    shell::MainFrame* frame() const { return m_client ? m_client->frame() : nullptr; }
    shell::TabHost& tabs() const { return *frame()->tabHost(); }
    std::shared_ptr<ui::NavigationController> currentTab() const {
        return frame()->GetCurTabController();
    }
    void Settle() { m_driver.AdvanceClock(1000); }

    // Run once the delegate stands, before the frame is shown (a test
    // registers the screens the frame makes as it is built).
    std::function<void()> beforeShow;

    TempFolder m_root;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    std::shared_ptr<shell::ZavAppDelegate> m_delegate;
    std::unique_ptr<shell::ClientFrame> m_client;
    std::vector<std::shared_ptr<RecordedPage>> m_made;
    int64_t m_broker = 0;
};

}  // namespace frametest
