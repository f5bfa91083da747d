// client: the securities-trading client.
//
//   client [--server HOST:PORT] [--home DIR] [--screen 320|375|414]
//          [--headless] [--shots DIR] [--tour] [--trust FILE]
//
// It installs the configuration pack into the caches folder, loads it,
// starts the session manager and opens the quote session against the
// server, in a window when a display is there (and --headless is not
// given), else headless on Qt's offscreen platform. Once the configuration
// is loaded it shows the main frame (after the guide pages on a first
// start). With --shots it writes a picture of the launch screen while it
// connects, then follows the tour (client_tour_roads.cpp): from the main
// frame, by taps only, through the guide of a first start and the notice,
// along every road of screens in the white and then the black skin, a
// picture of each stop (at the screen's scale and at one pixel a point);
// it prints their paths and ends, 1 with one line naming the step where a
// road could not go on. --tour walks the roads without pictures. When the
// home's account file remembers a one-account login, the client logs in by
// its token after the quote connection, and the run also pictures the
// banner of a message the server pushes to that user (19-push-banner-*).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_chat.h"
#include "client_frame.h"
#include "client_hooks.h"
#include "client_log.h"
#include "client_news_screens.h"
#include "client_push_detail.h"
#include "client_options.h"
#include "client_account_screens.h"
#include "client_screens.h"
#include "client_stack.h"
#include "client_tour.h"
#include "column_editor.h"
#include "desktop_screen.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "guide_pages.h"
#include "notice_modal.h"
#include "reachability.h"
#include "runloop/run_loop.h"
#include "runloop/stop_signals.h"
#include "shell_services.h"
#include "social_frame.h"
#include "social_hooks.h"
#include "account_file.h"
#include "push_messages.h"
#include "ui/status_banner.h"
#include "defaults/user_defaults.h"
#include "device/carrier_info.h"
#include "ui/audio_output.h"
#include "ui/bitmap.h"
#include "ui/desktop_urls.h"
#include "ui/network_connection.h"
#include "ui/photo_album.h"
#include "ui/photo_picker.h"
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
// How long a --shots run lets a change of skin come in.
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
    // The message opened from its banner, in the last skin pictured.
    if (shell::WantsShot(options, "19-push-detail")) {
        if (std::optional<std::string> title =
                client::OpenPushedMessage(screens, services, kPushWaitMillis)) {
            std::printf("client: pushed message opened in its detail page: %s\n", title->c_str());
            std::fflush(stdout);
            shot("19-push-detail", kScale);
            shot("19-push-detail-1x", 1);
            client::ClosePushedMessage(screens);
        } else {
            std::fprintf(stderr, "client: the pushed message's detail page did not open\n");
        }
    }
    frame->changeScheme(stored);
}

// Whether a view of the class is in the tree.
[[maybe_unused]] bool ContainsClass(ui::View* view, const std::string& className) {
    if (!view) return false;
    if (view->className() == className) return true;
    for (const auto& child : view->subviews())
        if (ContainsClass(child.get(), className)) return true;
    return false;
}

// Time passing for the tour: the main run loop turns, and Qt's events are
// taken too once a window or a web page needs them (the window's input and
// drawing, the web engine's loading and script answers). Once a stop
// signal came, no more time passes: the tour ends at its next step.
ui::Hand::PassTime TourPass(bool windowed, const platform::StopSignalWatch& stops) {
    return [windowed, &stops](int64_t millis) {
        const int64_t until = clib::ClockMonotonicMillis() + millis;
        do {
            if (stops.Received() != 0) return;
            const int64_t now = clib::ClockMonotonicMillis();
            platform::RunLoop::Main().RunUntilTime(std::min(until, now + 10));
#ifdef CLIENT_WEB_ENGINE
            static bool pagesShown = false;
            if (!pagesShown && ui::RootHost::KeyHost())
                pagesShown = ContainsClass(ui::RootHost::KeyHost()->rootView(), "WebView");
            if (windowed || pagesShown) ui::WebView::ProcessEventsUntil([] { return false; }, 1);
#else
            (void)windowed;
#endif
        } while (clib::ClockMonotonicMillis() < until);
    };
}

