// client: the securities-trading client.
//
//   client [--server HOST:PORT] [--home DIR] [--screen 320|375|414]
//          [--headless] [--shots DIR] [--trust FILE]
//
// It installs the configuration pack into the caches folder, loads it,
// starts the session manager and opens the quote session against the
// server, in a window when a display is there (and --headless is not
// given), else headless on Qt's offscreen platform. Once the configuration
// is loaded it shows the main frame (after the guide pages on a first
// start). With --shots it writes a picture of each screen it reaches on the
// start-up road (the guide pages of a first start included, which it then
// closes itself), then of the main frame on each tab, the routed screens and
// the column editor in the white and the black skin (at the screen's scale
// and at one pixel a point), prints their paths and ends once the quote
// session's connect answer came. When the home's account file remembers a
// one-account login, the client logs in by its token after the quote
// connection, and the run also pictures the banner of a message the server
// pushes to that user (19-push-banner-*).
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client_frame.h"
#include "client_hooks.h"
#include "client_log.h"
#include "client_options.h"
#include "client_screens.h"
#include "client_stack.h"
#include "column_editor.h"
#include "desktop_screen.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "guide_pages.h"
#include "notice_modal.h"
#include "reachability.h"
#include "runloop/run_loop.h"
#include "shell_services.h"
#include "social_frame.h"
#include "social_hooks.h"
#include "account_file.h"
#include "push_messages.h"
#include "ui/status_banner.h"
#include "defaults/user_defaults.h"
#include "ui/bitmap.h"
#include "ui/desktop_urls.h"
#include "ui/network_connection.h"
#include "ui/root_host.h"
#include "ui/window.h"
#ifdef CLIENT_WEB_ENGINE
#include "ui/web/web_view.h"
#endif
#include "trade_data_object.h"
#include "zav_app_delegate.h"
#include "zav_util.h"

extern "C" const char* __lsan_default_suppressions() {
    // Fontconfig, the X client libraries, Qt and its web engine keep their
    // state for the life of the process.
    return "leak:libfontconfig.so\nleak:libX11.so\nleak:libxcb\nleak:libQt6XcbQpa\nleak:libdbus\n"
           "leak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6WebEngineCore.so\n";
}

// The web engine (Debian's build, running inside this process) frees some
// objects through a base class of another size than it made them with.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

constexpr int kScale = 2;
// How long a --shots run waits for the quote session's connect answer.
// How long a routed screen of a --shots run is given for its first answers.
constexpr int64_t kRouteSettleMillis = 1500;
// How long a --shots run waits for the start-up notice, and lets a pop-up
// come in or go.
constexpr int64_t kNoticeWaitMillis = 3000;
constexpr int64_t kPopupSettleMillis = 800;
// How long a --shots run with a remembered login waits for a message the
// server pushes to the user.
constexpr int64_t kPushWaitMillis = 10000;
// The public host whose reachability stands for the network's.
constexpr const char kProbeHost[] = "www.debian.org";

int CannotStart(const std::string& why) {
    std::fprintf(stderr, "client: %s\n", why.c_str());
    return shell::kExitCannotStart;
}

ui::Size ScreenFor(int width) {
    switch (width) {
        case 320:
            return ui::kScreen4Inch;
        case 414:
            return ui::kScreen55Inch;
        default:
            return ui::kScreen47Inch;
    }
}

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// What a run saw: the pictures written, the connect answer, a start-up
// that could not go on.
struct Road {
    std::vector<std::string> shots;
    bool connected = false;
    std::string lastError;
    std::string failure;
    bool Done() const { return connected || !failure.empty(); }
};

// SIGINT and SIGTERM end the run loop: a thread waits for them, so that no
// handler runs inside the loop's own calls.
void StopOnSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        int signal = 0;
        sigwait(&set, &signal);
        platform::RunLoop::Main().Stop();
    }).detach();
}

