// The application delegate's start-up over the generated pack and the fake
// session manager, on an off-screen host with a manual clock: the order of
// the steps from launch to the quote session, the status texts and their
// colours, the failure alert, the connect answers and the reconnection, the
// background, and the firm delegate's launch settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_session_mgr.h"
#include "files/folders.h"
#include "notify/notification_center.h"
#include "temp_folder.h"
#include "ui/alert_view.h"
#include "ui/image.h"
#include "ui/test_driver.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

namespace {

using shell::AppDelegate;
using shell::LaunchScreen;
using shell::ZavAppDelegate;

// A session manager that can refuse to start or to open the quote session.
class RefusingSessionMgr : public FakeSessionMgr {
public:
    bool Init(const std::string& version) override {
        FakeSessionMgr::Init(version);
        return !refuseInit;
    }
    bool ConnectSession(int sessionType, const SessionCallParamRef& cb) override {
        const bool accepted = FakeSessionMgr::ConnectSession(sessionType, cb);
        return accepted && !refuseConnect;
    }
    bool refuseInit = false;
    bool refuseConnect = false;
};

std::vector<std::string> Ops(const FakeSessionMgr& fake) {
    std::vector<std::string> ops;
    for (const auto& call : fake.Calls())
        ops.push_back(call.op + (call.sessionType >= 0 ? " " + std::to_string(call.sessionType)
                                                       : " " + call.name));
    return ops;
}

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
        platform::Folders::SetShortVersion("1.0");
        ui::Image::ClearCache();
        m_statObservation = platform::NotificationCenter::Default().AddObserver(
            this, shell::kHQConnectStatMsg, [this](const platform::Notification& n) {
                m_stats.push_back(n.userInfo[shell::kHQConnectErrorInfo].String());
            });
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            m_driver.AdvanceClock(1000);
        }
        m_delegate.reset();
        m_driver.RunTurn();
        platform::Folders::SetRoot("");
        ui::Image::ClearCache();
    }

    ZavAppDelegate::Options MakeOptions() {
        ZavAppDelegate::Options o;
        o.makeBridge = [this] { return m_fake; };
        o.launch = LaunchScreen::BundleOptions();
        o.launch.firstArchive = std::string(CLIENT_PACK_DIR) + "/home.zip";
        o.launch.secondArchive = std::string(CLIENT_PACK_DIR) + "/home2.zip";
        // File work runs at once; its results come back through the loop.
        o.launch.runInBackground = [](std::function<void()> work) { work(); };
        o.onStep = [this](std::string_view step) {
            m_steps.emplace_back(step);
            if (step == "InitAfterCfg" && m_delegate) {
                ui::Label* label = m_delegate->launchScreen()->statusLabel();
                m_textAtConfig = label->text();
                m_colourAtConfig = label->textColor();
            }
        };
        o.gotoMainView = [this] { m_steps.emplace_back("frame built"); };
        o.showGuidePages = [this] { m_steps.emplace_back("guide shown"); };
        o.firstConnectionWork = [this] { ++m_firstConnections; };
        o.onQuoteConnection = [this](const platform::Value& v) { m_answers.push_back(v); };
        return o;
    }
    void Launch(ZavAppDelegate::Options o) {
        m_delegate = std::make_shared<AppDelegate>(std::move(o));
        ASSERT_TRUE(m_delegate->didFinishLaunchingWithOptions(m_driver, platform::Dictionary()));
        m_driver.RunTurn();
    }
    void LaunchAndConnect() {
        Launch(MakeOptions());
        m_driver.AdvanceClock(LaunchScreen::kPackCheckDelayMillis);
        m_driver.RunTurn();
    }
    bool Shows(const std::string& text) { return m_driver.FindByText(text) != nullptr; }

    TempFolder m_root;
    ui::TestDriver m_driver{ui::kScreen47Inch, 2};
    std::shared_ptr<RefusingSessionMgr> m_fake = std::make_shared<RefusingSessionMgr>();
    std::shared_ptr<ZavAppDelegate> m_delegate;
    std::vector<std::string> m_steps;
    std::string m_textAtConfig;
    ui::Color m_colourAtConfig;
    int m_firstConnections = 0;
    std::vector<platform::Value> m_answers;
    std::vector<std::string> m_stats;
    platform::Observation m_statObservation;
};