// The tour after start-up: past the guide and the notice, then (for a
// picture run, after the push banner's pictures) along the roads, in each
// skin the run wants; one line names the stop where it failed.
int RunTour(client::Tour& tour, shell::ClientFrame& screens, const shell::ClientOptions& options,
            const std::function<void()>& afterStart, std::function<size_t()> pending) {
    tour.setPendingRequests(std::move(pending));
    const bool pictures = !options.shotsFolder.empty();
    // A picture is wanted when its name and a wanted prefix agree as far
    // as the shorter goes (a road's picture names are prefixes too).
    auto wanted = [&options](const std::string& picture) {
        if (options.shotsOnly.empty()) return true;
        for (const std::string& prefix : options.shotsOnly)
            if (picture.rfind(prefix, 0) == 0 || prefix.rfind(picture, 0) == 0) return true;
        return false;
    };
    bool ok = tour.Run({"start"});
    if (ok && afterStart) afterStart();
    shell::MainFrame* frame = screens.frame();
    const uint32_t stored = core::ZavUtil::GetSkinScheme();
    for (const auto& [scheme, skin] : {std::pair{0u, "white"}, std::pair{1u, "black"}}) {
        if (!ok) break;
        std::vector<std::string> roads;
        if (!options.tourRoads.empty())
            roads = options.tourRoads;
        else if (pictures)
            roads = client::Tour::RoadsFor(wanted, skin, scheme == 0);
        else
            roads = client::Tour::Roads();
        std::erase(roads, std::string("start"));
        if (roads.empty()) continue;
        if (pictures) {
            // The skin as the user's setting changes it: the frame is made
            // again in it and the tour starts over there.
            if (frame) frame->changeScheme(scheme);
            platform::RunLoop::Main().RunUntilTime(clib::ClockMonotonicMillis() +
                                                   kPopupSettleMillis);
        }
        tour.setSkin(skin);
        ok = tour.Run(roads);
        // The tour alone walks once, in the skin set.
        if (!pictures) break;
    }
    if (pictures && frame) frame->changeScheme(stored);
    if (!ok) {
        std::fprintf(stderr, "client: %s\n", tour.failure().c_str());
        return shell::kExitCannotStart;
    }
    std::printf("client: tour: %zu stops reached by taps\n", tour.reached().size());
    std::fflush(stdout);
    return shell::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, before any thread starts (Qt's pools, the engine's, the
    // web engine's): every thread started later inherits the block, so no
    // thread ends the process at a stop signal with the default action; the
    // watch below takes the signal instead.
    platform::BlockStopSignals();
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
    // SIGTERM (a desktop's logout), SIGINT and SIGHUP end the run as
    // closing the window does: the window closes or the headless loop
    // stops, and the teardown below follows. One taken during start-up
    // skips what is left of it.
    std::function<void()> stopRun;
    platform::StopSignalWatch stopWatch(platform::RunLoop::Main(), [&](int) {
        if (stopRun) stopRun();
    });
    auto stopAsked = [&stopWatch] { return stopWatch.Received() != 0; };
    if (!options.carrier.empty())
        platform::SetSubscriberCellularProvider(platform::ParseCarrierInfo(options.carrier));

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

    // Pictures saved to the photo album go to a folder of the home.
    ui::SetPhotoAlbumWriter(ui::FolderPhotoAlbumWriter(platform::Folders::Documents() + "/album"));
    const bool windowed = !options.headless && DisplayAvailable();
    const ui::Size screen = ScreenFor(options.screenWidth);
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<ui::RootHost> offscreen;
    if (windowed) {
        // The phone's screen class scaled to the desktop; resizable.
        window =
            std::make_unique<ui::Window>(screen, kScale, "行情", ui::Window::Sizing::kFitsDesktop);
        // The photo album is a file dialog; a desktop has no camera.
        ui::SetPhotoPicker(ui::PhotoSource::kPhotoLibrary, ui::FileDialogPhotoPicker());
        // Voice messages sound from the desktop's loudspeaker.
        ui::AudioOutput::SetFactory(ui::MakeDeviceAudioOutput);
    } else {
        offscreen = std::make_unique<ui::RootHost>(screen, kScale);
        // Laid out as the window lays it out: landscape screens unturned.
        offscreen->setTakesLandscapeShape(true);
    }
    ui::RootHost& host = windowed ? static_cast<ui::RootHost&>(*window) : *offscreen;
    stopRun = [&] {
        if (window)
            window->Quit();
        else
            platform::RunLoop::Main().Stop();
    };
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
        // Without a pack nothing can start: a run without a window ends
        // (with exit code 1); a window keeps the failure alert for its user.
        std::string packFailure;
        o.launch.onPackFailed = [&](const std::string& why) {
            packFailure = "the configuration pack cannot be installed: " + why;
            road.failure = packFailure;
            if (!windowed && options.shotsFolder.empty()) platform::RunLoop::Main().Stop();
            if (windowed && !options.shotsFolder.empty()) window->Quit();
        };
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
            if (windowed && (!options.shotsFolder.empty() || options.tour) && road.Done())
                window->Quit();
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
        };
        o.closeDrawer = [&] { screens->CloseDrawer(); };
        // The account and check services after the quote connections (they
        // follow the frame's hooks with their own work).
        auto services = shell::ShellServices::Install(o);
        checks = services;
        client::SetAccountServices(services);
        services->serverHost = options.serverHost;
        services->tradeSession = client::ActiveTradeSession;
        services->presentNotice = [&](const std::string& title, const std::string& content,
                                      std::function<void()> onQuit,
                                      std::function<void(bool)> onNotNotify) {
            screens->PresentNotice(title, content, std::move(onQuit), std::move(onNotNotify));
        };
        services->dismissNotice = [&] { screens->DismissNotice(); };
        client::HookServicesToFrame(*services, *screens);
        services->openNewsTab = [&](const std::string& tab) { client::OpenNewsTab(*screens, tab); };
        delegate = std::make_shared<shell::AppDelegate>(std::move(o));
        services->Attach(delegate.get());
        client::HookChatPushes(*services,
                               [&delegate] { return delegate ? delegate->bridge() : nullptr; });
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
            // A login on the one-key registration or phone verification
            // outside the trade area ends in the account drawer.
            services->openDrawer = [&frame] {
                if (frame.frame()) frame.frame()->showLeftViewController(true);
            };
        }
        if (!stopAsked()) delegate->didFinishLaunchingWithOptions(host, platform::Dictionary());

        int rc = shell::kExitOk;
        if (!options.shotsFolder.empty() || options.tour) {
            // The start-up's main road, bounded in real time.
            const int64_t waitMillis = int64_t(options.shotsWaitSeconds) * 1000;
            if (windowed) {
                if (!stopAsked()) {
                    window->Show();
                    window->Exec(int(waitMillis));
                }
            } else {
                platform::RunLoop::Main().RunUntil(
                    [&road, &stopAsked] { return road.Done() || stopAsked(); },
                    clib::ClockMonotonicMillis() + waitMillis);
            }
            if (stopAsked()) {
                rc = CannotStart(std::string("stopped by ") +
                                 platform::StopSignalName(stopWatch.Received()) +
                                 " before the tour");
            } else if (!road.failure.empty()) {
                rc = CannotStart(road.failure);
            } else if (!road.connected) {
                rc = CannotStart("no connect answer of the quote session within " +
                                 std::to_string(options.shotsWaitSeconds) + " s" +
                                 (road.lastError.empty() ? "" : ": " + road.lastError));
            } else {
                // By taps along the tour's roads: the tour alone (in the
                // skin set), or the picture run, which pictures each stop
                // in the white and then the black skin.
                const bool pictures = !options.shotsFolder.empty();
                std::function<void(const std::string&)> picture;
                if (pictures)
                    picture = [&Shot](const std::string& name) {
                        Shot(name, kScale);
                        Shot(name + "-1x", 1);
                    };
                // The tour looks at the watch itself: its steps may run a
                // while without the loop turning.
                client::Tour tour(host, *screens, picture, TourPass(windowed, stopWatch));
                tour.setStopped([&stopWatch]() -> const char* {
                    const int signal = stopWatch.Received();
                    return signal != 0 ? platform::StopSignalName(signal) : nullptr;
                });
                rc = RunTour(
                    tour, *screens, options,
                    [&] { ShotPushBanner(*screens, host.rootView(), *services, options, Shot); },
                    [&stack] { return stack->bridge()->PendingJobs(); });
                if (rc == shell::kExitOk && pictures && road.shots.empty())
                    rc = CannotStart("no screen was pictured");
            }
        } else if (windowed) {
            // Addresses go to the desktop's browser; minimising or hiding
            // the window is the application's background.
            ui::SetUrlHandler(ui::DesktopUrlHandler());
            client::HookLifeCycleToWindow(*window);
            if (!stopAsked()) {
                window->Show();
                window->Exec();
            }
            ui::SetUrlHandler(nullptr);
        } else {
            platform::RunLoop::Main().RunUntil(stopAsked);
            if (!packFailure.empty()) rc = CannotStart(packFailure);
        }
        stopRun = nullptr;
        if (const int signal = stopWatch.Received()) {
            std::printf("client: %s: closing\n", platform::StopSignalName(signal));
            std::fflush(stdout);
        }
        // Teardown: from here no answer reaches a screen.
        stack->StopDeliveries();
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
        if (!platform::UserDefaults::Standard().Synchronize())
            std::fprintf(stderr, "client: the user defaults could not be written\n");
        platform::SystemLog("client: closed");
        return rc;
    }
}
