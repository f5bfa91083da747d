// roved-cli's engine: start, jobs with bounded waits, delivered notices, stop.
#include "cli_engine.h"

#include <stdlib.h>

#include <filesystem>

#include "cli_signals.h"
#include "clock/clock.h"
#include "rovedcore.h"
#include "rovedprops.h"
#include "taclient5xh.h"
#include "taclientmc.h"
#include "tajobtime.h"
#include "tapeer.h"

using namespace zav::roved::names;

namespace rovedcli {

namespace {

// How long the engine may take to stop its connections and threads.
constexpr DWORD kShutdownSeconds = 5;

}  // namespace

CliEngine::~CliEngine() {
    for (zav::roved::IClient* client : clients_) client->Release();
    if (engine_ != nullptr) {
        engine_->ShutdownEx(kShutdownSeconds);
        // What the stop delivered is released before the engine goes.
        for (zav::roved::IJob* job : notices_) job->Release();
        notices_.clear();
        DWORD error = 0;
        while (zav::roved::IJob* job = engine_->QueryJobQueue(nullptr)->GetCompletedJob(0, &error))
            job->Release();
        engine_->ClearupEx();
        engine_->Release();
    }
    for (zav::roved::IJob* job : notices_) job->Release();
    if (!work_folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(work_folder_, ignored);
        RemoveOnStop("");
    }
}

bool CliEngine::Start(const std::function<std::string(const std::string&)>& make_config,
                      std::string* error) {
    // The classes the engine makes by name, registered before it is made.
    TARegisterPeerClass(RTCLASS(CTAPeer));
    TARegisterAppLayerJobs();
    TARegisterInetClasses();
    TARegister5xhClasses();

    std::error_code fs_error;
    std::string folder =
        (std::filesystem::temp_directory_path(fs_error) / "roved-cli-XXXXXX").string();
    if (fs_error || mkdtemp(folder.data()) == nullptr) {
        *error = "cannot make a work folder under the temp folder";
        return false;
    }
    work_folder_ = folder;
    RemoveOnStop(work_folder_);
    const std::string work = folder + "/";
    const std::string config = make_config(work);
    engine_ = CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), work.c_str(), "");
    if (engine_ == nullptr) {
        *error = "the engine could not be made from its configuration";
        return false;
    }
    char reason[256] = {0};
    if (!engine_->StartupEx(reason, sizeof(reason))) {
        *error = std::string("the engine did not start: ") + reason;
        return false;
    }
    return true;
}

zav::roved::IClient* CliEngine::NewClient(const char* type, DWORD cluster) {
    zav::roved::IClient* client = engine_->CreateClient(type, cluster);
    if (client != nullptr) clients_.push_back(client);
    return client;
}

zav::roved::IJob* CliEngine::NewJob(zav::roved::IClient* client, const char* job_class) {
    return engine_->CreateJob(client, job_class, 0, 0, 0, nullptr);
}

std::string CliEngine::ClassOf(zav::roved::IJob* job) {
    const char* name = nullptr;
    GetProperty(job, kObjClsName, &name);
    return name != nullptr ? name : "";
}

zav::roved::IJob* CliEngine::NextDelivered(int64_t wait_ms) {
    DWORD error = 0;
    return engine_->QueryJobQueue(nullptr)->GetCompletedJob((DWORD)(wait_ms > 0 ? wait_ms : 0),
                                                            &error);
}

JobOutcome CliEngine::Run(zav::roved::IJob* job, int64_t wait_ms, bool with_body,
                          const std::function<void(zav::roved::IJob*)>& inspect) {
    JobOutcome outcome;
    if (job == nullptr) {
        outcome.completed = true;
        outcome.type = 7;
        outcome.text = "the engine could not make the job";
        return outcome;
    }
    // Our own reference stays until the job is delivered or given up, so
    // a late job can still be cancelled.
    const int64_t deadline = clib::ClockMonotonicMillis() + wait_ms;
    if (!job->Execute()) {
        outcome.completed = true;
        GetProperty(job, kErrType, &outcome.type);
        GetProperty(job, kErrCode, &outcome.code);
        const char* text = nullptr;
        GetProperty(job, kErrInfo, &text);
        outcome.text = text != nullptr ? text : "the job could not be started";
        if (outcome.type == 0) outcome.type = 7;
        job->Release();
        return outcome;
    }
    for (;;) {
        const int64_t left = deadline - clib::ClockMonotonicMillis();
        if (left <= 0) break;
        zav::roved::IJob* delivered = NextDelivered(left);
        if (delivered == nullptr) continue;
        if (delivered != job) {
            notices_.push_back(delivered);
            continue;
        }
        outcome.completed = true;
        GetProperty(job, kErrType, &outcome.type);
        GetProperty(job, kErrCode, &outcome.code);
        const char* text = nullptr;
        GetProperty(job, kErrInfo, &text);
        if (text != nullptr) outcome.text = text;
        if (with_body) {
            const void* data = nullptr;
            DWORD size = 0;
            GetProperty(job, kBody, &data, &size);
            if (data != nullptr) outcome.body.assign(static_cast<const char*>(data), size);
        }
        if (inspect) inspect(job);
        delivered->Release();
        job->Release();
        return outcome;
    }
    job->Cancel();
    job->Release();
    return outcome;
}

zav::roved::IJob* CliEngine::TakeNotice(const char* job_class, int64_t wait_ms) {
    for (auto it = notices_.begin(); it != notices_.end(); ++it) {
        if (ClassOf(*it) == job_class) {
            zav::roved::IJob* job = *it;
            notices_.erase(it);
            return job;
        }
    }
    const int64_t deadline = clib::ClockMonotonicMillis() + wait_ms;
    for (;;) {
        const int64_t left = deadline - clib::ClockMonotonicMillis();
        if (left <= 0) return nullptr;
        zav::roved::IJob* delivered = NextDelivered(left);
        if (delivered == nullptr) continue;
        if (ClassOf(delivered) == job_class) return delivered;
        notices_.push_back(delivered);
    }
}

}  // namespace rovedcli
