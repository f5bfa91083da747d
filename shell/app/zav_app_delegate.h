// The application delegate: brings the client up and owns its root objects
// for the life of the process (the quote side's core object with its
// session bridge, the root screen, the shell's settings, the layout model,
// the reachability probe).
//
// Start-up, all on the main run loop:
//   launch          window's root screen, character table, version, core
//                   object, the launch screen as root
//   1.0 s later     the pack check (the launch screen); then, once home.zip
//                   is in place:
//   InitWithCfg     configuration models, service locator, colour and size
//                   sets, settings, layout model, reachability, receivers
//   connecting      "正在连接服务器"; the session manager started with the
//                   client version; the device name; guide pages or the tab
//                   frame; the quote session (type 0) opened
//   failure         "错误" / "初始化失败" / "确定" when the session manager or
//                   the quote session cannot start; nothing is retried
//   connect answer  first connection: the first-connection work; later ones
//                   post "ZAV_HQ_CONNECTED_MSG"; a failure quits the quote
//                   session and opens it again 1.0 s later
//
// The screens that stand after the launch screen (guide pages, tab frame,
// notice) and the trade cores are reached through hooks that the layers
// above set; an unset hook does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client_ui_settings.h"
#include "launch_screen.h"
#include "notify/notification_center.h"
#include "reachability.h"
#include "session_call_param.h"
#include "ui/alert_view.h"
#include "ui/color.h"
#include "ui/local_notifications.h"
#include "ui/root_host.h"
#include "ui/status_banner.h"
#include "ui_layout_model.h"
#include "zav_core.h"
#include "zav_service_locator.h"

namespace shell {

inline constexpr const char kHQConnectedMsg[] = "ZAV_HQ_CONNECTED_MSG";
inline constexpr const char kHQConnectStatMsg[] = "ZAV_HQ_CONNECT_STAT_MSG";
inline constexpr const char kHQConnectErrorInfo[] = "ZAV_HQ_CONNECT_ERROR_INFO";
// The launch options' key of the remote notification that launched the client.
inline constexpr const char kLaunchOptionsRemoteNotificationKey[] =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

class ZavAppDelegate : public PushNotifyProtocol, public ui::ApplicationDelegate {
public:
    struct Options {
        // The session bridge the core object keeps (the program's over its
        // application core, or a test's stand-in).
        std::function<std::shared_ptr<SessionMgrProtocol>()> makeBridge;
        // The launch screen's folders, archives and web hooks; the delegate
        // sets its text place, colour, display conversion and continuation.
        LaunchScreen::Options launch;
        // Runs once the configuration is loaded, right before the session
        // manager starts (the program points the session configuration at
        // its server there).
        std::function<void()> beforeSessionStart;
        // The reachability probe of a public host (null: none).
        std::function<std::shared_ptr<ZavReachability>()> makeReachability;
        // The trade cores' loading (classic trade data token, market table,
        // broker list, account history), run where the configuration load
        // reaches it.
        std::function<void()> initTradeCore;
        // Makes the classic trade layer's data object over the bridge and
        // the root object's shared part, right after the root object's part
        // exists (the root object cannot make it: it sits below the trade
        // layer). Null: the client has none.
        std::function<std::shared_ptr<platform::Object>(SessionMgrProtocol*,
                                                        std::shared_ptr<core::EGetData>)>
            makeTradeData;
        // The current broker's id (32 has no reachability probe).
        std::function<uint64_t()> brokerID;
        // The screens after the launch screen: guide pages over it, the tab
        // frame, the notice; the first-connection work.
        std::function<void()> showGuidePages;
        std::function<void()> gotoMainView;
        // Runs once the guide pages closed and the tab frame stands (the
        // shell's services ask for the notice there).
        std::function<void()> guideClosed;
        std::function<void()> firstConnectionWork;
        std::function<void()> sendCheckUser;
        // Opens a push message (held by the root screen until the tab frame
        // stands).
        std::function<void(const platform::Value&)> pushMessage;
        // Every server push of the registered session (quote session, or
        // the server session for session type 6).
        std::function<void(const platform::Dictionary&)> onPush;
        // Closes the account drawer (the frame's).
        std::function<void()> closeDrawer;
        // A URL handed to the client; true when it was taken.
        std::function<bool(const std::string&)> openURL;
        // The one-account re-login after each later quote connection (only
        // when the configured session type is 0).
        std::function<void()> reConnect;
        // Told of each answer of the quote session's connection (null when
        // connected, the error text otherwise), after the delegate's own
        // handling.
        std::function<void(const platform::Value&)> onQuoteConnection;
        // Told of each step of start-up as it runs (names as in the
        // comments above: "InitAfterCfg", "InitEGetData", ...).
        std::function<void(std::string_view)> onStep;
    };

