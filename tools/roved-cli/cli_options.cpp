// roved-cli's command line: options with values, checked ranges.
#include "cli_options.h"

#include <cstdint>
#include <cstdlib>

#include "command_line.h"

namespace rovedcli {

const char* Usage() {
    return "Usage: roved-cli --inet-port PORT --http-port PORT --cert-folder FOLDER [options]\n"
           "\n"
           "Opens a session on a server through the communication engine and runs\n"
           "each step of the client's main paths, one line per step with its time:\n"
           "connect, touch, key exchange (protection level 2), account check, a named\n"
           "service (echo), a redirect, a version request, a push, a small file\n"
           "uploaded to the server's file folder under a name of this run's own,\n"
           "downloaded back (compared by digest) and deleted, then a connection of\n"
           "the 5X-over-HTTP family with its touch and shake and a trade call.\n"
           "\n"
           "Options:\n"
           "  --host ADDR          server address (default 127.0.0.1)\n"
           "  --inet-port PORT     the server's INET port\n"
           "  --http-port PORT     the server's HTTP (5X) port\n"
           "  --cert-folder DIR    folder of the server's test root certificate\n"
           "                       (the loopback server's data folder)\n"
           "  --oem NAME           OEM name; the root certificate is NAME.pfx\n"
           "                       (default loopback)\n"
           "  --account NAME       account of the account check (default loopback);\n"
           "                       its password comes from ROVED_CLI_PASSWORD\n"
           "                       (default: the loopback server's test password)\n"
           "  --wait MS            longest wait for each step (default 5000)\n"
           "  --help               this text\n"
           "\n"
           "Exit codes: 0 every step passed, 1 a step failed (the first failure ends\n"
           "the run), 2 a wrong command line. SIGINT, SIGTERM and SIGHUP end the run\n"
           "with its work folder under $TMPDIR removed.\n";
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    static const char* const kValued[] = {"--host", "--inet-port", "--http-port", "--cert-folder",
                                          "--oem",  "--account",   "--wait"};
    const bool read = tools::ReadOptions(
        argc, argv, kValued, &options->help, error,
        [&](const std::string& arg, const std::string& value) {
            uint64_t number = 0;
            if (arg == "--host") {
                options->host = value;
            } else if (arg == "--inet-port" || arg == "--http-port") {
                uint16_t* port = arg == "--inet-port" ? &options->inet_port : &options->http_port;
                if (!tools::ParsePort(arg, value, 1, port, error)) return false;
            } else if (arg == "--cert-folder") {
                options->cert_folder = value;
            } else if (arg == "--oem") {
                options->oem = value;
            } else if (arg == "--account") {
                options->account = value;
            } else if (arg == "--wait") {
                if (!tools::ParseDecimal(value, 1, 600000, &number)) {
                    *error = "--wait: not a number of milliseconds from 1 to 600000: " + value;
                    return false;
                }
                options->wait_ms = static_cast<int64_t>(number);
            }
            return true;
        });
    if (!read) return false;
    if (options->help) return true;
    if (options->inet_port == 0 || options->http_port == 0) {
        *error = "--inet-port and --http-port are needed";
        return false;
    }
    if (options->cert_folder.empty()) {
        *error = "--cert-folder is needed (the server's test root certificate)";
        return false;
    }
    if (const char* password = std::getenv("ROVED_CLI_PASSWORD")) options->password = password;
    return true;
}

}  // namespace rovedcli
