// The loopback server program: the INET and HTTP servers of the loopback
// library in one process, listening on loopback, until SIGINT or SIGTERM.
//
// Exit codes: 0 stopped by a signal (or --help), 1 a server could not start
// (address in use, data folder not writable), 2 a wrong command line.
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembly.h"
#include "control.h"
#include "loopback/exchange_time.h"
#include "loopback/push.h"
#include "loopback/sim_sms.h"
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
// INET connection on the way when timed pushes are on. A push round is
// handed to the server only once the last one has been made, so that a loop
// slowed by many connections does not pile up rounds it cannot make.
void WaitForStop(const sigset_t& signals, const lbprogram::Options& options,
                 loopback::InetServer& inet) {
    const uint32_t every = options.push_every != 0 ? options.push_every : 1000;
    const timespec wait{static_cast<time_t>(every / 1000),
                        static_cast<long>(every % 1000) * 1000000L};
    loopback::PushMessage message;
    message.command = loopback::kPushRoute;
    message.type = 103;
    message.payload = loopback::MessagePayload(options.push_text);
    auto pushing = std::make_shared<std::atomic<bool>>(false);
    for (;;) {
        const int sig = sigtimedwait(&signals, nullptr, &wait);
        if (sig == SIGINT || sig == SIGTERM) return;
        if (sig < 0 && errno == EAGAIN && options.push_every != 0 && !pushing->exchange(true)) {
            inet.server().Post([&inet, message, pushing] {
                inet.Push(message);
                pushing->store(false);
            });
        }
    }
}

// The bounds of every server's connections, the connections cut to what the
// descriptor limit allows for all the servers at once.
loopback::Limits ConnectionLimits(const lbprogram::Options& options) {
    loopback::Limits limits;
    limits.idle_timeout_ms = static_cast<int64_t>(options.idle_timeout) * 1000;
    limits.request_timeout_ms = static_cast<int64_t>(options.request_timeout) * 1000;
    limits.max_connections = options.max_connections;
    rlimit files{};
    const size_t servers = 2 + options.trade_loads.size();
    constexpr size_t kSpare = 64;  // key files, uploads, the listeners
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const size_t room = files.rlim_cur > kSpare ? (files.rlim_cur - kSpare) / servers : 1;
        if (limits.max_connections > room) {
            std::fprintf(stderr,
                         "loopback-server: at most %zu connections a server: the descriptor "
                         "limit is %llu\n",
                         room, static_cast<unsigned long long>(files.rlim_cur));
            limits.max_connections = room;
        }
    }
    return limits;
}