    explicit ZavAppDelegate(Options options);
    ~ZavAppDelegate() override;
    ZavAppDelegate(const ZavAppDelegate&) = delete;
    ZavAppDelegate& operator=(const ZavAppDelegate&) = delete;

    // The launch: makes the root objects and shows the launch screen on the
    // host; the pack check follows 1.0 s later on the main run loop.
    virtual bool didFinishLaunchingWithOptions(ui::RootHost& host,
                                               const platform::Dictionary& launchOptions);
    // Loads the configuration once the pack is in place.
    void InitWithCfg();
    // Builds the tab frame through the frame hook (with whatever the
    // layers above added to it).
    void GotoMainView();
    // The guide pages were closed (their count already 0 and saved): the
    // tab frame is built as on a start without them, then the guide hook
    // runs.
    void CloseGuideViewController();

    virtual void applicationDidEnterBackground();
    virtual void applicationDidBecomeActive();
    virtual void applicationWillResignActive() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillTerminate() {}
    // The platform's application tells of its moves (its window minimised,
    // hidden or shown again).
    void applicationDidEnterBackground(ui::Application&) override {
        applicationDidEnterBackground();
    }
    void applicationDidBecomeActive(ui::Application&) override { applicationDidBecomeActive(); }
    void applicationWillResignActive(ui::Application&) override { applicationWillResignActive(); }
    void applicationWillEnterForeground(ui::Application&) override {
        applicationWillEnterForeground();
    }

    // Shows a text over the status bar for 2.0 s in the current skin's
    // notice style.
    void ShowStatusBarNotification(std::string_view text);
    // The push banner: the title in white 12-point text beside the skin's
    // status image on a 20-point bar over the status bar; a tap on the
    // title runs onTap when there is one.
    void ShowPushBanner(const std::string& title, std::function<void()> onTap);
    // Hands a server push to the push hook; nothing for an empty one.
    bool OnPushNotify(const platform::Dictionary& push, const platform::Value& param) override;

    // "4G/3G/2G", "WIFI", "未知"; nothing for another status.
    std::optional<std::string> ReachabilityStatus() const;
    int64_t m_netStatus() const { return m_reachLink ? m_reachLink->m_netStatus() : 0; }

    // Closes the account drawer; the argument is not read.
    void runCommand(const platform::Value&) {
        if (m_options.closeDrawer) m_options.closeDrawer();
    }
    // URLs handed to the client: the options' hook answers (the social
    // platforms' logins take theirs); none is handled without it.
    virtual bool openURL(const std::string& url) {
        return m_options.openURL ? m_options.openURL(url) : false;
    }

    // A fresh probe of the public host: whether it is reachable now.
    bool isConnectionAvailable() const;

