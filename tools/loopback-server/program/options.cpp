// Command-line reading of the loopback server program.
#include "options.h"

#include <cstdint>

#include "command_line.h"
#include "loopback/exchange_time.h"

namespace lbprogram {
namespace {

struct FaultName {
    const char* name;
    loopback::Fault fault;
    bool argument;  // takes "=<number>"
};

constexpr FaultName kFaults[] = {
    {"none", loopback::Fault::kNone, false},
    {"delay", loopback::Fault::kDelay, true},
    {"drop-after", loopback::Fault::kDropAfter, true},
    {"refuse", loopback::Fault::kRefuse, false},
    {"garbage", loopback::Fault::kGarbage, false},
    {"silent-heartbeat", loopback::Fault::kSilentHeartbeat, false},
    {"never-answer", loopback::Fault::kNeverAnswer, false},
    {"close-with-pending", loopback::Fault::kCloseWithPending, false},
    {"split-bytes", loopback::Fault::kSplitBytes, false},
    {"two-in-one-write", loopback::Fault::kTwoInOneWrite, false},
    {"stop-mid-header", loopback::Fault::kStopMidHeader, false},
    {"stop-mid-body", loopback::Fault::kStopMidBody, false},
    {"length-too-large", loopback::Fault::kLengthTooLarge, false},
    {"length-too-small", loopback::Fault::kLengthTooSmall, false},
    {"answer-early", loopback::Fault::kAnswerEarly, false},
};

}  // namespace

bool ParseFault(const std::string& text, FaultChoice* choice) {
    const size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    for (const FaultName& f : kFaults) {
        if (name != f.name) continue;
        if (f.argument != (eq != std::string::npos)) return false;
        uint64_t argument = 0;
        if (f.argument && !tools::ParseDecimal(text.substr(eq + 1), 0, UINT32_MAX, &argument))
            return false;
        choice->fault = f.fault;
        choice->argument = static_cast<uint32_t>(argument);
        return true;
    }
    return false;
}

const char* FaultHelp() {
    return "  none                 answer normally\n"
           "  delay=MS             handle every request MS milliseconds after it came\n"
           "  drop-after=N         end the connection once N requests are answered\n"
           "  refuse               close connections as soon as they are accepted\n"
           "  garbage              send 64 bytes of 0xFF instead of every answer\n"
           "  silent-heartbeat     never answer heartbeats\n"
           "  never-answer         read requests and never answer\n"
           "  close-with-pending   end the connection on its first request\n"
           "  split-bytes          write answers one byte at a time\n"
           "  two-in-one-write     write answers two at a time\n"
           "  stop-mid-header      end the connection inside an answer's header\n"
           "  stop-mid-body        end the connection inside an answer's body\n"
           "  length-too-large     claim the largest lengths in answer headers\n"
           "  length-too-small     claim an empty body in answer headers\n"
           "  answer-early         answer a request as soon as its header came\n";
}

const char* Usage() {
    return "Usage: loopback-server [options]\n"
           "Serves the INET family and the HTTP family on loopback for tests and\n"
           "demonstrations, and prints one line\n"
           "  listening inet=PORT http=PORT data=FOLDER\n"
           "once both listen. SIGINT or SIGTERM stops it.\n"
           "\n"
           "Options:\n"
           "  --host ADDR          listen address (default 127.0.0.1)\n"
           "  --inet-port PORT     INET port (default 0: any free port)\n"
           "  --http-port PORT     HTTP port (default 0: any free port)\n"
           "  --data FOLDER        data folder: accounts, key pairs, the test root\n"
           "                       certificate (made at first start); default a\n"
           "                       fresh folder removed at the end\n"
           "  --push-every MS      push a message to every INET connection every MS\n"
           "                       milliseconds\n"
           "  --push-text TEXT     the text of those pushes\n"
           "  --market SEED        answer quote records, quote subscriptions and the\n"
           "                       self-selected list services from the market model\n"
           "                       of that seed (0 to 4294967295)\n"
           "  --market-clock WHEN  the market's clock (the market model, the trade\n"
           "                       service's hours and days); times are the\n"
           "                       exchanges' (UTC+8): real (default) the\n"
           "                       machine's clock; HH:MM[:SS] that time of the\n"
           "                       last trading day, running on from there;\n"
           "                       YYYY-MM-DDTHH:MM[:SS] that date and time,\n"
           "                       running on; +N or -N with s, m, h or d\n"
           "                       (e.g. -6h): the machine's clock moved by that\n"
           "                       much\n"
           "  --fault FAULT        fault of new connections of both servers\n"
           "  --inet-fault FAULT   fault of new INET connections\n"
           "  --http-fault FAULT   fault of new HTTP connections\n"
           "  --trade-loads LIST   trading servers (family 14), one per load in the\n"
           "                       comma-separated list (current connections of 100);\n"
           "                       their ports follow on a second line\n"
           "                       \"trading ports=PORT,...\"\n"
           "  --keys MODE          keep (default): a key file that cannot be read\n"
           "                       stops the start; renew: it is replaced by a new\n"
           "                       key pair (clients must then load the new\n"
           "                       loopback.pfx)\n"
           "  --max-connections N  connections each server holds at once (default\n"
           "                       4096, at most what the descriptor limit allows);\n"
           "                       further ones are closed as soon as accepted\n"
           "  --idle-timeout S     close a connection that sends nothing and takes\n"
           "                       nothing for S seconds (default 300; 0: never)\n"
           "  --request-timeout S  close a connection whose request is still\n"
           "                       unfinished after S seconds (default 60; 0: never)\n"
           "  --client-upgrade U   the client's version check answers: none (up to\n"
           "                       date, the default), optional or forced\n"
           "  --trade-hours H      market (default): the trade service takes orders\n"
           "                       in the market's trading hours only; always:\n"
           "                       around the clock\n"
           "  --login-message T    after each user login (check-user), keep a\n"
           "                       message titled T and push it to that connection\n"
           "                       a second later\n"
           "  --sms-code DIGITS    every SMS code the simulated carrier sends is\n"
           "                       these six digits (scripted runs that type the\n"
           "                       code); default random codes\n"
           "  --list services      print every service of the INET and HTTP servers\n"
           "                       with its access rule (a Markdown table; with\n"
           "                       --market, its services too) and exit\n"
           "  --help               this text\n"
           "\n"
           "Faults:\n";
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    static const char* const kValued[] = {"--host",
                                          "--inet-port",
                                          "--http-port",
                                          "--data",
                                          "--push-every",
                                          "--push-text",
                                          "--fault",
                                          "--inet-fault",
                                          "--http-fault",
                                          "--market",
                                          "--market-clock",
                                          "--trade-loads",
                                          "--keys",
                                          "--max-connections",
                                          "--idle-timeout",
                                          "--request-timeout",
                                          "--client-upgrade",
                                          "--trade-hours",
                                          "--login-message",
                                          "--sms-code",
                                          "--list"};
    return tools::ReadOptions(
        argc, argv, kValued, &options->help, error,
        [&](const std::string& arg, const std::string& value) {
            uint64_t n = 0;
            if (arg == "--host") {
                options->host = value;
            } else if (arg == "--inet-port" || arg == "--http-port") {
                uint16_t* port = arg == "--inet-port" ? &options->inet_port : &options->http_port;
                if (!tools::ParsePort(arg, value, 0, port, error)) return false;
            } else if (arg == "--data") {
                options->data_folder = value;
            } else if (arg == "--push-every") {
                if (!tools::ParseDecimal(value, 1, 86400000, &n)) {
                    *error = "--push-every: not a number of milliseconds: " + value;
                    return false;
                }
                options->push_every = static_cast<uint32_t>(n);
            } else if (arg == "--market") {
                if (!tools::ParseDecimal(value, 0, 0xFFFFFFFFu, &n)) {
                    *error = "--market: not a seed number: " + value;
                    return false;
                }
                options->market = true;
                options->market_seed = n;
            } else if (arg == "--market-clock") {
                if (!loopback::MarketClockOffsetFor(value, 0)) {
                    *error =
                        "--market-clock: real, HH:MM, YYYY-MM-DDTHH:MM or an offset "
                        "such as +2h, not " +
                        value;
                    return false;
                }
                options->market_clock = value;
            } else if (arg == "--keys") {
                if (value != "keep" && value != "renew") {
                    *error = "--keys: keep or renew, not " + value;
                    return false;
                }
                options->renew_keys = value == "renew";
            } else if (arg == "--max-connections") {
                if (!tools::ParseDecimal(value, 1, 1000000, &n)) {
                    *error = "--max-connections: not a number from 1 to 1000000: " + value;
                    return false;
                }
                options->max_connections = static_cast<uint32_t>(n);
            } else if (arg == "--idle-timeout" || arg == "--request-timeout") {
                if (!tools::ParseDecimal(value, 0, 86400, &n)) {
                    *error = arg + ": not a number of seconds up to 86400: " + value;
                    return false;
                }
                (arg == "--idle-timeout" ? options->idle_timeout : options->request_timeout) =
                    static_cast<uint32_t>(n);
            } else if (arg == "--push-text") {
                options->push_text = value;
            } else if (arg == "--login-message") {
                if (value.empty()) {
                    *error = "--login-message: the message needs a title";
                    return false;
                }
                options->login_message = value;
            } else if (arg == "--list") {
                if (value != "services") {
                    *error = "--list: only services can be listed: " + value;
                    return false;
                }
                options->list_services = true;
            } else if (arg == "--sms-code") {
                if (value.size() != 6 ||
                    value.find_first_not_of("0123456789") != std::string::npos) {
                    *error = "--sms-code: not six digits: " + value;
                    return false;
                }
                options->sms_code = value;
            } else if (arg == "--client-upgrade") {
                if (value != "none" && value != "optional" && value != "forced") {
                    *error = "--client-upgrade: none, optional or forced, not " + value;
                    return false;
                }
                options->client_upgrade = value;
            } else if (arg == "--trade-hours") {
                if (value != "market" && value != "always") {
                    *error = "--trade-hours: market or always, not " + value;
                    return false;
                }
                options->trade_always_open = value == "always";
            } else if (arg == "--trade-loads") {
                options->trade_loads.clear();
                size_t start = 0;
                while (start <= value.size()) {
                    const size_t comma = value.find(',', start);
                    const std::string item = value.substr(start, comma - start);
                    if (!tools::ParseDecimal(item, 0, 100, &n) ||
                        options->trade_loads.size() >= 16) {
                        *error = "--trade-loads: not a list of loads up to 100: " + value;
                        return false;
                    }
                    options->trade_loads.push_back(static_cast<uint32_t>(n));
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            } else {  // --fault, --inet-fault, --http-fault
                FaultChoice choice;
                if (!ParseFault(value, &choice)) {
                    *error = arg + ": unknown fault " + value + " (see --help)";
                    return false;
                }
                if (arg != "--http-fault") options->inet_fault = choice;
                if (arg != "--inet-fault") options->http_fault = choice;
            }
            return true;
        });
}

}  // namespace lbprogram
