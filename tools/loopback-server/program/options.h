// The loopback server program's command line and the names of its faults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "loopback/server.h"

namespace lbprogram {

struct FaultChoice {
    loopback::Fault fault = loopback::Fault::kNone;
    uint32_t argument = 0;
};

struct Options {
    std::string host = "127.0.0.1";
    uint16_t inet_port = 0;  // 0: ephemeral
    uint16_t http_port = 0;
    std::string data_folder;  // empty: a fresh folder, removed at the end
    uint32_t push_every = 0;  // milliseconds; 0: no timed pushes
    std::string push_text = "loopback push";
    bool market = false;  // the market service on its seed
    uint64_t market_seed = 0;
    // The market's clock (--market-clock): "real", or a start time or an
    // offset that main turns into the offset of the market clock.
    std::string market_clock = "real";
    FaultChoice inet_fault;
    FaultChoice http_fault;
    // Trading servers: one per load (current connections of 100), none by
    // default.
    std::vector<uint32_t> trade_loads;
    // Replace key pair files that cannot be read with new pairs ("--keys
    // renew") instead of stopping.
    bool renew_keys = false;
    // Connections each server holds at once, and the time-outs (seconds; 0
    // turns one off).
    uint32_t max_connections = 4096;
    uint32_t idle_timeout = 300;
    uint32_t request_timeout = 60;
    // The client's version check: "none" (up to date), "optional" or
    // "forced".
    std::string client_upgrade = "none";
    bool trade_always_open = false;  // --trade-hours always
    // A message pushed to a user's connection after each check-user login
    // (its title; empty: none).
    std::string login_message;
    // Every SMS code the simulated carrier sends (six digits; empty: random
    // codes), for scripted runs that type the code.
    std::string sms_code;
    // Print the services with their access rules and exit (--list services).
    bool list_services = false;
    bool help = false;
};

// "delay=200", "drop-after=3", "refuse", ... into a fault; false for a name
// it does not know or an argument that is missing or not a number.
bool ParseFault(const std::string& text, FaultChoice* choice);
// The fault names, one line each with what they do (for --help).
const char* FaultHelp();
// Reads the arguments; false with a message in *error for a wrong one.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
const char* Usage();

}  // namespace lbprogram
