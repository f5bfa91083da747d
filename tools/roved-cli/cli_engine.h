// The engine as roved-cli drives it: made from a configuration text, started,
// and used through its public interfaces only (clients and jobs by name,
// properties, the default job queue), the way the session layer uses it.
// Every wait is bounded: a job that does not complete in time is cancelled
// and reported as unanswered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "roved.h"

namespace rovedcli {

// What a job ended with.
struct JobOutcome {
    bool completed = false;  // false: no completion within the bound
    DWORD type = 0;          // "ErrType": 0 success
    DWORD code = 0;          // "ErrCode"
    std::string text;        // "ErrInfo"
    std::string body;        // "Body", when the job has one
};

class CliEngine {
public:
    CliEngine() = default;
    ~CliEngine();
    CliEngine(const CliEngine&) = delete;
    CliEngine& operator=(const CliEngine&) = delete;

    // Registers the engine's classes, makes the engine in a fresh work
    // folder with the configuration text made for that folder, and starts
    // it; false with a reason on failure.
    bool Start(const std::function<std::string(const std::string& work_folder)>& config,
               std::string* error);

    zav::roved::IClient* NewClient(const char* type, DWORD cluster);
    // A job of the class on the client (null when the engine has no such
    // class); the caller sets its properties and hands it to Run.
    zav::roved::IJob* NewJob(zav::roved::IClient* client, const char* job_class);
    // Executes the job and waits up to the bound for its completion; the
    // job's reference is taken over. Other jobs delivered meanwhile (pushes,
    // connection notices) are kept for TakeNotice. The body is read from
    // "Body" when with_body is set; inspect (when given) reads the completed
    // job's own properties.
    JobOutcome Run(zav::roved::IJob* job, int64_t wait_ms, bool with_body,
                   const std::function<void(zav::roved::IJob*)>& inspect = {});
    // The first delivered job of the class, kept or arriving within the
    // bound; null when none comes. The caller releases it.
    zav::roved::IJob* TakeNotice(const char* job_class, int64_t wait_ms);

    static std::string ClassOf(zav::roved::IJob* job);
    // The engine's work folder (removed with the engine): a place for the
    // steps' local files.
    const std::string& work_folder() const { return work_folder_; }

private:
    zav::roved::IJob* NextDelivered(int64_t wait_ms);

    zav::roved::IEngine* engine_ = nullptr;
    std::string work_folder_;
    std::vector<zav::roved::IJob*> notices_;
    std::vector<zav::roved::IClient*> clients_;
};

}  // namespace rovedcli