// Starts one trading server per configured load; false when one cannot.
// Their identity checks share the INET server's bound on guessing.
bool StartTrading(const lbprogram::Options& options, const loopback::Limits& limits,
                  loopback::TradeSim& trade,
                  const std::shared_ptr<loopback::LoginThrottle>& throttle,
                  std::vector<std::unique_ptr<loopback::TradingServer>>* servers) {
    for (uint32_t load : options.trade_loads) {
        loopback::TradingConfig config;
        config.data_folder = options.data_folder;
        config.current_load = load;
        config.keys.renew = options.renew_keys;
        auto server = std::make_unique<loopback::TradingServer>(config);
        server->accounts().SetThrottle(throttle);
        // The numbered calls trade on the same simulated accounts as the
        // 5X-over-HTTP trade service.
        server->SetCallSource([&trade](const loopback::TradingCallRequest& call,
                                       loopback::TradingCallAnswer* answer) {
            return trade.AnswerNumberedCall(call, answer);
        });
        server->server().SetListenAddress(options.host, 0);
        server->server().SetLimits(limits);
        if (!server->Start()) {
            std::fprintf(stderr, "loopback-server: a trading server cannot start: %s\n",
                         server->error().c_str());
            return false;
        }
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
    // Requests and answers of a megabyte come and go with their
    // connections: above this size a buffer is mapped on its own and given
    // back to the system when freed. Without a fixed threshold glibc raises
    // it as such buffers are freed and keeps their memory in the heap after
    // the connections have gone.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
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

    loopback::SetFixedSmsCode(options.sms_code);
    // The market's clock: the machine's, or moved to the time asked for,
    // from which it runs on.
    const int64_t now = loopback::MarketWallMillis();  // no offset set yet
    loopback::SetMarketClockOffsetMillis(
        loopback::MarketClockOffsetFor(options.market_clock, now).value_or(0));
    if (options.market_clock != "real") {
        const loopback::ExchangeTime at =
            loopback::ExchangeTimeAt(now + loopback::MarketClockOffsetMillis());
        std::fprintf(stderr, "loopback-server: market clock at %u %06u (exchange time)\n", at.date,
                     at.hhmmss);
    }
    const bool fresh = options.data_folder.empty();
    if (fresh) options.data_folder = FreshFolder();
    std::error_code fs_error;
    if (fresh && options.data_folder.empty()) {
        std::fprintf(stderr, "loopback-server: cannot make a data folder in the temp folder: %s\n",
                     std::strerror(errno));
        return 1;
    }
    if (!std::filesystem::is_directory(options.data_folder, fs_error) &&
        !std::filesystem::create_directories(options.data_folder, fs_error)) {
        std::fprintf(stderr, "loopback-server: cannot make the data folder %s: %s\n",
                     options.data_folder.c_str(),
                     fs_error ? fs_error.message().c_str() : "a file of that name is in the way");
        return 1;
    }
    if (access(options.data_folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        std::fprintf(stderr, "loopback-server: the data folder %s cannot be written: %s\n",
                     options.data_folder.c_str(), std::strerror(errno));
        return 1;
    }

    if (options.list_services) {
        // The services with their rules, made as the program makes them
        // (over the data folder, which a fresh run removes again).
        {
            const lbprogram::Assembly assembly(options);
            std::printf("%s", loopback::AccessTable(assembly.Registry()).c_str());
        }
        if (fresh) std::filesystem::remove_all(options.data_folder, fs_error);
        return 0;
    }

    int code = 0;
    {
        lbprogram::Assembly assembly(options);
        loopback::InetServer& inet = assembly.inet;
        loopback::Http5xServer& http = assembly.http;
        loopback::TradeSim& trade = assembly.trade;
        std::vector<std::unique_ptr<loopback::TradingServer>> trading;
        inet.server().SetListenAddress(options.host, options.inet_port);
        http.server().SetListenAddress(options.host, options.http_port);
        inet.server().SetFault(options.inet_fault.fault, options.inet_fault.argument);
        http.server().SetFault(options.http_fault.fault, options.http_fault.argument);
        const loopback::Limits limits = ConnectionLimits(options);
        inet.server().SetLimits(limits);
        http.server().SetLimits(limits);
        // The control service is the operator's: its requests carry the key
        // written, new at each start, into the data folder (its owner's
        // alone).
        std::string control_key, key_error;
        const bool keyed =
            lbprogram::WriteControlKey(options.data_folder, &control_key, &key_error);
        inet.SetOperatorKey(control_key);
        std::string trade_error;
        if (!keyed) {
            std::fprintf(stderr, "loopback-server: the control key cannot be written: %s\n",
                         key_error.c_str());
            code = 1;
        } else if (!trade.Load(&trade_error)) {
            std::fprintf(stderr, "loopback-server: the trade service cannot start: %s\n",
                         trade_error.c_str());
            code = 1;
        } else if (!inet.Start()) {
            std::fprintf(stderr, "loopback-server: the INET server cannot start: %s\n",
                         inet.error().c_str());
            code = 1;
        } else if (!http.Start()) {
            std::fprintf(stderr, "loopback-server: the HTTP server cannot start: %s\n",
                         http.error().c_str());
            code = 1;
        } else if (!StartTrading(options, limits, trade, inet.accounts().throttle(), &trading)) {
            code = 1;
        } else {
            std::fprintf(stderr,
                         "loopback-server: control requests start with key=<the key in "
                         "%s/%s>&\n",
                         options.data_folder.c_str(), lbprogram::kControlKeyFile);
            std::printf("listening inet=%u http=%u data=%s\n", inet.port(), http.port(),
                        options.data_folder.c_str());
            PrintTradingPorts(trading);
            std::fflush(stdout);
            WaitForStop(signals, options, inet);
            std::printf("stopping\n");
            std::fflush(stdout);
        }
        // Every loop is told first, then each is waited for: they wind down
        // together.
        for (auto& t : trading) t->server().AskStop();
        http.server().AskStop();
        inet.server().AskStop();
        for (auto& t : trading) t->Stop();
        http.Stop();
        inet.Stop();
    }
    if (fresh) std::filesystem::remove_all(options.data_folder, fs_error);
    return code;
}