// The main frame on each tab in the white and the black skin, at the
// screen's scale and at one pixel a point; the stored skin comes back after.
template <class ShotFn>
void ShotFrame(shell::ClientFrame& screens, const ShotFn& shot) {
    shell::MainFrame* frame = screens.frame();
    if (!frame || !frame->tabHost() || !frame->layout()) return;
    const uint32_t stored = core::ZavUtil::GetSkinScheme();
    const auto& items = frame->layout()->frameItems;
    const size_t tabs = frame->tabHost()->viewControllers().size();
    for (const auto& [scheme, skin] : {std::pair{0u, "white"}, std::pair{1u, "black"}}) {
        frame->changeScheme(scheme);
        for (size_t i = 0; i < tabs; ++i) {
            frame->selectTabByIndex(i);
            // A tab's page is made and asks for its data when first shown,
            // and made again by a change of skin: its answers come in before
            // it is pictured, in each skin.
            platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() +
                                                   kRouteSettleMillis);
            const std::string id = i < items.size() && items[i] ? items[i]->itemID : "";
            const std::string name = "02-frame-" + std::string(skin) + "-" + std::to_string(i + 1) +
                                     (id.empty() ? "" : "-" + id);
            shot(name, kScale);
            shot(name + "-1x", 1);
        }
    }
    frame->selectTabByIndex(0);
    frame->changeScheme(stored);
}

// The guide pages of a first start, each at the screen's scale and at one
// pixel a point; then the guide is closed as its last button would, so that
// the run goes on to the frame.
template <class ShotFn>
void ShotGuideAndClose(shell::GuidePagesOver& over, const ShotFn& shot) {
    shell::ZavGuideViewController* guide = over.guide();
    if (!guide) return;
    ui::ScrollView* pager = guide->pager();
    const size_t pages = guide->pictures().size();
    for (size_t i = 0; pager && i < pages; ++i) {
        pager->setContentOffset(ui::Point{double(i) * pager->bounds().width(), 0}, false);
        const std::string name = "04-guide-" + std::to_string(i + 1);
        shot(name, kScale);
        shot(name + "-1x", 1);
    }
    guide->buttonPressed();
}

// The column editor as a tab strip's "more" button opens it, for the first
// tab strip item of the layout: its tabs shown but the last, which waits
// among the hidden ones; pushed on the first tab, pictured, popped.
template <class ShotFn>
void ShotColumnEditor(shell::MainFrame& frame, shell::ZavServiceLocator* locator, const char* skin,
                      const ShotFn& shot) {
    auto nav = frame.GetCurTabController();
    if (!locator || !nav || !frame.layout()) return;
    shell::ZavItemPtr strip;
    std::vector<shell::ZavItemPtr> items(frame.layout()->frameItems.begin(),
                                         frame.layout()->frameItems.end());
    for (size_t i = 0; i < items.size() && !strip; ++i) {
        if (!items[i]) continue;
        if (items[i]->templateName == "Tab" && items[i]->childItems.size() > 1) strip = items[i];
        for (const auto& child : items[i]->childItems) items.push_back(child);
    }
    if (!strip) return;
    std::vector<std::string> shown, hidden;
    for (const auto& child : strip->childItems)
        (&child == &strip->childItems.back() ? hidden : shown).push_back(child->title);
    auto editor = std::make_shared<shell::EditViewController>(*locator);
    editor->setHidesBottomBarWhenPushed(true);
    editor->setRetainItemsNum(1);
    editor->setShowItemsList(shown);
    editor->setHideItemsList(hidden);
    nav->pushViewController(editor, false);
    platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + kRouteSettleMillis);
    const std::string name = std::string("06-column-editor-") + skin;
    shot(name, kScale);
    shot(name + "-1x", 1);
    nav->popToRootViewControllerAnimated(false);
}

// The start-up notice, when the server has one: it comes shortly after the
// connection; pictured, then closed with its button as the user would, so
// that it leaves the other pictures clear.
template <class ShotFn>
void ShotNoticeAndClose(shell::ClientFrame& screens, const ShotFn& shot) {
    auto notice = [&screens] {
        return dynamic_cast<shell::ZavTGModalViewController*>(screens.notice());
    };
    platform::RunLoop::Main().RunUntil([&] { return notice() != nullptr; },
                                       clib::ClockMonotonicMillis() + kNoticeWaitMillis);
    shell::ZavTGModalViewController* modal = notice();
    if (!modal) return;
    platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + kPopupSettleMillis);
    shot("07-notice", kScale);
    shot("07-notice-1x", 1);
    modal->buttonQuit();
    platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + kPopupSettleMillis);
}