    // Notifications. The device token is kept as continuous hexadecimal
    // digits; a remote notification while inactive opens after the next
    // login when a one-account user is known, else at once; a local one
    // opens when the client is not active, and lowers the badge either way.
    void didRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token);
    void didReceiveRemoteNotification(const platform::Value& payload);
    void didReceiveLocalNotification(ui::Application& application,
                                     const ui::LocalNotification& notification) override;
    const platform::Value& pendingPush() const { return m_pushDic; }
    bool needPushAfterReConnect() const { return m_bNeedPushAfterReConnect; }
    // The push that waits for the next login, taken: its flag is cleared;
    // nothing when none waits.
    std::optional<platform::Value> takePendingPush();

    // "%d.%02d" of the version.
    std::string VersionText() const;
    // The bundle's short version split into major and minor: at least two
    // parts separated by "." give their integer values; otherwise 1 and 0.
    static void ParseVersion(const std::string& version, uint32_t* major, uint32_t* minor);

    // Properties read by the launch screen and the frame.
    bool enableNotify = false;
    double fwelcomey = 0.75;
    ui::Color welcomeTextColor = ui::Color::White();
    std::string tabbarBackImg0 = "tab_back_0.png";
    std::string tabbarBackImg1 = "tab_back_1.png";
    std::string buildName = "iPhone";
    uint32_t verMajor = 1;
    uint32_t verMinor = 0;
    // Set by the account screens and the social logins.
    bool bNeedDoAfterLoginSuccess = false;
    bool bNeedLoginFromOpenPlatform = false;
    // Open the account drawer after the next successful login; the head
    // photo may still be fetched once in this run.
    bool m_bShowAccountCenter = false;
    bool m_bDownloadHeadPhoto = true;

    core::ZavCore* zavcore() const { return m_core.get(); }
    ControllerCustomSetting* ctrlSetting() const { return m_ctrlSetting.get(); }
    FrameConfigInfo* fci() const { return m_fci; }
    ZavServiceLocator* locator() const { return m_locator.get(); }
    LaunchScreen* launchScreen() const { return m_welcome.get(); }
    ui::RootHost* host() const { return m_host; }
    SessionMgrProtocol* bridge() const { return m_core ? m_core->sessionmgrPro() : nullptr; }
    // The classic trade layer's data object (null until the configuration
    // is loaded, or when the program makes none).
    const std::shared_ptr<platform::Object>& tradeData() const { return m_tradeData; }
    // Whether the session manager started.
    bool sessionManagerStarted() const { return m_bSessionStarted; }

    // The quote session's connect call-back (the bridge calls it).
    void OnConnected(const platform::Value& error);

private:
    class Connection;
    void OnPackReady();
    void OpenQuoteSession();
    void OnReConnect();
    void Step(std::string_view name) const;
    std::string Display(const std::string& text) const;

    Options m_options;
    ui::RootHost* m_host = nullptr;
    std::unique_ptr<core::ZavCore> m_core;
    std::shared_ptr<platform::Object> m_tradeData;
    std::unique_ptr<ControllerCustomSetting> m_ctrlSetting;
    std::unique_ptr<ZavServiceLocator> m_locator;
    FrameConfigInfo* m_fci = nullptr;
    std::shared_ptr<LaunchScreen> m_welcome;
    std::shared_ptr<ZavReachability> m_hostReachability;
    std::unique_ptr<ReachabilityBridgeLink> m_reachLink;
    platform::Observation m_reconnectObservation;
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<ui::StatusBarBanner> m_banner;
    std::shared_ptr<ui::StatusBarBanner> m_pushBanner;
    platform::Value m_pushDic;
    bool m_bNeedPushAfterReConnect = false;
    bool m_bSessionStarted = false;
    bool m_bFirstConnect = true;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The firm's delegate: the launch text at 0.65 of the height, gold while the
// pack installs, no remote notifications.
class AppDelegate : public ZavAppDelegate {
public:
    using ZavAppDelegate::ZavAppDelegate;
    bool didFinishLaunchingWithOptions(ui::RootHost& host,
                                       const platform::Dictionary& launchOptions) override;
};

}  // namespace shell
