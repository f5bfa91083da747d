// roved-cli: runs the client's main paths against a server through the
// communication engine and prints one line per step with its time.
//
// Exit codes: 0 every step passed, 1 a step failed (or the engine could not
// start), 2 a wrong command line. SIGINT, SIGTERM and SIGHUP remove the work
// folder and end the process by the signal.
#include <cstdio>
#include <string>

#include "cli_engine.h"
#include "cli_options.h"
#include "cli_signals.h"
#include "cli_steps.h"
#include "clock/clock.h"

int main(int argc, char** argv) {
    rovedcli::Options options;
    std::string error;
    if (!rovedcli::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "roved-cli: %s (--help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", rovedcli::Usage());
        return 0;
    }

    // Before the engine's threads start, so that they inherit the blocked
    // stop signals.
    if (!rovedcli::WatchStopSignals()) {
        std::fprintf(stderr, "roved-cli: cannot watch the stop signals\n");
        return 1;
    }
    rovedcli::CliEngine engine;
    if (!engine.Start(
            [&](const std::string& work) { return rovedcli::EngineConfig(options, work); },
            &error)) {
        std::fprintf(stderr, "roved-cli: %s\n", error.c_str());
        return 1;
    }
    rovedcli::StepContext context{engine, options};
    if (!rovedcli::MakeClients(context, &error)) {
        std::fprintf(stderr, "roved-cli: %s\n", error.c_str());
        return 1;
    }

    std::printf("roved-cli: INET %s:%u, 5X %s:%u\n", options.host.c_str(), options.inet_port,
                options.host.c_str(), options.http_port);
    size_t count = 0;
    const rovedcli::Step* steps = rovedcli::Steps(&count);
    const int64_t start = clib::ClockMonotonicMillis();
    for (size_t i = 0; i < count; ++i) {
        const int64_t begun = clib::ClockMonotonicMillis();
        std::string detail;
        const bool ok = steps[i].run(context, &detail);
        const int64_t took = clib::ClockMonotonicMillis() - begun;
        std::printf("  %-6s %-14s %6lld ms  %s\n", ok ? "ok" : "FAILED", steps[i].name,
                    static_cast<long long>(took), detail.c_str());
        std::fflush(stdout);
        if (!ok) {
            std::printf("roved-cli: step \"%s\" failed; %zu of %zu steps passed\n", steps[i].name,
                        i, count);
            return 1;
        }
    }
    std::printf("roved-cli: all %zu steps passed in %lld ms\n", count,
                static_cast<long long>(clib::ClockMonotonicMillis() - start));
    return 0;
}