TEST_F(AppDelegateTest, StartUpRunsInOrderFromThePackCheckToTheQuoteSession) {
    Launch(MakeOptions());
    // The firm's launch settings, the gold applied after the base launch.
    EXPECT_FALSE(m_delegate->enableNotify);
    EXPECT_DOUBLE_EQ(m_delegate->fwelcomey, 0.65);
    EXPECT_EQ(m_delegate->welcomeTextColor, ui::Color::FromBytes(214, 194, 114));
    ui::Label* label = m_delegate->launchScreen()->statusLabel();
    EXPECT_DOUBLE_EQ(label->frame().y(), 667 * 0.65);
    EXPECT_EQ(label->alpha(), 0);

    // Nothing but the launch until the pack check's second has passed.
    const std::vector<std::string> launch = {"version", "ZavCore", "welcome"};
    m_driver.AdvanceClock(LaunchScreen::kPackCheckDelayMillis - 1);
    EXPECT_EQ(m_steps, launch);
    EXPECT_TRUE(m_fake->Calls().empty());
    m_driver.AdvanceClock(1);
    m_driver.RunTurn();

    std::vector<std::string> expected = launch;
    for (const char* step : {"InitAfterCfg", "InitEGetData", "TradeCore", "ColorSizeSets",
                             "Settings", "Reachability", "Observers", "PushReceiver", "connecting",
                             "SessionMgrInit", "guide", "guide shown", "ConnectSession"})
        expected.emplace_back(step);
    EXPECT_EQ(m_steps, expected);
    // The first start installs the pack: the installing text in gold while
    // the configuration loads, then the connecting text in the skin's colour.
    EXPECT_EQ(m_textAtConfig, LaunchScreen::kInstallingText);
    EXPECT_EQ(m_colourAtConfig, ui::Color::FromBytes(214, 194, 114));
    EXPECT_EQ(label->text(), LaunchScreen::kConnectingText);
    EXPECT_EQ(label->alpha(), 1);
    const auto& colour = m_delegate->zavcore()->colorInfo->welcome_textColor();
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(label->textColor(), ui::Color::FromRgb(colour->r, colour->g, colour->b, colour->a));

    // The session manager started with the version, then the quote session.
    EXPECT_EQ(Ops(*m_fake), (std::vector<std::string>{"Init 1.00", "ConnectSession 0"}));
    EXPECT_TRUE(m_fake->Connected(0));
    EXPECT_TRUE(m_delegate->sessionManagerStarted());
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(m_delegate->ctrlSetting()->sessionType, shell::kDefaultSessionType);
}

TEST(AppDelegateScreens, LaunchScreenTakesTheScreenItIsShownOn) {
    TempFolder root;
    platform::Folders::SetRoot(root.Path());
    platform::Folders::SetResources(std::string(CLIENT_PACK_DIR) + "/bundle");
    const struct {
        ui::Size screen;
        const char* image;
    } cases[] = {{ui::kScreen4Inch, "Default-568h@2x"},
                 {ui::kScreen47Inch, "Default-375w-667h@2x"},
                 {ui::kScreen55Inch, "Default-414w-736h@3x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        ui::TestDriver driver{c.screen, 2};
        auto delegate = std::make_shared<AppDelegate>(ZavAppDelegate::Options());
        delegate->didFinishLaunchingWithOptions(driver, platform::Dictionary());
        driver.RunTurn();
        LaunchScreen* screen = delegate->launchScreen();
        EXPECT_EQ(screen->imageView()->image()->name(), c.image);
        EXPECT_EQ(screen->imageView()->frame().size, c.screen);
        EXPECT_DOUBLE_EQ(screen->statusLabel()->frame().y(), c.screen.height * 0.65);
        EXPECT_DOUBLE_EQ(screen->statusLabel()->frame().width(), c.screen.width);
    }
    platform::Folders::SetRoot("");
}

TEST_F(AppDelegateTest, DeviceNameOfTheSessionConfigurationBecomesTheBuildName) {
    const struct {
        const char* ios;
        const char* plain;
        const char* expected;
    } cases[] = {{"", "", "iPhone"}, {"", "sample", "sample"}, {"phone-x", "sample", "phone-x"}};
    for (const auto& c : cases) {
        m_fake = std::make_shared<RefusingSessionMgr>();
        m_fake->m_systemCfg["Public/DeviceName_IOS"] = c.ios;
        m_fake->m_systemCfg["Public/DeviceName"] = c.plain;
        LaunchAndConnect();
        EXPECT_EQ(m_delegate->buildName, c.expected) << c.ios << "/" << c.plain;
    }
}

TEST_F(AppDelegateTest, TheFrameIsBuiltAtOnceWhenNoGuidePagesAreConfigured) {
    ZavAppDelegate::Options o = MakeOptions();
    // The pack configures one guide page; the settings are read again during
    // the configuration load, after this clears the count in their file.
    o.initTradeCore = [] {
        shell::ControllerCustomSetting settings;
        settings.guideViewCount = 0;
        settings.flush();
    };
    Launch(std::move(o));
    m_driver.AdvanceClock(LaunchScreen::kPackCheckDelayMillis);
    m_driver.RunTurn();
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "frame built"), 1);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "guide shown"), 0);
    // The quote session is opened all the same.
    EXPECT_TRUE(m_fake->Connected(0));
}

