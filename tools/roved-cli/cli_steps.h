// The steps roved-cli runs, in order, as one table: each step is a function
// that drives the engine through its public interfaces and says what it saw.
// A step that fails ends the run (the later ones build on it). New steps
// are new rows of the table.
#pragma once

#include <string>

#include "cli_engine.h"
#include "cli_options.h"

namespace rovedcli {

struct StepContext {
    CliEngine& engine;
    const Options& options;
    zav::roved::IClient* inet = nullptr;  // the INET session's client
    zav::roved::IClient* http = nullptr;  // the 5X-over-HTTP client
};

// A step: true when it passed; the detail says what it saw or why it failed.
using StepFunction = bool (*)(StepContext& context, std::string* detail);

struct Step {
    const char* name;
    StepFunction run;
};

// The failure text of a job's outcome; a job that never completed was not
// answered within the bound.
std::string Failure(const Options& options, const JobOutcome& outcome);

// True when the job completed with success.
bool Succeeded(const JobOutcome& outcome);

// The table, and its length.
const Step* Steps(size_t* count);

// The engine's configuration text for the options: one INET cluster (7) and
// one 5X-over-HTTP cluster (8) on the server, the root certificate's folder
// (given relative to the engine's work folder, where the engine looks).
std::string EngineConfig(const Options& options, const std::string& work_folder);

// Makes the two clients the steps use; false with a reason.
bool MakeClients(StepContext& context, std::string* error);

}  // namespace rovedcli
