// The loopback server program: the INET and HTTP servers of the loopback
// library in one process, listening on loopback, until SIGINT or SIGTERM.
//
// Exit codes: 0 stopped by a signal (or --help), 1 a server could not start
// (address in use, data folder not writable), 2 a wrong command line.
#include <signal.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "control.h"
#include "demo_tables.h"
#include "loopback/http5x.h"
#include "loopback/inet.h"
#include "loopback/market_service.h"
#include "loopback/push.h"
#include "loopback/trading.h"
#include "options.h"

namespace {

// A fresh folder under the system temp folder; empty when it cannot be
// made.
std::string FreshFolder() {
    std::error_code error;
    std::string path =
        (std::filesystem::temp_directory_path(error) / "loopback-server-XXXXXX").string();
    if (error || mkdtemp(path.data()) == nullptr) return {};
    return path;
}

// Waits for SIGINT or SIGTERM (blocked in every thread), pushing to every
// INET connection on the way when timed pushes are on.
void WaitForStop(const sigset_t& signals, const lbprogram::Options& options,
                 loopback::InetServer& inet) {
    const uint32_t every = options.push_every != 0 ? options.push_every : 1000;
    const timespec wait{static_cast<time_t>(every / 1000),
                        static_cast<long>(every % 1000) * 1000000L};
    for (;;) {
        const int sig = sigtimedwait(&signals, nullptr, &wait);
        if (sig == SIGINT || sig == SIGTERM) return;
        if (sig < 0 && errno == EAGAIN && options.push_every != 0) {
            loopback::PushMessage message;
            message.command = loopback::kPushRoute;
            message.type = 103;
            message.payload = loopback::MessagePayload(options.push_text);
            inet.Push(message);
        }
    }
}

// Starts one trading server per configured load; false when one cannot.
bool StartTrading(const lbprogram::Options& options,
                  std::vector<std::unique_ptr<loopback::TradingServer>>* servers) {
    for (uint32_t load : options.trade_loads) {
        loopback::TradingConfig config;
        config.data_folder = options.data_folder;
        config.current_load = load;
        auto server = std::make_unique<loopback::TradingServer>(config);
        server->server().SetListenAddress(options.host, 0);
        if (!server->Start()) return false;
        servers->push_back(std::move(server));
    }
    return true;
}

void PrintTradingPorts(const std::vector<std::unique_ptr<loopback::TradingServer>>& servers) {
    if (servers.empty()) return;
    std::string ports;
    for (const auto& s : servers) ports += (ports.empty() ? "" : ",") + std::to_string(s->port());
    std::printf("trading ports=%s\n", ports.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    lbprogram::Options options;
    std::string error;
    if (!lbprogram::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "loopback-server: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s%s", lbprogram::Usage(), lbprogram::FaultHelp());
        return 0;
    }

    // Many clients at once: as many descriptors as the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The signals are taken by the main thread alone: blocked before the
    // servers start their threads, which inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const bool fresh = options.data_folder.empty();
    if (fresh) options.data_folder = FreshFolder();
    std::error_code fs_error;
    if (options.data_folder.empty() ||
        (!std::filesystem::is_directory(options.data_folder, fs_error) &&
         !std::filesystem::create_directories(options.data_folder, fs_error))) {
        std::fprintf(stderr, "loopback-server: cannot make the data folder %s\n",
                     options.data_folder.c_str());
        return 1;
    }

    int code = 0;
    {
        loopback::InetConfig inet_config;
        inet_config.data_folder = options.data_folder;
        loopback::Http5xConfig http_config;
        http_config.data_folder = options.data_folder;
        loopback::InetServer inet(inet_config);
        std::vector<std::unique_ptr<loopback::TradingServer>> trading;
        loopback::Http5xServer http(http_config);
        lbprogram::AddControlService(inet, http);
        lbprogram::AddDemoTables(inet, http);
        std::unique_ptr<loopback::MarketService> market;
        if (options.market) {
            loopback::MarketConfig market_config;
            market_config.seed = options.market_seed;
            market =
                std::make_unique<loopback::MarketService>(inet, market_config, options.data_folder);
        }
        inet.server().SetListenAddress(options.host, options.inet_port);
        http.server().SetListenAddress(options.host, options.http_port);
        inet.server().SetFault(options.inet_fault.fault, options.inet_fault.argument);
        http.server().SetFault(options.http_fault.fault, options.http_fault.argument);
        if (!inet.Start()) {
            std::fprintf(stderr, "loopback-server: the INET server cannot start on %s port %u\n",
                         options.host.c_str(), options.inet_port);
            code = 1;
        } else if (!http.Start()) {
            std::fprintf(stderr, "loopback-server: the HTTP server cannot start on %s port %u\n",
                         options.host.c_str(), options.http_port);
            code = 1;
        } else if (!StartTrading(options, &trading)) {
            std::fprintf(stderr, "loopback-server: a trading server cannot start on %s\n",
                         options.host.c_str());
            code = 1;
        } else {
            std::printf("listening inet=%u http=%u data=%s\n", inet.port(), http.port(),
                        options.data_folder.c_str());
            PrintTradingPorts(trading);
            std::fflush(stdout);
            WaitForStop(signals, options, inet);
            std::printf("stopping\n");
            std::fflush(stdout);
        }
        for (auto& t : trading) t->Stop();
        http.Stop();
        inet.Stop();
    }
    if (fresh) std::filesystem::remove_all(options.data_folder, fs_error);
    return code;
}