TEST_F(AppDelegateTest, SessionManagerOrQuoteSessionRefusedShowsTheInitFailedAlert) {
    const struct {
        bool refuseInit, refuseConnect;
        std::vector<std::string> ops;
    } cases[] = {{true, false, {"Init 1.00"}}, {false, true, {"Init 1.00", "ConnectSession 0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuseInit ? "session manager refused" : "quote session refused");
        m_fake = std::make_shared<RefusingSessionMgr>();
        m_fake->refuseInit = c.refuseInit;
        m_fake->refuseConnect = c.refuseConnect;
        LaunchAndConnect();
        EXPECT_EQ(Ops(*m_fake), c.ops);
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "错误");
        EXPECT_EQ(alert->message(), "初始化失败");
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        // Nothing is tried again.
        alert->dismissWithClickedButtonIndex(0, false);
        m_driver.AdvanceClock(5000);
        EXPECT_EQ(Ops(*m_fake), c.ops);
    }
}

TEST_F(AppDelegateTest, ConnectAnswersNoticeAndALostConnectionIsReopenedASecondLater) {
    LaunchAndConnect();
    int later = 0;
    platform::Observation connected = platform::NotificationCenter::Default().AddObserver(
        this, shell::kHQConnectedMsg, [&later](const platform::Notification&) { ++later; });

    ASSERT_TRUE(m_fake->Connection(0, platform::Value()));
    m_driver.RunTurn();
    EXPECT_EQ(m_firstConnections, 1);
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(Shows("行情连接成功"));
    EXPECT_EQ(m_stats, std::vector<std::string>{""});

    // Lost: the quote session is quit and opened again after 1.0 s.
    ASSERT_TRUE(m_fake->Connection(0, platform::Value("连接超时")));
    m_driver.RunTurn();
    EXPECT_EQ(Ops(*m_fake).back(), "Quit 0");
    EXPECT_FALSE(m_fake->Connected(0));
    EXPECT_TRUE(Shows("行情连接失败"));
    EXPECT_EQ(m_stats.back(), "连接超时");
    m_driver.AdvanceClock(999);
    EXPECT_EQ(Ops(*m_fake).back(), "Quit 0");
    m_driver.AdvanceClock(1);
    EXPECT_EQ(Ops(*m_fake).back(), "ConnectSession 0");

    // The next connection is a later one: announced, no first-connection work.
    ASSERT_TRUE(m_fake->Connection(0, platform::Value()));
    EXPECT_EQ(m_firstConnections, 1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(m_answers.size(), 3u);
    // The notice goes after two seconds.
    m_driver.AdvanceClock(2100);
    EXPECT_FALSE(Shows("行情连接成功"));
}

TEST_F(AppDelegateTest, BackgroundClosesTheConfiguredSessionUnlessItIsTheTradeServices) {
    LaunchAndConnect();
    const struct {
        int32_t sessionType;
        bool closes;
    } cases[] = {{6, false}, {0, true}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sessionType);
        m_delegate->ctrlSetting()->sessionType = c.sessionType;
        const size_t before = m_fake->Calls().size();
        m_delegate->applicationDidEnterBackground();
        EXPECT_TRUE(m_delegate->zavcore()->isbackground);
        EXPECT_TRUE(m_delegate->locator()->IsBackGround());
        const std::vector<std::string> ops = Ops(*m_fake);
        if (c.closes) {
            ASSERT_EQ(ops.size(), before + 1);
            EXPECT_EQ(ops.back(), "DisConnectSession " + std::to_string(c.sessionType));
        } else {
            EXPECT_EQ(ops.size(), before);
        }
        // Coming back opens nothing.
        m_delegate->applicationDidBecomeActive();
        EXPECT_FALSE(m_delegate->zavcore()->isbackground);
        EXPECT_EQ(Ops(*m_fake).size(), ops.size());
    }
}

TEST_F(AppDelegateTest, NotificationsOpenWhereTheClientStandsAndLowerTheBadge) {
    std::vector<std::string> opened;
    ZavAppDelegate::Options o = MakeOptions();
    o.pushMessage = [&opened](const platform::Value& v) { opened.push_back(v["title"].String()); };
    const platform::Value launchPush(platform::Dictionary{{"title", platform::Value("launch")}});
    m_delegate = std::make_shared<AppDelegate>(std::move(o));
    m_delegate->didFinishLaunchingWithOptions(
        m_driver, platform::Dictionary{{shell::kLaunchOptionsRemoteNotificationKey, launchPush}});
    EXPECT_EQ(opened, std::vector<std::string>{"launch"});
    m_driver.AdvanceClock(LaunchScreen::kPackCheckDelayMillis);

    m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(
        platform::Data{0x00, 0xAB, 0x3c, 0xFF});
    EXPECT_EQ(m_delegate->zavcore()->sdevicetoken, "00ab3cff");

    ui::Application& app = ui::Application::Shared();
    const struct {
        ui::Application::State state;
        bool knownUser;
        bool opensNow, waitsForLogin;
    } cases[] = {{ui::Application::State::kActive, false, false, false},
                 {ui::Application::State::kBackground, false, true, false},
                 {ui::Application::State::kInactive, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state) * 10 + c.knownUser);
        opened.clear();
        app.setApplicationState(c.state);
        m_delegate->zavcore()->zavuserinfo->m_zavid = c.knownUser ? "12345" : "";
        const platform::Value push(platform::Dictionary{{"title", platform::Value("remote")}});
        m_delegate->didReceiveRemoteNotification(push);
        EXPECT_EQ(opened.size(), c.opensNow ? 1u : 0u);
        EXPECT_EQ(m_delegate->needPushAfterReConnect(), c.waitsForLogin);

        // A local notification: opened unless active; the badge goes down.
        opened.clear();
        app.setApplicationIconBadgeNumber(3);
        ui::LocalNotification local;
        local.userInfo = platform::Value(platform::Dictionary{{"title", platform::Value("local")}});
        m_delegate->didReceiveLocalNotification(app, local);
        EXPECT_EQ(app.applicationIconBadgeNumber(), 2);
        EXPECT_EQ(opened.size(), c.state == ui::Application::State::kActive ? 0u : 1u);
    }
    app.setApplicationState(ui::Application::State::kActive);
    app.setApplicationIconBadgeNumber(0);
}

TEST(AppDelegateVersion, BundleVersionGivesMajorMinorAndItsText) {
    const struct {
        const char* version;
        uint32_t major, minor;
        const char* text;
    } cases[] = {{"2.3", 2, 3, "2.03"},  {"7", 1, 0, "1.00"},     {"1.2.3", 1, 2, "1.02"},
                 {"1.05", 1, 5, "1.05"}, {"3.10", 3, 10, "3.10"}, {"", 1, 0, "1.00"}};
    for (const auto& c : cases) {
        ZavAppDelegate delegate{ZavAppDelegate::Options()};
        ZavAppDelegate::ParseVersion(c.version, &delegate.verMajor, &delegate.verMinor);
        EXPECT_EQ(delegate.verMajor, c.major) << c.version;
        EXPECT_EQ(delegate.verMinor, c.minor) << c.version;
        EXPECT_EQ(delegate.VersionText(), c.text) << c.version;
    }
}

}  // namespace