// The push banner over the root view, when one shows.
ui::StatusBarBanner* ShownPushBanner(ui::View& root) {
    for (const auto& view : root.subviews())
        if (auto* banner = dynamic_cast<ui::StatusBarBanner*>(view.get())) return banner;
    return nullptr;
}

// With a remembered one-account login in the account file, the client logs
// in by token after the quote connection; a message the server then pushes
// shows as a banner. Once it came: the banner on the frame in the white and
// the black skin (shown again after each change of skin, whose image it
// takes), at the screen's scale and at one pixel a point; then it goes, so
// that the later pictures are clear.
template <class ShotFn>
void ShotPushBanner(shell::ClientFrame& screens, ui::View* root, shell::ShellServices& services,
                    const shell::ClientOptions& options, const ShotFn& shot) {
    shell::MainFrame* frame = screens.frame();
    if (!frame || !root ||
        (!shell::WantsShot(options, "19-push-banner-white") &&
         !shell::WantsShot(options, "19-push-banner-black")))
        return;
    const auto remembered = shell::ReadAccountFile();
    if (!remembered || remembered->size() < 2 || (*remembered)[0].empty() ||
        (*remembered)[1].empty())
        return;
    shell::PushMessages& pushes = services.pushes();
    platform::RunLoop::Main().RunUntil([&pushes] { return !pushes.bannerMessage().IsNull(); },
                                       clib::ClockMonotonicMillis() + kPushWaitMillis);
    if (pushes.bannerMessage().IsNull()) {
        std::fprintf(stderr, "client: no message was pushed within %lld s of the token login\n",
                     static_cast<long long>(kPushWaitMillis / 1000));
        return;
    }
    std::printf("client: pushed message shown as a banner: %s\n",
                pushes.bannerMessage()["pushinfo"]["title"].StringValue().c_str());
    std::fflush(stdout);
    const uint32_t stored = core::ZavUtil::GetSkinScheme();
    for (const auto& [scheme, skin] : {std::pair{0u, "white"}, std::pair{1u, "black"}}) {
        if (scheme != core::ZavUtil::GetSkinScheme()) {
            frame->changeScheme(scheme);
            platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() +
                                                   kPopupSettleMillis);
        }
        pushes.ShowBanner();
        const std::string name = std::string("19-push-banner-") + skin;
        if (ShownPushBanner(*root) == nullptr) {
            std::fprintf(stderr, "client: the push banner did not show for %s\n", name.c_str());
            continue;
        }
        shot(name, kScale);
        shot(name + "-1x", 1);
    }
    if (ui::StatusBarBanner* banner = ShownPushBanner(*root)) banner->Dismiss();
    frame->changeScheme(stored);
}

// The key the frame's stock search slot opens: that screen shows over the
// frame in a navigation of its own, not pushed on a tab.
constexpr char kSearchSlotKey[] = "ZavSearchController";

// Each routed screen of the subsystems in the white and the black skin: made
// for its route, pushed on the first tab (a change of skin rebuilds the
// tabs) with the tab bar hidden as the routers push it, given a moment of
// the run loop for its first answers, pictured at the screen's scale and at
// one pixel a point, then popped. The stock search shows in the frame's
// search slot instead.
template <class ShotFn>
void ShotRoutedScreens(shell::ClientFrame& screens, shell::ZavServiceLocator* locator,
                       const shell::ClientOptions& options, const ShotFn& shot) {
    shell::MainFrame* frame = screens.frame();
    if (!frame) return;
    const uint32_t stored = core::ZavUtil::GetSkinScheme();
    auto settle = [] {
        platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() + kRouteSettleMillis);
    };
    for (const auto& [scheme, skin] : {std::pair{0u, "white"}, std::pair{1u, "black"}}) {
        frame->changeScheme(scheme);
        frame->selectTabByIndex(0);
        for (const client::ShotRoute& route : client::ShotRoutes()) {
            const std::string name = route.name + "-" + skin;
            if (!shell::WantsShot(options, name)) continue;
            if (route.key == kSearchSlotKey) {
                frame->PopSearchController();
                if (!frame->IsSearchControllerPoped()) continue;
                if (route.prepare) route.prepare(*frame);
                settle();
                shot(name, kScale);
                shot(name + "-1x", 1);
                frame->CloseSearchController();
                continue;
            }
            auto nav = frame->GetCurTabController();
            if (!nav) return;
            if (route.setUp && locator) route.setUp(*locator, true);
            shell::ScreenRequest request;
            request.key = route.key;
            request.params = route.params;
            auto page = screens.screens().Make(request);
            if (!page) {
                if (route.setUp && locator) route.setUp(*locator, false);
                continue;
            }
            page->setHidesBottomBarWhenPushed(route.hidesBottomBar);
            nav->pushViewController(page, false);
            if (route.prepare) route.prepare(*page);
            settle();
            shot(name, kScale);
            shot(name + "-1x", 1);
            if (route.finish) route.finish(*page);
            nav->popToRootViewControllerAnimated(false);
            if (route.setUp && locator) route.setUp(*locator, false);
        }
        if (shell::WantsShot(options, std::string("06-column-editor-") + skin))
            ShotColumnEditor(*frame, locator, skin, shot);
    }
    frame->changeScheme(stored);
}

}  // namespace

