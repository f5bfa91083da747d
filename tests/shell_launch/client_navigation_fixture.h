// The client as the program wires it, over the generated pack and the fake
// session manager on an off-screen host with a manual clock: the
// application delegate with the shell's services, the frame with the quote
// screens and the frame hooks, the guide pages of a first start closed into
// the same frame start as any start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client_frame.h"
#include "client_hooks.h"
#include "client_quote_screens.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "guide_pages.h"
#include "net/url_connection.h"
#include "shell_services.h"
#include "social_platform.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace navtest {

using platform::Dictionary;
using platform::Value;

// No web request of the social services gets through.
class NoWeb : public platform::UrlConnection {
public:
    bool Get(const platform::UrlRequest&, Done) override { return false; }
    std::optional<std::string> Fetch(const platform::UrlRequest&) override { return std::nullopt; }
};

class ClientNavigationTest : public ::testing::Test {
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
        m_services.reset();
        m_guide.reset();
        m_client.reset();
        m_delegate.reset();
        m_driver.RunTurn();
        core::ZavUtil::SetSkinScheme(0);
        core::ZavUtil::ResetForTesting();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    struct Start {
        int32_t guidePages = 0;
        bool queryNotice = false;
        Dictionary launchOptions;
    };

    // Launches and runs to the quote session's connect request: the frame
    // stands unless guide pages are shown over the launch screen.
    void Launch(const Start& start) {
        m_client = std::make_unique<shell::ClientFrame>();
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        o.initTradeCore = [start] {
            shell::ControllerCustomSetting settings;
            settings.guideViewCount = start.guidePages;
            settings.sessionType = 0;
            settings.bQueryNotice = start.queryNotice;
            settings.flush();
        };
        bool registered = false;
        o.gotoMainView = [this, registered]() mutable {
            if (!registered) client::RegisterQuoteScreens(*m_client, *m_delegate->locator());
            registered = true;
            shell::ClientFrame::Services services = m_hooks;
            services.locator = m_delegate->locator();
            services.layout = m_delegate->fci();
            services.settings = m_delegate->ctrlSetting();
            m_client->Show(m_driver, services);
        };
        // As the program: the guide over the launch screen, closed into the
        // delegate's frame start.
        o.showGuidePages = [this] {
            m_guide =
                shell::GuidePagesOver::Show(*m_delegate->launchScreen(), *m_delegate->ctrlSetting(),
                                            [this] { m_delegate->CloseGuideViewController(); });
        };
        o.closeDrawer = [this] { m_client->CloseDrawer(); };
        m_services = shell::ShellServices::Install(o);
        m_services->presentNotice = [this](const std::string&, const std::string& content,
                                           std::function<void()>, std::function<void(bool)>) {
            m_notices.push_back(content);
        };
        client::HookServicesToFrame(*m_services, *m_client);
        m_delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        m_services->Attach(m_delegate.get());
        m_services->AttachSocial(m_kits, m_connection, shell::SocialConfig());
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, start.launchOptions));
        m_driver.AdvanceClock(shell::LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
        ASSERT_TRUE(m_fake->Connected(0));
    }

    shell::MainFrame* frame() const { return m_client ? m_client->frame() : nullptr; }
    std::shared_ptr<ui::NavigationController> currentTab() const {
        return frame()->GetCurTabController();
    }
    void Settle() { m_driver.AdvanceClock(1000); }

    // The calls of an operation and name, in order.
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& op,
                                              const std::string& name = "") const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == op && (name.empty() || c.name == name)) out.push_back(c);
        return out;
    }

    TempFolder m_root;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<FakeSessionMgr> m_fake = std::make_shared<FakeSessionMgr>();
    shell::NoSocialPlatform m_kits;
    NoWeb m_connection;
    std::unique_ptr<shell::ClientFrame> m_client;
    std::shared_ptr<shell::ShellServices> m_services;
    std::shared_ptr<shell::ZavAppDelegate> m_delegate;
    std::shared_ptr<shell::GuidePagesOver> m_guide;
    std::vector<std::string> m_notices;
    // The frame's trade hooks a test sets before the launch.
    shell::ClientFrame::Services m_hooks;
};

}  // namespace navtest
