// Cold start of the client, headless, to the quote session's connect answer
// against the loopback server in this process (its market service on):
// the application delegate on an off-screen host over the real session
// stack, as the client program runs it.
//
//   BM_ClientStart/first   a fresh home: the pack is installed
//   BM_ClientStart/second  the pack of an earlier run is in place
//
// The time is the work of start-up: the launch, then from the pack check to
// the connect answer. The launch screen's one-second wait before its pack
// check is left out: it is a fixed delay of the screen, not work. Counters
// give each step's share in milliseconds: launch (root objects, launch
// screen and its first layout), pack (check and install), config
// (the configuration load), session (the session manager's start) and
// connect (opening the quote session to its answer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "client_stack.h"
#include "clock/clock.h"
#include "files/folders.h"
#include "loopback/inet.h"
#include "loopback/market_service.h"
#include "runloop/run_loop.h"
#include "ui/image.h"
#include "ui/root_host.h"
#include "zav_app_delegate.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Server {
    Server() {
        std::filesystem::create_directories(folder);
        loopback::InetConfig config;
        config.data_folder = folder;
        config.keys.oem_name = "loopback";
        inet = std::make_unique<loopback::InetServer>(config);
        loopback::MarketConfig market_config;
        market_config.seed = 2029;
        market = std::make_unique<loopback::MarketService>(*inet, market_config, folder);
        started = inet->Start();
    }
    ~Server() {
        inet->Stop();
        std::filesystem::remove_all(root);
    }
    std::string root =
        std::filesystem::temp_directory_path() / ("client-start-bench-" + std::to_string(getpid()));
    std::string folder = root + "/srv";
    std::unique_ptr<loopback::InetServer> inet;
    std::unique_ptr<loopback::MarketService> market;
    bool started = false;
};

struct Times {
    Clock::time_point launchStart, launchEnd, check, packDone, configDone, sessionStart,
        sessionDone, connectStart, answer;
    bool connected = false;
};

// One start in the home folder; false when the connect answer did not come.
bool StartOnce(Server& server, const std::string& home, Times* t) {
    platform::Folders::SetRoot(home);
    const std::string pack = CLIENT_PACK_DIR;
    platform::Folders::SetResources(pack + "/bundle");
    ui::Image::ClearCache();
    ui::RootHost host(ui::kScreen47Inch, 2);
    auto stack = std::make_unique<client::SessionStack>();
    shell::ZavAppDelegate::Options o;
    o.makeBridge = [&stack] { return stack->bridge(); };
    o.launch = shell::LaunchScreen::BundleOptions();
    o.launch.firstArchive = pack + "/home.zip";
    o.launch.secondArchive = pack + "/home2.zip";
    bool first = true;
    o.launch.runInBackground = [&](std::function<void()> work) {
        // The first piece of background work is the pack check.
        if (first) t->check = Clock::now();
        work();
        if (first) t->packDone = Clock::now();
        first = false;
    };
    const std::string caches = platform::Folders::Caches();
    o.beforeSessionStart = [&] {
        std::string error;
        client::PointAtServer(caches + "/home", "127.0.0.1", server.inet->port(),
                              server.folder + "/loopback.pfx", &error);
        t->sessionStart = Clock::now();
    };
    o.onStep = [&](std::string_view step) {
        if (step == "PushReceiver") t->configDone = Clock::now();
        if (step == "SessionMgrInit") t->sessionDone = Clock::now();
        if (step == "GotoMainView" || step == "guide") t->connectStart = Clock::now();
    };
    o.onQuoteConnection = [&](const platform::Value& answer) {
        t->answer = Clock::now();
        t->connected = answer.IsNull();
    };
    auto delegate = std::make_shared<shell::AppDelegate>(std::move(o));
    t->launchStart = Clock::now();
    delegate->didFinishLaunchingWithOptions(host, platform::Dictionary());
    host.RunPass();
    t->launchEnd = Clock::now();
    platform::RunLoop::Main().RunUntil([&] { return t->connected; },
                                       clib::ClockMonotonicMillis() + 20000);
    delegate.reset();
    stack.reset();
    platform::Folders::SetRoot("");
    return t->connected;
}

void BM_ClientStart(benchmark::State& state, bool installed) {
    static Server server;
    if (!server.started) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    double launch = 0, pack = 0, config = 0, session = 0, connect = 0;
    int run = 0;
    for (auto _ : state) {
        const std::string home =
            server.root + "/home-" + std::to_string(installed) + "-" + std::to_string(run++);
        if (installed) {
            Times warm;
            if (!StartOnce(server, home, &warm)) {
                state.SkipWithError("no connect answer");
                return;
            }
        }
        Times t;
        if (!StartOnce(server, home, &t)) {
            state.SkipWithError("no connect answer");
            return;
        }
        state.SetIterationTime((Millis(t.launchStart, t.launchEnd) + Millis(t.check, t.answer)) /
                               1000.0);
        launch += Millis(t.launchStart, t.launchEnd);
        pack += Millis(t.check, t.packDone);
        config += Millis(t.packDone, t.configDone);
        session += Millis(t.sessionStart, t.sessionDone);
        connect += Millis(t.connectStart, t.answer);
        std::filesystem::remove_all(home);
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["launch_ms"] = launch / n;
    state.counters["pack_ms"] = pack / n;
    state.counters["config_ms"] = config / n;
    state.counters["session_ms"] = session / n;
    state.counters["connect_ms"] = connect / n;
}

BENCHMARK_CAPTURE(BM_ClientStart, first, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClientStart, second, true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
