// roved-cli's command line.
#pragma once

#include <cstdint>
#include <string>

namespace rovedcli {

struct Options {
    std::string host = "127.0.0.1";
    uint16_t inet_port = 0;
    uint16_t http_port = 0;
    // The folder holding the server's test root certificate "<oem>.pfx"
    // (the loopback server's data folder).
    std::string cert_folder;
    std::string oem = "loopback";
    std::string account = "loopback";
    // Read from the environment (ROVED_CLI_PASSWORD), never from the command
    // line, where every user of the machine could read it.
    std::string password = "loopback";
    int64_t wait_ms = 5000;  // per step
    bool help = false;
};

// False with a reason for a wrong command line.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
const char* Usage();

}  // namespace rovedcli