int main(int argc, char** argv) {
    shell::ClientOptions options;
    std::string error;
    if (!shell::ParseClientOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "client: %s\n%s", error.c_str(), shell::ClientUsage(argv[0]).c_str());
        return shell::kExitBadCommandLine;
    }
    if (options.help) {
        std::printf("%s", shell::ClientUsage(argv[0]).c_str());
        return shell::kExitOk;
    }

    // Folders: caches and documents, the bundle's resources, the pack.
    std::error_code ec;
    if (!options.home.empty()) {
        std::filesystem::create_directories(options.home, ec);
        if (ec)
            return CannotStart("cannot make the home folder " + options.home + ": " + ec.message());
        platform::Folders::SetRoot(std::filesystem::absolute(options.home).string());
    }
    const std::string pack = CLIENT_PACK_DIR;
    for (const char* file : {"home.zip", "home2.zip", "bundle"}) {
        if (!std::filesystem::exists(pack + "/" + file))
            return CannotStart("the configuration pack is missing: " + pack + "/" + file +
                               " (build the configuration_pack target)");
    }
    platform::Folders::SetResources(pack + "/bundle");
    for (const std::string& folder :
         {platform::Folders::Caches(), platform::Folders::Documents()}) {
        std::filesystem::create_directories(folder, ec);
        if (ec) return CannotStart("cannot make the folder " + folder + ": " + ec.message());
    }
    // From here the diagnostics go to the home's log file.
    client::OpenClientLog(options);
    if (!options.shotsFolder.empty()) {
        std::filesystem::create_directories(options.shotsFolder, ec);
        if (ec)
            return CannotStart("cannot make the pictures folder " + options.shotsFolder + ": " +
                               ec.message());
    }

    const bool windowed = !options.headless && DisplayAvailable();
    const ui::Size screen = ScreenFor(options.screenWidth);
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<ui::RootHost> offscreen;
    if (windowed) {
        // The phone's screen class scaled to the desktop; resizable.
        window =
            std::make_unique<ui::Window>(screen, kScale, "行情", ui::Window::Sizing::kFitsDesktop);
    } else {
        offscreen = std::make_unique<ui::RootHost>(screen, kScale);
        // Laid out as the window lays it out: landscape screens unturned.
        offscreen->setTakesLandscapeShape(true);
    }
    ui::RootHost& host = windowed ? static_cast<ui::RootHost&>(*window) : *offscreen;
    client::FollowMainScreen(host);

    Road road;
    auto Shot = [&](const std::string& name, double scale) {
        if (options.shotsFolder.empty() || !shell::WantsShot(options, name)) return;
        const std::string path = options.shotsFolder + "/" + name + ".png";
        const ui::Bitmap picture = scale == host.scale()
                                       ? ui::RenderToBitmap(host)
                                       : ui::RenderViewToBitmap(*host.rootView(), scale);
        if (picture.SavePng(path)) {
            road.shots.push_back(path);
            std::printf("%s\n", path.c_str());
            std::fflush(stdout);
        } else {
            road.failure = "cannot write the picture " + path;
        }
    };

    {
        auto stack = std::make_unique<client::SessionStack>();
        auto screens = std::make_unique<shell::ClientFrame>();
        std::shared_ptr<shell::ZavAppDelegate> delegate;
        shell::ZavAppDelegate::Options o;
        o.makeBridge = [&stack] { return stack->bridge(); };
        // The classic trade layer's data object: every classic trade request
        // and answer of the client goes through it.
        o.makeTradeData =
            [](SessionMgrProtocol* bridge,
               std::shared_ptr<core::EGetData> shared) -> std::shared_ptr<platform::Object> {
            auto data = std::make_shared<trade::EGetData>(bridge, std::move(shared));
            data->InitClientInfo();
            return data;
        };
        o.launch = shell::LaunchScreen::BundleOptions();
        o.launch.firstArchive = pack + "/home.zip";
        o.launch.secondArchive = pack + "/home2.zip";
        o.makeReachability = [] {
            return shell::ZavReachability::reachabilityWithHostName(kProbeHost);
        };
        const std::string caches = platform::Folders::Caches();
        o.beforeSessionStart = [&] {
            if (options.serverHost.empty()) return;
            std::string why;
            if (!client::PointAtServer(caches + "/home", options.serverHost, options.serverPort,
                                       options.trustFile, &why, options.tradeHost,
                                       options.tradePort))
                std::fprintf(stderr, "client: %s\n", why.c_str());
        };
        // A windowed run with pictures ends its window's loop once done.
        auto EndWindowWhenDone = [&] {
            if (windowed && !options.shotsFolder.empty() && road.Done()) window->Quit();
        };
        o.onStep = [&](std::string_view step) {
            // The launch screen as start-up leaves it: "正在连接服务器".
            if (step == "ConnectSession") Shot("01-launch", kScale);
            if (step == "InitEGetData" && delegate && delegate->tradeData())
                platform::SystemLog("client: trade data object ready");
            if (step == "InitFailed")
                road.failure = "the session manager or the quote session could not start";
            EndWindowWhenDone();
        };
        o.onQuoteConnection = [&](const platform::Value& answer) {
            if (answer.IsNull()) {
                road.connected = true;
                std::printf("client: quote session connected\n");
            } else {
                road.lastError = answer.String();
                std::fprintf(stderr, "client: quote connection failed: %s\n",
                             road.lastError.c_str());
            }
            std::fflush(stdout);
            EndWindowWhenDone();
        };
        // The main frame once the configuration is loaded; the guide pages
        // of a first start lead to it as well.
        bool registered = false;
        // The classic trade layer's broker number, for the main station's
        // settings page.
        auto brokerNumber = [&delegate]() -> int64_t {
            auto data = std::dynamic_pointer_cast<trade::EGetData>(delegate->tradeData());
            return data ? data->BrokerNumber() : 0;
        };
        // The network state rows come from the services' checks.
        std::weak_ptr<shell::ShellServices> checks;
        auto netState = [&checks]() -> platform::Value {
            auto services = checks.lock();
            std::optional<platform::Array> rows =
                services ? services->checks().GetNetState() : std::nullopt;
            return rows ? platform::Value(std::move(*rows)) : platform::Value();
        };
        client::ShotNetState() = netState;
        auto showFrame = [&] {
            if (!registered && delegate->locator()) {
                client::RegisterScreens(*screens, *delegate->locator(),
                                        [&delegate] { return delegate->tradeData(); });
                registered = true;
            }
            screens->Show(
                host, {delegate->locator(), delegate->fci(), delegate->ctrlSetting(), brokerNumber,
                       client::TradeCore(), client::SetTradeSegments, client::MainTradeHostType,
                       client::ActivateTradeAccount, client::SetTradeFrameDelegate, netState});
        };
        o.gotoMainView = showFrame;
        // A first start shows the guide over the launch screen; once it is
        // closed the frame follows as on any start, with the services' frame
        // hooks. A run with pictures pictures its pages and closes it itself.
        std::shared_ptr<shell::GuidePagesOver> guide;
        o.showGuidePages = [&] {
            shell::LaunchScreen* launch = delegate->launchScreen();
            if (!launch || !delegate->ctrlSetting()) {
                delegate->GotoMainView();
                return;
            }
            guide = shell::GuidePagesOver::Show(*launch, *delegate->ctrlSetting(), [&delegate] {
                delegate->CloseGuideViewController();
            });
            if (!options.shotsFolder.empty()) ShotGuideAndClose(*guide, Shot);
        };
        o.closeDrawer = [&] { screens->CloseDrawer(); };
        // The account and check services after the quote connections (they
        // follow the frame's hooks with their own work).
        auto services = shell::ShellServices::Install(o);
        checks = services;
        services->serverHost = options.serverHost;
        services->presentNotice = [&](const std::string& title, const std::string& content,
                                      std::function<void()> onQuit,
                                      std::function<void(bool)> onNotNotify) {
            screens->PresentNotice(title, content, std::move(onQuit), std::move(onNotNotify));
        };
        services->dismissNotice = [&] { screens->DismissNotice(); };
        client::HookServicesToFrame(*services, *screens);
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        // The social services: no vendor kit is built in; their web APIs go
        // through the platform's connection, their ids come from settings.
        shell::NoSocialPlatform socialKits;
        ui::NetworkUrlConnection webConnection;
        services->AttachSocial(
            socialKits, webConnection,
            shell::SocialConfig::FromDefaults(platform::UserDefaults::Standard()));
        // The binding asks the frame about the page the user is on.
        if (shell::SocialHooks* social = services->social()) {
            shell::ClientFrame& frame = *screens;
            social->frame.topPage = [&frame] { return shell::socialframe::TopPageOf(frame); };
            social->frame.topPageFromTrade = [&frame] {
                return shell::socialframe::TopPageFromTrade(frame);
            };
            social->frame.popSelectedTabToRoot = [&frame] {
                shell::socialframe::PopSelectedTabToRoot(frame);
            };
            social->frame.pushBindOption = [&frame](shell::SocialKind kind) {
                shell::socialframe::PushBindOption(frame, kind);
            };
            social->frame.tellTopPage = [&frame](const std::string& operation) {
                shell::socialframe::TellTopPage(frame, operation);
            };
            social->frame.showTopNavigationBar = [&frame] {
                shell::socialframe::ShowTopNavigationBar(frame);
            };
        }
        delegate->didFinishLaunchingWithOptions(host, platform::Dictionary());

        int rc = shell::kExitOk;
        if (!options.shotsFolder.empty()) {
            // The start-up's main road, bounded in real time.
            const int64_t waitMillis = int64_t(options.shotsWaitSeconds) * 1000;
            if (windowed) {
                window->Show();
                window->Exec(int(waitMillis));
            } else {
                platform::RunLoop::Main().RunUntil([&road] { return road.Done(); },
                                                   clib::ClockMonotonicMillis() + waitMillis);
            }
            if (!road.failure.empty()) {
                rc = CannotStart(road.failure);
            } else if (!road.connected) {
                rc = CannotStart("no connect answer of the quote session within " +
                                 std::to_string(options.shotsWaitSeconds) + " s" +
                                 (road.lastError.empty() ? "" : ": " + road.lastError));
            } else {
                ShotNoticeAndClose(*screens, Shot);
                ShotPushBanner(*screens, host.rootView(), *services, options, Shot);
                ShotFrame(*screens, Shot);
                // The trade login comes before the routed screens, so that
                // the order screens show and place orders on its account.
                if (delegate->locator() != nullptr)
                    client::ShotTradeTabLogin(*screens, *delegate->locator(),
                                              [&Shot](const std::string& name) {
                                                  Shot(name, kScale);
                                                  Shot(name + "-1x", 1);
                                              });
                ShotRoutedScreens(*screens, delegate->locator(), options, Shot);
                if (road.shots.empty()) rc = CannotStart("no screen was pictured");
            }
        } else if (windowed) {
            // Addresses go to the desktop's browser; minimising or hiding
            // the window is the application's background.
            ui::SetUrlHandler(ui::DesktopUrlHandler());
            client::HookLifeCycleToWindow(*window);
            window->Show();
            window->Exec();
            ui::SetUrlHandler(nullptr);
        } else {
            StopOnSignals();
            platform::RunLoop::Main().Run();
        }
        client::StopTradeCore();
        services.reset();
        guide.reset();
        screens.reset();
        delegate.reset();
        stack.reset();
#ifdef CLIENT_WEB_ENGINE
        // The screens took their pages with them: the web engine's profile
        // goes now, while the application lives, not behind it at exit.
        if (!ui::WebView::ReleaseEngine())
            std::fprintf(stderr, "client: a web page outlived its screen\n");
#endif
        return rc;
    }
}
