#include "zav_app_delegate.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "colour_set.h"
#include "runloop/run_loop.h"
#include "size_set.h"
#include "zav_util.h"

namespace shell {

namespace {

constexpr int64_t kReconnectDelayMillis = 1000;
constexpr double kStatusNoticeSeconds = 2.0;
// How long a push banner stays over the status bar.
constexpr double kPushBannerSeconds = 4.0;
// The session type of the trade services; its sessions stay open in the
// background and its pushes reach the delegate.
constexpr int32_t kTradeServiceSession = 6;
// The broker whose build has no reachability probe.
constexpr uint64_t kBrokerWithoutProbe = 32;

ui::Color ToUiColor(const core::Colour& c) { return ui::Color::FromRgb(c.r, c.g, c.b, c.a); }

}  // namespace

// The connect call-back's receiver: the bridge holds it strongly, so it
// reaches the delegate weakly and does nothing once the delegate is gone.
class ZavAppDelegate::Connection : public platform::Object {
public:
    explicit Connection(ZavAppDelegate* pOwner, std::weak_ptr<bool> alive)
        : m_pOwner(pOwner), m_alive(std::move(alive)) {}
    void OnConnected(const platform::Value& error) {
        if (auto a = m_alive.lock(); a && *a) m_pOwner->OnConnected(error);
    }

private:
    ZavAppDelegate* m_pOwner;
    std::weak_ptr<bool> m_alive;
};

ZavAppDelegate::ZavAppDelegate(Options options) : m_options(std::move(options)) {}

ZavAppDelegate::~ZavAppDelegate() {
    *m_alive = false;
    if (m_host != nullptr) ui::Application::Shared().setDelegate(nullptr);
    platform::RunLoop::Main().CancelDelayed(this);
    if (m_host != nullptr && m_welcome) ui::ViewController::ClearRootViewController(*m_host);
    m_reachLink.reset();
}

void ZavAppDelegate::Step(std::string_view name) const {
    if (m_options.onStep) m_options.onStep(name);
}

std::string ZavAppDelegate::Display(const std::string& text) const {
    std::optional<std::string> shown = core::ZavUtil::F(text);
    return shown ? *shown : text;
}

void ZavAppDelegate::ParseVersion(const std::string& version, uint32_t* major, uint32_t* minor) {
    *major = 1;
    *minor = 0;
    const size_t dot = version.find('.');
    if (dot == std::string::npos) return;
    const size_t next = version.find('.', dot + 1);
    const std::string first = version.substr(0, dot);
    const std::string second =
        version.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    // Integer values as the text's leading digits give them (0 for none).
    *major = uint32_t(std::strtoul(first.c_str(), nullptr, 10));
    *minor = uint32_t(std::strtoul(second.c_str(), nullptr, 10));
}

std::string ZavAppDelegate::VersionText() const {
    char text[32];
    std::snprintf(text, sizeof(text), "%d.%02d", int(verMajor), int(verMinor));
    return text;
}

bool ZavAppDelegate::didFinishLaunchingWithOptions(ui::RootHost& host,
                                                   const platform::Dictionary& launchOptions) {
    m_host = &host;
    core::ZavUtil::InitJTFTDict();
    welcomeTextColor = ui::Color::White();
    buildName = "iPhone";
    tabbarBackImg0 = "tab_back_0.png";
    tabbarBackImg1 = "tab_back_1.png";
    ParseVersion(m_options.launch.version, &verMajor, &verMinor);
    Step("version");

    m_core =
        std::make_unique<core::ZavCore>(m_options.makeBridge ? m_options.makeBridge() : nullptr);
    // The settings and the locator exist from launch so that the locator
    // can be handed out; the settings are read again once the pack is in
    // place.
    m_ctrlSetting = std::make_unique<ControllerCustomSetting>();
    m_locator = std::make_unique<ZavServiceLocator>(*m_core, *m_ctrlSetting);
    m_locator->statusBarNotice = [this](std::string_view text) { ShowStatusBarNotification(text); };
    Step("ZavCore");

    LaunchScreen::Options launch = m_options.launch;
    launch.textY = fwelcomey;
    launch.screenSize = host.screenSize();
    launch.installingColourSource = [this] { return welcomeTextColor; };
    launch.display = [this](const std::string& text) { return Display(text); };
    std::weak_ptr<bool> alive = m_alive;
    launch.onPackReady = [this, alive] {
        if (auto a = alive.lock(); a && *a) OnPackReady();
    };
    m_welcome = std::make_shared<LaunchScreen>(std::move(launch));
    // A push that launched the client waits with the root screen until the
    // tab frame stands.
    const platform::Value* payload = launchOptions.Find(kLaunchOptionsRemoteNotificationKey);
    if (payload != nullptr && m_options.pushMessage) m_options.pushMessage(*payload);
    ui::ViewController::SetRootViewController(host, m_welcome);
    ui::Application::Shared().setDelegate(this);
    Step("welcome");
    // Remote notifications are not registered for: the client has no push
    // service of the platform to register with.
    return true;
}

void ZavAppDelegate::OnPackReady() {
    InitWithCfg();

    const std::optional<core::Colour>& colour =
        m_core->colorInfo ? m_core->colorInfo->welcome_textColor() : std::optional<core::Colour>();
    m_welcome->ShowConnecting(colour ? ToUiColor(*colour) : ui::Color::White());
    Step("connecting");

    if (m_options.beforeSessionStart) m_options.beforeSessionStart();
    SessionMgrProtocol* pBridge = bridge();
    m_bSessionStarted = pBridge != nullptr && pBridge->Init(VersionText());
    Step("SessionMgrInit");
    if (pBridge != nullptr) {
        std::optional<std::string> device = pBridge->GetSystemCfg("Public", "DeviceName_IOS");
        if (!device || device->empty()) device = pBridge->GetSystemCfg("Public", "DeviceName");
        if (device && !device->empty()) buildName = *device;
    }

    if (m_ctrlSetting->guideViewCount >= 1) {
        Step("guide");
        if (m_options.showGuidePages) m_options.showGuidePages();
    } else {
        GotoMainView();
    }

    bool opened = false;
    if (m_bSessionStarted) {
        pBridge->SetOEMData(
            platform::Dictionary{{"OEM_KEY_USE_OLD_UPDATE_FLAG", platform::Value(int64_t(0))}});
        m_connection = std::make_shared<Connection>(this, m_alive);
        opened = pBridge->ConnectSession(
            0, std::make_shared<SessionCallParam>(
                   m_connection, platform::Operation1(&Connection::OnConnected, "OnConnected:")));
        Step("ConnectSession");
    }
    if (!opened) {
        Step("InitFailed");
        m_welcome->ShowInitFailed();
    }
}

void ZavAppDelegate::GotoMainView() {
    Step("GotoMainView");
    if (m_options.gotoMainView) m_options.gotoMainView();
}

void ZavAppDelegate::CloseGuideViewController() {
    GotoMainView();
    if (m_options.guideClosed) m_options.guideClosed();
}

void ZavAppDelegate::InitWithCfg() {
    m_core->InitAfterCfg();
    Step("InitAfterCfg");
    m_core->InitEGetData(m_locator.get());
    if (!m_core->sdevicetoken.empty() && m_core->getdataDelegate())
        m_core->getdataDelegate()->sdevicetoken = m_core->sdevicetoken;
    if (m_options.makeTradeData)
        m_tradeData = m_options.makeTradeData(bridge(), m_core->getdataDelegate());
    Step("InitEGetData");
    if (m_options.initTradeCore) m_options.initTradeCore();
    Step("TradeCore");
    core::ZavColorSet::sharedInstance();
    core::ZavSizeSet::sharedInstance();
    Step("ColorSizeSets");
    *m_ctrlSetting = ControllerCustomSetting();
    m_fci = &FrameConfigInfo::sharedInstance();
    Step("Settings");

    const uint64_t broker = m_options.brokerID ? m_options.brokerID() : 0;
    if (broker != kBrokerWithoutProbe && m_options.makeReachability) {
        m_hostReachability = m_options.makeReachability();
        if (m_hostReachability)
            m_reachLink = std::make_unique<ReachabilityBridgeLink>(m_hostReachability, bridge());
    }
    Step("Reachability");

    if (m_ctrlSetting->sessionType == 0) {
        // The one-account re-login after each later quote connection.
        m_reconnectObservation = platform::NotificationCenter::Default().AddObserver(
            this, kHQConnectedMsg, [this](const platform::Notification&) {
                if (m_options.reConnect) m_options.reConnect();
            });
    }
    Step("Observers");

    if (SessionMgrProtocol* pBridge = bridge()) {
        auto self = std::dynamic_pointer_cast<PushNotifyProtocol>(shared_from_this());
        PushNotifyParam receiver(self);
        if (m_ctrlSetting->sessionType == kTradeServiceSession)
            pBridge->SetTPSerNotify(receiver);
        else
            pBridge->SetHQNotify(receiver);
    }
    Step("PushReceiver");
}

void ZavAppDelegate::OnConnected(const platform::Value& error) {
    std::string status;
    std::string errorText;
    if (!error.IsNull()) {
        errorText = error.String();
        if (SessionMgrProtocol* pBridge = bridge()) pBridge->HQQuit();
        platform::RunLoop::Main().PostDelayed(
            kReconnectDelayMillis, [this] { OnReConnect(); }, this);
        status = "行情连接失败";
    } else {
        if (m_bFirstConnect) {
            if (m_options.firstConnectionWork) m_options.firstConnectionWork();
        } else {
            platform::NotificationCenter::Default().Post(
                kHQConnectedMsg, platform::Value(),
                platform::Value(platform::Dictionary{{"key", platform::Value("value")}}));
        }
        m_bFirstConnect = false;
        if (m_ctrlSetting->sessionType == kTradeServiceSession && m_options.sendCheckUser)
            m_options.sendCheckUser();
        status = "行情连接成功";
    }
    ShowStatusBarNotification(Display(status));
    platform::NotificationCenter::Default().Post(
        kHQConnectStatMsg, platform::Value(),
        platform::Value(platform::Dictionary{{kHQConnectErrorInfo, platform::Value(errorText)}}));
    if (m_options.onQuoteConnection) m_options.onQuoteConnection(error);
}

void ZavAppDelegate::OnReConnect() {
    SessionMgrProtocol* pBridge = bridge();
    if (pBridge == nullptr) return;
    m_connection = std::make_shared<Connection>(this, m_alive);
    pBridge->ConnectSession(
        0, std::make_shared<SessionCallParam>(
               m_connection, platform::Operation1(&Connection::OnConnected, "OnConnected:")));
}

void ZavAppDelegate::applicationDidEnterBackground() {
    m_core->isbackground = true;
    m_core->SetBackGroundFlag(true);
    if (m_ctrlSetting->sessionType != kTradeServiceSession) {
        if (SessionMgrProtocol* pBridge = bridge())
            pBridge->DisConnectSession(m_ctrlSetting->sessionType);
    }
}

void ZavAppDelegate::applicationDidBecomeActive() {
    m_core->isbackground = false;
    m_core->SetBackGroundFlag(false);
}

void ZavAppDelegate::ShowStatusBarNotification(std::string_view text) {
    if (m_host == nullptr || m_host->rootView() == nullptr) return;
    if (!m_banner) m_banner = std::make_shared<ui::StatusBarBanner>();
    // The black skin's style when a dark scheme is on, else the white's.
    const bool dark = core::ZavUtil::GetSkinScheme() != 0;
    m_banner->setBackgroundColor(dark ? ui::Color::Black() : ui::Color::White());
    m_banner->setTitleColor(dark ? ui::Color::White() : ui::Color::Black());
    m_banner->Show(*m_host->rootView(), std::string(text), nullptr, kStatusNoticeSeconds);
}

void ZavAppDelegate::ShowPushBanner(const std::string& title, std::function<void()> onTap) {
    if (m_host == nullptr || m_host->rootView() == nullptr) return;
    if (!m_pushBanner) m_pushBanner = std::make_shared<ui::StatusBarBanner>();
    m_pushBanner->setBarHeight(20);
    m_pushBanner->setBackgroundColor(ui::Color::Black());
    m_pushBanner->setTitleFont(ui::Font::SystemFont(12));
    m_pushBanner->setTitleColor(ui::Color::White());
    ui::ImagePtr image =
        m_locator ? m_locator->GetZavSkinImg2("ZavController_Resource", "status_image") : nullptr;
    m_pushBanner->Show(*m_host->rootView(), title, std::move(image), kPushBannerSeconds,
                       std::move(onTap));
}

bool ZavAppDelegate::OnPushNotify(const platform::Dictionary& push, const platform::Value&) {
    if (push.Empty()) return false;
    if (m_options.onPush) m_options.onPush(push);
    return true;
}

std::optional<std::string> ZavAppDelegate::ReachabilityStatus() const {
    // Without a probe (broker 32) the status stays "not reachable".
    if (!m_reachLink) return "未知";
    return m_reachLink->ReachabilityStatus();
}

bool ZavAppDelegate::isConnectionAvailable() const {
    if (!m_options.makeReachability) return false;
    std::shared_ptr<ZavReachability> probe = m_options.makeReachability();
    return probe && probe->currentReachabilityStatus() != NotReachable;
}

void ZavAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : token) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    if (m_core) m_core->sdevicetoken = hex;
}

void ZavAppDelegate::didReceiveRemoteNotification(const platform::Value& payload) {
    if (ui::Application::Shared().applicationState() == ui::Application::State::kActive) {
        std::fprintf(stderr, "StateActive %s\n", payload.Description().c_str());
        return;
    }
    if (m_locator && m_locator->getLoginType() != 0) {
        m_pushDic = payload;
        m_bNeedPushAfterReConnect = true;
    } else if (m_options.pushMessage) {
        m_options.pushMessage(payload);
    }
}

std::optional<platform::Value> ZavAppDelegate::takePendingPush() {
    if (!m_bNeedPushAfterReConnect) return std::nullopt;
    m_bNeedPushAfterReConnect = false;
    platform::Value push = std::move(m_pushDic);
    m_pushDic = platform::Value();
    return push;
}

void ZavAppDelegate::didReceiveLocalNotification(ui::Application& application,
                                                 const ui::LocalNotification& notification) {
    if (application.applicationState() != ui::Application::State::kActive) {
        if (m_options.pushMessage) m_options.pushMessage(notification.userInfo);
    }
    application.setApplicationIconBadgeNumber(application.applicationIconBadgeNumber() - 1);
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::RootHost& host,
                                                const platform::Dictionary& launchOptions) {
    enableNotify = false;
    fwelcomey = 0.65;
    const bool launched = ZavAppDelegate::didFinishLaunchingWithOptions(host, launchOptions);
    welcomeTextColor = ui::Color::FromBytes(214, 194, 114);
    return launched;
}

}  // namespace shell
